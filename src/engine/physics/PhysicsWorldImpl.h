#pragma once
// The physics world's private parts, shared by its source files: collision groups, conversions, the
// records kept per collider, body and vehicle, and PhysicsWorld::Impl. Bullet types live here and in
// those files only; nothing outside src/engine/physics includes this header.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeOverlap.h"
#include "engine/physics/VehicleController.h"

namespace eng {

namespace phys {

// Collision groups. Bullet pairs two objects only when each one's group is in the other's mask, so the
// masks say which pairs can ever matter: contacts need a dynamic body, trigger events need a trigger, a
// solid and a rigid body on at least one side. Everything else never reaches the narrow phase.
constexpr int kStatic = 1;         // solid collider without a rigid body
constexpr int kDynamic = 2;        // a dynamic body (its solid colliders as one compound)
constexpr int kKinematic = 4;      // a kinematic body
constexpr int kTriggerStatic = 8;  // trigger volume without a rigid body
constexpr int kTriggerBody = 16;   // trigger volume under a rigid body
constexpr int kTriggers = kTriggerStatic | kTriggerBody;

inline int maskOf(int group) {
  switch (group) {
    case kStatic:
      return kDynamic | kTriggerBody;
    case kDynamic:
      return kStatic | kDynamic | kKinematic | kTriggerStatic | kTriggerBody;
    case kKinematic:
      return kDynamic | kTriggerStatic | kTriggerBody;
    case kTriggerStatic:
      return kDynamic | kKinematic;
    case kTriggerBody:
      return kStatic | kDynamic | kKinematic;
    default:
      return 0;
  }
}

// What a collision object's user index refers to (user index 3); user index 1 is the record slot, user
// index 2 the slot of the rigid body it belongs to (-1: none), which keeps a body's parts apart.
constexpr int kKindBody = 1;
constexpr int kKindCollider = 2;

// Solid contacts stay "touching" while closer than this, so resting contacts do not flicker between
// enter events; they start touching only when the shapes actually meet.
constexpr float kContactKeep = 0.02f;

inline btVector3 bt(glm::vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 gl(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion bt(glm::quat q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat gl(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline bool finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Decides whether the broad phase pairs two objects: the groups must allow it, the objects must not be
// parts of the same rigid body, and a trigger volume with pairsWith must meet one of its tags.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  const void* world = nullptr;  // the PhysicsWorld::Impl, asked by tagsMatch
  bool (*tagsMatch)(const void* world, const btCollisionObject* a, const btCollisionObject* b) = nullptr;
};

// Tags as bits, so that pairsWith costs a mask test. The first 63 tags seen get a bit of their own; any
// more share the last, and pairs with those are told apart by name.
constexpr uint64_t kEveryTag = ~0ull;
constexpr uint64_t kSharedTagBit = 1ull << 63;

inline bool queryAccepts(const btBroadphaseProxy* p, uint32_t mask, int ignoreKey) {
  if (!(static_cast<uint32_t>(p->m_collisionFilterGroup) & mask)) return false;
  int key = static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex2();
  return ignoreKey < 0 || key != ignoreKey;
}

// The closest hit of a ray, found by our own walk over the broad phase: Bullet's convex ray cast is
// iterative and misses flat ground made of a large box by centimetres, which makes wheels bounce. Boxes
// and spheres are hit exactly here; other shapes use Bullet's cast. A ray that starts inside a shape does
// not hit it.
struct RayHit {
  btScalar fraction = 1;
  btVector3 normal{0, 1, 0};
  const btCollisionObject* object = nullptr;
  int part = -1;  // compound child
};

// The closest hit of the ray from `from` to `to` among colliders whose group is in `mask`, skipping the
// parts of the body `ignoreKey` (-1: none).
RayHit castClosestRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, uint32_t mask,
                      int ignoreKey);

// Wheel rays of a vehicle: they see solid colliders only, and never the vehicle's own parts.
struct WheelRaycaster : btVehicleRaycaster {
  WheelRaycaster(btCollisionWorld& world, int ownerKey) : world_(world), ownerKey_(ownerKey) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

  btCollisionWorld& world_;
  int ownerKey_;
};

struct MeshData {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderRec {
  Handle comp;
  uint32_t reg = 0;  // registration number, unique per enable; 0 = free slot
  uint64_t order = 0;
  bool trigger = false;
  uint64_t tagBit = 0;         // its object's tag
  uint64_t pairs = kEveryTag;  // triggers: the tags of pairsWith
  std::string tag;             // kept for tags that share a bit
  std::vector<std::string> pairsWith;
  bool placed = false;    // has its place in the simulation (own object or part of a body)
  bool failed = false;    // its shape could not be built; it takes no part until enabled again
  int owner = -1;         // body slot
  int nextOnObject = -1;  // the next collider slot on the same scene object (see Link)
  int child = -1;         // index in the owner's compound
  uint64_t version = 0;
  float volume = 0.0f;
  glm::vec3 relPos{0.0f};  // pose relative to the owner's object (compound parts)
  glm::quat relRot{1.0f, 0.0f, 0.0f, 0.0f};
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<MeshData> mesh;
  std::unique_ptr<btCollisionObject> object;  // static solids and triggers
};

struct BodyRec {
  Handle comp;
  uint32_t reg = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<int> members;   // every collider slot that belongs to this body
  std::vector<int> children;  // solid members, by compound child index
  bool dirty = true;
  bool inWorld = false;
  int group = 0;
  // What was applied from the component's fields.
  bool kinematic = false;
  bool gravity = true;
  float mass = 1.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;
  glm::vec3 comOffset{0.0f};
  glm::vec3 com{0.0f};  // centre of mass in the object's frame
  uint64_t version = 0;
  glm::vec3 velocityBefore{0.0f};  // at the start of the current step, for collision events
  int vehicle = -1;
  bool reportedMass = false;
  uint32_t shapeVersion = 0;  // bumped whenever the compound or a child's place in it changes
  uint64_t childTags = 0;     // the tag bits of its solid colliders
};

struct VehicleRec {
  Handle comp;
  uint32_t reg = 0;
  int body = -1;
  bool reportedNoBody = false;
  std::unique_ptr<WheelRaycaster> raycaster;
  // Not an action of the dynamics world: its wheel forces are applied before each step, so that the
  // chassis' velocity after the step is the one it moved with (a car at rest reads 0 km/h).
  std::unique_ptr<btRaycastVehicle> vehicle;
  bool driving = false;             // the chassis is dynamic
  std::vector<glm::quat> wheelRel;  // wheel objects' rotations relative to the car when built
  std::vector<float> spin;          // radians each wheel has rolled
  std::vector<VehicleController::WheelDrive> drive;
  float forwardSpeed = 0.0f;
};

// A pair of colliders seen touching in a step; `key` is built from both registration numbers so that a
// collider enabled again never matches its old pairs.
struct Pair {
  uint64_t key;
  int a;
  int b;
  float distance = 0.0f;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};  // towards a
};

using EventKind = PhysicsWorld::EventKind;

struct Event {
  EventKind kind;
  int a, b;
  uint32_t regA, regB;
  uint64_t orderA, orderB;
  btVector3 point, normal;
};

// The records on one scene object, found from its transform's watch index (index + 1).
struct Link {
  Handle object;
  int body = -1;           // body slot
  int firstCollider = -1;  // collider slots, chained through ColliderRec::nextOnObject
};

// One trigger collider overlapping one solid collider; `key` as in Pair.
struct Overlap {
  uint64_t key;
  int trigger;
  int other;
};

// A pair of collision objects the broad phase keeps in which one is a trigger volume: what was found
// overlapping when it was last tested, and the poses it was tested at. A pair whose two objects have not
// moved or changed shape since is not tested again.
struct TriggerPairState {
  bool inUse = false;
  bool tested = false;
  uint64_t seenStep = 0;
  btTransform pose0, pose1;
  uint32_t shape0 = 0, shape1 = 0;
  std::vector<Overlap> overlaps;
};

// The dispatcher knows its world, so that trigger pairs bypass Bullet's narrow phase (see nearCallback).
struct Dispatcher : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  void* world = nullptr;  // the PhysicsWorld::Impl
};

template <class Rec>
int allocSlot(std::vector<Rec>& recs, std::vector<int>& freeSlots) {
  if (!freeSlots.empty()) {
    int s = freeSlots.back();
    freeSlots.pop_back();
    return s;
  }
  recs.emplace_back();
  return static_cast<int>(recs.size()) - 1;
}

}  // namespace phys

using namespace phys;

struct PhysicsWorld::Impl {
  explicit Impl(World& w) : world(w) {
    dispatcher.world = this;
    filter.world = this;
    filter.tagsMatch = [](const void* impl, const btCollisionObject* a, const btCollisionObject* b) {
      return static_cast<const Impl*>(impl)->objectsMayPair(a, b);
    };
    dispatcher.setNearCallback(&nearCallback);
    broadphase.setVelocityPrediction(1);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Only active objects need their bounds refreshed; objects that sleep do not move, and objects moved
    // from code are woken for the next step.
    dynamics.setForceUpdateAllAabbs(false);
  }
  ~Impl();

  World& world;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<ColliderRec> colliders;
  std::vector<int> freeColliders;
  std::vector<BodyRec> bodies;
  std::vector<int> freeBodies;
  std::vector<VehicleRec> vehicles;
  std::vector<int> freeVehicles;
  std::vector<Link> links;
  std::vector<int> freeLinks;
  std::vector<Handle> moved;                           // scratch of each pass
  std::vector<const btCollisionObject*> queryObjects;  // scratch of each query
  std::vector<int> queryFound;
  std::vector<SceneObject*> movedObjects;  // scratch of each pass
  uint32_t nextReg = 1;
  std::vector<std::string> tagNames;  // by bit

  std::vector<int> resolveQueue;
  bool bodiesDirty = false;
  bool vehiclesPending = false;
  // Shapes and meshes that a compound may still point at until the next structure pass.
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
  std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;
  std::vector<std::unique_ptr<MeshData>> retiredMeshes;
  // Standalone objects woken for the coming step (moved or new); they sleep again after it.
  std::vector<std::pair<int, uint32_t>> woken;

  uint64_t steps = 0;
  std::vector<TriggerPairState> triggerStates;  // indexed by a broadphase pair's m_internalInfo1 - 1
  std::vector<int> freeTriggerStates;
  std::vector<Overlap> found, entered, exited;  // scratch of each step
  int overlapCount = 0;
  std::vector<Pair> contacts;
  std::vector<Pair> contactPairs;
  std::vector<Pair> scratch;
  std::vector<Event> events;
  uint64_t querySyncFrame = ~0ull;
  EventObserver observer;

  // --- looking things up
  Collider* colliderAt(int slot) const {
    EngineObject* o = world.resolve(colliders[slot].comp);
    return static_cast<Collider*>(o);
  }
  RigidBody* bodyAt(int slot) const { return static_cast<RigidBody*>(world.resolve(bodies[slot].comp)); }
  VehicleController* vehicleAt(int slot) const {
    return static_cast<VehicleController*>(world.resolve(vehicles[slot].comp));
  }
  bool valid(int slot, uint32_t reg) const {
    return slot >= 0 && slot < static_cast<int>(colliders.size()) && colliders[slot].reg == reg && reg != 0;
  }
  int colliderOf(const btCollisionObject* o, int index) const {
    if (o->getUserIndex3() == kKindBody) {
      const BodyRec& b = bodies[o->getUserIndex()];
      if (index >= 0 && index < static_cast<int>(b.children.size())) return b.children[index];
      return b.children.size() == 1 ? b.children[0] : -1;
    }
    return o->getUserIndex3() == kKindCollider ? o->getUserIndex() : -1;
  }
  uint32_t shapeVersionOf(const btCollisionObject* o) const {
    return o->getUserIndex3() == kKindBody ? bodies[o->getUserIndex()].shapeVersion : 0;
  }
  bool isDynamicBody(const btCollisionObject* o) const {
    return o->getUserIndex3() == kKindBody && !bodies[o->getUserIndex()].kinematic;
  }
  RigidBody* ownerOf(int colliderSlot) const {
    int owner = colliders[colliderSlot].owner;
    return owner >= 0 ? bodyAt(owner) : nullptr;
  }

  uint64_t tagBitOf(const std::string& tag);
  // Whether a trigger and a solid collider may pair by pairsWith.
  bool tagsAllow(const ColliderRec& trigger, const ColliderRec& other) const;
  // Whether two objects may pair by pairsWith (a body stands for all its solid colliders).
  bool objectsMayPair(const btCollisionObject* a, const btCollisionObject* b) const;

  // --- structure
  void queueResolve(int slot) { resolveQueue.push_back(slot); }
  void applyStructure();
  void resolve(int slot);
  void place(int slot, int owner);
  void unplace(int slot);
  void placeStandalone(int slot);
  std::string buildShape(int slot, Collider& c);
  void rebuildBody(int slot);
  void configureBody(BodyRec& b, RigidBody& rb);
  void addBody(BodyRec& b);
  void setKinematicState(int slot, bool on);
  glm::vec3 centerOfMass(const BodyRec& b, RigidBody& rb);
  void bindVehicle(int slot);
  void buildVehicle(int slot);
  void dropVehicle(VehicleRec& v);
  void wake(int slot);

  // --- poses
  // Mirrors the poses of objects that moved since the last pass; with checkBodies, also takes up
  // rigid body fields that code changed directly.
  void syncFromScene(bool checkBodies);
  void syncBody(int slot);
  void syncCollider(int slot);
  Link& linkOf(SceneObject& o);
  void releaseLinkIfEmpty(SceneObject& o);
  void linkCollider(int slot, SceneObject& o);
  void unlinkCollider(int slot, SceneObject& o);
  void linkBody(int slot, SceneObject& o);
  void unlinkBody(int slot, SceneObject& o);
  void checkFields(int slot, RigidBody& rb);
  static btTransform colliderPose(const Collider& c);
  static void relativePose(const Collider& c, glm::vec3 objPos, glm::quat objRot, glm::vec3& pos,
                           glm::quat& rot);
  void writeBack(float dt);

  // --- events
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
  void testTriggerPair(btBroadphasePair& pair);
  void findOverlaps(const btCollisionObject* a, const btCollisionObject* b);
  OverlapTest bulletOverlap(const btCollisionObject* trigger, const btCollisionObject* other,
                            const btCollisionShape& shape, const btTransform& pose);
  void sweepTriggerPairs();
  void collectEvents();
  void deliverEvents();
  struct Side {
    Handle collider;
    Handle body;
    glm::vec3 velocity{0.0f};
    std::vector<Handle> receivers;
  };
  void notify(const Side& self, const Side& other, const Event& e, bool sideA);
  // Kept between steps so that delivering costs no allocation; a step's events are delivered after it,
  // never from inside a handler.
  std::vector<Event> delivering;
  Side sides[2];
  void receivers(int slot, std::vector<Handle>& out) const;

  void prepareForQuery();
};

}  // namespace eng
