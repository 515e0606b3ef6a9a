#pragma once
// PartLibrary: every mesh the window draws, as a part: a node of a model (with what is below it) or a
// primitive shape, flattened on the CPU (ModelPart) and uploaded once for the run. A part is asked for
// by model and node name; a model that is missing or broken, or a node it does not have, gives the
// renderer's primitive instead, with one line in the log naming the file and the object.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/render/Gl.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ModelData.h"

namespace eng {
class Assets;
}

namespace client {

class PartLibrary {
 public:
  struct Part {
    eng::ModelPart cpu;
    gl::Buffer vertices, indices;
    gl::VertexArray vao;
    float radius = 0.0f;     // of a sphere round the part's origin that holds it
    bool hasBlend = false;   // see-through triangles after the solid ones
    bool hasFacade = false;  // some triangles carry a window grid
  };

  explicit PartLibrary(eng::Assets& assets) : assets_(assets) {}

  // The part a renderer draws: its model's node, or its primitive. `who` names the object for the log.
  int partFor(const eng::MeshRenderer& r, const std::string& who);
  // The node of the same model the renderer shows beyond its level-of-detail distance; -1 for none.
  int lodPartFor(const eng::MeshRenderer& r, const std::string& who);
  int primitive(eng::MeshShape shape);

  const Part& part(int id) const { return *parts_[static_cast<size_t>(id)]; }
  size_t size() const { return parts_.size(); }

  // Sends parts made since the last call to the GPU (needs the GL context); the instance buffer is
  // bound into each part's vertex array at attribute locations 4 to 9.
  void upload(gl::Handle instanceBuffer);

  // Fills `vbo` and `ibo` with a surface's vertices and triangles and points attributes 0 to 3 (position,
  // normal, colour, surface) of the vertex array bound now at them. Parts and static chunks share it.
  static void uploadSurface(const std::vector<eng::ModelPart::Vertex>& vertices,
                            const std::vector<uint32_t>& indices, gl::Handle vbo, gl::Handle ibo);

 private:
  int model(const std::string& name, const std::string& node, const std::string& who, bool& ok);

  eng::Assets& assets_;
  std::vector<std::unique_ptr<Part>> parts_;
  std::map<std::string, int> byKey_;
  size_t uploaded_ = 0;
};

}  // namespace client
