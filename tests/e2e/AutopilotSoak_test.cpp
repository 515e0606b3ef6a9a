// Levels back to back in one process, played by the autopilot, in the AddressSanitizer build: no memory
// error, no leak at the end (LeakSanitizer runs when the test process exits), and no memory that grows
// from one level to the next. Other builds skip it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <vector>

#include "autopilot/Autopilot.h"
#include "engine/core/World.h"
#include "state/Constants.h"
#include "support/Sanitizers.h"
#include "support/TestWorld.h"

#ifdef CURBSIDE_ADDRESS_SANITIZER
// From the sanitizer runtime's public interface (gcc ships the runtime but not this header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

TEST(AutopilotSoak, LevelsBackToBackWithoutErrorsLeaksOrGrowingMemory) {
#ifndef CURBSIDE_ADDRESS_SANITIZER
  GTEST_SKIP() << "run in the AddressSanitizer build (make test-asan)";
#else
  test::TestWorld w;
  game::Constants::level = 0;
  ASSERT_TRUE(w.loadScene("GamePlay"));
  autopilot::Autopilot::Settings settings;
  settings.career = true;
  autopilot::Autopilot autopilot(settings);
  // Live heap bytes (ASan's own count, freed blocks in quarantine excluded) as each level begins.
  std::vector<size_t> live;
  const size_t levels = 6;
  for (long frame = 0; frame < 60L * 60 * 60 && !autopilot.finished(); ++frame) {
    autopilot.beforeFrame(w.world());
    if (autopilot.levels().size() > live.size()) {
      if (live.size() == levels) break;
      live.push_back(__sanitizer_get_current_allocated_bytes());
    }
    w.frames(1);
  }
  ASSERT_EQ(live.size(), levels) << autopilot.reason();
  for (size_t i = 0; i < live.size(); ++i)
    std::cout << "level " << i + 1 << " starts with " << live[i] / 1024 << " KiB live\n";
  for (const auto& l : autopilot.levels()) {
    if (&l != &autopilot.levels().back()) {
      EXPECT_TRUE(l.completed) << "level " << l.level + 1 << ": " << l.failure;
    }
  }
  // The first level warms caches up; from the second on, a level starts with what the last one had.
  const size_t base = live[1];
  const size_t most = *std::max_element(live.begin() + 1, live.end());
  EXPECT_LT(most - base, size_t{4} << 20) << "live heap grew from " << base << " to " << most << " bytes";
#endif
}

}  // namespace
