/*
 * Runs free ride as a loop: a ride is drawn when its message is asked for, followed leg by leg,
 * and closed by Delivered or Lost. The legs advance by polling Constants::activeCounter and
 * whether the taxi's body is kinematic, so update has to run while a ride is on. The tallies of
 * the last leg are reset at departure and judged in Delivered. Both endings put leg_ back to None
 * before they ring the phone, which is what makes the next message a new ride.
 */
#include "level/FreeRideController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Describe.h"
#include "engine/core/Str.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/motion/PathContainer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiText.h"
#include "level/FreeRideBumper.h"
#include "level/LevelController.h"
#include "level/LevelObjective.h"
#include "level/PassengerController.h"
#include "level/PhoneCallController.h"
#include "level/PickandDropController.h"
#include "route/RoadGraph.h"
#include "state/Constants.h"
#include "state/FreeRideStats.h"

namespace game {
namespace {

// The city in three bands from north to south and three from west to east, each with the name the
// customers give it.
constexpr std::array<std::array<const char*, 3>, 3> kQuarters = {{
    {"Mill Street", "Tower Avenue", "North Gate"},
    {"Elm Row", "Fountain Square", "Gallery Road"},
    {"Hill Lane", "River Walk", "Harbour Road"},
}};

// What a customer says; {from} and {to} are the place names of the pick-up and the drop-off.
constexpr std::array<const char*, 6> kPhrases = {
    "Hi! I'm at the stop on {from}. Could you take me to {to}?",
    "Taxi, please! We're on {from}, going to {to}. No rush.",
    "Hello? We're waiting on {from} and we're late for {to}. Hurry!",
    "Good evening. Pick us up on {from}, then {to}, please.",
    "Hey! I'm on {from} with heavy bags, going to {to}.",
    "Morning! Could you run us from {from} over to {to}?",
};

// The search resumes behind the inserted value, so a value that contains the key is not expanded
// again and the loop ends. A text without the key comes back unchanged.
std::string fill(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

// A unit heading in the ground plane. A vector with no level part gives +z instead of a division
// by zero.
glm::vec3 flat(glm::vec3 v) {
  v.y = 0.0f;
  float n = glm::length(v);
  return n > 1e-4f ? v / n : glm::vec3(0.0f, 0.0f, 1.0f);
}

// Two bays closer than this are one bay (levels share some of the city's stops).
constexpr float kSameBay = 4.0f;
// A call never comes from a bay this close to the taxi.
constexpr float kNearTaxi = 60.0f;
// The taxi counts as on the road when a lane runs its way (or the other way) this close beside it.
constexpr float kOnRoad = 4.0f;

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares RoadGraph,
// and the unique_ptr needs the full type to delete it.
FreeRideController::FreeRideController() = default;
FreeRideController::~FreeRideController() = default;

// HideResult is also scheduled and cancelled by its name, so the string here must match those in
// Delivered and Lost.
void FreeRideController::describe(eng::Type<FreeRideController>& t) {
  t.field("rideText", &FreeRideController::rideText);
  t.field("resultPanel", &FreeRideController::resultPanel);
  t.field("starsText", &FreeRideController::starsText);
  t.field("payText", &FreeRideController::payText);
  t.field("noticeText", &FreeRideController::noticeText);
  t.field("minRideMetres", &FreeRideController::minRideMetres);
  t.field("hardBrake", &FreeRideController::hardBrake);
  t.field("hardBrakeShed", &FreeRideController::hardBrakeShed);
  t.field("resultSeconds", &FreeRideController::resultSeconds);
  t.op("Delivered", &FreeRideController::Delivered);
  t.op("Lost", &FreeRideController::Lost);
  t.op("HideResult", &FreeRideController::HideResult);
}

void FreeRideController::wake() {
  instance = this;
}

void FreeRideController::start() {
  instance = this;
  collectSpots();
  const nlohmann::json& settings = world().scenes().settings();
  if (settings.is_object() && settings.contains("roads")) {
    // On a missing or unreadable road section roads_ stays null. Fares then use straight lines,
    // and no road pose is recorded to return the taxi to.
    std::string error;
    if (auto graph = route::RoadGraph::fromJson(settings["roads"], error))
      roads_ = std::make_unique<route::RoadGraph>(std::move(*graph));
    else
      eng::Log::error(eng::str("scenes/", world().scenes().activeName(), ".json: settings.", error,
                               "; free ride measures fares in straight lines"));
  }
  if (auto* objective = world().findFirst<LevelObjective>(true)) {
    if (eng::UiText* title = objective->title.get()) title->setText("Free ride");
    if (eng::UiText* text = objective->text.get())
      text->setText(
          "The city is yours, and no clock is running.\nCalls come one after another: the faster and "
          "smoother\nthe ride, the better the fare, the tip and the stars.\nHit someone or end up in "
          "the water and that ride is off.");
  }
  if (resultPanel) resultPanel->setActive(false);
  if (spots_.size() < 2)
    eng::Log::error("free ride: the level scene has fewer than two bays to send calls from");
}

// The direct children of each level are its bays. Of bays that count as the same, the first one
// met keeps its position and rotation, so the order of the levels matters.
void FreeRideController::collectSpots() {
  spots_.clear();
  LevelController* lc = LevelController::instance.get();
  if (!lc) return;
  for (const auto& levelRef : lc->levels) {
    eng::SceneObject* level = levelRef.get();
    if (!level) continue;
    for (eng::Transform* position : level->transform().children()) {
      glm::vec3 p = position->position();
      bool known = std::any_of(spots_.begin(), spots_.end(),
                               [&](const Spot& s) { return glm::length(s.position - p) < kSameBay; });
      if (!known) spots_.push_back({p, position->rotation(), {}});
    }
  }
  if (spots_.empty()) return;
  // The bands divide the box around the kept bays, so a place name depends on the spread of all
  // bays and can be given only after the last is collected.
  glm::vec3 lo = spots_.front().position, hi = lo;
  for (const Spot& s : spots_) {
    lo = glm::min(lo, s.position);
    hi = glm::max(hi, s.position);
  }
  // Gives the third of the range that v lies in: for 0 to 300, 150 gives 1, and 300 gives 3,
  // clamped to 2. A range under one metre gives the middle band and avoids dividing by almost
  // zero.
  auto band = [](float v, float a, float b) {
    if (b - a < 1.0f) return 1;
    return std::clamp(static_cast<int>((v - a) / (b - a) * 3.0f), 0, 2);
  };
  for (Spot& s : spots_) {
    const int west = band(s.position.x, lo.x, hi.x);
    // The table's first row is the northern one, so the band is flipped: the largest z has band 2
    // and becomes row 0.
    const int north = 2 - band(s.position.z, lo.z, hi.z);  // +z is north
    s.place = kQuarters[static_cast<size_t>(north)][static_cast<size_t>(west)];
  }
}

// Falls back to the straight distance without a road graph or when the route has fewer than two
// points, so a ride still gets a length.
float FreeRideController::routeMetres(const Spot& from, const Spot& to) const {
  const float straight = glm::length(to.position - from.position);
  if (!roads_) return straight;
  const glm::vec3 fromHeading = from.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 toHeading = to.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  const std::vector<glm::vec3> path = roads_->route(from.position, fromHeading, to.position, toHeading);
  if (path.size() < 2) return straight;
  // The route's ends need not coincide with the bays, so the gaps count too: 5 m to the first
  // point, 200 m along the route and 4 m to the bay make 209 m.
  float metres = glm::length(path.front() - from.position) + glm::length(to.position - path.back());
  for (size_t i = 1; i < path.size(); ++i) metres += glm::length(path[i] - path[i - 1]);
  return metres;
}

// An early return leaves job_ null and leg_ at None, so the next call to message() tries again and
// until then the previous text is returned.
void FreeRideController::drawRide() {
  for (auto& r : spent_)
    if (eng::SceneObject* o = r.get()) world().destroy(*o);
  spent_.clear();
  job_.reset();
  leg_ = Leg::None;
  if (spots_.size() < 2) return;
  const int n = static_cast<int>(spots_.size());
  // Not the bay the taxi stands in (the last drop-off, say): its volumes would take the park at once.
  int pick = eng::Random::range(0, n);
  // The tries are limited so that the loop ends even where every bay is near the taxi. The last
  // draw then stands.
  if (PickandDropController* pd = taxi()) {
    const glm::vec3 at = pd->transform().position();
    for (int tries = 0;
         tries < 12 && glm::length(spots_[static_cast<size_t>(pick)].position - at) < kNearTaxi; ++tries)
      pick = eng::Random::range(0, n);
  }
  int drop = pick;
  // A short hop is no ride: try a few draws for a drop-off far enough, then take the farthest seen.
  float farthest = -1.0f;
  for (int tries = 0; tries < 12; ++tries) {
    int d = eng::Random::range(0, n);
    // Drawing the pick-up bay again uses up a try.
    if (d == pick) continue;
    float apart =
        glm::length(spots_[static_cast<size_t>(d)].position - spots_[static_cast<size_t>(pick)].position);
    if (apart > farthest) {
      farthest = apart;
      drop = d;
    }
    // Leaving here keeps this draw, since earlier ones were all shorter than minRideMetres. With
    // 150 m wanted, draws of 80, 120 and 160 m stop at 160; if none reaches 150, the longest seen
    // is used.
    if (apart >= minRideMetres) break;
  }
  // Reached when all twelve draws hit the pick-up bay. The next index, wrapping at the end,
  // differs from it because there are at least two bays.
  if (drop == pick) drop = (pick + 1) % n;
  const Spot& from = spots_[static_cast<size_t>(pick)];
  const Spot& to = spots_[static_cast<size_t>(drop)];

  eng::SceneObject* job = world().instantiate("FreeRideJob");
  if (!job) return;  // the template's problems are logged where it is read
  job->setName(eng::str("FreeRide", rideNumber_ + 1));
  eng::Transform* pickBay = job->transform().find("Pick");
  eng::Transform* dropBay = job->transform().find("Drop");
  if (!pickBay || !dropBay) {
    eng::Log::error("templates/FreeRideJob.json: /FreeRideJob: needs the children 'Pick' and 'Drop'");
    world().destroy(*job);
    return;
  }
  pickBay->setPose(from.position, from.rotation);
  dropBay->setPose(to.position, to.rotation);
  job_ = job;
  // Counted once the job has both its bays, so a failed template uses up no number. That is why
  // the name above adds one.
  rideNumber_ += 1;
  metres_ = routeMetres(from, to);
  // Must be zero before leg_ becomes Called: a 2 left from the last ride would carry watchLeg
  // straight on to Boarding.
  Constants::activeCounter = 0;
  Constants::totalPositions = 2;
  // Both bays can lie in the same quarter, and the customer would otherwise ask to go from Elm Row
  // to Elm Row.
  std::string to_place = to.place == from.place ? "the other end of " + to.place : to.place;
  const std::string phrase =
      kPhrases[static_cast<size_t>(eng::Random::range(0, static_cast<int>(kPhrases.size())))];
  message_ = fill(fill(phrase, "{from}", from.place), "{to}", to_place);
  leg_ = Leg::Called;
  eng::Log::info(eng::str("free ride: call ", rideNumber_, " from ", from.place, " to ", to.place, ", ",
                          eng::fixed(metres_, 0), " m by road"));
}

// Asking again during a ride returns the same text and does not draw another ride.
const std::string& FreeRideController::message() {
  if (leg_ == Leg::None || !job_) drawRide();
  return message_;
}

// Keeps the taxi found last while it is active and searches again once it is not, so a swapped
// taxi is picked up by itself.
PickandDropController* FreeRideController::taxi() {
  if (PickandDropController* pd = taxi_.get(); pd && pd->object().activeInHierarchy()) return pd;
  taxi_.reset();
  for (PickandDropController* pd : world().findAll<PickandDropController>())
    if (pd->object().activeInHierarchy()) {
      taxi_ = pd;
      // An existing counter is reused, so its total runs on across rides. Delivered therefore
      // works with the difference from hitsAtStart_.
      FreeRideBumper* bumper = pd->getComponent<FreeRideBumper>();
      if (!bumper) bumper = &pd->object().addComponent<FreeRideBumper>();
      bumper_ = bumper;
      return pd;
    }
  return nullptr;
}

void FreeRideController::update() {
  PickandDropController* pd = taxi();
  if (pd) {
    recordRoadPose(pd->object());
    watchLeg(*pd);
  }
  showHud();
}

// Remembers the last lane the taxi drove on, at most four times a second. Away from any lane the
// old pose stays, which is what putBackOnRoad needs after a plunge.
void FreeRideController::recordRoadPose(eng::SceneObject& car) {
  if (!roads_) return;
  const double now = eng::Time::time();
  if (now - roadPoseAt_ < 0.25) return;
  auto* body = car.getComponent<eng::RigidBody>();
  if (body && body->isKinematic) return;
  // Set before the lane search, so a miss also waits a quarter of a second before the next one.
  roadPoseAt_ = now;
  const glm::vec3 p = car.transform().position();
  const glm::vec3 heading = flat(car.transform().forward());
  // The taxi's own heading is tried first, then its reverse, so driving against the traffic also
  // yields a pose. The stored direction is the lane's.
  for (glm::vec3 way : {heading, -heading})
    if (auto lane = roads_->laneBeside(p, way, kOnRoad)) {
      roadPose_ = {lane->point, lane->direction};
      haveRoadPose_ = true;
      return;
    }
}

void FreeRideController::watchLeg(PickandDropController& pd) {
  auto* body = pd.getComponent<eng::RigidBody>();
  const bool frozen = body && body->isKinematic;
  // These are separate tests, not a chain of else, so one frame can pass through several legs if
  // the counter has moved on by more than one.
  if (leg_ == Leg::Called && Constants::activeCounter >= 1) leg_ = Leg::ToPick;
  if (leg_ == Leg::ToPick && Constants::activeCounter >= 2) leg_ = Leg::Boarding;
  // The body is kinematic while the taxi is held for boarding, and its release is the departure.
  // It must already be held when the counter reaches 2, or the leg passes in that same frame.
  if (leg_ == Leg::Boarding && !frozen) {
    leg_ = Leg::ToDrop;
    departedAt_ = eng::Time::time();
    hitsAtStart_ = bumper_ ? bumper_->hits : 0;
    hardBrakes_ = 0;
    braking_ = false;
    shedCounted_ = false;
    parkTries_ = 0;
    // Starts from the present value, so a counter still above zero from the pick-up is not taken
    // for a first try at the drop-off.
    lastParkCounter_ = pd.parkCounter;
    lastSpeed_ = 0.0f;
  }
  if (leg_ != Leg::ToDrop) return;
  const float speed = body ? glm::length(body->velocity()) : 0.0f;
  const float dt = eng::Time::deltaTime();
  // A frame without elapsed time would divide by zero.
  if (dt > 0.0f && !frozen) {
    // Slowing from 10.0 to 9.8 m/s in 0.02 s is 10 m/s², above the default limit of 6. About 35
    // such frames shed the 6.9 m/s that make a hard stop.
    const float deceleration = (lastSpeed_ - speed) / dt;
    // A hard stop is one braking that sheds a lot of speed at a jolt: a dab of full brake at walking
    // pace is none, a full stop from town speed is one, however many frames it lasts.
    if (deceleration > hardBrake) {
      if (!braking_) shed_ = 0.0f;
      braking_ = true;
      shed_ += lastSpeed_ - speed;
      if (shed_ >= hardBrakeShed && !shedCounted_) {
        hardBrakes_ += 1;
        shedCounted_ = true;
      }
    } else if (deceleration < hardBrake * 0.5f) {
      // Braking ends only below half the limit. Between 3 and 6 m/s² it stays open without adding
      // to shed_, so a short dip does not split one stop into two.
      braking_ = false;
      shedCounted_ = false;
    }
  }
  lastSpeed_ = speed;
  // Only a rise from zero is a new try: a counter running 0, 1, 2, 0, 1 makes two.
  if (pd.parkCounter > 0 && lastParkCounter_ == 0) parkTries_ += 1;
  lastParkCounter_ = pd.parkCounter;
}

// Reads the leg's tallies before anything is reset. If the taxi was not on the drop-off leg, the
// time counts as zero.
void FreeRideController::Delivered() {
  FreeRideFare::Ride ride;
  ride.metres = metres_;
  ride.seconds = leg_ == Leg::ToDrop ? eng::Time::time() - departedAt_ : 0.0;
  ride.hits = bumper_ ? bumper_->hits - hitsAtStart_ : 0;
  ride.hardBrakes = hardBrakes_;
  // The taxi has parked, so there was at least one try even if watchLeg has not seen the counter
  // rise.
  ride.parkTries = std::max(1, parkTries_);
  const FreeRideFare::Result r = FreeRideFare::judge(ride);
  lastRide_ = ride;
  lastResult_ = r;
  eng::Prefs::setInt(Constants::totalCoins, eng::Prefs::getInt(Constants::totalCoins) + r.total());
  // Raised before the statistics are recorded, so the streak stored there includes this ride.
  streak_ += 1;
  delivered_ += 1;
  earnings_ += r.total();
  FreeRideStats::recordRide(r.total(), r.stars, streak_);
  eng::Log::info(eng::str("free ride: ride ", rideNumber_, " delivered in ", eng::fixed(ride.seconds, 0),
                          " s (", ride.hits, " hits, ", ride.hardBrakes, " hard stops, ", ride.parkTries,
                          " tries): fare ", r.fare, ", tip ", r.tip, ", ", r.stars, " stars"));
  if (starsText) {
    std::string stars;
    for (int i = 0; i < 5; ++i) stars += i < r.stars ? "\xE2\x98\x85" : "\xE2\x98\x86";
    starsText->setText(stars);
  }
  if (payText)
    payText->setText(r.tip > 0 ? eng::str("Fare ", r.fare, " + tip ", r.tip, " = ", r.total())
                               : eng::str("Fare ", r.fare));
  if (noticeText) noticeText->setText("");
  if (resultPanel) resultPanel->setActive(true);
  // A timer left from an earlier verdict would close this one too soon.
  cancel("HideResult");
  schedule("HideResult", verdictSeconds());
  // The riders walk off; they and the ride's bays go when the next ride is drawn.
  if (eng::SceneObject* job = job_.get()) spent_.emplace_back(job);
  if (PickandDropController* pd = taxi())
    for (PassengerController* p : pd->getComponentsInChildren<PassengerController>())
      spent_.emplace_back(&p->object());
  // Cleared before the phone is called, because message() draws a new ride only when none is
  // current.
  job_.reset();
  leg_ = Leg::None;
  if (PhoneCallController* phone = PhoneCallController::instance.get()) phone->CallMakeFirst();
}

float FreeRideController::verdictSeconds() const {
  // The next call slides the phone in over the verdict's place that long after a ride ends.
  return std::min(resultSeconds, PhoneCallController::kFirstRingDelay);
}

void FreeRideController::HideResult() {
  if (resultPanel) resultPanel->setActive(false);
}

// Removes the ride at once, unlike Delivered, which keeps riders and bays until the next draw.
// Without a taxi only the job and the shared counters are cleared.
void FreeRideController::clearRide(PickandDropController* pd) {
  if (pd) {
    // The riders aboard (and those on their way to the doors) go with the ride.
    for (PassengerController* p : pd->getComponentsInChildren<PassengerController>(true))
      world().destroy(p->object());
    for (const auto& path : pd->paths)
      if (eng::PathContainer* c = path.get())
        if (eng::Transform* seat = c->transform().find("sitpoint"))
          if (auto* box = seat->object().getComponent<eng::BoxCollider>()) box->setEnabled(false);
    // Calls still pending from parking are cancelled before the parking state is reset, so they
    // cannot run later for a ride that is gone.
    pd->cancel("CheckControls");
    pd->cancel("activeControlTest");
    pd->parkCounter = 0;
    pd->parked = false;
    pd->ControlOnOff(false);
  }
  if (eng::SceneObject* job = job_.get()) world().destroy(*job);
  job_.reset();
  Constants::pickPassengerCount = 0;
  Constants::activeCounter = 0;
  Constants::totalPositions = 0;
  leg_ = Leg::None;
}

void FreeRideController::Lost(const std::string& why) {
  // The water and a knocked-over walker can report the same mishap from several of the taxi's
  // colliders, in one frame or a few.
  const double now = eng::Time::time();
  // Ignored reports do not extend the second: after one at 0 s, those at 0.4 and 0.9 s are dropped
  // and one at 1.1 s counts.
  if (now - lostAt_ < 1.0) return;
  lostAt_ = now;
  PickandDropController* pd = taxi();
  // Taken before clearRide resets leg_, since the texts and the phone call below depend on it. A
  // call not yet taken up is no ride under way, so it survives and the streak with it.
  const bool underWay = leg_ == Leg::ToPick || leg_ == Leg::Boarding || leg_ == Leg::ToDrop;
  if (underWay) {
    clearRide(pd);
    lost_ += 1;
    streak_ = 0;
  }
  // Also done between rides, when nothing else is lost.
  if (pd) putBackOnRoad(pd->object());
  eng::Log::info(eng::str("free ride: ", underWay ? "ride lost: " : "mishap between rides: ", why));
  if (noticeText) noticeText->setText(underWay ? why + " No fare for this ride." : why);
  if (starsText) starsText->setText("");
  if (payText) payText->setText("");
  if (resultPanel) resultPanel->setActive(true);
  cancel("HideResult");
  schedule("HideResult", verdictSeconds());
  Constants::levelFailMessage.clear();
  if (underWay)
    if (PhoneCallController* phone = PhoneCallController::instance.get()) phone->CallMakeFirst();
}

// Prefers the recorded road pose, then a lane within 30 m in either direction, and otherwise sets
// the taxi upright where it is.
void FreeRideController::putBackOnRoad(eng::SceneObject& car) {
  eng::Transform& t = car.transform();
  glm::vec3 point = t.position();
  glm::vec3 direction = flat(t.forward());
  if (haveRoadPose_) {
    point = roadPose_.point;
    direction = roadPose_.direction;
  } else if (roads_) {
    for (glm::vec3 way : {direction, -direction})
      if (auto lane = roads_->laneBeside(point, way, 30.0f)) {
        point = lane->point;
        direction = lane->direction;
        break;
      }
  }
  direction = flat(direction);
  // The angle is measured from +z, the taxi's forward: a direction of (1, 0, 0) gives 90 degrees.
  const float yaw = std::atan2(direction.x, direction.z);
  // Using yaw alone rights a tipped taxi, and the 0.3 m lift lets it settle onto the road from
  // above.
  t.setPose(point + glm::vec3(0.0f, 0.3f, 0.0f), glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
  // Otherwise the speed and spin from before the mishap would carry on from the new place.
  if (auto* body = car.getComponent<eng::RigidBody>()) {
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
  }
}

void FreeRideController::showHud() {
  eng::UiText* text = rideText.get();
  if (!text) return;
  // The ride number is 0 until the first call is drawn, so the line shows 1 from the start.
  std::string line = eng::str("Free ride \xC2\xB7 ride ", std::max(1, rideNumber_), "\n", delivered_,
                              delivered_ == 1 ? " fare" : " fares", " \xC2\xB7 streak ", streak_);
  // Runs every frame, so the text is set only when the line has changed.
  if (text->text != line) text->setText(line);
}

}  // namespace game
