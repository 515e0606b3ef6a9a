// The autopilot answers the ad-consent question through its button wherever the ad manager asks it: in
// the start-up scene of a first run, and in a level when the run starts there (the manager is made by
// the level and asks over it).
#include "autopilot/Autopilot.h"

#include <gtest/gtest.h>

#include <functional>

#include "ads/AdsManager.h"
#include "engine/scene/SceneManager.h"
#include "state/Constants.h"
#include "support/TestWorld.h"

namespace {

bool asked() {
  game::AdsManager* ads = game::AdsManager::Instance.get();
  eng::SceneObject* dialog = ads ? ads->GDPRDialoge.get() : nullptr;
  return dialog && dialog->activeInHierarchy();
}

TEST(Autopilot, AnswersTheConsentQuestionWhereverItIsAskedAndGoesOn) {
  struct Case {
    const char* scene;
    std::function<bool(test::TestWorld&, const autopilot::Autopilot&)> wentOn;
  };
  const Case cases[] = {
      {"StartUp", [](test::TestWorld& w,
                     const autopilot::Autopilot&) { return w->scenes().activeName() == "MainMenu"; }},
      {"GamePlay", [](test::TestWorld&, const autopilot::Autopilot& a) { return a.levels().size() == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    test::TestWorld w;  // a fresh data folder: nothing answered yet
    game::Constants::level = 4;
    ASSERT_TRUE(w.loadScene(c.scene));
    autopilot::Autopilot autopilot({});
    auto stepUntil = [&](auto done, double seconds) {
      return w.stepUntil(
          [&] {
            autopilot.beforeFrame(w.world());
            return done();
          },
          seconds);
    };
    ASSERT_TRUE(stepUntil(asked, 2));
    ASSERT_TRUE(stepUntil([] { return !asked(); }, 3)) << "the question is still on screen";
    EXPECT_EQ(w.prefs().getInt("GDPRPolicy"), 1);
    EXPECT_EQ(w.countLogged("autopilot: agreed to the ad-consent question"), 1);
    EXPECT_TRUE(stepUntil([&] { return c.wentOn(w, autopilot); }, 5));
    EXPECT_FALSE(autopilot.finished()) << autopilot.reason();
  }
}

}  // namespace
