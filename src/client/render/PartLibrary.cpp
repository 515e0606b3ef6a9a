/*
 * Turns mesh requests into numbered parts, each built on the CPU the first time its key is asked
 * for and found in byKey_ after that. A renderer's request goes through a model and node lookup
 * and falls back to a primitive shape; failed lookups are remembered too. New parts wait at the
 * end of parts_ until upload, which needs the GL context, sends them to the GPU. An id is an index
 * into parts_, which only grows here, so ids stay valid.
 */
#include "client/render/PartLibrary.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "client/PrimitiveMesh.h"
#include "engine/core/Str.h"
#include "engine/platform/Log.h"
#include "engine/scene/Assets.h"

namespace client {
namespace {

// A primitive as a part: one colour, white, that takes the renderer's colour everywhere.
eng::ModelPart primitivePart(eng::MeshShape shape) {
  eng::ModelPart p;
  bool first = true;
  for (const PrimitiveVertex& v : PrimitiveMesh::build(shape)) {
    // Vertices are not shared, so the indices count 0, 1, 2 and so on; the size must be read
    // before the vertex is pushed.
    p.indices.push_back(static_cast<uint32_t>(p.vertices.size()));
    p.vertices.push_back({v.position, v.normal, {255, 255, 255, 255}, {255, 0, 0, 0}});
    if (first) p.boundsMin = p.boundsMax = v.position;
    first = false;
    p.boundsMin = glm::min(p.boundsMin, v.position);
    p.boundsMax = glm::max(p.boundsMax, v.position);
  }
  // With all indices counted as solid, wrap finds no blended tail; the zero in surface[3] likewise
  // leaves hasFacade false.
  p.solidIndexCount = static_cast<uint32_t>(p.indices.size());
  return p;
}

std::unique_ptr<PartLibrary::Part> wrap(eng::ModelPart cpu) {
  auto part = std::make_unique<PartLibrary::Part>();
  part->cpu = std::move(cpu);
  for (const auto& v : part->cpu.vertices) {
    // Measured from the part's origin, not the middle of its bounds, because RenderScene::gather
    // centres its culling sphere there: a farthest vertex at (3, 4, 0) gives 5.
    part->radius = std::max(part->radius, glm::length(v.position));
    part->hasFacade = part->hasFacade || v.surface[3] != 0;
  }
  part->hasBlend = part->cpu.solidIndexCount < part->cpu.indices.size();
  return part;
}

}  // namespace

int PartLibrary::primitive(eng::MeshShape shape) {
  // Primitive keys hold a single '#', at the front. Model keys begin with a name that both callers
  // require to be non-empty, so the two cannot collide.
  const std::string key = eng::str("#", static_cast<int>(shape));
  if (auto it = byKey_.find(key); it != byKey_.end()) return it->second;
  parts_.push_back(wrap(primitivePart(shape)));
  return byKey_[key] = static_cast<int>(parts_.size() - 1);
}

int PartLibrary::model(const std::string& name, const std::string& node, const std::string& who, bool& ok) {
  const std::string key = name + "#" + node;
  if (auto it = byKey_.find(key); it != byKey_.end()) {
    // A cached -1 is a lookup that failed before: it fails again without another load or warning.
    ok = it->second >= 0;
    return it->second;
  }
  std::string error;
  auto data =
      std::static_pointer_cast<const eng::ModelData>(assets_.get(typeid(eng::ModelData), name, error));
  int index = -1;
  if (!data) {
    eng::Log::warning(eng::str(who, ": MeshRenderer.model: ", error, ": drawn as its primitive"));
  } else {
    // An empty node passes -1 on to bake, while a named node that yields -1 is an error.
    index = node.empty() ? -1 : data->findNode(node);
    if (!node.empty() && index < 0) {
      eng::Log::warning(eng::str("models/", name, ".glb: ", who, ": MeshRenderer.node: no node named '", node,
                                 "': drawn as its primitive"));
    } else {
      parts_.push_back(wrap(eng::ModelPart::bake(*data, index)));
      byKey_[key] = static_cast<int>(parts_.size() - 1);
      ok = true;
      return byKey_[key];
    }
  }
  byKey_[key] = -1;
  ok = false;
  return -1;
}

int PartLibrary::partFor(const eng::MeshRenderer& r, const std::string& who) {
  if (!r.model.empty()) {
    bool ok = false;
    const int id = model(r.model, r.node, who, ok);
    if (ok) return id;
  }
  return primitive(r.mesh);
}

int PartLibrary::lodPartFor(const eng::MeshRenderer& r, const std::string& who) {
  if (r.model.empty() || r.lodNode.empty()) return -1;
  bool ok = false;
  const int id = model(r.model, r.lodNode, who, ok);
  return ok ? id : -1;
}

void PartLibrary::uploadSurface(const std::vector<eng::ModelPart::Vertex>& vertices,
                                const std::vector<uint32_t>& indices, gl::Handle vbo, gl::Handle ibo) {
  using V = eng::ModelPart::Vertex;
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(V)), vertices.data(),
               GL_STATIC_DRAW);
  // The element buffer binding is stored in the vertex array, so the target array must already be
  // bound here.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, normal)));
  glEnableVertexAttribArray(2);
  // Normalised bytes: 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                        reinterpret_cast<void*>(offsetof(V, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                        reinterpret_cast<void*>(offsetof(V, surface)));
}

void PartLibrary::upload(gl::Handle instanceBuffer) {
  // uploaded_ keeps its place between calls: with 5 parts sent and 7 present, only ids 5 and 6 are
  // uploaded.
  for (; uploaded_ < parts_.size(); ++uploaded_) {
    Part& p = *parts_[uploaded_];
    p.vao = gl::makeVertexArray();
    p.vertices = gl::makeBuffer();
    p.indices = gl::makeBuffer();
    glBindVertexArray(p.vao.get());
    uploadSurface(p.cpu.vertices, p.cpu.indices, p.vertices.get(), p.indices.get());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint i = 4; i < 10; ++i) {
      glEnableVertexAttribArray(i);
      // Divisor 1 advances the attribute once per instance instead of once per vertex.
      glVertexAttribDivisor(i, 1);
    }
  }
  glBindVertexArray(0);
}

}  // namespace client
