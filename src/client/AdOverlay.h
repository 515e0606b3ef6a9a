#pragma once
// AdOverlay: what the simulated ad networks and the review service put on the screen, read from the
// simulation's read-only state each frame (AdSimulation.h):
//   banners     at their network's anchor and size (scaled like the widgets; width 0 = the full width)
//   native ad   its icon and ad-choices pictures (their simulated colours) on the widgets the game
//               registered for them, its texts where the game left a registered text empty, an "Ad" badge
//   full screen an interstitial or rewarded ad over everything: the network's name, a countdown and a
//               close control (closing a rewarded ad early gives no reward, as the network says)
//   review      the in-app review sheet as a small dialog with "Not now" and "Submit"
// While a full-screen ad or the review sheet is up the pointer goes to them and to nothing else.
#include <glm/glm.hpp>

#include "engine/ui/ScreenRect.h"

struct ImDrawList;

namespace eng {
class World;
}

namespace client {

class FontSet;

class AdOverlay {
 public:
  explicit AdOverlay(const FontSet& fonts) : fonts_(fonts) {}

  // Banners and the native ad, over the game's widgets as a device draws a network's views over the app.
  void drawBanners(ImDrawList& list, eng::World& world, float width, float height);
  // The full-screen ad or the review sheet, over everything.
  void drawCover(ImDrawList& list, eng::World& world, float width, float height, glm::vec2 mouse);

  // Whether the full-screen ad or the review sheet is up (it takes every pointer press).
  static bool covering(eng::World& world);
  // A pointer press at `point`. Returns true when the overlay took it (its close control, its buttons,
  // or anywhere while it covers the screen).
  bool click(eng::World& world, glm::vec2 point, float width, float height);

  // Where the controls sit on a screen of that size, for drawing, clicks and tests.
  static eng::ScreenRect closeControl(float width, float height);
  static eng::ScreenRect reviewDialog(float width, float height);
  static eng::ScreenRect reviewButton(float width, float height, bool submit);

 private:
  const FontSet& fonts_;
};

}  // namespace client
