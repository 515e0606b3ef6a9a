#pragma once
// SettingsMenu: the settings screen's switch and the rules its controls keep. A button bound to "Open"
// shows the screen (the window draws it; headless it is only this flag) and the back key or "Close" hides
// it. While it shows, and in the frame the back key closed it, it holds the back key: the menu's exit
// dialog and the level's pause toggle leave that press alone (holdsBack()).
//
// Every change is stored at once (GameSettings) and applies at once; the sound toggle and the effects
// volume agree: an effects volume of 0 turns the sound off and raising it turns the sound on, each by
// pressing the toggle on screen as a player would (so a level mutes its sources as its own button does).
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class SettingsMenu : public eng::Component {
 public:
  static void describe(eng::Type<SettingsMenu>& t);

  void Open();
  void Close();
  bool isOpen() const { return open_; }

  void update() override;
  void onDisable() override;

  // Stores a setting (GameSettings' keys), keeping the sound toggle in agreement.
  void set(std::string_view key, int value);
  // A setting as the screen shows it: the effects volume reads 0 while the sound is off.
  int shown(std::string_view key) const;

  // The settings screen that shows now, if any.
  static SettingsMenu* current();
  static bool holdsBack();

 private:
  void switchSound(bool on);

  bool open_ = false;
  unsigned long long closedByBackAt_ = ~0ull;  // the frame the back key closed the screen
  // The screen opened last (it stays set for the frame the back key closes it).
  static inline eng::Ref<SettingsMenu> current_{"SettingsMenu.current"};
};

}  // namespace game
