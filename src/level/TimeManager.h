#pragma once
// TimeManager: the countdown of a job, drawn at random between 300 and 360 s and shown as "MM : SS".
// It runs in scaled game time and stops for good at time-up, which fails the level once, or when the
// level failed otherwise. Placed on the countdown display object, it also pauses while the display is
// hidden between jobs.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class UiText;
}  // namespace eng

namespace game {

class TimeManager : public eng::Component {
 public:
  float timer = 0.0f;  // seconds left
  int minutes = 0;
  int seconds = 0;
  eng::Ref<eng::UiText> timerText;

  static inline eng::Ref<TimeManager> instance{"TimeManager.instance"};

  static constexpr float kShortest = 300.0f;
  static constexpr float kLongest = 360.0f;

  static void describe(eng::Type<TimeManager>& t);

  void wake() override;
  void start() override;
  void update() override;

  // A fresh countdown for a new job; the display follows on the next counting frame.
  void ResetTime();
};

}  // namespace game
