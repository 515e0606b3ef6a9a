#pragma once
// Model: what the model maker builds before writing it out: materials, a tree of named nodes (each
// placed by a translation and an optional turn about y from its parent) and, per node, triangles
// grouped by material. Colours live in the materials; vertices carry the ambient occlusion as a grey
// vertex colour. `glb()` writes the glTF 2.0 binary file; the same model always gives the same bytes.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace modelmaker {

struct Material {
  std::string name;
  glm::vec3 color{1.0f};  // sRGB, as a painter picks it; written linear
  float roughness = 0.8f;
  glm::vec3 emissive{0.0f};  // sRGB
  float alpha = 1.0f;        // below 1: see-through
};

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  float occlusion = 1.0f;  // 1: open sky, 0: fully shut in
};

// Triangles of one material in one node.
struct Batch {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

struct Node {
  std::string name;
  int parent = -1;
  glm::vec3 translation{0.0f};
  float yawDegrees = 0.0f;
  std::map<int, Batch> batches;  // by material index
  int sameAs = -1;               // draws that earlier node's triangles instead of batches of its own
};

class Model {
 public:
  explicit Model(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // A material by name; the first call with a name defines it, later ones return the same index.
  int material(const Material& m);
  int node(const std::string& name, int parent = -1, glm::vec3 translation = glm::vec3(0.0f),
           float yawDegrees = 0.0f);
  // A node that shows the same triangles as `source` (four wheels, one mesh in the file).
  int copyOf(int source, const std::string& name, int parent, glm::vec3 translation);
  Node& at(int node) { return nodes_[static_cast<size_t>(node)]; }
  const std::vector<Node>& nodes() const { return nodes_; }
  const std::vector<Material>& materials() const { return materials_; }

  // Where a node's origin is in the model's frame (translations and turns of its ancestors).
  glm::mat4 toModel(int node) const;

  // Bakes ambient occlusion into every vertex from all the model's triangles in their rest pose, and
  // from the ground (y = 0 in the model's frame) when `ground` is set. Nodes named in `alone` are
  // alternatives to the others (hair styles, a far version) and are shaded only by themselves.
  void bakeOcclusion(bool ground, float reach, const std::set<std::string>& alone = {});

  std::vector<uint8_t> glb() const;

 private:
  void bakeGroup(bool ground, float reach, const std::vector<int>& group, int which);

  std::string name_;
  std::vector<Material> materials_;
  std::vector<Node> nodes_;
};

}  // namespace modelmaker
