#pragma once
// FreeRideController: free ride, the open city without a countdown. Calls come one after another; each
// draws a pick-up bay and a drop-off bay from the city's bays (those of every level, seeded through the
// game's random draws), makes a ride of them from the "FreeRideJob" template and hands it to the level's
// own job machinery: the phone rings with a message made from a few phrases and the bays' place names,
// the level controller hands out the ride's two bays, and the taxi parks, boards, drives and parks as in
// any level. The controller watches the leg with the passengers aboard (its time, hits, hard braking
// and the tries at the drop-off bay), pays the fare and tip into "totalCoins" when the taxi parks there,
// shows the customer's stars, keeps the running totals (FreeRideStats) and lets the next call ring.
//
// A hit pedestrian or a drive into the water ends the ride under way only: no fare, the ride's bays
// and riders go, the taxi is put back on the lane nearest to where it last drove on the road, and the
// next call comes. Made from the "FreeRide" template by the level controller when Constants::freeRide
// is set; it publishes itself in `instance` when it wakes.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "level/FreeRideFare.h"

namespace eng {
template <class T>
class Type;
class UiText;
}  // namespace eng
namespace route {
class RoadGraph;
}

namespace game {

class FreeRideBumper;
class PassengerController;
class PickandDropController;

class FreeRideController : public eng::Component {
 public:
  eng::Ref<eng::UiText> rideText;  // the HUD line: ride number, earnings, streak
  // Shown at each drop-off until the next call slides the phone into its place.
  eng::Ref<eng::SceneObject> resultPanel;
  eng::Ref<eng::UiText> starsText;
  eng::Ref<eng::UiText> payText;
  eng::Ref<eng::UiText> noticeText;  // why a ride was lost
  float minRideMetres = 150.0f;      // straight-line distance a drop-off is at least from its pick-up
  float hardBrake = 6.0f;            // m/s² of deceleration that jolts the passengers
  float hardBrakeShed = 6.9f;        // m/s (25 km/h) shed at such a jolt in one braking: a hard stop
  float resultSeconds = 8.0f;

  static inline eng::Ref<FreeRideController> instance{"FreeRideController.instance"};

  FreeRideController();
  ~FreeRideController() override;

  static void describe(eng::Type<FreeRideController>& t);

  void wake() override;
  void start() override;
  void update() override;

  // The current ride's object (its children: the pick-up bay, then the drop-off bay); null between rides.
  eng::SceneObject* rideObject() const { return job_.get(); }
  // The customer's message for the call that is being answered; draws the next ride if none is drawn.
  const std::string& message();
  // The taxi parked at the ride's drop-off: pays, rates, stores the totals, starts the next call.
  void Delivered();
  // A hit pedestrian or the water: ends the ride under way (if any) and puts the taxi back on the road.
  void Lost(const std::string& why);
  void HideResult();

  int ridesDelivered() const { return delivered_; }
  int ridesLost() const { return lost_; }
  int streak() const { return streak_; }
  // What the rides delivered since the scene loaded paid, fares and tips.
  int earnings() const { return earnings_; }
  // The last delivered ride's numbers and what it paid.
  const FreeRideFare::Ride& lastRide() const { return lastRide_; }
  const FreeRideFare::Result& lastResult() const { return lastResult_; }
  // Route length of the ride drawn now (pick-up to drop-off), metres.
  float rideMetres() const { return metres_; }

 private:
  enum class Leg { None, Called, ToPick, Boarding, ToDrop };
  struct Spot {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::string place;
  };
  struct RoadPose {
    glm::vec3 point{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
  };

  void collectSpots();
  void drawRide();
  float routeMetres(const Spot& from, const Spot& to) const;
  float verdictSeconds() const;
  PickandDropController* taxi();
  void watchLeg(PickandDropController& taxi);
  void recordRoadPose(eng::SceneObject& taxi);
  void putBackOnRoad(eng::SceneObject& taxi);
  void clearRide(PickandDropController* taxi);
  void showHud();

  std::vector<Spot> spots_;
  std::unique_ptr<route::RoadGraph> roads_;
  eng::Ref<eng::SceneObject> job_;
  std::vector<eng::Ref<eng::SceneObject>>
      spent_;  // the last ride's object and riders, cleared at the next draw
  eng::Ref<PickandDropController> taxi_;
  eng::Ref<FreeRideBumper> bumper_;
  Leg leg_ = Leg::None;
  std::string message_;
  float metres_ = 0.0f;
  double departedAt_ = 0.0;
  int hitsAtStart_ = 0;
  int hardBrakes_ = 0;
  bool braking_ = false;
  bool shedCounted_ = false;
  float shed_ = 0.0f;
  int parkTries_ = 0;
  int lastParkCounter_ = 0;
  float lastSpeed_ = 0.0f;
  bool haveRoadPose_ = false;
  RoadPose roadPose_;
  double roadPoseAt_ = -1e9;
  double lostAt_ = -1e9;
  int delivered_ = 0;
  int lost_ = 0;
  int streak_ = 0;
  int earnings_ = 0;
  int rideNumber_ = 0;
  FreeRideFare::Ride lastRide_;
  FreeRideFare::Result lastResult_;
};

}  // namespace game
