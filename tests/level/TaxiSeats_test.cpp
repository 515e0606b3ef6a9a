// Every taxi's passengers, in the real level scene with all of its seats taken: they board and leave
// through the doors on the kerb side, walk round open doors and never through a door panel, never step
// out on the traffic side, and end up standing on the pavement.
#include <gtest/gtest.h>

#include <filesystem>

#include <glm/gtx/string_cast.hpp>

#include "engine/core/Str.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ModelData.h"
#include "engine/motion/Animator.h"
#include "engine/motion/PathContainer.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "level/CarDoor.h"
#include "level/LevelController.h"
#include "level/LevelFixture.h"
#include "level/PassengerController.h"
#include "level/PickandDropController.h"

namespace {

const char* const kTaxis[] = {"/Taxis/YellowCab", "/Taxis/CityRunner", "/Taxis/RoyalSedan",
                              "/Taxis/MetroVan"};

// How far a passenger's axis keeps from a door (the body's radius is 0.23).
constexpr float kClearance = 0.2f;

// A door as drawn: its object (at the hinge, turned as it swings) and the box its model part fills
// there, panel and window.
struct Panel {
  const eng::Transform* door;
  glm::vec3 min, max;
  bool opens;        // a seat boards through it; the traffic side's doors stay shut
  float widest = 0;  // the furthest it has swung so far, in degrees
};

float swungDegrees(const eng::Transform& door) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(door.localRotation().w))));
}

// The distance in the ground plane from `p` to a door.
float distanceToPanel(const Panel& panel, glm::vec3 p) {
  glm::vec3 d = glm::inverse(panel.door->rotation()) * (p - panel.door->position());
  const glm::vec3 outside = glm::max(glm::max(panel.min - d, d - panel.max), glm::vec3(0.0f));
  return glm::length(glm::vec2(outside.x, outside.z));
}

// Where in the bay the taxi stands: centred, or as far off as parking allows, towards the kerb and back
// or towards the road and forward.
struct Stand {
  const char* name;
  glm::vec3 offset;  // in the bay's frame: +x towards the kerb, +z forward
};
constexpr Stand kStands[] = {
    {"centred", {0, 0, 0}}, {"kerbward", {0.3f, 0, -0.6f}}, {"roadward", {-0.3f, 0, 0.6f}}};

class TaxiSeats : public ::testing::TestWithParam<std::tuple<int, Stand>> {
 protected:
  void TearDown() override { eng::DrivingInput::shared().reset(); }
};

TEST_P(TaxiSeats, PassengersUseTheKerbSideWalkRoundOpenDoorsAndStandOnThePavement) {
  const auto [taxiIndex, stand] = GetParam();
  const std::string taxiPath = kTaxis[taxiIndex];
  test::TestWorld w;
  game::Constants::level = 0;
  game::Constants::selectedTaxi = taxiIndex;
  ASSERT_TRUE(w.loadScene("GamePlay"));
  w.frames(2);
  leveltest::Level lv(w, taxiPath);
  lv.click("/Canvas/ObjectiveDialog/Box/StartButton");
  lv.takeCall("/Canvas/Phone/YesButton", "/Canvas/Phone/NoButton");

  // Stand the taxi in the first bay, held there, as a parked taxi is.
  eng::SceneObject& taxi = w.object(taxiPath);
  eng::Transform& bay = w.object("/Levels/Level1/Job1Pick").transform();
  taxi.transform().setPose(bay.transformPoint(stand.offset) + glm::vec3(0, 0.05f, 0), bay.rotation());
  lv.body().setKinematic(true);
  lv.vehicle().setPlayerControl(false);
  w.frames(2);

  // Every seat taken: the stop's child i walks the taxi's path i (as a pick-up with the most passengers).
  eng::SceneObject& stop = w.object("/Levels/Level1/Job1Pick/Point");
  const auto& paths = lv.taxi().paths;
  ASSERT_GE(stop.transform().childCount(), paths.size());
  std::vector<eng::Ref<game::PassengerController>> riders;
  for (size_t i = 0; i < paths.size(); ++i) {
    eng::SceneObject& p = stop.transform().child(i).object();
    auto* mover = p.getComponent<eng::PathMover>();
    mover->setPath(paths[i]);
    mover->startMove();
    p.getComponent<eng::Animator>()->setBool("Walk", true);
    paths[i]->transform().find("sitpoint")->object().getComponent<eng::BoxCollider>()->setEnabled(true);
    riders.emplace_back(p.getComponent<game::PassengerController>());
  }
  std::vector<Panel> panels;
  for (const eng::MeshRenderer* r : taxi.getComponentsInChildren<eng::MeshRenderer>()) {
    if (r->node.rfind("Door", 0) != 0) continue;
    std::string error;
    const auto model = eng::ModelData::load(
        std::filesystem::path(CURBSIDE_CONTENT_DIR) / "models" / (r->model + ".glb"), error);
    ASSERT_TRUE(model) << error;
    const eng::ModelPart part = eng::ModelPart::bake(*model, model->findNode(r->node));
    ASSERT_FALSE(part.empty()) << r->model << " has no " << r->node;
    panels.push_back({&r->object().transform(), part.boundsMin, part.boundsMax,
                      r->getComponent<game::CarDoor>() != nullptr});
  }
  ASSERT_FALSE(panels.empty());

  // The car's footprint, the solid colliders' outline: inside it a passenger is getting in or out.
  glm::vec3 body(0.0f);
  for (const eng::BoxCollider* c : taxi.getComponentsInChildren<eng::BoxCollider>()) {
    if (c->isTrigger) continue;
    const glm::vec3 at = taxi.transform().inverseTransformPoint(c->transform().position()) + c->center;
    body = glm::max(body, glm::abs(at) + c->size * 0.5f);
  }
  std::vector<std::string> faults;
  auto watch = [&](const char* phase) {
    for (Panel& panel : panels) panel.widest = std::max(panel.widest, swungDegrees(*panel.door));
    for (size_t i = 0; i < riders.size(); ++i) {
      const glm::vec3 at = riders[i]->transform().position();
      const glm::vec3 local = taxi.transform().inverseTransformPoint(at);
      if (std::abs(local.x) < body.x && std::abs(local.z) < body.z) continue;
      const std::string who = eng::str("passenger ", i + 1, " ", phase, " at ", glm::to_string(local));
      if (local.x < 0.0f) faults.push_back(who + ": on the traffic side");
      for (const Panel& panel : panels)
        if (distanceToPanel(panel, at) < kClearance)
          faults.push_back(who + ": through the door " + panel.door->object().path());
    }
  };
  auto all = [&](auto pred) {
    for (auto& r : riders)
      if (!pred(*r)) return false;
    return true;
  };

  for (int f = 0;
       f < 30 * 60 && !all([](auto& r) { return r.passengerStatus == game::PassengerStatus::Sit; }); ++f) {
    w.frames(1);
    watch("boarding");
  }
  ASSERT_TRUE(all([](auto& r) { return r.passengerStatus == game::PassengerStatus::Sit; }));
  // The doors as drawn: each the seats board through swung wide open on its hinge, the traffic side's
  // never moved, and all are shut behind the seated passengers.
  auto doorsSwungAndShut = [&](const char* phase) {
    for (Panel& panel : panels) {
      const std::string door = panel.door->object().path();
      if (panel.opens)
        EXPECT_GT(panel.widest, 55.0f) << door << " while " << phase;
      else
        EXPECT_LT(panel.widest, 1.0f) << door << " while " << phase;
      EXPECT_LT(swungDegrees(*panel.door), 1.0f) << door << " after " << phase;
      panel.widest = 0;
    }
  };
  doorsSwungAndShut("boarding");
  // Each in the seat of its own path: no walk crossed another seat's volume.
  for (size_t i = 0; i < riders.size(); ++i)
    EXPECT_EQ(riders[i]->transform().parent(), paths[i]->transform().find("sitpoint"))
        << "passenger " << i + 1 << " took the seat at " << riders[i]->transform().parent()->object().path();

  for (auto& r : riders) r->DropPassenger();
  auto standing = [](game::PassengerController& r) {
    return !r.sit && !r.closeDoor && r.template getComponent<eng::Animator>()->getBool("Idle");
  };
  for (int f = 0; f < 30 * 60 && !all(standing); ++f) {
    w.frames(1);
    watch("leaving");
  }
  ASSERT_TRUE(all(standing));
  doorsSwungAndShut("leaving");
  faults.resize(std::min<size_t>(faults.size(), 8));
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);

  // Each stands on the pavement: a sidewalk slab right below, not the road and not a building.
  auto& physics = w->system<eng::PhysicsWorld>();
  for (size_t i = 0; i < riders.size(); ++i) {
    const glm::vec3 at = riders[i]->transform().position();
    eng::RaycastHit hit;
    ASSERT_TRUE(physics.raycast(at + glm::vec3(0, 1.0f, 0), {0, -1, 0}, 3.0f, hit));
    const std::string under = hit.collider->object().name();
    EXPECT_TRUE(under.rfind("Walk", 0) == 0 || under.rfind("Corner", 0) == 0)
        << "passenger " << i + 1 << " stands on " << hit.collider->object().path();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTaxi, TaxiSeats,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::ValuesIn(kStands)),
                         [](const auto& info) {
                           return eng::str("Taxi", std::get<0>(info.param), "_",
                                           std::get<1>(info.param).name);
                         });

}  // namespace
