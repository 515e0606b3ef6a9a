#pragma once
// UiSystem: presses buttons, lays widgets out on the screen, runs the immediate-mode pass.
//
// Pressing. click(...) presses a button exactly as the pointer would: only when the button is visible
// (its object active in the hierarchy, its canvas enabled), its UiButton component is enabled and
// interactable, and no input blocker (a full-screen ad) covers the game. An accepted press is input: its
// bindings run at step 1 of the next frame, when the same checks are made again (a press that is no longer
// possible then is dropped and logged). A refused press does nothing and says why, in a line the runner
// can print:  "button /Canvas/Pause is hidden".
//
// Pointer. hitTest(point) finds what the pointer would press: the top-most widget under the point that
// catches the pointer (buttons, sliders, panels and images unless blocksPointer is off; texts never). If
// it is a button, or lies on one (a button's picture or label), that button is pressed when it can be;
// anything else under it is covered. Draw order is scene order, later on top, by canvas sortOrder first.
//
// Layout. layout() lists every visible widget object under an enabled canvas in draw order with its
// screen rectangle, for the window to draw. Its pointers are valid until the scene next changes: read the
// list in the frame it was made and do not keep it.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/ui/Gui.h"
#include "engine/ui/ScreenRect.h"

namespace eng {

class SceneObject;
class UiButton;
class UiText;
class UiImage;
class UiPanel;
class UiSlider;

class UiSystem : public System {
 public:
  struct ClickResult {
    bool ok = false;
    std::string reason;  // why the press was refused; empty when accepted
    explicit operator bool() const { return ok; }
  };

  struct Item {
    SceneObject* object = nullptr;
    ScreenRect rect;     // pixels
    float scale = 1.0f;  // pixels per reference unit (font sizes, borders)
    // The widgets on this object; a disabled text, image or panel is left out (it is not drawn), a
    // disabled button or slider is kept (it is drawn, only not pressable).
    UiPanel* panel = nullptr;
    UiImage* image = nullptr;
    UiButton* button = nullptr;
    UiSlider* slider = nullptr;
    UiText* text = nullptr;
  };

  // Returns a non-empty reason while input is blocked, phrased to follow "button P is ...", for example
  // "covered by a full-screen ad (interstitial)".
  using InputBlocker = std::function<std::string()>;

  explicit UiSystem(World& world) : world_(world) {}

  // --- pressing ---
  ClickResult click(std::string_view path);
  ClickResult click(SceneObject& object);
  ClickResult click(UiButton& button);
  // Told of every accepted press with the button's path, as it is accepted (a recorder of input).
  using PressObserver = std::function<void(const std::string& path, bool fromGame)>;
  void setPressObserver(PressObserver observer) { pressObserver_ = std::move(observer); }
  // The pointer went down and up at `point` (pixels).
  ClickResult clickAt(glm::vec2 point);
  UiButton* hitTest(glm::vec2 point);
  // Why `button` cannot be pressed now; empty when it can.
  std::string refusal(const UiButton& button) const;
  static bool visible(const SceneObject& object);
  // The button a key shortcut presses: the first in draw order that can be pressed now and whose
  // bindings call the first of `operations` that any such button calls. Null when none can.
  UiButton* buttonFor(std::span<const std::string_view> operations) const;

  // Installs the blocker of slot 0 (an empty function removes it).
  void setInputBlocker(InputBlocker blocker);
  // Further blockers; every one is asked. Returns an id for removeInputBlocker.
  int addInputBlocker(InputBlocker blocker);
  void removeInputBlocker(int id);
  // The first blocker's reason, or empty when input goes through.
  std::string inputBlocked() const;

  // --- screen and layout ---
  void setScreenSize(int width, int height);
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  std::vector<Item> layout() const;

  // --- immediate mode ---
  // The labels drawn in the latest immediate-mode pass.
  const std::vector<GuiLabel>& guiLabels() const { return guiLabels_; }

  void immediatePass() override;

 private:
  World& world_;
  int width_ = 1280, height_ = 720;
  std::vector<std::pair<int, InputBlocker>> blockers_;
  PressObserver pressObserver_;
  int nextBlockerId_ = 1;
  std::vector<GuiLabel> guiLabels_;
  std::vector<GuiLabel> spareLabels_;  // the pass before last's, refilled by the next pass
  std::vector<Component*> guiScratch_;
};

}  // namespace eng
