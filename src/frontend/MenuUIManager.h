#pragma once
// MenuUIManager: the menu scene's navigation between the main menu, the garage and the level selection,
// the exit dialog and the back key, the rate, more-apps and privacy buttons, the privacy dialogs, and the
// load of the level scene. It asks the ad manager for the menu banner and for two interstitials.
//
// The screen panels themselves are switched by the buttons' own bindings; this component only shows and
// hides the objects named below. A "click" plays buttonSound once on aud before anything else.
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"

namespace eng {
template <class T>
class Type;
class AudioSource;
}  // namespace eng

namespace game {

class MenuUIManager : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> mainMenuBg;
  eng::Ref<eng::SceneObject> robotSelectionBg;
  eng::Ref<eng::SceneObject> robotSelectionBgFireButton;  // shown exactly while the garage is on screen
  eng::Ref<eng::SceneObject> levelSelectionBg;
  eng::Ref<eng::SceneObject> loading;  // the loading overlay (hidden in the scene file)
  eng::Ref<eng::SceneObject> exitPanel;
  eng::Asset<eng::AudioClip> buttonSound;
  eng::Ref<eng::AudioSource> aud;  // taken from this object at start
  eng::Ref<eng::SceneObject> privacyPolicySettingDialogue;
  eng::Ref<eng::SceneObject> GDPRSettingDialogue;

  static void describe(eng::Type<MenuUIManager>& t);

  void start() override;
  void update() override;  // the back key (escape) opens the exit dialog

  void PlayMainMenu();        // main menu -> garage
  void BackRobotSelection();  // garage -> main menu
  void PlayRobotSelection();  // garage -> level selection, with an AdMob interstitial
  void BackLevelSelection();  // level selection -> garage
  void PlayLevelSelection();  // level selection -> loading -> "GamePlay"
  eng::Routine loadLevel();
  void Exit();  // the exit dialog, with an AppLovin interstitial and no click
  void Yes();   // quits
  void No();
  void RateUs();
  void MoreApps();
  void openprivacy();
  void OpenPrivacyPolicySetting();
  void NoPrivacySetting();   // withdraws consent
  void YesPrivacySetting();  // on to the consent setting dialog
  void playAnimation();

 private:
  void click();
};

}  // namespace game
