// Trigger and collision events: found after each step, diffed against the last step's pairs, sorted and
// delivered to both sides.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeOverlap.h"

namespace eng {

// Trigger pairs skip Bullet's narrow phase: a trigger needs to know whether it overlaps, not where, and
// the contact points of a volume that holds a whole car or a crowd cost more than anything else in a
// step. Every other pair goes the usual way.
void PhysicsWorld::Impl::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                                      const btDispatcherInfo& info) {
  if ((pair.m_pProxy0->m_collisionFilterGroup | pair.m_pProxy1->m_collisionFilterGroup) & kTriggers) {
    static_cast<Impl*>(static_cast<Dispatcher&>(d).world)->testTriggerPair(pair);
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

namespace {

bool samePose(const btTransform& x, const btTransform& y) {
  const btMatrix3x3& bx = x.getBasis();
  const btMatrix3x3& by = y.getBasis();
  for (int i = 0; i < 3; ++i)
    if (bx[i].x() != by[i].x() || bx[i].y() != by[i].y() || bx[i].z() != by[i].z()) return false;
  return x.getOrigin().x() == y.getOrigin().x() && x.getOrigin().y() == y.getOrigin().y() &&
         x.getOrigin().z() == y.getOrigin().z();
}

bool containsKey(const std::vector<Overlap>& list, uint64_t key) {
  for (const Overlap& o : list)
    if (o.key == key) return true;
  return false;
}

}  // namespace

// Called by the dispatcher for every trigger pair the broad phase holds, once per step, with the poses
// the step starts from (as Bullet's narrow phase would be).
void PhysicsWorld::Impl::testTriggerPair(btBroadphasePair& pair) {
  auto index = reinterpret_cast<uintptr_t>(pair.m_internalInfo1);
  if (index == 0) {
    int slot = allocSlot(triggerStates, freeTriggerStates);
    TriggerPairState& fresh = triggerStates[slot];
    fresh.inUse = true;
    fresh.tested = false;
    fresh.overlaps.clear();
    index = static_cast<uintptr_t>(slot) + 1;
    pair.m_internalInfo1 = reinterpret_cast<void*>(index);
  }
  TriggerPairState& st = triggerStates[index - 1];
  st.seenStep = steps;
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const uint32_t shapeA = shapeVersionOf(a), shapeB = shapeVersionOf(b);
  // Neither moved nor changed: what overlapped still does.
  if (st.tested && st.shape0 == shapeA && st.shape1 == shapeB && samePose(st.pose0, a->getWorldTransform()) &&
      samePose(st.pose1, b->getWorldTransform()))
    return;
  st.tested = true;
  st.pose0 = a->getWorldTransform();
  st.pose1 = b->getWorldTransform();
  st.shape0 = shapeA;
  st.shape1 = shapeB;
  found.clear();
  findOverlaps(a, b);
  for (const Overlap& o : found)
    if (!containsKey(st.overlaps, o.key)) entered.push_back(o);
  for (const Overlap& o : st.overlaps)
    if (!containsKey(found, o.key)) exited.push_back(o);
  overlapCount += static_cast<int>(found.size()) - static_cast<int>(st.overlaps.size());
  st.overlaps.assign(found.begin(), found.end());
}

// Appends to `found` every (trigger, solid) pair of colliders of the two objects that overlaps.
void PhysicsWorld::Impl::findOverlaps(const btCollisionObject* a, const btCollisionObject* b) {
  const int ga = a->getBroadphaseHandle()->m_collisionFilterGroup;
  const int gb = b->getBroadphaseHandle()->m_collisionFilterGroup;
  if ((ga & kTriggers) && (gb & kTriggers)) return;
  const btCollisionObject* trigObj = (ga & kTriggers) ? a : b;
  const btCollisionObject* other = (ga & kTriggers) ? b : a;
  const int trig = colliderOf(trigObj, -1);
  if (trig < 0) return;
  const ColliderRec& t = colliders[trig];
  auto offer = [&](int slot, const btCollisionShape& shape, const btTransform& pose) {
    if (slot < 0) return;
    const ColliderRec& o = colliders[slot];
    if (t.owner < 0 && o.owner < 0) return;
    if (!tagsAllow(t, o)) return;
    OverlapTest r = shapesOverlap(*trigObj->getCollisionShape(), trigObj->getWorldTransform(), shape, pose);
    if (r == OverlapTest::Unsupported) r = bulletOverlap(trigObj, other, shape, pose);
    if (r == OverlapTest::Overlapping) found.push_back(Overlap{(uint64_t(t.reg) << 32) | o.reg, trig, slot});
  };
  const btCollisionShape* shape = other->getCollisionShape();
  if (other->getUserIndex3() == kKindBody && shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    const BodyRec& body = bodies[other->getUserIndex()];
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      offer(i < static_cast<int>(body.children.size()) ? body.children[i] : -1, *compound->getChildShape(i),
            other->getWorldTransform() * compound->getChildTransform(i));
  } else {
    offer(colliderOf(other, -1), *shape, other->getWorldTransform());
  }
}

// Shapes the exact tests do not cover (meshes): Bullet's own closest-point test of the two.
OverlapTest PhysicsWorld::Impl::bulletOverlap(const btCollisionObject* trigger,
                                              const btCollisionObject* other, const btCollisionShape& shape,
                                              const btTransform& pose) {
  struct Result : btManifoldResult {
    using btManifoldResult::btManifoldResult;
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
      if (depth <= 0) hit = true;
    }
    bool hit = false;
  };
  btCollisionObjectWrapper w0(nullptr, trigger->getCollisionShape(), trigger, trigger->getWorldTransform(),
                              -1, -1);
  btCollisionObjectWrapper w1(nullptr, &shape, other, pose, -1, -1);
  btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
  if (!algorithm) return OverlapTest::Apart;
  Result result(&w0, &w1);
  algorithm->processCollision(&w0, &w1, dynamics.getDispatchInfo(), &result);
  algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(algorithm);
  return result.hit ? OverlapTest::Overlapping : OverlapTest::Apart;
}

// Pairs the broad phase no longer holds (their boxes parted, or an object left the world) have ended.
void PhysicsWorld::Impl::sweepTriggerPairs() {
  for (int s = 0; s < static_cast<int>(triggerStates.size()); ++s) {
    TriggerPairState& st = triggerStates[s];
    if (!st.inUse || st.seenStep == steps) continue;
    exited.insert(exited.end(), st.overlaps.begin(), st.overlaps.end());
    overlapCount -= static_cast<int>(st.overlaps.size());
    st.overlaps.clear();
    st.inUse = false;
    freeTriggerStates.push_back(s);
  }
}

void PhysicsWorld::Impl::collectEvents() {
  sweepTriggerPairs();
  events.clear();
  auto push = [&](EventKind k, int a, int b, const btVector3& point, const btVector3& normal) {
    events.push_back(Event{k, a, b, colliders[a].reg, colliders[b].reg, colliders[a].order,
                           colliders[b].order, point, normal});
  };
  // A pair that moved from one pair of objects to another in this step (a body rebuilt, taken out of
  // the world and put back) left and came back at once: it goes on without a word.
  if (!entered.empty() && !exited.empty()) {
    auto byKey = [](const Overlap& x, const Overlap& y) { return x.key < y.key; };
    std::sort(entered.begin(), entered.end(), byKey);
    std::sort(exited.begin(), exited.end(), byKey);
    size_t i = 0, j = 0, keepIn = 0, keepOut = 0;
    while (i < entered.size() || j < exited.size()) {
      if (j == exited.size() || (i < entered.size() && entered[i].key < exited[j].key)) {
        entered[keepIn++] = entered[i++];
      } else if (i == entered.size() || exited[j].key < entered[i].key) {
        exited[keepOut++] = exited[j++];
      } else {
        ++i;
        ++j;
      }
    }
    entered.resize(keepIn);
    exited.resize(keepOut);
  }
  const btVector3 zero(0, 0, 0);
  // Exits only of pairs whose colliders are both still there (a collider that was disabled or removed
  // has a new registration or none, and ends its pairs without a word).
  for (const Overlap& o : exited)
    if (valid(o.trigger, uint32_t(o.key >> 32)) && valid(o.other, uint32_t(o.key)))
      push(EventKind::Exit, o.trigger, o.other, zero, zero);
  for (const Overlap& o : entered) push(EventKind::Enter, o.trigger, o.other, zero, zero);
  entered.clear();
  exited.clear();

  // Contacts: keep the closest point of each pair; a pair touches when that point overlaps, and stays
  // touching while it is within kContactKeep.
  contacts.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (!isDynamicBody(a) && !isDynamicBody(b)) continue;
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
  auto sameKey = [](const Pair& x, const Pair& y) { return x.key == y.key; };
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
    if (!known && p.distance <= 0.0f) push(EventKind::Collision, p.a, p.b, p.point, p.normal);
  }
  contactPairs.swap(scratch);

  // Every pair is there once per kind and creation orders are unique, so this order is total: a plain
  // sort (a stable one takes a buffer from the heap on every step with events).
  std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    if (x.kind != y.kind) return x.kind < y.kind;
    if (x.orderA != y.orderA) return x.orderA < y.orderA;
    if (x.orderB != y.orderB) return x.orderB < y.orderB;
    return x.regA != y.regA ? x.regA < y.regA : x.regB < y.regB;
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
  std::vector<Event>& list = delivering;
  list.swap(events);
  events.clear();
  Side& a = sides[0];
  Side& b = sides[1];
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
    if (observer) {
      auto* ca = static_cast<Collider*>(world.resolve(a.collider));
      auto* cb = static_cast<Collider*>(world.resolve(b.collider));
      if (ca && cb) observer(e.kind, *ca, *cb);
    }
    notify(a, b, e, true);
    notify(b, a, e, false);
  }
}

void PhysicsWorld::setEventObserver(EventObserver observer) {
  impl_->observer = std::move(observer);
}

}  // namespace eng
