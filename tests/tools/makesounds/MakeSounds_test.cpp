// The sound maker: the committed sounds are what tools/make-sounds makes now, byte for byte, and it makes
// nothing that is not committed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/TestWorld.h"

namespace {

// Runs the script into a temporary directory, then compares the .wav names as sets and the bytes
// of each file made, so a missing, extra or changed sound fails.
const std::filesystem::path kContent = CURBSIDE_CONTENT_DIR;

std::string readFile(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory order is unspecified; the set sorts the names so that two listings can be compared.
// Subdirectories are not searched.
std::set<std::string> wavesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".wav") names.insert(e.path().filename().string());
  return names;
}

TEST(MakeSounds, TheCommittedSoundsAreWhatTheToolMakes) {
  test::TempDir out;
  // The quotes keep a path with spaces as one shell word.
  const std::string command = "bash '" + (kContent.parent_path() / "tools" / "make-sounds").string() + "' '" +
                              out.path().string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto made = wavesIn(out.path());
  // Without this, two empty directories would compare equal and the test would pass having checked
  // nothing.
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(made, wavesIn(kContent / "audio")) << "a sound the tool no longer makes, or one not committed";
  // Runs even when the names differ; an uncommitted sound reads as an empty string. Comparing
  // inside EXPECT_TRUE keeps raw audio bytes out of the failure message.
  for (const std::string& name : made)
    EXPECT_TRUE(readFile(out.path() / name) == readFile(kContent / "audio" / name))
        << "content/audio/" << name << " is not what tools/make-sounds makes: run it again";
}

}  // namespace
