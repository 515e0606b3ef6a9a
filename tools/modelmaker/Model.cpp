/*
 * Builds a small scene of named nodes, materials and triangle batches in memory, shades it and
 * writes it out as a binary glTF file. Materials and nodes are added first and are known
 * afterwards by their index, and geometry hangs on a node in one batch per material. The occlusion
 * bake then reads all that geometry and stores a brightness in each vertex, so it has to run after
 * the last shape is added and before the export. The export only reads: it packs vertices and
 * indices into one binary block, describes them in JSON and joins the two.
 */
#include "Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace modelmaker {
namespace {

// Decodes one sRGB channel to linear light, since glTF colour factors are linear. A mid grey of
// 0.5 becomes about 0.214.
float toLinear(float s) {
  return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}

glm::vec3 toLinear(glm::vec3 c) {
  return {toLinear(c.x), toLinear(c.y), toLinear(c.z)};
}

// Rounds to a fixed number of decimals so that the JSON text of a number never depends on the last bits
// of a computation.
double tidy(float v, double scale = 1e5) {
  // A tiny negative value rounds to -0.0, which would print with its sign; the comparison below
  // turns it into plain 0.0.
  double r = std::round(static_cast<double>(v) * scale) / scale;
  return r == 0.0 ? 0.0 : r;
}

// Copies the bytes in the machine's own order. GLB is little-endian, so the output relies on a
// little-endian host.
void append(std::vector<uint8_t>& out, const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + bytes);
}

// Brings the size up to the next multiple of four: 18 bytes gain two, 20 gain none.
void pad(std::vector<uint8_t>& out, uint8_t with) {
  while (out.size() % 4) out.push_back(with);
}

// A fixed, even spread of directions over the sphere (a Fibonacci lattice).
const std::vector<glm::vec3>& directions() {
  // Built once, on the first call, and the same for every vertex and run, so the bake involves no
  // randomness.
  static const std::vector<glm::vec3> dirs = [] {
    std::vector<glm::vec3> d;
    const int n = 48;
    const float golden = 2.39996323f;
    for (int i = 0; i < n; ++i) {
      // Equal steps in height cut the sphere into bands of equal area, here from about 0.979 down
      // to -0.979, while the golden angle in radians turns each point away from the last.
      float y = 1.0f - (static_cast<float>(i) + 0.5f) * 2.0f / static_cast<float>(n);
      float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
      float a = golden * static_cast<float>(i);
      d.emplace_back(r * std::cos(a), y, r * std::sin(a));
    }
    return d;
  }();
  return dirs;
}

}  // namespace

// The name alone is the key. A second material with a known name gets the first one's index, and
// its own colour and other values are dropped.
int Model::material(const Material& m) {
  for (size_t i = 0; i < materials_.size(); ++i)
    if (materials_[i].name == m.name) return static_cast<int>(i);
  materials_.push_back(m);
  return static_cast<int>(materials_.size() - 1);
}

// Nodes are only ever appended, so a returned index stays good. A negative parent makes the node a
// root.
int Model::node(const std::string& name, int parent, glm::vec3 translation, float yawDegrees) {
  Node n;
  n.name = name;
  n.parent = parent;
  n.translation = translation;
  n.yawDegrees = yawDegrees;
  nodes_.push_back(std::move(n));
  return static_cast<int>(nodes_.size() - 1);
}

// The copy holds no geometry itself, only the index of its source, so both share one mesh in the
// file and one set of baked vertices.
int Model::copyOf(int source, const std::string& name, int parent, glm::vec3 translation) {
  const int n = node(name, parent, translation);
  nodes_[static_cast<size_t>(n)].sameAs = source;
  return n;
}

// Climbs from the node to its root, putting each parent's transform on the left. Within one node
// the turn comes first and the translation second, so a node spins about its own origin.
glm::mat4 Model::toModel(int node) const {
  glm::mat4 m(1.0f);
  for (int i = node; i >= 0; i = nodes_[static_cast<size_t>(i)].parent) {
    const Node& n = nodes_[static_cast<size_t>(i)];
    glm::mat4 local = glm::translate(glm::mat4(1.0f), n.translation);
    local = glm::rotate(local, glm::radians(n.yawDegrees), glm::vec3(0, 1, 0));
    m = local * m;
  }
  return m;
}

// Each node named in `alone` gets a group to itself, and the rest share group 0. Groups neither
// shade nor are shaded by one another: two nodes with a listed name give groups 0, 1 and 2. A
// child of such a node stays in group 0 unless its own name is listed.
void Model::bakeOcclusion(bool ground, float reach, const std::set<std::string>& alone) {
  std::vector<int> group(nodes_.size(), 0);
  int groups = 1;
  for (size_t ni = 0; ni < nodes_.size(); ++ni)
    if (alone.count(nodes_[ni].name)) group[ni] = groups++;
  for (int g = 0; g < groups; ++g) bakeGroup(ground, reach, group, g);
}

void Model::bakeGroup(bool ground, float reach, const std::vector<int>& group, int which) {
  // Every triangle in the model's frame, marked into a grid of cells; a vertex looks out along a fixed
  // set of directions and counts those that run into a marked cell (or the ground) within `reach`.
  struct Tri {
    glm::vec3 a, b, c;
  };
  std::vector<Tri> tris;
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (size_t ni = 0; ni < nodes_.size(); ++ni) {
    if (group[ni] != which) continue;
    const glm::mat4 m = toModel(static_cast<int>(ni));
    // A copy shades its surroundings from where it stands, with its source's triangles. It
    // receives no shading of its own, because the writing loop further down finds no batches on
    // it.
    const int from = nodes_[ni].sameAs >= 0 ? nodes_[ni].sameAs : static_cast<int>(ni);
    for (auto& [mat, batch] : nodes_[static_cast<size_t>(from)].batches) {
      if (materials_[static_cast<size_t>(mat)].alpha < 1.0f) continue;  // glass lets the light through
      for (size_t k = 0; k + 2 < batch.indices.size(); k += 3) {
        Tri t;
        t.a = glm::vec3(m * glm::vec4(batch.vertices[batch.indices[k]].position, 1));
        t.b = glm::vec3(m * glm::vec4(batch.vertices[batch.indices[k + 1]].position, 1));
        t.c = glm::vec3(m * glm::vec4(batch.vertices[batch.indices[k + 2]].position, 1));
        lo = glm::min(lo, glm::min(t.a, glm::min(t.b, t.c)));
        hi = glm::max(hi, glm::max(t.a, glm::max(t.b, t.c)));
        tris.push_back(t);
      }
    }
  }
  // With no opaque triangle in the group the vertices keep the occlusion they had, even when
  // `ground` is set.
  if (tris.empty()) return;
  const glm::vec3 extent = hi - lo;
  // The longest side is cut into 64 cells, but none is smaller than 0.02. A model 12.8 long gets
  // cells of 0.2, and its rays start 2.5 cells out, at 0.5; a `reach` below that finds nothing at
  // all, not even the ground.
  const float cell = std::max(std::max(extent.x, std::max(extent.y, extent.z)) / 64.0f, 0.02f);
  // Two spare cells on the low side, and the extra three in `dims` on the high side, keep surfaces
  // on the very edge of the bounds inside the grid.
  lo -= glm::vec3(cell * 2.0f);
  const glm::ivec3 dims = glm::ivec3(glm::ceil((hi - lo) / cell)) + glm::ivec3(3);
  std::vector<uint8_t> grid(
      static_cast<size_t>(dims.x) * static_cast<size_t>(dims.y) * static_cast<size_t>(dims.z), 0);
  // x runs fastest, then y, then z. Test a cell with `inside` first: a negative coordinate would
  // wrap to a huge offset.
  auto index = [&](glm::ivec3 c) {
    return (static_cast<size_t>(c.z) * static_cast<size_t>(dims.y) + static_cast<size_t>(c.y)) *
               static_cast<size_t>(dims.x) +
           static_cast<size_t>(c.x);
  };
  // The floor matters below `lo`: plain truncation would pull -0.5 into cell 0 and make a ray
  // outside the grid hit it.
  auto cellOf = [&](glm::vec3 p) { return glm::ivec3(glm::floor((p - lo) / cell)); };
  auto inside = [&](glm::ivec3 c) {
    return c.x >= 0 && c.y >= 0 && c.z >= 0 && c.x < dims.x && c.y < dims.y && c.z < dims.z;
  };
  for (const Tri& t : tris) {
    const float longest =
        std::max(glm::length(t.b - t.a), std::max(glm::length(t.c - t.b), glm::length(t.a - t.c)));
    // Samples lie at most half a cell apart along each edge, so a triangle leaves no holes for
    // rays to slip through. A longest edge of 1 with cells of 0.25 gives 8 steps and 45 sample
    // points.
    const int steps = std::max(1, static_cast<int>(std::ceil(longest / (cell * 0.5f))));
    for (int i = 0; i <= steps; ++i)
      for (int j = 0; j <= steps - i; ++j) {
        const float u = static_cast<float>(i) / static_cast<float>(steps);
        const float v = static_cast<float>(j) / static_cast<float>(steps);
        const glm::ivec3 c = cellOf(t.a + (t.b - t.a) * u + (t.c - t.a) * v);
        if (inside(c)) grid[index(c)] = 1;
      }
  }
  const auto& dirs = directions();
  for (size_t ni = 0; ni < nodes_.size(); ++ni) {
    if (group[ni] != which) continue;
    const glm::mat4 m = toModel(static_cast<int>(ni));
    for (auto& [mat, batch] : nodes_[ni].batches) {
      for (Vertex& v : batch.vertices) {
        const glm::vec3 p = glm::vec3(m * glm::vec4(v.position, 1));
        // The zero as fourth component keeps the translation out. Node transforms only turn and
        // move, so normals need no inverse transpose.
        const glm::vec3 n = glm::normalize(glm::vec3(m * glm::vec4(v.normal, 0)));
        float seen = 0.0f, shut = 0.0f;
        for (const glm::vec3& d : dirs) {
          const float facing = glm::dot(d, n);
          // Drops directions behind the surface and those within about 9 degrees of its plane,
          // which would skim the marked cells of the surface itself.
          if (facing < 0.15f) continue;
          // Rays count by the cosine to the normal, so one straight out weighs more than a
          // slanting one.
          seen += facing;
          // Start clear of the vertex's own cell and its neighbours.
          for (float s = cell * 2.5f; s <= reach; s += cell) {
            const glm::vec3 q = p + d * s;
            // The ground is the plane y = 0 of the model's frame. It shuts a ray fully at any
            // distance, unlike a marked cell.
            if (ground && q.y < 0.0f) {
              shut += facing;
              break;
            }
            // A hit at half of `reach` shuts 0.75 of the ray's weight, one at the full `reach`
            // 0.5. The first hit ends the ray, so nothing is counted twice.
            const glm::ivec3 c = cellOf(q);
            if (inside(c) && grid[index(c)]) {
              // Nearer things shut out more light than far ones.
              shut += facing * (1.0f - 0.5f * s / reach);
              break;
            }
          }
        }
        // 1 is fully open and 0 fully shut: 4 shut out of 10 seen gives 0.6.
        v.occlusion = seen > 0.0f ? std::clamp(1.0f - shut / seen, 0.0f, 1.0f) : 1.0f;
      }
    }
  }
}

// glTF is right-handed with -x to the model's right; the game's frame has +x to the right. Files get x
// mirrored (and so the triangles' winding and turns about y reversed), and the game's loader mirrors back.
std::vector<uint8_t> Model::glb() const {
  using nlohmann::json;
  // This JSON type keeps object keys sorted, so the text does not depend on the order in which
  // they are set here.
  json doc;
  doc["asset"] = {{"version", "2.0"}, {"generator", "curbside modelmaker"}};
  json mats = json::array();
  for (const Material& m : materials_) {
    const glm::vec3 c = toLinear(m.color);
    json j;
    j["name"] = m.name;
    j["pbrMetallicRoughness"] = {{"baseColorFactor", {tidy(c.x), tidy(c.y), tidy(c.z), tidy(m.alpha)}},
                                 {"metallicFactor", 0},
                                 {"roughnessFactor", tidy(m.roughness)}};
    if (m.emissive != glm::vec3(0.0f)) {
      const glm::vec3 e = toLinear(m.emissive);
      j["emissiveFactor"] = {tidy(e.x), tidy(e.y), tidy(e.z)};
    }
    // Without this the default mode is opaque and a reader ignores the alpha.
    if (m.alpha < 1.0f) j["alphaMode"] = "BLEND";
    mats.push_back(j);
  }
  if (!mats.empty()) doc["materials"] = mats;

  std::vector<uint8_t> bin;
  json views = json::array(), accessors = json::array(), meshes = json::array(), nodes = json::array();
  auto view = [&](size_t offset, size_t length, int target) {
    views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}, {"target", target}});
    return views.size() - 1;
  };
  std::vector<int> meshOf(nodes_.size(), -1);
  for (size_t ni = 0; ni < nodes_.size(); ++ni) {
    const Node& n = nodes_[ni];
    if (n.sameAs >= 0) {
      // Works because a source comes before its copies in the list, so its entry is already
      // filled. A source without a mesh passes on -1.
      meshOf[ni] = meshOf[static_cast<size_t>(n.sameAs)];
      continue;
    }
    if (n.batches.empty()) continue;
    json prims = json::array();
    for (const auto& [mat, batch] : n.batches) {
      if (batch.indices.empty()) continue;
      // Positions and normals as floats, then the occlusion as a normalised byte colour.
      glm::vec3 lo(1e9f), hi(-1e9f);
      size_t start = bin.size();
      for (const Vertex& v : batch.vertices) {
        float p[3] = {static_cast<float>(tidy(-v.position.x)), static_cast<float>(tidy(v.position.y)),
                      static_cast<float>(tidy(v.position.z))};
        // The bounds are taken from the mirrored, rounded values, so they match the stored
        // positions that glTF requires them to describe.
        lo = glm::min(lo, glm::vec3(p[0], p[1], p[2]));
        hi = glm::max(hi, glm::vec3(p[0], p[1], p[2]));
        append(bin, p, sizeof p);
      }
      const size_t posView = view(start, bin.size() - start, 34962);
      start = bin.size();
      for (const Vertex& v : batch.vertices) {
        const glm::vec3 nn = glm::normalize(v.normal);
        float q[3] = {static_cast<float>(tidy(-nn.x, 1e4)), static_cast<float>(tidy(nn.y, 1e4)),
                      static_cast<float>(tidy(nn.z, 1e4))};
        append(bin, q, sizeof q);
      }
      const size_t nrmView = view(start, bin.size() - start, 34962);
      start = bin.size();
      for (const Vertex& v : batch.vertices) {
        const auto g = static_cast<uint8_t>(std::lround(std::clamp(v.occlusion, 0.0f, 1.0f) * 255.0f));
        // Grey carries the occlusion, so 0.6 is stored as 153. The fourth byte also keeps each
        // colour, and whatever follows, on a four-byte boundary.
        const uint8_t c[4] = {g, g, g, 255};
        append(bin, c, sizeof c);
      }
      const size_t colView = view(start, bin.size() - start, 34962);
      start = bin.size();
      // At 65535 vertices the highest index is 65534, which leaves out 65535, a value glTF
      // reserves.
      const bool small = batch.vertices.size() <= 65535;
      for (size_t k = 0; k < batch.indices.size(); ++k) {
        // Swaps the last two corners of each triangle: k = 3, 4, 5 reads entries 3, 5, 4. The
        // index count must be a multiple of three, or this reads past the end.
        const uint32_t i = batch.indices[k - k % 3 + (3 - k % 3) % 3];  // a, c, b
        if (small) {
          const auto s = static_cast<uint16_t>(i);
          append(bin, &s, 2);
        } else {
          append(bin, &i, 4);
        }
      }
      const size_t idxView = view(start, bin.size() - start, 34963);
      // An odd number of 16-bit indices ends off a four-byte boundary, where the next batch's
      // floats may not start. The view's length is already taken, so it leaves out the padding.
      pad(bin, 0);
      const size_t count = batch.vertices.size();
      accessors.push_back({{"bufferView", posView},
                           {"componentType", 5126},
                           {"count", count},
                           {"type", "VEC3"},
                           {"min", {tidy(lo.x), tidy(lo.y), tidy(lo.z)}},
                           {"max", {tidy(hi.x), tidy(hi.y), tidy(hi.z)}}});
      const size_t posAcc = accessors.size() - 1;
      accessors.push_back(
          {{"bufferView", nrmView}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"}});
      const size_t nrmAcc = accessors.size() - 1;
      accessors.push_back({{"bufferView", colView},
                           {"componentType", 5121},
                           {"normalized", true},
                           {"count", count},
                           {"type", "VEC4"}});
      const size_t colAcc = accessors.size() - 1;
      accessors.push_back({{"bufferView", idxView},
                           {"componentType", small ? 5123 : 5125},
                           {"count", batch.indices.size()},
                           {"type", "SCALAR"}});
      const size_t idxAcc = accessors.size() - 1;
      // The material number can be used as it is because the materials were written in the order
      // of `materials_`.
      prims.push_back({{"attributes", {{"POSITION", posAcc}, {"NORMAL", nrmAcc}, {"COLOR_0", colAcc}}},
                       {"indices", idxAcc},
                       {"material", mat},
                       {"mode", 4}});
    }
    if (prims.empty()) continue;
    meshes.push_back({{"name", n.name}, {"primitives", prims}});
    meshOf[ni] = static_cast<int>(meshes.size() - 1);
  }
  std::vector<int> roots;
  // Nodes are written in list order, one for one, so indices into `nodes_` serve as glTF node
  // numbers for children and roots.
  for (size_t ni = 0; ni < nodes_.size(); ++ni) {
    const Node& n = nodes_[ni];
    json j;
    j["name"] = n.name;
    if (meshOf[ni] >= 0) j["mesh"] = meshOf[ni];
    if (n.translation != glm::vec3(0.0f))
      j["translation"] = {tidy(-n.translation.x), tidy(n.translation.y), tidy(n.translation.z)};
    if (n.yawDegrees != 0.0f) {
      // A quaternion takes half the angle, in the order x, y, z, w. A yaw of 90 degrees gives y =
      // -0.707107 and w = 0.707107.
      const float h = -glm::radians(n.yawDegrees) * 0.5f;
      j["rotation"] = {0, tidy(std::sin(h), 1e6), 0, tidy(std::cos(h), 1e6)};
    }
    // glTF lists children on the parent while a node here knows only its parent, so the list is
    // turned round by a search.
    json kids = json::array();
    for (size_t k = 0; k < nodes_.size(); ++k)
      if (nodes_[k].parent == static_cast<int>(ni)) kids.push_back(k);
    if (!kids.empty()) j["children"] = kids;
    if (n.parent < 0) roots.push_back(static_cast<int>(ni));
    nodes.push_back(j);
  }
  doc["nodes"] = nodes;
  // The innermost braces are a key and its value, the next pair the object, the outer pair the
  // array's list; dropping a level changes the JSON.
  doc["scenes"] = json::array({{{"nodes", roots}}});
  doc["scene"] = 0;
  if (!meshes.empty()) {
    doc["meshes"] = meshes;
    doc["accessors"] = accessors;
    doc["bufferViews"] = views;
    doc["buffers"] = json::array({{{"byteLength", bin.size()}}});
  }

  // The padding that follows is spaces, since the chunk must remain valid JSON.
  std::string text = doc.dump();
  while (text.size() % 4) text.push_back(' ');
  std::vector<uint8_t> out;
  // A 12-byte file header, then 8 bytes ahead of each chunk: 400 bytes of text and 100 of binary
  // make 528. Without geometry the binary chunk is left out altogether.
  const uint32_t total = static_cast<uint32_t>(12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size()));
  const uint32_t header[3] = {0x46546C67u, 2u, total};
  append(out, header, sizeof header);
  const uint32_t jsonChunk[2] = {static_cast<uint32_t>(text.size()), 0x4E4F534Au};
  append(out, jsonChunk, sizeof jsonChunk);
  append(out, text.data(), text.size());
  if (!bin.empty()) {
    const uint32_t binChunk[2] = {static_cast<uint32_t>(bin.size()), 0x004E4942u};
    append(out, binChunk, sizeof binChunk);
    append(out, bin.data(), bin.size());
  }
  return out;
}

}  // namespace modelmaker
