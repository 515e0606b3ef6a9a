/*
 * Gathers the recipes of four groups into one list, vehicles first, without building any model.
 */
#include "Recipes.h"

namespace modelmaker {

std::vector<Recipe> allRecipes() {
  std::vector<Recipe> all;
  for (auto* list : {&vehicleRecipes, &peopleRecipes, &streetRecipes, &buildingRecipes})
    for (auto& r : (*list)()) all.push_back(std::move(r));
  return all;
}

}  // namespace modelmaker
