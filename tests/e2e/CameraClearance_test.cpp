// The camera through a whole level played by the autopilot, in each camera mode: in every frame it is
// outside every solid collider (buildings, lamps, traffic, the taxi itself), and the level is still won.
#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>

#include "autopilot/Autopilot.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferenceStore.h"
#include "state/Constants.h"
#include "state/GameSettings.h"
#include "support/TestWorld.h"

namespace {

// Puts the autopilot in a level with the camera mode taken from the parameter and tests the
// camera's position against the physics world as it goes. The condition handed to stepUntil does
// the work: it lets the autopilot act, probes a tiny box at the camera, then reports whether the
// run has ended. The counters it fills are judged afterwards.
class CameraClearance : public ::testing::TestWithParam<int> {};

TEST_P(CameraClearance, StaysOutsideEverySolidColliderThroughAWholeLevel) {
  test::WorldOptions options;
  options.seed = 2;
  test::TestWorld w(options);
  w.prefs().setInt(game::GameSettings::cameraMode, GetParam());
  game::Constants::level = 1;
  game::Constants::selectedTaxi = 0;
  ASSERT_TRUE(w.loadScene("GamePlay"));
  autopilot::Autopilot autopilot(autopilot::Autopilot::Settings{});
  int frames = 0, inside = 0;
  std::string first;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        autopilot.beforeFrame(w.world());
        if (eng::SceneObject* cam = w.find("/Main Camera"); cam && cam->activeInHierarchy()) {
          ++frames;
          const glm::vec3 p = cam->transform().position();
          auto hits = w->system<eng::PhysicsWorld>().overlapBox(p, glm::vec3(0.01f));
          // inside goes up only when something was hit, and the first hit alone is described, so
          // the message names where the trouble began.
          if (!hits.empty() && inside++ == 0)
            first = hits.front()->object().path() + " at " + glm::to_string(p) + ", frame " +
                    std::to_string(frames);
        }
        return autopilot.finished();
      },
      420))
      << "the level did not end; the autopilot says: " << autopilot.reason();
  // Without this floor, a camera that was missing or inactive would leave inside at 0 and pass
  // unprobed.
  EXPECT_GT(frames, 600);
  EXPECT_EQ(inside, 0) << "first inside " << first;
  ASSERT_EQ(autopilot.levels().size(), 1u);
  EXPECT_TRUE(autopilot.levels().back().completed) << autopilot.reason();
}

// Indexed by the parameter, so the order follows modes 0, 1 and 2; a further value needs its name
// here.
const char* const kModeNames[] = {"NearChase", "FarChase", "Bonnet"};

INSTANTIATE_TEST_SUITE_P(Modes, CameraClearance, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(kModeNames[info.param]); });

}  // namespace
