#pragma once
// trig: a road marker that disappears for good once the taxi drives through it. Only its renderer goes;
// the object and its volume stay.
#include "engine/core/Component.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class trig : public eng::Component {
 public:
  static void describe(eng::Type<trig>& t);

  void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
