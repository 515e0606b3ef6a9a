// The chase camera: it keeps its distance from a fast taxi (no lag that shrinks it on screen), stops
// short of a wall behind the taxi at once and eases back out once the wall is gone, and the camera key
// cycles near chase, far chase and bonnet, kept as the player's setting.
#include "level/FollowCamera.h"

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "state/GameSettings.h"
#include "support/TestWorld.h"

namespace {

// Flat ground, a taxi-sized kinematic box heading +z, a wall 3 m behind it, the chase camera.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]},
  {"name": "Taxi", "position": [0, 0, 0], "components": [
    {"type": "RigidBody", "isKinematic": true},
    {"type": "BoxCollider", "size": [1.7, 1, 4.2], "center": [0, 0.85, 0]}]},
  {"name": "Wall", "position": [0, 2, -5.1], "scale": [20, 4, 0.4], "components": [{"type": "BoxCollider"}]},
  {"name": "Main Camera", "components": [
    {"type": "Camera", "fieldOfView": 60},
    {"type": "FollowCamera", "target": "/Taxi", "distance": 6, "height": 3}]}]})";

class FollowCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.load(kScene);
    w.frames(2);
  }
  glm::vec3 camera() { return w.object("/Main Camera").transform().position(); }
  glm::vec3 taxi() { return w.object("/Taxi").transform().position(); }
  bool insideSolid(glm::vec3 p) {
    return !w->system<eng::PhysicsWorld>().overlapBox(p, glm::vec3(0.01f)).empty();
  }

  test::TestWorld w;
};

TEST_F(FollowCameraTest, StopsShortOfAWallAtOnceAndEasesBackOutOnceItIsGone) {
  const float wanted = std::sqrt(6.0f * 6.0f + 3.0f * 3.0f);
  EXPECT_FALSE(insideSolid(camera()));
  EXPECT_GT(camera().z, -4.9f);  // on the taxi's side of the wall
  const float pulledIn = glm::distance(camera(), taxi());
  EXPECT_LT(pulledIn, wanted - 1.0f);

  w.object("/Wall").setActive(false);
  w.frames(1);
  const float next = glm::distance(camera(), taxi());
  EXPECT_GT(next, pulledIn);
  EXPECT_LT(next, pulledIn + 0.2f);  // easing out, not jumping
  w.seconds(3);
  EXPECT_NEAR(glm::distance(camera(), taxi()), wanted, 0.1f);
}

TEST_F(FollowCameraTest, KeepsItsDistanceFromAFastTaxi) {
  w.object("/Wall").setActive(false);
  w.seconds(3);
  const float wanted = glm::distance(camera(), taxi());
  eng::Transform& t = w.object("/Taxi").transform();
  for (int i = 0; i < 120; ++i) {
    t.setPosition(t.position() + glm::vec3(0, 0, 40.0f / 60.0f));  // 144 km/h
    w.frames(1);
    ASSERT_NEAR(glm::distance(camera(), taxi()), wanted, 0.05f * wanted) << "frame " << i;
  }
}

TEST_F(FollowCameraTest, TheCameraKeyCyclesTheModesAndKeepsTheChoice) {
  w.object("/Wall").setActive(false);
  w.seconds(3);
  const float nearChase = glm::distance(camera(), taxi());
  struct Step {
    int mode;
    float minDistance, maxDistance;
  };
  for (Step s : {Step{1, nearChase * 1.5f, nearChase * 1.7f}, Step{2, 0.0f, 2.0f},
                 Step{0, nearChase - 0.1f, nearChase + 0.1f}}) {
    w.press(eng::Key::C);
    w.frames(1);
    w->input().release(eng::Key::C);
    w.seconds(4);
    EXPECT_EQ(w.prefs().getInt(game::GameSettings::cameraMode), s.mode);
    const float d = glm::distance(camera(), taxi());
    EXPECT_GE(d, s.minDistance) << "mode " << s.mode;
    EXPECT_LE(d, s.maxDistance) << "mode " << s.mode;
    EXPECT_FALSE(insideSolid(camera())) << "mode " << s.mode;
  }
}

}  // namespace
