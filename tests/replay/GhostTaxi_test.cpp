/*
 * Plays a hand-made best run back as a ghost in the real level scene and checks where it drives,
 * how it is drawn and when it disappears. The run goes to disk and the ghost system joins the
 * world before the scene loads, and the same world then loads the scene again over a damaged file.
 */
#include "replay/GhostTaxi.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/media/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "replay/ReplayRecorder.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

// A best run of level 1 whose taxi (the second one) drives east a metre every kPoseEvery frames.
replay::Replay eastwardRun() {
  // Poses hold positions in millimetres and a unit quaternion scaled to 32767, so the last of the
  // 21 poses lies at x = 20 m, unturned.
  replay::Replay r;
  r.contentVersion = replay::contentVersion(CURBSIDE_CONTENT_DIR);
  r.start.level = 0;
  r.start.taxi = 1;
  r.frames.resize(120);
  for (int i = 0; i <= 20; ++i) r.poses.push_back({i * 1000, 500, -2000, 0, 0, 0, 32767});
  return r;
}

TEST(GhostTaxi, RacesAlongTheBestRunTouchingNothingAndGoesWhenTheRunEnds) {
  test::TestWorld w;
  game::Constants::level = 0;
  std::string error;
  const auto file = replay::ReplayRecorder::bestFile(w.dataDir(), replay::RunKind::Level, 0);
  ASSERT_TRUE(replay::writeFile(file, eastwardRun(), error)) << error;
  auto system = std::make_unique<replay::GhostTaxi>(w.world());
  // The world takes the system over below, so this reference is what reaches it afterwards.
  replay::GhostTaxi& ghosts = *system;
  w->addSystem(std::move(system));
  ASSERT_TRUE(w.loadScene("GamePlay"));

  // Thirty-three frames at six to a pose make 5.5 poses, which lands between two samples and so
  // tests the blending.
  w.frames(33);
  eng::SceneObject* ghost = ghosts.ghost();
  ASSERT_TRUE(ghost);
  EXPECT_TRUE(ghost->activeInHierarchy());
  // Half way from the fifth pose to the sixth.
  EXPECT_NEAR(ghost->transform().position().x, 5.5f, 1e-3f);
  EXPECT_NEAR(ghost->transform().position().z, -2.0f, 1e-3f);
  const auto renderers = ghost->getComponentsInChildren<eng::MeshRenderer>(true);
  ASSERT_FALSE(renderers.empty());
  for (eng::MeshRenderer* r : renderers) {
    EXPECT_EQ(r->opacity, replay::GhostTaxi::kOpacity);
    EXPECT_FALSE(r->castShadows);
  }
  EXPECT_TRUE(ghost->getComponentsInChildren<eng::Collider>(true).empty());

  // Now 133 frames in, past the 120 recorded.
  w.frames(100);
  EXPECT_FALSE(ghost->activeInHierarchy()) << "the recorded run is over";

  // A damaged best run gives no ghost, with one line.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "CURBRPLY\x01";
  w.clearLog();
  ASSERT_TRUE(w.loadScene("GamePlay"));
  EXPECT_EQ(ghosts.ghost(), nullptr);
  EXPECT_EQ(w.countLogged("no ghost in this level"), 1);
}

}  // namespace
