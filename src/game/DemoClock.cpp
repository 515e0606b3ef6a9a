/*
 * Shows the engine's store, scheduler and routines at work through log lines, then quits the
 * program. start counts the launch and sets off two independent timers: the repeating Tick and the
 * CountDown routine, which ends both.
 */
#include "game/DemoClock.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace game {

void DemoClock::describe(eng::Type<DemoClock>& t) {
  t.field("countdown", &DemoClock::countdown);
  t.field("tickPeriod", &DemoClock::tickPeriod);
  // start schedules this method by its name, so the two strings must agree.
  t.op("Tick", &DemoClock::Tick);
}

void DemoClock::start() {
  int launches = eng::Prefs::getInt("demoLaunches") + 1;
  eng::Prefs::setInt("demoLaunches", launches);
  eng::Log::info(eng::str("demo: launch number ", launches, " (kept in the preference store)"));
  scheduleRepeating("Tick", tickPeriod, tickPeriod);
  startRoutine(CountDown());
}

void DemoClock::Tick() {
  ++ticks_;
  eng::Log::info(eng::str("demo: scheduled tick ", ticks_, " at ", eng::fixed(eng::Time::time(), 2), " s"));
}

eng::Routine DemoClock::CountDown() {
  // With a countdown of 5 this logs 5 down to 1, a second apart. With a period of 1.5, ticks fall
  // due at about 1.5, 3 and 4.5 seconds. A countdown of 0 or less quits at once.
  for (int left = countdown; left > 0; --left) {
    eng::Log::info(eng::str("demo: routine counts ", left));
    co_await eng::wait(1.0);
  }
  eng::Log::info("demo: countdown over, quitting");
  cancelAll();
  eng::Application::Quit();
}

}  // namespace game
