#pragma once
// VehicleController: turns the rigid body on its own object into a car on raycast wheels. It reads the
// shared DrivingInput every physics step while player control is on: throttle drives forward up to
// topSpeed; reverse brakes while the car rolls forward and drives backwards once it has nearly stopped;
// steering turns the front wheels, by less the faster the car goes; the hand brake locks the rear wheels.
// With player control off the inputs are ignored and the brakes are held.
//
// Tuning is content: the defaults suit a small car of about 1200 kg (set RigidBody.mass) and 4.2 m whose
// object origin sits on the ground between the axles. Wheel positions are the wheel centres with the
// suspension at rest length, in the object's local space (+z forward); wheels ahead of the middle steer.
// Wheel fields are read when the vehicle is built (when it is enabled); the driving fields every step.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {

class PhysicsWorld;
class SceneObject;
template <class T>
class Type;

enum class DriveWheels { Front, Rear, All };

class VehicleController : public Component {
 public:
  // --- wheels and suspension
  std::vector<glm::vec3> wheelPositions{
      {-0.78f, 0.33f, 1.3f}, {0.78f, 0.33f, 1.3f}, {-0.78f, 0.33f, -1.3f}, {0.78f, 0.33f, -1.3f}};
  // Optional objects that follow the wheels (same order as wheelPositions); they keep the rotation they
  // have relative to the car when the vehicle is built, turned by steering and rolling.
  std::vector<Ref<SceneObject>> wheelObjects;
  float wheelRadius = 0.33f;           // m
  float suspensionRestLength = 0.25f;  // m
  float suspensionTravel = 0.2f;       // m, how far a wheel may move from rest either way
  float suspensionStiffness = 25.0f;   // spring rate per kg of car (N/m per kg)
  float suspensionDamping = 2.5f;      // damping per kg while compressing (N s/m per kg)
  float suspensionRelaxation = 3.5f;   // damping per kg while extending
  float frictionSlip = 1.1f;           // tyre grip: the largest wheel force as a multiple of its load
  float rollInfluence = 0.1f;          // 0: side forces do not roll the car; 1: fully
  float centerOfMassHeight = 0.45f;    // m above the bottom of the wheels
  DriveWheels driveWheels = DriveWheels::Front;

  // --- driving
  float engineForce = 5000.0f;        // N, shared by the driven wheels
  float brakeForce = 10000.0f;        // N, shared by all wheels
  float handBrakeForce = 8000.0f;     // N, shared by the rear wheels
  float rollingResistance = 400.0f;   // N while coasting (engine braking)
  float topSpeed = 120.0f;            // km/h
  float reverseTopSpeed = 25.0f;      // km/h
  float maxSteerAngle = 35.0f;        // degrees, at a standstill
  float steerAngleAtTopSpeed = 5.0f;  // degrees, at topSpeed (linear in between)
  float steerSpeed = 150.0f;          // degrees per second the front wheels turn

  static void describe(Type<VehicleController>& t);

  void setPlayerControl(bool on) { playerControl_ = on; }
  bool playerControl() const { return playerControl_; }
  // |velocity of the car's rigid body| x 3.6; valid while the body is kinematic too.
  float speedKmh() const;
  // The front wheels' current steering angle in degrees (positive: right).
  float steerAngle() const { return steer_; }

  void onEnable() final;
  void onDisable() final;

  // What one wheel does this step; brake and engine forces in newtons, steering in degrees (+ right).
  struct WheelDrive {
    float engineForce = 0.0f;
    float brakeForce = 0.0f;
    float steer = 0.0f;
  };
  // Works out the wheels' forces for one step of `dt` seconds from the shared inputs (or the held brake)
  // and the car's speed along its forward axis. `wheels` gets one entry per wheel position.
  void computeDrive(float dt, float forwardSpeed, float speed, std::vector<WheelDrive>& wheels);

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  int slot_ = -1;
  bool playerControl_ = true;
  float steer_ = 0.0f;
};

}  // namespace eng
