/*
 * Builds the list of drawn parts for one building, with positions relative to the middle of its
 * footprint at ground level. The walls, fronts and roof steps append to the same Json array and
 * share nothing else but the BuildingShape they read, whose road flags decide which sides get
 * aprons, lobbies and fronts. Every varying choice comes from the shape's look value through fixed
 * arithmetic or mix, so the same shape gives the same parts. Sizes are in metres, and the style
 * picks materials, trim and roof pieces.
 */
#include "BuildingDresser.h"

#include <algorithm>
#include <string>

#include "Heading.h"
#include "SceneParts.h"

namespace citybuilder {
namespace {

// Brightens or darkens by k with a cap at 1 per channel, so 0.95 times 1.08 gives 1, not 1.026.
// There is no lower clamp, so k must not be negative.
Rgb scaled(const Rgb& c, float k) {
  return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k)};
}

// Stucco leaves the switch and shares the last return, which also serves a value outside the enum.
const char* wallMaterial(Style s) {
  switch (s) {
    case Style::Brick:
      return "CityFacadeBrick";
    case Style::Glass:
      return "CityFacadeGlass";
    case Style::Docks:
      return "CityFacadePanel";
    case Style::Stucco:
      break;
  }
  return "CityFacadeStucco";
}

// Awnings and fascias: a shop's own colour, with cream or a dark trim.
Rgb shopColour(uint32_t h) {
  static const Rgb c[] = {{0.72f, 0.16f, 0.14f}, {0.12f, 0.42f, 0.26f}, {0.16f, 0.3f, 0.6f},
                          {0.86f, 0.62f, 0.12f}, {0.45f, 0.2f, 0.4f},   {0.1f, 0.45f, 0.5f},
                          {0.8f, 0.38f, 0.16f},  {0.2f, 0.22f, 0.25f}};
  return c[h % (sizeof c / sizeof c[0])];
}

// Uses the bits from 7 up, while shopColour's eight entries use the lowest three, so a shop colour
// is not tied to one trim. A remainder of 0 out of 3 gives the dark trim.
Rgb trimColour(uint32_t h) {
  return (h >> 7) % 3 == 0 ? Rgb{0.18f, 0.18f, 0.2f} : Rgb{0.94f, 0.91f, 0.84f};
}

const Rgb kWhite{1, 1, 1};
const Rgb kMetal{0.55f, 0.58f, 0.6f};
const Rgb kStone{0.84f, 0.81f, 0.75f};

float sideLength(const BuildingShape& b, Heading side) {
  return side == Heading::North || side == Heading::South ? b.width : b.depth;
}

// The distance from the centre to the wall on that side, so it halves the dimension that
// sideLength does not return: depth for north and south, width for east and west.
float halfAcross(const BuildingShape& b, Heading side) {
  return 0.5f * (side == Heading::North || side == Heading::South ? b.depth : b.width);
}

}  // namespace

Json BuildingDresser::parts(const BuildingShape& b) {
  Json out = Json::array();
  walls(out, b);
  fronts(out, b);
  roof(out, b);
  return out;
}

void BuildingDresser::walls(Json& out, const BuildingShape& b) {
  const float w = b.width, d = b.depth, h = b.height;
  out.push_back(tinted(shape("Walls", "box", {0, h * 0.5f, 0}, {w, h, d}, wallMaterial(b.style)), b.facade));
  switch (b.style) {
    case Style::Brick:
    case Style::Stucco:
      // A string course over the shop floor, where the windows start.
      out.push_back(tinted(shape("Course", "box", {0, 3.55f, 0}, {w + 0.16f, 0.22f, d + 0.16f}, "CityStone"),
                           b.style == Style::Brick ? kStone : scaled(b.facade, 0.86f)));
      break;
    case Style::Glass:
      // The lobby's glass behind the entrances, a steel transom over it.
      out.push_back(
          tinted(shape("Transom", "box", {0, 3.6f, 0}, {w + 0.08f, 0.35f, d + 0.08f}, "CityStone"), kMetal));
      for (Heading side : kHeadings) {
        if (!b.road[static_cast<int>(side)]) continue;
        const bool alongX = side == Heading::North || side == Heading::South;
        // The pane is 0.02 thick and centred 0.01 outside the wall, so its back lies flush with
        // the wall and its front stands proud. It reaches from the ground to 3.4, just under the
        // transom's lower edge at 3.425.
        const glm::vec3 at = toVector(side) * (halfAcross(b, side) + 0.01f) + glm::vec3(0, 1.7f, 0);
        const glm::vec3 size = alongX ? glm::vec3(w - 0.4f, 3.4f, 0.02f) : glm::vec3(0.02f, 3.4f, d - 0.4f);
        out.push_back(shape(std::string("Lobby") + nameOf(side), "box", at, size, "CityShopWindow"));
      }
      break;
    case Style::Docks:
      out.push_back(tinted(shape("Plinth", "box", {0, 0.5f, 0}, {w + 0.06f, 1.0f, d + 0.06f}, "CityConcrete"),
                           scaled(b.facade, 0.7f)));
      break;
  }
  // The strip between the sidewalk and the wall, raised to the sidewalk's top.
  for (Heading side : kHeadings) {
    if (!b.road[static_cast<int>(side)]) continue;
    const bool alongX = side == Heading::North || side == Heading::South;
    // The strip's two ends, measured from the middle of the side along x or z.
    float lo = -0.5f * sideLength(b, side), hi = -lo;
    // Reach round the corner where the next side faces a road too.
    const Heading ends[2] = {leftOf(side), rightOf(side)};
    for (Heading e : ends) {
      if (!b.road[static_cast<int>(e)]) continue;
      const float s = alongX ? toVector(e).x : toVector(e).z;
      (s < 0 ? lo : hi) += s < 0 ? -0.6f : 0.6f;
    }
    // With a width of 20, the north side and a road to the east as well, lo is -10 and hi 10.6, so
    // the strip is 20.6 long and its middle moves 0.3 east.
    const float mid = (lo + hi) * 0.5f, len = hi - lo;
    glm::vec3 at = toVector(side) * (halfAcross(b, side) + 0.3f) + glm::vec3(0, 0.075f, 0);
    (alongX ? at.x : at.z) += mid;
    const glm::vec3 size = alongX ? glm::vec3(len, 0.15f, 0.6f) : glm::vec3(0.6f, 0.15f, len);
    out.push_back(shape(std::string("Apron") + nameOf(side), "box", at, size, "CitySidewalk"));
  }
}

void BuildingDresser::fronts(Json& out, const BuildingShape& b) {
  const bool docks = b.style == Style::Docks;
  const float slot = docks ? 6.0f : 4.6f;
  bool entranceDone = false;
  int n = 0;
  for (Heading side : kHeadings) {
    if (!b.road[static_cast<int>(side)]) continue;
    const float len = sideLength(b, side);
    // One metre of the side stays free before it is cut into slots, and the cast rounds down: a
    // side of 20 gives 19 / 4.6, so 4 shop slots, or 19 / 6, so 3 at the docks. A side too short
    // for one slot gets no front.
    const int slots = std::min(9, static_cast<int>((len - 1.0f) / slot));
    if (slots < 1) continue;
    const glm::vec3 along = toVector(rightOf(side));
    const glm::vec3 face = toVector(side) * halfAcross(b, side);
    for (int k = 0; k < slots; ++k) {
      const uint32_t h = mix(b.look, static_cast<int>(side), k, 3);
      // With an even count this is the later of the two central slots: k = 2 of 4.
      const bool middle = k == slots / 2;
      const char* model = nullptr;
      const char* node = "Shop";
      switch (b.style) {
        case Style::Stucco:
          model = middle ? "Entrance" : (h % 3 == 1 ? "ShopSign" : "ShopAwning");
          break;
        case Style::Brick:
          model = middle ? "Entrance" : (h % 4 == 0 ? "ShopSign" : "ShopAwning");
          break;
        case Style::Glass:
          // A tower's lobby: the doors in the middle, a shop or two in the glass each side.
          model = middle ? "Entrance" : (k % 2 == 1 ? "ShopSign" : nullptr);
          break;
        case Style::Docks:
          // A warehouse has one entrance in all, on the first road side with room for a slot. On
          // later sides the middle follows the even-odd rule: of 3 slots, 0 and 2 get roll doors
          // and 1 stays empty.
          model = middle && !entranceDone ? "Entrance" : (k % 2 == 0 ? "RollDoor" : nullptr);
          break;
      }
      if (!model) continue;
      const std::string m = model;
      if (m == "Entrance") {
        node = "Entrance";
        entranceDone = true;
      } else if (m == "RollDoor") {
        node = "Door";
      }
      // Centres the row on the side: 4 slots of 4.6 stand at -6.9, -2.3, 2.3 and 6.9.
      const float t = (static_cast<float>(k) - static_cast<float>(slots - 1) * 0.5f) * slot;
      const glm::vec3 at = face + along * t;
      Json front = modelShape("Front" + std::to_string(++n), m, node, at, yawOf(side), shopColour(h),
                              trimColour(h), kFrontDetail);
      // Just the awnings cast shadows. This writes to the first component, so modelShape has to
      // put the renderer there.
      front["components"][0]["castShadows"] = m == "ShopAwning";
      out.push_back(front);
    }
  }
}

void BuildingDresser::roof(Json& out, const BuildingShape& b) {
  const float w = b.width, d = b.depth, top = b.height;
  // Lies 1 cm above the top of the wall box, so the two faces don't flicker into each other. Its
  // edge stops 0.15 inside the wall line, under the parapet, which is 0.3 thick.
  out.push_back(
      tinted(shape("Roof", "plane", {0, top + 0.01f, 0}, {w - 0.3f, 1, d - 0.3f}, "CityRoof"), b.roof));
  // Cornice and parapet.
  float ph = 0.8f;
  Rgb wall = scaled(b.facade, 0.9f);
  switch (b.style) {
    case Style::Brick:
      out.push_back(tinted(
          shape("Cornice", "box", {0, top - 0.45f, 0}, {w + 0.5f, 0.3f, d + 0.5f}, "CityStone"), kStone));
      ph = 0.9f;
      break;
    case Style::Stucco:
      out.push_back(
          tinted(shape("Cornice", "box", {0, top - 0.3f, 0}, {w + 0.4f, 0.4f, d + 0.4f}, "CityStone"),
                 scaled(b.facade, 1.08f)));
      break;
    case Style::Glass:
      out.push_back(
          tinted(shape("Crest", "box", {0, top - 0.3f, 0}, {w + 0.1f, 0.6f, d + 0.1f}, "CityStone"), kMetal));
      ph = 1.1f;
      wall = kMetal;
      break;
    case Style::Docks:
      ph = 0.6f;
      break;
  }
  const float t = 0.3f, y = top + ph * 0.5f;
  out.push_back(tinted(shape("ParapetN", "box", {0, y, d * 0.5f - t * 0.5f}, {w, ph, t}, "CityStone"), wall));
  out.push_back(
      tinted(shape("ParapetS", "box", {0, y, -d * 0.5f + t * 0.5f}, {w, ph, t}, "CityStone"), wall));
  // Shortened by the thickness at both ends to fit between the north and south parapets, so the
  // corners don't overlap.
  out.push_back(
      tinted(shape("ParapetE", "box", {w * 0.5f - t * 0.5f, y, 0}, {t, ph, d - 2 * t}, "CityStone"), wall));
  out.push_back(
      tinted(shape("ParapetW", "box", {-w * 0.5f + t * 0.5f, y, 0}, {t, ph, d - 2 * t}, "CityStone"), wall));

  // At 8 m the scatter range in put, a quarter of the side less 2, is exactly 0, and below that it
  // would turn negative. Such small roofs get no crown either.
  if (w < 8.0f || d < 8.0f) return;
  // What stands on the roof, one thing to a quarter of it, each a little off the quarter's middle.
  int n = 0;
  // Bit 0 of the quarter picks east or west, bit 1 north or south. On a roof 20 wide the quarter's
  // middle is 5 from the centre, and a unit value from 0 to 1 moves the piece by up to 1.5 either
  // way. n enters the hash before it is raised, so two pieces of one model still draw different
  // places.
  auto put = [&](const char* model, const char* node, int quarter, glm::vec3 base = glm::vec3(0.0f)) {
    const uint32_t h = mix(b.look, quarter, n, 9);
    const float qx = (quarter & 1) ? 1.0f : -1.0f, qz = (quarter & 2) ? 1.0f : -1.0f;
    const float jx = (unit(mix(h, 1)) - 0.5f) * (w * 0.25f - 2.0f),
                jz = (unit(mix(h, 2)) - 0.5f) * (d * 0.25f - 2.0f);
    const glm::vec3 at = base + glm::vec3(qx * w * 0.25f + jx, top, qz * d * 0.25f + jz);
    out.push_back(modelShape("Roof" + std::string(model) + std::to_string(++n), model, node, at,
                             90.0f * static_cast<float>(h % 4), kWhite, kWhite, kRoofDetail));
  };
  // The first piece's quarter. The others add different offsets modulo 4, so no two pieces of a
  // building share a quarter.
  const int q = static_cast<int>(b.look % 4);
  switch (b.style) {
    case Style::Brick:
      put("RoofHut", "Hut", q);
      if (b.storeys >= 2 || (b.look >> 5) % 2 == 0) put("WaterTank", "Tank", (q + 3) % 4);
      put("RoofUnit", "Unit", (q + 1) % 4);
      break;
    case Style::Stucco:
      put("RoofHut", "Hut", q);
      put("RoofUnit", "Unit", (q + 2) % 4);
      if ((b.look >> 6) % 2) put("RoofUnit", "Unit", (q + 1) % 4);
      break;
    case Style::Glass:
      if (b.storeys >= 6) {
        // A tower's crown: a narrower storey of glass and plant, and its aerial.
        const float cw = w * 0.62f, cd = d * 0.62f;
        out.push_back(
            tinted(shape("Crown", "box", {0, top + 2.0f, 0}, {cw, 4.0f, cd}, "CityFacadeGlass"), b.facade));
        out.push_back(
            tinted(shape("CrownCap", "box", {0, top + 4.15f, 0}, {cw + 0.2f, 0.3f, cd + 0.2f}, "CityStone"),
                   kMetal));
        // The crown ends at top + 4 and its cap at top + 4.3, where the aerial stands. From 8
        // storeys up it is certain; at 6 or 7 it depends on the look.
        if (b.storeys >= 8 || b.look % 3 == 0)
          out.push_back(modelShape("Aerial", "Antenna", "Antenna", {cw * 0.2f, top + 4.3f, -cd * 0.15f}, 0.0f,
                                   kWhite, kWhite, kRoofDetail));
      } else {
        put("RoofUnit", "Unit", q);
        put("RoofUnit", "Unit", (q + 2) % 4);
        put("RoofHut", "Hut", (q + 1) % 4);
      }
      break;
    case Style::Docks:
      put("RoofUnit", "Unit", q);
      put("RoofUnit", "Unit", (q + 3) % 4);
      break;
  }
}

}  // namespace citybuilder
