#pragma once
// AmbienceArea: a part of town with a sound of its own (birds in a park, gulls and water at the harbour,
// the hum downtown): a level rectangle centred on its object, `size` metres along the world's x and z
// (y is ignored). CitySounds plays the clip from the area's nearest point: in full inside it and within
// `near` metres of its edge, fading to nothing `reach` metres away.
#include <glm/glm.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class AmbienceArea : public eng::Component {
 public:
  eng::Asset<eng::AudioClip> clip;
  glm::vec3 size{12.0f, 0.0f, 12.0f};
  float volume = 1.0f;
  float near = 6.0f;
  float reach = 40.0f;

  static void describe(eng::Type<AmbienceArea>& t);

  // The point of the area nearest to `p`, at p's height (p itself when inside).
  glm::vec3 nearestPoint(glm::vec3 p) const;
};

}  // namespace game
