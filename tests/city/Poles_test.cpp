// Knock-over poles: the taxi fells one, which is gone 5 s later; anything else leaves it standing.
#include "city/Poles.h"

#include <gtest/gtest.h>

#include "city/CityFixture.h"
#include "engine/physics/RigidBody.h"

using namespace citytest;

namespace {
std::string pole(const std::string& name, glm::vec3 at) {
  return R"({"name": ")" + name + R"(", "position": )" + vec(at) +
         R"(, "components": [{"type": "RigidBody", "isKinematic": true, "mass": 40},
           {"type": "BoxCollider", "size": [0.3, 3, 0.3], "center": [0, 1.5, 0]}, {"type": "Poles"}]})";
}
}  // namespace

TEST(Poles, TaxiFellsAPoleThatIsGoneFiveSecondsLaterAndOtherHitsLeaveOneStanding) {
  test::TestWorld w;
  w.load(scene({
      R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]})",
      pole("Struck", {0, 0, 8}),
      pole("Spared", {10, 0, 8}),
      taxi({0, 0.3f, 0}),
      taxi({10, 0.3f, 0}, "Car", "car"),
  }));
  // Both drive on into their poles as a driver would, at 6 m/s.
  auto drive = [&] {
    glide(w, {0, 0, 6});
    glide(w, {0, 0, 6}, "/Car");
  };
  w.frames(1);
  double hitAt = 0;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        drive();
        hitAt = w->time();
        return !w.get<eng::RigidBody>("/Struck").isKinematic;
      },
      3.0));
  while (w->time() < hitAt + 0.5) {
    drive();
    w.frames(1);
  }
  w.seconds(4.3);
  ASSERT_NE(w.find("/Struck"), nullptr);
  EXPECT_LT(w.object("/Struck").transform().up().y, 0.5f) << "the pole lies on the ground";
  w.seconds(0.3);
  EXPECT_EQ(w.find("/Struck"), nullptr);

  // The car tagged "car" struck the other pole as hard; it stands where it stood.
  ASSERT_NE(w.find("/Spared"), nullptr);
  EXPECT_TRUE(w.get<eng::RigidBody>("/Spared").isKinematic);
  EXPECT_EQ(at(w, "/Spared"), glm::vec3(10, 0, 8));
  EXPECT_LT(at(w, "/Car").z, 8.0f);  // it did reach the pole
  EXPECT_TRUE(w.errors().empty());
}
