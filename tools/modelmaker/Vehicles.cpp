// Taxis, traffic and boats. A car is a lower body swept from its side profile (wheel arches cut into
// it), a glasshouse of dark glass with a painted roof, bumpers, lamps that glow and four wheels of their
// own (tyre, dark rim well, five spokes, hub) on nodes at their axles. A taxi's doors are nodes at their
// hinges, so they swing where the game turns the hinge objects.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "Recipes.h"
#include "Rig.h"
#include "Shapes.h"

namespace modelmaker {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Door {
  const char* name;
  float side;    // +1 right, -1 left
  float hingeZ;  // front edge
  float length;
};

struct CarSpec {
  std::string name;
  float length, width;
  float frontAxle, rearAxle, track, wheelRadius, tyreWidth;
  float sill, belt, hoodFront, roof;
  float screenBase, screenTop, roofEnd, rearBase;  // z of the glasshouse's corners
  float noseRound = 0.18f, tailRound = 0.14f;
  float deckDrop = 0.0f;  // how far the rear deck falls below the belt (sedans)
  bool tint = false;      // the paint takes the renderer's colour (traffic)
  glm::vec3 paint{0.8f};
  glm::vec3 glass{0.16f, 0.2f, 0.25f};
  bool roofSign = false, checkers = false, roofRails = false, cargoBox = false, stripe = false;
  glm::vec3 stripeColor{1.0f};
  int doors = 0;           // taxis: 3 (both right, rear left) or 4
  bool backDoors = false;  // two doors at the back, hinged at their outer edges (the van's back row)
};

// Where the pillar between front and rear doors stands.
float pillarZ(const CarSpec& s) {
  return (s.frontAxle + s.rearAxle) * 0.5f;
}

// A taxi's doors fill the side between the arches, front and rear of the middle pillar; each hinges
// at its front edge.
std::vector<Door> doorsOf(const CarSpec& s) {
  const float ra = s.wheelRadius + 0.06f;
  const float front = s.frontAxle - ra - 0.03f, rear = s.rearAxle + ra + 0.03f, mid = pillarZ(s);
  std::vector<Door> d;
  if (s.doors == 0) return d;
  d.push_back({"DoorFR", 1, front, front - mid - 0.03f});
  d.push_back({"DoorRR", 1, mid - 0.03f, mid - 0.03f - rear});
  d.push_back({"DoorRL", -1, mid - 0.03f, mid - 0.03f - rear});
  if (s.doors == 4) d.push_back({"DoorFL", -1, front, front - mid - 0.03f});
  return d;
}

// The lower body's side profile (z, y): arches over both axles, a rounded nose and tail.
std::vector<glm::vec2> bodyProfile(const CarSpec& s) {
  std::vector<glm::vec2> p;
  const float hl = s.length * 0.5f;
  const float ra = s.wheelRadius + 0.06f;  // arch radius
  const float ay = s.wheelRadius;          // arch centre height
  auto arch = [&](float zc) {
    const float start = std::asin(std::clamp((s.sill - ay) / ra, -1.0f, 1.0f));
    const int n = 9;
    // From the rear side of the arch over the top to its front side.
    for (int i = 0; i <= n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      const float a = (kPi - start) + t * (start - (kPi - start));
      p.emplace_back(zc + ra * std::cos(a), ay + ra * std::sin(a));
    }
  };
  p.emplace_back(-hl + s.tailRound, s.sill);
  arch(s.rearAxle);
  arch(s.frontAxle);
  p.emplace_back(hl - s.noseRound, s.sill);
  // The nose: round from the bumper line up to the bonnet.
  for (int i = 1; i <= 4; ++i) {
    const float a = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(i) / 4.0f;
    p.emplace_back(hl - s.noseRound + s.noseRound * std::cos(a),
                   s.sill + s.noseRound + s.noseRound * std::sin(a));
  }
  p.emplace_back(hl, s.hoodFront - 0.08f);
  p.emplace_back(hl - 0.12f, s.hoodFront);
  p.emplace_back(s.screenBase + 0.1f, s.belt);
  p.emplace_back(s.rearBase - 0.05f, s.belt);
  if (s.deckDrop > 0.0f) p.emplace_back(-hl + 0.25f, s.belt - s.deckDrop);
  p.emplace_back(-hl + 0.04f, s.belt - s.deckDrop - 0.08f);
  for (int i = 1; i <= 3; ++i) {
    const float a = kPi * 0.5f * static_cast<float>(i) / 3.0f;
    p.emplace_back(-hl + s.tailRound - s.tailRound * std::sin(a),
                   s.sill + s.tailRound + (s.belt - s.deckDrop - 0.08f - s.sill - s.tailRound) * std::cos(a));
  }
  return p;
}

Material paintOf(const CarSpec& s) {
  return {s.tint ? "Paint" : "Body", s.tint ? glm::vec3(1.0f) : s.paint, 0.35f};
}

void wheel(Model& m, int node, float radius, float width, const Material& tyre, const Material& rim) {
  Shapes sh(m, node);
  const int tm = m.material(tyre), rm = m.material(rim);
  const int well = m.material({"RimWell", {0.09f, 0.09f, 0.1f}, 0.9f});
  const float hw = width * 0.5f, inner = radius * 0.66f;
  // The tyre's outer surface, inner wall to outer wall (radius, along the axle).
  sh.latheX(tm, {0, 0, 0},
            {{inner, -hw},
             {radius - 0.05f, -hw},
             {radius - 0.015f, -hw + 0.03f},
             {radius, -hw + 0.06f},
             {radius, hw - 0.06f},
             {radius - 0.015f, hw - 0.03f},
             {radius - 0.05f, hw},
             {inner, hw}},
            16, 50.0f);
  // The dark well across the middle, the rim's lips at both faces, five spokes and the hub through it.
  sh.latheX(well, {0, 0, 0}, {{0.0f, -0.002f}, {inner, -0.002f}}, 12);
  sh.latheX(well, {0, 0, 0}, {{inner, 0.002f}, {0.0f, 0.002f}}, 12);
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (hw - 0.02f);
    sh.latheX(rm, {x, 0, 0}, {{inner - 0.035f, -0.01f}, {inner, 0.012f}, {inner + 0.012f, -0.01f}}, 14);
  }
  for (int k = 0; k < 5; ++k) {
    glm::mat4 pl =
        glm::rotate(glm::mat4(1.0f), 2.0f * kPi * static_cast<float>(k) / 5.0f, glm::vec3(1, 0, 0));
    sh.place(pl);
    sh.box(rm, {0.0f, inner * 0.5f, 0.0f}, {width - 0.06f, inner * 0.92f, 0.055f}, 0.0f);
  }
  sh.reset();
  sh.latheX(rm, {0, 0, 0},
            {{0.0f, -hw + 0.01f},
             {0.05f, -hw + 0.01f},
             {0.07f, -hw + 0.03f},
             {0.07f, hw - 0.03f},
             {0.05f, hw - 0.01f},
             {0.0f, hw - 0.01f}},
            10);
}

Model car(const CarSpec& s, bool withWheels = true) {
  Model m(s.name);
  const int root = m.node("Body");
  Shapes sh(m, root);
  const int paint = m.material(paintOf(s));
  const int glass = m.material({"Glass", s.glass, 0.05f, {}, 0.62f});
  const int trim = m.material({"Trim", {0.1f, 0.1f, 0.11f}, 0.6f});
  const int bumper = m.material({"Bumper", {0.2f, 0.2f, 0.22f}, 0.7f});
  const int head = m.material({"Headlamp", {1, 1, 1}, 0.2f, {1.0f, 0.96f, 0.82f}});
  const int tail = m.material({"TailLamp", {1, 1, 1}, 0.2f, {0.95f, 0.08f, 0.05f}});
  const int plate = m.material({"Plate", {0.92f, 0.92f, 0.86f}, 0.6f});
  const float hw = s.width * 0.5f, hl = s.length * 0.5f;

  sh.extrude(paint, bodyProfile(s), -hw, hw, 0.07f, 28.0f);
  // The glasshouse: windscreen, side windows and rear window, a little narrower than the body.
  const float gw = hw - 0.09f;
  sh.extrude(glass,
             {{s.screenBase, s.belt - 0.02f},
              {s.screenTop, s.roof - 0.03f},
              {s.roofEnd, s.roof - 0.03f},
              {s.rearBase, s.belt - 0.02f}},
             -gw, gw, 0.04f, 10.0f);
  // The roof panel over it.
  const float rl = s.screenTop - s.roofEnd;
  sh.box(paint, {0, s.roof, (s.screenTop + s.roofEnd) * 0.5f}, {gw * 2.0f + 0.04f, 0.07f, rl + 0.1f}, 0.03f);
  // Pillars between the windows, and the window line along the belt.
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (gw + 0.012f);
    sh.box(trim, {x, s.belt + 0.005f, (s.screenBase + s.rearBase) * 0.5f},
           {0.03f, 0.035f, s.screenBase - s.rearBase}, 0.01f);
    const float bz = pillarZ(s);
    sh.box(paint, {x, (s.belt + s.roof) * 0.5f, bz}, {0.04f, s.roof - s.belt, 0.1f}, 0.01f);
    // Mirrors at the foot of the windscreen.
    sh.box(paint, {side * (hw + 0.08f), s.belt + 0.08f, s.screenBase - 0.05f}, {0.16f, 0.1f, 0.08f}, 0.02f);
  }
  // Bumpers, lamps, grille and plates.
  for (float end : {-1.0f, 1.0f}) {
    sh.box(bumper, {0, s.sill + 0.1f, end * (hl - 0.06f)}, {s.width + 0.03f, 0.17f, 0.18f}, 0.05f);
    sh.box(plate, {0, s.sill + 0.22f, end * (hl + 0.005f)}, {0.42f, 0.1f, 0.02f}, 0.005f);
  }
  const float lampY = s.hoodFront - 0.1f;
  for (float side : {-1.0f, 1.0f}) {
    sh.box(head, {side * (hw - 0.24f), lampY, hl - 0.03f}, {0.34f, 0.11f, 0.06f}, 0.02f);
    if (s.backDoors)  // upright at the corners, clear of the back doors
      sh.box(tail, {side * (hw - 0.05f), s.belt - 0.2f, -hl + 0.02f}, {0.08f, 0.5f, 0.06f}, 0.02f);
    else
      sh.box(tail, {side * (hw - 0.17f), s.belt - s.deckDrop - 0.16f, -hl + 0.02f}, {0.26f, 0.12f, 0.06f},
             0.02f);
  }
  sh.box(trim, {0, lampY - 0.02f, hl - 0.02f}, {s.width - 0.9f, 0.12f, 0.05f}, 0.02f);
  if (s.roofSign) {
    const int sign = m.material({"Sign", {1, 1, 1}, 0.4f, {1.0f, 0.93f, 0.55f}});
    const float z = (s.screenTop + s.roofEnd) * 0.5f;
    sh.box(trim, {0, s.roof + 0.06f, z}, {0.5f, 0.05f, 0.2f}, 0.01f);
    sh.box(sign, {0, s.roof + 0.17f, z}, {0.62f, 0.18f, 0.24f}, 0.04f);
  }
  if (s.checkers) {
    const int black = m.material({"Check", {0.08f, 0.08f, 0.09f}, 0.5f});
    const int white = m.material({"CheckLight", {0.95f, 0.95f, 0.92f}, 0.5f});
    // A band of checks on each flank, just proud of the paint.
    const float step = hl * 1.24f / 16.0f, y0 = s.belt - 0.125f, y1 = s.belt - 0.055f;
    for (float side : {-1.0f, 1.0f})
      for (int k = 0; k < 16; ++k) {
        const float z0 = -hl * 0.62f + static_cast<float>(k) * step, z1 = z0 + step;
        const float x = side * (hw + 0.004f);
        if (side < 0)
          sh.polygon((k % 2) ? black : white, {{x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0}});
        else
          sh.polygon((k % 2) ? black : white, {{x, y1, z0}, {x, y1, z1}, {x, y0, z1}, {x, y0, z0}});
      }
  }
  if (s.stripe) {
    const int band = m.material({"Stripe", s.stripeColor, 0.4f});
    for (float side : {-1.0f, 1.0f})
      sh.box(band, {side * (hw + 0.004f), s.belt - 0.2f, 0}, {0.012f, 0.13f, s.length - 0.6f}, 0.0f);
  }
  if (s.roofRails)
    for (float side : {-1.0f, 1.0f})
      sh.box(trim, {side * (gw - 0.08f), s.roof + 0.07f, (s.screenTop + s.roofEnd) * 0.5f},
             {0.05f, 0.05f, rl * 0.8f}, 0.015f);
  if (s.cargoBox) {
    const int box = m.material({"Cargo", {0.9f, 0.9f, 0.88f}, 0.8f});
    const float z0 = -hl + 0.05f, z1 = s.rearBase + 0.05f;
    sh.box(box, {0, (s.belt + s.roof + 0.35f) * 0.5f, (z0 + z1) * 0.5f},
           {s.width + 0.06f, s.roof + 0.35f - s.belt, z1 - z0}, 0.05f);
  }

  // Doors: a panel at the body's side from the hinge back, with the window above it. Each is a root
  // of its own, so the body can be drawn without them and each door by the hinge the game turns.
  const Material doorMat = paintOf(s);
  for (const Door& d : doorsOf(s)) {
    const int n = m.node(d.name, -1, {d.side * (hw + 0.006f), s.sill + 0.08f, d.hingeZ});
    Shapes ds(m, n);
    const int dp = m.material(doorMat);
    const int dg = m.material({"Glass", s.glass, 0.05f, {}, 0.62f});
    const int dt = m.material({"Trim", {0.1f, 0.1f, 0.11f}, 0.6f});
    const float h = s.belt - s.sill - 0.08f;
    ds.box(dp, {-d.side * 0.025f, h * 0.5f, -d.length * 0.5f}, {0.05f, h, d.length - 0.02f}, 0.02f);
    ds.box(dt, {d.side * 0.002f, h * 0.62f, -d.length * 0.75f}, {0.02f, 0.03f, 0.14f}, 0.005f);  // handle
    const float wh = (s.roof - s.belt) * 0.85f;
    ds.box(dg, {-d.side * 0.11f, h + wh * 0.5f, -d.length * 0.5f}, {0.02f, wh, d.length - 0.12f}, 0.0f);
  }
  // Back doors: between the upright tail lamps and above the bumper and plate, meeting in the middle;
  // each hinges at its outer edge, its window just proud of the rear glass.
  if (s.backDoors) {
    const float hinge = hw - 0.1f, width = hinge - 0.01f;
    const float y0 = s.sill + 0.3f, h = s.belt - 0.02f - y0, wh = (s.roof - s.belt) * 0.6f;
    for (float side : {1.0f, -1.0f}) {
      const int n = m.node(side > 0 ? "DoorBR" : "DoorBL", -1, {side * hinge, y0, -hl - 0.006f});
      Shapes ds(m, n);
      const int dp = m.material(doorMat);
      const int dg = m.material({"Glass", s.glass, 0.05f, {}, 0.62f});
      const int dt = m.material({"Trim", {0.1f, 0.1f, 0.11f}, 0.6f});
      ds.box(dp, {-side * width * 0.5f, h * 0.5f, 0.025f}, {width - 0.02f, h, 0.05f}, 0.02f);
      ds.box(dt, {-side * (width - 0.1f), h * 0.62f, -0.002f}, {0.14f, 0.03f, 0.02f}, 0.005f);  // handle
      ds.box(dg, {-side * width * 0.5f, h + 0.02f + wh * 0.5f, 0.07f}, {width - 0.1f, wh, 0.02f}, 0.0f);
    }
  }
  if (withWheels) {
    const Material tyre{"Tyre", {0.07f, 0.07f, 0.075f}, 0.95f};
    const Material rim{"Rim", {0.75f, 0.76f, 0.78f}, 0.25f};
    const struct {
      const char* name;
      float x, z;
    } wheels[] = {{"WheelFL", -s.track, s.frontAxle},
                  {"WheelFR", s.track, s.frontAxle},
                  {"WheelRL", -s.track, s.rearAxle},
                  {"WheelRR", s.track, s.rearAxle}};
    int first = -1;
    for (const auto& w : wheels) {
      const glm::vec3 at{w.x, s.wheelRadius, w.z};
      if (first < 0) {
        first = m.node(w.name, -1, at);
        wheel(m, first, s.wheelRadius, s.tyreWidth, tyre, rim);
      } else {
        m.copyOf(first, w.name, -1, at);
      }
    }
  }
  // Seen from afar: the body, the glasshouse and the wheels as a few plain boxes in one node, with the
  // same paint, for cars beyond the distance at which their details would be a pixel or two. Only
  // traffic has it: a taxi is always close, and the garage draws the whole model.
  if (s.tint) {
    const int far = m.node("Far");
    Shapes fs(m, far);
    const int farPaint = m.material(paintOf(s));
    const int farGlass = m.material({"FarGlass", s.glass, 0.1f});
    const int farTyre = m.material({"FarTyre", {0.07f, 0.07f, 0.075f}, 0.95f});
    fs.box(farPaint, {0, (s.sill + s.belt) * 0.5f, 0}, {s.width, s.belt - s.sill, s.length}, 0.0f);
    fs.box(farGlass, {0, (s.belt + s.roof) * 0.5f, (s.screenBase + s.rearBase) * 0.5f},
           {s.width - 0.2f, s.roof - s.belt, s.screenBase - s.rearBase}, 0.0f);
    if (s.cargoBox)
      fs.box(farPaint, {0, (s.belt + s.roof + 0.35f) * 0.5f, (-hl + s.rearBase) * 0.5f + 0.05f},
             {s.width + 0.06f, s.roof + 0.35f - s.belt, s.rearBase + hl}, 0.0f);
    for (float z : {s.frontAxle, s.rearAxle})
      fs.box(farTyre, {0, s.wheelRadius, z},
             {s.track * 2.0f + s.tyreWidth, s.wheelRadius * 2.0f, s.wheelRadius * 1.6f}, 0.0f);
  }
  m.bakeOcclusion(true, 0.6f, {"Far"});
  return m;
}

CarSpec yellowCab() {
  CarSpec s;
  s.name = "TaxiYellowCab";
  s.length = 4.2f, s.width = 1.7f;
  s.frontAxle = 1.302f, s.rearAxle = -1.302f, s.track = 0.78f, s.wheelRadius = 0.33f, s.tyreWidth = 0.21f;
  s.sill = 0.26f, s.belt = 0.92f, s.hoodFront = 0.78f, s.roof = 1.43f;
  s.screenBase = 0.78f, s.screenTop = 0.22f, s.roofEnd = -0.95f, s.rearBase = -1.35f;
  s.deckDrop = 0.04f;
  s.paint = {0.96f, 0.76f, 0.09f};
  s.roofSign = true, s.checkers = true;
  s.doors = 3;
  return s;
}

CarSpec cityRunner() {
  CarSpec s;
  s.name = "TaxiCityRunner";
  s.length = 3.9f, s.width = 1.65f;
  s.frontAxle = 1.209f, s.rearAxle = -1.209f, s.track = 0.755f, s.wheelRadius = 0.33f, s.tyreWidth = 0.22f;
  s.sill = 0.24f, s.belt = 0.86f, s.hoodFront = 0.72f, s.roof = 1.33f;
  s.screenBase = 0.72f, s.screenTop = 0.05f, s.roofEnd = -1.45f, s.rearBase = -1.85f;
  s.noseRound = 0.22f, s.tailRound = 0.2f;
  s.paint = {0.12f, 0.64f, 0.48f};
  s.roofSign = true, s.stripe = true, s.stripeColor = {0.96f, 0.96f, 0.94f};
  s.doors = 3;
  return s;
}

CarSpec royalSedan() {
  CarSpec s;
  s.name = "TaxiRoyalSedan";
  s.length = 4.8f, s.width = 1.82f;
  s.frontAxle = 1.488f, s.rearAxle = -1.488f, s.track = 0.84f, s.wheelRadius = 0.33f, s.tyreWidth = 0.23f;
  s.sill = 0.26f, s.belt = 0.95f, s.hoodFront = 0.82f, s.roof = 1.44f;
  s.screenBase = 0.95f, s.screenTop = 0.35f, s.roofEnd = -1.05f, s.rearBase = -1.55f;
  s.deckDrop = 0.05f;
  s.paint = {0.11f, 0.12f, 0.15f};
  s.glass = {0.12f, 0.14f, 0.18f};
  s.roofSign = true, s.stripe = true, s.stripeColor = {0.79f, 0.64f, 0.15f};
  s.doors = 3;
  return s;
}

CarSpec metroVan() {
  CarSpec s;
  s.name = "TaxiMetroVan";
  s.length = 4.9f, s.width = 1.9f;
  s.frontAxle = 1.55f, s.rearAxle = -1.55f, s.track = 0.88f, s.wheelRadius = 0.36f, s.tyreWidth = 0.23f;
  s.sill = 0.3f, s.belt = 1.12f, s.hoodFront = 1.0f, s.roof = 2.02f;
  s.screenBase = 1.7f, s.screenTop = 1.15f, s.roofEnd = -2.3f, s.rearBase = -2.38f;
  s.noseRound = 0.3f;
  s.paint = {0.93f, 0.94f, 0.92f};
  s.roofSign = true, s.stripe = true, s.stripeColor = {0.12f, 0.64f, 0.48f};
  s.doors = 4;
  s.backDoors = true;
  return s;
}

// Traffic: the body types of the city's cars, painted by the renderer's colour.
CarSpec traffic(int type) {
  const rig::CarFrame& f = rig::kCars[type];
  CarSpec s;
  s.name = f.model;
  s.tint = true;
  s.width = f.size.x, s.length = f.size.z;
  s.track = f.wheel.x, s.wheelRadius = f.wheel.y, s.frontAxle = f.wheel.z, s.rearAxle = -f.wheel.z;
  s.tyreWidth = 0.21f;
  const float hl = s.length * 0.5f;
  switch (type) {
    case 0:  // hatchback: short bonnet, steep tail
      s.sill = 0.24f, s.belt = 0.88f, s.hoodFront = 0.74f, s.roof = f.size.y;
      s.screenBase = hl - 1.15f, s.screenTop = hl - 1.8f, s.roofEnd = -hl + 0.45f, s.rearBase = -hl + 0.1f;
      s.noseRound = 0.22f, s.tailRound = 0.18f;
      break;
    case 1:  // sedan: three boxes
      s.sill = 0.25f, s.belt = 0.9f, s.hoodFront = 0.78f, s.roof = f.size.y;
      s.screenBase = hl - 1.3f, s.screenTop = hl - 1.9f, s.roofEnd = -hl + 1.35f, s.rearBase = -hl + 0.85f;
      s.deckDrop = 0.04f;
      break;
    case 2:  // SUV: tall, square, rails on the roof
      s.sill = 0.36f, s.belt = 1.08f, s.hoodFront = 0.98f, s.roof = f.size.y;
      s.screenBase = hl - 1.2f, s.screenTop = hl - 1.7f, s.roofEnd = -hl + 0.3f, s.rearBase = -hl + 0.15f;
      s.noseRound = 0.25f, s.roofRails = true;
      break;
    case 3:  // van: one box, short nose
      s.sill = 0.32f, s.belt = 1.12f, s.hoodFront = 1.0f, s.roof = f.size.y;
      s.screenBase = hl - 0.8f, s.screenTop = hl - 1.3f, s.roofEnd = -hl + 0.12f, s.rearBase = -hl + 0.08f;
      s.noseRound = 0.3f;
      break;
    default:  // box truck: a cab and a box behind it
      s.sill = 0.38f, s.belt = 1.2f, s.hoodFront = 1.1f, s.roof = 2.0f;
      s.screenBase = hl - 0.75f, s.screenTop = hl - 1.1f, s.roofEnd = hl - 1.75f, s.rearBase = hl - 1.85f;
      s.noseRound = 0.3f, s.cargoBox = true;
      break;
  }
  return s;
}

// Boats for the harbour: a hull swept from its plan, a cabin, a mast.
Model boat(const std::string& name, float length, float beam, glm::vec3 hullColor, bool tug) {
  Model m(name);
  const int n = m.node("Boat");
  Shapes sh(m, n);
  const int hull = m.material({"Hull", hullColor, 0.5f});
  const int deck = m.material({"Deck", {0.62f, 0.5f, 0.36f}, 0.8f});
  const int white = m.material({"Cabin", {0.93f, 0.93f, 0.9f}, 0.5f});
  const int glass = m.material({"Windows", {0.15f, 0.2f, 0.26f}, 0.1f});
  const int trim = m.material({"Fender", {0.12f, 0.12f, 0.12f}, 0.9f});
  const float hl = length * 0.5f;
  // The hull in side view, swept across the beam, and a pointed bow as a wedge.
  sh.extrude(hull,
             {{-hl, 0.9f}, {-hl + 0.2f, -0.3f}, {hl - 1.6f, -0.35f}, {hl - 0.4f, 0.2f}, {hl - 0.2f, 1.05f}},
             -beam * 0.5f, beam * 0.5f, 0.12f, 25.0f);
  sh.box(deck, {0, 0.86f, -0.3f}, {beam - 0.2f, 0.08f, length - 2.4f}, 0.02f);
  for (float side : {-1.0f, 1.0f})
    sh.box(trim, {side * beam * 0.5f, 0.62f, 0}, {0.12f, 0.14f, length - 1.0f}, 0.05f);
  const float cz = tug ? 0.6f : -0.8f;
  const float cl = tug ? length * 0.3f : length * 0.35f;
  sh.box(white, {0, 1.55f, cz}, {beam * 0.7f, 1.3f, cl}, 0.06f);
  sh.box(glass, {0, 1.8f, cz + cl * 0.5f + 0.005f}, {beam * 0.6f, 0.45f, 0.02f}, 0.0f);
  for (float side : {-1.0f, 1.0f})
    sh.box(glass, {side * (beam * 0.35f + 0.005f), 1.8f, cz}, {0.02f, 0.4f, cl * 0.8f}, 0.0f);
  sh.box(white, {0, 2.25f, cz}, {beam * 0.75f, 0.1f, cl + 0.2f}, 0.03f);
  if (tug) {
    const int funnel = m.material({"Funnel", {0.75f, 0.15f, 0.1f}, 0.5f});
    sh.lathe(funnel, {0, 2.3f, cz - 0.6f}, {{0.28f, 0.0f}, {0.3f, 1.1f}, {0.0f, 1.1f}}, 10);
    for (int k = 0; k < 5; ++k)
      sh.latheX(trim, {0, 0.5f, -hl + 1.0f + static_cast<float>(k) * (length - 2.0f) / 4.0f},
                {{0.0f, -beam * 0.5f - 0.12f},
                 {0.16f, -beam * 0.5f - 0.12f},
                 {0.16f, beam * 0.5f + 0.12f},
                 {0.0f, beam * 0.5f + 0.12f}},
                8);
  } else {
    const int mast = m.material({"Mast", {0.85f, 0.85f, 0.82f}, 0.4f});
    sh.lathe(mast, {0, 2.3f, cz}, {{0.05f, 0.0f}, {0.04f, 3.2f}, {0.0f, 3.2f}}, 6);
  }
  m.bakeOcclusion(false, 0.8f);
  return m;
}

}  // namespace

std::vector<Recipe> vehicleRecipes() {
  std::vector<Recipe> r;
  r.push_back({"TaxiYellowCab", [] { return car(yellowCab()); }});
  r.push_back({"TaxiCityRunner", [] { return car(cityRunner()); }});
  r.push_back({"TaxiRoyalSedan", [] { return car(royalSedan()); }});
  r.push_back({"TaxiMetroVan", [] { return car(metroVan()); }});
  for (int t = 0; t < static_cast<int>(std::size(rig::kCars)); ++t)
    r.push_back({rig::kCars[t].model, [t] { return car(traffic(t)); }});
  r.push_back({"BoatLaunch", [] { return boat("BoatLaunch", 7.0f, 2.4f, {0.15f, 0.3f, 0.55f}, false); }});
  r.push_back({"BoatTug", [] { return boat("BoatTug", 9.0f, 3.2f, {0.2f, 0.22f, 0.25f}, true); }});
  return r;
}

}  // namespace modelmaker
