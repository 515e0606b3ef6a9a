// Road markers vanish for good when the taxi drives through them.
#include "city/trig.h"

#include <gtest/gtest.h>

#include "city/CityFixture.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"

using namespace citytest;

// Puts a marker with a trigger box 3 units wide at z = 20, then moves a car and the taxi into it
// in turn, reading the marker's renderer after each visit.
TEST(trig, MarkerHidesWhenTheTaxiEntersAndStaysHidden) {
  test::TestWorld w;
  w.load(scene({
      R"({"name": "Marker", "position": [0, 0, 20], "components": [{"type": "MeshRenderer", "mesh": "cylinder"},
          {"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]}, {"type": "trig"}]})",
      taxi({0, 0, 0}),
      taxi({20, 0, 0}, "Car", "car"),
  }));
  auto& renderer = w.get<eng::MeshRenderer>("/Marker");
  w.frames(1);
  place(w, "/Car", {0, 0, 20});
  w.frames(2);
  EXPECT_TRUE(renderer.enabled()) << "a car is not the taxi";
  // The car leaves before the taxi arrives, so the hiding checked next can only come from the
  // taxi.
  place(w, "/Car", {20, 0, 0});

  place(w, "/Taxi", {0, 0, 20});
  w.frames(2);
  EXPECT_FALSE(renderer.enabled());
  // A second visit catches a marker that toggles on each entry or comes back once the taxi has
  // left.
  place(w, "/Taxi", {0, 0, 0});
  w.seconds(1);
  place(w, "/Taxi", {0, 0, 20});
  w.seconds(1);
  EXPECT_FALSE(renderer.enabled());
  // Only the look goes: the marker and its volume stay.
  EXPECT_TRUE(w.object("/Marker").activeInHierarchy());
  EXPECT_TRUE(w.get<eng::BoxCollider>("/Marker").enabled());
}
