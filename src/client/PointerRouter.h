#pragma once
// PointerRouter: the mouse and the fingers on the widgets. A pointer that goes down on a button and comes
// up on the same button presses it, through UiSystem's hit test and click, the same path as a script's
// click. A pointer held on a driving button (DrivingButton.h) holds that input until it lets go or slides
// off; sliding onto another driving button moves the hold there, as a thumb slides between pedals.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/UiSystem.h"

namespace eng {
class UiButton;
}

namespace client {

class PointerRouter {
 public:
  static constexpr long long kMouse = -1;  // fingers use their own ids

  // What the held driving buttons give this frame.
  struct Driving {
    float throttle = 0.0f;
    float reverse = 0.0f;
    int steer = 0;  // -1 left, +1 right, 0 none or both
    bool handBrake = false;
    bool any() const { return throttle > 0 || reverse > 0 || steer != 0 || handBrake; }
  };

  void down(eng::UiSystem& ui, long long id, glm::vec2 point);
  void move(eng::UiSystem& ui, long long id, glm::vec2 point);
  // Returns the press made, if the pointer came up on the button it went down on.
  eng::UiSystem::ClickResult up(eng::UiSystem& ui, long long id, glm::vec2 point);
  // Lets every pointer go without pressing anything (the window lost focus, the scene changed).
  void clear() { pointers_.clear(); }

  // Each held driving button is checked again: one that can no longer be pressed gives nothing.
  Driving driving(const eng::UiSystem& ui) const;
  // Whether a pointer is down on `button` now (its pressed look).
  bool holding(const eng::UiButton& button) const;

 private:
  struct Pointer {
    long long id;
    eng::Ref<eng::UiButton> button;
    bool driving = false;
  };
  Pointer* find(long long id);

  std::vector<Pointer> pointers_;
};

}  // namespace client
