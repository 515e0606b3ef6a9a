#pragma once
// NavMesh: the walkable surface of a scene as a navigation mesh, built from world-space triangles, and
// the queries that run on it (nearest point, route, connectivity). The navigation system owns one per
// scene; the build and the queries are usable on their own (tools, benchmarks).
//
// The mesh is built in square tiles so that only the ground actually covered by surfaces costs memory
// and time: a sparse road grid a few kilometres across builds in a fraction of a second.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;
class dtNavMeshQuery;

namespace eng {

// How the mesh is cut from the surfaces, sized for the cars that drive on it. Scenes may tune these under
// "settings": {"navigation": {...}} with the same names.
struct NavSettings {
  float agentRadius = 1.0f;  // the mesh keeps this far from the edges of the surfaces
  float agentHeight = 1.5f;  // clearance needed under anything overhead
  float maxClimb = 0.3f;     // highest step between surfaces that still counts as connected
  // Degrees; steeper triangles are not walkable. Slopes also drop out where neighbouring cells differ in
  // height by more than maxClimb: about atan(maxClimb / (2 * cellSize)), 16 degrees with the defaults.
  float maxSlope = 30.0f;
  float cellSize = 0.5f;    // horizontal resolution; at most half the agent radius (enforced by the build)
  float cellHeight = 0.1f;  // vertical resolution
  float tileSize = 32.0f;   // world units per tile side; tiles with no surface cost nothing

  bool operator==(const NavSettings&) const = default;
};

// Walkable triangles in world space. Triangles whose normal points up (counter-clockwise seen from
// above) can be walkable; the rest only block.
struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle

  // A solid box (center and size in the space of `toWorld`); its upward faces become walkable.
  void addBox(const glm::mat4& toWorld, glm::vec3 center, glm::vec3 size);
  // A triangle, oriented so that its normal points up: surface meshes count from either side.
  void addUpwardTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
  size_t triangleCount() const { return triangles.size() / 3; }
  bool empty() const { return triangles.empty(); }
  bool operator==(const NavGeometry&) const = default;
};

struct NavBuildReport {
  bool ok = false;
  std::string problem;  // why the build failed, when it did
  double milliseconds = 0.0;
  int tiles = 0;
  int polygons = 0;
  float cellSize = 0.0f;  // the cell size actually used
  bool kept = false;      // the surfaces had not changed: the previous mesh was kept
};

// A route over the mesh: the corners to drive through, start and end included.
struct NavPath {
  std::vector<glm::vec3> points;
  bool complete = false;  // false: the destination is not reachable; the route ends as near as it gets
  float length() const;
  bool empty() const { return points.empty(); }
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Replaces the mesh with one built from `geometry`. On failure the mesh is empty and the report says
  // why. An empty geometry gives an empty mesh and a successful report.
  NavBuildReport build(const NavGeometry& geometry, const NavSettings& settings);
  void clear();
  bool empty() const;
  const NavSettings& settings() const { return settings_; }

  // The point of the mesh nearest to `p` within the box of `halfExtents` around it.
  std::optional<glm::vec3> nearestPoint(glm::vec3 p, glm::vec3 halfExtents) const;
  // The route from the mesh point nearest `from` to the one nearest `to` (searched within
  // `halfExtents`). Empty when either end is off the mesh.
  NavPath findPath(glm::vec3 from, glm::vec3 to, glm::vec3 halfExtents) const;
  // Number of separate pieces of the mesh (0 when empty); 1 means every point reaches every other.
  int islandCount() const;
  int polygonCount() const { return polygons_; }

  // Detour access for the crowd that drives agents on this mesh (engine internal; null when empty).
  dtNavMesh* detourMesh() const { return mesh_; }
  dtNavMeshQuery* detourQuery() const { return query_; }

 private:
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  NavSettings settings_;
  int polygons_ = 0;
};

}  // namespace eng
