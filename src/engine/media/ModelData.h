#pragma once
// ModelData: a glTF 2.0 binary model (content/models/NAME.glb) read into flat tables: nodes with their
// hierarchy and local transforms, meshes as lists of primitives over shared vertex and index arrays,
// and materials. Nothing here touches the GPU; the window uploads what it draws, and a headless run never
// reads a model at all.
//
// What the game takes from a file:
//   - triangles only (indexed or not), with POSITION and NORMAL; COLOR_0 (float or normalised
//     integers, RGB or RGBA) and TEXCOORD_0 when present;
//   - materials: baseColorFactor, emissiveFactor, roughnessFactor, alphaMode ("BLEND" is drawn see-through);
//     a material whose name starts with "Paint" takes the renderer's colour (car paint, clothes), "PaintB"
//     its second colour (skin),
//     and one named "Facade" + a style (FacadeBrick, FacadeGlass, FacadePanel, FacadeStucco) gets the
//     window grid of that style drawn over it;
//   - node names: a scene object draws one node (and everything below it) by name, so a door, a wheel or
//     a limb is a node of its own whose origin is its hinge or axle.
// Textures are not used: colour comes from vertices and materials.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

class ModelData {
 public:
  static constexpr const char* kAssetKind = "model";

  enum class Facade : uint8_t { None = 0, Brick, Glass, Panel, Stucco };

  struct Material {
    std::string name;
    glm::vec4 baseColor{1.0f};  // linear, as glTF stores it
    glm::vec3 emissive{0.0f};   // linear
    float roughness = 1.0f;
    bool blend = false;
    bool paint = false;  // takes a renderer colour: its first, or its second for "PaintB"
    bool paintB = false;
    Facade facade = Facade::None;
  };
  struct Primitive {
    int material = -1;  // -1: the default material (white)
    uint32_t firstIndex = 0, indexCount = 0;
  };
  struct Mesh {
    std::string name;
    std::vector<Primitive> primitives;
  };
  struct Node {
    std::string name;
    int parent = -1;
    int mesh = -1;
    glm::mat4 local{1.0f};
    std::vector<int> children;
  };

  std::vector<Node> nodes;
  std::vector<Mesh> meshes;
  std::vector<Material> materials;
  // Vertex tables, indexed by `indices`; colours are linear RGBA (white where the file has none).
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec4> colors;
  std::vector<uint32_t> indices;

  // Index of the first node of that name, or -1.
  int findNode(std::string_view name) const;
  // The nodes without a parent, in file order.
  std::vector<int> roots() const;

  // Reads a .glb file (or its bytes; `name` is what errors call it). On failure returns null with one
  // line in `error` saying what is wrong and where ("mesh 'Body' primitive 0: no NORMAL").
  static std::shared_ptr<const ModelData> load(const std::filesystem::path& file, std::string& error);
  static std::shared_ptr<const ModelData> parse(const std::vector<unsigned char>& bytes, std::string& error);
};

// A node and everything below it as one list of triangles in the node's own frame (its own transform
// left out: the scene object that draws it stands in for it), with each material's colour, paint flag,
// glow and gloss written into the vertices. See-through triangles come after the solid ones.
struct ModelPart {
  struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    std::array<uint8_t, 4> color;  // sRGB-encoded RGB, alpha
    std::array<uint8_t, 4>
        surface;  // paint (0, 255 first colour, 128 second), glow (0-255), gloss (0-255), facade style
  };
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  uint32_t solidIndexCount = 0;  // indices [0, solidIndexCount) are solid, the rest see-through
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};

  bool empty() const { return indices.empty(); }
  // Flattens node `node` of `model` (the model's roots when node < 0).
  static ModelPart bake(const ModelData& model, int node);
};

}  // namespace eng
