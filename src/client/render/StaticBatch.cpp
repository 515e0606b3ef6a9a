/*
 * Merges placed parts into one mesh per ground cell and detail distance. add() collects items;
 * build() first assigns each to a cell by its world bounds, then bakes transforms, paint and glow
 * into copied vertices. Each triangle gets a sort key, and the sorted order yields the index
 * ranges, with shadow casters leading each one.
 */
#include "client/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace client {
namespace {

uint8_t scaled(uint8_t c, float by) {
  return static_cast<uint8_t>(std::clamp(std::lround(static_cast<float>(c) * by), 0L, 255L));
}

}  // namespace

// Items without geometry are dropped here, so build() can use the part pointer unchecked. Only the
// pointer is kept: the part has to outlive the call to build().
void StaticBatch::add(const StaticItem& item) {
  if (item.part && !item.part->empty()) items_.push_back(item);
}

std::vector<StaticChunk> StaticBatch::build() {
  // Each item goes whole to the chunk under the centre of its bounds.
  // Items with a level of detail go to a chunk of their own distance: a chunk switches its detail as a
  // whole, so sharing one with a longer distance (a roof unit's) would keep the near detail of shorter
  // ones (shop awnings, benches) long after it should have gone.
  struct Cell {
    int z, x;
    float lod;
    // Rows by z, then x, then distance. Distances are compared exactly, so items at 60 and 60.5 in
    // the same square end up in two chunks.
    bool operator<(const Cell& o) const { return z != o.z ? z < o.z : (x != o.x ? x < o.x : lod < o.lod); }
  };
  std::map<Cell, std::vector<size_t>> byCell;
  std::vector<std::pair<glm::vec3, glm::vec3>> bounds(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    const StaticItem& it = items_[i];
    glm::vec3 lo(1e30f), hi(-1e30f);
    // The bits of k pick a corner: 5 is max x, min y, max z. All eight are needed, since a
    // rotation can make any of them the extreme.
    for (int k = 0; k < 8; ++k) {
      const glm::vec3 c((k & 1) ? it.part->boundsMax.x : it.part->boundsMin.x,
                        (k & 2) ? it.part->boundsMax.y : it.part->boundsMin.y,
                        (k & 4) ? it.part->boundsMax.z : it.part->boundsMin.z);
      const glm::vec3 w = glm::vec3(it.world * glm::vec4(c, 1.0f));
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    bounds[i] = {lo, hi};
    const glm::vec3 mid = (lo + hi) * 0.5f;
    // Floor, not a plain cast: with 32 m chunks, x = -10 belongs to cell -1, while truncation
    // would put it in cell 0.
    const int cx = static_cast<int>(std::floor(mid.x / chunkSize_));
    const int cz = static_cast<int>(std::floor(mid.z / chunkSize_));
    byCell[{cz, cx, it.detail == Detail::Always ? 0.0f : it.lodDistance}].push_back(i);
  }
  std::vector<StaticChunk> out;
  for (auto& [cell, list] : byCell) {
    StaticChunk chunk;
    chunk.cell = {cell.x, cell.z};
    chunk.lo = glm::vec3(1e30f);
    chunk.hi = glm::vec3(-1e30f);
    std::vector<Tri> tris;
    for (size_t i : list) {
      const StaticItem& it = items_[i];
      chunk.lo = glm::min(chunk.lo, bounds[i].first);
      chunk.hi = glm::max(chunk.hi, bounds[i].second);
      if (it.detail != Detail::Always) chunk.lodDistance = std::max(chunk.lodDistance, it.lodDistance);
      // The inverse transpose keeps normals perpendicular to their surface when the scale is
      // uneven.
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(it.world)));
      const bool mirrored = glm::determinant(glm::mat3(it.world)) < 0.0f;
      const auto base = static_cast<uint32_t>(chunk.vertices.size());
      const uint8_t glow = static_cast<uint8_t>(std::clamp(it.glow, 0.0f, 1.0f) * 255.0f);
      for (eng::ModelPart::Vertex v : it.part->vertices) {
        v.position = glm::vec3(it.world * glm::vec4(v.position, 1.0f));
        const glm::vec3 n = normalMatrix * v.normal;
        v.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0);
        // Bake the paint: the same product the shader forms for an instance.
        const uint8_t slot = v.surface[0];
        // Slots up to 63 keep the part's own colour, 64 to 191 take colorB, and 192 and up take
        // colorA, the only one that also scales alpha.
        if (slot > 63) {
          const eng::Color& c = slot > 191 ? it.colorA : it.colorB;
          v.color = {scaled(v.color[0], c.r), scaled(v.color[1], c.g), scaled(v.color[2], c.b),
                     slot > 191 ? scaled(v.color[3], c.a) : v.color[3]};
        }
        // The paint is now in the colour, so the slot is cleared to keep it from being applied
        // twice.
        v.surface[0] = 0;
        v.surface[1] = std::max(v.surface[1], glow);
        if (it.facade) v.surface[3] = it.facade;
        chunk.vertices.push_back(v);
      }
      const auto& idx = it.part->indices;
      for (size_t k = 0; k + 2 < idx.size(); k += 3) {
        const bool blended = k >= it.part->solidIndexCount;
        uint32_t a = base + idx[k], b = base + idx[k + 1], c = base + idx[k + 2];
        // A mirroring transform reverses the winding; swapping two corners restores it, or culling
        // would drop the wrong side.
        if (mirrored) std::swap(b, c);
        SurfaceKind kind = SurfaceKind::Lit;
        if (blended)
          kind = SurfaceKind::Blended;
        else if (it.water)
          kind = SurfaceKind::Water;
        else if (chunk.vertices[a].surface[3] || chunk.vertices[b].surface[3] || chunk.vertices[c].surface[3])
          kind = SurfaceKind::Facade;
        const bool caster = it.castShadows && !blended && !it.water;
        // Kind outranks detail, which outranks the caster bit: a Facade, Near triangle gives
        // 0x10100 if it casts and 0x10101 if not, so casters come first.
        const uint64_t key = (static_cast<uint64_t>(kind) << 16) | (static_cast<uint64_t>(it.detail) << 8) |
                             (caster ? 0u : 1u);
        tris.push_back({key, a, b, c});
      }
    }
    std::stable_sort(tris.begin(), tris.end(), [](const Tri& x, const Tri& y) { return x.key < y.key; });
    for (const Tri& t : tris) {
      const auto kind = static_cast<SurfaceKind>((t.key >> 16) & 0xff);
      const auto detail = static_cast<Detail>((t.key >> 8) & 0xff);
      // The caster bit does not split a range. Ten casting triangles followed by four others give
      // one range with count 42 and casters 30.
      if (chunk.ranges.empty() || chunk.ranges.back().kind != kind || chunk.ranges.back().detail != detail)
        chunk.ranges.push_back({kind, detail, static_cast<uint32_t>(chunk.indices.size()), 0, 0});
      StaticChunk::Range& r = chunk.ranges.back();
      r.count += 3;
      if ((t.key & 1) == 0) r.casters += 3;
      chunk.indices.insert(chunk.indices.end(), {t.a, t.b, t.c});
    }
    out.push_back(std::move(chunk));
  }
  items_.clear();
  return out;
}

}  // namespace client
