#include "frontend/SettingsMenu.h"

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "frontend/SoundSetting.h"
#include "state/Constants.h"
#include "state/GameSettings.h"

namespace game {

void SettingsMenu::describe(eng::Type<SettingsMenu>& t) {
  t.op("Open", &SettingsMenu::Open);
  t.op("Close", &SettingsMenu::Close);
}

void SettingsMenu::Open() {
  open_ = true;
  current_ = this;
}

void SettingsMenu::Close() {
  open_ = false;
}

void SettingsMenu::onDisable() {
  open_ = false;
}

void SettingsMenu::update() {
  if (open_ && world().input().keyDown(eng::Key::Escape)) {
    open_ = false;
    closedByBackAt_ = world().frameCount();
  }
}

SettingsMenu* SettingsMenu::current() {
  SettingsMenu* m = current_.get();
  return m && m->open_ && m->object().activeInHierarchy() ? m : nullptr;
}

bool SettingsMenu::holdsBack() {
  SettingsMenu* m = current_.get();
  return m && (m->open_ || m->closedByBackAt_ == m->world().frameCount());
}

int SettingsMenu::shown(std::string_view key) const {
  eng::PreferenceStore& store = world().prefs();
  if (key == GameSettings::effectsVolume && store.getInt(Constants::soundPref) == 0) return 0;
  return GameSettings::get(store, key);
}

void SettingsMenu::set(std::string_view key, int value) {
  eng::PreferenceStore& store = world().prefs();
  if (key != GameSettings::effectsVolume) {
    GameSettings::set(store, key, value);
    return;
  }
  const bool soundOn = store.getInt(Constants::soundPref) != 0;
  // The volume the sound comes back at stays stored while the sound is off.
  if (value > 0) GameSettings::set(store, key, value);
  if (value == 0 && soundOn) switchSound(false);
  if (value > 0 && !soundOn) switchSound(true);
}

void SettingsMenu::switchSound(bool on) {
  // The toggle on screen, pressed as the player would: in a level it also mutes the scene's sources.
  const char* op = on ? "SoundOn" : "SoundOff";
  auto& ui = world().system<eng::UiSystem>();
  for (const auto& item : ui.layout()) {
    if (!item.button || !ui.refusal(*item.button).empty()) continue;
    for (const eng::Binding& b : item.button->bindings)
      if (b.component == "SoundSetting" && b.op == op) {
        // Pressed now rather than next frame, so that the screen reads the new state at once.
        item.button->invokeBindings();
        return;
      }
  }
  // No toggle on screen: the setting alone, applied by the toggles when they start.
  for (SoundSetting* s : world().findAll<SoundSetting>()) {
    on ? s->SoundOn() : s->SoundOff();
    return;
  }
  world().prefs().setInt(Constants::soundPref, on ? 1 : 0);
}

}  // namespace game
