/*
 * Assembles scene objects as JSON values. An object starts as a name and pose, shape and
 * modelShape add a renderer as its first component, and tinted and solidBox build on that result.
 * Makers return new values, while addChild and addComponent change the object passed in. No state
 * is kept, so mix and unit repeat their results for the same inputs.
 */
#include "SceneParts.h"

namespace citybuilder {

Json vec(glm::vec3 v) {
  return Json::array({v.x, v.y, v.z});
}

Json colour(const Rgb& c, float scale) {
  return Json::array({c.r * scale, c.g * scale, c.b * scale, 1});
}

Json object(const std::string& name, glm::vec3 at, float yaw) {
  Json o;
  o["name"] = name;
  if (at != glm::vec3(0.0f)) o["position"] = vec(at);
  if (yaw != 0.0f) o["rotation"] = vec({0.0f, yaw, 0.0f});
  return o;
}

Json shape(const std::string& name, const char* mesh, glm::vec3 at, glm::vec3 size,
           const std::string& material, float yaw) {
  Json o = object(name, at, yaw);
  o["scale"] = vec(size);
  o["components"] = Json::array({{{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", material}}});
  return o;
}

Json modelShape(const std::string& name, const std::string& model, const std::string& node, glm::vec3 at,
                float yaw, const Rgb& paint, const Rgb& second, float detail) {
  Json o = object(name, at, yaw);
  Json r{{"type", "MeshRenderer"}, {"model", model}, {"node", node}};
  r["color"] = colour(paint);
  r["secondColor"] = colour(second);
  if (detail > 0.0f) r["lodDistance"] = detail;
  o["components"] = Json::array({r});
  return o;
}

Json tinted(Json o, const Rgb& c) {
  // The renderer has to be the first component, as shape, modelShape and solidBox leave it;
  // another component in front would receive the colour instead.
  Json& r = o["components"][0];
  r["overrideColor"] = true;
  r["color"] = colour(c);
  return o;
}

Json solidBox(const std::string& name, glm::vec3 at, glm::vec3 size, const std::string& material, float yaw) {
  Json o = shape(name, "box", at, size, material, yaw);
  o["components"].push_back({{"type", "BoxCollider"}});
  return o;
}

Json boxCollider(glm::vec3 size, glm::vec3 center, bool trigger) {
  Json c{{"type", "BoxCollider"}};
  if (trigger) c["isTrigger"] = true;
  c["size"] = vec(size);
  if (center != glm::vec3(0.0f)) c["center"] = vec(center);
  return c;
}

Json taxiOnly(Json triggerCollider) {
  triggerCollider["pairsWith"] = Json::array({"Taxi"});
  return triggerCollider;
}

void addChild(Json& parent, Json child) {
  if (!parent.contains("children")) parent["children"] = Json::array();
  parent["children"].push_back(std::move(child));
}

void addComponent(Json& obj, Json component) {
  if (!obj.contains("components")) obj["components"] = Json::array();
  obj["components"].push_back(std::move(component));
}

uint32_t mix(uint32_t seed, int a, int b, int c) {
  // The uint32_t casts keep a negative value from sign-extending over the other fields. For
  // non-negative a below 2^20, b below 2^21 and c below 2^22, the shifted values share no bits.
  uint64_t x = seed * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 1) ^
               (static_cast<uint64_t>(static_cast<uint32_t>(b)) << 21) ^
               (static_cast<uint64_t>(static_cast<uint32_t>(c)) << 42);
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<uint32_t>(x);
}

float unit(uint32_t h) {
  // A float holds 24 bits exactly, so 0xFFFFFF gives exactly 1; a caller scaling this to an index
  // must allow for that.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace citybuilder
