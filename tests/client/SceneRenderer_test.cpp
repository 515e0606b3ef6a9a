// What the renderer draws, checked by pixels in one small yard of our own: a pillar's shadow falls on
// the side away from the sun, a taxi's lamps glow brighter than its paint, and an object whose model is
// missing is drawn as its plain shape in its colour (with one line saying so), not black or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "client/WindowHarness.h"
#include "client/render/FrameView.h"
#include "engine/core/Transform.h"
#include "support/TestWorld.h"

namespace {

using test::Picture;

// The yard's camera, as the scene below places it: the renderer's own frame maths finds where a point
// of the yard lands on the 1280 x 720 picture.
const glm::vec3 kEye{0, 9, -14};
constexpr float kPitch = 32.0f, kFov = 50.0f;

glm::vec2 onScreen(glm::vec3 p) {
  const glm::mat4 rotation = glm::mat4_cast(eng::Transform::fromEuler({kPitch, 0, 0}));
  const auto view =
      client::FrameView::perspective(kEye, rotation, glm::radians(kFov), 1280.0f / 720.0f, 0.3f, 200.0f);
  const glm::vec4 c = view.viewProj * glm::vec4(p, 1.0f);
  return {(c.x / c.w * 0.5f + 0.5f) * 1280.0f, (0.5f - c.y / c.w * 0.5f) * 720.0f};
}

float luminance(const Picture::Rgb& c) {
  return 0.2126f * static_cast<float>(c.r) + 0.7152f * static_cast<float>(c.g) +
         0.0722f * static_cast<float>(c.b);
}

// The mean luminance of the pixels within `r` of a point of the yard.
float brightnessAt(const Picture& p, glm::vec3 world, int r = 4) {
  const glm::vec2 s = onScreen(world);
  float sum = 0;
  int n = 0;
  for (int y = static_cast<int>(s.y) - r; y <= static_cast<int>(s.y) + r; ++y)
    for (int x = static_cast<int>(s.x) - r; x <= static_cast<int>(s.x) + r; ++x) {
      sum += luminance(p.at(x, y));
      ++n;
    }
  return sum / static_cast<float>(n);
}

// The brightest pixel within `r` of a point of the yard (a lamp is a thin strip a few pixels high).
Picture::Rgb brightestNear(const Picture& p, glm::vec3 world, int r = 3) {
  const glm::vec2 s = onScreen(world);
  Picture::Rgb best;
  for (int y = static_cast<int>(s.y) - r; y <= static_cast<int>(s.y) + r; ++y)
    for (int x = static_cast<int>(s.x) - r; x <= static_cast<int>(s.x) + r; ++x)
      if (luminance(p.at(x, y)) > luminance(best)) best = p.at(x, y);
  return best;
}

// The sun stands at 35 degrees east of north (+z), 42 degrees up; the sky's turn moves it, so the yard
// has no sky. A 6 m pillar, a sedan facing the camera in the shade of a wall between it and the sun, and
// a crate whose model ("Barrel") is not there.
constexpr const char* kYard = R"({"objects": [
  {"name": "Main Camera", "position": [0, 9, -14], "rotation": [32, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 50, "farClipPlane": 200, "clearColor": "#8fb4d8"}]},
  {"name": "Ground", "scale": [80, 1, 80],
   "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.7, 0.7, 0.7, 1]}]},
  {"name": "Pillar", "position": [0, 3, 0], "scale": [1, 6, 1],
   "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.5, 0.5, 0.55, 1]}]},
  {"name": "Wall", "position": [4.5, 4, -1], "scale": [6, 8, 0.4],
   "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.6, 0.55, 0.5, 1]}]},
  {"name": "Sedan", "position": [4, 0, -5], "rotation": [0, 180, 0],
   "components": [{"type": "MeshRenderer", "model": "TaxiRoyalSedan"}]},
  {"name": "Crate", "position": [-5, 1, 0], "scale": [2, 2, 2],
   "components": [{"type": "MeshRenderer", "model": "Barrel", "mesh": "box", "color": [0.2, 0.4, 0.9, 1]}]}]})";

TEST(SceneRendererPixels, ShadowsFallAwayFromTheSunLampsOutshineThePaintAndAMissingModelIsItsShape) {
  REQUIRE_DISPLAY();
  test::TempDir dir;
  dir.write("content/build.json", R"({"scenes": ["Yard"]})");
  dir.write("content/scenes/Yard.json", kYard);
  std::filesystem::create_directories(dir.path() / "content" / "models");
  std::filesystem::copy_file(std::filesystem::path(CURBSIDE_CONTENT_DIR) / "models" / "TaxiRoyalSedan.glb",
                             dir.path() / "content" / "models" / "TaxiRoyalSedan.glb");
  const std::string shot = (dir.path() / "yard.png").string();
  auto r = test::runWindow({"--content", (dir.path() / "content").string(), "--scene", "Yard", "--data-dir",
                            (dir.path() / "data").string(), "--steady", "--screenshot", shot, "--at", "0.5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture p(shot);
  ASSERT_TRUE(p.ok());

  // The pillar's shadow: 3 m from its foot away from the sun the ground is dark, 3 m towards it lit.
  const glm::vec3 away =
      -glm::normalize(glm::vec3(std::sin(glm::radians(35.0f)), 0, std::cos(glm::radians(35.0f))));
  const float shaded = brightnessAt(p, away * 3.0f), lit = brightnessAt(p, -away * 3.0f);
  EXPECT_LT(shaded, lit * 0.75f) << "ground away from the sun " << shaded << ", towards it " << lit;

  // The sedan's headlamps (at its nose, 0.67 m either side of the middle, 0.72 m up), in the wall's
  // shade, glow in their own warm white: brighter than the sedan's dark paint (even where the bonnet
  // mirrors the sky), and warmer than the sky's blue-white that a plain glossy white would show there.
  const float bonnet = brightnessAt(p, {4.0f, 0.84f, -6.4f}, 3);
  for (float side : {-0.67f, 0.67f}) {
    const Picture::Rgb lamp = brightestNear(p, {4.0f + side, 0.72f, -7.37f});
    EXPECT_GT(luminance(lamp), bonnet + 40.0f)
        << "headlamp at " << side << ": " << luminance(lamp) << ", the paint " << bonnet;
    EXPECT_GT(lamp.r - lamp.b, 12) << "headlamp at " << side << ": " << lamp.r << ", " << lamp.g << ", "
                                   << lamp.b;
  }

  // The crate stands as a box in its own blue, lit, where the model would have been; the log says so
  // once.
  const glm::vec2 c0 = onScreen({-5.5f, 1.5f, -1.0f}), c1 = onScreen({-4.5f, 0.5f, -1.0f});
  const int x0 = static_cast<int>(c0.x), y0 = static_cast<int>(c0.y), x1 = static_cast<int>(c1.x),
            y1 = static_cast<int>(c1.y);
  const int area = (x1 - x0) * (y1 - y0);
  ASSERT_GT(area, 400);
  EXPECT_GT(p.count(x0, y0, x1, y1, [](auto c) { return c.b > 120 && c.b > c.r + 60 && c.b > c.g + 30; }),
            area * 9 / 10);
  size_t said = 0;
  for (size_t at = r.err.find("no model named 'Barrel'"); at != std::string::npos;
       at = r.err.find("no model named 'Barrel'", at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << r.err;
}

}  // namespace
