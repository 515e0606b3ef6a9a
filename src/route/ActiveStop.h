#pragma once
// ActiveStop: the stop the level asks the taxi to serve now, and where exactly the taxi has to stand
// there. A stop is open while its marker "p" shows; the active one is the first open stop of the
// level being played (or of the free ride under way).
#include <optional>

#include "route/RoutePlanner.h"

namespace eng {
class World;
class SceneObject;
}  // namespace eng

namespace route {

class ActiveStop {
 public:
  // The point (tagged "PickPoint" or "DropPoint") of the first open stop of the current level, or null
  // when the level waits for a call, the passengers are on their way, or no level is being played.
  static eng::SceneObject* find(eng::World& world);
  // The point of a stop's position object while it is open, else null.
  static eng::SceneObject* openPoint(eng::SceneObject& position);
  // Where the taxi's origin should stop for a point: the middle of its trigger volumes, facing the
  // stop's "direction", with the volumes' reach. Nothing when the stop has no direction or volumes.
  static std::optional<RouteGoal> goalFor(eng::SceneObject& point);
};

}  // namespace route
