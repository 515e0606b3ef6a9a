#pragma once
// Small driving scenes for the autopilot's tests: flat ground, a road network in the scene settings, a
// taxi built like the level's (three solid boxes front to back, four wheels), parking spots with a
// "direction", and a test-only judge on the taxi that takes a park the way the level does (three
// contacts at once, the third with the taxi within arccos 0.8 of the spot's heading) and freezes it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "autopilot/AutopilotDriver.h"
#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "support/TestWorld.h"

namespace aptest {

inline std::string vec(glm::vec3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// Freezes the taxi it sits on when a park is taken, and frees it `holdSeconds` later.
class SpotJudge : public eng::Component {
 public:
  eng::Ref<eng::Transform> direction;
  bool refuseFirst = false;  // the first park that would be taken is not (to make the driver try again)
  float holdSeconds = 2.0f;

  static void describe(eng::Type<SpotJudge>& t) {
    t.field("direction", &SpotJudge::direction);
    t.field("refuseFirst", &SpotJudge::refuseFirst);
    t.field("holdSeconds", &SpotJudge::holdSeconds);
  }
  void onTriggerEnter(eng::Collider& other) override {
    if (!other.object().compareTag("Spot")) return;
    ++contacts;
    float align = glm::dot(transform().forward(), direction->forward());
    if (contacts >= 3 && align >= 0.8f) {
      if (refuseFirst && refused == 0) {
        ++refused;
        return;
      }
      ++taken;
      alignmentWhenTaken = align;
      freezeAt = world().time();
      getComponent<eng::RigidBody>()->setKinematic(true);
      getComponent<eng::VehicleController>()->setPlayerControl(false);
      eng::DrivingInput::shared().reset();
    }
  }
  void onTriggerExit(eng::Collider& other) override {
    if (other.object().compareTag("Spot")) contacts = std::max(0, contacts - 1);
  }
  void update() override {
    if (freezeAt >= 0 && world().time() - freezeAt >= holdSeconds) {
      freezeAt = -1;
      getComponent<eng::RigidBody>()->setKinematic(false);
      getComponent<eng::VehicleController>()->setPlayerControl(true);
      released = true;
    }
  }

  int contacts = 0, taken = 0, refused = 0;
  float alignmentWhenTaken = 0.0f;
  double freezeAt = -1;
  bool released = false;
};

inline void registerTestTypes() {
  eng::Registrar<SpotJudge>::add("SpotJudge");
}

struct TaxiShape {
  float width = 1.7f, length = 4.2f;
  float wheelBase = 2.6f;
  std::string tuning;  // extra VehicleController fields, starting with ", "
};

// The taxi at `at`, turned `yaw` degrees about y, with a SpotJudge when `judge` names a direction path.
inline std::string taxi(glm::vec3 at, float yaw, const TaxiShape& shape = {}, const std::string& judge = "") {
  float third = shape.length / 3.0f;
  float hx = shape.width / 2.0f - 0.07f, hz = shape.wheelBase / 2.0f;
  auto part = [&](const char* name, float z) {
    return std::string(R"({"name": ")") + name + R"(", "tag": "Taxi", "position": [0, 0, )" +
           std::to_string(z) + R"(], "components": [{"type": "BoxCollider", "size": [)" +
           std::to_string(shape.width) + ", 1.0, " + std::to_string(third) +
           R"(], "center": [0, 0.85, 0]}]})";
  };
  std::string wheels = "[[" + std::to_string(-hx) + ", 0.33, " + std::to_string(hz) + "], [" +
                       std::to_string(hx) + ", 0.33, " + std::to_string(hz) + "], [" + std::to_string(-hx) +
                       ", 0.33, " + std::to_string(-hz) + "], [" + std::to_string(hx) + ", 0.33, " +
                       std::to_string(-hz) + "]]";
  std::string judgeJson = judge.empty() ? "" : R"(, {"type": "SpotJudge", "direction": ")" + judge + R"("})";
  return R"({"name": "Taxi", "tag": "Taxi", "position": )" + vec(at) + R"(, "rotation": [0, )" +
         std::to_string(yaw) + R"(, 0],
     "components": [{"type": "RigidBody", "mass": 1200},
                    {"type": "VehicleController", "wheelPositions": )" +
         wheels + shape.tuning + "}" + judgeJson + R"(],
     "children": [)" +
         part("Front", third) + ", " + part("Middle", 0.0f) + ", " + part("Rear", -third) + "]}";
}

// A parking spot: a position object at `at` turned `yaw`, holding the trigger volume (tagged "Spot")
// and its "direction".
inline std::string spot(const std::string& name, glm::vec3 at, float yaw,
                        glm::vec3 size = {3.2f, 3.0f, 4.6f}) {
  return R"({"name": ")" + name + R"(", "position": )" + vec(at) + R"(, "rotation": [0, )" +
         std::to_string(yaw) +
         R"(, 0], "children": [
       {"name": "Point", "tag": "Spot",
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": )" +
         vec(size) + R"(, "center": [0, 1.5, 0]}]},
       {"name": "direction"}]})";
}

// A static box standing on the ground (a parked car, a kerb).
inline std::string block(const std::string& name, glm::vec3 at, glm::vec3 size) {
  return R"({"name": ")" + name + R"(", "position": )" + vec(at) +
         R"(, "components": [{"type": "BoxCollider", "size": )" + vec(size) + R"(, "center": [0, )" +
         std::to_string(size.y / 2) + ", 0]}]}";
}

inline std::string ground(float size = 1200.0f) {
  return R"({"name": "Ground", "components": [{"type": "MeshCollider", "plane": [)" + std::to_string(size) +
         ", " + std::to_string(size) + "]}]}";
}

// A grid of two-way streets `spacing` apart, `n` x `n` crossings centred on the origin, lanes 2 m right
// of each street's centre line.
inline std::string gridRoads(int n, float spacing) {
  std::string nodes, edges;
  auto id = [n](int i, int k) { return i * n + k; };
  float half = (n - 1) * spacing / 2.0f;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k)
      nodes += std::string(nodes.empty() ? "" : ", ") + vec({i * spacing - half, 0, k * spacing - half});
  auto both = [&](int a, int b) {
    edges += std::string(edges.empty() ? "" : ", ") + "[" + std::to_string(a) + ", " + std::to_string(b) +
             ", 2], [" + std::to_string(b) + ", " + std::to_string(a) + ", 2]";
  };
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) {
      if (i + 1 < n) both(id(i, k), id(i + 1, k));
      if (k + 1 < n) both(id(i, k), id(i, k + 1));
    }
  return R"("roads": {"nodes": [)" + nodes + R"(], "edges": [)" + edges + "]}";
}

inline std::string scene(const std::string& settings, const std::vector<std::string>& objects) {
  std::string s = "{";
  if (!settings.empty()) s += R"("settings": {)" + settings + "}, ";
  s += R"("objects": [)";
  for (size_t i = 0; i < objects.size(); ++i) s += (i ? ",\n" : "\n") + objects[i];
  return s + "]}";
}

// Runs the driver before every frame until `done` holds or `seconds` of frames have passed. Returns
// whether it held.
template <class F>
bool drive(test::TestWorld& w, autopilot::AutopilotDriver& d, F&& done, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    d.frame(w.world());
    w.frames(1);
    if (done()) return true;
  }
  return false;
}

}  // namespace aptest
