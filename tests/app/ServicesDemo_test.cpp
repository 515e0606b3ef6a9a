// The services demo scene drives a car through a gate, walks a passenger through a doorway and sends a
// navigation agent to a finish volume, and reports what it sees.
#include <gtest/gtest.h>

#include "support/Process.h"
#include "support/TestWorld.h"

namespace {

TEST(ServicesDemo, ReportsTheCarTheWalkerAndTheAgentReachingTheirVolumes) {
  test::TempDir data;
  auto r = test::runGame(
      {"--headless", "--scene", "ServicesDemo", "--seed", "1", "--data-dir", data.path().string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (const char* line : {"demo: Body entered Gate", "demo: Gate entered Car", "demo: Body left Gate",
                           "demo: Walker entered Doorway", "demo: Walker left Doorway",
                           "demo: NavCar entered Finish", "demo: navigation agent arrived", "demo: done"})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
  EXPECT_EQ(r.err.find("error: "), std::string::npos) << r.err;
}

}  // namespace
