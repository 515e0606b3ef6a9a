/*
 * Turns a binary glTF file into flat vertex and index arrays with meshes, materials and a node
 * tree, and bakes a node of it into a single vertex and index list. load() reads the bytes,
 * parse() has tinygltf decode them, and convert() checks and copies the result into the game's
 * frame; a failure on the way gives null and a message in `error`. ModelPart::bake() follows
 * indices, materials and child links without checking them again, so it depends on the rules
 * convert() enforces. Loosening a check there means adding one in bake().
 */
#include "engine/media/ModelData.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Str.h"

namespace eng {
namespace {

// Images are never used; tinygltf would otherwise decode every embedded picture.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
  // True tells tinygltf the image was dealt with; false would fail the whole load.
  return true;
}

// Gives 0 for types not handled here, such as matrices, which no caller accepts as a width.
int componentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
      return 4;
    default:
      return 0;
  }
}

// Gives 0 for component types not handled here; readFloats() and readIndices() turn that into an
// error.
int componentBytes(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// Reads accessor `index` as floats (normalised integers scaled to 0..1 or -1..1), `width` per element.
// Checks every offset against the buffer: a damaged file must fail here, never read out of bounds.
std::string readFloats(const tinygltf::Model& m, int index, int width, std::vector<float>& out) {
  if (index < 0 || index >= static_cast<int>(m.accessors.size()))
    return str("accessor ", index, " does not exist");
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
  if (a.sparse.isSparse) return str("accessor ", index, " is sparse (not supported)");
  const int n = componentCount(a.type), bytes = componentBytes(a.componentType);
  if (n != width || bytes == 0)
    return str("accessor ", index, " has ", n, " components of type ", a.componentType, ", expected ", width);
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
    return str("accessor ", index, " has no buffer view");
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size()))
    return str("buffer view ", a.bufferView, " has no buffer");
  const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
  const size_t element = static_cast<size_t>(n * bytes);
  // A byteStride of 0 means the elements are tightly packed. Interleaved data has a larger one:
  // position and normal as floats side by side give elements of 12 bytes at a stride of 24.
  const size_t stride = v.byteStride ? v.byteStride : element;
  const size_t start = v.byteOffset + a.byteOffset;
  // An empty accessor skips the check because count - 1 would wrap round; it yields an empty list.
  if (a.count > 0) {
    // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
    // stride 24 end at 24 * 2 + 12 = 60, not 72.
    const size_t end = start + stride * (a.count - 1) + element;
    if (end > v.byteOffset + v.byteLength || end > data.size() || stride < element)
      return str("accessor ", index, " reaches past the end of its buffer");
  }
  out.resize(a.count * static_cast<size_t>(n));
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = data.data() + start + i * stride;
    for (int c = 0; c < n; ++c) {
      const unsigned char* q = p + c * bytes;
      float value = 0.0f;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
          // Copied rather than read through a cast pointer, since nothing here ensures that the
          // address is aligned for a float.
          std::memcpy(&value, q, 4);
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          value = a.normalized ? static_cast<float>(*q) / 255.0f : static_cast<float>(*q);
          break;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
          const auto s = static_cast<int8_t>(*q);
          // Signed bytes reach down to -128, and -128 / 127 lies just below -1, hence the clamp;
          // the 16-bit case does the same with -32768.
          value = a.normalized ? std::max(static_cast<float>(s) / 127.0f, -1.0f) : static_cast<float>(s);
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, q, 2);
          value = a.normalized ? static_cast<float>(s) / 65535.0f : static_cast<float>(s);
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
          int16_t s;
          std::memcpy(&s, q, 2);
          value = a.normalized ? std::max(static_cast<float>(s) / 32767.0f, -1.0f) : static_cast<float>(s);
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          uint32_t s;
          std::memcpy(&s, q, 4);
          value = static_cast<float>(s);
          break;
        }
      }
      out[i * static_cast<size_t>(n) + static_cast<size_t>(c)] = value;
    }
  }
  return {};
}

// Rejects anything but whole-number scalars first, because readFloats() would take float data
// without complaint. The bounds checks are then left to readFloats(), and its floats are turned
// back into integers.
std::string readIndices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out) {
  if (index < 0 || index >= static_cast<int>(m.accessors.size()))
    return str("accessor ", index, " does not exist");
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
  if (a.type != TINYGLTF_TYPE_SCALAR || a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
      componentBytes(a.componentType) == 0)
    return str("accessor ", index, " is not a list of whole-number indices");
  std::vector<float> tmp;
  // Indices above 2^24 do not survive a float; no model of ours comes near.
  if (auto e = readFloats(m, index, 1, tmp); !e.empty()) return e;
  out.resize(tmp.size());
  for (size_t i = 0; i < tmp.size(); ++i) out[i] = static_cast<uint32_t>(tmp[i]);
  return {};
}

// Chosen by the start of the material's name, case-sensitive, so a suffix does no harm:
// "FacadeBrick01" is Brick, while "FacadeWood" is None.
ModelData::Facade facadeOf(std::string_view name) {
  if (name.rfind("Facade", 0) != 0) return ModelData::Facade::None;
  std::string_view style = name.substr(6);
  if (style.rfind("Brick", 0) == 0) return ModelData::Facade::Brick;
  if (style.rfind("Glass", 0) == 0) return ModelData::Facade::Glass;
  if (style.rfind("Panel", 0) == 0) return ModelData::Facade::Panel;
  if (style.rfind("Stucco", 0) == 0) return ModelData::Facade::Stucco;
  return ModelData::Facade::None;
}

glm::mat4 localMatrix(const tinygltf::Node& n) {
  // A full matrix takes precedence over separate parts. glTF and glm both store columns first, so
  // the 16 numbers are copied in order.
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
    return m;
  }
  // Multiplied up as translation * rotation * scale, so a point is scaled first and moved last:
  // with scale 2 and translation (5, 0, 0), the point (1, 0, 0) lands at x = 7. Parts that are
  // absent leave the matrix as it is.
  glm::mat4 m(1.0f);
  if (n.translation.size() == 3)
    m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  // glTF stores a rotation as x, y, z, w, while this glm constructor takes w first.
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(
        glm::normalize(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                 static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]))));
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Copies materials, then meshes, then nodes, and mirrors everything at the end. The first problem
// found returns null, and what was built up to then is dropped.
std::shared_ptr<const ModelData> convert(const tinygltf::Model& g, std::string& error) {
  auto out = std::make_shared<ModelData>();
  for (const tinygltf::Material& gm : g.materials) {
    ModelData::Material mat;
    mat.name = gm.name;
    const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4) mat.baseColor = glm::vec4(f[0], f[1], f[2], f[3]);
    if (gm.emissiveFactor.size() == 3)
      mat.emissive = glm::vec3(gm.emissiveFactor[0], gm.emissiveFactor[1], gm.emissiveFactor[2]);
    mat.roughness = static_cast<float>(gm.pbrMetallicRoughness.roughnessFactor);
    // Only BLEND counts as see-through; a MASK material is treated as solid.
    mat.blend = gm.alphaMode == "BLEND";
    mat.paint = gm.name.rfind("Paint", 0) == 0;
    // An exact match, unlike the line above: "PaintB" sets both flags, "PaintBlue" only `paint`.
    mat.paintB = gm.name == "PaintB";
    mat.facade = facadeOf(gm.name);
    out->materials.push_back(std::move(mat));
  }
  for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
    const tinygltf::Mesh& gm = g.meshes[mi];
    ModelData::Mesh mesh;
    mesh.name = gm.name;
    for (size_t pi = 0; pi < gm.primitives.size(); ++pi) {
      const tinygltf::Primitive& p = gm.primitives[pi];
      // Start of each error message; a mesh without a name is given by its number.
      auto where = [&] {
        return str("mesh '", gm.name.empty() ? std::to_string(mi) : gm.name, "' primitive ", pi, ": ");
      };
      if (p.mode != TINYGLTF_MODE_TRIANGLES) {
        error = where() + "not a triangle list (mode " + std::to_string(p.mode) + ")";
        return nullptr;
      }
      // -1 stands for an attribute the primitive does not have.
      auto attr = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
      };
      if (attr("POSITION") < 0 || attr("NORMAL") < 0) {
        error = where() + (attr("POSITION") < 0 ? "no POSITION" : "no NORMAL");
        return nullptr;
      }
      std::vector<float> pos, nrm, col;
      if (auto e = readFloats(g, attr("POSITION"), 3, pos); !e.empty()) {
        error = where() + "POSITION: " + e;
        return nullptr;
      }
      if (auto e = readFloats(g, attr("NORMAL"), 3, nrm); !e.empty()) {
        error = where() + "NORMAL: " + e;
        return nullptr;
      }
      const size_t count = pos.size() / 3;
      if (nrm.size() != pos.size()) {
        error = where() + "NORMAL and POSITION differ in length";
        return nullptr;
      }
      int colorWidth = 0;
      if (int c = attr("COLOR_0"); c >= 0) {
        // readFloats() has to be told the width, so the accessor is looked at beforehand, which
        // needs a range check of its own. An accessor that does not exist gets width 0 and is
        // reported as neither RGB nor RGBA.
        colorWidth = c < static_cast<int>(g.accessors.size())
                         ? componentCount(g.accessors[static_cast<size_t>(c)].type)
                         : 0;
        if (colorWidth != 3 && colorWidth != 4) {
          error = where() + "COLOR_0 is neither RGB nor RGBA";
          return nullptr;
        }
        if (auto e = readFloats(g, c, colorWidth, col); !e.empty()) {
          error = where() + "COLOR_0: " + e;
          return nullptr;
        }
        if (col.size() / static_cast<size_t>(colorWidth) != count) {
          error = where() + "COLOR_0 and POSITION differ in length";
          return nullptr;
        }
      }
      std::vector<uint32_t> idx;
      if (p.indices >= 0) {
        if (auto e = readIndices(g, p.indices, idx); !e.empty()) {
          error = where() + "indices: " + e;
          return nullptr;
        }
      } else {
        // Without indices the vertices form triangles in the order they are stored, three at a
        // time.
        idx.resize(count);
        for (size_t i = 0; i < count; ++i) idx[i] = static_cast<uint32_t>(i);
      }
      if (idx.size() % 3 != 0) {
        error = where() + "the index count is not a multiple of three";
        return nullptr;
      }
      // Checked against this primitive's own vertices, before `base` is added: afterwards a bad
      // index could point into another primitive and go unnoticed.
      for (uint32_t i : idx)
        if (i >= count) {
          error = where() + str("index ", i, " is past the last vertex (", count, ")");
          return nullptr;
        }
      // A negative material passes: it means none, and bake() uses a default one for it.
      if (p.material >= static_cast<int>(g.materials.size())) {
        error = where() + str("material ", p.material, " does not exist");
        return nullptr;
      }
      // All primitives share one set of vertex arrays, so indices are shifted by what is already
      // there: after a first primitive of 24 vertices, index 3 of the second is stored as 27.
      const auto base = static_cast<uint32_t>(out->positions.size());
      for (size_t i = 0; i < count; ++i) {
        out->positions.emplace_back(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]);
        glm::vec3 n(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]);
        const float len = glm::length(n);
        // Dividing a normal of zero length would give NaN, so such a vertex points straight up
        // instead.
        out->normals.push_back(len > 1e-6f ? n / len : glm::vec3(0, 1, 0));
        if (colorWidth) {
          const size_t w = static_cast<size_t>(colorWidth);
          out->colors.emplace_back(col[i * w], col[i * w + 1], col[i * w + 2],
                                   colorWidth == 4 ? col[i * w + 3] : 1.0f);
        } else {
          // White keeps `colors` as long as `positions` and leaves the material's colour unchanged
          // when bake() multiplies the two.
          out->colors.emplace_back(1.0f);
        }
      }
      ModelData::Primitive prim;
      prim.material = p.material;
      prim.firstIndex = static_cast<uint32_t>(out->indices.size());
      prim.indexCount = static_cast<uint32_t>(idx.size());
      for (uint32_t i : idx) out->indices.push_back(base + i);
      mesh.primitives.push_back(prim);
    }
    out->meshes.push_back(std::move(mesh));
  }
  // Sized before the loop because a node writes the `parent` of its children, which may come later
  // in the list.
  out->nodes.resize(g.nodes.size());
  for (size_t i = 0; i < g.nodes.size(); ++i) {
    const tinygltf::Node& gn = g.nodes[i];
    ModelData::Node& n = out->nodes[i];
    n.name = gn.name;
    n.local = localMatrix(gn);
    if (gn.mesh >= static_cast<int>(g.meshes.size())) {
      error = str("node '", gn.name, "': mesh ", gn.mesh, " does not exist");
      return nullptr;
    }
    n.mesh = gn.mesh;
    for (int c : gn.children) {
      // A node may be claimed once only, so a child listed twice is refused too. Together with the
      // cycle check below, this makes the nodes a set of trees.
      if (c < 0 || c >= static_cast<int>(g.nodes.size()) || out->nodes[static_cast<size_t>(c)].parent >= 0 ||
          c == static_cast<int>(i)) {
        error = str("node '", gn.name, "': child ", c, " does not exist or has another parent");
        return nullptr;
      }
      out->nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
      n.children.push_back(c);
    }
  }
  // glTF is right-handed with -x to a model's right; the game's frame has +x to the right. Mirror x
  // back, and with it the triangles' winding.
  for (glm::vec3& p : out->positions) p.x = -p.x;
  for (glm::vec3& n : out->normals) n.x = -n.x;
  // Swapping two corners reverses a triangle: (0, 1, 2) becomes (0, 2, 1).
  for (size_t i = 0; i + 2 < out->indices.size(); i += 3) std::swap(out->indices[i + 1], out->indices[i + 2]);
  // The mirror is its own inverse. Applied on both sides, it takes a mirrored point back, applies
  // the old transform and mirrors again, so a translation of (2, 0, 0) becomes (-2, 0, 0). Along a
  // chain of nodes the inner mirrors cancel out, so parent and child still fit together.
  const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
  for (ModelData::Node& n : out->nodes) n.local = mirror * n.local * mirror;
  // A cycle leaves every node of it with a parent: walk up from each node and give up after as many
  // steps as there are nodes.
  for (size_t i = 0; i < out->nodes.size(); ++i) {
    // bake() recurses through the children with no limit of its own, so a cycle has to be stopped
    // here: starting from one of its nodes would never end.
    int p = out->nodes[i].parent;
    for (size_t steps = 0; p >= 0; ++steps) {
      if (steps > out->nodes.size()) {
        error = str("node '", out->nodes[i].name, "' is its own ancestor");
        return nullptr;
      }
      p = out->nodes[static_cast<size_t>(p)].parent;
    }
  }
  return out;
}

}  // namespace

// The first node of that name wins, and -1 means there is none. bake() takes -1 as the whole
// model, so a caller that wants to treat a missing node differently must test for it first.
int ModelData::findNode(std::string_view name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<int> ModelData::roots() const {
  std::vector<int> out;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].parent < 0) out.push_back(static_cast<int>(i));
  return out;
}

std::shared_ptr<const ModelData> ModelData::parse(const std::vector<unsigned char>& bytes,
                                                  std::string& error) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(skipImage, nullptr);
  tinygltf::Model g;
  std::string err, warn;
  // tinygltf takes the length as an unsigned int; a larger size would be cut short by the cast
  // below.
  if (bytes.size() > 0xffffffffu) {
    error = "file too large";
    return nullptr;
  }
  if (!loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()))) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    // Line breaks inside the message become spaces so that it stays on one line; those at its end
    // were removed above.
    std::replace(err.begin(), err.end(), '\n', ' ');
    error = err.empty() ? "not a glTF binary file" : err;
    return nullptr;
  }
  return convert(g, error);
}

std::shared_ptr<const ModelData> ModelData::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parse(bytes, error);
}

namespace {

// Rounds to the nearest step instead of cutting off: 0.5 gives 127.5 and so 128. Values outside
// 0..1 are clamped first, as they would not fit a byte.
uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The standard sRGB curve, with its straight piece near black. It spends more of the byte's steps
// on dark tones: linear 0.5 becomes about 0.735.
float encodeSrgb(float linear) {
  linear = std::clamp(linear, 0.0f, 1.0f);
  return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

}  // namespace

// Walks the node and everything below it and collects their triangles in one frame. A chosen node
// is baked in its own frame, so its `local` is left out. Any number outside the node list bakes
// the whole model, where the roots' transforms do count.
ModelPart ModelPart::bake(const ModelData& model, int node) {
  ModelPart part;
  // See-through triangles are gathered apart and appended after the solid ones; both index the
  // same vertex list.
  std::vector<uint32_t> blended;
  static const ModelData::Material kDefault;
  bool first = true;
  std::function<void(int, const glm::mat4&)> visit = [&](int index, const glm::mat4& toPart) {
    const ModelData::Node& n = model.nodes[static_cast<size_t>(index)];
    if (n.mesh >= 0) {
      // The inverse transpose keeps normals at right angles to their surface when the scale
      // differs between axes; the plain matrix would tilt them.
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toPart)));
      // A mirroring transform turns the winding round; keep the triangles facing out.
      const bool mirrored = glm::determinant(glm::mat3(toPart)) < 0.0f;
      for (const ModelData::Primitive& p : model.meshes[static_cast<size_t>(n.mesh)].primitives) {
        const ModelData::Material& mat =
            p.material >= 0 ? model.materials[static_cast<size_t>(p.material)] : kDefault;
        std::vector<uint32_t>& target = mat.blend ? blended : part.indices;
        // The strongest channel is the strength of the glow and the rest is its hue: emissive
        // (0.2, 0.4, 0) gives strength 0.4 and colour (0.5, 1, 0).
        const float glow = std::max({mat.emissive.x, mat.emissive.y, mat.emissive.z});
        // Without indices there is no span to measure: `lo` and `hi` would keep their starting
        // values.
        if (p.indexCount == 0) continue;
        // A primitive's vertices are shared by its triangles: each is baked once, over the span of
        // source vertices the primitive uses.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t k = 0; k < p.indexCount; ++k) {
          lo = std::min(lo, model.indices[p.firstIndex + k]);
          hi = std::max(hi, model.indices[p.firstIndex + k]);
        }
        // One slot per source vertex in the span, holding its new index, or UINT32_MAX until it is
        // baked. For source indices 100 to 103 there are 4 slots, and vertex 102 uses slot 2.
        std::vector<uint32_t> baked(hi - lo + 1, UINT32_MAX);
        for (uint32_t k = 0; k < p.indexCount; ++k) {
          // In a mirrored part each triangle is read back to front: k = 3, 4, 5 fetches entries 5,
          // 4, 3.
          const uint32_t src = model.indices[p.firstIndex + (mirrored ? (k / 3) * 3 + 2 - k % 3 : k)];
          if (baked[src - lo] != UINT32_MAX) {
            target.push_back(baked[src - lo]);
            continue;
          }
          Vertex v;
          v.position = glm::vec3(toPart * glm::vec4(model.positions[src], 1.0f));
          v.normal = glm::normalize(normalMatrix * model.normals[src]);
          glm::vec4 c = model.colors[src] * mat.baseColor;
          // A glowing material shows its glow colour, whatever its base colour says.
          if (glow > 0.0f) c = glm::vec4(mat.emissive / glow, c.w);
          // Only the three colours are sRGB encoded; alpha is a coverage, not a light level, and
          // stays linear.
          v.color = {toByte(encodeSrgb(c.x)), toByte(encodeSrgb(c.y)), toByte(encodeSrgb(c.z)), toByte(c.w)};
          // Four bytes of surface data: which paint colour applies (0 none, 128 for "PaintB", 255
          // for other paint), glow strength, smoothness and the facade style. Roughness 0.25 is
          // stored as smoothness 0.75, byte 191.
          v.surface = {static_cast<uint8_t>(!mat.paint   ? 0
                                            : mat.paintB ? 128
                                                         : 255),
                       toByte(glow), toByte(1.0f - mat.roughness), static_cast<uint8_t>(mat.facade)};
          // The bounds start at the first vertex, as starting from a fixed point would stretch
          // them to include it. A part without vertices keeps its default bounds.
          if (first) {
            part.boundsMin = part.boundsMax = v.position;
            first = false;
          }
          part.boundsMin = glm::min(part.boundsMin, v.position);
          part.boundsMax = glm::max(part.boundsMax, v.position);
          baked[src - lo] = static_cast<uint32_t>(part.vertices.size());
          target.push_back(baked[src - lo]);
          part.vertices.push_back(v);
        }
      }
    }
    for (int c : n.children) visit(c, toPart * model.nodes[static_cast<size_t>(c)].local);
  };
  if (node >= 0 && node < static_cast<int>(model.nodes.size())) {
    visit(node, glm::mat4(1.0f));
  } else {
    for (int r : model.roots()) visit(r, model.nodes[static_cast<size_t>(r)].local);
  }
  // Taken before the see-through indices are appended, so it marks where they begin: solid
  // triangles lie below it, blended ones from it on.
  part.solidIndexCount = static_cast<uint32_t>(part.indices.size());
  part.indices.insert(part.indices.end(), blended.begin(), blended.end());
  return part;
}

}  // namespace eng
