/*
 * Keeps one record per pointer that is down, from down() through move() to up(), with the button
 * it holds. An ordinary button is remembered until release, when up() compares it with what lies
 * under the pointer; a driving button is instead read every frame through driving().
 */
#include "client/PointerRouter.h"

#include <algorithm>

#include "engine/ui/DrivingButton.h"
#include "engine/ui/UiButton.h"

namespace client {

namespace {
bool isDriving(const eng::UiButton* b) {
  return b && b->object().getComponent<eng::DrivingButton>() != nullptr;
}
}  // namespace

PointerRouter::Pointer* PointerRouter::find(long long id) {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

void PointerRouter::down(eng::UiSystem& ui, long long id, glm::vec2 point) {
  // A repeated down for the same id replaces the old record, so an id never has two.
  std::erase_if(pointers_, [&](const Pointer& p) { return p.id == id; });
  eng::UiButton* b = ui.hitTest(point);
  // A miss is stored too, with a null button, which lets up() tell it from an unknown pointer.
  pointers_.push_back({id, eng::Ref<eng::UiButton>(b), isDriving(b)});
}

void PointerRouter::move(eng::UiSystem& ui, long long id, glm::vec2 point) {
  Pointer* p = find(id);
  if (!p || !p->driving) return;
  eng::UiButton* b = ui.hitTest(point);
  if (isDriving(b)) {
    p->button = b;
  } else {
    // The record stays marked as driving, so sliding back onto a pedal takes hold again.
    p->button.reset();
  }
}

eng::UiSystem::ClickResult PointerRouter::up(eng::UiSystem& ui, long long id, glm::vec2 point) {
  Pointer* p = find(id);
  if (!p) return {false, "no pointer is down"};
  // Taken before the erase, which destroys the record that p points to.
  eng::UiButton* pressed = p->button.get();
  std::erase_if(pointers_, [&](const Pointer& q) { return q.id == id; });
  if (!pressed) return {false, "the pointer went down on nothing to press"};
  if (ui.hitTest(point) != pressed) return {false, "the pointer came up off the button"};
  return ui.click(*pressed);
}

PointerRouter::Driving PointerRouter::driving(const eng::UiSystem& ui) const {
  Driving d;
  bool left = false, right = false;
  for (const Pointer& p : pointers_) {
    if (!p.driving) continue;
    eng::UiButton* b = p.button.get();
    if (!b || !ui.refusal(*b).empty()) continue;
    // The component is read without a null check because down() and move() give a driving pointer
    // only buttons that isDriving() accepted.
    switch (b->object().getComponent<eng::DrivingButton>()->input) {
      case eng::DrivingButtonInput::Throttle:
        d.throttle = 1.0f;
        break;
      case eng::DrivingButtonInput::Reverse:
        d.reverse = 1.0f;
        break;
      case eng::DrivingButtonInput::Left:
        left = true;
        break;
      case eng::DrivingButtonInput::Right:
        right = true;
        break;
      case eng::DrivingButtonInput::HandBrake:
        d.handBrake = true;
        break;
    }
  }
  d.steer = (right ? 1 : 0) - (left ? 1 : 0);
  return d;
}

bool PointerRouter::holding(const eng::UiButton& button) const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [&](const Pointer& p) { return p.button.get() == &button; });
}

}  // namespace client
