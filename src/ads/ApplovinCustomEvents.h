#pragma once
// ApplovinCustomEvents: AppLovin reports everything as a text message to the object named
// "ApplovinCustomEvents", through onAppLovinEventReceived. Two independent checks read each message, the
// interstitial one first; within a check the first matching test wins. A hidden interstitial or rewarded
// video preloads the next one; everything else is only traced.
#include <string>

#include "engine/core/Component.h"

namespace eng {
template <class T>
class Type;
}

namespace game {

class ApplovinCustomEvents : public eng::Component {
 public:
  static void describe(eng::Type<ApplovinCustomEvents>& t);

  void onAppLovinEventReceived(const std::string& ev);
};

}  // namespace game
