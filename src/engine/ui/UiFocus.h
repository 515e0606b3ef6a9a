#pragma once
// UiFocus: the keyboard and gamepad focus on the widget model, so that every menu and dialog works
// without a pointer. Up, Down, Left and Right move the focus to the nearest pressable button that way;
// Enter presses it, exactly as a click would (UiSystem::click).
//
// Which buttons take part: those drawn after the last visible screen layer (an object whose rectangle
// spans the whole screen: a menu screen, a dialog's backdrop) that has any, so a dialog's buttons are
// reached and the screen beneath it is not. With no screen layer on show (a level's driving view) nothing takes the focus:
// the arrow keys drive there. When the buttons on offer change (a dialog opens or closes), the focus goes
// to the first of them in draw order, the dialog's default.
//
// The focus moves in step 5 of the frame, on the key-downs of the frame; a press lands in the next frame.
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace eng {

class UiButton;

class UiFocus : public System {
 public:
  explicit UiFocus(World& world) : world_(world) {}

  // The focused button, or null (no screen layer, or nothing pressable on it).
  UiButton* focused() const;

  void advance(float dt) override;
  void sceneLoaded() override;

 private:
  World& world_;
  Ref<UiButton> focused_;
  Ref<SceneObject> layer_;  // the screen layer the focus was given on
};

}  // namespace eng
