// The trigger and collision events of a whole seeded level, as the components hear them, against a
// recording: the autopilot plays level 1 with the first taxi (pick-ups, boarding, drop-offs, the activity
// zones waking and sleeping, traffic stopping for traffic). Any change to how pairs are found, filtered
// or ordered shows here as the first line that differs.
//
// The runs also cover the taxi driving into the water and into a pedestrian (the level lost).
//
// A trigger volume that declares the tags it pairs with (pairsWith) no longer hears the others at all:
// such pairs are left out of the recording before it is compared, and everything else must still match
// line for line, frame for frame. Lines are compared with both colliders written out, since the numbers
// follow first appearance.
//
// To record them again after a deliberate change of behaviour:
//   CURBSIDE_RECORD_EVENTS=1 build/tests/curbside_tests --gtest_filter='EventStream.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/AutopilotRun.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "autopilot/Autopilot.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"
#include "game/GameRegistry.h"
#include "support/Sanitizers.h"
#include "support/TestWorld.h"

namespace {

using Errand = autopilot::Autopilot::Settings::Errand;

struct LevelRun {
  const char* name;  // also the recording's file name
  int level;         // from 0
  int taxi;
  uint64_t seed;
  Errand errand;
  const char* outcome;  // "won", or the autopilot's reason for a lost level
};

void PrintTo(const LevelRun& run, std::ostream* out) {
  *out << run.name;
}

std::string fixturePath(const LevelRun& run) {
  return std::string(CURBSIDE_TEST_DIR) + "/engine/physics/fixtures/" + run.name + ".events";
}

// "/City/Water/Basin1/Volume:BoxCollider", with "#2" for the second collider of that type on the object.
std::string describe(const eng::Collider& c) {
  std::string s = c.object().path() + ":" + c.typeName();
  int same = 0, index = 0;
  for (auto& comp : c.object().components())
    if (comp->typeName() == c.typeName()) {
      ++same;
      if (comp.get() == &c) index = same;
    }
  if (same > 1) s += "#" + std::to_string(index);
  return s;
}

// What the run's scene says about pairing, by collider description: each collider's object tag, and
// the tags that a trigger volume with pairsWith accepts.
struct Pairing {
  std::map<std::string, std::string> tagOf;
  std::map<std::string, std::vector<std::string>> pairsWith;

  void note(const eng::Collider& c) {
    std::string d = describe(c);
    tagOf.emplace(d, c.object().tag());
    if (c.isTrigger && !c.pairsWith.empty()) pairsWith.emplace(d, c.pairsWith);
  }
  // Whether trigger `a` still pairs with `b`; a collider the run never saw is given the benefit.
  bool allows(const std::string& a, const std::string& b) const {
    auto rule = pairsWith.find(a);
    auto tag = tagOf.find(b);
    if (rule == pairsWith.end() || tag == tagOf.end()) return true;
    return std::find(rule->second.begin(), rule->second.end(), tag->second) != rule->second.end();
  }
};

// One line per event: frame, E (enter), X (exit) or C (collision), then both colliders by number; a
// collider's number is given by a line "= N description" before its first event.
std::vector<std::string> playAndListen(const LevelRun& run, std::string& outcome, Pairing& pairing) {
  game::resetRunState();
  test::TempDir data;
  app::Options options;
  options.scene = "GamePlay";
  options.level = run.level;
  options.taxi = run.taxi;
  options.seed = run.seed;
  options.dataDir = data.path();
  eng::Log::setStderr(false);
  std::vector<std::string> lines;
  auto world = app::startWorld(options, true);
  if (!world) {
    outcome = "the level scene did not load";
    eng::Log::setStderr(true);
    return lines;
  }
  for (eng::SceneObject* root : world->roots())
    for (eng::Collider* c : root->getComponentsInChildren<eng::Collider>(true)) pairing.note(*c);
  std::map<std::string, int> numbers;
  auto number = [&](const eng::Collider& c) {
    pairing.note(c);
    std::string d = describe(c);
    auto [it, fresh] = numbers.emplace(d, static_cast<int>(numbers.size()) + 1);
    if (fresh) lines.push_back("= " + std::to_string(it->second) + " " + d);
    return std::to_string(it->second);
  };
  world->system<eng::PhysicsWorld>().setEventObserver(
      [&](eng::PhysicsWorld::EventKind kind, const eng::Collider& a, const eng::Collider& b) {
        const char* k = kind == eng::PhysicsWorld::EventKind::Enter  ? "E"
                        : kind == eng::PhysicsWorld::EventKind::Exit ? "X"
                                                                     : "C";
        std::string na = number(a), nb = number(b);
        lines.push_back(std::to_string(world->frameCount()) + " " + k + " " + na + " " + nb);
      });
  autopilot::Autopilot::Settings settings = app::autopilotSettings(options);
  settings.errand = run.errand;
  autopilot::Autopilot autopilot(settings);
  for (long i = 0; i < 60L * 60 * 30 && !autopilot.finished(); ++i) {
    autopilot.beforeFrame(*world);
    if (!autopilot.finished()) world->step(1.0 / 60.0);
  }
  outcome = autopilot.finished() ? (autopilot.exitCode() == 0 ? "won" : autopilot.reason()) : "unfinished";
  world.reset();
  eng::Log::setStderr(true);
  return lines;
}

// The event lines with both colliders written out ("182 E /CityLife/Zones/Westside:BoxCollider
// /Taxis/YellowCab/ColliderFront:BoxCollider"), without the trigger events `pairing` no longer allows.
std::vector<std::string> expand(const std::vector<std::string>& lines, const Pairing* pairing) {
  std::map<std::string, std::string> names;
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string frame, kind, a, b;
    in >> frame >> kind;
    if (frame == "=") {
      std::getline(in >> std::ws, names[kind]);
      continue;
    }
    in >> a >> b;
    const std::string& na = names[a];
    const std::string& nb = names[b];
    if (pairing && kind != "C" && !pairing->allows(na, nb)) continue;
    out.push_back(frame + " " + kind + " " + na + " " + nb);
  }
  return out;
}

class EventStream : public ::testing::TestWithParam<LevelRun> {};

TEST_P(EventStream, SeededLevelHearsTheRecordedEventsInOrder) {
#ifdef CURBSIDE_ADDRESS_SANITIZER
  GTEST_SKIP() << "the recording is of the optimised build's arithmetic";
#endif
  const LevelRun& run = GetParam();
  std::string outcome;
  Pairing pairing;
  std::vector<std::string> raw = playAndListen(run, outcome, pairing);
  ASSERT_EQ(outcome, run.outcome);

  const std::string path = fixturePath(run);
  if (std::getenv("CURBSIDE_RECORD_EVENTS")) {
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : raw) out << line << "\n";
    GTEST_SKIP() << "recorded " << raw.size() << " lines to " << path;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << "no recording at " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::vector<std::string> recorded = expand(lines, &pairing);
  const std::vector<std::string> heard = expand(raw, nullptr);

  size_t i = 0;
  while (i < heard.size() && i < recorded.size() && heard[i] == recorded[i]) ++i;
  if (i == heard.size() && i == recorded.size()) return;
  std::ostringstream where;
  where << "line " << i + 1 << " of " << recorded.size() << " recorded (" << heard.size() << " heard):\n";
  for (size_t k = i >= 3 ? i - 3 : 0; k < i + 3; ++k) {
    where << "  recorded: " << (k < recorded.size() ? recorded[k] : "(none)") << "\n";
    where << "  heard:    " << (k < heard.size() ? heard[k] : "(none)") << "\n";
  }
  FAIL() << where.str();
}

INSTANTIATE_TEST_SUITE_P(Runs, EventStream,
                         ::testing::Values(LevelRun{"level1-taxi0-seed1", 0, 0, 1, Errand::None, "won"},
                                           LevelRun{"level2-taxi1-seed2", 1, 1, 2, Errand::None, "won"},
                                           LevelRun{"level2-into-water", 1, 0, 5, Errand::IntoWater,
                                                    "level 2 failed: You drop into water..."},
                                           LevelRun{"level2-into-pedestrian", 1, 0, 5, Errand::IntoPedestrian,
                                                    "level 2 failed: You hit the civilian..."}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
