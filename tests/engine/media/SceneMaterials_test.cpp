// Materials: the file is read once and never changes; each scene works on its own copies, so run-time
// changes (the turning sky) end with the scene.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/RenderSettings.h"
#include "engine/scene/Assets.h"
#include "support/TestWorld.h"

using eng::Material;

namespace {

// A uses the sky material as it is, B uses it with a colour of its own, and C has a colour but no
// material.
constexpr const char* kSkyScene = R"({"settings": {"sky": "Sky"}, "objects": [
  {"name": "A", "components": [{"type": "MeshRenderer", "material": "Sky"}]},
  {"name": "B", "components": [{"type": "MeshRenderer", "material": "Sky", "overrideColor": true,
                                "color": [1, 0, 0]}]},
  {"name": "C", "components": [{"type": "MeshRenderer", "mesh": "capsule", "color": [0, 1, 0]}]}]})";

TEST(SceneMaterials, EachSceneStartsFromTheFileAndItsRenderersShareOneCopy) {
  test::TempDir content;
  content.write("materials/Sky.json", R"({"color": "#336699", "floats": {"_Rotation": 10}})");
  test::TestWorld w(test::withContent(content.path()));
  w.load(kSkyScene, "First");
  // Refers to the first scene's copy. After the second load the test asks skybox() again instead
  // of using this reference.
  Material& sky = eng::RenderSettings::skybox();
  EXPECT_EQ(sky.getFloat("_Rotation"), 10.0f);
  sky.setFloat("_Rotation", 45.0f);
  EXPECT_EQ(w.get<eng::MeshRenderer>("/A").sharedMaterial(), &sky);
  // The change made through the sky is visible here, so B shares the same copy although it
  // overrides the colour.
  EXPECT_EQ(w.get<eng::MeshRenderer>("/B").sharedMaterial()->getFloat("_Rotation"), 45.0f);
  // The override applies to this renderer and leaves the shared material alone.
  EXPECT_EQ(w.get<eng::MeshRenderer>("/B").effectiveColor(), eng::Color::rgba(1, 0, 0));
  EXPECT_EQ(w.get<eng::MeshRenderer>("/C").effectiveColor(), eng::Color::rgba(0, 1, 0));
  EXPECT_EQ(w.get<eng::MeshRenderer>("/C").sharedMaterial(), nullptr);

  w.load(kSkyScene, "Second");
  EXPECT_EQ(eng::RenderSettings::skybox().getFloat("_Rotation"), 10.0f);
  // The asset itself still holds the 10 from the file, so the 45 went into the first scene's copy.
  EXPECT_EQ(w->assets().get<Material>("Sky")->getFloat("_Rotation"), 10.0f);
}

// An unnamed sky is fine and logs nothing; an unknown name logs one error. Both scenes get a
// usable sky.
TEST(SceneMaterials, SceneWithoutOrWithAnUnknownSkyStillHasOne) {
  test::TestWorld w;
  w.load(R"({"objects": []})", "Plain");
  eng::RenderSettings::skybox().setFloat("_Rotation", 3.0f);
  EXPECT_TRUE(w.errors().empty());
  w.load(R"({"settings": {"sky": "NoSuchSky"}, "objects": []})", "Wrong");
  // A float that was not set reads as 0, and the 3 written in the scene before has not carried
  // over.
  EXPECT_EQ(eng::RenderSettings::skybox().getFloat("_Rotation"), 0.0f);
  ASSERT_EQ(w.errors().size(), 1u);
  EXPECT_NE(w.errors()[0].find("scene Wrong: settings.sky: no material named 'NoSuchSky'"), std::string::npos)
      << w.errors()[0];
}

// Each bad text is valid JSON, so it gets past the parser and must be refused by fromJson. Nested
// keys are reported with their path, as in "floats._Rotation".
TEST(Material, BadDescriptionsNameTheKey) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"colour": [1, 1, 1]})", "colour: unknown key"},
      {R"({"color": "blue"})", "color: expected a colour"},
      {R"({"floats": {"_Rotation": "fast"}})", "floats._Rotation: expected a number"},
      {R"({"water": 1})", "water: expected true or false"},
      {R"([1, 2])", "expected an object"},
  };
  for (auto& [text, expected] : cases) {
    Material m;
    std::string error;
    EXPECT_FALSE(Material::fromJson(nlohmann::json::parse(text), m, error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
  }
  Material m;
  std::string error;
  ASSERT_TRUE(Material::fromJson(nlohmann::json::parse(R"({"texture": "water", "water": true})"), m, error));
  EXPECT_TRUE(m.water);
  EXPECT_EQ(m.texture, "water");
}

}  // namespace
