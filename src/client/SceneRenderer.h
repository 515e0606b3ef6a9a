#pragma once
// SceneRenderer: draws the 3D scene through the camera that is on screen.
//
// Every camera covers the whole window and clears it, so of the active cameras only the one drawn last
// (the highest depth; among equals the later in scene order) can be seen: that is the one drawn. In a
// level this is the main camera, and the big-map camera while the map is open.
//
// Look: models and primitives lit in linear light by the sun (with a shadow map fitted to the view, or
// round blob shadows on the low setting), a sky-and-ground ambient and a little specular; emissive
// surfaces glow; walls with a facade material show their window grid; distance fog that reaches the
// sky's colour exactly at the camera's far plane; a sky with clouds whose gradient and sun turn with the
// sky material's "_Rotation"; water with moving waves, sky reflection and sun glints. Orthographic
// cameras (the map) have no fog or shadows and clear to their clear colour.
//
// The level's weather and hour (game::LevelAtmosphere) set the sun, the sky, the fog and the glow (see
// AtmosphereLook): under clouds, in rain and fog and at night there is no shadow map (the movers get
// round soft shadows); in rain streaks fall round the camera, the ground shines wet and drops run on
// the screen's edges; fog shortens the view itself; after dark the taxi's headlights light what is
// ahead of it.
//
// What is kept per scene (rebuilt when a scene loads): the render scene (static chunks merged from the
// renderers marked isStatic, the moving renderers, blob casters, cameras). Model parts and GPU buffers
// live for the run. The 3D picture is drawn at a share of the window's size that the frame times set
// (medium and high) and then scaled up in one pass, or resolved from multisampling (high); at full size
// and without multisampling it is drawn straight onto the window, since on a software renderer a pass
// over the whole screen costs as much as a good part of the scene.
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace eng {
class World;
}

namespace client {

struct Quality;

class SceneRenderer {
 public:
  struct View {
    bool drawn = false;        // a camera was drawn (else the window was cleared to dark grey)
    bool mainCamera = false;   // the one drawn is the main camera
    glm::mat4 viewProj{1.0f};  // world to clip space of the drawn camera
    int instances = 0;         // moving renderers drawn this frame (after culling)
    int chunks = 0;            // static chunks drawn this frame
    float resolution = 1.0f;   // share of the window's width and height the picture was drawn at
  };

  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and sets up the passes for `quality`; needs a current GL context. On failure
  // returns false and says why.
  bool init(bool glesShaders, const Quality& quality, std::string& error);
  // Forget everything kept for the current scene (call when a scene has loaded).
  void sceneChanged();
  // Draws `world` into the window's framebuffer of `width` x `height` pixels, shifted by (dx, dy) pixels
  // (the screen shake). `seconds` moves the water and the clouds. `frameSeconds`, the last frame's
  // length, steers the resolution when the quality lets it vary; 0 keeps the full resolution.
  View draw(eng::World& world, int width, int height, float seconds, int dx = 0, int dy = 0,
            double frameSeconds = 0.0);

  // Times each stage of draw() with the pipeline drained before and after it (glFinish), for finding
  // where a frame goes. It slows every frame down: a tool for measuring, never on in play.
  void timePasses(bool on);
  // "gather 0.41, shadow 3.10, ... ms": the median of each stage over the frames timed so far.
  std::string passSummary() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace client
