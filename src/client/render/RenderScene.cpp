/*
 * Turns the world's objects into lists that the render passes can draw without walking the scene.
 * build walks the whole tree once, merging static renderers into GPU chunks and recording moving
 * renderers, cameras and blob shadow casters; it needs the GL context. gather then runs per frame:
 * it culls those records against the view and the light, picks levels of detail, and packs the
 * instances into one array that buckets index by range. stale tells when the roots have changed
 * enough to call for another build.
 */
#include "client/render/RenderScene.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "client/render/PartLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"

namespace client {
namespace {

// Buckets are keyed by part * kKinds + kind; dividing by kKinds gives the part back and the
// remainder gives the kind.
constexpr int kKinds = static_cast<int>(InstanceKind::Count);

bool castsBlob(const eng::SceneObject& o) {
  static constexpr const char* kTags[] = {"Taxi", "car", "passenger", "Player", "Padetrain"};
  for (const char* t : kTags)
    if (o.compareTag(t)) return true;
  return o.getComponent<eng::VehicleController>() != nullptr;
}

// The matrix is copied as 16 floats, column by column. The second colour's alpha is dropped,
// because glow takes its slot.
void fill(Instance& inst, const glm::mat4& m, const eng::Color& a, const eng::Color& b, float glow) {
  std::copy(glm::value_ptr(m), glm::value_ptr(m) + 16, inst.model);
  inst.colorA[0] = a.r;
  inst.colorA[1] = a.g;
  inst.colorA[2] = a.b;
  inst.colorA[3] = a.a;
  inst.colorB[0] = b.r;
  inst.colorB[1] = b.g;
  inst.colorB[2] = b.b;
  inst.colorB[3] = glow;
}

// On each axis at most one of the two differences is positive outside the box, and both are at
// most zero inside. For a box from 0 to 10 and p = (13, 5, 14) this leaves (3, 0, 4), a distance
// of 5; a point inside gives 0.
float distanceToBox(const glm::vec3& p, const glm::vec3& lo, const glm::vec3& hi) {
  return glm::length(glm::max(glm::max(lo - p, p - hi), glm::vec3(0.0f)));
}

// Level of detail with a margin each way, so that something at the threshold does not flicker.
bool farNow(bool far, float distance, float threshold) {
  // With a threshold of 100, a near object turns far beyond 108 and a far one turns near again at
  // 92 or less; between the two it keeps its state.
  return far ? distance > threshold * 0.92f : distance > threshold * 1.08f;
}

}  // namespace

void RenderScene::collectCaster(eng::SceneObject& o) {
  // The footprint: the renderers below the object, seen from above in the object's own frame.
  glm::vec2 lo(1e9f), hi(-1e9f);
  // Starting at 0 means the bottom is never above the object's own origin.
  float bottom = 0.0f;
  const glm::mat4 toLocal = o.transform().worldToLocal();
  for (eng::MeshRenderer* r : o.getComponentsInChildren<eng::MeshRenderer>(true)) {
    const glm::mat4 m = toLocal * r->object().transform().localToWorld();
    const PartLibrary::Part& part = parts_.part(parts_.partFor(*r, r->object().path()));
    // The three bits of i choose min or max per axis, so i = 5 is max x, min y, max z. All eight
    // corners are needed because a turned child can bring any of them to the outside.
    for (int i = 0; i < 8; ++i) {
      glm::vec3 c((i & 1) ? part.cpu.boundsMax.x : part.cpu.boundsMin.x,
                  (i & 2) ? part.cpu.boundsMax.y : part.cpu.boundsMin.y,
                  (i & 4) ? part.cpu.boundsMax.z : part.cpu.boundsMin.z);
      glm::vec3 p = glm::vec3(m * glm::vec4(c, 1.0f));
      lo = glm::min(lo, glm::vec2(p.x, p.z));
      hi = glm::max(hi, glm::vec2(p.x, p.z));
      bottom = std::min(bottom, p.y);
    }
  }
  if (lo.x > hi.x) return;  // nothing drawn, nothing to shade
  // The footprint is two-dimensional: the y of the centre and size holds the object's z.
  casters_.push_back({eng::Ref<eng::SceneObject>(o), (lo + hi) * 0.5f, (hi - lo), bottom});
}

void RenderScene::build(eng::World& world) {
  entries_.clear();
  casters_.clear();
  cameras_.clear();
  chunks_.clear();
  StaticBatch batch;
  staticItems_ = 0;
  // Inactive objects too: a renderer shown later is drawn from the frame it is shown.
  std::vector<std::pair<eng::SceneObject*, bool>> stack;
  // Pushed in reverse, so that the stack pops roots, and below them children, in scene order.
  for (auto it = world.roots().rbegin(); it != world.roots().rend(); ++it) stack.push_back({*it, false});
  while (!stack.empty()) {
    auto [o, insideCaster] = stack.back();
    stack.pop_back();
    for (auto* r : o->getComponents<eng::MeshRenderer>()) {
      const eng::Material* mat = r->sharedMaterial();
      const std::string who = o->path();
      const int part = parts_.partFor(*r, who);
      if (r->isStatic) {
        // Merged now, as it stands; an inactive static renderer is never shown.
        if (!o->activeInHierarchy() || !r->enabled()) continue;
        // Each part is held by its own pointer, so this reference and item.part survive lodPartFor
        // adding another part below.
        const PartLibrary::Part& p = parts_.part(part);
        StaticItem item;
        item.part = &p.cpu;
        item.world = o->transform().localToWorld();
        item.colorA = r->effectiveColor();
        item.colorB = r->secondColor;
        // An overriding colour switches off the material's glow and water, but the facade is kept
        // for static items.
        item.glow = mat && mat->emissive && !r->overrideColor ? 1.0f : 0.0f;
        item.water = mat && mat->water && !r->overrideColor;
        item.facade = mat ? static_cast<uint8_t>(mat->facade) : 0;
        item.castShadows = r->castShadows;
        if (r->lodDistance > 0.0f) {
          item.detail = Detail::Near;
          item.lodDistance = r->lodDistance;
          // The near copy is marked Near even when no far part exists; the renderer then adds
          // nothing to the chunk's far detail.
          batch.add(item);
          const int lod = parts_.lodPartFor(*r, who);
          if (lod >= 0) {
            item.part = &parts_.part(lod).cpu;
            item.detail = Detail::Far;
            batch.add(item);
          }
        } else {
          batch.add(item);
        }
        ++staticItems_;
        continue;
      }
      // The part, material and kind are fixed here, while gather reads the transform, colours,
      // opacity and visibility afresh. A change of mesh or material shows only after another
      // build.
      Entry e;
      e.renderer = eng::Ref<eng::MeshRenderer>(r);
      e.part = part;
      e.lodPart = parts_.lodPartFor(*r, who);
      e.material = mat;
      const bool plain = !mat || r->overrideColor;
      // Water wins over facade. A part with its own window grid is drawn as a facade even when the
      // renderer overrides the colour.
      if (!plain && mat->water)
        e.kind = InstanceKind::Water;
      else if ((!plain && mat->facade) || parts_.part(part).hasFacade)
        e.kind = InstanceKind::Facade;
      entries_.push_back(e);
    }
    for (auto* c : o->getComponents<eng::Camera>()) cameras_.emplace_back(c);
    // The outermost object that is a car or a person casts the blob shadow; its collider children,
    // tagged like it, do not cast another.
    if (!insideCaster && castsBlob(*o)) {
      collectCaster(*o);
      insideCaster = true;
    }
    const auto& kids = o->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({&(*it)->object(), insideCaster});
  }

  // The merged vertices and indices are needed only until they are uploaded; what stays on the CPU
  // is the ranges, the bounds and the detail distance.
  for (StaticChunk& c : batch.build()) {
    ChunkMesh mesh;
    mesh.ranges = c.ranges;
    mesh.lo = c.lo;
    mesh.hi = c.hi;
    mesh.lodDistance = c.lodDistance;
    mesh.vao = gl::makeVertexArray();
    mesh.vertices = gl::makeBuffer();
    mesh.indices = gl::makeBuffer();
    glBindVertexArray(mesh.vao.get());
    PartLibrary::uploadSurface(c.vertices, c.indices, mesh.vertices.get(), mesh.indices.get());
    // Attributes 4 to 9 stay off: the chunk is drawn with the identity and white as its instance.
    chunks_.push_back(std::move(mesh));
  }
  glBindVertexArray(0);
  // One list for each pair of part and kind, for the parts known by now; gather enlarges both
  // tables if more have been added.
  const size_t keys = parts_.size() * kKinds;
  viewBuckets_.assign(keys, {});
  shadowBuckets_.assign(keys, {});
  rootCount_ = world.roots().size();
  lastRoot_ = world.roots().empty() ? nullptr : world.roots().back();
  built_ = true;
}

// A cheap test on the number of roots and the identity of the last one. Changes below the roots do
// not register; the stored pointer is compared, not followed.
bool RenderScene::stale(const eng::World& world) const {
  return !built_ || world.roots().size() != rootCount_ ||
         (world.roots().empty() ? nullptr : world.roots().back()) != lastRoot_;
}

void RenderScene::gather(eng::World& world, const FrameView& view, const Options& options, DrawList& out) {
  const Frustum* light = options.light;
  const float detailScale = options.detailScale;
  out.clear();
  viewUsed_.clear();
  shadowUsed_.clear();
  // Both tables grow together, since a key is used as an index into either.
  if (viewBuckets_.size() < parts_.size() * kKinds) {
    viewBuckets_.resize(parts_.size() * kKinds);
    shadowBuckets_.resize(parts_.size() * kKinds);
  }
  for (Entry& e : entries_) {
    eng::MeshRenderer* r = e.renderer.get();
    // The renderer may have been destroyed, disabled or hidden since build.
    if (!r || !r->enabled() || !r->object().activeInHierarchy()) continue;
    const glm::mat4& m = r->object().transform().localToWorld();
    const glm::vec3 at(m[3]);
    int part = e.part;
    if (r->lodDistance > 0.0f && !view.orthographic) {
      // The setting scales the distance: 100 at a detailScale of 0.7 is a threshold of 70, so the
      // switch to far comes beyond 75.6 and the way back at 64.4.
      e.far = farNow(e.far, glm::length(at - view.eye), r->lodDistance * detailScale);
      if (e.far) part = e.lodPart;
      if (part < 0) continue;
    }
    // The longest matrix column is the largest scale on an axis, so the sphere still holds a part
    // stretched unevenly: scales of 1, 3 and 2 multiply the radius by 3.
    const float scale =
        std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    const float radius = parts_.part(part).radius * scale;
    const bool inView = view.frustum.sphere(at, radius);
    if (r->opacity < 1.0f) {
      // A ghost: in the view only, casting nothing, each in its own bucket for its opacity.
      if (!inView) continue;
      Instance inst;
      fill(inst, m, r->effectiveColor(), r->secondColor, 0.0f);
      ghostInstances_.push_back({part * kKinds + static_cast<int>(e.kind), std::max(r->opacity, 0.0f), inst});
      continue;
    }
    // Tested apart from the view, because an object off screen can still throw its shadow into the
    // picture. A null light means no casters are gathered.
    const bool inLight = light && r->castShadows && light->sphere(at, radius);
    if (!inView && !inLight) continue;
    const bool plain = !e.material || r->overrideColor;
    const float glow = !plain && e.material->emissive ? 1.0f : 0.0f;
    Instance inst;
    fill(inst, m, r->effectiveColor(), r->secondColor, glow);
    const int key = part * kKinds + static_cast<int>(e.kind);
    if (inView) {
      auto& b = viewBuckets_[static_cast<size_t>(key)];
      // The key is noted when its list gets its first instance, so flush visits just the lists in
      // use, each once. This relies on flush leaving them empty.
      if (b.empty()) viewUsed_.push_back(key);
      b.push_back(inst);
      ++out.drawn;
    }
    if (inLight && e.kind != InstanceKind::Water) {
      auto& b = shadowBuckets_[static_cast<size_t>(key)];
      if (b.empty()) shadowUsed_.push_back(key);
      b.push_back(inst);
    }
  }
  auto flush = [&](std::vector<int>& used, std::vector<std::vector<Instance>>& buckets,
                   std::vector<InstanceBucket>& into) {
    // Sorting puts the kinds of one part side by side and keeps the bucket order independent of
    // which object came first.
    std::sort(used.begin(), used.end());
    for (int key : used) {
      auto& list = buckets[static_cast<size_t>(key)];
      InstanceBucket b;
      b.part = key / kKinds;
      b.kind = static_cast<InstanceKind>(key % kKinds);
      // The range starts where the shared array ends now, so this must be read before the insert.
      // With 10 instances already there and a list of 4, the bucket is first 10, count 4.
      b.first = static_cast<uint32_t>(out.instances.size());
      b.count = static_cast<uint32_t>(list.size());
      out.instances.insert(out.instances.end(), list.begin(), list.end());
      into.push_back(b);
      // clear keeps the capacity, so later frames can refill the list without allocating.
      list.clear();
    }
  };
  flush(viewUsed_, viewBuckets_, out.view);
  flush(shadowUsed_, shadowBuckets_, out.shadow);
  // Ghosts are not merged by key: each gets a bucket of one, in the order they were gathered,
  // since opacity belongs to the bucket.
  for (const Ghost& g : ghostInstances_) {
    InstanceBucket b;
    b.part = g.key / kKinds;
    b.kind = static_cast<InstanceKind>(g.key % kKinds);
    b.first = static_cast<uint32_t>(out.instances.size());
    b.count = 1;
    b.opacity = g.opacity;
    out.instances.push_back(g.instance);
    out.ghosts.push_back(b);
    ++out.drawn;
  }
  ghostInstances_.clear();

  chunkOrder_.clear();
  for (size_t i = 0; i < chunks_.size(); ++i) {
    ChunkMesh& c = chunks_[i];
    const float distance = distanceToBox(view.eye, c.lo, c.hi);
    if (c.lodDistance > 0.0f && !view.orthographic)
      c.far = farNow(c.far, distance, c.lodDistance * detailScale);
    else
      c.far = view.orthographic;
    // Chunks outside the view go on to the light test below, as their shadows may still fall
    // inside it.
    if (view.frustum.box(c.lo, c.hi)) chunkOrder_.push_back({distance, static_cast<int>(i)});
    // A far chunk's shadow is a few texels of the map: its far detail casts much the same shadow for a
    // share of the triangles.
    const bool farShadow =
        c.far || (options.shadowDetailDistance > 0.0f && distance > options.shadowDetailDistance);
    // The view and the shadow may differ in detail: with a shadowDetailDistance of 30, a chunk at
    // 40 can be drawn near and yet cast with its far detail.
    if (light && light->box(c.lo, c.hi)) out.shadowChunks.push_back({static_cast<int>(i), farShadow});
  }
  // Nearest first: a software renderer tests depth before it shades, so what the near chunks hide is
  // never shaded.
  std::sort(chunkOrder_.begin(), chunkOrder_.end());
  for (const auto& [distance, i] : chunkOrder_)
    out.chunks.push_back({i, chunks_[static_cast<size_t>(i)].far});
  if (options.blobs) blobShadows(world, view, out);
}

void RenderScene::blobShadows(eng::World& world, const FrameView& view, DrawList& out) {
  auto* physics = world.findSystem<eng::PhysicsWorld>();
  for (const Caster& k : casters_) {
    eng::SceneObject* o = k.object.get();
    if (!o || !o->activeInHierarchy()) continue;
    const eng::Transform& tr = o->transform();
    // Flat on the ground below the object, turned with its heading only.
    const glm::vec3 fwd = tr.forward();
    // The angle about the vertical axis from +z towards +x: a forward of (1, 0, 0) gives 90
    // degrees. Pitch and roll are left out, so the blob stays level on a tilted car.
    const float yaw = std::atan2(fwd.x, fwd.z);
    const glm::vec3 s = tr.lossyScale();
    // The fallback height, from the lowest drawn point, kept when the ray below finds no ground.
    glm::vec3 ground = tr.transformPoint(glm::vec3(k.centre.x, k.bottom, k.centre.y));
    // On the ground the physics knows, when it knows it: a car on its springs sits lower or higher than
    // its drawn wheels suggest, and a person may stand on a kerb.
    if (physics) {
      eng::QueryFilter filter;
      filter.ignoreBody = o->getComponentInParent<eng::RigidBody>();
      eng::RaycastHit hit;
      // Starting 1 above the object's position with a length of 4, the ray reaches 3 below it.
      const glm::vec3 from = tr.position() + glm::vec3(0.0f, 1.0f, 0.0f);
      // Hits on the object itself or on its children are refused; otherwise the blob would be laid
      // on the caster instead of under it.
      if (physics->raycast(from, glm::vec3(0, -1, 0), 4.0f, hit, filter) && hit.collider &&
          &hit.collider->object() != o && !hit.collider->object().transform().isChildOf(tr))
        ground.y = hit.point.y;
    }
    // The small lift keeps the blob from flickering against the ground at equal depth.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), ground + glm::vec3(0.0f, 0.03f, 0.0f));
    m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
    // Scale is applied first, then the turn, then the move, so width and length follow the
    // heading. The blob is a little larger than the footprint: 2 by 4 at scale 1 becomes 2.8 by
    // 4.9.
    m = glm::scale(m, glm::vec3(k.size.x * s.x * 1.15f + 0.5f, 1.0f, k.size.y * s.z * 1.1f + 0.5f));
    if (!view.frustum.sphere(glm::vec3(m[3]), std::max(k.size.x, k.size.y) * std::max(s.x, s.z))) continue;
    Instance inst;
    fill(inst, m, eng::Color{0, 0, 0, 0}, eng::Color{0, 0, 0, 0}, 0.0f);
    out.blobs.push_back(inst);
  }
}

}  // namespace client
