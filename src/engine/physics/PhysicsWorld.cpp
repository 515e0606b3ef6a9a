#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Str.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Log.h"

namespace eng {
namespace {

// Collision groups. Bullet pairs two objects only when each one's group is in the other's mask, so the
// masks say which pairs can ever matter: contacts need a dynamic body, trigger events need a trigger, a
// solid and a rigid body on at least one side. Everything else never reaches the narrow phase.
constexpr int kStatic = 1;         // solid collider without a rigid body
constexpr int kDynamic = 2;        // a dynamic body (its solid colliders as one compound)
constexpr int kKinematic = 4;      // a kinematic body
constexpr int kTriggerStatic = 8;  // trigger volume without a rigid body
constexpr int kTriggerBody = 16;   // trigger volume under a rigid body
constexpr int kTriggers = kTriggerStatic | kTriggerBody;

int maskOf(int group) {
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

btVector3 bt(glm::vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
glm::vec3 gl(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}
btQuaternion bt(glm::quat q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::quat gl(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}
bool finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Decides whether the broad phase pairs two objects: the groups must allow it and the objects must not
// be parts of the same rigid body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    int ka = static_cast<btCollisionObject*>(a->m_clientObject)->getUserIndex2();
    int kb = static_cast<btCollisionObject*>(b->m_clientObject)->getUserIndex2();
    return ka < 0 || ka != kb;
  }
};

bool queryAccepts(const btBroadphaseProxy* p, uint32_t mask, int ignoreKey) {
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

class RayCaster : public btBroadphaseRayCallback {
 public:
  RayCaster(const btVector3& from, const btVector3& to, uint32_t mask, int ignoreKey)
      : from_(from), to_(to), mask_(mask), ignoreKey_(ignoreKey) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (hit.fraction == 0) return false;
    if (!queryAccepts(proxy, mask_, ignoreKey_)) return true;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = obj->getCollisionShape();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        testShape(obj, compound->getChildShape(i), obj->getWorldTransform() * compound->getChildTransform(i),
                  i);
    } else {
      testShape(obj, shape, obj->getWorldTransform(), -1);
    }
    return true;
  }

  RayHit hit;

 private:
  void offer(const btCollisionObject* obj, btScalar fraction, const btVector3& normal, int part) {
    if (fraction < 0 || fraction >= hit.fraction) return;
    hit.fraction = fraction;
    hit.normal = normal;
    hit.object = obj;
    hit.part = part;
  }

  void testShape(const btCollisionObject* obj, const btCollisionShape* shape, const btTransform& pose,
                 int part) {
    const btVector3 delta = to_ - from_;
    switch (shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE: {
        auto* box = static_cast<const btBoxShape*>(shape);
        btVector3 half = box->getHalfExtentsWithMargin();
        btVector3 p = pose.invXform(from_);
        btVector3 d = pose.getBasis().transpose() * delta;
        btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
          if (std::abs(d[i]) < 1e-12f) {
            if (p[i] < -half[i] || p[i] > half[i]) return;
            continue;
          }
          btScalar t1 = (-half[i] - p[i]) / d[i], t2 = (half[i] - p[i]) / d[i];
          if (t1 > t2) std::swap(t1, t2);
          if (t1 > enter) {
            enter = t1;
            axis = i;
          }
          leave = std::min(leave, t2);
        }
        if (axis < 0 || enter > leave || enter < 0 || enter > 1) return;
        btVector3 n(0, 0, 0);
        n[axis] = d[axis] > 0 ? -1 : 1;
        offer(obj, enter, pose.getBasis() * n, part);
        return;
      }
      case SPHERE_SHAPE_PROXYTYPE: {
        btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
        btVector3 m = from_ - pose.getOrigin();
        btScalar a = delta.length2(), b = m.dot(delta), c = m.length2() - r * r;
        if (c < 0 || a == 0) return;  // starts inside
        btScalar disc = b * b - a * c;
        if (disc < 0) return;
        btScalar t = (-b - std::sqrt(disc)) / a;
        if (t < 0 || t > 1) return;
        offer(obj, t, (m + delta * t).normalized(), part);
        return;
      }
      default: {
        btCollisionWorld::ClosestRayResultCallback cb(from_, to_);
        cb.m_closestHitFraction = hit.fraction;
        btTransform fromT(btQuaternion::getIdentity(), from_), toT(btQuaternion::getIdentity(), to_);
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(obj), shape, pose, cb);
        if (cb.hasHit()) offer(obj, cb.m_closestHitFraction, cb.m_hitNormalWorld.normalized(), part);
        return;
      }
    }
  }

  btVector3 from_, to_;
  uint32_t mask_;
  int ignoreKey_;
};

RayHit castClosestRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, uint32_t mask,
                      int ignoreKey) {
  RayCaster caster(from, to, mask, ignoreKey);
  world.getBroadphase()->rayTest(from, to, caster);
  return caster.hit;
}

// Wheel rays of a vehicle: they see solid colliders only, and never the vehicle's own parts.
struct WheelRaycaster : btVehicleRaycaster {
  WheelRaycaster(btCollisionWorld& world, int ownerKey) : world_(world), ownerKey_(ownerKey) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    RayHit hit = castClosestRay(world_, from, to, kStatic | kDynamic | kKinematic, ownerKey_);
    if (!hit.object) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, hit.fraction);
    result.m_hitNormalInWorld = hit.normal;
    result.m_distFraction = hit.fraction;
    // The vehicle only tests the result for null; it treats whatever it hit as fixed ground.
    return const_cast<btCollisionObject*>(hit.object);
  }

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
  bool placed = false;  // has its place in the simulation (own object or part of a body)
  bool failed = false;  // its shape could not be built; it takes no part until enabled again
  int owner = -1;       // body slot
  int child = -1;       // index in the owner's compound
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

enum class EventKind { Exit, Enter, Collision };

struct Event {
  EventKind kind;
  int a, b;
  uint32_t regA, regB;
  uint64_t orderA, orderB;
  btVector3 point, normal;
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

}  // namespace

struct PhysicsWorld::Impl {
  explicit Impl(World& w) : world(w) {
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
  btCollisionDispatcher dispatcher{&config};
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
  uint32_t nextReg = 1;

  std::vector<int> resolveQueue;
  bool bodiesDirty = false;
  bool vehiclesPending = false;
  // Shapes and meshes that a compound may still point at until the next structure pass.
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
  std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;
  std::vector<std::unique_ptr<MeshData>> retiredMeshes;
  // Standalone objects woken for the coming step (moved or new); they sleep again after it.
  std::vector<std::pair<int, uint32_t>> woken;

  std::vector<Pair> triggerPairs;  // sorted by key
  std::vector<Pair> contactPairs;
  std::vector<Pair> scratch;
  std::vector<Event> events;
  uint64_t querySyncFrame = ~0ull;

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
  bool isDynamicBody(const btCollisionObject* o) const {
    return o->getUserIndex3() == kKindBody && !bodies[o->getUserIndex()].kinematic;
  }
  RigidBody* ownerOf(int colliderSlot) const {
    int owner = colliders[colliderSlot].owner;
    return owner >= 0 ? bodyAt(owner) : nullptr;
  }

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
  void syncFromScene();
  void checkFields(int slot, RigidBody& rb);
  static btTransform colliderPose(const Collider& c);
  static void relativePose(const Collider& c, glm::vec3 objPos, glm::quat objRot, glm::vec3& pos,
                           glm::quat& rot);
  void writeBack(float dt);

  // --- events
  void collectEvents();
  void deliverEvents();
  struct Side {
    Handle collider;
    Handle body;
    glm::vec3 velocity{0.0f};
    std::vector<Handle> receivers;
  };
  void notify(const Side& self, const Side& other, const Event& e, bool sideA);
  void receivers(int slot, std::vector<Handle>& out) const;

  void prepareForQuery();
};

PhysicsWorld::Impl::~Impl() {
  // The world tears scenes down before its systems, so normally nothing is left; remove what is, so
  // that Bullet never sees an object that has been deleted.
  for (auto& b : bodies)
    if (b.body && b.inWorld) dynamics.removeRigidBody(b.body.get());
  for (auto& c : colliders)
    if (c.object) dynamics.removeCollisionObject(c.object.get());
}

// --- structure
// ----------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::applyStructure() {
  // Resolving may queue more (a body's members when it goes); go by index.
  for (size_t i = 0; i < resolveQueue.size(); ++i) resolve(resolveQueue[i]);
  resolveQueue.clear();
  if (vehiclesPending) {
    vehiclesPending = false;
    for (int v = 0; v < static_cast<int>(vehicles.size()); ++v)
      if (vehicles[v].reg && vehicles[v].body < 0) bindVehicle(v);
  }
  if (bodiesDirty) {
    bodiesDirty = false;
    for (int b = 0; b < static_cast<int>(bodies.size()); ++b)
      if (bodies[b].reg && bodies[b].dirty) rebuildBody(b);
    for (int v = 0; v < static_cast<int>(vehicles.size()); ++v)
      if (vehicles[v].reg && vehicles[v].body >= 0 && !vehicles[v].vehicle) buildVehicle(v);
  }
  retiredShapes.clear();
  retiredCompounds.clear();
  retiredMeshes.clear();
}

RigidBody* PhysicsWorld::bodyAbove(const Transform& t) {
  for (const Transform* p = &t; p; p = p->parent())
    for (auto& c : p->object().components())
      if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->slot_ >= 0) return rb;
  return nullptr;
}

void PhysicsWorld::Impl::resolve(int slot) {
  ColliderRec& rec = colliders[slot];
  if (!rec.reg || rec.failed) return;
  Collider* c = colliderAt(slot);
  if (!c) return;
  RigidBody* rb = bodyAbove(c->transform());
  int owner = rb ? rb->slot_ : -1;
  if (rec.placed && owner == rec.owner) return;
  unplace(slot);
  place(slot, owner);
}

std::string PhysicsWorld::Impl::buildShape(int slot, Collider& c) {
  ColliderRec& rec = colliders[slot];
  glm::vec3 s = glm::abs(c.transform().lossyScale());
  constexpr float kMin = 1e-3f;
  switch (c.shape()) {
    case ColliderShape::Box: {
      auto& box = static_cast<BoxCollider&>(c);
      glm::vec3 half = glm::max(glm::abs(box.size) * s * 0.5f, glm::vec3(kMin));
      if (!finite(half)) return "size: not a finite size";
      auto shape = std::make_unique<btBoxShape>(bt(half));
      // Box margins lie inside the box; keep them small against thin boxes.
      shape->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
      rec.shape = std::move(shape);
      rec.volume = 8.0f * half.x * half.y * half.z;
      return {};
    }
    case ColliderShape::Sphere: {
      auto& sphere = static_cast<SphereCollider&>(c);
      float r = std::max(std::abs(sphere.radius) * std::max({s.x, s.y, s.z}), kMin);
      if (!std::isfinite(r)) return "radius: not a finite number";
      rec.shape = std::make_unique<btSphereShape>(r);
      rec.volume = 4.18879f * r * r * r;
      return {};
    }
    case ColliderShape::Capsule: {
      auto& cap = static_cast<CapsuleCollider&>(c);
      if (cap.direction < 0 || cap.direction > 2)
        return str("direction: ", cap.direction, " is not an axis (0 = x, 1 = y, 2 = z)");
      int d = cap.direction;
      float radial = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
      float r = std::max(std::abs(cap.radius) * radial, kMin);
      float h = std::abs(cap.height) * s[d];
      float cylinder = std::max(0.0f, h - 2.0f * r);
      if (!std::isfinite(r) || !std::isfinite(cylinder)) return "radius or height: not a finite number";
      if (d == 0) {
        rec.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (d == 1) {
        rec.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      } else {
        rec.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      }
      rec.volume = 3.14159f * r * r * (cylinder + 4.0f / 3.0f * r);
      return {};
    }
    case ColliderShape::Mesh: {
      auto& meshCollider = static_cast<MeshCollider&>(c);
      std::vector<glm::vec3> verts;
      std::vector<int> tris;
      std::string error = meshCollider.mesh(verts, tris);
      if (!error.empty()) return error;
      auto mesh = std::make_unique<MeshData>();
      mesh->vertices.reserve(verts.size() * 3);
      for (size_t i = 0; i < verts.size(); ++i) {
        glm::vec3 v = (verts[i] + meshCollider.center) * s;
        if (!finite(v)) return str("vertices[", i, "]: not a finite point");
        mesh->vertices.insert(mesh->vertices.end(), {v.x, v.y, v.z});
      }
      mesh->indices = std::move(tris);
      mesh->array = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(verts.size()), mesh->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
      rec.shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
      rec.mesh = std::move(mesh);
      rec.volume = 0.0f;
      return {};
    }
  }
  return "unknown collider shape";
}

void PhysicsWorld::Impl::place(int slot, int owner) {
  Collider* c = colliderAt(slot);
  if (!c) return;
  if (!colliders[slot].shape) {
    std::string error = buildShape(slot, *c);
    if (!error.empty()) {
      Log::error(str(c->typeName(), " on ", c->object().path(), ": ", error, "; the collider takes no part"));
      colliders[slot].failed = true;
      return;
    }
  }
  ColliderRec& rec = colliders[slot];
  if (c->shape() == ColliderShape::Mesh && !rec.trigger && owner >= 0) {
    RigidBody* rb = bodyAt(owner);
    Log::error(str("MeshCollider on ", c->object().path(), ": it is below the rigid body on ",
                   rb ? rb->object().path() : std::string("?"),
                   "; solid mesh colliders are static only, so it takes no part"));
    rec.failed = true;
    return;
  }
  rec.owner = owner;
  rec.placed = true;
  rec.version = c->transform().version();
  if (owner >= 0) {
    bodies[owner].members.push_back(slot);
    if (!rec.trigger) {
      bodies[owner].dirty = true;
      bodiesDirty = true;
      return;
    }
  }
  placeStandalone(slot);
}

void PhysicsWorld::Impl::placeStandalone(int slot) {
  ColliderRec& rec = colliders[slot];
  Collider* c = colliderAt(slot);
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(rec.shape.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  obj->setUserIndex(slot);
  obj->setUserIndex2(rec.owner);
  obj->setUserIndex3(kKindCollider);
  obj->setWorldTransform(colliderPose(*c));
  int group = rec.trigger ? (rec.owner >= 0 ? kTriggerBody : kTriggerStatic) : kStatic;
  dynamics.addCollisionObject(obj.get(), group, maskOf(group));
  rec.object = std::move(obj);
  wake(slot);
}

void PhysicsWorld::Impl::unplace(int slot) {
  ColliderRec& rec = colliders[slot];
  if (!rec.placed) return;
  if (rec.object) {
    dynamics.removeCollisionObject(rec.object.get());
    rec.object.reset();
  }
  if (rec.owner >= 0) {
    BodyRec& b = bodies[rec.owner];
    b.members.erase(std::remove(b.members.begin(), b.members.end(), slot), b.members.end());
    if (!rec.trigger) {
      b.dirty = true;
      bodiesDirty = true;
    }
  }
  rec.owner = -1;
  rec.child = -1;
  rec.placed = false;
}

void PhysicsWorld::Impl::wake(int slot) {
  ColliderRec& rec = colliders[slot];
  if (!rec.object) return;
  if (rec.object->getActivationState() != ACTIVE_TAG) rec.object->forceActivationState(ACTIVE_TAG);
  woken.emplace_back(slot, rec.reg);
}

void PhysicsWorld::Impl::relativePose(const Collider& c, glm::vec3 objPos, glm::quat objRot, glm::vec3& pos,
                                      glm::quat& rot) {
  const Transform& t = c.transform();
  glm::quat inv = glm::inverse(objRot);
  pos = inv * (t.transformPoint(c.center) - objPos);
  rot = glm::normalize(inv * t.rotation());
}

btTransform PhysicsWorld::Impl::colliderPose(const Collider& c) {
  const Transform& t = c.transform();
  // A mesh has its centre offset baked into its vertices.
  glm::vec3 p = c.shape() == ColliderShape::Mesh ? t.position() : t.transformPoint(c.center);
  return btTransform(bt(t.rotation()), bt(p));
}

glm::vec3 PhysicsWorld::Impl::centerOfMass(const BodyRec& b, RigidBody& rb) {
  if (b.vehicle >= 0) {
    // A car balances on its wheels: between the axles, low above the wheels' bottom.
    if (VehicleController* vc = vehicleAt(b.vehicle); vc && !vc->wheelPositions.empty()) {
      const Transform& t = rb.transform();
      glm::vec3 objPos = t.position();
      glm::quat inv = glm::inverse(t.rotation());
      glm::vec3 sum(0.0f);
      float bottom = 1e30f;
      for (glm::vec3 p : vc->wheelPositions) {
        glm::vec3 rel = inv * (t.transformPoint(p) - objPos);
        sum += rel;
        bottom = std::min(bottom, rel.y - vc->wheelRadius);
      }
      glm::vec3 com = sum / static_cast<float>(vc->wheelPositions.size());
      com.y = bottom + vc->centerOfMassHeight;
      return com + rb.centerOfMassOffset;
    }
  }
  glm::vec3 sum(0.0f);
  float volume = 0.0f;
  for (int k : b.children) {
    sum += colliders[k].relPos * colliders[k].volume;
    volume += colliders[k].volume;
  }
  glm::vec3 com = volume > 0.0f ? sum / volume : glm::vec3(0.0f);
  return com + rb.centerOfMassOffset;
}

void PhysicsWorld::Impl::rebuildBody(int slot) {
  BodyRec& b = bodies[slot];
  b.dirty = false;
  RigidBody* rb = bodyAt(slot);
  if (!rb) return;
  const Transform& t = rb->transform();
  glm::vec3 objPos = t.position();
  glm::quat objRot = t.rotation();

  b.children.clear();
  for (int m : b.members)
    if (!colliders[m].trigger && colliders[m].shape) b.children.push_back(m);
  std::sort(b.children.begin(), b.children.end(),
            [&](int x, int y) { return colliders[x].order < colliders[y].order; });
  for (int k : b.children)
    if (Collider* c = colliderAt(k))
      relativePose(*c, objPos, objRot, colliders[k].relPos, colliders[k].relRot);

  glm::vec3 oldCom = b.com;
  b.com = centerOfMass(b, *rb);
  b.comOffset = rb->centerOfMassOffset;
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderRec& rec = colliders[b.children[i]];
    compound->addChildShape(btTransform(bt(rec.relRot), bt(rec.relPos - b.com)), rec.shape.get());
    rec.child = static_cast<int>(i);
  }

  bool fresh = !b.body;
  if (fresh) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound.get(), btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(slot);
    b.body->setUserIndex2(slot);
    b.body->setUserIndex3(kKindBody);
  } else if (b.inWorld) {
    dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  b.body->setCollisionShape(compound.get());
  if (b.compound) retiredCompounds.push_back(std::move(b.compound));
  b.compound = std::move(compound);

  configureBody(b, *rb);
  btTransform pose(bt(objRot), bt(objPos + objRot * b.com));
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  if (fresh && !b.kinematic) {
    b.body->setLinearVelocity(bt(rb->pendingVelocity_));
    b.body->setAngularVelocity(bt(rb->pendingAngular_));
  }
  b.version = t.version();
  addBody(b);

  // The wheels hang from the centre of mass: a vehicle whose centre moved is built again.
  if (b.vehicle >= 0 && vehicles[b.vehicle].vehicle && glm::length(oldCom - b.com) > 1e-5f) {
    dropVehicle(vehicles[b.vehicle]);
  }
}

// Mass, kinematic state, gravity and damping from the component's fields.
void PhysicsWorld::Impl::configureBody(BodyRec& b, RigidBody& rb) {
  btRigidBody& body = *b.body;
  float mass = rb.mass;
  bool badMass = !(mass > 0.0f) || !std::isfinite(mass);
  if (badMass && !b.reportedMass)
    Log::error(str("RigidBody on ", rb.object().path(), ": mass: ", mass, " is not above 0; using 1"));
  b.reportedMass = badMass;
  if (badMass) mass = 1.0f;
  b.mass = rb.mass;
  b.kinematic = rb.isKinematic;
  b.gravity = rb.useGravity;
  b.linearDamping = rb.linearDamping;
  b.angularDamping = rb.angularDamping;

  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    btVector3 inertia(0, 0, 0);
    if (b.children.empty()) {
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    } else {
      b.compound->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass, inertia);
  }
  // After setMassProps, which marks a zero-mass body static.
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  int bodyFlags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  if (!b.gravity) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
  body.setFlags(bodyFlags);
  body.setDamping(std::clamp(rb.linearDamping, 0.0f, 1.0f), std::clamp(rb.angularDamping, 0.0f, 1.0f));
  b.group = b.children.empty() ? 0 : (b.kinematic ? kKinematic : kDynamic);
}

void PhysicsWorld::Impl::addBody(BodyRec& b) {
  dynamics.addRigidBody(b.body.get(), b.group, maskOf(b.group));
  b.inWorld = true;
  b.body->setGravity(b.gravity ? dynamics.getGravity() : btVector3(0, 0, 0));
  if (b.vehicle >= 0) {
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->setDeactivationTime(0);
  }
}

void PhysicsWorld::Impl::setKinematicState(int slot, bool on) {
  BodyRec& b = bodies[slot];
  RigidBody* rb = bodyAt(slot);
  if (!rb || !b.body) return;
  if (b.inWorld) {
    dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  // Either way the body starts from rest: frozen where it stands, or released without the speed it had.
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->clearForces();
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  bool wasKinematic = b.kinematic;
  rb->isKinematic = on;
  configureBody(b, *rb);
  addBody(b);
  if (b.vehicle >= 0 && wasKinematic != on) {
    VehicleRec& v = vehicles[b.vehicle];
    if (v.vehicle) {
      if (!on && !v.driving) v.vehicle->resetSuspension();
      v.driving = !on;
    }
  }
}

void PhysicsWorld::Impl::bindVehicle(int slot) {
  VehicleRec& v = vehicles[slot];
  VehicleController* vc = vehicleAt(slot);
  if (!vc) return;
  RigidBody* rb = nullptr;
  for (auto& c : vc->object().components())
    if (auto* r = dynamic_cast<RigidBody*>(c.get()); r && r->slot_ >= 0) rb = r;
  if (!rb) {
    if (!v.reportedNoBody)
      Log::error(str("VehicleController on ", vc->object().path(),
                     ": needs an enabled RigidBody on the same object; the car does not drive"));
    v.reportedNoBody = true;
    return;
  }
  v.body = rb->slot_;
  BodyRec& b = bodies[v.body];
  b.vehicle = slot;
  b.dirty = true;
  bodiesDirty = true;
}

void PhysicsWorld::Impl::buildVehicle(int slot) {
  VehicleRec& v = vehicles[slot];
  VehicleController* vc = vehicleAt(slot);
  BodyRec& b = bodies[v.body];
  RigidBody* rb = bodyAt(v.body);
  if (!vc || !rb || !b.body) return;
  if (vc->wheelPositions.empty()) {
    Log::error(str("VehicleController on ", vc->object().path(), ": wheelPositions: no wheels"));
    return;
  }
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = std::max(0.0f, vc->suspensionStiffness);
  tuning.m_suspensionCompression = std::max(0.0f, vc->suspensionDamping);
  tuning.m_suspensionDamping = std::max(0.0f, vc->suspensionRelaxation);
  tuning.m_maxSuspensionTravelCm = std::max(0.0f, vc->suspensionTravel) * 100.0f;
  tuning.m_frictionSlip = std::max(0.0f, vc->frictionSlip);
  // Generous: a hard landing must not bottom out through the ground.
  tuning.m_maxSuspensionForce = std::max(1.0f, rb->mass) * 9.81f * 10.0f;

  v.raycaster = std::make_unique<WheelRaycaster>(dynamics, v.body);
  v.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), v.raycaster.get());
  v.vehicle->setCoordinateSystem(0, 1, 2);
  const Transform& t = rb->transform();
  glm::vec3 objPos = t.position();
  glm::quat objRot = t.rotation();
  glm::quat inv = glm::inverse(objRot);
  float meanZ = 0.0f;
  for (glm::vec3 p : vc->wheelPositions) meanZ += p.z;
  meanZ /= static_cast<float>(vc->wheelPositions.size());
  float rest = std::max(0.01f, vc->suspensionRestLength);
  float radius = std::max(0.01f, vc->wheelRadius);
  for (glm::vec3 p : vc->wheelPositions) {
    glm::vec3 rel = inv * (t.transformPoint(p) - objPos);
    glm::vec3 connection = rel + glm::vec3(0.0f, rest, 0.0f) - b.com;
    btWheelInfo& w = v.vehicle->addWheel(bt(connection), btVector3(0, -1, 0), btVector3(-1, 0, 0), rest,
                                         radius, tuning, p.z > meanZ);
    w.m_rollInfluence = std::clamp(vc->rollInfluence, 0.0f, 1.0f);
  }
  v.vehicle->resetSuspension();
  v.wheelRel.clear();
  for (auto& ref : vc->wheelObjects) {
    SceneObject* o = ref.get();
    v.wheelRel.push_back(o ? glm::normalize(inv * o->transform().rotation()) : glm::quat(1, 0, 0, 0));
  }
  v.spin.assign(vc->wheelPositions.size(), 0.0f);
  v.driving = !b.kinematic;
  b.body->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::dropVehicle(VehicleRec& v) {
  v.driving = false;
  v.vehicle.reset();
  v.raycaster.reset();
  bodiesDirty = true;  // builds it again in this structure pass or the next
}

// --- poses
// --------------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::checkFields(int slot, RigidBody& rb) {
  BodyRec& b = bodies[slot];
  if (rb.isKinematic != b.kinematic) setKinematicState(slot, rb.isKinematic);
  if (rb.mass != b.mass || rb.useGravity != b.gravity || rb.linearDamping != b.linearDamping ||
      rb.angularDamping != b.angularDamping) {
    configureBody(b, rb);
    b.body->setGravity(b.gravity ? dynamics.getGravity() : btVector3(0, 0, 0));
    b.body->activate(true);
  }
  if (rb.centerOfMassOffset != b.comOffset) {
    b.dirty = true;
    bodiesDirty = true;
  }
}

void PhysicsWorld::Impl::syncFromScene() {
  applyStructure();
  for (int s = 0; s < static_cast<int>(bodies.size()); ++s) {
    BodyRec& b = bodies[s];
    if (!b.reg || !b.body) continue;
    RigidBody* rb = bodyAt(s);
    if (!rb) continue;
    checkFields(s, *rb);
    const Transform& t = rb->transform();
    if (t.version() == b.version) continue;
    b.version = t.version();
    glm::quat rot = t.rotation();
    btTransform pose(bt(rot), bt(t.position() + rot * b.com));
    b.body->setWorldTransform(pose);
    if (!b.kinematic) {
      // Moved from code: a teleport that keeps the body's velocity.
      b.body->setInterpolationWorldTransform(pose);
    }
    b.body->activate(true);
  }
  for (int s = 0; s < static_cast<int>(colliders.size()); ++s) {
    ColliderRec& rec = colliders[s];
    if (!rec.reg || !rec.placed) continue;
    Collider* c = colliderAt(s);
    if (!c) continue;
    const Transform& t = c->transform();
    uint64_t v = t.version();
    if (v == rec.version) continue;
    rec.version = v;
    // A transform that did not move together with its body's may have been given another parent.
    if (rec.owner < 0 || v != bodies[rec.owner].version) {
      RigidBody* rb = bodyAbove(t);
      if ((rb ? rb->slot_ : -1) != rec.owner) {
        queueResolve(s);
        continue;
      }
    }
    if (rec.object) {
      rec.object->setWorldTransform(colliderPose(*c));
      wake(s);
    } else if (rec.child >= 0) {
      BodyRec& b = bodies[rec.owner];
      RigidBody* rb = bodyAt(rec.owner);
      if (!rb || &rb->object() == &c->object()) continue;
      const Transform& bt0 = rb->transform();
      glm::vec3 pos;
      glm::quat rot;
      relativePose(*c, bt0.position(), bt0.rotation(), pos, rot);
      if (glm::length(pos - rec.relPos) > 1e-5f || std::abs(glm::dot(rot, rec.relRot)) < 0.999999f) {
        rec.relPos = pos;
        rec.relRot = rot;
        b.compound->updateChildTransform(rec.child, btTransform(bt(rot), bt(pos - b.com)));
        b.body->activate(true);
      }
    }
  }
  if (!resolveQueue.empty()) applyStructure();
}

void PhysicsWorld::Impl::writeBack(float dt) {
  for (int s = 0; s < static_cast<int>(bodies.size()); ++s) {
    BodyRec& b = bodies[s];
    if (!b.reg || !b.body || b.kinematic || !b.body->isActive()) continue;
    RigidBody* rb = bodyAt(s);
    if (!rb) continue;
    const btTransform& tr = b.body->getWorldTransform();
    glm::quat rot = glm::normalize(gl(tr.getRotation()));
    glm::vec3 pos = gl(tr.getOrigin()) - rot * b.com;
    if (!finite(pos)) continue;
    Transform& t = rb->transform();
    t.setPose(pos, rot);
    b.version = t.version();
  }
  // Wheel objects follow their wheels.
  for (int s = 0; s < static_cast<int>(vehicles.size()); ++s) {
    VehicleRec& v = vehicles[s];
    if (!v.reg || !v.vehicle || !v.driving) continue;
    VehicleController* vc = vehicleAt(s);
    if (!vc) continue;
    const btTransform& chassis = bodies[v.body].body->getWorldTransform();
    glm::quat chassisRot = glm::normalize(gl(chassis.getRotation()));
    size_t n = std::min(
        {vc->wheelObjects.size(), v.wheelRel.size(), static_cast<size_t>(v.vehicle->getNumWheels())});
    for (size_t i = 0; i < n; ++i) {
      const btWheelInfo& w = v.vehicle->getWheelInfo(static_cast<int>(i));
      v.spin[i] = std::fmod(v.spin[i] + v.forwardSpeed / w.m_wheelsRadius * dt, 6.2831853f);
      SceneObject* o = vc->wheelObjects[i].get();
      if (!o) continue;
      v.vehicle->updateWheelTransform(static_cast<int>(i), false);
      glm::vec3 pos = gl(v.vehicle->getWheelInfo(static_cast<int>(i)).m_worldTransform.getOrigin());
      float steer = i < v.drive.size() ? glm::radians(v.drive[i].steer) : 0.0f;
      glm::quat rot = chassisRot * glm::angleAxis(steer, glm::vec3(0, 1, 0)) *
                      glm::angleAxis(v.spin[i], glm::vec3(1, 0, 0)) * v.wheelRel[i];
      o->transform().setPose(pos, rot);
    }
  }
}

// --- events
// -------------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::collectEvents() {
  // Trigger pairs: every manifold point that overlaps names one trigger and one solid collider.
  scratch.clear();
  std::vector<Pair> contacts;
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    int ga = a->getBroadphaseHandle() ? a->getBroadphaseHandle()->m_collisionFilterGroup : 0;
    int gb = b->getBroadphaseHandle() ? b->getBroadphaseHandle()->m_collisionFilterGroup : 0;
    bool ta = (ga & kTriggers) != 0, tb = (gb & kTriggers) != 0;
    if (ta && tb) continue;
    if (ta || tb) {
      for (int j = 0; j < points; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > 0.0f) continue;
        int ca = colliderOf(a, pt.m_index0), cb = colliderOf(b, pt.m_index1);
        if (ca < 0 || cb < 0) continue;
        int trig = ta ? ca : cb, other = ta ? cb : ca;
        if (colliders[trig].owner < 0 && colliders[other].owner < 0) continue;
        const uint64_t key = (uint64_t(colliders[trig].reg) << 32) | colliders[other].reg;
        // The points of one manifold mostly name the same pair: keep one, so there is less to sort.
        if (!scratch.empty() && scratch.back().key == key) continue;
        scratch.push_back(Pair{key, trig, other});
      }
    } else if (isDynamicBody(a) || isDynamicBody(b)) {
      for (int j = 0; j < points; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() >= kContactKeep) continue;
        int ca = colliderOf(a, pt.m_index0), cb = colliderOf(b, pt.m_index1);
        if (ca < 0 || cb < 0 || ca == cb) continue;
        bool swap = colliders[ca].reg > colliders[cb].reg;
        Pair p{(uint64_t(colliders[swap ? cb : ca].reg) << 32) | colliders[swap ? ca : cb].reg,
               swap ? cb : ca,
               swap ? ca : cb,
               pt.getDistance(),
               pt.getPositionWorldOnB(),
               swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB};
        contacts.push_back(p);
      }
    }
  }
  auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
  auto sameKey = [](const Pair& x, const Pair& y) { return x.key == y.key; };
  std::sort(scratch.begin(), scratch.end(), byKey);
  scratch.erase(std::unique(scratch.begin(), scratch.end(), sameKey), scratch.end());

  events.clear();
  auto push = [&](EventKind k, const Pair& p) {
    events.push_back(Event{k, p.a, p.b, colliders[p.a].reg, colliders[p.b].reg, colliders[p.a].order,
                           colliders[p.b].order, p.point, p.normal});
  };
  // Exits: pairs gone since the last step whose colliders are both still there (a collider that was
  // disabled or removed has a new registration or none, and ends its pairs without a word).
  {
    size_t i = 0, j = 0;
    while (i < triggerPairs.size() || j < scratch.size()) {
      if (j == scratch.size() || (i < triggerPairs.size() && triggerPairs[i].key < scratch[j].key)) {
        const Pair& p = triggerPairs[i++];
        if (valid(p.a, uint32_t(p.key >> 32)) && valid(p.b, uint32_t(p.key))) push(EventKind::Exit, p);
      } else if (i == triggerPairs.size() || scratch[j].key < triggerPairs[i].key) {
        push(EventKind::Enter, scratch[j++]);
      } else {
        ++i;
        ++j;
      }
    }
  }
  triggerPairs.swap(scratch);

  // Contacts: keep the closest point of each pair; a pair touches when that point overlaps, and stays
  // touching while it is within kContactKeep.
  std::sort(contacts.begin(), contacts.end(), [](const Pair& x, const Pair& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  contacts.erase(std::unique(contacts.begin(), contacts.end(), sameKey), contacts.end());
  scratch.clear();
  size_t i = 0;
  for (const Pair& p : contacts) {
    while (i < contactPairs.size() && contactPairs[i].key < p.key) ++i;
    bool known = i < contactPairs.size() && contactPairs[i].key == p.key;
    if (known || p.distance <= 0.0f) scratch.push_back(p);
    if (!known && p.distance <= 0.0f) push(EventKind::Collision, p);
  }
  contactPairs.swap(scratch);

  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    if (x.kind != y.kind) return x.kind < y.kind;
    if (x.orderA != y.orderA) return x.orderA < y.orderA;
    return x.orderB < y.orderB;
  });
}

void PhysicsWorld::Impl::receivers(int slot, std::vector<Handle>& out) const {
  out.clear();
  Collider* c = colliderAt(slot);
  if (!c) return;
  for (auto& comp : c->object().components()) out.push_back(comp->handle());
  if (RigidBody* rb = ownerOf(slot); rb && &rb->object() != &c->object())
    for (auto& comp : rb->object().components()) out.push_back(comp->handle());
}

// One side of an event. Everything was looked up when the event began, so an event that has started is
// heard by both sides whatever the handlers do; only objects that are gone are skipped.
void PhysicsWorld::Impl::notify(const Side& self, const Side& other, const Event& e, bool sideA) {
  for (Handle h : self.receivers) {
    auto* comp = static_cast<Component*>(world.resolve(h));
    if (!comp || !comp->isActiveAndEnabled()) continue;
    auto* oc = static_cast<Collider*>(world.resolve(other.collider));
    if (!oc) return;
    switch (e.kind) {
      case EventKind::Enter:
        World::guard(comp, "onTriggerEnter", [&] { comp->onTriggerEnter(*oc); });
        break;
      case EventKind::Exit:
        World::guard(comp, "onTriggerExit", [&] { comp->onTriggerExit(*oc); });
        break;
      case EventKind::Collision: {
        Collision col;
        col.collider = oc;
        col.object = &oc->object();
        col.rigidBody = static_cast<RigidBody*>(world.resolve(other.body));
        col.relativeVelocity = other.velocity - self.velocity;
        col.point = gl(e.point);
        col.normal = sideA ? gl(e.normal) : -gl(e.normal);
        World::guard(comp, "onCollisionEnter", [&] { comp->onCollisionEnter(col); });
        break;
      }
    }
  }
}

void PhysicsWorld::Impl::deliverEvents() {
  // Handlers may change anything; the events are a copy, and each event still valid when its turn comes
  // (both colliders registered as they were in the step) is delivered to both sides.
  std::vector<Event> list = std::move(events);
  events.clear();
  Side a, b;
  auto side = [&](int slot, Side& s) {
    s.collider = colliders[slot].comp;
    int owner = colliders[slot].owner;
    s.body = owner >= 0 ? bodies[owner].comp : Handle{};
    s.velocity = owner >= 0 ? bodies[owner].velocityBefore : glm::vec3(0.0f);
    receivers(slot, s.receivers);
  };
  for (const Event& e : list) {
    if (!valid(e.a, e.regA) || !valid(e.b, e.regB)) continue;
    side(e.a, a);
    side(e.b, b);
    notify(a, b, e, true);
    notify(b, a, e, false);
  }
}

void PhysicsWorld::Impl::prepareForQuery() {
  if (querySyncFrame != world.frameCount()) {
    querySyncFrame = world.frameCount();
    syncFromScene();
    dynamics.updateAabbs();
  } else {
    applyStructure();
  }
}

// --- the service
// ----------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::gravity() const {
  return gl(impl_->dynamics.getGravity());
}

void PhysicsWorld::setGravity(glm::vec3 g) {
  Impl& m = *impl_;
  m.dynamics.setGravity(bt(g));
  for (auto& b : m.bodies)
    if (b.reg && b.body && b.gravity) {
      b.body->setGravity(bt(g));
      b.body->activate(true);
    }
}

void PhysicsWorld::fixedStep(float dt) {
  Impl& m = *impl_;
  m.syncFromScene();

  for (auto& b : m.bodies)
    if (b.reg && b.body) b.velocityBefore = gl(b.body->getLinearVelocity());
  for (int s = 0; s < static_cast<int>(m.vehicles.size()); ++s) {
    VehicleRec& v = m.vehicles[s];
    if (!v.reg || !v.vehicle || !v.driving) continue;
    VehicleController* vc = m.vehicleAt(s);
    if (!vc) continue;
    btRigidBody& chassis = *m.bodies[v.body].body;
    btVector3 vel = chassis.getLinearVelocity();
    btVector3 forward = chassis.getWorldTransform().getBasis().getColumn(2);
    v.forwardSpeed = vel.dot(forward);
    World::guard(vc, "drive", [&] { vc->computeDrive(dt, v.forwardSpeed, vel.length(), v.drive); });
    int wheels = std::min(v.vehicle->getNumWheels(), static_cast<int>(v.drive.size()));
    for (int i = 0; i < wheels; ++i) {
      const auto& d = v.drive[i];
      v.vehicle->applyEngineForce(std::isfinite(d.engineForce) ? d.engineForce : 0.0f, i);
      // The wheel model takes the brake as an impulse per step.
      v.vehicle->setBrake(std::isfinite(d.brakeForce) ? std::max(0.0f, d.brakeForce) * dt : 0.0f, i);
      v.vehicle->setSteeringValue(std::isfinite(d.steer) ? glm::radians(d.steer) : 0.0f, i);
    }
    v.vehicle->updateVehicle(dt);
  }

  m.dynamics.stepSimulation(dt, 0, dt);

  for (auto& b : m.bodies)
    if (b.reg && b.body && b.kinematic) b.velocityBefore = gl(b.body->getLinearVelocity());
  m.writeBack(dt);
  for (auto [slot, reg] : m.woken)
    if (m.valid(slot, reg) && m.colliders[slot].object)
      m.colliders[slot].object->forceActivationState(ISLAND_SLEEPING);
  m.woken.clear();

  m.collectEvents();
  m.deliverEvents();
}

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                           const QueryFilter& filter) {
  Impl& m = *impl_;
  float len = glm::length(direction);
  if (!(len > 0.0f) || !(maxDistance > 0.0f) || !finite(origin) || !std::isfinite(maxDistance)) return false;
  m.prepareForQuery();
  glm::vec3 dir = direction / len;
  btVector3 from = bt(origin), to = bt(origin + dir * maxDistance);
  RayHit h =
      castClosestRay(m.dynamics, from, to, filter.mask, filter.ignoreBody ? filter.ignoreBody->slot_ : -1);
  if (!h.object) return false;
  int slot = m.colliderOf(h.object, h.part);
  Collider* c = slot >= 0 ? m.colliderAt(slot) : nullptr;
  if (!c) return false;
  hit.point = gl(from.lerp(to, h.fraction));
  hit.normal = glm::normalize(gl(h.normal));
  hit.distance = h.fraction * maxDistance;
  hit.collider = c;
  hit.rigidBody = m.ownerOf(slot);
  return true;
}

bool PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                              RaycastHit& hit, const QueryFilter& filter) {
  Impl& m = *impl_;
  const float len = glm::length(direction);
  if (!(len > 0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f) || !finite(origin) ||
      !std::isfinite(maxDistance) || !std::isfinite(radius))
    return false;
  m.prepareForQuery();
  const glm::vec3 dir = direction / len;
  const btVector3 from = bt(origin), to = bt(origin + dir * maxDistance);
  struct Callback : btCollisionWorld::ClosestConvexResultCallback {
    Callback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return queryAccepts(p, mask, ignoreKey); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
      // A compound's child comes as the "triangle" index of the result.
      if (r.m_hitFraction < m_closestHitFraction)
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
    uint32_t mask = 0;
    int ignoreKey = -1;
    int part = -1;
  } cb(from, to);
  cb.mask = filter.mask;
  cb.ignoreKey = filter.ignoreBody ? filter.ignoreBody->slot_ : -1;
  btSphereShape sphere(radius);
  m.dynamics.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                             btTransform(btQuaternion::getIdentity(), to), cb);
  if (!cb.hasHit() || !cb.m_hitCollisionObject) return false;
  const bool compound =
      cb.m_hitCollisionObject->getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
  const int slot = m.colliderOf(cb.m_hitCollisionObject, compound ? cb.part : -1);
  hit.point = gl(cb.m_hitPointWorld);
  hit.normal = glm::length(gl(cb.m_hitNormalWorld)) > 0.0f ? glm::normalize(gl(cb.m_hitNormalWorld)) : -dir;
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.collider = slot >= 0 ? m.colliderAt(slot) : nullptr;
  hit.rigidBody = slot >= 0 ? m.ownerOf(slot) : nullptr;
  return true;
}

std::vector<Collider*> PhysicsWorld::overlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation,
                                                const QueryFilter& filter) {
  Impl& m = *impl_;
  std::vector<Collider*> out;
  halfExtents = glm::abs(halfExtents);
  if (!finite(center) || !finite(halfExtents)) return out;
  m.prepareForQuery();
  btBoxShape box(bt(glm::max(halfExtents, glm::vec3(1e-4f))));
  box.setMargin(0.0f);
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  probe.setWorldTransform(btTransform(bt(glm::normalize(rotation)), bt(center)));
  struct Callback : btCollisionWorld::ContactResultCallback {
    bool needsCollision(btBroadphaseProxy* p) const override { return queryAccepts(p, mask, ignoreKey); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > 0.0f) return 0;
      bool probeFirst = w0->getCollisionObject() == probe;
      const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      int slot = impl->colliderOf(o, probeFirst ? index1 : index0);
      if (slot >= 0) found.push_back(slot);
      return 0;
    }
    const btCollisionObject* probe = nullptr;
    const Impl* impl = nullptr;
    uint32_t mask = kQuerySolids;
    int ignoreKey = -1;
    std::vector<int> found;
  };
  Callback cb;
  cb.probe = &probe;
  cb.impl = &m;
  cb.mask = filter.mask;
  cb.ignoreKey = filter.ignoreBody ? filter.ignoreBody->slot_ : -1;
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = -1;
  m.dynamics.contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(),
            [&](int x, int y) { return m.colliders[x].order < m.colliders[y].order; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  for (int slot : cb.found)
    if (Collider* c = m.colliderAt(slot)) out.push_back(c);
  return out;
}

void PhysicsWorld::syncTransforms() {
  impl_->querySyncFrame = ~0ull;
  impl_->prepareForQuery();
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  for (auto& b : impl_->bodies) s.bodies += b.reg ? 1 : 0;
  for (auto& c : impl_->colliders) s.colliders += c.placed ? 1 : 0;
  s.triggerPairs = static_cast<int>(impl_->triggerPairs.size());
  s.contactPairs = static_cast<int>(impl_->contactPairs.size());
  return s;
}

// --- registration by the components
// -----------------------------------------------------------------------------

void PhysicsWorld::attach(Collider& c) {
  Impl& m = *impl_;
  if (c.slot_ >= 0) return;
  int slot = allocSlot(m.colliders, m.freeColliders);
  ColliderRec& rec = m.colliders[slot];
  rec = ColliderRec{};
  rec.comp = c.handle();
  rec.reg = m.nextReg++;
  rec.order = c.order_;
  rec.trigger = c.isTrigger;
  c.slot_ = slot;
  m.queueResolve(slot);
}

void PhysicsWorld::detach(Collider& c) {
  Impl& m = *impl_;
  int slot = c.slot_;
  if (slot < 0) return;
  c.slot_ = -1;
  m.unplace(slot);
  ColliderRec& rec = m.colliders[slot];
  // A compound may still point at the shape until its body is rebuilt.
  if (rec.shape) m.retiredShapes.push_back(std::move(rec.shape));
  if (rec.mesh) m.retiredMeshes.push_back(std::move(rec.mesh));
  rec = ColliderRec{};
  m.freeColliders.push_back(slot);
}

void PhysicsWorld::attach(RigidBody& rb) {
  Impl& m = *impl_;
  if (rb.slot_ >= 0) return;
  int slot = allocSlot(m.bodies, m.freeBodies);
  BodyRec& b = m.bodies[slot];
  b = BodyRec{};
  b.comp = rb.handle();
  b.reg = m.nextReg++;
  b.kinematic = rb.isKinematic;
  b.mass = rb.mass;
  rb.slot_ = slot;
  m.bodiesDirty = true;
  // Colliders below it may belong to it now.
  for (Collider* c : rb.object().getComponentsInChildren<Collider>())
    if (c->slot_ >= 0) m.queueResolve(c->slot_);
  for (auto& v : m.vehicles)
    if (v.reg && v.body < 0) m.vehiclesPending = true;
}

void PhysicsWorld::detach(RigidBody& rb) {
  Impl& m = *impl_;
  int slot = rb.slot_;
  if (slot < 0) return;
  BodyRec& b = m.bodies[slot];
  // Keep what the body was doing, in case it comes back.
  if (b.body) {
    rb.pendingVelocity_ = gl(b.body->getLinearVelocity());
    rb.pendingAngular_ = gl(b.body->getAngularVelocity());
  }
  rb.slot_ = -1;
  if (b.vehicle >= 0) {
    VehicleRec& v = m.vehicles[b.vehicle];
    m.dropVehicle(v);
    v.body = -1;
    m.vehiclesPending = true;
  }
  if (b.body && b.inWorld) m.dynamics.removeRigidBody(b.body.get());
  for (int k : b.members) {
    ColliderRec& rec = m.colliders[k];
    if (rec.object) {
      m.dynamics.removeCollisionObject(rec.object.get());
      rec.object.reset();
    }
    rec.owner = -1;
    rec.child = -1;
    rec.placed = false;
    m.queueResolve(k);
  }
  if (b.compound) m.retiredCompounds.push_back(std::move(b.compound));
  b = BodyRec{};
  m.freeBodies.push_back(slot);
}

void PhysicsWorld::attach(VehicleController& vc) {
  Impl& m = *impl_;
  if (vc.slot_ >= 0) return;
  int slot = allocSlot(m.vehicles, m.freeVehicles);
  VehicleRec& v = m.vehicles[slot];
  v = VehicleRec{};
  v.comp = vc.handle();
  v.reg = m.nextReg++;
  vc.slot_ = slot;
  m.vehiclesPending = true;
}

void PhysicsWorld::detach(VehicleController& vc) {
  Impl& m = *impl_;
  int slot = vc.slot_;
  if (slot < 0) return;
  vc.slot_ = -1;
  VehicleRec& v = m.vehicles[slot];
  m.dropVehicle(v);
  if (v.body >= 0) {
    BodyRec& b = m.bodies[v.body];
    b.vehicle = -1;
    b.dirty = true;  // its own centre of mass again, and allowed to sleep
    m.bodiesDirty = true;
  }
  v = VehicleRec{};
  m.freeVehicles.push_back(slot);
}

glm::vec3 PhysicsWorld::velocity(const RigidBody& rb, bool angular) const {
  const BodyRec& b = impl_->bodies[rb.slot_];
  if (!b.body) return angular ? rb.pendingAngular_ : rb.pendingVelocity_;
  return gl(angular ? b.body->getAngularVelocity() : b.body->getLinearVelocity());
}

void PhysicsWorld::setVelocity(RigidBody& rb, glm::vec3 v, bool angular) {
  BodyRec& b = impl_->bodies[rb.slot_];
  if (!finite(v)) return;
  if (!b.body) {
    (angular ? rb.pendingAngular_ : rb.pendingVelocity_) = v;
    return;
  }
  if (b.kinematic) return;
  if (angular) {
    b.body->setAngularVelocity(bt(v));
  } else {
    b.body->setLinearVelocity(bt(v));
  }
  b.body->activate(true);
}

void PhysicsWorld::applyKinematic(RigidBody& rb) {
  Impl& m = *impl_;
  BodyRec& b = m.bodies[rb.slot_];
  if (b.body && b.kinematic != rb.isKinematic) m.setKinematicState(rb.slot_, rb.isKinematic);
}

}  // namespace eng
