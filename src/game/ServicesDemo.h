#pragma once
// A stand-alone scene component that shows the engine's services at work and says what it sees: it
// drives the car it sits on for a while, sends a navigation agent to a point, and reports every trigger
// volume entered or left by anything it watches. Used by the services demo scene, not by the game.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class NavAgent;
}  // namespace eng

namespace game {

class ServicesDemo : public eng::Component {
 public:
  float driveSeconds = 4.0f;  // full throttle for this long, then brakes
  eng::Ref<eng::NavAgent> agent;
  glm::vec3 agentTarget{0.0f};
  float runSeconds = 10.0f;  // then the demo quits

  static void describe(eng::Type<ServicesDemo>& t);
  void start() override;
  void update() override;

 private:
  eng::Routine Drive();
  bool agentArrived_ = false;
};

// Reports the trigger events of the object it sits on.
class EventReporter : public eng::Component {
 public:
  static void describe(eng::Type<EventReporter>& t);
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;
};

}  // namespace game
