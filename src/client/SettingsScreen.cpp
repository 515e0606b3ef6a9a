/*
 * Shows the settings window while a settings menu object exists and lets the player change
 * preferences and controls in it. Input comes in through handle(), which turns SDL events into
 * ImGui input state or, while a control waits for its new binding, takes the next press for that
 * control. draw() then builds the window: preferences go through the menu object, while bindings
 * go straight to the player controls and to a file in the data directory. The two methods share
 * the pad button states and the two waiting markers, and release() clears these once the menu has
 * gone.
 */
#include "client/SettingsScreen.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "client/ControlBindings.h"
#include "client/FontSet.h"
#include "client/PlayerControls.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "frontend/SettingsMenu.h"
#include "state/Constants.h"
#include "state/GameSettings.h"

namespace client {

using game::GameSettings;

namespace {

// Indexed by the numeric value of ControlAction, so the order here must follow that enum. A
// missing label would leave a null pointer for draw() to print.
constexpr const char* kActionLabels[kControlActionCount] = {
    "Accelerate", "Brake / reverse", "Steer left",  "Steer right", "Hand brake",  "Back",
    "Pause",      "Big map",         "Full screen", "Horn",        "Camera view", "Look back"};

// SDL's longer button names, as pads print them, so that they fit their button.
std::string shortPadName(const std::string& name) {
  if (name == "leftshoulder") return "LB";
  if (name == "rightshoulder") return "RB";
  if (name == "leftstick") return "LS";
  if (name == "rightstick") return "RS";
  // Other names pass through unchanged, the empty one included; draw() shows that one as "(none)".
  return name;
}

// The keys ImGui's keyboard navigation reads, by SDL scancode (KeysDown has room for all of them).
constexpr std::array<std::pair<ImGuiKey_, SDL_Scancode>, 8> kNavKeys = {{
    {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
    {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
    {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
    {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
    {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
    {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
    {ImGuiKey_Space, SDL_SCANCODE_SPACE},
    {ImGuiKey_Tab, SDL_SCANCODE_TAB},
}};

// Decides which keys handle() keeps from the game while the screen is open.
bool navKey(SDL_Scancode s) {
  return std::any_of(kNavKeys.begin(), kNavKeys.end(), [&](const auto& k) { return k.second == s; });
}

std::string joined(const std::vector<std::string>& names) {
  std::string s;
  // The separator goes in only once something has been added, so two names A and B give "A, B"
  // with no comma at either end.
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s.empty() ? "(none)" : s;
}

// A row of choices stored as 0, 1, 2 ...: radio buttons the arrows walk through.
bool choice(const char* label, int& value, std::initializer_list<const char*> names) {
  // Returns true in the frame a button is pressed, even the one already selected. The names also
  // serve as ImGui ids, so no two rows in the window may share a name.
  bool changed = false;
  ImGui::TextUnformatted(label);
  int i = 0;
  for (const char* n : names) {
    if (i > 0) ImGui::SameLine();
    if (ImGui::RadioButton(n, value == i)) {
      value = i;
      changed = true;
    }
    ++i;
  }
  return changed;
}

}  // namespace

// Needs a current ImGui context, since it writes to its IO at once. The gamepad needs both flags:
// ImGui ignores pad navigation unless the backend also reports a pad.
SettingsScreen::SettingsScreen(PlayerControls& controls, std::filesystem::path dataDir)
    : controls_(controls), dataDir_(std::move(dataDir)) {
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
  io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
  // KeyMap holds indices into KeysDown, and handle() fills that array by scancode, so the scancode
  // itself is the index.
  for (const auto& [key, code] : kNavKeys) io.KeyMap[key] = code;
}

bool SettingsScreen::shown(eng::World&) {
  return game::SettingsMenu::current() != nullptr;
}

// Once the menu has gone, handle() turns every event away, so the release of a key still held at
// that moment would never arrive and ImGui would go on seeing it pressed. Dropping the waiting
// markers keeps the next opening from starting in the middle of a rebinding.
void SettingsScreen::release() {
  ImGuiIO& io = ImGui::GetIO();
  std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
  std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
  pad_.fill(false);
  waitingKey_.reset();
  waitingPad_.reset();
}

// True means the event was used up here; false lets it go on to the game.
bool SettingsScreen::handle(const SDL_Event& e, eng::World& world, glm::vec2 pointer) {
  if (!shown(world)) return false;
  ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Scancode s = e.key.keysym.scancode;
      const bool down = e.type == SDL_KEYDOWN;
      // A waiting control comes before all other key handling, so Escape ends the wait here
      // instead of closing the screen, and a navigation key can be bound like any other.
      if (waitingKey_) {
        // The key that pressed the button may still be held: its repeats and its release must not
        // count as the choice.
        if (!down || e.key.repeat) return true;
        if (s != SDL_SCANCODE_ESCAPE) {
          ControlBindings b = controls_.bindings();
          // Replaces the action's whole list, so an action that had two keys is left with the one
          // just pressed.
          b.keys[static_cast<size_t>(*waitingKey_)] = {static_cast<int>(s)};
          rebind(b);
        }
        waitingKey_.reset();
        return true;
      }
      // The back key goes on to the game, which closes the screen.
      if (s == SDL_SCANCODE_ESCAPE) return false;
      if (s >= 0 && s < static_cast<int>(std::size(io.KeysDown))) io.KeysDown[s] = down;
      // Keys the screen navigates by stay here; the rest (a pause key, full screen) reach the game.
      return navKey(s);
    }
    case SDL_MOUSEMOTION:
      // The caller's pointer is used rather than the event's own coordinates; it has to be in the
      // same units as the width and height given to draw().
      io.MousePos = ImVec2(pointer.x, pointer.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      io.MousePos = ImVec2(pointer.x, pointer.y);
      // Only the left button presses widgets, but the others are used up as well.
      if (e.button.button == SDL_BUTTON_LEFT) io.MouseDown[0] = e.type == SDL_MOUSEBUTTONDOWN;
      return true;
    case SDL_MOUSEWHEEL:
      // Added up because several wheel events can arrive between two frames; ImGui clears the sum
      // each frame.
      io.MouseWheel += static_cast<float>(e.wheel.y);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      // Touches do nothing to the widgets but are kept from the game behind the window.
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      const int button = e.cbutton.button;
      if (waitingPad_) {
        if (!down) return true;
        // B leaves the old binding in place, so it cannot be chosen as a new one here.
        if (button != SDL_CONTROLLER_BUTTON_B) {
          ControlBindings b = controls_.bindings();
          b.padButtons[static_cast<size_t>(*waitingPad_)] = button;
          rebind(b);
        }
        waitingPad_.reset();
        return true;
      }
      // The slots of pad_ are press, up, down, left, right; draw() reads them by the same numbers.
      switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
          pad_[0] = down;
          return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          pad_[1] = down;
          return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          pad_[2] = down;
          return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          pad_[3] = down;
          return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          pad_[4] = down;
          return true;
        default:
          return false;  // B (back) and the rest go on to the game
      }
    }
    default:
      return false;
  }
}

// draw() only stores the sensitivity in the menu; the controls steer by it after this has been
// called.
void SettingsScreen::apply(eng::World& world) {
  controls_.setSteeringSpeed(GameSettings::steeringSpeed(world.prefs()));
}

// The bindings take effect before they are written, so a failed save costs only their permanence
// and is logged.
void SettingsScreen::rebind(const ControlBindings& bindings) {
  controls_.setBindings(bindings);
  std::string error;
  if (!bindings.saveTo(dataDir_, error))
    eng::Log::error(error + "; the new controls last until the game closes");
}

void SettingsScreen::draw(eng::World& world, const FontSet& fonts, float width, float height) {
  game::SettingsMenu* menu = game::SettingsMenu::current();
  if (!menu) {
    // Runs once, on the first frame that finds the menu gone.
    if (wasShown_) release();
    wasShown_ = false;
    return;
  }
  const bool appearing = !wasShown_;
  wasShown_ = true;
  ImGuiIO& io = ImGui::GetIO();
  io.NavInputs[ImGuiNavInput_Activate] = pad_[0] ? 1.0f : 0.0f;
  io.NavInputs[ImGuiNavInput_DpadUp] = pad_[1] ? 1.0f : 0.0f;
  io.NavInputs[ImGuiNavInput_DpadDown] = pad_[2] ? 1.0f : 0.0f;
  io.NavInputs[ImGuiNavInput_DpadLeft] = pad_[3] ? 1.0f : 0.0f;
  io.NavInputs[ImGuiNavInput_DpadRight] = pad_[4] ? 1.0f : 0.0f;

  // The tighter direction decides: 1920 by 1080 gives 1.5 and a 30 pixel font, while 640 by 360
  // would give 0.5 and is held at 0.6 to stay readable.
  const float scale = std::max(0.6f, std::min(width / 1280.0f, height / 720.0f));
  const float fontPx = 20.0f * scale;
  ImGui::PushFont(fonts.pick(fontPx));
  ImGuiStyle& style = ImGui::GetStyle();
  // The style is global to ImGui, so the whole of it is copied and put back at the end; a return
  // in between would leave the changes on every other window.
  const ImGuiStyle saved = style;
  style.WindowRounding = 8.0f * scale;
  style.FrameRounding = 4.0f * scale;
  style.WindowPadding = ImVec2(24.0f * scale, 20.0f * scale);
  style.FramePadding = ImVec2(10.0f * scale, 5.0f * scale);
  style.ItemSpacing = ImVec2(12.0f * scale, 7.0f * scale);
  style.Colors[ImGuiCol_WindowBg] = ImVec4(0.1f, 0.11f, 0.14f, 0.97f);
  style.Colors[ImGuiCol_NavHighlight] = ImVec4(1.0f, 0.8f, 0.0f, 1.0f);
  style.Colors[ImGuiCol_SliderGrab] = ImVec4(1.0f, 0.8f, 0.0f, 1.0f);
  style.Colors[ImGuiCol_CheckMark] = ImVec4(1.0f, 0.8f, 0.0f, 1.0f);

  // A backdrop over the game, as the game's own dialogs have.
  ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(width, height), IM_COL32(0, 0, 0, 150));
  // At least 10 pixels stay free on each side: a 640 by 360 screen gets 620 by 340, not the scaled
  // 696 by 384.
  const ImVec2 size(std::min(width - 20.0f, 1160.0f * scale), std::min(height - 20.0f, 640.0f * scale));
  ImGui::SetNextWindowPos(ImVec2(width * 0.5f, height * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(size, ImGuiCond_Always);
  if (appearing) ImGui::SetNextWindowFocus();
  ImGui::Begin("Settings", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PushFont(fonts.pick(fontPx * 1.6f));
  ImGui::TextUnformatted("Settings");
  ImGui::PopFont();
  ImGui::Separator();

  // Two columns: the settings on the left, the controls on the right.
  const float gap = ImGui::GetStyle().ItemSpacing.x * 3.0f;
  const float columnWidth = (ImGui::GetContentRegionAvail().x - gap) * 0.42f;
  ImGui::BeginGroup();
  ImGui::PushItemWidth(columnWidth);
  auto slider = [&](const char* label, const std::string& key, bool first) {
    int v = menu->shown(key);
    ImGui::TextUnformatted(label);
    // The "##" hides the id, as the label already stands above the slider.
    const std::string id = std::string("##") + key;
    if (ImGui::SliderInt(id.c_str(), &v, 0, 100, "%d",
                         ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput))
      menu->set(key, v);
    // Applies to the last widget submitted, so it must stay right behind the slider.
    if (first && appearing) ImGui::SetItemDefaultFocus();
  };
  slider("Music volume", GameSettings::musicVolume, true);
  slider("Effects volume", GameSettings::effectsVolume, false);
  if (world.prefs().getInt(game::Constants::soundPref) == 0)
    ImGui::TextDisabled("Sound is off: raise the effects volume.");
  int camera = menu->shown(GameSettings::cameraMode);
  // The position in the list is the stored value, so reordering the names would change what saved
  // settings mean.
  if (choice("Camera", camera, {"Near", "Far", "Bonnet"})) menu->set(GameSettings::cameraMode, camera);
  int quality = menu->shown(GameSettings::graphicsQuality);
  if (choice("Graphics", quality, {"Low", "Medium", "High"}))
    menu->set(GameSettings::graphicsQuality, quality);
  slider("Steering sensitivity", GameSettings::steeringSensitivity, false);
  bool fps = menu->shown(GameSettings::showFrameRate) != 0;
  ImGui::Spacing();
  if (ImGui::Checkbox("Show the frame rate", &fps)) menu->set(GameSettings::showFrameRate, fps ? 1 : 0);
  ImGui::PopItemWidth();
  ImGui::EndGroup();

  ImGui::SameLine(0.0f, gap);
  ImGui::BeginGroup();
  ImGui::TextUnformatted("Controls");
  const ControlBindings& b = controls_.bindings();
  const float actionWidth = ImGui::GetFontSize() * 7.5f;
  const float rest = ImGui::GetContentRegionAvail().x - actionWidth;
  const float keyWidth = rest * 0.56f;
  // Leaves room for the spacing between the buttons: with 600 pixels to share and a spacing of 12,
  // the key button gets 336 and the pad button 240.
  const float padWidth = rest * 0.44f - ImGui::GetStyle().ItemSpacing.x * 2.0f;
  // Cursor positions count from the window's edge, not the column's, so each row adds its offset
  // to this start.
  const float x0 = ImGui::GetCursorPosX();
  for (int i = 0; i < kControlActionCount; ++i) {
    const auto a = static_cast<ControlAction>(i);
    // Two rows may show the same text, such as "(none)"; the row number keeps their button ids
    // apart.
    ImGui::PushID(i);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(kActionLabels[i]);
    ImGui::SameLine();
    ImGui::SetCursorPosX(x0 + actionWidth);
    // An empty marker equals no row number, so no prompt shows unless this row is waiting.
    const std::string keys = waitingKey_ == i ? "Press a key..." : joined(b.keyNames(a));
    if (ImGui::Button((keys + "##key").c_str(), ImVec2(keyWidth, 0))) {
      waitingKey_ = i;
      // Starting one wait ends the other, so a single control at most is waiting.
      waitingPad_.reset();
    }
    if (ControlBindings::padAction(a)) {
      ImGui::SameLine();
      const std::string name = shortPadName(b.padButtonName(a));
      const std::string pad =
          waitingPad_ == i ? "Press a button..." : "Pad " + (name.empty() ? std::string("(none)") : name);
      if (ImGui::Button((pad + "##pad").c_str(), ImVec2(padWidth, 0))) {
        waitingPad_ = i;
        waitingKey_.reset();
      }
    }
    ImGui::PopID();
  }
  if (ImGui::Button("Reset controls to defaults", ImVec2(actionWidth + keyWidth, 0)))
    rebind(ControlBindings::defaults());
  ImGui::EndGroup();

  ImGui::Separator();
  // The rest of the frame is still drawn after this, without touching the menu again; release()
  // follows on the next draw that finds none.
  if (ImGui::Button("Close", ImVec2(ImGui::GetFontSize() * 8.0f, 0))) menu->Close();
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ImGui::TextDisabled(waitingKey_ || waitingPad_ ? "Press the new key or button; Escape keeps the old one."
                                                 : "Arrows move, Enter presses, Escape closes.");
  // The focus is always drawn: a player on keys or a pad must see where it is from the first frame.
  if (GImGui->NavWindow == ImGui::GetCurrentWindow()) GImGui->NavDisableHighlight = false;
  ImGui::End();
  style = saved;
  ImGui::PopFont();
}

}  // namespace client
