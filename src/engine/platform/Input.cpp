/*
 * Turns key events that arrive at any moment into a view that stays fixed for a frame, and
 * converts keys to and from text names. press() and release() only fill queues; beginFrame() folds
 * both queues into the down and held sets that the queries read. It therefore has to run once per
 * frame, before game code asks about keys.
 */
#include "engine/platform/Input.h"

#include <cctype>

#include "engine/core/World.h"

namespace eng {
namespace {
struct KeyName {
  Key key;
  const char* name;
};
constexpr KeyName kNames[] = {
    {Key::Escape, "escape"},
    {Key::Enter, "enter"},
    {Key::Space, "space"},
    {Key::Tab, "tab"},
    {Key::Backspace, "backspace"},
    {Key::Up, "up"},
    {Key::Down, "down"},
    {Key::Left, "left"},
    {Key::Right, "right"},
    {Key::F1, "f1"},
    {Key::F2, "f2"},
    {Key::F3, "f3"},
    {Key::F4, "f4"},
    {Key::F5, "f5"},
    {Key::F6, "f6"},
    {Key::F7, "f7"},
    {Key::F8, "f8"},
    {Key::F9, "f9"},
    {Key::F10, "f10"},
    {Key::F11, "f11"},
    {Key::F12, "f12"},
};
}  // namespace

// Drops a queued release of the same key, so when both arrive between two frames the later event
// decides whether the key ends up held.
void Input::press(Key k) {
  queued_.insert(k);
  releasedQueued_.erase(k);
}

void Input::release(Key k) {
  releasedQueued_.insert(k);
}

// Presses are applied before releases, so a key tapped and let go between two frames still counts
// as down for one frame, although keyHeld() is already false. Another press of a key that is still
// held gives no new key-down.
void Input::beginFrame() {
  down_.clear();
  for (Key k : queued_) {
    if (!held_.count(k)) down_.insert(k);
    held_.insert(k);
  }
  queued_.clear();
  for (Key k : releasedQueued_) held_.erase(k);
  releasedQueued_.clear();
}

std::optional<Key> Input::keyFromName(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& kn : kNames)
    if (lower == kn.name) return kn.key;
  if (lower == "back" || lower == "esc") return Key::Escape;
  if (lower == "return") return Key::Enter;
  // Relies on A to Z being consecutive in Key: "c" gives Key::A + 2, which is Key::C.
  if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z')
    return static_cast<Key>(static_cast<int>(Key::A) + (lower[0] - 'a'));
  if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Num0) + (lower[0] - '0'));
  return std::nullopt;
}

std::string Input::keyName(Key k) {
  for (auto& kn : kNames)
    if (kn.key == k) return kn.name;
  int i = static_cast<int>(k);
  if (i >= static_cast<int>(Key::A) && i <= static_cast<int>(Key::Z))
    return std::string(1, static_cast<char>('a' + i - static_cast<int>(Key::A)));
  if (i >= static_cast<int>(Key::Num0) && i <= static_cast<int>(Key::Num9))
    return std::string(1, static_cast<char>('0' + i - static_cast<int>(Key::Num0)));
  return "?";
}

bool Input::getKeyDown(Key k) {
  return World::current().input().keyDown(k);
}
bool Input::getKey(Key k) {
  return World::current().input().keyHeld(k);
}

}  // namespace eng
