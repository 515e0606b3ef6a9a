#pragma once
// SceneParts: small makers of scene-file objects (names, poses, shapes, colliders) shared by the parts of
// the builder. Every maker returns plain JSON in the scene file's shape.
#include <string>

#include <glm/glm.hpp>

#include "DistrictMap.h"
#include "JsonLayout.h"

namespace citybuilder {

Json vec(glm::vec3 v);
Json colour(const Rgb& c, float scale = 1.0f);

// An object with a name and, when not zero, a position and a yaw (degrees about +y).
Json object(const std::string& name, glm::vec3 at = glm::vec3(0.0f), float yaw = 0.0f);
// A primitive shape: `size` is its extent (the object's scale), `at` its centre.
Json shape(const std::string& name, const char* mesh, glm::vec3 at, glm::vec3 size,
           const std::string& material, float yaw = 0.0f);
// A model's node drawn at `at` (its origin there), turned by `yaw`; "Paint" takes `paint`, "PaintB"
// `second`. Beyond `detail` metres (0: always) nothing is drawn.
Json modelShape(const std::string& name, const std::string& model, const std::string& node, glm::vec3 at,
                float yaw, const Rgb& paint, const Rgb& second, float detail = 0.0f);
// The same with its own colour over the material's.
Json tinted(Json shapeObject, const Rgb& c);
// A solid box shape: renderer and collider on one object (the collider takes the object's scale).
Json solidBox(const std::string& name, glm::vec3 at, glm::vec3 size, const std::string& material,
              float yaw = 0.0f);
// A box collider entry of `size` around `center`.
Json boxCollider(glm::vec3 size, glm::vec3 center, bool trigger = false);
// A trigger volume entry that pairs with the taxi's colliders only (their objects carry "Taxi").
Json taxiOnly(Json triggerCollider);

void addChild(Json& parent, Json child);
void addComponent(Json& obj, Json component);

// A deterministic draw from the map's seed and a few integers.
uint32_t mix(uint32_t seed, int a, int b = 0, int c = 0);
float unit(uint32_t h);  // 0..1

}  // namespace citybuilder
