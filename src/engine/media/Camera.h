#pragma once
// Camera: how the window looks at the scene from this object (looking along its +z). The window draws
// every enabled camera of an active object, lowest depth first; a perspective camera uses fieldOfView
// (vertical, degrees), an orthographic one shows orthographicSize units above and below its centre.
// Nothing beyond farClipPlane is drawn.
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace eng {

template <class T>
class Type;

class Camera : public Component {
 public:
  float farClipPlane = 1000.0f;
  float nearClipPlane = 0.3f;
  float fieldOfView = 60.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  float depth = 0.0f;
  Color clearColor = Color::rgba(0.46f, 0.62f, 0.80f, 1.0f);

  static void describe(Type<Camera>& t);

  // The camera of the first active object named "Main Camera", in scene order; null when there is none.
  static Camera* main();

  void setFarClipPlane(float d) { farClipPlane = d; }
};

}  // namespace eng
