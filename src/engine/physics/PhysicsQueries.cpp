// Queries: rays (our own walk over the broad phase, exact for boxes and spheres) and box overlaps.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeOverlap.h"

namespace eng {

namespace phys {
namespace {

// Keeps the nearest hit along the segment from_ to to_ in `hit`. Bullet's broad phase calls
// process for objects whose bounds the ray may cross, testShape works out where the ray meets the
// shape, and offer takes it if nearer. Fractions run from 0 at from_ to 1 at to_.
class RayCaster : public btBroadphaseRayCallback {
 public:
  RayCaster(const btVector3& from, const btVector3& to, uint32_t mask, int ignoreKey)
      : from_(from), to_(to), mask_(mask), ignoreKey_(ignoreKey) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // A zero component gets a large finite number, since an infinite one could give NaN when the
      // bounds test multiplies it by zero.
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The length of the ray in world units, as dir has length 1: from (0,0,0) to (0,0,-5) gives
    // dir (0,0,-1) and 5.
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can beat a hit at the very start, because offer wants a smaller fraction.
    if (hit.fraction == 0) return false;
    if (!queryAccepts(proxy, mask_, ignoreKey_)) return true;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = obj->getCollisionShape();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      // Children are tested one by one so that the hit carries the child's index, which
      // Impl::colliderOf turns into a collider slot.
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
    // On a tie the earlier hit stays. As hit.fraction starts at 1, a shape met exactly at the end
    // of the ray is not a hit.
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
        // The transposed basis undoes the rotation. d keeps the ray's full length, so the t values
        // below are already fractions of the ray.
        btVector3 d = pose.getBasis().transpose() * delta;
        btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
          // Parallel to this pair of faces: the ray misses if it runs outside them, otherwise they
          // set no limit. This also avoids dividing by almost zero.
          if (std::abs(d[i]) < 1e-12f) {
            if (p[i] < -half[i] || p[i] > half[i]) return;
            continue;
          }
          // Where the ray crosses the two faces of this axis. With half 1, p -3 and d 4: t1 = 2/4
          // = 0.5 and t2 = 4/4 = 1. The ray is inside the box from the latest entry to the
          // earliest exit.
          btScalar t1 = (-half[i] - p[i]) / d[i], t2 = (half[i] - p[i]) / d[i];
          if (t1 > t2) std::swap(t1, t2);
          if (t1 > enter) {
            enter = t1;
            axis = i;
          }
          leave = std::min(leave, t2);
        }
        // In order: no axis with movement, passes beside the box, starts inside or beyond it, ends
        // before it.
        if (axis < 0 || enter > leave || enter < 0 || enter > 1) return;
        btVector3 n(0, 0, 0);
        // The face entered looks against the ray: moving towards +x it comes in through the -x
        // face.
        n[axis] = d[axis] > 0 ? -1 : 1;
        offer(obj, enter, pose.getBasis() * n, part);
        return;
      }
      case SPHERE_SHAPE_PROXYTYPE: {
        btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
        btVector3 m = from_ - pose.getOrigin();
        // Solves |m + t * delta| = r for t, with b half of the usual linear term. For m (0,0,-3),
        // delta (0,0,4), r 1: a 16, b -12, c 8, disc 16, so t = (12 - 4) / 16 = 0.5, which is z =
        // -1 on the near side.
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
        // Starting from the best fraction so far lets Bullet drop anything farther away.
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

}  // namespace

RayHit castClosestRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, uint32_t mask,
                      int ignoreKey) {
  RayCaster caster(from, to, mask, ignoreKey);
  world.getBroadphase()->rayTest(from, to, caster);
  return caster.hit;
}

}  // namespace phys

// Queries see what moved up to the moment they are made. The first query of a frame also takes up the
// bodies' fields and refreshes the bounds of whatever moved since the last step.
void PhysicsWorld::Impl::prepareForQuery() {
  // Compared before querySyncFrame is overwritten; the other way round no query would count as the
  // first.
  const bool first = querySyncFrame != world.frameCount();
  querySyncFrame = world.frameCount();
  syncFromScene(first);
  if (first || !movedObjects.empty()) dynamics.updateAabbs();
}

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                           const QueryFilter& filter) {
  Impl& m = *impl_;
  float len = glm::length(direction);
  // Written as negated comparisons so that NaN is refused too. `hit` stays untouched on each
  // return of false.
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
  // dir has length 1, so a fraction of 0.25 with maxDistance 20 is a distance of 5.
  hit.distance = h.fraction * maxDistance;
  hit.collider = c;
  hit.rigidBody = m.ownerOf(slot);
  return true;
}

std::vector<Collider*> PhysicsWorld::overlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation,
                                                const QueryFilter& filter) {
  Impl& m = *impl_;
  std::vector<Collider*> out;
  halfExtents = glm::abs(halfExtents);
  if (!finite(center) || !finite(halfExtents)) return out;
  m.prepareForQuery();
  // The lower limit keeps a flat or empty box a real volume for the overlap tests.
  btBoxShape box(bt(glm::max(halfExtents, glm::vec3(1e-4f))));
  box.setMargin(0.0f);
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  probe.setWorldTransform(btTransform(bt(glm::normalize(rotation)), bt(center)));
  // The broad phase finds what may overlap and the exact tests rule out what does not; Bullet's convex
  // test decides the rest, so that a query finds what it always found. That test rounds a box's edges by
  // its collision margin, inside the sharp box the exact test sees: a box that only meets the probe by a
  // few millimetres at an edge is not found. The autopilot was tuned against exactly this; a person's
  // volume seen a frame early changes how it drives.
  struct Candidates : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
      if (queryAccepts(p, mask, ignoreKey))
        objects.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
      return true;
    }
    uint32_t mask = kQuerySolids;
    int ignoreKey = -1;
    std::vector<const btCollisionObject*>& objects;
    explicit Candidates(std::vector<const btCollisionObject*>& list) : objects(list) {}
  };
  // The list belongs to Impl so that its memory is used again by the next query; it must be
  // emptied first.
  m.queryObjects.clear();
  Candidates candidates(m.queryObjects);
  candidates.mask = filter.mask;
  candidates.ignoreKey = filter.ignoreBody ? filter.ignoreBody->slot_ : -1;
  btVector3 lo, hi;
  // The broad phase works on world-aligned bounds, so a turned box is searched by the larger box
  // around it.
  box.getAabb(probe.getWorldTransform(), lo, hi);
  m.broadphase.aabbTest(lo, hi, candidates);
  std::vector<int>& found = m.queryFound;
  found.clear();
  auto test = [&](const btCollisionObject* o, int slot, const btCollisionShape& shape,
                  const btTransform& pose) {
    if (slot < 0) return;
    if (shapesOverlap(box, probe.getWorldTransform(), shape, pose) == OverlapTest::Apart) return;
    if (m.bulletOverlap(&probe, o, shape, pose) == OverlapTest::Overlapping) found.push_back(slot);
  };
  for (const btCollisionObject* o : m.queryObjects) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        test(o, m.colliderOf(o, i), *compound->getChildShape(i),
             o->getWorldTransform() * compound->getChildTransform(i));
    } else {
      test(o, m.colliderOf(o, -1), *shape, o->getWorldTransform());
    }
  }
  // The broad phase reports in no useful order; sorting gives creation order and brings repeats of
  // a slot together, which std::unique needs.
  std::sort(found.begin(), found.end(),
            [&](int x, int y) { return m.colliders[x].order < m.colliders[y].order; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (int slot : found)
    if (Collider* c = m.colliderAt(slot)) out.push_back(c);
  return out;
}

}  // namespace eng
