// The world's structure and poses: colliders placed as static objects, trigger volumes or parts of a
// body's compound; bodies built and configured from their components; poses read from the scene before
// a step and written back after it.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Str.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Log.h"

namespace eng {

PhysicsWorld::Impl::~Impl() {
  // The world tears scenes down before its systems, so normally nothing is left; remove what is, so
  // that Bullet never sees an object that has been deleted.
  for (auto& b : bodies)
    if (b.body && b.inWorld) dynamics.removeRigidBody(b.body.get());
  // A solid collider below a body has no object of its own: its shape sits in the body's compound
  // and leaves with the body.
  for (auto& c : colliders)
    if (c.object) dynamics.removeCollisionObject(c.object.get());
}

// --- structure
// ----------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::applyStructure() {
  // Resolving may queue more (a body's members when it goes); go by index.
  for (size_t i = 0; i < resolveQueue.size(); ++i) resolve(resolveQueue[i]);
  resolveQueue.clear();
  // Binding comes before the rebuild loop, because centerOfMass and addBody read the body's
  // vehicle index.
  if (vehiclesPending) {
    vehiclesPending = false;
    for (int v = 0; v < static_cast<int>(vehicles.size()); ++v)
      if (vehicles[v].reg && vehicles[v].body < 0) bindVehicle(v);
  }
  // Colliders and fields only mark a body dirty, so a body that gains five colliders in one pass
  // is rebuilt once, with all five in place.
  if (bodiesDirty) {
    bodiesDirty = false;
    for (int b = 0; b < static_cast<int>(bodies.size()); ++b)
      if (bodies[b].reg && bodies[b].dirty) rebuildBody(b);
    // Vehicles come after the bodies they stand on. This also builds again those that rebuildBody
    // dropped because the centre of mass moved.
    for (int v = 0; v < static_cast<int>(vehicles.size()); ++v)
      if (vehicles[v].reg && vehicles[v].body >= 0 && !vehicles[v].vehicle) buildVehicle(v);
  }
  // Bullet keeps raw pointers from body to compound and from compound to child shape, so replaced
  // ones are held until the rebuilds above have let go of them. Mesh data goes after the shapes
  // that read it.
  retiredShapes.clear();
  retiredCompounds.clear();
  retiredMeshes.clear();
}

// Walks from the transform's own object up to the root and takes the first RigidBody with a
// record. A body without a record (slot_ below 0) is passed over, so the collider falls to the
// next body above or becomes static.
RigidBody* PhysicsWorld::bodyAbove(const Transform& t) {
  for (const Transform* p = &t; p; p = p->parent())
    for (auto& c : p->object().components())
      if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->slot_ >= 0) return rb;
  return nullptr;
}

// Finds the body a collider belongs to now and moves the collider there. One already placed under
// that owner is left alone, so queueing a slot twice does no harm; one marked failed stays out.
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

// Fills the record's shape and volume, or returns what is wrong. The object's scale is baked in
// here without its sign, and place() calls this only while the record has no shape, so a later
// change of scale does not reach the shape.
std::string PhysicsWorld::Impl::buildShape(int slot, Collider& c) {
  ColliderRec& rec = colliders[slot];
  glm::vec3 s = glm::abs(c.transform().lossyScale());
  constexpr float kMin = 1e-3f;
  switch (c.shape()) {
    case ColliderShape::Box: {
      auto& box = static_cast<BoxCollider&>(c);
      // Bullet takes half extents. A size of (2, 1, 0) at scale 1 gives (1, 0.5, 0.001): the
      // minimum keeps a flat box from having no thickness.
      glm::vec3 half = glm::max(glm::abs(box.size) * s * 0.5f, glm::vec3(kMin));
      if (!finite(half)) return "size: not a finite size";
      auto shape = std::make_unique<btBoxShape>(bt(half));
      // Box margins lie inside the box; keep them small against thin boxes.
      shape->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
      rec.shape = std::move(shape);
      // The volume is the collider's weight when centerOfMass averages the children of a body.
      rec.volume = 8.0f * half.x * half.y * half.z;
      return {};
    }
    case ColliderShape::Sphere: {
      auto& sphere = static_cast<SphereCollider&>(c);
      // A Bullet sphere cannot be stretched, so the largest axis scale counts: radius 0.5 at scale
      // (1, 2, 3) gives 1.5.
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
      // The radius follows the larger scale of the two axes across the capsule: for direction 1
      // (y) these are z and x.
      float radial = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
      float r = std::max(std::abs(cap.radius) * radial, kMin);
      float h = std::abs(cap.height) * s[d];
      // Bullet's capsule height leaves out the caps. Height 2 with radius 0.5 gives a cylinder of
      // 1; height 0.8 with the same radius gives 0, a sphere.
      float cylinder = std::max(0.0f, h - 2.0f * r);
      if (!std::isfinite(r) || !std::isfinite(cylinder)) return "radius or height: not a finite number";
      if (d == 0) {
        rec.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (d == 1) {
        rec.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      } else {
        rec.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      }
      // Cylinder plus the two caps, which together make one sphere.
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
      // The array does not copy: it points into the vertices and indices of MeshData. That is why
      // the data is filled completely first and then kept in the record beside the shape, and must
      // live as long as the shape does.
      mesh->array = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(verts.size()), mesh->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
      rec.shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
      rec.mesh = std::move(mesh);
      // A solid mesh is never part of a compound, so it needs no weight.
      rec.volume = 0.0f;
      return {};
    }
  }
  return "unknown collider shape";
}

// Puts a collider into the world under the given owner (-1 for none). On an error the record is
// marked failed, which makes resolve() skip it afterwards, so the message is not repeated at each
// pass.
void PhysicsWorld::Impl::place(int slot, int owner) {
  Collider* c = colliderAt(slot);
  if (!c) return;
  // The shape outlives unplace(), so a collider that only changes its parent is not built again.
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
  // Remembering the version tells syncCollider that this pose is already known.
  rec.version = c->transform().version();
  if (owner >= 0) {
    bodies[owner].members.push_back(slot);
    // A solid collider below a body gets no object of its own; rebuildBody makes it a child of the
    // compound. Triggers, with or without a body, and static colliders go on to placeStandalone.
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
  // A trigger that rides on a body is flagged static too: Bullet does not move it, syncCollider
  // does when its transform changes.
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  obj->setUserIndex(slot);
  // PairFilter compares this index to keep a body's own triggers from pairing with that body;
  // without an owner it is -1.
  obj->setUserIndex2(rec.owner);
  obj->setUserIndex3(kKindCollider);
  obj->setWorldTransform(colliderPose(*c));
  int group = rec.trigger ? (rec.owner >= 0 ? kTriggerBody : kTriggerStatic) : kStatic;
  dynamics.addCollisionObject(obj.get(), group, maskOf(group));
  rec.object = std::move(obj);
  wake(slot);
}

// Undoes place() but keeps the shape, so the collider can be placed again under another owner.
// Calling it for a collider that is not placed does nothing.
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
    // Until the rebuild the body's compound still points at this shape, so the shape must not be
    // deleted before then.
    if (!rec.trigger) {
      b.dirty = true;
      bodiesDirty = true;
    }
  }
  rec.owner = -1;
  rec.child = -1;
  rec.placed = false;
}

// Sets a standalone object active again after it was placed or moved, and lists it in woken. A
// collider inside a compound has no object and is skipped; its body is activated instead.
void PhysicsWorld::Impl::wake(int slot) {
  ColliderRec& rec = colliders[slot];
  if (!rec.object) return;
  if (rec.object->getActivationState() != ACTIVE_TAG) rec.object->forceActivationState(ACTIVE_TAG);
  woken.emplace_back(slot, rec.reg);
}

// Gives the collider's centre and rotation in the object's frame without scale, so distances stay
// in world units, as Bullet needs them. For an unrotated object at (10, 0, 0) and a centre at (10,
// 1, 0) in the world, pos is (0, 1, 0).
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

// Returns the centre in the same unscaled frame as relPos. A body with a vehicle and wheel
// positions uses the wheels; others average their children by volume. The component's offset is
// added in both cases.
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
      // With wheel centres at y = 0.3, a radius of 0.35 and a height of 0.4, the bottom is -0.05
      // and the centre lies at y = 0.35.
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
  // A volume of 1 at x = 0 and one of 3 at x = 4 put the centre at x = 3. With no children the
  // object's origin is used, which also avoids dividing by zero.
  glm::vec3 com = volume > 0.0f ? sum / volume : glm::vec3(0.0f);
  return com + rb.centerOfMassOffset;
}

// Builds the compound from the body's current solid members and swaps it in. The order matters:
// relative poses feed the centre of mass, the centre shifts the children, and the compound must be
// in place before configureBody takes its inertia.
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
  // Members change places in their list as colliders are removed and added again; sorting by
  // creation order keeps the child order independent of that.
  std::sort(b.children.begin(), b.children.end(),
            [&](int x, int y) { return colliders[x].order < colliders[y].order; });
  b.childTags = 0;
  for (int k : b.children) b.childTags |= colliders[k].tagBit;
  for (int k : b.children)
    if (Collider* c = colliderAt(k))
      relativePose(*c, objPos, objRot, colliders[k].relPos, colliders[k].relRot);

  glm::vec3 oldCom = b.com;
  b.com = centerOfMass(b, *rb);
  b.comOffset = rb->centerOfMassOffset;
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderRec& rec = colliders[b.children[i]];
    // Bullet treats a body's origin as its centre of mass, so children are shifted by it: a child
    // at (0, 1, 0) with the centre at (0, 0.4, 0) goes to (0, 0.6, 0).
    compound->addChildShape(btTransform(bt(rec.relRot), bt(rec.relPos - b.com)), rec.shape.get());
    rec.child = static_cast<int>(i);
  }

  bool fresh = !b.body;
  if (fresh) {
    // Mass and inertia here are placeholders that configureBody replaces below. The btRigidBody
    // itself is kept over later rebuilds, and its velocity with it.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound.get(), btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(slot);
    b.body->setUserIndex2(slot);
    b.body->setUserIndex3(kKindBody);
  } else if (b.inWorld) {
    // The body leaves the world before its shape and group change, since Bullet's broadphase entry
    // and cached contacts belong to the old ones; addBody enters it anew.
    dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  b.body->setCollisionShape(compound.get());
  if (b.compound) retiredCompounds.push_back(std::move(b.compound));
  b.compound = std::move(compound);
  ++b.shapeVersion;

  configureBody(b, *rb);
  btTransform pose(bt(objRot), bt(objPos + objRot * b.com));
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  // Velocities set before the body existed are handed over once, at its first build. A kinematic
  // body does not take them.
  if (fresh && !b.kinematic) {
    b.body->setLinearVelocity(bt(rb->pendingVelocity_));
    b.body->setAngularVelocity(bt(rb->pendingAngular_));
  }
  // Without this, syncBody would take the pose just used for a move made by code.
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
  // The negated comparison also catches NaN, which a plain test for mass <= 0 would let through.
  bool badMass = !(mass > 0.0f) || !std::isfinite(mass);
  if (badMass && !b.reportedMass)
    Log::error(str("RigidBody on ", rb.object().path(), ": mass: ", mass, " is not above 0; using 1"));
  b.reportedMass = badMass;
  if (badMass) mass = 1.0f;
  // The component's own value is stored, not the corrected one: with a mass of 0, storing 1 would
  // make checkFields find a difference at every check.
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
      // There is no shape to take inertia from, and zero inertia would mean no rotation at all. A
      // mass of 10 gives 1 about each axis.
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    } else {
      b.compound->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass, inertia);
  }
  // After setMassProps, which marks a zero-mass body static.
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  // With this flag set, Bullet does not give the body the world's gravity when it is added.
  int bodyFlags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  if (!b.gravity) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
  body.setFlags(bodyFlags);
  body.setDamping(std::clamp(rb.linearDamping, 0.0f, 1.0f), std::clamp(rb.angularDamping, 0.0f, 1.0f));
  // Group 0 matches no mask, so PairFilter rejects every pair with a body that has no solid
  // children.
  b.group = b.children.empty() ? 0 : (b.kinematic ? kKinematic : kDynamic);
}

void PhysicsWorld::Impl::addBody(BodyRec& b) {
  dynamics.addRigidBody(b.body.get(), b.group, maskOf(b.group));
  b.inWorld = true;
  // Set after adding, because Bullet's addRigidBody may itself set the gravity of a body.
  b.body->setGravity(b.gravity ? dynamics.getGravity() : btVector3(0, 0, 0));
  // A vehicle's body is kept from falling asleep; others start awake with their sleep timer at
  // zero and may rest later.
  if (b.vehicle >= 0) {
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->setDeactivationTime(0);
  }
}

// Switches between kinematic and dynamic. The body is taken out and added again because its
// collision group changes with the state. The component's field is updated too, so checkFields
// sees no difference afterwards.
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
  // Bullet derives a kinematic body's velocity from the step between interpolation pose and world
  // pose; making them equal leaves no false speed.
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  // Read before configureBody overwrites the record's state.
  bool wasKinematic = b.kinematic;
  rb->isKinematic = on;
  configureBody(b, *rb);
  addBody(b);
  if (b.vehicle >= 0 && wasKinematic != on) {
    VehicleRec& v = vehicles[b.vehicle];
    if (v.vehicle) {
      // A vehicle released from the kinematic state starts with fresh suspension instead of the
      // values from before it was frozen.
      if (!on && !v.driving) v.vehicle->resetSuspension();
      v.driving = !on;
    }
  }
}

// --- poses
// --------------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::checkFields(int slot, RigidBody& rb) {
  BodyRec& b = bodies[slot];
  // The kinematic state goes first: its switch runs configureBody, which copies the other fields
  // as well and so usually leaves the next comparison nothing to do.
  if (rb.isKinematic != b.kinematic) setKinematicState(slot, rb.isKinematic);
  if (rb.mass != b.mass || rb.useGravity != b.gravity || rb.linearDamping != b.linearDamping ||
      rb.angularDamping != b.angularDamping) {
    configureBody(b, rb);
    // configureBody changes only the gravity flag; the acceleration of a body already in the world
    // has to be set here.
    b.body->setGravity(b.gravity ? dynamics.getGravity() : btVector3(0, 0, 0));
    b.body->activate(true);
  }
  // A new offset shifts every child of the compound, so the body is only marked here and rebuilt
  // by the next applyStructure.
  if (rb.centerOfMassOffset != b.comOffset) {
    b.dirty = true;
    bodiesDirty = true;
  }
}

// Only what moved since the last pass: the world lists every object with records here whose transform
// changed (Transform::watchIndex). Bodies go first, since their parts compare versions with them.
void PhysicsWorld::Impl::syncFromScene(bool checkBodies) {
  // Pending structure is settled first, so that the moved objects below meet bodies and colliders
  // that are already placed.
  applyStructure();
  if (checkBodies)
    for (int s = 0; s < static_cast<int>(bodies.size()); ++s) {
      BodyRec& b = bodies[s];
      if (!b.reg || !b.body) continue;
      if (RigidBody* rb = bodyAt(s)) checkFields(s, *rb);
    }
  world.takeMoved(moved);
  movedObjects.clear();
  for (Handle h : moved) {
    // An object destroyed after it moved no longer resolves and is skipped.
    auto* o = static_cast<SceneObject*>(world.resolve(h));
    if (!o) continue;
    o->transform().clearMovedMark();
    if (o->transform().watchIndex()) movedObjects.push_back(o);
  }
  for (SceneObject* o : movedObjects)
    if (int s = links[o->transform().watchIndex() - 1].body; s >= 0) syncBody(s);
  for (SceneObject* o : movedObjects)
    for (int s = links[o->transform().watchIndex() - 1].firstCollider; s >= 0; s = colliders[s].nextOnObject)
      syncCollider(s);
  // Colliders that syncCollider found under another body are moved there in this same pass.
  if (!resolveQueue.empty()) applyStructure();
}

void PhysicsWorld::Impl::syncBody(int s) {
  BodyRec& b = bodies[s];
  if (!b.reg || !b.body) return;
  RigidBody* rb = bodyAt(s);
  if (!rb) return;
  const Transform& t = rb->transform();
  // writeBack stores the version its own pose produced, so simulated motion is not read back as a
  // move from code.
  if (t.version() == b.version) return;
  b.version = t.version();
  glm::quat rot = t.rotation();
  btTransform pose(bt(rot), bt(t.position() + rot * b.com));
  b.body->setWorldTransform(pose);
  // A kinematic body keeps its old interpolation pose, because Bullet works out its velocity from
  // the difference.
  if (!b.kinematic) {
    // Moved from code: a teleport that keeps the body's velocity.
    b.body->setInterpolationWorldTransform(pose);
  }
  b.body->activate(true);
}

// Handles a moved collider in one of three ways: queue it when its body changed, move its own
// object, or update its child pose in the compound.
void PhysicsWorld::Impl::syncCollider(int s) {
  ColliderRec& rec = colliders[s];
  if (!rec.reg || !rec.placed) return;
  Collider* c = colliderAt(s);
  if (!c) return;
  const Transform& t = c->transform();
  uint64_t v = t.version();
  if (v == rec.version) return;
  rec.version = v;
  // A transform that did not move together with its body's may have been given another parent.
  if (rec.owner < 0 || v != bodies[rec.owner].version) {
    RigidBody* rb = bodyAbove(t);
    if ((rb ? rb->slot_ : -1) != rec.owner) {
      queueResolve(s);
      return;
    }
  }
  if (rec.object) {
    rec.object->setWorldTransform(colliderPose(*c));
    wake(s);
  } else if (rec.child >= 0) {
    BodyRec& b = bodies[rec.owner];
    RigidBody* rb = bodyAt(rec.owner);
    // A collider on the body's own object moves with the body, so its relative pose stays the
    // same.
    if (!rb || &rb->object() == &c->object()) return;
    const Transform& bt0 = rb->transform();
    glm::vec3 pos;
    glm::quat rot;
    relativePose(*c, bt0.position(), bt0.rotation(), pos, rot);
    // Small differences are rounding from the world poses and are ignored. The dot product is
    // taken without sign because q and -q are the same rotation.
    if (glm::length(pos - rec.relPos) > 1e-5f || std::abs(glm::dot(rot, rec.relRot)) < 0.999999f) {
      rec.relPos = pos;
      rec.relRot = rot;
      // Only the child's pose changes; centre of mass and inertia stay those of the last rebuild.
      b.compound->updateChildTransform(rec.child, btTransform(bt(rot), bt(pos - b.com)));
      ++b.shapeVersion;
      b.body->activate(true);
    }
  }
}

// --- tags
// --------------------------------------------------------------------------------------------------

uint64_t PhysicsWorld::Impl::tagBitOf(const std::string& tag) {
  for (size_t i = 0; i < tagNames.size(); ++i)
    if (tagNames[i] == tag) return 1ull << i;
  if (tagNames.size() < 63) {
    tagNames.push_back(tag);
    return 1ull << (tagNames.size() - 1);
  }
  return kSharedTagBit;
}

// The exact test for one trigger and one collider. A match on the shared bit may come from a
// different tag, so there the names are compared.
bool PhysicsWorld::Impl::tagsAllow(const ColliderRec& trigger, const ColliderRec& other) const {
  if (trigger.pairs == kEveryTag) return true;
  if (!(trigger.pairs & other.tagBit)) return false;
  if (other.tagBit != kSharedTagBit) return true;
  return std::find(trigger.pairsWith.begin(), trigger.pairsWith.end(), other.tag) != trigger.pairsWith.end();
}

// A coarse test in both directions, used before contacts are computed. A body answers with the
// tags of all its children together, so a pass means that some child may match; tagsAllow decides
// for a single collider.
bool PhysicsWorld::Impl::objectsMayPair(const btCollisionObject* a, const btCollisionObject* b) const {
  auto pairsOf = [&](const btCollisionObject* o) {
    return o->getUserIndex3() == kKindCollider ? colliders[o->getUserIndex()].pairs : kEveryTag;
  };
  auto tagsOf = [&](const btCollisionObject* o) {
    if (o->getUserIndex3() == kKindBody) return bodies[o->getUserIndex()].childTags;
    return o->getUserIndex3() == kKindCollider ? colliders[o->getUserIndex()].tagBit : kEveryTag;
  };
  return (pairsOf(a) & tagsOf(b)) && (pairsOf(b) & tagsOf(a));
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
      !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  // For a body this index is its own slot, for a collider its owner's slot. Equal values mean the
  // same body, while -1 marks a static collider and is not compared.
  int ka = oa->getUserIndex2(), kb = ob->getUserIndex2();
  if (ka >= 0 && ka == kb) return false;
  return tagsMatch(world, oa, ob);
}

// --- the records of each scene object
// ------------------------------------------------------------------------------------------

Link& PhysicsWorld::Impl::linkOf(SceneObject& o) {
  // Returns the object's link, creating it at first use. The watch index is the slot plus one, so
  // 0 can mean none: slot 0 is stored as 1. The reference holds only until links grows.
  Transform& t = o.transform();
  if (!t.watchIndex()) {
    int slot = allocSlot(links, freeLinks);
    links[slot] = Link{o.handle(), -1, -1};
    t.setWatchIndex(static_cast<uint32_t>(slot) + 1);
  }
  return links[t.watchIndex() - 1];
}

void PhysicsWorld::Impl::releaseLinkIfEmpty(SceneObject& o) {
  Transform& t = o.transform();
  if (!t.watchIndex()) return;
  int slot = static_cast<int>(t.watchIndex()) - 1;
  // The link is shared by the object's body and colliders, so it is freed only when the last of
  // them is gone; index 0 then ends the watching.
  if (links[slot].body >= 0 || links[slot].firstCollider >= 0) return;
  links[slot] = Link{};
  freeLinks.push_back(slot);
  t.setWatchIndex(0);
}

void PhysicsWorld::Impl::linkCollider(int slot, SceneObject& o) {
  Link& l = linkOf(o);
  // Colliders of one object form a chain through nextOnObject; the new one goes to the front.
  colliders[slot].nextOnObject = l.firstCollider;
  l.firstCollider = slot;
}

void PhysicsWorld::Impl::unlinkCollider(int slot, SceneObject& o) {
  if (!o.transform().watchIndex()) return;
  Link& l = links[o.transform().watchIndex() - 1];
  // The loop holds the address of the link that leads to each slot, so the first collider and a
  // later one are taken out the same way. For the chain 7, 4, 2, removing 4 makes 7 point to 2.
  for (int* at = &l.firstCollider; *at >= 0; at = &colliders[*at].nextOnObject)
    if (*at == slot) {
      *at = colliders[slot].nextOnObject;
      break;
    }
  colliders[slot].nextOnObject = -1;
  releaseLinkIfEmpty(o);
}

void PhysicsWorld::Impl::linkBody(int slot, SceneObject& o) {
  linkOf(o).body = slot;
}

void PhysicsWorld::Impl::unlinkBody(int slot, SceneObject& o) {
  if (!o.transform().watchIndex()) return;
  Link& l = links[o.transform().watchIndex() - 1];
  // The entry is cleared only if it still names this body, so another body's record on the same
  // object stays linked.
  if (l.body == slot) l.body = -1;
  releaseLinkIfEmpty(o);
}

void PhysicsWorld::Impl::writeBack(float dt) {
  for (int s = 0; s < static_cast<int>(bodies.size()); ++s) {
    BodyRec& b = bodies[s];
    // Kinematic bodies take their pose from the scene, and sleeping ones have not moved, so
    // neither is written.
    if (!b.reg || !b.body || b.kinematic || !b.body->isActive()) continue;
    RigidBody* rb = bodyAt(s);
    if (!rb) continue;
    const btTransform& tr = b.body->getWorldTransform();
    glm::quat rot = glm::normalize(gl(tr.getRotation()));
    // Reverses the shift made in rebuildBody: with the centre at (0, 0.4, 0) and Bullet's origin
    // at y = 1.4, an upright object goes to y = 1.0.
    glm::vec3 pos = gl(tr.getOrigin()) - rot * b.com;
    // A position that is no longer finite stays out of the scene, which keeps its last good pose.
    if (!finite(pos)) continue;
    Transform& t = rb->transform();
    t.setPose(pos, rot);
    b.version = t.version();
  }
  // Wheel objects follow their wheels.
  for (int s = 0; s < static_cast<int>(vehicles.size()); ++s) {
    VehicleRec& v = vehicles[s];
    // While the chassis is kinematic, driving is off and the wheel objects are left alone.
    if (!v.reg || !v.vehicle || !v.driving) continue;
    VehicleController* vc = vehicleAt(s);
    if (!vc) continue;
    const btTransform& chassis = bodies[v.body].body->getWorldTransform();
    glm::quat chassisRot = glm::normalize(gl(chassis.getRotation()));
    // The three lists may differ in length, so only wheels present in all of them are posed.
    size_t n = std::min(
        {vc->wheelObjects.size(), v.wheelRel.size(), static_cast<size_t>(v.vehicle->getNumWheels())});
    for (size_t i = 0; i < n; ++i) {
      const btWheelInfo& w = v.vehicle->getWheelInfo(static_cast<int>(i));
      // Speed over radius is the turning rate: 10 m/s on a 0.5 m wheel for 0.02 s adds 0.4
      // radians. Wrapping at a full turn keeps the angle small and precise.
      v.spin[i] = std::fmod(v.spin[i] + v.forwardSpeed / w.m_wheelsRadius * dt, 6.2831853f);
      SceneObject* o = vc->wheelObjects[i].get();
      if (!o) continue;
      v.vehicle->updateWheelTransform(static_cast<int>(i), false);
      glm::vec3 pos = gl(v.vehicle->getWheelInfo(static_cast<int>(i)).m_worldTransform.getOrigin());
      float steer = i < v.drive.size() ? glm::radians(v.drive[i].steer) : 0.0f;
      // Read from right to left: the wheel's own rest rotation, the spin about its axle (x), the
      // steering about y, then the chassis. Steering before spinning would tilt the steering axis
      // with the wheel.
      glm::quat rot = chassisRot * glm::angleAxis(steer, glm::vec3(0, 1, 0)) *
                      glm::angleAxis(v.spin[i], glm::vec3(1, 0, 0)) * v.wheelRel[i];
      o->transform().setPose(pos, rot);
    }
  }
}

}  // namespace eng
