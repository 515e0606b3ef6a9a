// The preference store keeps whole numbers across runs, survives being killed in the middle of a write,
// and never lets a damaged file stop the game or silently lose what was saved before.
#include "engine/platform/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>

#include "engine/platform/Log.h"
#include "support/TestWorld.h"

namespace {

// While an instance lives, log lines are collected here and kept off stderr; the destructor
// removes the sink before the vector it writes to is gone. The sink holds a pointer to this
// object, so an instance must not be copied or moved.
struct CapturedLog {
  std::vector<std::string> lines;
  int sink;
  CapturedLog() {
    eng::Log::setStderr(false);
    sink = eng::Log::addSink([this](eng::LogLevel, const std::string& l) { lines.push_back(l); });
  }
  ~CapturedLog() {
    eng::Log::removeSink(sink);
    eng::Log::setStderr(true);
  }
};

std::vector<std::filesystem::path> damagedFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path());
  return out;
}

TEST(PreferenceStore, MissingKeysReadZeroAndValuesSurviveARestart) {
  test::TempDir dir;
  {
    eng::PreferenceStore store(dir.path() / "data");
    EXPECT_FALSE(store.hasKey("totalCoins"));
    EXPECT_EQ(store.getInt("totalCoins"), 0);
    store.setInt("totalCoins", 12500);
    store.setInt("GDPRPolicy", -1);
    // Entries in the file separate key and value with a tab, so a key that contains one must still
    // come back unchanged.
    store.setInt("odd key\twith=tab%", 7);
    ASSERT_TRUE(store.flush());
  }
  eng::PreferenceStore again(dir.path() / "data");
  EXPECT_EQ(again.getInt("totalCoins"), 12500);
  EXPECT_EQ(again.getInt("GDPRPolicy"), -1);
  EXPECT_EQ(again.getInt("odd key\twith=tab%"), 7);
  EXPECT_TRUE(again.hasKey("GDPRPolicy"));
  auto perms = std::filesystem::status(dir.path() / "data").permissions();
  // The owner has full access to the directory; group and others have none.
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

TEST(PreferenceStore, ValuesSetDuringAFrameAreOnDiskByTheEndOfThatFrame) {
  test::TestWorld w;
  w.load(R"({"objects": []})");
  w.prefs().setInt("LastLevelUnLock", 3);
  w.frames(1);
  // The world is still alive and the test never flushes, so a second store can find the value only
  // if the frame itself wrote it.
  eng::PreferenceStore reader(w.dataDir());
  EXPECT_EQ(reader.getInt("LastLevelUnLock"), 3);
}

struct Damage {
  const char* what;
  std::string contents;
};

class DamagedFiles : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFiles, AreMovedAsideWithOneLineAndTheLastGoodCopyIsUsed) {
  test::TempDir dir;
  {
    eng::PreferenceStore store(dir.path());
    store.setInt("totalCoins", 100);
    ASSERT_TRUE(store.flush());
    store.setInt("totalCoins", 200);  // the previous file (100) becomes the backup copy
    ASSERT_TRUE(store.flush());
  }
  std::string good;
  {
    std::ifstream in(dir.path() / "prefs.txt");
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  {
    std::ofstream out(dir.path() / "prefs.txt", std::ios::trunc | std::ios::binary);
    out << GetParam().contents;
  }
  CapturedLog log;
  // Loading happens in the constructor, so the log capture has to be in place first.
  eng::PreferenceStore store(dir.path());
  // 100 can only come from the backup: 200 was in the overwritten file, 999999 is the hand-edited
  // value, and a fresh start would read 0.
  EXPECT_EQ(store.getInt("totalCoins"), 100) << GetParam().what;
  ASSERT_EQ(log.lines.size(), 1u) << GetParam().what;
  EXPECT_NE(log.lines[0].find("is damaged"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("last good copy"), std::string::npos) << log.lines[0];
  EXPECT_EQ(damagedFiles(dir.path()).size(), 1u);
}

// With the 23-character header line seen in the hand-edited case, 30 characters end inside the
// first entry, before any end line.
std::string truncatedGood() {
  return eng::PreferenceStore::serialize({{"totalCoins", 200}, {"LastLevelUnLock", 4}}).substr(0, 30);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFiles,
    ::testing::Values(Damage{"empty", ""}, Damage{"truncated", truncatedGood()},
                      Damage{"garbage", "\x7f\x45LF\x02\x01 not a preferences file\n"},
                      Damage{"edited by hand",
                             "curbside-preferences 1\ntotalCoins\t999999\nend 1 00000000\n"}));

// Every way of starting from the defaults while a file was there: one line that names the file and what
// is wrong with it, and each damaged file moved aside.
struct Fallback {
  const char* what;
  std::function<void(const test::TempDir&)> damage;
  const char* says;
  size_t movedAside;
};

class FallbackToDefaults : public ::testing::TestWithParam<Fallback> {};

TEST_P(FallbackToDefaults, SaysSoInOneLine) {
  test::TempDir dir;
  {
    eng::PreferenceStore store(dir.path());
    store.setInt("totalCoins", 1500);
    ASSERT_TRUE(store.flush());
    store.setInt("totalCoins", 1600);
    ASSERT_TRUE(store.flush());
  }
  GetParam().damage(dir);
  CapturedLog log;
  eng::PreferenceStore store(dir.path());
  EXPECT_TRUE(store.values().empty());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(GetParam().says), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("starting afresh"), std::string::npos) << log.lines[0];
  EXPECT_EQ(damagedFiles(dir.path()).size(), GetParam().movedAside);
  store.setInt("totalCoins", 5);
  EXPECT_TRUE(store.flush());
}

void overwrite(const test::TempDir& dir, const char* name, std::string_view text) {
  std::filesystem::remove_all(dir.path() / name);
  dir.write(name, text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FallbackToDefaults,
    ::testing::Values(
        Fallback{"no earlier copy",
                 [](auto& d) {
                   overwrite(d, "prefs.txt", "nonsense");
                   std::filesystem::remove(d.path() / "prefs.bak");
                 },
                 "prefs.txt is damaged (the end marker is missing (truncated?)); moved it aside", 1},
        // A kill between the two renames of a save leaves only the copy; here the copy is damaged too.
        Fallback{"file gone and copy damaged",
                 [](auto& d) {
                   std::filesystem::remove(d.path() / "prefs.txt");
                   std::ofstream(d.path() / "prefs.bak", std::ios::app) << "x";
                 },
                 "prefs.txt is missing and its copy", 1},
        Fallback{"both damaged",
                 [](auto& d) {
                   overwrite(d, "prefs.txt", "");
                   overwrite(d, "prefs.bak", "nonsense");
                 },
                 "is damaged (the file is empty) and so is its copy", 2},
        Fallback{"a folder in its place",
                 [](auto& d) {
                   std::filesystem::remove(d.path() / "prefs.txt");
                   std::filesystem::remove(d.path() / "prefs.bak");
                   std::filesystem::create_directory(d.path() / "prefs.txt");
                 },
                 "is damaged (it is a folder, not a file)", 1}));

// Runs `body` as a user who cannot write the test's folders (root ignores file modes, so a root test
// drops to "nobody" in a child process) and returns the log lines it wrote.
std::vector<std::string> logOfUnprivilegedRun(const std::function<void()>& body) {
  if (::geteuid() != 0) {
    CapturedLog log;
    body();
    return log.lines;
  }
  int fds[2];
  if (::pipe(fds) != 0) return {"pipe failed"};
  pid_t pid = fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(3);
    std::string out;
    {
      CapturedLog log;
      body();
      for (auto& l : log.lines) out += l + "\n";
    }
    if (::write(fds[1], out.data(), out.size()) < 0) _exit(4);
    _exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"the unprivileged child failed"};
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  return lines;
}

// A folder the game may not write or read: one true line at start, nothing moved, and no second line when
// a save then fails for the same reason.
TEST(PreferenceStore, AFolderItCannotWriteOrReadIsOneTrueLine) {
  struct Case {
    const char* what;
    std::filesystem::perms mode;
    const char* says;
  } cases[] = {
      {"read-only", std::filesystem::perms(0555),
       "is damaged (the file is empty); cannot move it aside (Permission denied), so nothing will be saved"},
      {"unreadable", std::filesystem::perms(0), "cannot read the data folder"},
  };
  for (auto& c : cases) {
    test::TempDir dir;
    dir.write("data/prefs.txt", "");
    std::filesystem::path data = dir.path() / "data";
    std::filesystem::permissions(data, c.mode);
    auto lines = logOfUnprivilegedRun([&] {
      eng::PreferenceStore store(data);
      store.setInt("totalCoins", 1);
      store.flush();
    });
    std::filesystem::permissions(data, std::filesystem::perms::owner_all);
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << c.what << ": " << lines[0];
    EXPECT_TRUE(damagedFiles(data).empty()) << c.what;
  }
}

// The folder's mode belongs to whoever made it: only a folder the store creates is made private.
TEST(PreferenceStore, OnlyAFolderItCreatesIsMadePrivate) {
  test::TempDir dir;
  for (auto mode : {std::filesystem::perms(01777), std::filesystem::perms(0755)}) {
    std::filesystem::path existing = dir.path() / "existing";
    std::filesystem::create_directory(existing);
    std::filesystem::permissions(existing, mode);
    eng::PreferenceStore store(existing);
    store.setInt("a", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(std::filesystem::status(existing).permissions() & std::filesystem::perms::mask, mode);
    std::filesystem::remove_all(existing);
  }
  eng::PreferenceStore created(dir.path() / "new" / "curbside");
  created.setInt("a", 1);
  ASSERT_TRUE(created.flush());
  EXPECT_EQ(
      std::filesystem::status(dir.path() / "new" / "curbside").permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_all);
}

// A second store on a folder another one holds reads what is there but never writes, moves or repairs;
// its save fails with one line, and the holder's values stand.
TEST(PreferenceStore, ASecondStoreOnAHeldFolderReadsButNeverWrites) {
  test::TempDir dir;
  eng::PreferenceStore owner(dir.path());
  owner.setInt("totalCoins", 1500);
  ASSERT_TRUE(owner.flush());
  overwrite(dir, "prefs.bak", "nonsense");
  {
    CapturedLog log;
    eng::PreferenceStore second(dir.path());
    EXPECT_TRUE(second.heldByAnother());
    EXPECT_EQ(second.getInt("totalCoins"), 1500);
    second.setInt("totalCoins", 7);
    EXPECT_FALSE(second.flush());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("another running game is using this folder"), std::string::npos)
        << log.lines[0];
  }
  EXPECT_TRUE(damagedFiles(dir.path()).empty());
  EXPECT_EQ(eng::PreferenceStore(dir.path()).getInt("totalCoins"), 1500);
}

// A process saving as fast as it can while another reads the folder over and over: every read sees a
// state that was set, and nothing is ever taken for damaged.
TEST(PreferenceStore, ReadersBesideAWriterNeverSeeDamage) {
  test::TempDir dir;
  { eng::PreferenceStore(dir.path()).setInt("a", 0); }
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    eng::Log::setStderr(false);
    eng::PreferenceStore store(dir.path());
    for (int a = 1;; ++a) {
      store.setInt("a", a);
      store.setInt("b", 2 * a);
      store.flush();
    }
  }
  CapturedLog log;
  int seen = 0;
  for (int i = 0; i < 20000 && seen < 2000; ++i) {
    eng::PreferenceStore reader(dir.path());
    ASSERT_EQ(reader.getInt("b"), 2 * reader.getInt("a")) << "read " << i;
    seen = reader.getInt("a");
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(log.lines.empty()) << log.lines[0];
  EXPECT_TRUE(damagedFiles(dir.path()).empty());
}

// A writer killed at random moments, a few hundred times, always leaves a store that loads to a state it
// had set: b is always twice a, and a never goes backwards.
TEST(PreferenceStore, KilledWriterAlwaysLeavesAStateItHadSet) {
  // All runs share this directory, so each writer carries on from what the last one left.
  test::TempDir dir;
  std::mt19937 rng(42);
  int lastA = 0;
  const int kRuns = 300;
  for (int run = 0; run < kRuns; ++run) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child never leaves its loop, so it cannot reach the assertions or delete the parent's
    // directory; only the kill ends it.
    if (pid == 0) {
      eng::Log::setStderr(false);
      eng::PreferenceStore store(dir.path());
      for (int a = store.getInt("a") + 1;; ++a) {
        store.setInt("a", a);
        // Between the two calls the pair does not match in memory, so a matching pair on disk
        // shows that a whole flush was kept.
        store.setInt("b", 2 * a);
        store.flush();
      }
    }
    // The delay is 0 to 4 ms, so some writers may die before they save anything. That is why a may
    // stay equal to its last value below.
    usleep(std::uniform_int_distribution<int>(0, 4000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    // The writer must be gone before the store is opened, or it could still be changing the files.
    waitpid(pid, &status, 0);
    CapturedLog log;
    eng::PreferenceStore store(dir.path());
    int a = store.getInt("a");
    ASSERT_EQ(store.getInt("b"), 2 * a) << "run " << run;
    ASSERT_GE(a, lastA) << "run " << run;
    // The message is evaluated only on failure, when there is a first line to print.
    ASSERT_TRUE(log.lines.empty()) << "run " << run << ": " << log.lines[0];
    lastA = a;
  }
  // If no writer ever saved, a and b would both read 0 and every check above would pass for
  // nothing.
  EXPECT_GT(lastA, 0);
}

}  // namespace
