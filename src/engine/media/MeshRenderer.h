#pragma once
// MeshRenderer: draws a primitive shape at its object. Shapes are unit sized and centred on the object;
// the object's scale sizes them:
//   box       1 x 1 x 1
//   sphere    diameter 1
//   cylinder  diameter 1, height 2, along y
//   capsule   diameter 1, height 2 (ends included), along y
//   plane     1 x 1 in x and z, facing +y
//   quad      1 x 1 in x and y, facing -z
// Or a model: `model` names content/models/NAME.glb and `node` one of its nodes (drawn with everything
// below it, in the node's own frame: the object stands where the node would); an empty node draws the
// whole model. A model's materials give its colours; those named "Paint..." take the renderer's colour.
// A model that is missing or broken is drawn as the primitive `mesh` instead (the window says so once).
// Its colour is the material's unless overrideColor is set; without a material it is plain `color`.
// A disabled renderer (or an inactive object) is not drawn.
//
// Drawing hints, written by the tools that make the content:
//   isStatic     never moves, never changes: the window merges it with its neighbours when the scene loads
//                (changes to a static renderer after that are not seen);
//   castShadows  casts a shadow in the sun;
//   lodDistance  beyond this many metres from the camera `lodNode` is drawn instead (nothing when it is
//                empty); 0 keeps the full model at every distance.
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/media/Material.h"

namespace eng {

template <class T>
class Type;

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Plane, Quad };

class MeshRenderer : public Component {
 public:
  MeshShape mesh = MeshShape::Box;
  Asset<Material> material;
  bool overrideColor = false;
  Color color;
  Color secondColor;  // what a model's "PaintB" materials take (skin under clothes)
  std::string model;
  std::string node;
  bool isStatic = false;
  bool castShadows = true;
  float lodDistance = 0.0f;
  std::string lodNode;
  // Below 1 the renderer is see-through (a replay's ghost): drawn over the scene at this opacity,
  // casting no shadow.
  float opacity = 1.0f;

  static void describe(Type<MeshRenderer>& t);

  // The scene's copy of the material (shared with the scene's other renderers of that material); null
  // when the renderer has none.
  Material* sharedMaterial() const;
  Color effectiveColor() const;
};

}  // namespace eng
