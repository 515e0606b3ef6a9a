// The main camera is found by its object's name, and only on an active object.
#include <gtest/gtest.h>

#include "engine/media/Camera.h"
#include "support/TestWorld.h"

// Three cameras compete: one with another name, one inactive, and one nested below Rig that meets
// both conditions.
TEST(Camera, MainIsTheCameraOnTheActiveObjectNamedMainCamera) {
  test::TestWorld w;
  w.load(R"({"objects": [
    {"name": "Big Map", "components": [{"type": "Camera", "depth": 1}]},
    {"name": "Main Camera", "active": false, "components": [{"type": "Camera"}]},
    {"name": "Rig", "children": [{"name": "Main Camera", "components": [{"type": "Camera", "farClipPlane": 250}]}]}]})");
  eng::Camera* main = eng::Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->object().path(), "/Rig/Main Camera");
  EXPECT_EQ(main->farClipPlane, 250.0f);
  EXPECT_EQ(w.get<eng::Camera>("/Big Map").farClipPlane, 1000.0f);  // the default

  // Switching off the parent is enough to rule out its camera. The root camera then takes over as
  // soon as it is activated, without a frame in between.
  w.object("/Rig").setActive(false);
  EXPECT_EQ(eng::Camera::main(), nullptr);
  w.object("/Main Camera").setActive(true);
  EXPECT_EQ(eng::Camera::main(), &w.get<eng::Camera>("/Main Camera"));
}
