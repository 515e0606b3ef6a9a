/*
 * Carries presses to button bindings, flattens the scene tree into a drawing list and runs the
 * immediate-mode pass. A pointer press goes from clickAt through hitTest, which reads layout()
 * from the top down, to click(UiButton&); that asks refusal() and posts a job which asks it again
 * before the bindings run. refusal() is the one rule for what can be pressed, so the pointer,
 * paths and key shortcuts agree. Nothing of the layout is cached: each call walks the scene again
 * with the current screen size.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Str.h"
#include "engine/platform/Log.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"

namespace eng {

// --- pressing
// -------------------------------------------------------------------------------------------------

bool UiSystem::visible(const SceneObject& object) {
  if (!object.activeInHierarchy()) return false;
  // A disabled canvas anywhere above the object hides it, even when a nearer canvas is enabled.
  // layout() keeps the same rule by dropping the whole subtree of a disabled canvas.
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (const UiCanvas* c = t->object().getComponent<UiCanvas>(); c && !c->enabled()) return false;
  return true;
}

// The first check that fails gives the reason. The blockers come last, so their callbacks run only
// for a button that could otherwise be pressed.
std::string UiSystem::refusal(const UiButton& button) const {
  const SceneObject& o = button.object();
  if (o.destroyRequested()) return str("button ", o.path(), " is being removed");
  if (!visible(o)) return str("button ", o.path(), " is hidden");
  if (!button.enabled()) return str("button ", o.path(), " is disabled");
  if (!button.interactable) return str("button ", o.path(), " is not interactable");
  if (std::string why = inputBlocked(); !why.empty()) return str("button ", o.path(), " is ", why);
  return {};
}

UiSystem::ClickResult UiSystem::click(std::string_view path) {
  SceneObject* o = world_.findPath(path);
  if (!o) return {false, str("there is no object at ", path)};
  return click(*o);
}

UiSystem::ClickResult UiSystem::click(SceneObject& object) {
  UiButton* b = object.getComponent<UiButton>();
  if (!b) return {false, str(object.path(), " has no button")};
  return click(*b);
}

UiSystem::ClickResult UiSystem::click(UiButton& button) {
  if (std::string why = refusal(button); !why.empty()) return {false, why};
  // A press made while the frame runs (a back key the game turns into a press) follows from input
  // already seen; one made between frames is input itself.
  if (pressObserver_) pressObserver_(button.object().path(), world_.stepping());
  // A press is input: it is handled at step 1 of the next frame, like the pointer's, and checked again
  // then, since an earlier press of the same frame may have hidden this button or brought up an ad.
  world_.post([this, ref = Ref<UiButton>(button), path = button.object().path()] {
    // The job holds a Ref and its own copy of the path, because the button may be destroyed before
    // the job runs; the path is then all that is left to log.
    UiButton* b = ref.get();
    if (!b) {
      Log::warning(str("press of button ", path, " dropped: the button is gone"));
      return;
    }
    if (std::string why = refusal(*b); !why.empty()) {
      Log::warning(str("press dropped: ", why));
      return;
    }
    b->invokeBindings();
  });
  return {true, {}};
}

UiButton* UiSystem::hitTest(glm::vec2 point) {
  if (!inputBlocked().empty()) return nullptr;
  const std::vector<Item> items = layout();
  // Backwards through the draw order, so the widget drawn last, on top, is tried first.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->rect.contains(point)) continue;
    const bool catches = it->button || it->slider || (it->image && it->image->blocksPointer) ||
                         (it->panel && it->panel->blocksPointer);
    if (!catches) continue;
    // A picture or label without its own button hands the press to a button above it in the tree.
    // A slider with no such button yields null, yet still covers what lies beneath.
    UiButton* b = it->button ? it->button : it->object->getComponentInParent<UiButton>();
    // Ends the search instead of trying the next item: a button that refuses the press still
    // shields the widgets under it.
    if (!b || !refusal(*b).empty()) return nullptr;
    return b;
  }
  return nullptr;
}

UiSystem::ClickResult UiSystem::clickAt(glm::vec2 point) {
  // hitTest also gives null while input is blocked, so asking here first lets the caller see the
  // blocker's reason instead of "nothing to press".
  if (std::string why = inputBlocked(); !why.empty()) return {false, str("the screen is ", why)};
  UiButton* b = hitTest(point);
  if (!b) return {false, str("nothing to press at (", point.x, ", ", point.y, ")")};
  return click(*b);
}

void UiSystem::setInputBlocker(InputBlocker blocker) {
  // Ids from addInputBlocker start at 1, so erasing 0 leaves those blockers alone. The new one
  // goes in front and is therefore asked first.
  std::erase_if(blockers_, [](auto& b) { return b.first == 0; });
  if (blocker) blockers_.insert(blockers_.begin(), {0, std::move(blocker)});
}

int UiSystem::addInputBlocker(InputBlocker blocker) {
  const int id = nextBlockerId_++;
  blockers_.emplace_back(id, std::move(blocker));
  return id;
}

void UiSystem::removeInputBlocker(int id) {
  std::erase_if(blockers_, [&](auto& b) { return b.first == id; });
}

std::string UiSystem::inputBlocked() const {
  for (auto& entry : blockers_) {
    const InputBlocker& blocker = entry.second;
    // Made anew for each blocker, so a call that assigns nothing counts as not blocking.
    std::string why;
    World::guard(nullptr, "input blocker", [&] { why = blocker(); });
    if (!why.empty()) return why;
  }
  return {};
}

// --- screen and layout
// ----------------------------------------------------------------------------------------

void UiSystem::setScreenSize(int width, int height) {
  // At least one pixel each way, so a window reported as 0 high still gives layout() a scale above
  // zero.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

std::vector<UiSystem::Item> UiSystem::layout() const {
  struct CanvasItems {
    int sortOrder;
    std::vector<Item> items;
  };
  struct Pending {
    SceneObject* object;
    ScreenRect parent;
    float scale;
    int canvas;  // index into `canvases`; -1 outside every canvas
  };
  const ScreenRect screen{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  std::vector<CanvasItems> canvases;
  std::vector<Pending> stack;
  const auto& roots = world_.roots();
  // Pushed in reverse so that the stack pops them in scene order, parents before children. With
  // roots A and B, and C and D under A, the visits run A, C, D, B.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    stack.push_back({*it, screen, screen.h / 720.0f, -1});
  while (!stack.empty()) {
    Pending p = stack.back();
    stack.pop_back();
    SceneObject* o = p.object;
    if (!o->activeInHierarchy()) continue;
    ScreenRect rect = p.parent;
    float scale = p.scale;
    int canvas = p.canvas;
    if (const UiCanvas* c = o->getComponent<UiCanvas>()) {
      if (!c->enabled()) continue;
      // Only the outermost canvas opens a group. A canvas nested in it adds its widgets to that
      // group and its sortOrder plays no part, though its rectangle and scale still restart from
      // the screen.
      if (canvas < 0) {
        canvases.push_back({c->sortOrder, {}});
        canvas = static_cast<int>(canvases.size()) - 1;
      }
      rect = screen;
      scale = c->scaleFor(screen.h);
    }
    // Without a UiRect the object passes its parent's rectangle on to its children unchanged.
    if (const UiRect* r = o->getComponent<UiRect>()) rect = r->place(rect, scale);
    // Objects outside a canvas are not listed, but their children are still visited, since a
    // canvas may sit further down.
    if (canvas >= 0) {
      Item item;
      item.object = o;
      item.rect = rect;
      item.scale = scale;
      if (auto* w = o->getComponent<UiPanel>(); w && w->enabled()) item.panel = w;
      if (auto* w = o->getComponent<UiImage>(); w && w->enabled()) item.image = w;
      if (auto* w = o->getComponent<UiText>(); w && w->enabled()) item.text = w;
      item.button = o->getComponent<UiButton>();
      item.slider = o->getComponent<UiSlider>();
      if (item.panel || item.image || item.text || item.button || item.slider)
        canvases[static_cast<size_t>(canvas)].items.push_back(item);
    }
    const auto& kids = o->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      stack.push_back({&(*it)->object(), rect, scale, canvas});
  }
  // Stable, so canvases with equal sortOrder stay in scene order.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const CanvasItems& a, const CanvasItems& b) { return a.sortOrder < b.sortOrder; });
  std::vector<Item> out;
  for (auto& c : canvases) out.insert(out.end(), c.items.begin(), c.items.end());
  return out;
}

// --- immediate mode
// -------------------------------------------------------------------------------------------

void UiSystem::immediatePass() {
  Gui gui(width_, height_, std::move(spareLabels_));
  // onGui may add components (they draw from the next frame on); destruction waits for the frame's end.
  guiScratch_.assign(world_.guiComponents().begin(), world_.guiComponents().end());
  for (Component* c : guiScratch_) {
    // Checked just before each call, so a component switched off by an earlier onGui of this pass
    // is skipped.
    if (!c->started() || !c->isActiveAndEnabled()) continue;
    World::guard(c, "onGui", [&] { c->onGui(gui); });
  }
  // Two label buffers take turns. The old labels must move to the spare before the new ones
  // replace them; until then guiLabels() still shows the previous pass.
  spareLabels_ = std::move(guiLabels_);
  guiLabels_ = gui.takeLabels();
}

UiButton* UiSystem::buttonFor(std::span<const std::string_view> operations) const {
  const auto items = layout();
  // The order of operations outranks draw order: for {X, Y}, a button bound to X wins over one
  // bound to Y that is drawn earlier.
  for (std::string_view op : operations)
    for (const auto& item : items) {
      if (!item.button || !refusal(*item.button).empty()) continue;
      for (const Binding& b : item.button->bindings)
        if (b.op == op) return item.button;
    }
  return nullptr;
}

}  // namespace eng
