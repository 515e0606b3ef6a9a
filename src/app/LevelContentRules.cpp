/*
 * Checks that a level scene can be played through and describes each problem in one line.
 * install() hands check() to ContentCheck, which calls it with a scene's roots; check() passes
 * them to a Checker when the scene has a LevelController. The Checker works in a fixed order: the
 * taxis give the seat count, the positions use it and give the job count, and the messages are
 * held against the jobs. The positions also collect spots, which the road check needs complete, so
 * it comes last.
 */
#include "app/LevelContentRules.h"

#include <algorithm>
#include <optional>
#include <set>

#include "app/ContentCheck.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/motion/NavMesh.h"
#include "engine/motion/NavigationSurface.h"
#include "engine/motion/PathContainer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "level/BuSStopController.h"
#include "level/LevelAtmosphere.h"
#include "level/LevelController.h"
#include "level/PassengerController.h"
#include "level/PhoneCallController.h"
#include "level/PlayerController.h"

namespace app {
namespace {

using eng::SceneObject;
using eng::str;

// The scene is staged, not live: "active" is each object's own flag up the chain to `top` (excluded).
bool activeBelow(const SceneObject& o, const SceneObject* top) {
  // `top` itself is never looked at, so a taxi that is switched off still has its parts judged by
  // their own flags. With a null `top` the walk runs up to the scene root.
  for (const SceneObject* p = &o; p && p != top; p = p->parent())
    if (!p->activeSelf()) return false;
  return true;
}

// Gathers matches root by root, in the order of `roots`. Callers that need a single controller
// take the front, so the first one found decides.
template <class T>
std::vector<T*> all(const std::vector<SceneObject*>& roots) {
  std::vector<T*> out;
  for (SceneObject* r : roots)
    for (T* c : r->getComponentsInChildren<T>(true)) out.push_back(c);
  return out;
}

SceneObject* child(const SceneObject& o, std::string_view name) {
  eng::Transform* t = o.transform().find(name);
  return t ? &t->object() : nullptr;
}

// Holds the state of one pass over one scene. Problems gather in problems_ and are moved out at
// the end of run(), so use a fresh Checker for each scene.
class Checker {
 public:
  Checker(const std::string& scene, const std::vector<SceneObject*>& roots)
      : label_(str("scenes/", scene, ".json")), roots_(roots) {}

  std::vector<std::string> run(game::LevelController& levels) {
    auto players = all<game::PlayerController>(roots_);
    game::PlayerController* player = players.empty() ? nullptr : players.front();
    if (!player) problem("", "", "no PlayerController (the taxis and start markers)");
    // Without a player the seat count is 0, and no pick-up can then hold too few passengers: the
    // missing player is reported once instead of again at each pick-up.
    int seats = player ? checkTaxis(*player) : 0;
    auto phones = all<game::PhoneCallController>(roots_);
    game::PhoneCallController* phone = phones.empty() ? nullptr : phones.front();
    if (!phone) problem("", "", "no PhoneCallController (the customer messages)");
    // Optional: a level scene without one plays every level at a clear noon.
    auto atmospheres = all<game::LevelAtmosphere>(roots_);
    game::LevelAtmosphere* atmosphere = atmospheres.empty() ? nullptr : atmospheres.front();

    std::vector<int> jobs;
    for (size_t i = 0; i < levels.levels.size(); ++i) {
      std::string level = str("level ", i + 1);
      SceneObject* lo = levels.levels[i].get();
      if (!lo) {
        problem(level, levels.object().path(), "LevelController.levels has no object for this level");
        // Keeps one entry per level, so a missing level object counts as a level without jobs.
        jobs.push_back(0);
        continue;
      }
      jobs.push_back(checkPositions(level, *lo, seats));
      // jobs.back() is the count checkPositions() has just returned for this same level, so the
      // order of these two calls matters.
      if (phone) checkMessages(level, i, *phone, jobs.back());
      if (player) {
        if (i >= player->playerPositions.size() || !player->playerPositions[i])
          problem(level, player->object().path(),
                  "PlayerController.playerPositions has no start marker for it");
        if (i >= player->camFarLevel.size())
          problem(level, player->object().path(),
                  "PlayerController.camFarLevel has no camera distance for it");
      }
      if (atmosphere && i >= atmosphere->weather.size())
        problem(level, atmosphere->object().path(), "LevelAtmosphere.weather has no weather for it");
      if (atmosphere && i >= atmosphere->time.size())
        problem(level, atmosphere->object().path(), "LevelAtmosphere.time has no time of day for it");
    }
    // Must follow the loop: only now does spots_ hold the points of all the levels.
    if (player) checkRoads(levels, *player);
    return std::move(problems_);
  }

 private:
  // Builds "scenes/NAME.json: level 2: /object/path: what". An empty level or object drops out
  // together with its colon, which is how problems of the whole scene are written.
  void problem(const std::string& level, const std::string& object, const std::string& what) {
    std::string line = label_ + ": ";
    if (!level.empty()) line += level + ": ";
    if (!object.empty()) line += object + ": ";
    problems_.push_back(line + what);
  }

  // Returns the most seats of any taxi.
  int checkTaxis(game::PlayerController& player) {
    int most = 0;
    if (player.taxis.empty()) problem("", player.object().path(), "PlayerController.taxis lists no taxi");
    for (size_t i = 0; i < player.taxis.size(); ++i) {
      SceneObject* taxi = player.taxis[i].get();
      if (!taxi) {
        problem("", player.object().path(), str("PlayerController.taxis has no object at ", i));
        continue;
      }
      std::string at = taxi->path();
      if (!taxi->getComponent<eng::RigidBody>()) problem("", at, "the taxi has no RigidBody");
      int solid = 0;
      for (eng::Collider* c : taxi->getComponentsInChildren<eng::Collider>(true)) {
        // Only colliders that can make contact count: triggers, disabled ones and those under an
        // inactive part of the taxi are passed over.
        if (c->isTrigger || !c->enabled() || !activeBelow(c->object(), taxi)) continue;
        // A collider below another rigid body belongs to that body, not to the taxi.
        eng::RigidBody* owner = c->object().getComponentInParent<eng::RigidBody>();
        // A collider with no rigid body above it still counts, so a taxi that lacks its RigidBody
        // is not reported for missing colliders as well.
        if (owner && &owner->object() != taxi) continue;
        ++solid;
        if (c->object().tag() != "Taxi")
          problem("", c->object().path(),
                  str("the taxi's collider is tagged \"", c->object().tag(),
                      "\", not \"Taxi\" (pedestrians, traffic and water would not notice it)"));
      }
      if (solid < 3)
        problem("", at,
                str("the taxi has ", solid, " solid collider", solid == 1 ? "" : "s",
                    "; it needs three so that a parked taxi makes three contacts"));
      int seats = 0;
      for (eng::PathContainer* p : taxi->getComponentsInChildren<eng::PathContainer>(true)) {
        if (!activeBelow(p->object(), taxi)) continue;
        // Counted before its parts are checked: a seat path with a missing "sitpoint" still raises
        // the number of passengers each pick-up must hold.
        ++seats;
        SceneObject& path = p->object();
        SceneObject* sit = child(path, "sitpoint");
        if (!sit) {
          problem("", path.path(), "the seat path has no child \"sitpoint\"");
          continue;
        }
        if (sit->tag() != "SitPoint") problem("", sit->path(), "the seat point is not tagged \"SitPoint\"");
        auto* box = sit->getComponent<eng::BoxCollider>();
        if (!box || !box->isTrigger) problem("", sit->path(), "the seat point has no trigger BoxCollider");
        // The childCount() test comes first so that child(0) is not asked of a seat point without
        // children.
        if (sit->transform().childCount() == 0 || (sit->transform().child(0).object().name() != "Left" &&
                                                   sit->transform().child(0).object().name() != "Right"))
          problem("", sit->path(), "the seat point's first child must be its door, \"Left\" or \"Right\"");
        if (!child(*sit, "SitPos")) problem("", sit->path(), "the seat point has no child \"SitPos\"");
        if (p->pointCount() < 2)
          problem("", path.path(), "the seat path needs a point to walk from and the seat");
      }
      if (seats == 0) problem("", at, "the taxi has no seat paths");
      // Pick-ups are measured against the roomiest taxi, since any taxi may be the one driven:
      // taxis with 3 and 4 seats give 4.
      most = std::max(most, seats);
    }
    return most;
  }

  // The positions of one level; returns the number of jobs (pick-ups).
  int checkPositions(const std::string& level, SceneObject& lo, int seats) {
    int jobs = 0;
    size_t count = lo.transform().childCount();
    if (count == 0) problem(level, lo.path(), "the level has no positions");
    for (size_t k = 0; k < count; ++k) {
      SceneObject& pos = lo.transform().child(k).object();
      // k counts from 0 while the messages count from 1, so positions 1, 3, 5 (k = 0, 2, 4) must
      // be pick-ups and 2, 4, 6 drop-offs.
      bool wantPick = k % 2 == 0;
      SceneObject* point = nullptr;
      // The loop does not stop at the first match; with several tagged children the last one is
      // the point that gets checked.
      for (eng::Transform* t : pos.transform().children())
        if (t->object().tag() == "PickPoint" || t->object().tag() == "DropPoint") point = &t->object();
      if (!point) {
        problem(
            level, pos.path(),
            str("position ", k + 1, " has no point tagged \"", wantPick ? "PickPoint" : "DropPoint", "\""));
        // Without a point there is nothing further to test: the position adds no job and no spot
        // for the road check.
        continue;
      }
      bool isPick = point->tag() == "PickPoint";
      if (isPick != wantPick)
        problem(level, pos.path(),
                str("position ", k + 1, " is a ", isPick ? "pick-up" : "drop-off",
                    "; positions alternate pick-up, ", "drop-off, ... and this one should be a ",
                    wantPick ? "pick-up" : "drop-off"));
      // Jobs follow the tag that is there and not the one expected, so a pick-up in the wrong
      // place still needs its customer message.
      if (isPick) ++jobs;
      // Recorded whatever else is wrong with the position, so that its road is checked in the same
      // run.
      spots_.push_back({level, point, &lo});
      for (const char* name : {"direction", "p"})
        if (!child(pos, name)) problem(level, pos.path(), str("the point has no sibling \"", name, "\""));
      if (!point->getComponent<game::BuSStopController>())
        problem(level, point->path(), "the point has no BuSStopController");
      bool trigger = false;
      // One trigger among the point's box colliders is enough; solid ones beside it do no harm.
      for (auto* b : point->getComponents<eng::BoxCollider>()) trigger = trigger || b->isTrigger;
      if (!trigger)
        problem(level, point->path(), "the point has no trigger volume (BoxCollider with isTrigger)");
      if (isPick) {
        int waiting = 0;
        for (eng::Transform* t : point->transform().children())
          if (t->object().getComponent<game::PassengerController>()) ++waiting;
        if (waiting < seats)
          problem(level, point->path(),
                  str("the pick-up holds ", waiting, " passenger", waiting == 1 ? "" : "s", "; a taxi has ",
                      seats, " seats and may send for all of them"));
      }
    }
    // Five positions mean pick-ups at 1, 3 and 5, and the fifth would have nowhere to go.
    if (count % 2 == 1) problem(level, lo.path(), "the last pick-up has no drop-off after it");
    return jobs;
  }

  void checkMessages(const std::string& level, size_t index, game::PhoneCallController& phone, int jobs) {
    // Pointers spare copying the lists. Index 0 stands for level1, so the order here must follow
    // the level numbers.
    const std::vector<std::string>* lists[] = {&phone.level1, &phone.level2, &phone.level3, &phone.level4,
                                               &phone.level5, &phone.level6, &phone.level7, &phone.level8,
                                               &phone.level9, &phone.level10};
    std::string field = str("PhoneCallController.level", index + 1);
    // This guard has to stay ahead of lists[index]: the eleventh level has index 10, one past the
    // end of the array.
    if (index >= 10) {
      problem(level, phone.object().path(), "the phone holds message lists for ten levels only");
      return;
    }
    const auto& list = *lists[index];
    if (static_cast<int>(list.size()) < jobs)
      problem(level, phone.object().path(),
              str(field, " has ", list.size(), " message", list.size() == 1 ? "" : "s", " for ", jobs, " job",
                  jobs == 1 ? "" : "s"));
    // Only messages that a job will use are looked at. With 4 jobs and 3 messages the loop covers
    // 0 to 2, and the shortage has been reported above; with 4 jobs and 6 messages the last two
    // may be empty.
    for (int j = 0; j < jobs && j < static_cast<int>(list.size()); ++j)
      if (list[static_cast<size_t>(j)].empty())
        problem(level, phone.object().path(), str(field, "[", j, "] is empty"));
  }

  // Builds one navigation mesh from the scene's active road surfaces, then looks for a route from
  // each level's start marker to each of its spots. An empty or failed mesh ends the check, since
  // every spot would fail for that same reason.
  void checkRoads(game::LevelController& levels, game::PlayerController& player) {
    eng::NavGeometry geometry;
    for (auto* s : all<eng::NavigationSurface>(roots_)) {
      if (!s->enabled() || !activeBelow(s->object(), nullptr)) continue;
      // All surfaces go into the same geometry, so that roads from separate surfaces can join in
      // one mesh.
      std::string e = s->collect(geometry);
      if (!e.empty()) problem("", s->object().path(), e);
    }
    if (geometry.empty()) {
      problem("", "", "no walkable road surface (NavigationSurface): the navigation mesh is empty");
      return;
    }
    eng::NavMesh mesh;
    eng::NavBuildReport report = mesh.build(geometry, eng::NavSettings{});
    if (!report.ok) {
      problem("", "", str("the navigation mesh does not build: ", report.problem));
      return;
    }
    // More than one piece does not end the check; the routes below then show which spots are cut
    // off.
    int islands = mesh.islandCount();
    if (islands != 1)
      problem("", "",
              str("the navigation mesh falls apart into ", islands,
                  " pieces; the roads must form one connected network"));
    const glm::vec3 near{1.5f, 2.0f, 1.5f};
    for (const Spot& s : spots_) {
      // A spot knows its level object but not its number, so the index comes from finding that
      // pointer in the list. It is there, because checkPositions() was given its level objects
      // from this same list.
      size_t index = 0;
      for (size_t i = 0; i < levels.levels.size(); ++i)
        if (levels.levels[i].get() == s.level) index = i;
      glm::vec3 at = s.point->transform().position();
      if (!mesh.nearestPoint(at, near)) {
        problem(s.name, s.point->path(), "the spot is not on a road (no walkable surface within 1.5 m)");
        continue;
      }
      SceneObject* start =
          index < player.playerPositions.size() ? player.playerPositions[index].get() : nullptr;
      // run() has already reported a missing marker for this level.
      if (!start) continue;
      glm::vec3 from = start->transform().position();
      if (!mesh.nearestPoint(from, near)) {
        // insert() says true only the first time, so a level with eight spots and a start marker
        // off the road gives one line and not eight.
        if (offRoadStarts_.insert(start).second)
          problem(s.name, start->path(), "the start marker is not on a road");
        continue;
      }
      eng::NavPath route = mesh.findPath(from, at, near);
      if (!route.complete)
        problem(s.name, s.point->path(),
                str("the spot cannot be reached by road from the start marker ", start->path()));
    }
  }

  // The pointers are borrowed from the staged scene, which must outlive the Checker. `name` is the
  // "level N" text that opens a problem line.
  struct Spot {
    std::string name;
    SceneObject* point;
    SceneObject* level;
  };

  std::string label_;
  // A reference to the caller's list, which must stay alive while the Checker is used.
  const std::vector<SceneObject*>& roots_;
  std::vector<std::string> problems_;
  std::vector<Spot> spots_;
  std::set<SceneObject*> offRoadStarts_;
};

}  // namespace

// The static flag lasts for the whole program, so a second call returns before it adds the rule
// again.
void LevelContentRules::install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ContentCheck::addSceneRule(&LevelContentRules::check);
}

// An empty result means either a sound level scene or one that has no LevelController. With
// several controllers only the first is checked.
std::vector<std::string> LevelContentRules::check(eng::World& world, const std::string& sceneName,
                                                  const std::vector<eng::SceneObject*>& roots) {
  auto controllers = all<game::LevelController>(roots);
  if (controllers.empty()) return {};
  (void)world;
  return Checker(sceneName, roots).run(*controllers.front());
}

}  // namespace app
