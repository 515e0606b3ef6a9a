// Every spot of every level of the real level scene parks every taxi. The taxi is put in the bay strip
// just behind the spot (ahead of a parked car there), turned a little off the bay's heading, and driven
// slowly forward: its three colliders must make three contacts within the heading limit, so the park is
// accepted (the taxi is held and the spot's marker goes). The drive from the start is the autopilot's
// business; that every spot can be reached by road is the content check's.
#include <gtest/gtest.h>

#include "engine/core/Str.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/RigidBody.h"
#include "level/LevelController.h"
#include "level/PhoneCallController.h"
#include "level/PickandDropController.h"
#include "level/PlayerController.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

struct Extent {
  float rear = 0, front = 0;  // along the taxi, from its origin
};

Extent lengthOf(eng::SceneObject& taxi) {
  Extent e{1e9f, -1e9f};
  for (auto* c : taxi.getComponentsInChildren<eng::BoxCollider>(true)) {
    if (c->isTrigger) continue;
    float z = c->object().transform().localPosition().z + c->center.z;
    e.rear = std::min(e.rear, z - c->size.z * 0.5f);
    e.front = std::max(e.front, z + c->size.z * 0.5f);
  }
  return e;
}

// Where along the bay (from its centre) the taxi starts: its front short of the spot's volume, its rear
// clear of a car parked behind.
float startAlong(eng::SceneObject& position, eng::SceneObject& point, const Extent& taxi) {
  float bay = point.getComponent<eng::BoxCollider>()->size.z;
  float along = -bay * 0.5f - 0.4f - taxi.front;
  if (eng::SceneObject* parked =
          position.transform().find("Parked") ? &position.transform().find("Parked")->object() : nullptr)
    if (eng::Transform* behind = parked->transform().find("Behind")) {
      float bumper = behind->localPosition().z + 2.0f;  // a parked car is 4 m long
      along = std::max(along, bumper + 0.4f - taxi.rear);
    }
  return along;
}

}  // namespace

TEST(LevelSpots, EverySpotOfEveryLevelParksEveryTaxi) {
  const float kYawOff = 8.0f;  // degrees off the bay's heading: well inside the limit of about 36.9
  int taxis = 0;
  {
    test::TestWorld probe;
    ASSERT_TRUE(probe.loadScene("GamePlay"));
    taxis = static_cast<int>(probe.get<game::PlayerController>("/Player").taxis.size());
  }
  ASSERT_GE(taxis, 3);
  for (int level = 0; level < 10; ++level)
    for (int t = 0; t < taxis; ++t) {
      SCOPED_TRACE(eng::str("level ", level + 1, ", taxi ", t));
      test::TestWorld w;
      game::Constants::level = level;
      game::Constants::selectedTaxi = t;
      ASSERT_TRUE(w.loadScene("GamePlay"));
      w.frames(3);
      auto& levels = w.get<game::LevelController>("/Levels");
      auto& phone = w.get<game::PhoneCallController>("/Canvas/Phone");
      eng::SceneObject& taxi = *w.get<game::PlayerController>("/Player").taxis[static_cast<size_t>(t)];
      auto& driver = *taxi.getComponent<game::PickandDropController>();
      auto& body = *taxi.getComponent<eng::RigidBody>();
      Extent size = lengthOf(taxi);
      eng::SceneObject& lo = *levels.levels[static_cast<size_t>(level)];
      for (size_t k = 0; k < lo.transform().childCount(); ++k) {
        eng::SceneObject& pos = lo.transform().child(k).object();
        SCOPED_TRACE(pos.path());
        // The confirmed call switches on the pick-up; a park at the pick-up switches on its drop-off.
        if (!pos.activeSelf()) levels.ActivePickAndDropPositions();
        ASSERT_TRUE(pos.activeInHierarchy());
        // Nothing else holds the taxi: no phone ringing, no boarding check pending.
        w->stopRoutines(phone);
        w->cancelAll(driver);
        driver.ControlOnOff(false);
        eng::SceneObject& point = w.object(pos.path() + "/Point");
        eng::Transform& dir = w.object(pos.path() + "/direction").transform();
        glm::vec3 at = point.transform().position() + dir.forward() * startAlong(pos, point, size);
        glm::quat turn = glm::angleAxis(glm::radians(kYawOff), glm::vec3(0, 1, 0));
        taxi.transform().setPose({at.x, 0.05f, at.z}, turn * dir.rotation());
        body.setVelocity(glm::vec3(0.0f));
        body.setAngularVelocity(glm::vec3(0.0f));
        w.frames(2);
        eng::DrivingInput::shared().throttle = 0.3f;
        bool held = w.stepUntil([&] { return body.isKinematic; }, 12.0);
        eng::DrivingInput::shared().reset();
        ASSERT_TRUE(held) << "no park: contacts " << driver.parkCounter << ", taxi at "
                          << taxi.transform().position().x << ", " << taxi.transform().position().z;
        w.frames(2);
        EXPECT_FALSE(w.object(pos.path() + "/p").activeSelf());
        bool pick = point.tag() == "PickPoint";
        EXPECT_GE(pick ? driver.dotproduct : driver.dotproduct1, 0.8f);
      }
      EXPECT_TRUE(w.errors().empty()) << w.errors().front();
    }
}
