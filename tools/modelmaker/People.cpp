// The person: one figure with each limb a node at its joint (see Rig.h), so the game swings legs and
// arms about their hips and shoulders. Clothes are "Paint" (the renderer's colour), skin is "PaintB"
// (its second colour); hair styles are nodes of their own, painted by their own renderer. "Far" is the
// whole figure in a dozen faces, in the torso's frame, for people seen from afar.
#include <glm/gtc/matrix_transform.hpp>

#include "Recipes.h"
#include "Rig.h"
#include "Shapes.h"

namespace modelmaker {
namespace {

Model person() {
  Model m("Person");
  const int clothes = m.material({"Paint", {1, 1, 1}, 0.85f});
  const int skin = m.material({"PaintB", {1, 1, 1}, 0.6f});
  const int dark = m.material({"Shoes", {0.12f, 0.1f, 0.09f}, 0.7f});
  const int belt = m.material({"Belt", {0.18f, 0.14f, 0.1f}, 0.6f});
  const int eyes = m.material({"Eyes", {0.08f, 0.07f, 0.07f}, 0.3f});

  // The torso rises from the hips; a little flattened front to back.
  {
    const int n = m.node("Torso", -1, rig::kTorso);
    Shapes s(m, n);
    s.place(glm::scale(glm::mat4(1.0f), glm::vec3(1.22f, 1.0f, 0.72f)));
    s.lathe(clothes, {0, -0.04f, 0},
            {{0.0f, 0.0f},
             {0.15f, 0.0f},
             {0.14f, 0.16f},
             {0.155f, 0.3f},
             {0.165f, 0.4f},
             {0.14f, 0.48f},
             {0.06f, 0.54f},
             {0.0f, 0.545f}},
            12, 35.0f);
    s.lathe(belt, {0, 0.0f, 0}, {{0.153f, 0.0f}, {0.153f, 0.05f}}, 12);
    s.reset();
    s.lathe(skin, {0, 0.48f, 0}, {{0.05f, 0.0f}, {0.05f, 0.08f}}, 8);
  }
  {
    const int n = m.node("Head", -1, rig::kNeck);
    Shapes s(m, n);
    s.sphere(skin, {0, 0.13f, 0.01f}, {0.092f, 0.112f, 0.102f}, 12);
    s.box(skin, {0, 0.115f, 0.112f}, {0.03f, 0.045f, 0.03f}, 0.01f);
    for (float x : {-0.035f, 0.035f}) s.box(eyes, {x, 0.15f, 0.104f}, {0.022f, 0.016f, 0.01f}, 0.0f);
  }
  // Hair: a cap over the crown; the long style falls to the shoulders, the bun sits behind.
  auto crown = [&](Shapes& s, int mat) {
    s.place(glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.15f, 0.0f)),
                       glm::vec3(0.1f, 0.1f, 0.112f)));
    s.lathe(mat, {0, 0, 0},
            {{0.96f, -0.35f}, {1.0f, 0.0f}, {0.92f, 0.45f}, {0.7f, 0.78f}, {0.36f, 0.97f}, {0.0f, 1.02f}}, 12,
            60.0f);
    s.reset();
  };
  {
    const int n = m.node("HairShort", -1, rig::kNeck);
    Shapes s(m, n);
    const int hair = m.material({"PaintHair", {1, 1, 1}, 0.9f});
    crown(s, hair);
  }
  {
    const int n = m.node("HairLong", -1, rig::kNeck);
    Shapes s(m, n);
    const int hair = m.material({"PaintHair", {1, 1, 1}, 0.9f});
    crown(s, hair);
    s.box(hair, {0, 0.06f, -0.07f}, {0.2f, 0.22f, 0.07f}, 0.03f);
  }
  {
    const int n = m.node("HairBun", -1, rig::kNeck);
    Shapes s(m, n);
    const int hair = m.material({"PaintHair", {1, 1, 1}, 0.9f});
    crown(s, hair);
    s.sphere(hair, {0, 0.22f, -0.1f}, {0.05f, 0.05f, 0.05f}, 8);
  }
  {
    const int n = m.node("Cap", -1, rig::kNeck);
    Shapes s(m, n);
    const int cap = m.material({"PaintHair", {1, 1, 1}, 0.9f});
    crown(s, cap);
    s.box(cap, {0, 0.19f, 0.12f}, {0.17f, 0.02f, 0.1f}, 0.008f);
  }
  // Arms hang from the shoulders: a short sleeve, then bare forearm and hand.
  for (int side : {-1, 1}) {
    const int n = m.node(side < 0 ? "ArmL" : "ArmR", -1, side < 0 ? rig::kShoulderL : rig::kShoulderR);
    Shapes s(m, n);
    s.lathe(clothes, {0, -0.26f, 0},
            {{0.0f, 0.0f}, {0.05f, 0.0f}, {0.058f, 0.2f}, {0.05f, 0.28f}, {0.0f, 0.31f}}, 8);
    s.lathe(skin, {0, -0.56f, 0}, {{0.0f, 0.0f}, {0.036f, 0.02f}, {0.042f, 0.3f}}, 8);
    s.sphere(skin, {0, -0.6f, 0.01f}, {0.04f, 0.06f, 0.03f}, 8);
  }
  // Legs from the hips: trousers to the ankle and a shoe pointing forward.
  for (int side : {-1, 1}) {
    const int n = m.node(side < 0 ? "LegL" : "LegR", -1, side < 0 ? rig::kHipL : rig::kHipR);
    Shapes s(m, n);
    s.lathe(clothes, {0, -0.84f, 0},
            {{0.0f, 0.0f}, {0.052f, 0.0f}, {0.058f, 0.4f}, {0.078f, 0.78f}, {0.07f, 0.86f}, {0.0f, 0.9f}}, 10,
            40.0f);
    s.box(dark, {0, -0.875f, 0.04f}, {0.095f, 0.08f, 0.25f}, 0.025f);
  }
  // Seen from afar: box legs, body and head in the torso's frame.
  {
    const int n = m.node("Far", -1, rig::kTorso);
    Shapes s(m, n);
    s.box(clothes, {0, -0.46f, 0}, {0.3f, 0.92f, 0.18f}, 0.0f);
    s.box(clothes, {0, 0.25f, 0}, {0.44f, 0.56f, 0.22f}, 0.0f);
    s.box(skin, {0, 0.67f, 0.01f}, {0.17f, 0.22f, 0.19f}, 0.0f);
  }
  m.bakeOcclusion(true, 0.3f, {"Far", "HairLong", "HairBun", "Cap"});
  return m;
}

}  // namespace

std::vector<Recipe> peopleRecipes() {
  return {{"Person", person}};
}

}  // namespace modelmaker
