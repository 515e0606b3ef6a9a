#include "engine/physics/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace eng {
namespace {
// Below this speed along the car (m/s) the reverse pedal drives backwards instead of braking, and a car
// with no pedal pressed is held by its brakes rather than left to creep.
constexpr float kNearlyStopped = 0.6f;
// Engine force fades out over the last few km/h below the top speed instead of cutting off.
constexpr float kTopSpeedFade = 4.0f;
// Share of the brake force that holds a car standing with no pedal pressed, or brings it back under its
// top speed.
constexpr float kHoldBrake = 0.3f;

float clamp01(float v) {
  return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
}
}  // namespace

void VehicleController::describe(Type<VehicleController>& t) {
  t.field("wheelPositions", &VehicleController::wheelPositions);
  t.field("wheelObjects", &VehicleController::wheelObjects);
  t.field("wheelRadius", &VehicleController::wheelRadius);
  t.field("suspensionRestLength", &VehicleController::suspensionRestLength);
  t.field("suspensionTravel", &VehicleController::suspensionTravel);
  t.field("suspensionStiffness", &VehicleController::suspensionStiffness);
  t.field("suspensionDamping", &VehicleController::suspensionDamping);
  t.field("suspensionRelaxation", &VehicleController::suspensionRelaxation);
  t.field("frictionSlip", &VehicleController::frictionSlip);
  t.field("rollInfluence", &VehicleController::rollInfluence);
  t.field("centerOfMassHeight", &VehicleController::centerOfMassHeight);
  t.field("driveWheels", &VehicleController::driveWheels);
  t.field("engineForce", &VehicleController::engineForce);
  t.field("brakeForce", &VehicleController::brakeForce);
  t.field("handBrakeForce", &VehicleController::handBrakeForce);
  t.field("rollingResistance", &VehicleController::rollingResistance);
  t.field("topSpeed", &VehicleController::topSpeed);
  t.field("reverseTopSpeed", &VehicleController::reverseTopSpeed);
  t.field("maxSteerAngle", &VehicleController::maxSteerAngle);
  t.field("steerAngleAtTopSpeed", &VehicleController::steerAngleAtTopSpeed);
  t.field("steerSpeed", &VehicleController::steerSpeed);
  t.op("setPlayerControl", &VehicleController::setPlayerControl);
}

float VehicleController::speedKmh() const {
  const RigidBody* body = getComponent<RigidBody>();
  return body ? glm::length(body->velocity()) * 3.6f : 0.0f;
}

void VehicleController::onEnable() {
  physics_ = world().findSystem<PhysicsWorld>();
  if (physics_) physics_->attach(*this);
}

void VehicleController::onDisable() {
  if (physics_ && slot_ >= 0) physics_->detach(*this);
}

void VehicleController::computeDrive(float dt, float forwardSpeed, float speed,
                                     std::vector<WheelDrive>& wheels) {
  const size_t n = wheelPositions.size();
  wheels.assign(n, WheelDrive{});
  if (n == 0) return;

  const DrivingInput& in = DrivingInput::shared();
  const bool control = playerControl_;
  const float throttle = control ? clamp01(in.throttle) : 0.0f;
  const float reverse = control ? clamp01(in.reverse) : 0.0f;
  const float steering = control && std::isfinite(in.steering) ? std::clamp(in.steering, -1.0f, 1.0f) : 0.0f;
  const bool handBrake = control && in.handBrake;

  // Steering: the reachable angle shrinks with speed, and the wheels turn towards it at steerSpeed.
  const float kmh = speed * 3.6f;
  const float t = topSpeed > 0.0f ? std::clamp(kmh / topSpeed, 0.0f, 1.0f) : 0.0f;
  const float limit = maxSteerAngle + (steerAngleAtTopSpeed - maxSteerAngle) * t;
  const float target = steering * limit;
  const float step = std::max(0.0f, steerSpeed) * dt;
  steer_ += std::clamp(target - steer_, -step, step);

  // Pedals.
  float drive = 0.0f;  // + forward, - backward
  float brake = 0.0f;
  const float forwardKmh = forwardSpeed * 3.6f;
  if (!control) {
    brake = brakeForce;
  } else if (throttle > 0.0f && reverse > 0.0f) {
    brake = brakeForce * reverse;
  } else if (throttle > 0.0f) {
    if (forwardSpeed < -kNearlyStopped) {
      brake = brakeForce * throttle;
    } else if (forwardKmh > topSpeed + 1.0f) {
      brake = brakeForce * kHoldBrake;  // over the limit: it was lowered, or the road runs downhill
    } else {
      drive = engineForce * throttle * std::clamp((topSpeed - forwardKmh) / kTopSpeedFade, 0.0f, 1.0f);
    }
  } else if (reverse > 0.0f) {
    if (forwardSpeed > kNearlyStopped) {
      brake = brakeForce * reverse;
    } else if (-forwardKmh > reverseTopSpeed + 1.0f) {
      brake = brakeForce * kHoldBrake;
    } else {
      drive = -engineForce * reverse * std::clamp((reverseTopSpeed + forwardKmh) / kTopSpeedFade, 0.0f, 1.0f);
    }
  } else {
    brake = std::abs(forwardSpeed) < kNearlyStopped ? brakeForce * kHoldBrake : rollingResistance;
  }

  // Front wheels are those ahead of the middle of the wheel base.
  float meanZ = 0.0f;
  for (auto& p : wheelPositions) meanZ += p.z;
  meanZ /= static_cast<float>(n);
  int front = 0, rear = 0;
  for (auto& p : wheelPositions) (p.z > meanZ ? front : rear)++;
  if (front == 0) front = static_cast<int>(n);  // a row of wheels: all steer and all count as front

  int driven = 0;
  for (auto& p : wheelPositions) {
    bool isFront = p.z > meanZ || front == static_cast<int>(n);
    if (driveWheels == DriveWheels::All || (driveWheels == DriveWheels::Front) == isFront) ++driven;
  }
  for (size_t i = 0; i < n; ++i) {
    const bool isFront = wheelPositions[i].z > meanZ || front == static_cast<int>(n);
    WheelDrive& w = wheels[i];
    const bool isDriven = driveWheels == DriveWheels::All || (driveWheels == DriveWheels::Front) == isFront;
    if (isDriven && driven > 0) w.engineForce = drive / static_cast<float>(driven);
    w.brakeForce = brake / static_cast<float>(n);
    if (handBrake && !isFront && rear > 0) w.brakeForce += handBrakeForce / static_cast<float>(rear);
    // A braking wheel is not driven (the wheel model applies one or the other).
    if (w.brakeForce > 0.0f && handBrake && !isFront) w.engineForce = 0.0f;
    if (isFront) w.steer = steer_;
  }
}

}  // namespace eng
