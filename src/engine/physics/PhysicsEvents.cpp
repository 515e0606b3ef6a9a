// Trigger and collision events: found after each step, diffed against the last step's pairs, sorted and
// delivered to both sides.
#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace eng {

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
