#pragma once
// The input model: keys that went down this frame and keys held. The window and the script runner press
// keys; a press becomes visible at step 1 of the next frame. Escape is the back key.
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace eng {

enum class Key {
  Escape,
  Enter,
  Space,
  Tab,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

class Input {
 public:
  // A key went down (window event, script). It counts as down in the next frame.
  void press(Key k);
  void release(Key k);

  bool keyDown(Key k) const { return down_.count(k) > 0; }
  bool keyHeld(Key k) const { return held_.count(k) > 0; }

  // Step 1 of the frame: presses queued since the last frame become this frame's key-downs.
  void beginFrame();

  // What the next frame will see, for a recorder; a player of a recording drops what a watcher
  // pressed and queues what was recorded instead.
  const std::set<Key>& queuedPresses() const { return queued_; }
  const std::set<Key>& queuedReleases() const { return releasedQueued_; }
  const std::set<Key>& heldKeys() const { return held_; }
  void clearQueued() {
    queued_.clear();
    releasedQueued_.clear();
  }
  // Takes `keys` as held without a key-down (a recording that starts with keys already down).
  void setHeld(std::set<Key> keys) { held_ = std::move(keys); }

  static std::optional<Key> keyFromName(std::string_view name);
  static std::string keyName(Key k);

  // For game code: the current world's input.
  static bool getKeyDown(Key k);
  static bool getKey(Key k);

 private:
  std::set<Key> queued_, down_, held_, releasedQueued_;
};

}  // namespace eng
