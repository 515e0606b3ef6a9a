#pragma once
// SceneRenderer: draws the 3D scene through the camera that is on screen.
//
// Every camera covers the whole window and clears it, so of the active cameras only the one drawn last
// (the highest depth; among equals the later in scene order) can be seen: that is the one drawn. In a
// level this is the main camera, and the big-map camera while the map is open.
//
// Look: flat-shaded primitives in their material colours under one sun with a soft sky-and-ground
// ambient; distance fog that reaches the sky colour exactly at the camera's far plane, so a change of the
// far plane shows as the city closing in or opening up; a sky whose gradient and sun turn with the sky
// material's "_Rotation"; round soft shadows under cars and people; water materials with moving waves,
// sky reflection and sun glints; emissive materials unlit. Orthographic cameras (the map) have no fog and
// clear to their clear colour.
//
// What is kept per scene (rebuilt when a scene loads): the renderer list with each renderer's material
// copy, the shadow casters and their footprints, the sky's colours. GPU buffers live for the run.
// Renderers are drawn instanced, one draw per shape and pass, after culling against the view.
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace eng {
class World;
class Camera;
}  // namespace eng

namespace client {

class SceneRenderer {
 public:
  struct View {
    bool drawn = false;        // a camera was drawn (else the window was cleared to dark grey)
    bool mainCamera = false;   // the one drawn is the main camera
    glm::mat4 viewProj{1.0f};  // world to clip space of the drawn camera
    int instances = 0;         // shapes drawn this frame (after culling)
  };

  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and uploads the shapes; needs a current GL context. On failure returns false
  // and says why.
  bool init(bool glesShaders, std::string& error);
  // Forget everything kept for the current scene (call when a scene has loaded).
  void sceneChanged();
  // Draws `world` into the current framebuffer of `width` x `height` pixels, shifted by (dx, dy) pixels
  // (the screen shake). `seconds` moves the water.
  View draw(eng::World& world, int width, int height, float seconds, int dx = 0, int dy = 0);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace client
