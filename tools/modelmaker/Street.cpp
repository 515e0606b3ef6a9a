// What stands in the street: lamps, traffic lights, benches, bus shelters, bollards, kerbs, the road
// arrows, and trees of several kinds. Trees have a "Far" node: a few faces of the same size and colour
// for the distance. Leaves are "Paint", so each tree takes its own green.
#include <glm/gtc/matrix_transform.hpp>

#include "Recipes.h"
#include "Shapes.h"

namespace modelmaker {
namespace {

const Material kMetal{"Metal", {0.3f, 0.32f, 0.34f}, 0.45f};
const Material kDarkMetal{"DarkMetal", {0.16f, 0.17f, 0.18f}, 0.5f};
const Material kWood{"Wood", {0.55f, 0.38f, 0.22f}, 0.8f};
const Material kConcrete{"Concrete", {0.7f, 0.69f, 0.66f}, 0.9f};

Model streetLamp() {
  // Origin at the foot of the post; the arm reaches over the road along +z.
  Model m("StreetLamp");
  const int n = m.node("Lamp");
  Shapes s(m, n);
  const int metal = m.material(kDarkMetal);
  const int glow = m.material({"LampGlow", {1, 1, 1}, 0.3f, {1.0f, 0.9f, 0.68f}});
  s.lathe(metal, {0, 0, 0},
          {{0.16f, 0.0f}, {0.16f, 0.35f}, {0.1f, 0.45f}, {0.075f, 0.6f}, {0.06f, 5.15f}, {0.0f, 5.2f}}, 10);
  s.place(glm::vec3(0, 5.05f, 0.0f), 0, -8.0f);
  s.box(metal, {0, 0, 0.9f}, {0.09f, 0.09f, 1.8f}, 0.02f);
  s.reset();
  s.box(metal, {0, 5.02f, 1.72f}, {0.36f, 0.12f, 0.62f}, 0.04f);
  s.box(glow, {0, 4.955f, 1.72f}, {0.28f, 0.02f, 0.5f}, 0.0f);
  m.bakeOcclusion(true, 0.4f);
  return m;
}

Model trafficLight() {
  // A post at the corner with a head facing +z (towards the traffic it stops); "Go" and "Stop" are the
  // same light showing green or red.
  Model m("TrafficLight");
  const int metal = m.material(kDarkMetal);
  const int housing = m.material({"Housing", {0.12f, 0.13f, 0.12f}, 0.6f});
  const int red = m.material({"Red", {1, 1, 1}, 0.2f, {1.0f, 0.12f, 0.08f}});
  const int amber = m.material({"AmberOff", {0.3f, 0.22f, 0.08f}, 0.3f});
  const int green = m.material({"Green", {1, 1, 1}, 0.2f, {0.2f, 1.0f, 0.45f}});
  const int redOff = m.material({"RedOff", {0.3f, 0.08f, 0.07f}, 0.3f});
  const int greenOff = m.material({"GreenOff", {0.07f, 0.25f, 0.12f}, 0.3f});
  for (bool go : {true, false}) {
    const int n = m.node(go ? "Go" : "Stop");
    Shapes s(m, n);
    s.lathe(metal, {0, 0, 0}, {{0.1f, 0.0f}, {0.1f, 0.25f}, {0.065f, 0.35f}, {0.06f, 3.3f}, {0.0f, 3.32f}},
            8);
    s.box(housing, {0, 2.85f, 0.12f}, {0.3f, 0.9f, 0.22f}, 0.04f);
    const float ys[3] = {3.12f, 2.85f, 2.58f};
    const int lamps[3] = {go ? redOff : red, amber, go ? green : greenOff};
    for (int k = 0; k < 3; ++k) {
      s.place(glm::vec3(0, ys[k], 0.235f), 0, 90.0f);
      s.lathe(lamps[k], {0, 0, 0}, {{0.09f, 0.0f}, {0.085f, 0.01f}, {0.0f, 0.02f}}, 12);
      s.reset();
      s.box(housing, {0, ys[k] + 0.11f, 0.28f}, {0.22f, 0.02f, 0.1f}, 0.0f);  // visor
    }
  }
  m.bakeOcclusion(true, 0.3f, {"Stop"});
  return m;
}

Model bench() {
  Model m("Bench");
  const int n = m.node("Bench");
  Shapes s(m, n);
  const int wood = m.material(kWood);
  const int metal = m.material(kDarkMetal);
  for (int k = 0; k < 3; ++k)
    s.box(wood, {0, 0.45f, -0.18f + 0.13f * static_cast<float>(k)}, {1.9f, 0.04f, 0.11f}, 0.012f);
  for (int k = 0; k < 2; ++k)
    s.box(wood, {0, 0.62f + 0.14f * static_cast<float>(k), -0.28f}, {1.9f, 0.11f, 0.035f}, 0.012f);
  for (float x : {-0.8f, 0.8f}) {
    s.box(metal, {x, 0.22f, -0.05f}, {0.06f, 0.44f, 0.42f}, 0.01f);
    s.box(metal, {x, 0.6f, -0.3f}, {0.06f, 0.4f, 0.05f}, 0.01f);
  }
  m.bakeOcclusion(true, 0.3f);
  return m;
}

Model bollard() {
  Model m("Bollard");
  const int n = m.node("Bollard");
  Shapes s(m, n);
  const int metal = m.material(kDarkMetal);
  const int band = m.material({"Band", {0.9f, 0.88f, 0.8f}, 0.4f});
  s.lathe(metal, {0, 0, 0},
          {{0.11f, 0.0f}, {0.1f, 0.62f}, {0.12f, 0.66f}, {0.1f, 0.8f}, {0.05f, 0.88f}, {0.0f, 0.9f}}, 10);
  s.lathe(band, {0, 0.7f, 0}, {{0.104f, 0.0f}, {0.104f, 0.06f}}, 10);
  m.bakeOcclusion(true, 0.2f);
  return m;
}

Model shelter() {
  // Local +x points away from the road: the back wall is at +x, the open side faces -x.
  Model m("BusShelter");
  const int n = m.node("Shelter");
  Shapes s(m, n);
  const int metal = m.material(kMetal);
  const int glass = m.material({"ShelterGlass", {0.55f, 0.68f, 0.72f}, 0.05f, {}, 0.35f});
  const int roof = m.material({"ShelterRoof", {0.25f, 0.28f, 0.3f}, 0.5f});
  const int sign = m.material({"StopSign", {1, 1, 1}, 0.4f, {0.95f, 0.75f, 0.15f}});
  const int ad = m.material({"Poster", {1, 1, 1}, 0.5f, {0.55f, 0.75f, 0.95f}});
  const int wood = m.material(kWood);
  s.box(roof, {0.1f, 2.5f, 0}, {1.6f, 0.1f, 3.7f}, 0.03f);
  for (float z : {-1.75f, 1.75f}) {
    s.box(metal, {0.75f, 1.25f, z}, {0.08f, 2.5f, 0.08f}, 0.015f);
    s.box(metal, {-0.6f, 1.25f, z}, {0.08f, 2.5f, 0.08f}, 0.015f);
    s.box(glass, {0.07f, 1.3f, z}, {1.25f, 2.1f, 0.03f}, 0.0f);
  }
  s.box(glass, {0.75f, 1.3f, -0.55f}, {0.03f, 2.1f, 2.3f}, 0.0f);
  s.box(ad, {0.75f, 1.3f, 1.15f}, {0.05f, 1.8f, 1.0f}, 0.01f);
  s.box(wood, {0.45f, 0.46f, -0.3f}, {0.4f, 0.06f, 2.4f}, 0.015f);
  for (float z : {-1.2f, 0.6f}) s.box(metal, {0.45f, 0.22f, z}, {0.05f, 0.44f, 0.3f}, 0.01f);
  s.lathe(metal, {-0.6f, 0, 2.1f}, {{0.04f, 0.0f}, {0.04f, 2.6f}, {0.0f, 2.6f}}, 6);
  s.box(sign, {-0.6f, 2.75f, 2.1f}, {0.05f, 0.45f, 0.45f}, 0.02f);
  m.bakeOcclusion(true, 0.5f);
  return m;
}

Model kerb() {
  // A kerb stone run one metre long (scaled along z to its length), its bevelled face towards -x (the
  // road) and its top at 0.15 m.
  Model m("Kerb");
  const int n = m.node("Kerb");
  Shapes s(m, n);
  const int stone = m.material({"KerbStone", {0.78f, 0.77f, 0.74f}, 0.85f});
  // The profile is swept across x; turned a quarter round it runs along z.
  s.place(glm::vec3(0.0f), 90.0f);
  s.extrude(stone, {{-0.02f, 0.0f}, {-0.02f, 0.12f}, {0.02f, 0.155f}, {0.3f, 0.155f}, {0.3f, 0.0f}}, -0.5f,
            0.5f, 0.0f, 5.0f);
  return m;
}

Model roadArrow() {
  // Paint on the road pointing along +z: a shaft and a head, 3.2 m long.
  Model m("RoadArrow");
  const int n = m.node("Arrow");
  Shapes s(m, n);
  const int paint = m.material({"ArrowPaint", {1, 1, 1}, 0.6f, {1.0f, 0.82f, 0.15f}});
  const float y = 0.0f;
  s.polygon(paint, {{-0.18f, y, -1.6f}, {0.18f, y, -1.6f}, {0.18f, y, 0.3f}, {-0.18f, y, 0.3f}});
  s.polygon(paint, {{-0.6f, y, 0.3f}, {0.6f, y, 0.3f}, {0.0f, y, 1.6f}});
  return m;
}

// Trees: a trunk, a crown of several blobs (smooth), and the far version.
Model tree(const std::string& name, int kind) {
  Model m(name);
  const int n = m.node("Tree");
  const int far = m.node("Far");
  Shapes s(m, n), f(m, far);
  const int bark = m.material({"Bark", {0.36f, 0.27f, 0.2f}, 0.95f});
  const int leaves = m.material({"Paint", {1, 1, 1}, 0.9f});
  if (kind == 0) {  // round broadleaf: a thick trunk, a crown of five blobs
    s.lathe(bark, {0, 0, 0}, {{0.2f, 0.0f}, {0.14f, 0.4f}, {0.12f, 2.6f}, {0.0f, 2.8f}}, 8);
    const glm::vec4 blobs[] = {{0, 3.6f, 0, 1.5f},
                               {0.9f, 3.2f, 0.3f, 1.0f},
                               {-0.8f, 3.3f, -0.4f, 1.05f},
                               {0.2f, 3.4f, -0.9f, 1.0f},
                               {-0.2f, 4.4f, 0.3f, 1.0f}};
    for (const auto& b : blobs) s.sphere(leaves, {b.x, b.y, b.z}, glm::vec3(b.w), 10);
    f.lathe(bark, {0, 0, 0}, {{0.15f, 0.0f}, {0.12f, 2.6f}}, 4);
    f.sphere(leaves, {0, 3.6f, 0}, {1.8f, 1.6f, 1.8f}, 6);
  } else if (kind == 1) {  // conifer: stacked cones
    s.lathe(bark, {0, 0, 0}, {{0.16f, 0.0f}, {0.1f, 1.5f}, {0.0f, 1.6f}}, 8);
    for (int k = 0; k < 4; ++k) {
      const float y = 1.0f + 1.1f * static_cast<float>(k), r = 1.5f - 0.3f * static_cast<float>(k);
      s.lathe(leaves, {0, y, 0}, {{0.0f, 0.0f}, {r, 0.15f}, {r * 0.9f, 0.3f}, {0.0f, 1.9f}}, 10, 30.0f);
    }
    f.lathe(leaves, {0, 1.0f, 0}, {{0.0f, 0.0f}, {1.5f, 0.2f}, {0.0f, 5.2f}}, 5);
  } else {  // poplar: tall and narrow
    s.lathe(bark, {0, 0, 0}, {{0.13f, 0.0f}, {0.08f, 2.0f}, {0.0f, 2.2f}}, 8);
    s.place(
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 4.2f, 0)), glm::vec3(0.95f, 2.9f, 0.95f)));
    s.sphere(leaves, {0, 0, 0}, glm::vec3(1.0f), 12);
    s.reset();
    s.sphere(leaves, {0.35f, 3.1f, 0.2f}, glm::vec3(0.6f, 1.0f, 0.6f), 8);
    f.place(glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 4.2f, 0)), glm::vec3(1.0f, 2.9f, 1.0f)));
    f.sphere(leaves, {0, 0, 0}, glm::vec3(1.0f), 6);
  }
  m.bakeOcclusion(true, 1.2f, {"Far"});
  return m;
}

}  // namespace

std::vector<Recipe> streetRecipes() {
  return {
      {"StreetLamp", streetLamp},
      {"TrafficLight", trafficLight},
      {"Bench", bench},
      {"Bollard", bollard},
      {"BusShelter", shelter},
      {"Kerb", kerb},
      {"RoadArrow", roadArrow},
      {"TreeRound", [] { return tree("TreeRound", 0); }},
      {"TreePine", [] { return tree("TreePine", 1); }},
      {"TreePoplar", [] { return tree("TreePoplar", 2); }},
  };
}

}  // namespace modelmaker
