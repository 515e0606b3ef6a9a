// Models as the game reads them: the node tree and its names, materials and their flags, the mirror
// between glTF's frame and ours, parts baked in a node's own frame, and damaged files refused in one line.
#include "engine/media/ModelData.h"

#include <gtest/gtest.h>

#include <cstring>

#include <nlohmann/json.hpp>

#include "Model.h"
#include "Shapes.h"

namespace {

// A small model: a white body box at the origin and a red "Paint" door at its right side, hinged 1 m
// to the right and turned a quarter about y, with a glowing lamp child, a see-through pane and a
// "PaintB" knob (the second colour).
std::vector<uint8_t> sampleGlb() {
  modelmaker::Model m("Sample");
  const int body = m.node("Body");
  modelmaker::Shapes(m, body).box(m.material({"White", {1, 1, 1}, 0.9f}), {0, 0.5f, 0}, {1, 1, 2}, 0.0f);
  const int door = m.node("Door", body, {1.0f, 0.2f, 0.0f}, 90.0f);
  modelmaker::Shapes d(m, door);
  d.box(m.material({"Paint", {1, 1, 1}, 0.5f}), {0.5f, 0, 0}, {1.0f, 0.4f, 0.1f}, 0.0f);
  d.box(m.material({"PaintB", {1, 1, 1}, 0.5f}), {0.8f, 0.2f, 0.08f}, {0.06f, 0.06f, 0.06f}, 0.0f);
  d.box(m.material({"Pane", {0.2f, 0.2f, 0.2f}, 0.1f, {}, 0.5f}), {0.5f, 0.4f, 0}, {0.8f, 0.3f, 0.02f}, 0.0f);
  const int lamp = m.node("Lamp", door, {0.9f, 0, 0});
  modelmaker::Shapes(m, lamp).box(m.material({"Glow", {1, 1, 1}, 0.5f, {1.0f, 0.5f, 0.0f}}), {0, 0, 0},
                                  {0.1f, 0.1f, 0.1f}, 0.0f);
  return m.glb();
}

std::shared_ptr<const eng::ModelData> parse(const std::vector<uint8_t>& bytes, std::string& error) {
  return eng::ModelData::parse(std::vector<unsigned char>(bytes.begin(), bytes.end()), error);
}

// The glb with its JSON chunk changed by `edit` (the binary chunk kept as it is).
std::vector<uint8_t> edited(const std::vector<uint8_t>& glb,
                            const std::function<void(nlohmann::json&)>& edit) {
  uint32_t jsonLength;
  std::memcpy(&jsonLength, glb.data() + 12, 4);
  nlohmann::json j = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength);
  edit(j);
  std::string text = j.dump();
  while (text.size() % 4) text.push_back(' ');
  const uint32_t header[2] = {static_cast<uint32_t>(text.size()), 0x4E4F534Au};
  const size_t rest = glb.size() - 20 - jsonLength;
  std::vector<uint8_t> out(12 + 8 + text.size() + rest);
  std::memcpy(out.data(), glb.data(), 12);
  std::memcpy(out.data() + 12, header, 8);
  std::memcpy(out.data() + 20, text.data(), text.size());
  std::memcpy(out.data() + 20 + text.size(), glb.data() + 20 + jsonLength, rest);
  const auto total = static_cast<uint32_t>(out.size());
  std::memcpy(out.data() + 8, &total, 4);
  return out;
}

TEST(ModelData, ReadsTheNodeTreeMaterialsAndKeepsRightOnTheRight) {
  std::string error;
  auto model = parse(sampleGlb(), error);
  ASSERT_TRUE(model) << error;
  const int body = model->findNode("Body"), door = model->findNode("Door"), lamp = model->findNode("Lamp");
  ASSERT_GE(body, 0);
  ASSERT_GE(door, 0);
  ASSERT_GE(lamp, 0);
  EXPECT_EQ(model->findNode("Wheel"), -1);
  EXPECT_EQ(model->nodes[static_cast<size_t>(door)].parent, body);
  EXPECT_EQ(model->nodes[static_cast<size_t>(lamp)].parent, door);
  EXPECT_EQ(model->roots(), std::vector<int>{body});
  // The door's hinge is 1 m to the right (+x in our frame), as it was made.
  EXPECT_NEAR(model->nodes[static_cast<size_t>(door)].local[3].x, 1.0f, 1e-5f);
  bool paint = false, blend = false, glow = false;
  for (const auto& mat : model->materials) {
    paint = paint || (mat.name == "Paint" && mat.paint);
    blend = blend || (mat.name == "Pane" && mat.blend);
    glow = glow || (mat.name == "Glow" && mat.emissive.x > 0.9f);
  }
  EXPECT_TRUE(paint);
  EXPECT_TRUE(blend);
  EXPECT_TRUE(glow);
}

TEST(ModelData, ABakedPartIsInItsNodesFrameWithItsChildrenAndSeeThroughLast) {
  std::string error;
  auto model = parse(sampleGlb(), error);
  ASSERT_TRUE(model) << error;
  const eng::ModelPart door = eng::ModelPart::bake(*model, model->findNode("Door"));
  // The door panel runs from the hinge along the door's own +x; the lamp child is 0.9 m out.
  EXPECT_NEAR(door.boundsMin.x, 0.0f, 1e-4f);
  EXPECT_NEAR(door.boundsMax.x, 1.0f, 1e-4f);
  EXPECT_LT(door.solidIndexCount, door.indices.size());
  bool painted = false, second = false, glowing = false;
  for (const auto& v : door.vertices) {
    painted = painted || v.surface[0] == 255;
    second = second || v.surface[0] == 128;
    glowing = glowing || v.surface[1] == 255;
  }
  EXPECT_TRUE(painted);
  EXPECT_TRUE(second);
  EXPECT_TRUE(glowing);
  for (uint32_t i = door.solidIndexCount; i < door.indices.size(); ++i)
    EXPECT_LT(door.vertices[door.indices[i]].color[3], 255);
  // Triangles wind counter-clockwise round their normals, as the primitives do.
  for (size_t k = 0; k + 2 < door.indices.size(); k += 3) {
    const auto& a = door.vertices[door.indices[k]];
    const auto& b = door.vertices[door.indices[k + 1]];
    const auto& c = door.vertices[door.indices[k + 2]];
    ASSERT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f);
  }
  // The whole model: the body and, placed by its hinge, the door.
  const eng::ModelPart all = eng::ModelPart::bake(*model, -1);
  EXPECT_GT(all.vertices.size(), door.vertices.size());
  EXPECT_NEAR(all.boundsMax.y, 1.0f, 1e-4f);
}

TEST(ModelData, DamagedFilesAreRefusedWithWhatIsWrong) {
  const std::vector<uint8_t> good = sampleGlb();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  };
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  const std::string text = "a picture of a car, not a model of one";
  std::vector<uint8_t> notGltf(text.begin(), text.end());
  const Case cases[] = {
      {"empty", {}, ""},
      {"not glTF", notGltf, ""},
      {"cut short", truncated, ""},
      {"index past the vertices",
       edited(good, [](nlohmann::json& j) { j["accessors"][3]["count"] = 100000; }), "indices"},
      {"no normals",
       edited(good, [](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL"); }),
       "no NORMAL"},
      {"lines, not triangles",
       edited(good, [](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["mode"] = 1; }),
       "not a triangle list"},
      {"a node its own child", edited(good, [](nlohmann::json& j) { j["nodes"][0]["children"] = {0}; }),
       "node"},
      {"a missing material",
       edited(good, [](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["material"] = 40; }), "material"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse(c.bytes, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
