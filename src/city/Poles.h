#pragma once
// Poles: a roadside pole that stands fixed (its rigid body starts kinematic) until the taxi knocks into
// it; then it falls and tumbles under physics and is removed 5 s later. Anything else hitting it leaves
// it standing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class RigidBody;
}  // namespace eng

namespace game {

class Poles : public eng::Component {
 public:
  static void describe(eng::Type<Poles>& t);

  void start() override;
  void onCollisionEnter(eng::Collision& collision) override;

  void DestroyPOles();

 private:
  eng::Ref<eng::RigidBody> body{"body"};
};

}  // namespace game
