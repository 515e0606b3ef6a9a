#include "level/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "level/PickandDropController.h"
#include "state/GameSettings.h"

namespace game {
namespace {

constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kSkin = 0.05f;  // kept between the camera's sphere and what it met

// Rotation whose +z looks along `dir` with +y as near world up as possible.
bool lookAlong(glm::vec3 dir, glm::quat& out) {
  float len = glm::length(dir);
  if (len < 1e-4f) return false;
  dir /= len;
  glm::vec3 right = glm::cross(kUp, dir);
  float r = glm::length(right);
  if (r < 1e-4f) return false;
  right /= r;
  glm::vec3 up = glm::cross(dir, right);
  out = glm::normalize(glm::quat_cast(glm::mat3(right, up, dir)));
  return true;
}

// One step of a critically damped spring from `x` (moving at `v`) towards `goal`, stiffness `omega`;
// the exponential is a rational fit, exact enough for any frame time.
void springTowards(glm::vec3& x, glm::vec3& v, glm::vec3 goal, float omega, float dt) {
  const float k = omega * dt;
  const float decay = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  const glm::vec3 change = x - goal;
  const glm::vec3 temp = (v + omega * change) * dt;
  v = (v - omega * temp) * decay;
  x = goal + (change + temp) * decay;
}

}  // namespace

void FollowCamera::describe(eng::Type<FollowCamera>& t) {
  t.field("target", &FollowCamera::target);
  t.field("distance", &FollowCamera::distance);
  t.field("height", &FollowCamera::height);
  t.field("lookHeight", &FollowCamera::lookHeight);
  t.field("followRate", &FollowCamera::followRate);
  t.field("farScale", &FollowCamera::farScale);
  t.field("bonnetHeight", &FollowCamera::bonnetHeight);
  t.field("bonnetForward", &FollowCamera::bonnetForward);
  t.field("speedFieldOfView", &FollowCamera::speedFieldOfView);
  t.field("fullSpeedKmh", &FollowCamera::fullSpeedKmh);
  t.field("collisionRadius", &FollowCamera::collisionRadius);
  t.field("pivotHeight", &FollowCamera::pivotHeight);
  t.field("easeOutSpeed", &FollowCamera::easeOutSpeed);
  t.op("SnapToTarget", &FollowCamera::SnapToTarget);
}

void FollowCamera::start() {
  if (const auto* camera = getComponent<eng::Camera>()) baseFieldOfView_ = camera->fieldOfView;
}

FollowCamera::Mode FollowCamera::mode() const {
  return static_cast<Mode>(std::clamp(eng::Prefs::getInt(GameSettings::cameraMode), 0, 2));
}

eng::SceneObject* FollowCamera::currentTarget() {
  if (eng::SceneObject* o = target.get(); o && o->activeInHierarchy()) return o;
  if (auto* taxi = world().findFirst<PickandDropController>()) {
    target = &taxi->object();
    snapNext_ = true;  // a new target: no sweep across the map towards it
    return &taxi->object();
  }
  return nullptr;
}

void FollowCamera::place(float dt, bool snap) {
  eng::SceneObject* taxi = currentTarget();
  if (!taxi) return;
  snap = snap || snapNext_ || reach_ < 0.0f;
  snapNext_ = false;
  const eng::Transform& t = taxi->transform();
  glm::vec3 ahead = t.forward();
  ahead.y = 0;
  ahead = glm::length(ahead) < 1e-3f ? glm::vec3(0, 0, 1) : glm::normalize(ahead);
  const bool lookBack = eng::Input::getKey(kLookBackKey);
  const Mode m = mode();

  // Faster: a wider view from proportionally nearer, so the taxi keeps its size on screen.
  const auto* vehicle = taxi->getComponent<eng::VehicleController>();
  const float speed = vehicle ? std::clamp(vehicle->speedKmh() / fullSpeedKmh, 0.0f, 1.0f) : 0.0f;
  const float fov = std::clamp(baseFieldOfView_ + speedFieldOfView * speed, 1.0f, 170.0f);
  if (auto* camera = getComponent<eng::Camera>()) camera->fieldOfView = fov;
  const float nearer = std::tan(glm::radians(baseFieldOfView_) * 0.5f) / std::tan(glm::radians(fov) * 0.5f);

  const glm::vec3 look = t.position() + kUp * lookHeight;
  if (m == Bonnet && !lookBack) {
    // On the bonnet: the taxi's own pose, no spring and nothing to collide with but the road ahead.
    const glm::vec3 at = t.position() + kUp * bonnetHeight + ahead * bonnetForward;
    glm::quat q;
    if (lookAlong(ahead * 10.0f - kUp * 0.6f, q)) transform().setPose(at, q);
    offset_ = at - t.position();
    velocity_ = glm::vec3(0.0f);
    reach_ = 0.0f;
    return;
  }

  const float scale = (m == FarChase ? farScale : 1.0f) * nearer;
  const glm::vec3 wanted = (lookBack ? ahead : -ahead) * distance * scale + kUp * height * scale;
  if (snap) {
    offset_ = wanted;
    velocity_ = glm::vec3(0.0f);
  } else {
    springTowards(offset_, velocity_, wanted, followRate, dt);
  }

  // Stop short of solid geometry between a point above the roof and the wanted place: in at once, out
  // gently. At worst the camera sits on that point, clear of the taxi and of whatever hems it in.
  const glm::vec3 pivot = t.position() + kUp * pivotHeight;
  glm::vec3 way = t.position() + offset_ - pivot;
  const float full = glm::length(way);
  if (full < 1e-4f) return;
  way /= full;
  float allowed = full;
  if (auto* physics = world().findSystem<eng::PhysicsWorld>()) {
    eng::QueryFilter filter;
    filter.ignoreBody = taxi->getComponent<eng::RigidBody>();
    eng::RaycastHit hit;
    if (physics->sphereCast(pivot, collisionRadius, way, full, hit, filter))
      allowed = std::max(hit.distance - kSkin, 0.0f);
  }
  reach_ = snap || allowed < reach_ ? allowed : std::min(allowed, reach_ + easeOutSpeed * dt);
  const glm::vec3 at = pivot + way * reach_;
  glm::quat q;
  if (lookAlong(look - at, q))
    transform().setPose(at, q);
  else
    transform().setPosition(at);
}

void FollowCamera::update() {
  if (eng::Input::getKeyDown(kCycleKey))
    eng::Prefs::setInt(GameSettings::cameraMode, (static_cast<int>(mode()) + 1) % 3);
  place(eng::Time::deltaTime(), false);
}

void FollowCamera::SnapToTarget() {
  place(0.0f, true);
}

}  // namespace game
