// The content check reads every model a scene or template names: a missing model, a node it lacks or a
// damaged file is one line naming the file and the object.
#include <gtest/gtest.h>

#include <fstream>

#include "Model.h"
#include "Shapes.h"
#include "app/ContentCheck.h"
#include "support/TestWorld.h"

namespace {

// Builds a throwaway content folder with one valid model and one damaged one, lets a scene's five
// objects refer to them or to a model that does not exist, and searches the lines the content
// check returns. The valid model comes from the real model writer, so its node name is one a
// reader can find. The folder has to be complete before the check runs, because the check is given
// nothing but its path.
void writeModel(const std::filesystem::path& file) {
  modelmaker::Model m("Crate");
  const int n = m.node("Lid");
  modelmaker::Shapes(m, n).box(m.material({"Wood", {0.6f, 0.4f, 0.2f}, 0.9f}), {0, 0.5f, 0}, {1, 1, 1});
  const auto bytes = m.glb();
  std::filesystem::create_directories(file.parent_path());
  // The stream is a temporary, so the file is closed and its bytes are written out when this
  // statement ends, before the check opens it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool has(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST(ModelCheck, MissingModelsNodesAndDamagedFilesAreNamedWithTheirObjects) {
  test::TempDir c;
  c.write("build.json", R"({"scenes": ["Yard"]})");
  writeModel(c.path() / "models" / "Crate.glb");
  // The text starts with the four letters that open a real GLB file, so the damage does not show
  // until the reader looks past them.
  c.write("models/Broken.glb", "glTF but not really");
  c.write("scenes/Yard.json", R"({"objects": [
    {"name": "Good", "components": [{"type": "MeshRenderer", "model": "Crate", "node": "Lid"}]},
    {"name": "Gone", "components": [{"type": "MeshRenderer", "model": "Barrel"}]},
    {"name": "NoSuchNode", "components": [{"type": "MeshRenderer", "model": "Crate", "node": "Hinge"}]},
    {"name": "FarNode", "components": [{"type": "MeshRenderer", "model": "Crate", "lodDistance": 50, "lodNode": "Far"}]},
    {"name": "Damaged", "components": [{"type": "MeshRenderer", "model": "Broken"}]}]})");
  const auto problems = app::ContentCheck::run(c.path());
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  // The slash and colon match the object's path as the problem lines print it.
  EXPECT_FALSE(has(problems, "/Good:")) << all;
  EXPECT_TRUE(has(problems,
                  "scenes/Yard.json: /Gone: MeshRenderer.model: no model named 'Barrel' (models/Barrel.glb)"))
      << all;
  EXPECT_TRUE(has(problems,
                  "scenes/Yard.json: /NoSuchNode: MeshRenderer.node: model 'Crate' (models/Crate.glb) has no "
                  "node 'Hinge'"))
      << all;
  EXPECT_TRUE(has(
      problems,
      "scenes/Yard.json: /FarNode: MeshRenderer.lodNode: model 'Crate' (models/Crate.glb) has no node 'Far'"))
      << all;
  EXPECT_TRUE(
      has(problems, "scenes/Yard.json: /Damaged: MeshRenderer.model: model 'Broken' cannot be loaded"))
      << all;
  EXPECT_TRUE(has(problems, "Broken.glb: ")) << all;
  for (const auto& p : problems) EXPECT_EQ(p.find('\n'), std::string::npos) << p;
}

}  // namespace
