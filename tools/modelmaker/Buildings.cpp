// What dresses a building: shop fronts with awnings or signs, entrances, roof plant, and the docks'
// cranes and containers. Walls themselves are boxes whose material draws the window grid (the "facade"
// of a material), so a building of any size needs no model of its own.
// A front's origin is on the ground at the middle of the wall it stands against; it faces +z.
#include <glm/gtc/matrix_transform.hpp>

#include "Recipes.h"
#include "Shapes.h"

namespace modelmaker {
namespace {

const Material kFrame{"Frame", {0.16f, 0.17f, 0.18f}, 0.5f};
const Material kShopGlass{"ShopWindow", {0.34f, 0.32f, 0.28f}, 0.12f};
const Material kDoorGlass{"DoorGlass", {0.12f, 0.15f, 0.18f}, 0.1f};
const Material kStone{"Stone", {0.62f, 0.6f, 0.56f}, 0.9f};
const Material kMetal{"Metal", {0.55f, 0.57f, 0.58f}, 0.5f};

Model shopFront(const std::string& name, bool awning) {
  Model m(name);
  const int n = m.node("Shop");
  Shapes s(m, n);
  const int frame = m.material(kFrame), glass = m.material(kShopGlass), door = m.material(kDoorGlass);
  const int stone = m.material(kStone);
  const int paint = m.material({"Paint", {1, 1, 1}, 0.7f});
  const int second = m.material({"PaintB", {1, 1, 1}, 0.6f});
  const int light = m.material({"SignLight", {1, 1, 1}, 0.5f, {0.98f, 0.95f, 0.85f}});
  // Stall riser, the window, the door at the right, the frame round them.
  s.box(stone, {0, 0.25f, 0.08f}, {3.8f, 0.5f, 0.16f}, 0.02f);
  s.box(glass, {-0.45f, 1.5f, 0.05f}, {2.7f, 2.0f, 0.04f}, 0.0f);
  s.box(door, {1.35f, 1.15f, 0.05f}, {0.9f, 2.3f, 0.04f}, 0.0f);
  for (float x : {-1.9f, 0.9f, 1.9f}) s.box(frame, {x, 1.4f, 0.09f}, {0.1f, 2.8f, 0.1f}, 0.0f);
  s.box(frame, {0, 2.55f, 0.09f}, {3.9f, 0.1f, 0.1f}, 0.0f);
  // The fascia with the shop's sign.
  s.box(second, {0, 2.95f, 0.1f}, {3.9f, 0.7f, 0.14f}, 0.03f);
  s.box(light, {-0.2f, 2.95f, 0.18f}, {2.4f, 0.36f, 0.03f}, 0.0f);
  if (awning) {
    // A striped canvas sloping out over the sidewalk, with its valance.
    s.place(glm::vec3(0, 2.58f, 0.1f), 0, -22.0f);
    for (int k = 0; k < 8; ++k)
      s.box(k % 2 ? second : paint, {-1.75f + 0.5f * static_cast<float>(k), 0.0f, 0.7f}, {0.5f, 0.04f, 1.4f},
            0.0f);
    s.reset();
    s.box(paint, {0, 2.28f, 1.4f}, {4.0f, 0.25f, 0.03f}, 0.0f);
  }
  m.bakeOcclusion(true, 0.5f);
  return m;
}

Model entrance() {
  Model m("Entrance");
  const int n = m.node("Entrance");
  Shapes s(m, n);
  const int frame = m.material(kFrame), door = m.material(kDoorGlass), stone = m.material(kStone);
  const int lamp = m.material({"Lamp", {1, 1, 1}, 0.4f, {1.0f, 0.88f, 0.6f}});
  s.box(stone, {0, 0.06f, 0.5f}, {2.8f, 0.12f, 1.0f}, 0.02f);
  s.box(door, {0, 1.25f, 0.04f}, {1.8f, 2.4f, 0.04f}, 0.0f);
  s.box(frame, {0, 1.25f, 0.07f}, {0.06f, 2.4f, 0.04f}, 0.0f);
  for (float x : {-0.95f, 0.95f}) s.box(frame, {x, 1.3f, 0.08f}, {0.12f, 2.6f, 0.12f}, 0.0f);
  s.box(frame, {0, 2.55f, 0.08f}, {2.0f, 0.12f, 0.12f}, 0.0f);
  s.box(stone, {0, 2.85f, 0.7f}, {2.9f, 0.14f, 1.4f}, 0.03f);
  for (float x : {-1.1f, 1.1f}) s.box(lamp, {x, 2.3f, 0.12f}, {0.14f, 0.22f, 0.1f}, 0.0f);
  m.bakeOcclusion(true, 0.5f);
  return m;
}

Model rollDoor() {
  // A warehouse door: a ribbed shutter in a frame, 4 m wide.
  Model m("RollDoor");
  const int n = m.node("Door");
  Shapes s(m, n);
  const int frame = m.material({"DoorFrame", {0.3f, 0.32f, 0.34f}, 0.5f});
  const int slat = m.material({"Shutter", {0.62f, 0.64f, 0.64f}, 0.45f});
  for (int k = 0; k < 10; ++k)
    s.box(slat, {0, 0.22f + 0.44f * static_cast<float>(k), 0.04f}, {3.8f, 0.4f, 0.05f}, 0.0f);
  for (float x : {-2.0f, 2.0f}) s.box(frame, {x, 2.3f, 0.08f}, {0.2f, 4.6f, 0.16f}, 0.03f);
  s.box(frame, {0, 4.6f, 0.1f}, {4.2f, 0.3f, 0.2f}, 0.03f);
  m.bakeOcclusion(true, 0.4f);
  return m;
}

Model roofUnit() {
  Model m("RoofUnit");
  const int n = m.node("Unit");
  Shapes s(m, n);
  const int metal = m.material(kMetal);
  const int dark = m.material(kFrame);
  s.box(metal, {0, 0.55f, 0}, {1.8f, 1.1f, 1.2f}, 0.05f);
  s.lathe(dark, {0.4f, 1.1f, 0}, {{0.38f, 0.0f}, {0.38f, 0.06f}, {0.0f, 0.06f}}, 12);
  s.lathe(dark, {-0.45f, 1.1f, 0}, {{0.3f, 0.0f}, {0.3f, 0.06f}, {0.0f, 0.06f}}, 12);
  for (float x : {-0.7f, 0.7f}) s.box(dark, {x, 0.05f, 0}, {0.12f, 0.1f, 1.3f}, 0.01f);
  m.bakeOcclusion(true, 0.5f);
  return m;
}

Model waterTank() {
  Model m("WaterTank");
  const int n = m.node("Tank");
  Shapes s(m, n);
  const int wood = m.material({"TankWood", {0.5f, 0.36f, 0.24f}, 0.9f});
  const int steel = m.material({"TankSteel", {0.2f, 0.2f, 0.21f}, 0.6f});
  for (float x : {-0.9f, 0.9f})
    for (float z : {-0.9f, 0.9f}) s.box(steel, {x, 0.8f, z}, {0.12f, 1.6f, 0.12f}, 0.02f);
  s.lathe(wood, {0, 1.6f, 0}, {{0.0f, 0.0f}, {1.3f, 0.0f}, {1.25f, 2.4f}, {1.3f, 2.45f}, {0.0f, 3.4f}}, 14,
          30.0f);
  for (float y : {1.9f, 2.6f, 3.3f}) s.lathe(steel, {0, y, 0}, {{1.31f, 0.0f}, {1.31f, 0.06f}}, 14);
  m.bakeOcclusion(true, 0.8f);
  return m;
}

Model roofHut() {
  // The stair hut on a flat roof: a box with a door and a vent.
  Model m("RoofHut");
  const int n = m.node("Hut");
  Shapes s(m, n);
  const int wall = m.material({"HutWall", {0.7f, 0.68f, 0.64f}, 0.9f});
  const int dark = m.material(kFrame);
  const int metal = m.material(kMetal);
  s.box(wall, {0, 1.3f, 0}, {2.6f, 2.6f, 2.2f}, 0.04f);
  s.box(dark, {0.4f, 1.05f, 1.105f}, {0.9f, 2.0f, 0.03f}, 0.0f);
  s.box(wall, {0, 2.68f, 0}, {2.8f, 0.16f, 2.4f}, 0.03f);
  s.lathe(metal, {-0.8f, 2.76f, -0.5f}, {{0.14f, 0.0f}, {0.14f, 0.9f}, {0.22f, 0.95f}, {0.0f, 1.05f}}, 8);
  m.bakeOcclusion(true, 0.6f);
  return m;
}

Model antenna() {
  Model m("Antenna");
  const int n = m.node("Antenna");
  Shapes s(m, n);
  const int metal = m.material(kMetal);
  const int tip = m.material({"AntennaTip", {1, 1, 1}, 0.3f, {1.0f, 0.15f, 0.1f}});
  s.lathe(metal, {0, 0, 0}, {{0.08f, 0.0f}, {0.04f, 6.0f}, {0.0f, 6.05f}}, 6);
  for (float y : {2.5f, 4.0f}) s.box(metal, {0, y, 0}, {1.4f, 0.05f, 0.05f}, 0.0f);
  s.sphere(tip, {0, 6.1f, 0}, glm::vec3(0.1f), 6);
  return m;
}

Model crane() {
  // A quay crane: a portal on four legs over the quay, a tower, a cab and a jib over the water (+z).
  Model m("Crane");
  const int n = m.node("Crane");
  Shapes s(m, n);
  const int paint = m.material({"Paint", {1, 1, 1}, 0.55f});
  const int dark = m.material(kFrame);
  const int glass = m.material({"CabGlass", {0.2f, 0.26f, 0.3f}, 0.1f});
  const int lamp = m.material({"WarningLamp", {1, 1, 1}, 0.3f, {1.0f, 0.3f, 0.1f}});
  for (float x : {-3.5f, 3.5f})
    for (float z : {-3.0f, 3.0f}) {
      s.box(paint, {x, 4.5f, z}, {0.6f, 9.0f, 0.6f}, 0.05f);
      s.box(dark, {x, 0.3f, z}, {0.9f, 0.6f, 1.4f}, 0.05f);
    }
  for (float z : {-3.0f, 3.0f}) s.box(paint, {0, 9.2f, z}, {7.8f, 0.8f, 0.7f}, 0.05f);
  for (float x : {-3.5f, 3.5f}) s.box(paint, {x, 9.2f, 0}, {0.7f, 0.8f, 6.6f}, 0.05f);
  s.box(paint, {0, 14.0f, 0}, {1.6f, 9.0f, 1.6f}, 0.06f);
  // Cross braces on the tower.
  for (int k = 0; k < 4; ++k) {
    s.place(glm::rotate(
        glm::translate(glm::mat4(1.0f), glm::vec3(0.82f, 11.0f + 2.1f * static_cast<float>(k), 0)),
        glm::radians(40.0f), glm::vec3(1, 0, 0)));
    s.box(dark, {0, 0, 0}, {0.06f, 2.4f, 0.1f}, 0.0f);
  }
  s.reset();
  s.box(paint, {0, 18.8f, 6.0f}, {1.2f, 1.0f, 22.0f}, 0.05f);
  s.box(paint, {0, 18.8f, -6.5f}, {1.2f, 1.0f, 3.0f}, 0.05f);
  s.box(dark, {0, 18.0f, -7.0f}, {1.8f, 1.6f, 2.0f}, 0.05f);  // counterweight
  s.box(paint, {0, 17.4f, 2.0f}, {2.0f, 1.8f, 2.0f}, 0.06f);  // cab
  s.box(glass, {0, 17.5f, 3.005f}, {1.7f, 1.0f, 0.02f}, 0.0f);
  s.lathe(dark, {0, 18.4f, 14.0f}, {{0.03f, -7.0f}, {0.03f, 0.0f}}, 4);  // the hoist rope
  s.box(paint, {0, 11.3f, 14.0f}, {1.2f, 0.4f, 0.8f}, 0.04f);
  s.sphere(lamp, {0, 19.45f, 16.8f}, glm::vec3(0.18f), 6);
  m.bakeOcclusion(true, 2.0f);
  return m;
}

Model container() {
  Model m("Container");
  const int n = m.node("Container");
  Shapes s(m, n);
  const int paint = m.material({"Paint", {1, 1, 1}, 0.6f});
  const int dark = m.material(kFrame);
  s.box(paint, {0, 1.3f, 0}, {2.44f, 2.6f, 6.06f}, 0.04f);
  for (float side : {-1.0f, 1.0f})
    for (int k = 0; k < 12; ++k)
      s.box(paint, {side * 1.23f, 1.3f, -2.75f + 0.5f * static_cast<float>(k)}, {0.04f, 2.3f, 0.18f}, 0.0f);
  for (float z : {-3.03f, 3.03f}) s.box(dark, {0, 1.3f, z}, {2.3f, 2.4f, 0.03f}, 0.0f);
  m.bakeOcclusion(true, 0.8f);
  return m;
}

}  // namespace

std::vector<Recipe> buildingRecipes() {
  return {
      {"ShopAwning", [] { return shopFront("ShopAwning", true); }},
      {"ShopSign", [] { return shopFront("ShopSign", false); }},
      {"Entrance", entrance},
      {"RollDoor", rollDoor},
      {"RoofUnit", roofUnit},
      {"WaterTank", waterTank},
      {"RoofHut", roofHut},
      {"Antenna", antenna},
      {"Crane", crane},
      {"Container", container},
  };
}

}  // namespace modelmaker
