#pragma once
// Prototypes: the movable things the builder places many times — cars, people, parked cars, shelters —
// each in the structure its components expect (tags on the collider objects that the trigger rules test,
// colliders clear of the ground, watch volumes untagged).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "DistrictMap.h"
#include "JsonLayout.h"

namespace citybuilder {

enum class PathCarKind { StopAndGo, Patient };  // traffic_cont, TrafficController

struct Prototypes {
  static Rgb carPaint(uint32_t h);
  static Rgb clothes(uint32_t h);
  static Rgb skin(uint32_t h);
  static Rgb hair(uint32_t h);
  // A person's parts (torso, head, hair, arms and legs of the person model, each at its joint), 1.75 m
  // tall: clothes on the first colour, skin on the second.
  static Json figure(const Rgb& clothes, const Rgb& skin, const Rgb& hair, uint32_t look);

  // A car on a lane loop; `path` is the scene path of its PathContainer.
  static Json pathCar(const std::string& name, PathCarKind kind, const std::string& path, glm::vec3 at,
                      float yaw, const Rgb& paint, float speed);
  // A free-driving car on its circuit, starting towards destinations[count].
  static Json freeCar(const std::string& name, const std::vector<std::string>& destinations, int count,
                      glm::vec3 at, const Rgb& paint);
  // A pedestrian: walking along `path` (looped or there and back), or standing where it is.
  static Json pedestrian(const std::string& name, const std::string& path, bool walking, bool pingPong,
                         glm::vec3 at, float yaw, uint32_t look, float speed);
  // A parked car: solid, still.
  static Json parkedCar(const std::string& name, glm::vec3 at, float yaw, const Rgb& paint);
  // A bus shelter, its back to the buildings; local +x points away from the road.
  static Json shelter(const std::string& name, glm::vec3 at, float yaw);
};

}  // namespace citybuilder
