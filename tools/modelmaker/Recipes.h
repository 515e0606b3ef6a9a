#pragma once
// The models the game uses, each a recipe that builds it from code. Every recipe is deterministic: no
// clock, no random source, only the numbers written here.
#include <functional>
#include <string>
#include <vector>

#include "Model.h"

namespace modelmaker {

struct Recipe {
  std::string name;  // the file name: content/models/NAME.glb
  std::function<Model()> make;
};

std::vector<Recipe> vehicleRecipes();   // the four taxis, the traffic's body types, boats
std::vector<Recipe> peopleRecipes();    // the articulated figure
std::vector<Recipe> streetRecipes();    // furniture, lamps, lights, trees, arrows, kerbs
std::vector<Recipe> buildingRecipes();  // shop fronts, entrances, roof plant, cranes

std::vector<Recipe> allRecipes();

}  // namespace modelmaker
