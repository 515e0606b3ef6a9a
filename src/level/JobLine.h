#pragma once
// JobLine: the level HUD's two live readouts. The job line always says what the player should do next
// (answer the phone, drive to the pick-up or the drop-off with the metres left along the road, wait for
// the passengers) and, while the taxi's controls are held, why they are (on a second line, so the line
// stays short enough for its box beside the phone). The speedometer shows the
// taxi's speed in km/h and whether it rolls forward (D) or backward (R).
//
// It only reads the scene: the taxi is the first enabled vehicle tagged "Taxi"; the distance is the
// route guide's length to the active stop, the straight line while the guide has no route. The route it
// measured is kept for the maps and the road ahead to draw, so all of them show the same way.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "route/RouteGuide.h"

namespace eng {
template <class T>
class Type;
class UiText;
class VehicleController;
}  // namespace eng

namespace game {

class JobLine : public eng::Component {
 public:
  eng::Ref<eng::UiText> jobText;
  eng::Ref<eng::UiText> speedText;

  // What the job line says for a state of the level; `metres` is ignored unless a stop is active.
  enum class Step { WaitForCall, AnswerPhone, DriveToPickUp, WaitForPassengers, DriveToDropOff };
  static std::string describeStep(Step step, float metres, bool controlsHeld);
  // "42 km/h D": the speed rounded to whole km/h, R when the taxi moves backwards.
  static std::string describeSpeed(float kmh, bool backwards);

  static void describe(eng::Type<JobLine>& t);

  void update() override;

  // The route to the active stop as of this frame's update; nothing while no stop is open (a call
  // rings, the passengers walk) or the level has no taxi.
  const std::optional<route::GuideRoute>& route() const { return route_; }

 private:
  eng::VehicleController* taxi();

  eng::Ref<eng::VehicleController> taxi_;
  route::RouteGuide guide_;
  std::optional<route::GuideRoute> route_;
};

}  // namespace game
