/*
 * Plays the game by itself: it presses the game's own buttons and steers the taxi through the
 * shared driving input. The owner calls beforeFrame once per frame; it notices a new scene, caches
 * that scene's controllers and buttons, and hands the frame to the consent question, a menu or the
 * level. Inside a level, phone() confirms calls, track() turns the active stop into a goal for the
 * driver, and ending() checks the result against the stored coins and unlocks. Nothing here
 * blocks: a step that cannot be done yet is tried again on a later frame. finish() sets the exit
 * code and reason, after which beforeFrame does nothing.
 */
#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "ads/AdsManager.h"
#include "city/CivlianController.h"
#include "city/WaterCollision.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "frontend/GameModes.h"
#include "frontend/LevelSelection.h"
#include "frontend/MenuUIManager.h"
#include "frontend/RobotSelection.h"
#include "level/FreeRideController.h"
#include "level/GameUIController.h"
#include "level/LevelController.h"
#include "level/PassengerController.h"
#include "level/PhoneCallController.h"
#include "level/PickandDropController.h"
#include "level/TimeManager.h"
#include "route/ActiveStop.h"
#include "state/Constants.h"
#include "state/FreeRideStats.h"

namespace autopilot {

using eng::str;

namespace {

// Levels count from zero, so 9 is the tenth; the log adds one to the number.
constexpr int kLastLevel = 9;
// Unscaled seconds the menus may go without a press or a new scene (the splash takes ten).
constexpr double kMenuPatience = 120.0;

// A reference whose object is gone counts as not shown, so callers need no null check of their
// own.
bool shown(const eng::Ref<eng::SceneObject>& r) {
  eng::SceneObject* o = r.get();
  return o && o->activeInHierarchy();
}

// The kinds must match as well as the contents: an int 1 does not equal a bool true. Two empty
// values are equal.
bool sameValue(const eng::Value& a, const eng::Value& b) {
  if (a.isBool() && b.isBool()) return a.asBool() == b.asBool();
  if (a.isInt() && b.isInt()) return a.asInt() == b.asInt();
  if (a.isString() && b.isString()) return a.asString() == b.asString();
  return a.isNone() && b.isNone();
}

// A null arg accepts the binding whatever its argument. With one, buttons that share an operation
// are told apart, such as the LevelSelected button for level 3 from the one for level 4.
bool boundTo(const eng::UiButton& b, const char* component, const char* op, const eng::Value* arg) {
  for (const eng::Binding& binding : b.bindings)
    if (binding.component == component && binding.op == op && (!arg || sameValue(*arg, binding.arg)))
      return true;
  return false;
}

int pref(eng::World& w, const std::string& key) {
  return w.prefs().getInt(key);
}

// Taxi 0 counts as owned without a stored key, so there is a taxi to fall back on even with empty
// preferences.
bool owned(eng::World& w, int taxi) {
  return taxi == 0 || pref(w, game::PrefKeys::ownedTaxi(taxi)) == 1;
}

// Falls back to "taxi 2" and the like when there is no garage, the index is out of range or the
// object is gone.
std::string taxiName(const game::RobotSelection* rs, int i) {
  if (rs && i >= 0 && i < static_cast<int>(rs->Taxis.size()))
    if (eng::SceneObject* o = rs->Taxis[static_cast<size_t>(i)].get()) return o->name();
  return str("taxi ", i);
}

}  // namespace

// The stream is kept as a bare pointer: it may be null, and otherwise has to outlive the
// autopilot.
Autopilot::Autopilot(Settings settings, std::ostream* story) : settings_(settings), story_(story) {}

// The driving input is shared with the rest of the game, so a pedal or wheel still held here would
// stay held after the autopilot is gone.
Autopilot::~Autopilot() {
  eng::DrivingInput::shared().reset();
}

void Autopilot::say(const std::string& line) {
  if (story_) *story_ << line << std::endl;
  eng::Log::info(str("autopilot: ", line));
}

// Letting go of the car and the input gives the player the controls back. This does not stop the
// current frame, so a caller must return at once, or later code could drive on.
void Autopilot::finish(int code, std::string why) {
  finished_ = true;
  exitCode_ = code;
  reason_ = std::move(why);
  driver_.detach();
  eng::DrivingInput::shared().reset();
}

// Searches the list newScene made, but tests visibility at the time of the call, so a button on a
// panel that opens later is found then. Null when none fits, which press() and pressWhenSeen()
// accept.
eng::UiButton* Autopilot::button(const char* component, const char* op, const eng::Value* arg) const {
  for (const auto& r : buttons_) {
    eng::UiButton* b = r.get();
    if (b && eng::UiSystem::visible(b->object()) && boundTo(*b, component, op, arg)) return b;
  }
  return nullptr;
}

// True only when the click was accepted, so callers log a step or change state on true and
// otherwise just try again next frame. After a press at 10.00 s, the next can go through from
// 10.25 s.
bool Autopilot::press(eng::World& world, eng::UiButton* b) {
  if (!b) return false;
  auto& ui = world.system<eng::UiSystem>();
  if (!ui.refusal(*b).empty()) return false;
  // One press at a time: the press lands at the start of the next frame, and what it does needs a
  // moment to show.
  if (lastPress_ >= 0.0 && world.unscaledTime() - lastPress_ < 0.25) return false;
  // A failed click leaves lastPress_ alone, so the retry need not wait out the quarter second.
  if (!ui.click(*b)) return false;
  lastPress_ = world.unscaledTime();
  // Forgetting the button makes the next pressWhenSeen() start its delay afresh, even for the same
  // button.
  seenButton_.reset();
  return true;
}

// Has to be called again each frame until it returns true. The delay runs from the first call with
// this button, and a different button restarts it: first seen at 12.0 s with a delay of 0.5, it is
// pressed from 12.5 s on.
bool Autopilot::pressWhenSeen(eng::World& world, eng::UiButton* b, double delay) {
  if (!b) return false;
  if (!(seenButton_ == b)) {
    seenButton_ = b;
    seenSince_ = world.unscaledTime();
  }
  if (world.unscaledTime() - seenSince_ < delay) return false;
  return press(world, b);
}

// Drops what was remembered of the old scene, whose objects may be gone, and looks up the new one.
// It must run before any other step of the frame uses the cached references.
void Autopilot::newScene(eng::World& world) {
  sceneName_ = world.scenes().activeName();
  sceneSince_ = world.unscaledTime();
  sentinel_.reset();
  // The sentinel is a root that does not survive a load. When its reference goes empty the scene
  // was loaded again, which the name alone cannot show when a level is restarted.
  for (eng::SceneObject* r : world.roots())
    if (!r->keepAcrossLoads()) {
      sentinel_ = r;
      break;
    }
  buttons_.clear();
  for (eng::UiButton* b : world.findAll<eng::UiButton>(true)) buttons_.emplace_back(b);
  // What kind of scene this is, looked up once: the whole tree is a long walk in the city.
  levelUi_ = world.findFirst<game::GameUIController>(true);
  menu_ = world.findFirst<game::MenuUIManager>(true);
  levelSelection_ = world.findFirst<game::LevelSelection>(true);
  garage_ = world.findFirst<game::RobotSelection>(true);
  modes_ = world.findFirst<game::GameModes>(true);
  seenButton_.reset();
  // With no phase set, menuScene() and levelScene() do their one-time setup again, also when the
  // same level is replayed.
  phase_ = Phase::None;
  taxi_.reset();
  target_.reset();
  driver_.detach();
  driver_.clearGoal();
}

// The order matters: refresh the cached scene, answer the consent question, then play the level or
// the menus. The menu timeout is not reached in a level, which has its own patience.
void Autopilot::beforeFrame(eng::World& world) {
  if (finished_) return;
  if (world.scenes().activeName() != sceneName_ || !sentinel_) newScene(world);
  if (consentQuestion(world)) return;
  if (levelUi_) {
    levelScene(world);
    return;
  }
  // Outside a level something must happen every little while: a press, or another scene.
  if (world.unscaledTime() - std::max(lastPress_, sceneSince_) > kMenuPatience) {
    // The wait counts from the later of the last press and the scene's start: a scene entered at
    // 50 s with a press at 80 s is given up after 200 s.
    finish(1, str("autopilot gave up: nothing to press in scene ", sceneName_, " for ",
                  eng::fixed(kMenuPatience, 0), " s"));
    return;
  }
  // The start-up scene asks nothing but the consent question, and moves on by itself.
  if (menu_) menuScene(world);
  if (modes_) modesScene(world);
}

void Autopilot::modesScene(eng::World& world) {
  phase_ = Phase::Menu;
  const char* mode = settings_.freeRide ? "FreeRide" : "CityJobs";
  if (press(world, button("GameModes", mode)))
    say(settings_.freeRide ? "picked free ride" : "picked city jobs");
}

// --- start-up and menus ----------------------------------------------------------------------------------

bool Autopilot::consentQuestion(eng::World& world) {
  // The ad manager asks wherever it is first made, over whatever is on screen: in the start-up scene,
  // or in the level itself when a run starts there. A player answers before anything else.
  game::AdsManager* ads = game::AdsManager::Instance.get();
  eng::SceneObject* dialog = ads ? ads->GDPRDialoge.get() : nullptr;
  if (!dialog || !dialog->activeInHierarchy()) return false;
  const eng::Value yes(true);
  // Searched under the dialog itself, because buttons_ holds only what was there when newScene()
  // ran and the dialog can come later. The argument true is what marks the button that agrees.
  for (eng::UiButton* agree : dialog->getComponentsInChildren<eng::UiButton>())
    if (eng::UiSystem::visible(agree->object()) && boundTo(*agree, "AdsManager", "SetGDPRActivation", &yes)) {
      if (!world.system<eng::UiSystem>().refusal(*agree).empty()) return false;  // not now: carry on
      if (pressWhenSeen(world, agree, 0.5)) say("agreed to the ad-consent question");
      // True even while the delay still runs, so nothing else is pressed or driven in this frame
      // until the question is answered.
      return true;
    }
  return false;
}

// Looks at the level selection first, then the garage, then the main menu, and acts on the first
// one showing. The end of a career is checked once, on entering the menus, from the level ending()
// noted last.
void Autopilot::menuScene(eng::World& world) {
  if (phase_ != Phase::Menu) {
    phase_ = Phase::Menu;
    if (settings_.career && lastLevelDone_ == kLastLevel) {
      say("career complete: all ten levels played");
      finish(0, "career complete");
      return;
    }
  }
  // The level selection.
  if (auto* ls = levelSelection_.get(); ls && eng::UiSystem::visible(ls->object())) {
    if (shown(ls->loading)) return;  // on its way to the level
    // Free ride has no use for a chosen level, so it backs out of this screen.
    if (settings_.freeRide) {
      press(world, button("LevelSelection", "Back"));
      return;
    }
    // The clamp keeps a stored value past the last level within range.
    int highest = std::clamp(pref(world, game::Constants::LastLevelUnLock), 0, kLastLevel);
    // A locked level cannot be asked for: with levels up to 3 unlocked, a wish for 7 becomes 3. A
    // career ignores the wish and takes the highest unlocked.
    int want = settings_.career ? highest : std::min(settings_.level.value_or(highest), highest);
    // Choosing and starting are separate presses. Play is pressed only once the game's own level
    // variable shows that the choice has landed.
    if (game::Constants::level != want) {
      eng::Value arg(want);
      press(world, button("LevelSelection", "LevelSelected", &arg));
      return;
    }
    if (eng::UiButton* play = button("MenuUIManager", "PlayLevelSelection"))
      if (press(world, play)) say(str("picked level ", want + 1));
    return;
  }
  if (auto* rs = garage_.get(); rs && eng::UiSystem::visible(rs->object())) {
    garage(world);
    return;
  }
  if (eng::UiButton* play = button("MenuUIManager", "PlayMainMenu")) pressWhenSeen(world, play, 0.3);
}

// Makes at most one press per call: step to the wanted taxi, buy it if need be, then take it. The
// choice is worked out anew each time from the stored cash and ownership.
void Autopilot::garage(eng::World& world) {
  auto* rs = garage_.get();
  const int n = static_cast<int>(rs->Taxis.size());
  if (n == 0) return;
  const int cash = pref(world, game::Constants::totalCoins);
  // Kept for ending(), which weighs up a purchase while the garage is not on screen.
  prices_ = rs->TaxiPrices;
  // A taxi without a price entry costs 0 here, so it counts as affordable.
  auto price = [&](int i) {
    return i < static_cast<int>(prices_.size()) ? prices_[static_cast<size_t>(i)] : 0;
  };
  auto usable = [&](int i) { return owned(world, i) || cash >= price(i); };
  // Taxi 0 stays the choice if nothing below fits. In the search the last match wins, so "dearest"
  // rests on the list rising in price: with prices 0, 5000 and 12000, none bought and 6000 in
  // cash, a career picks taxi 1.
  int want = 0;
  if (settings_.taxi && *settings_.taxi >= 0 && *settings_.taxi < n && usable(*settings_.taxi)) {
    want = *settings_.taxi;
  } else {
    // The best taxi there is to drive: the dearest one owned, or one the cash buys in a career.
    for (int i = 0; i < n; ++i)
      if (owned(world, i) || (settings_.career && cash >= price(i))) want = i;
  }
  if (rs->counter != want) {
    press(world, button("RobotSelection", "NextRobot"));
    return;
  }
  // After buying, a later call finds the taxi owned and goes on to take it. The cash in the
  // message was read before the purchase.
  if (!owned(world, want)) {
    if (press(world, button("RobotSelection", "Buy")))
      say(str("bought the ", taxiName(rs, want), " for ", price(want), " (cash ", cash, ")"));
    return;
  }
  if (press(world, button("MenuUIManager", "PlayRobotSelection"))) say(str("took the ", taxiName(rs, want)));
}

// --- a level ---------------------------------------------------------------------------------------------

void Autopilot::levelScene(eng::World& world) {
  // Runs once per loaded level, as newScene() clears the phase. The coins and the unlock mark are
  // read here, before play changes them, as baselines for the checks in ending(). A replayed level
  // gets a record of its own.
  if (phase_ != Phase::Level) {
    phase_ = Phase::Level;
    driver_.planner().readScene(world);
    LevelRecord r;
    r.level = game::Constants::level;
    r.taxi = game::Constants::selectedTaxi;
    records_.push_back(r);
    levelStart_ = world.time();
    coinsBefore_ = pref(world, game::Constants::totalCoins);
    unlockedBefore_ = pref(world, game::Constants::LastLevelUnLock);
    ended_ = false;
    endedAt_ = -1.0;
    answered_ = false;
    parkedAtTarget_ = false;
    wasFrozen_ = false;
    stuckSince_ = -1.0;
    if (settings_.freeRide) {
      ridesSeen_ = 0;
      lostSeen_ = 0;
      freeRideRidesBefore_ = game::FreeRideStats::load().rides;
      say(str("free ride with taxi ", r.taxi));
    } else {
      say(str("level ", r.level + 1, " with taxi ", r.taxi));
    }
  }
  if (settings_.freeRide) {
    freeRide(world);
    // A finished run has already let go of the car; going on to drive() would take hold of it
    // again.
    if (finished_) return;
  }
  game::GameUIController* ui = game::GameUIController::instance.get();
  if (!ui) return;
  // Tested before the patience below, so a level that ended late is judged by its result and not
  // reported as a timeout.
  if (ui->levelEnded() || shown(ui->GameCompletedDialogue) || shown(ui->GameFailedDialogue) ||
      shown(ui->timeUpDialogue)) {
    ending(world);
    return;
  }
  if (world.time() - levelStart_ > settings_.patience) {
    finish(1, str("autopilot gave up: level ", records_.back().level + 1, " not finished after ",
                  eng::fixed(settings_.patience, 0), " s"));
    return;
  }
  // While the objective is on screen, the phone and the car wait.
  if (eng::UiButton* ok = button("GameUIController", "ObjectiveOk")) {
    pressWhenSeen(world, ok, 0.5);
    return;
  }
  phone(world);
  drive(world);
}

// Takes a call in two presses: yes while it rings, then the other button once it can be pressed.
// The second one opens a new job in the level's record, which track() fills in.
void Autopilot::phone(eng::World& world) {
  game::PhoneCallController* pc = game::PhoneCallController::instance.get();
  if (!pc) return;
  eng::SceneObject* yes = pc->yesButton.get();
  eng::SceneObject* no = pc->noButton.get();
  eng::UiText* text = pc->callText.get();
  eng::SceneObject* taxi = taxi_.get();
  eng::RigidBody* body = taxi ? taxi->getComponent<eng::RigidBody>() : nullptr;
  // The taxi is found by track(), which runs after this, so until then there is no body to test
  // and the call does not count as ringing.
  if (!pc->answered()) {
    // It rings: the phone shows the ringing line and the taxi stands held.
    bool ringing = text && text->text == game::PhoneCallController::kRinging && body && body->isKinematic;
    if (ringing && yes)
      if (pressWhenSeen(world, yes->getComponent<eng::UiButton>(), 0.4)) answered_ = true;
    return;
  }
  // Answered: once the message is typed out the button turns into "continue".
  eng::UiButton* go = no ? no->getComponent<eng::UiButton>() : nullptr;
  if (go && go->interactable && pressWhenSeen(world, go, 0.3)) {
    std::string message = text ? text->text : std::string();
    // Line breaks become spaces so that the message stays one line of the story.
    std::replace(message.begin(), message.end(), '\n', ' ');
    say(str("call answered: \"", message, "\""));
    records_.back().jobs.push_back({});
    // The press takes effect in the next frame, so the job's clock starts one frame later, taken
    // as a sixtieth of a second.
    jobStart_ = world.time() + 1.0 / 60.0;
  }
}

// Follows the taxi from stop to stop by comparing this frame with the last. A change of active
// stop while the car is held means the target was served; the car coming free afterwards means
// boarding is over.
void Autopilot::track(eng::World& world) {
  // The search walks the scene, so it is made on one frame in ten until the taxi turns up.
  if (!taxi_) {
    // The chosen taxi is switched on when the level starts.
    if (world.frameCount() % 10 != 0) return;
    if (auto* pd = world.findFirst<game::PickandDropController>()) {
      taxi_ = &pd->object();
      driver_.attach(pd->object());
    } else {
      return;
    }
  }
  eng::SceneObject* taxi = taxi_.get();
  auto* body = taxi->getComponent<eng::RigidBody>();
  const bool frozen = body && body->isKinematic;
  LevelRecord& record = records_.back();

  // The countdown of the job under way, as drawn when the call was confirmed.
  if (!record.jobs.empty() && record.jobs.back().countdown == 0.0)
    if (auto* tm = game::TimeManager::instance.get(); tm && tm->object().activeInHierarchy() && tm->timer > 0)
      record.jobs.back().countdown = tm->timer;

  // The point to serve now.
  eng::SceneObject* point = route::ActiveStop::find(world);

  // A served point: its marker went when the park was taken.
  if (target_ && !(target_ == point)) {
    eng::SceneObject* served = target_.get();
    // If the stop changed while the car was free, or its object is gone, no park is recorded and
    // the target is simply dropped.
    if (frozen && served) {
      parkedAtTarget_ = true;
      if (targetIsPick_) {
        int coming = game::Constants::pickPassengerCount;
        say(str("parked at the pick-up with ", coming, coming == 1 ? " passenger" : " passengers",
                " coming"));
      } else {
        int coins = pref(world, game::Constants::totalCoins);
        // The fare is the growth in coins since the last reading, and the reading then moves up.
        // With 1000 before and 1300 now the fare is 300, and the level reward in ending() is
        // counted from 1300, without the fares.
        int fare = coins - coinsBefore_;
        coinsBefore_ = coins;
        if (!record.jobs.empty()) {
          record.jobs.back().fare = fare;
          record.jobs.back().used = world.time() - jobStart_;
        }
        say(str("parked at the drop-off: fare ", fare, ", passengers getting out"));
      }
    }
    target_.reset();
    driver_.clearGoal();
  }
  // Once the level has ended no new goal is set, since ending() still calls this while it holds
  // the car.
  if (point && !target_ && !ended_) {
    auto goal = route::ActiveStop::goalFor(*point);
    if (goal) {
      target_ = point;
      // Noted now because the point may be gone by the time it has been served.
      targetIsPick_ = point->compareTag("PickPoint");
      resets_ = 0;
      driver_.setGoal(*goal);
      say(str("driving to the ", targetIsPick_ ? "pick-up" : "drop-off", " (",
              eng::fixed(glm::length(ground(goal->spot - taxi->transform().position())), 0), " m away)"));
    }
  }
  // Control back after boarding: count who came along.
  if (wasFrozen_ && !frozen && parkedAtTarget_) {
    parkedAtTarget_ = false;
    // Those who boarded hang below the taxi in the scene tree. After a drop-off that leaves none
    // the count is 0, and the job keeps its earlier number.
    int riders = static_cast<int>(taxi->getComponentsInChildren<game::PassengerController>().size());
    if (riders > 0) {
      if (!record.jobs.empty()) record.jobs.back().passengers = riders;
      say(str(riders, riders == 1 ? " passenger" : " passengers", " on board"));
    }
  }
  // Has to come after the comparison above, which needs the previous frame's value.
  wasFrozen_ = frozen;
}

// Plays out a deliberate failure on the way to a pick-up. True means the driver has already had
// its frame, so drive() must not run it a second time.
bool Autopilot::errand(eng::World& world) {
  using Errand = Settings::Errand;
  if (settings_.errand == Errand::None || !targetIsPick_ || !target_) return false;
  eng::SceneObject* taxi = taxi_.get();
  // Without a goal the driver has nowhere to go, and the countdown runs on.
  if (settings_.errand == Errand::LetTimeRunOut) {
    if (driver_.hasGoal()) driver_.clearGoal();
    driver_.frame(world);
    return true;
  }
  AutopilotDriver::Settings reckless = driver_.settings();
  reckless.careful = false;
  reckless.cruiseKmh = 35.0f;
  driver_.setSettings(reckless);
  // Aim again now and then: pedestrians walk.
  if (world.time() - errandPlanned_ > 1.0) {
    errandPlanned_ = world.time();
    const glm::vec3 at = taxi->transform().position();
    std::optional<glm::vec3> aim;
    float best = 1e9f;
    auto consider = [&](glm::vec3 p) {
      float d = glm::length(ground(p - at));
      if (d < best) {
        best = d;
        aim = p;
      }
    };
    // Aims at the nearest trigger box of real water, with the box's centre turned from local to
    // world coordinates.
    if (settings_.errand == Errand::IntoWater) {
      for (auto* water : world.findAll<game::WaterCollision>())
        if (water->isWater)
          for (auto* box : water->object().getComponents<eng::BoxCollider>())
            if (box->isTrigger) consider(water->object().transform().transformPoint(box->center));
    } else {
      // Walkers that belong to a passenger are left out, so the aim is a plain pedestrian.
      for (auto* walker : world.findAll<game::CivlianController>())
        if (!walker->object().getComponentInParent<game::PassengerController>())
          consider(walker->object().transform().position());
    }
    // With nothing to aim at, this frame goes to ordinary driving.
    if (!aim) return false;
    // A new goal is set only when the aim moved more than 2 units over the ground, so a
    // pedestrian's small steps do not change the route. Without park or stop, the car drives
    // through the point.
    if (!driver_.hasGoal() || glm::length(ground(*aim - driver_.goal().spot)) > 2.0f) {
      RouteGoal g;
      g.spot = *aim;
      g.heading = flatUnit(*aim - at);
      g.park = false;
      g.stop = false;
      driver_.setGoal(g);
    }
  }
  driver_.frame(world);
  return true;
}

// track() comes first, as it finds the taxi and sets the goal that the errand and the driver work
// with.
void Autopilot::drive(eng::World& world) {
  track(world);
  if (!taxi_) return;
  if (errand(world)) return;
  AutopilotDriver::State s = driver_.frame(world);
  if (s == AutopilotDriver::State::Stuck) {
    if (stuckSince_ < 0.0) stuckSince_ = world.time();
    eng::UiButton* reset = button("PlayerController", "resetCar");
    // At most three resets per target, more than 15 s apart. After one at 100 s, a car stuck again
    // at 105 s waits until past 115 s; with the three used up, 90 s of being stuck without a break
    // ends the run.
    if (reset && resets_ < 3 && world.time() - lastReset_ > 15.0) {
      if (press(world, reset)) {
        say(str("stuck (", driver_.trouble(), "): back to the last checkpoint"));
        // The reset moved the car, so the route planned from the old place no longer fits.
        driver_.replan();
        ++resets_;
        lastReset_ = world.time();
        stuckSince_ = -1.0;
      }
    } else if (world.time() - stuckSince_ > 90.0) {
      finish(1, str("autopilot gave up: stuck on the way to the ", targetIsPick_ ? "pick-up" : "drop-off",
                    " (", driver_.trouble(), ")"));
    }
  } else {
    stuckSince_ = -1.0;
  }
}

// Finds lost and delivered rides by comparing the controller's counts with those seen last. Both
// restart levelStart_, so the patience in levelScene() covers one ride and not the whole session.
void Autopilot::freeRide(eng::World& world) {
  game::FreeRideController* ride = game::FreeRideController::instance.get();
  if (!ride) return;
  if (ride->ridesLost() > lostSeen_) {
    lostSeen_ = ride->ridesLost();
    say("ride lost: no fare; the taxi is back on the road");
    target_.reset();
    driver_.clearGoal();
    driver_.replan();
    levelStart_ = world.time();
  }
  if (ride->ridesDelivered() <= ridesSeen_) return;
  ridesSeen_ = ride->ridesDelivered();
  levelStart_ = world.time();  // the patience is per ride
  const auto& paid = ride->lastResult();
  const auto& how = ride->lastRide();
  say(str("ride ", ridesSeen_, " delivered at ", eng::fixed(world.time(), 0),
          " s: ", eng::fixed(how.metres, 0), " m in ", eng::fixed(how.seconds, 0), " s, fare ", paid.fare,
          ", tip ", paid.tip, ", ", paid.stars, paid.stars == 1 ? " star" : " stars"));
  // A ride count of zero or less means the free ride has no end of its own.
  if (settings_.rides <= 0 || ridesSeen_ < settings_.rides) return;
  const game::FreeRideStats stats = game::FreeRideStats::load();
  // Checks the saved statistics against the rides seen: with 40 stored at the start and 3
  // delivered, the store must have grown to 43.
  if (stats.rides - freeRideRidesBefore_ != ridesSeen_) {
    finish(1, str("free ride: ", ridesSeen_, " rides delivered but the store counts ",
                  stats.rides - freeRideRidesBefore_));
    return;
  }
  const char* rides = ridesSeen_ == 1 ? " ride" : " rides";
  say(str("free ride done: ", ridesSeen_, rides, "; totals ", stats.summary()));
  finish(0, str(ridesSeen_, " free", rides, " delivered"));
}

// Called each frame from the level's end until the scene changes: it holds the car, waits for a
// result dialog, judges the level once, and in a career presses on to the next scene.
void Autopilot::ending(eng::World& world) {
  game::GameUIController* ui = game::GameUIController::instance.get();
  LevelRecord& record = records_.back();
  if (!ended_) {
    ended_ = true;
    driver_.clearGoal();
    eng::DrivingInput::shared().reset();
  }
  // Still needed here, so that a drop-off served as the level ended gets its fare booked before
  // the reward is worked out.
  track(world);
  driver_.frame(world);  // holds the car still
  const bool completed = shown(ui->GameCompletedDialogue);
  const bool failed = shown(ui->GameFailedDialogue) || shown(ui->timeUpDialogue);
  if (!completed && !failed) return;
  // The rewards are stored in the frame that shows the dialog; look a frame later.
  if (endedAt_ < 0.0) {
    endedAt_ = world.unscaledTime();
    record.seconds = world.time() - levelStart_;
    return;
  }
  // Later frames come back here while the button to leave is not yet accepted; without this test
  // the level would be judged and logged again.
  if (records_.back().completed || !record.failure.empty()) {
    // Already judged: in a career, move on.
  } else if (failed) {
    eng::UiText* why = ui->levelFailText.get();
    record.failure =
        shown(ui->timeUpDialogue) ? "time is up" : (why && !why->text.empty() ? why->text : "failed");
    record.reward = pref(world, game::Constants::totalCoins) - coinsBefore_;
    say(str("level ", record.level + 1, " failed: ", record.failure, " (paid ", record.reward, ")"));
    finish(1, str("level ", record.level + 1, " failed: ", record.failure));
    return;
  } else {
    int coins = pref(world, game::Constants::totalCoins);
    int unlocked = pref(world, game::Constants::LastLevelUnLock);
    record.reward = coins - coinsBefore_;
    record.unlocked = unlocked > unlockedBefore_;
    // Only finishing the newest unlocked level may open another. With 4 as the highest before,
    // completing level 4 must raise the mark, and replaying level 2 must leave it.
    bool shouldUnlock = record.level == unlockedBefore_;
    // Rewards from 5000 to 9999 are accepted, both ends included; 4999 ends the run as an error
    // although the game showed success.
    if (record.reward < 5000 || record.reward > 9999 || record.unlocked != shouldUnlock) {
      finish(1, str("level ", record.level + 1, " completed but the store disagrees: reward ", record.reward,
                    ", LastLevelUnLock ", unlockedBefore_, " -> ", unlocked));
      return;
    }
    record.completed = true;
    // menuScene() reads this to tell that the career is over.
    lastLevelDone_ = record.level;
    std::string jobs;
    for (size_t i = 0; i < record.jobs.size(); ++i)
      jobs += str(i ? ", " : "", "job ", i + 1, " ", eng::fixed(record.jobs[i].used, 0), " s of ",
                  eng::fixed(record.jobs[i].countdown, 0), " s");
    say(str("level ", record.level + 1, " complete in ", eng::fixed(record.seconds, 0), " s (", jobs,
            "): reward ", record.reward, record.unlocked ? str(", level ", unlocked + 1, " unlocked") : "",
            ", cash ", coins));
    if (!settings_.career) {
      finish(0, str("level ", record.level + 1, " complete"));
      return;
    }
  }
  // A career goes on: to the garage first when the cash buys a taxi not yet owned, else straight on.
  bool shopping = false;
  if (record.level < kLastLevel) {
    // At the prices the garage showed last.
    int cash = pref(world, game::Constants::totalCoins);
    // The list is empty if the garage was never visited, and then nothing is bought. With taxi 1
    // not owned at 5000 and 6200 in cash, the way leads through Home to the garage.
    for (size_t i = 0; i < prices_.size(); ++i)
      if (!owned(world, static_cast<int>(i)) && cash >= prices_[i]) shopping = true;
  }
  if (shopping) {
    press(world, button("GameUIController", "Home"));
  } else {
    press(world, button("GameUIController", "Next"));
  }
}

}  // namespace autopilot
