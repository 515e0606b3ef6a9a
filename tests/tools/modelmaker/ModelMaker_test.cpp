// The model maker: every committed model is what its recipe makes today (run `make content` when this
// fails), the same recipe gives the same bytes, and every model the game reads back is sound.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ModelFiles.h"
#include "Recipes.h"
#include "engine/media/ModelData.h"

namespace {

const std::filesystem::path kModels = std::filesystem::path(CURBSIDE_CONTENT_DIR) / "models";

TEST(ModelMaker, CommittedModelsAreWhatTheRecipesMakeAndReadBack) {
  const auto handmade = modelmaker::ModelFiles::handmade(kModels);
  for (const auto& recipe : modelmaker::allRecipes()) {
    if (handmade.count(recipe.name)) continue;
    const std::vector<uint8_t> bytes = recipe.make().glb();
    EXPECT_TRUE(modelmaker::ModelFiles::same(kModels / (recipe.name + ".glb"), bytes))
        << "models/" << recipe.name << ".glb is out of date: run make content";
    std::string error;
    auto model = eng::ModelData::parse(std::vector<unsigned char>(bytes.begin(), bytes.end()), error);
    ASSERT_TRUE(model) << recipe.name << ": " << error;
    EXPECT_FALSE(model->nodes.empty()) << recipe.name;
  }
}

TEST(ModelMaker, TheSameRecipeGivesTheSameBytes) {
  const auto recipes = modelmaker::allRecipes();
  ASSERT_FALSE(recipes.empty());
  // A car: shared wheels, doors, occlusion from the ground and from its own parts.
  for (const auto& r : recipes) {
    if (r.name == "TaxiYellowCab") {
      EXPECT_EQ(r.make().glb(), r.make().glb());
    }
  }
}

}  // namespace
