#pragma once
// RobotSelection: the taxi garage. Shows one taxi model at a time, steps through them in a ring, shows the
// cash and the price of the taxi on display, fills its speed, power and torque bars, buys it with earned
// cash and offers play for an owned one. Its product is Constants::selectedTaxi, the taxi on display.
//
// Ownership lives in the store: "selectedTaxi" + index holds 1 for an owned taxi. The scene is laid out
// with the play button shown (taxi 0 is always owned); the buttons change only on next, previous and buy.
// Taxis, TaxiPrices, speed_, power_ and torque_ are parallel arrays indexed by taxi number.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class ClipPlayer;
class UiSlider;
class UiText;
}  // namespace eng

namespace game {

class RobotSelection : public eng::Component {
 public:
  std::vector<eng::Ref<eng::SceneObject>> Taxis;
  std::vector<int> TaxiPrices;
  int counter = 0;                       // index of the taxi on display
  eng::Ref<eng::ClipPlayer> cameraAnim;  // the garage camera; its default clip is "RobotViewAnim"
  eng::Ref<eng::SceneObject> playButton;
  eng::Ref<eng::SceneObject> buyButton;
  eng::Ref<eng::UiText> totalCashText;
  eng::Ref<eng::UiText> priceText;
  eng::Ref<eng::UiSlider> power;
  eng::Ref<eng::UiSlider> torque;
  eng::Ref<eng::UiSlider> speed;
  std::vector<float> speed_;  // bar targets per taxi, in the bars' own range
  std::vector<float> power_;
  std::vector<float> torque_;

  static void describe(eng::Type<RobotSelection>& t);

  void start() override;
  void update() override;  // cash and price texts

  void NextRobot();
  void PrevRobot();
  void Buy();  // silently refused when the cash does not cover the price
  void Play();
  void FireCheckDown();  // camera clip forwards
  void FireCheckUp();    // camera clip backwards from its end
  void stats(int i);
  eng::Routine speed_Slide1(int j);
  eng::Routine power_Slide1(int j);
  eng::Routine torqued_Slide1(int j);

 private:
  void hideTaxis();
  void showOwnership();
  // Climbs from 0 in steps of 0.05 and stops on the last step below the target.
  eng::Routine fill(eng::Ref<eng::UiSlider> bar, float target);
};

}  // namespace game
