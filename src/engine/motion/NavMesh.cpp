/*
 * Turns world-space triangles into a tiled Detour mesh and answers nearest-point, route and
 * connectivity queries on it. build() checks settings and geometry, sorts the triangles into
 * tiles, runs buildTile() for each, possibly on several threads, and then adds the packed tiles to
 * the mesh on the calling thread. A TileJob carries triangles in and packed data or a problem out.
 * The query object is created last and refers to the mesh, so the queries first check that it or
 * the mesh exists. A failed build leaves the object empty.
 */
#include "engine/motion/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <unordered_map>

#include "engine/core/Str.h"

namespace eng {
namespace {

// Every walkable polygon carries this flag: a query filter includes nothing with flags 0.
constexpr unsigned short kWalkableFlag = 0x01;
constexpr int kMaxVertsPerPoly = 6;
// Tiles and polygons share the 32 bits of a polygon reference with a salt of at least 10 bits; keeping
// room for 256 polygons per tile leaves at most 2^14 tiles.
constexpr int kRefBits = 22;
constexpr int kMinPolyBits = 8;
constexpr int kMaxTiles = 1 << (kRefBits - kMinPolyBits);
// Search nodes available to one query; a route search that runs out of them ends with the best
// partial route found so far.
constexpr int kQueryNodes = 8192;
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxPathPoints = 2048;

// Each Recast type must go back through its own free function. The overloads let one deleter serve
// them all, which keeps the many early returns in buildTile() free of cleanup code.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastFree>;

bool finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Smallest number of bits that can number v things: 5 gives 3, since 4 < 5 <= 8, and 1 gives 0.
int log2Ceil(unsigned v) {
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

// What every tile of one build shares.
struct BuildInput {
  const NavGeometry* geometry;
  const std::vector<unsigned char>* areas;  // per triangle
  rcConfig config;                          // without the tile bounds
  float tileWorld;
  glm::vec3 origin;
  float minY, maxY;
  const NavSettings* settings;
};

// A finished job has data, a problem, or neither; neither means the tile has no walkable ground
// and is skipped. The struct does not free data itself: build() hands it to the mesh or releases
// it.
struct TileJob {
  int tx = 0, ty = 0;
  std::vector<int> triangles;  // indices into the geometry's triangle list
  // results
  unsigned char* data = nullptr;
  int size = 0;
  int polygons = 0;
  std::string problem;
};

// Runs the Recast pipeline for one tile: voxelise the triangles, keep what an agent can stand on, erode by
// its radius, cut regions, trace contours, make polygons and their height detail, pack as Detour data.
void buildTile(const BuildInput& in, TileJob& job) {
  // One context per call, because tiles are built in parallel; false switches off its logging and
  // timers.
  rcContext ctx(false);
  rcConfig cfg = in.config;
  // The bounds grow by the border on each side and must match cfg.width cells. With cells of 0.5,
  // 64 cells per tile and a border of 5, tile 1 runs from 29.5 to 66.5 past the origin: 37 units,
  // or 74 cells.
  cfg.bmin[0] =
      in.origin.x + static_cast<float>(job.tx) * in.tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[1] = in.minY;
  cfg.bmin[2] =
      in.origin.z + static_cast<float>(job.ty) * in.tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmax[0] = in.origin.x + static_cast<float>(job.tx + 1) * in.tileWorld +
                static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmax[1] = in.maxY;
  cfg.bmax[2] = in.origin.z + static_cast<float>(job.ty + 1) * in.tileWorld +
                static_cast<float>(cfg.borderSize) * cfg.cs;
  auto fail = [&](const char* stage) { job.problem = str(stage, " failed in tile ", job.tx, ",", job.ty); };

  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("creating the height field");

  const auto& verts = in.geometry->vertices;
  const auto& tris = in.geometry->triangles;
  // Gathers this tile's triangles and their area codes side by side. The indices still point into
  // the shared vertex array, which is only read, so no vertices are copied.
  std::vector<int> local(job.triangles.size() * 3);
  std::vector<unsigned char> areas(job.triangles.size());
  for (size_t i = 0; i < job.triangles.size(); ++i) {
    int t = job.triangles[i];
    for (int k = 0; k < 3; ++k) local[i * 3 + k] = tris[static_cast<size_t>(t) * 3 + k];
    areas[i] = (*in.areas)[static_cast<size_t>(t)];
  }
  if (!rcRasterizeTriangles(&ctx, &verts[0].x, static_cast<int>(verts.size()), local.data(), areas.data(),
                            static_cast<int>(job.triangles.size()), *solid, cfg.walkableClimb))
    return fail("rasterising");

  // This filter makes low obstacles walkable again, so it must run before the ledge and headroom
  // filters; run later, it could undo what they removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("compacting the height field");
  // The compact field replaces the solid one from here on; freeing it now lowers peak memory while
  // several tiles are in work.
  solid.reset();
  if (chf->spanCount == 0) return;  // nothing walkable here
  // Erosion comes before the regions are cut, so the contours follow the ground where an agent's
  // centre may be. Later stages can then treat the agent as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding");
  // Layer partitioning: about twice as fast as watershed regions on long, narrow roads, and it does not
  // leave the thin slivers a monotone partition makes.
  if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) return fail("cutting regions");

  RcPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("tracing contours");
  // Patches below minRegionArea are dropped when regions are cut, so having no contours left is an
  // empty tile, not a failure.
  if (cset->nconts == 0) return;

  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("building polygons");
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("building the height detail");
  if (pmesh->npolys == 0) return;
  // Detour stores vertex indices in 16 bits, so a tile's vertex count has to stay below 0xffff.
  if (pmesh->nverts >= 0xffff) return fail("too many vertices");

  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  // Zero initialisation matters: the off-mesh connection fields are never set below, so the tile
  // holds ground polygons only.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Agent sizes go in as world units here, whereas the matching values in cfg are counts of cells.
  params.walkableHeight = in.settings->agentHeight;
  params.walkableRadius = in.settings->agentRadius;
  params.walkableClimb = in.settings->maxClimb;
  params.tileX = job.tx;
  params.tileY = job.ty;
  params.tileLayer = 0;
  // The polygon mesh bounds no longer include the border, which Recast takes off while tracing
  // contours, so neighbouring tiles meet edge to edge and can be linked.
  std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
  std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &job.data, &job.size)) return fail("packing the tile");
  // Set only after packing succeeded; build() compares it with the polygon limit per tile.
  job.polygons = pmesh->npolys;
}

// Returns the first problem found, or an empty string when the settings can be used. It may also
// change them: cellSize is lowered in place, so the caller must read it afterwards.
std::string checkSettings(NavSettings& s) {
  // The finite test also turns away infinity, which would pass the comparison with zero.
  auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
  if (!positive(s.agentRadius)) return "agentRadius must be a positive number";
  if (!positive(s.agentHeight)) return "agentHeight must be a positive number";
  if (!std::isfinite(s.maxClimb) || s.maxClimb < 0.0f) return "maxClimb must not be negative";
  if (!std::isfinite(s.maxSlope) || s.maxSlope <= 0.0f || s.maxSlope >= 90.0f)
    return "maxSlope must lie between 0 and 90 degrees";
  if (!positive(s.cellSize)) return "cellSize must be a positive number";
  if (!positive(s.cellHeight)) return "cellHeight must be a positive number";
  if (!positive(s.tileSize)) return "tileSize must be a positive number";
  // Coarser cells than half the radius make the erosion (whole cells) and the agent disagree.
  s.cellSize = std::min(s.cellSize, s.agentRadius * 0.5f);
  return {};
}

}  // namespace

// --- geometry --------------------------------------------------------------------------------------------

void NavGeometry::addUpwardTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  // The sign of the normal's y tells which side the triangle faces; swapping two corners turns it
  // over. A vertical triangle has y = 0 and keeps its order.
  glm::vec3 n = glm::cross(b - a, c - a);
  if (n.y < 0.0f) std::swap(b, c);
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

void NavGeometry::addBox(const glm::mat4& toWorld, glm::vec3 center, glm::vec3 size) {
  glm::vec3 h = size * 0.5f;
  int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the sign on x, y and z, so corner 5 (binary 101) lies at +x, -y, +z. The
    // face table below relies on this numbering.
    glm::vec3 local = center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    vertices.push_back(glm::vec3(toWorld * glm::vec4(local, 1.0f)));
  }
  glm::vec3 mid = glm::vec3(toWorld * glm::vec4(center, 1.0f));
  // Faces as corner bit patterns; each is wound so that its normal points out of the box, whatever
  // mirroring the transform holds.
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                  {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (auto& f : faces) {
    glm::vec3 p[4];
    for (int k = 0; k < 4; ++k) p[k] = vertices[static_cast<size_t>(base + f[k])];
    glm::vec3 out = (p[0] + p[1] + p[2] + p[3]) * 0.25f - mid;
    // Compares the face normal with the direction from the box centre to the face. Without
    // mirroring, the top face 2, 3, 7, 6 has a normal pointing down, so b and d swap and it
    // becomes 2, 6, 7, 3.
    bool flip = glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), out) < 0.0f;
    int a = base + f[0], b = base + f[1], c = base + f[2], d = base + f[3];
    if (flip) std::swap(b, d);
    triangles.insert(triangles.end(), {a, b, c, a, c, d});
  }
}

float NavPath::length() const {
  float sum = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) sum += glm::distance(points[i - 1], points[i]);
  return sum;
}

// --- the mesh --------------------------------------------------------------------------------------------

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() {
  clear();
}

void NavMesh::clear() {
  // The query refers to the mesh, so it goes first. Freeing the mesh also frees the tile data it
  // owns, and pointers taken earlier from detourMesh() or detourQuery() are no longer valid.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
  polygons_ = 0;
}

bool NavMesh::empty() const {
  return mesh_ == nullptr;
}

NavBuildReport NavMesh::build(const NavGeometry& geometry, const NavSettings& requested) {
  auto began = std::chrono::steady_clock::now();
  clear();
  NavBuildReport report;
  settings_ = requested;
  // Every return below goes through here. An empty problem means success; otherwise the half-built
  // mesh is dropped before the polygon count is read, so a failed report shows zero polygons.
  auto finish = [&](std::string problem) {
    report.ok = problem.empty();
    report.problem = std::move(problem);
    if (!report.ok) clear();
    report.polygons = polygons_;
    report.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    return report;
  };
  if (std::string p = checkSettings(settings_); !p.empty()) return finish(p);
  report.cellSize = settings_.cellSize;
  if (geometry.empty()) return finish({});

  const auto& verts = geometry.vertices;
  const auto& tris = geometry.triangles;
  if (tris.size() % 3 != 0) return finish("the triangle list is not a multiple of three");
  glm::vec3 bmin(std::numeric_limits<float>::max()), bmax(-std::numeric_limits<float>::max());
  // Checks each index before using it and collects the bounds in the same pass. Vertices that no
  // triangle uses are neither checked nor counted in the bounds.
  for (int i : tris) {
    if (i < 0 || static_cast<size_t>(i) >= verts.size())
      return finish(str("vertex index ", i, " out of range"));
    if (!finite(verts[static_cast<size_t>(i)])) return finish("a vertex is not a finite number");
    bmin = glm::min(bmin, verts[static_cast<size_t>(i)]);
    bmax = glm::max(bmax, verts[static_cast<size_t>(i)]);
  }

  const NavSettings& s = settings_;
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Rounding leans to the strict side: height and radius go up, climb goes down. The default
  // settings give 15 cells of headroom, 3 of climb and 2 of radius.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  // The border must be wider than the erosion radius, or the cut at the tile's edge would be
  // eroded as if it were the edge of the ground. Radius 2 gives a border of 5 cells.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;

  // Height range: the surfaces plus headroom, within what a span height can hold.
  float minY = bmin.y - 1.0f, maxY = bmax.y + s.agentHeight + 1.0f;
  // Recast keeps span heights in 13 bits, at most 8191 steps; with cellHeight 0.1 that is about
  // 819 units from minY to maxY.
  if ((maxY - minY) / cfg.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT))
    return finish(str("the surfaces span ", maxY - minY, " m in height, too much for cellHeight ", cfg.ch));

  // Sort the triangles into the tiles their footprint (plus the tile border) touches. Too many tiles
  // for the reference bits: coarser tiles.
  std::vector<TileJob> jobs;
  // A tile is a whole number of cells: 32 / 0.5 gives 64. The lower limit of 16 keeps very small
  // tile sizes from producing tiles that are mostly border.
  int tileCells = std::max(16, static_cast<int>(std::lround(s.tileSize / cfg.cs)));
  for (;; tileCells *= 2) {
    float tileWorld = static_cast<float>(tileCells) * cfg.cs;
    float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    double across = std::max(bmax.x - bmin.x, bmax.z - bmin.z) / tileWorld + 1.0;
    // Tested before tile coordinates are turned into int, which a huge spread could overflow.
    if (across > 1e6) return finish("the surfaces are spread too far apart to mesh");
    std::unordered_map<uint64_t, size_t> index;
    jobs.clear();
    bool tooMany = false;
    for (size_t t = 0; t < tris.size() / 3 && !tooMany; ++t) {
      glm::vec3 a = verts[static_cast<size_t>(tris[t * 3])], b = verts[static_cast<size_t>(tris[t * 3 + 1])],
                c = verts[static_cast<size_t>(tris[t * 3 + 2])];
      // Widening by the border puts a triangle near a tile edge into both tiles. With tiles of 32
      // and a border of 2.5, one from x = 30 to 31 becomes 27.5 to 33.5 and lands in tiles 0 and
      // 1.
      float x0 = std::min({a.x, b.x, c.x}) - border - bmin.x,
            x1 = std::max({a.x, b.x, c.x}) + border - bmin.x;
      float z0 = std::min({a.z, b.z, c.z}) - border - bmin.z,
            z1 = std::max({a.z, b.z, c.z}) + border - bmin.z;
      // The border can reach below the origin, where there are no tiles, so the lower index stops
      // at 0.
      int tx0 = std::max(0, static_cast<int>(std::floor(x0 / tileWorld)));
      int tx1 = static_cast<int>(std::floor(x1 / tileWorld));
      int tz0 = std::max(0, static_cast<int>(std::floor(z0 / tileWorld)));
      int tz1 = static_cast<int>(std::floor(z1 / tileWorld));
      for (int tz = tz0; tz <= tz1 && !tooMany; ++tz)
        for (int tx = tx0; tx <= tx1; ++tx) {
          uint64_t key = (static_cast<uint64_t>(tz) << 32) | static_cast<uint32_t>(tx);
          // The map holds each tile's position in jobs, and a new tile takes the next free one.
          // Jobs therefore follow the order in which triangles first touch them, which is the same
          // on each run.
          auto [it, added] = index.try_emplace(key, jobs.size());
          if (added) {
            if (jobs.size() >= static_cast<size_t>(kMaxTiles)) {
              // Abandons this pass; the outer loop doubles the tile side and sorts again from
              // scratch, since both the map and the jobs are rebuilt.
              tooMany = true;
              break;
            }
            jobs.emplace_back();
            jobs.back().tx = tx;
            jobs.back().ty = tz;
          }
          jobs[it->second].triangles.push_back(static_cast<int>(t));
        }
    }
    if (!tooMany) break;
    if (tileCells >= 4096) return finish("the surfaces cover too much ground to mesh");
  }
  float tileWorld = static_cast<float>(tileCells) * cfg.cs;
  cfg.tileSize = tileCells;
  // Cells per side including the border on both sides, for example 64 + 2 * 5 = 74.
  cfg.width = cfg.height = tileCells + cfg.borderSize * 2;

  std::vector<unsigned char> areas(tris.size() / 3, 0);
  rcContext ctx(false);
  // Marks triangles whose normal is within the slope limit of straight up. The others keep 0, so
  // they are still voxelised and block, but cannot be stood on.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, &verts[0].x, static_cast<int>(verts.size()),
                          tris.data(), static_cast<int>(areas.size()), areas.data());

  // Holds pointers to locals and to settings_, so it must not outlive this call; the workers are
  // joined before any of them goes away.
  BuildInput in{&geometry, &areas, cfg, tileWorld, glm::vec3(bmin.x, 0.0f, bmin.z), minY, maxY, &s};
  // Tiles are independent: build them on a few threads, then add them to the mesh in a fixed order so the
  // result does not depend on the scheduling.
  unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  // Allows one worker per four tiles, rounded up: up to 4 tiles are built on the calling thread, 5
  // use two workers, and 29 or more can use eight.
  workers = std::min<unsigned>(workers, static_cast<unsigned>((jobs.size() + 3) / 4));
  if (workers <= 1) {
    for (auto& j : jobs) buildTile(in, j);
  } else {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
      pool.emplace_back([&] {
        // The atomic counter gives each job to exactly one worker, which writes to that job alone.
        // The jobs vector must not change size while the pool runs.
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) buildTile(in, jobs[i]);
      });
    for (auto& t : pool) t.join();
  }

  // Releases tile data not yet handed over. Tiles already in the mesh have a null pointer here, so
  // they are not freed twice.
  auto freeAll = [&] {
    for (auto& j : jobs) {
      dtFree(j.data);
      j.data = nullptr;
    }
  };
  for (auto& j : jobs)
    if (!j.problem.empty()) {
      freeAll();
      return finish(j.problem);
    }

  // Splits the 22 bits by the number of tiles: 300 jobs need 9 bits, leaving 13 for up to 8192
  // polygons in each tile.
  int tileBits = log2Ceil(static_cast<unsigned>(std::max<size_t>(1, jobs.size())));
  int polyBits = kRefBits - tileBits;
  int maxPolys = 1 << polyBits;
  dtNavMeshParams params{};
  // The x and z origin has to equal the one in BuildInput, because Detour finds a tile from a
  // position by dividing the offset by the tile size.
  params.orig[0] = bmin.x;
  params.orig[1] = bmin.y;
  params.orig[2] = bmin.z;
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = maxPolys;
  mesh_ = dtAllocNavMesh();
  if (!mesh_ || dtStatusFailed(mesh_->init(&params))) {
    freeAll();
    return finish("the navigation mesh could not be set up");
  }
  for (auto& j : jobs) {
    if (!j.data) continue;
    // A polygon's index has to fit in polyBits, or its reference would run into the tile bits.
    if (j.polygons > maxPolys) {
      freeAll();
      return finish(str("tile ", j.tx, ",", j.ty, " has ", j.polygons, " polygons, more than ", maxPolys));
    }
    dtTileRef added = 0;
    // With DT_TILE_FREE_DATA the mesh takes the data only when the call succeeds; after a failure
    // it still belongs to the job, and freeAll() releases it.
    if (dtStatusFailed(mesh_->addTile(j.data, j.size, DT_TILE_FREE_DATA, 0, &added))) {
      freeAll();
      return finish(str("tile ", j.tx, ",", j.ty, " could not be added"));
    }
    j.data = nullptr;  // owned by the mesh now
    // The packed tile reserves two bounding-volume nodes per polygon but its tree uses 2n - 1; the spare
    // node is all zeros, which reads as a leaf for polygon 0 at the tile's corner, so searches near that
    // corner would come back with a polygon far away. Leave it out of the tree.
    dtMeshTile* tile = const_cast<dtMeshTile*>(mesh_->getTileByRef(added));
    if (tile && tile->header->polyCount > 0)
      tile->header->bvNodeCount = std::min(tile->header->bvNodeCount, tile->header->polyCount * 2 - 1);
    polygons_ += j.polygons;
    ++report.tiles;
  }
  if (report.tiles == 0) {
    clear();  // surfaces too small or too narrow for an agent: an empty mesh, not an error
    return finish({});
  }
  query_ = dtAllocNavMeshQuery();
  // Comes after all tiles are added. On failure finish() clears the mesh too, so a mesh is not
  // left behind without a query.
  if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes)))
    return finish("the mesh query could not be set up");
  return finish({});
}

// --- queries ---------------------------------------------------------------------------------------------

namespace {
dtQueryFilter walkableFilter() {
  dtQueryFilter f;
  f.setIncludeFlags(kWalkableFlag);
  f.setExcludeFlags(0);
  return f;
}
}  // namespace

std::optional<glm::vec3> NavMesh::nearestPoint(glm::vec3 p, glm::vec3 halfExtents) const {
  // No query means an empty mesh. Detour reads the point as three floats in a row, which is how
  // glm::vec3 is laid out.
  if (!query_ || !finite(p)) return std::nullopt;
  dtQueryFilter filter = walkableFilter();
  dtPolyRef ref = 0;
  glm::vec3 out = p;
  // Finding nothing within the box is not an error to Detour: the call succeeds and leaves ref at
  // 0, hence the second test.
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, &out.x)) || ref == 0)
    return std::nullopt;
  return out;
}

NavPath NavMesh::findPath(glm::vec3 from, glm::vec3 to, glm::vec3 halfExtents) const {
  NavPath path;
  if (!query_ || !finite(from) || !finite(to)) return path;
  dtQueryFilter filter = walkableFilter();
  dtPolyRef startRef = 0, endRef = 0;
  glm::vec3 start = from, end = to;
  // Moves both ends onto the mesh. Only the references are tested afterwards, since they stay 0 on
  // failure as well as when nothing is near.
  query_->findNearestPoly(&from.x, &halfExtents.x, &filter, &startRef, &start.x);
  query_->findNearestPoly(&to.x, &halfExtents.x, &filter, &endRef, &end.x);
  if (!startRef || !endRef) return path;

  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int count = 0;
  dtStatus st =
      query_->findPath(startRef, endRef, &start.x, &end.x, &filter, polys.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(st) || count == 0) return path;
  // The search also succeeds when the target cannot be reached, returning the polygons that lead
  // closest to it; the last polygon shows which case this is.
  bool complete = polys[static_cast<size_t>(count) - 1] == endRef && !dtStatusDetail(st, DT_PARTIAL_RESULT);
  glm::vec3 last = end;
  // The goal lies outside the last polygon of a partial route, so the route ends at that polygon's
  // point nearest to it.
  if (!complete) query_->closestPointOnPoly(polys[static_cast<size_t>(count) - 1], &end.x, &last.x, nullptr);

  std::vector<glm::vec3> points(kMaxPathPoints);
  int n = 0;
  // Pulls the polygon corridor tight into corner points. The buffer is allocated at full size and
  // cut to the n points written.
  query_->findStraightPath(&start.x, &last.x, polys.data(), count, &points[0].x, nullptr, nullptr, &n,
                           kMaxPathPoints);
  points.resize(static_cast<size_t>(n));
  path.points = std::move(points);
  path.complete = complete && n > 0;
  return path;
}

int NavMesh::islandCount() const {
  if (!mesh_) return 0;
  const dtNavMesh& nav = *mesh_;
  // Number the polygons of all tiles densely, then flood-fill along the links between them.
  std::vector<int> offset(static_cast<size_t>(nav.getMaxTiles()), -1);
  int total = 0;
  for (int i = 0; i < nav.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav.getTile(i);
    if (!tile || !tile->header) continue;
    // Gives each tile a start number. If tile 0 has 5 polygons and tile 2 has 3, with tile 1
    // unused, polygon 1 of tile 2 becomes 5 + 1 = 6.
    offset[static_cast<size_t>(i)] = total;
    total += tile->header->polyCount;
  }
  std::vector<char> seen(static_cast<size_t>(total), 0);
  std::vector<dtPolyRef> stack;
  int islands = 0;
  for (int i = 0; i < nav.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav.getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      int dense = offset[static_cast<size_t>(i)] + p;
      if (seen[static_cast<size_t>(dense)] || tile->polys[p].getType() != DT_POLYTYPE_GROUND) continue;
      // A ground polygon not seen yet was not reached by any earlier fill, so it begins a new
      // piece.
      ++islands;
      seen[static_cast<size_t>(dense)] = 1;
      stack.push_back(nav.getPolyRefBase(tile) | static_cast<dtPolyRef>(p));
      while (!stack.empty()) {
        dtPolyRef ref = stack.back();
        stack.pop_back();
        const dtMeshTile* t = nullptr;
        const dtPoly* poly = nullptr;
        // The unchecked lookup is enough here, because each reference on the stack comes from a
        // loaded tile or from one of its links.
        nav.getTileAndPolyByRefUnsafe(ref, &t, &poly);
        for (unsigned l = poly->firstLink; l != DT_NULL_LINK; l = t->links[l].next) {
          dtPolyRef nb = t->links[l].ref;
          if (!nb) continue;
          unsigned salt, it, ip;
          nav.decodePolyId(nb, salt, it, ip);
          int d = offset[it] + static_cast<int>(ip);
          if (seen[static_cast<size_t>(d)]) continue;
          // Marked when pushed, not when popped, so a polygon with several neighbours enters the
          // stack once.
          seen[static_cast<size_t>(d)] = 1;
          stack.push_back(nb);
        }
      }
    }
  }
  return islands;
}

}  // namespace eng
