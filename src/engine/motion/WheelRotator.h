#pragma once
// WheelRotator: while `running`, turns its scene object about its own `axis` by rate x dt degrees each
// frame (scaled time, frame step 5). Traffic switches `running` to stop and start the wheels. The turn is
// for the eye: a headless world (WorldConfig::headless) leaves the object as it is.
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class Type;
template <class T>
class MotionRoster;

class WheelRotator : public Component {
 public:
  float rate = 30.0f;  // degrees per second
  glm::vec3 axis{1.0f, 0.0f, 0.0f};
  bool running = true;

  static void describe(Type<WheelRotator>& t);

  void onEnable() override;
  void onDisable() override;
  void advance(float dt);

 private:
  friend class MotionRoster<WheelRotator>;
  size_t rosterSlot_ = 0;
};

}  // namespace eng
