#pragma once
// MeshRenderer: draws a primitive shape at its object. Shapes are unit sized and centred on the object;
// the object's scale sizes them:
//   box       1 x 1 x 1
//   sphere    diameter 1
//   cylinder  diameter 1, height 2, along y
//   capsule   diameter 1, height 2 (ends included), along y
//   plane     1 x 1 in x and z, facing +y
//   quad      1 x 1 in x and y, facing -z
// Its colour is the material's unless overrideColor is set; without a material it is plain `color`.
// A disabled renderer (or an inactive object) is not drawn.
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

  static void describe(Type<MeshRenderer>& t);

  // The scene's copy of the material (shared with the scene's other renderers of that material); null
  // when the renderer has none.
  Material* sharedMaterial() const;
  Color effectiveColor() const;
};

}  // namespace eng
