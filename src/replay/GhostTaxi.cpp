/*
 * Loads the best stored run of a level when its scene loads, then moves a copy of the taxi along
 * the recorded poses at the end of each frame. sceneLoaded clears the old state, reads the file
 * and hands it to build; endOfFrame does nothing unless that left both a ghost object and a
 * replay. The frame counter is the clock: it picks the two poses to blend and decides when the
 * ghost disappears.
 */
#include "replay/GhostTaxi.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/media/MeshRenderer.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "level/PlayerController.h"
#include "replay/ReplayRecorder.h"
#include "state/Constants.h"

namespace replay {
namespace {

// A position of exactly zero on all three axes stands for a moment without a taxi, and endOfFrame
// then hides the ghost instead of drawing it at the origin.
bool noTaxi(const Pose& p) {
  return p.x == 0 && p.y == 0 && p.z == 0;
}

glm::vec3 positionOf(const Pose& p) {
  return glm::vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)) * 0.001f;
}

// Rounding to 16 bits leaves the length slightly off one, hence the normalising. glm's constructor
// takes w first, unlike the order in Pose.
glm::quat rotationOf(const Pose& p) {
  const float k = 1.0f / 32767.0f;
  return glm::normalize(glm::quat(static_cast<float>(p.qw) * k, static_cast<float>(p.qx) * k,
                                  static_cast<float>(p.qy) * k, static_cast<float>(p.qz) * k));
}

}  // namespace

void GhostTaxi::sceneLoaded() {
  best_.reset();
  ghost_ = {};
  frames_ = 0;
  if (world_.scenes().activeName() != "GamePlay") return;
  const int level = game::Constants::level;
  const std::filesystem::path file = ReplayRecorder::bestFile(world_.prefs().dir(), RunKind::Level, level);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string error;
  auto best = readFile(file, contentVersion(world_.assets().contentDir()), error);
  if (!best) {
    eng::Log::warning(error + "; no ghost in this level");
    return;
  }
  if (best->start.kind != RunKind::Level || best->start.level != level) return;
  build(*best);
  // Kept only when build made a ghost, so endOfFrame never advances a run it cannot show.
  if (ghost_.get()) best_ = std::move(best);
}

void GhostTaxi::build(const Replay& best) {
  auto* player = world_.findFirst<game::PlayerController>(true);
  if (!player || best.start.taxi < 0 || static_cast<size_t>(best.start.taxi) >= player->taxis.size()) return;
  eng::SceneObject* taxi = player->taxis[static_cast<size_t>(best.start.taxi)].get();
  if (!taxi) return;
  eng::SceneObject& ghost = world_.createObject("Ghost");
  ghost.setActive(false);
  // The taxi's look only: each of its renderers, placed as it is in the taxi, on an object of its own.
  for (eng::MeshRenderer* r : taxi->getComponentsInChildren<eng::MeshRenderer>(true)) {
    glm::vec3 p(0.0f), s(1.0f);
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    // Climbs from the renderer up to, but not including, the taxi's root, folding each parent's
    // transform in, so the pose ends up relative to the root that the ghost object replaces.
    for (const eng::Transform* t = &r->object().transform(); t && &t->object() != taxi; t = t->parent()) {
      p = t->localRotation() * (t->localScale() * p) + t->localPosition();
      q = t->localRotation() * q;
      s = t->localScale() * s;
    }
    eng::SceneObject& part = world_.createObject(r->object().name(), &ghost);
    part.transform().setLocalPose(p, q);
    part.transform().setLocalScale(s);
    auto& copy = part.addComponent<eng::MeshRenderer>();
    copy.mesh = r->mesh;
    copy.material = r->material;
    copy.overrideColor = r->overrideColor;
    copy.color = r->color;
    copy.secondColor = r->secondColor;
    copy.model = r->model;
    copy.node = r->node;
    copy.castShadows = false;
    copy.opacity = kOpacity;
  }
  ghost_ = eng::Ref<eng::SceneObject>(&ghost);
}

void GhostTaxi::endOfFrame() {
  eng::SceneObject* ghost = ghost_.get();
  if (!ghost || !best_) return;
  ++frames_;
  const std::vector<Pose>& poses = best_->poses;
  const uint64_t i = frames_ / kPoseEvery;
  // Blending needs the pose after i as well, so the ghost goes when either one is missing.
  if (frames_ >= best_->frames.size() || i + 1 >= poses.size() || noTaxi(poses[i]) || noTaxi(poses[i + 1])) {
    ghost->setActive(false);
    return;
  }
  // At frame 8 with a pose every 6 frames, i is 1 and t is 2/6: a third of the way from pose 1 to
  // pose 2.
  const float t = static_cast<float>(frames_ % kPoseEvery) / static_cast<float>(kPoseEvery);
  ghost->transform().setPosition(glm::mix(positionOf(poses[i]), positionOf(poses[i + 1]), t));
  ghost->transform().setRotation(glm::slerp(rotationOf(poses[i]), rotationOf(poses[i + 1]), t));
  ghost->setActive(true);
}

}  // namespace replay
