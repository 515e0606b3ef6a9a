#include "level/BuSStopController.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/motion/Animator.h"
#include "engine/motion/PathContainer.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "level/PassengerController.h"
#include "state/Constants.h"

namespace game {

void BuSStopController::describe(eng::Type<BuSStopController>& t) {
  t.op("PickPassengers", &BuSStopController::PickPassengers);
  t.op("DropPassengers", &BuSStopController::DropPassengers);
}

void BuSStopController::removeVolumes() {
  for (eng::BoxCollider* box : object().getComponents<eng::BoxCollider>()) world().destroy(*box);
}

void BuSStopController::PickPassengers(const eng::Value& numOfSitPoints) {
  std::vector<eng::PathContainer*> paths;
  if (numOfSitPoints.isArray())
    for (const eng::Value& v : numOfSitPoints.asArray()) paths.push_back(v.as<eng::PathContainer>());

  const int drawn = eng::Random::range(1, static_cast<int>(paths.size()) + 1);
  // A stop with fewer passengers than drawn sends those it has, and the taxi waits for exactly those.
  std::vector<eng::SceneObject*> waiting;
  for (eng::Transform* child : transform().children())
    if (child->object().getComponent<PassengerController>()) waiting.push_back(&child->object());
  const int sent = std::min({drawn, static_cast<int>(waiting.size()), static_cast<int>(paths.size())});
  Constants::pickPassengerCount = sent;

  for (int i = 0; i < sent; ++i) {
    eng::Log::info("pick");
    eng::SceneObject& passenger = *waiting[static_cast<size_t>(i)];
    eng::PathContainer* path = paths[static_cast<size_t>(i)];
    if (!path) throw std::runtime_error(eng::str("PickPassengers: path ", i, " of the taxi is gone"));
    if (auto* mover = passenger.getComponent<eng::PathMover>()) {
      mover->setPath(path);
      mover->startMove();
    }
    if (auto* anim = passenger.getComponent<eng::Animator>()) anim->setBool("Walk", true);
    eng::Transform* seat = path->transform().find("sitpoint");
    if (!seat) throw std::runtime_error(eng::str(path->object().path(), ": no child named 'sitpoint'"));
    if (auto* box = seat->object().getComponent<eng::BoxCollider>()) box->setEnabled(true);
  }
  // The point's own volumes go (at the end of the frame) even when nobody could be sent, so that a
  // served point is never served twice.
  removeVolumes();
}

void BuSStopController::DropPassengers() {
  removeVolumes();
  eng::Log::info("drop passengers here ");
}

}  // namespace game
