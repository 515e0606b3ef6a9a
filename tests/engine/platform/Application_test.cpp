// Programs the application starts (the link opener) are reaped once they end: none is left behind as
// a zombie, and children started by someone else keep their exit status for whoever waits for them.
#include "engine/platform/Application.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TestWorld.h"

extern char** environ;

namespace {

// Whether `pid` is a child of ours that has ended and not been waited for.
bool zombieChild(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = stat.rfind(')');  // the command name may hold spaces and parentheses
  if (close == std::string::npos) return false;
  std::istringstream rest(stat.substr(close + 1));
  char state = 0;
  int parent = 0;
  rest >> state >> parent;
  return state == 'Z' && parent == getpid();
}

TEST(Application, StartedProgramsAreReapedByTheFrameLoopAndOthersChildrenAreLeftAlone) {
  test::TestWorld w;
  // A child of someone else in the process, ending at once like ours.
  pid_t foreign = 0;
  char* trueArgv[] = {const_cast<char*>("true"), nullptr};
  ASSERT_EQ(posix_spawnp(&foreign, "true", nullptr, nullptr, trueArgv, environ), 0);

  std::vector<int> started;
  for (int i = 0; i < 3; ++i) {
    int pid = eng::Application::spawnChild({"true"});
    ASSERT_GT(pid, 0);
    started.push_back(pid);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (eng::Application::unreapedChildren() > 0 && std::chrono::steady_clock::now() < deadline) {
    w.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(eng::Application::unreapedChildren(), 0u);
  for (int pid : started) EXPECT_FALSE(zombieChild(pid)) << pid;

  int status = -1;
  ASSERT_EQ(waitpid(foreign, &status, 0), foreign) << "the frame loop took another's child";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Application, AProgramThatCannotStartIsOneLineAndLeavesNothingToReap) {
  test::TestWorld w;
  w.clearLog();
  EXPECT_EQ(eng::Application::spawnChild({"curbside-no-such-program", "https://example.com/"}), 0);
  EXPECT_EQ(eng::Application::unreapedChildren(), 0u);
  ASSERT_EQ(w.log().size(), 1u);
  EXPECT_EQ(
      w.log()[0],
      "warning: cannot start 'curbside-no-such-program https://example.com/': No such file or directory");
}

}  // namespace
