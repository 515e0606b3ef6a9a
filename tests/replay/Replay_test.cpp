/*
 * Encodes a made-up run, decodes it and compares the two, then damages the encoded bytes in one
 * way after another and checks that each is refused with its own short message. The sample run is
 * the shared starting point, for the round trip in memory and on disk as well as for the damage. A
 * last test checks that the content version, which ties a replay to the level data it was recorded
 * on, changes when that data does.
 */
#include "replay/Replay.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TestWorld.h"

namespace {

// Stands in the encoded run and is what decode is told to expect; a different expected number
// makes it refuse the file.
constexpr uint64_t kContent = 0x1234abcd5678ef01ull;

// A run with every kind of frame: held inputs that repeat, changed pedals, a changed frame time, the
// hand brake on and off, keys and presses, and poses that move back and forth.
replay::Replay sampleRun() {
  replay::Replay r;
  r.contentVersion = kContent;
  r.start.kind = replay::RunKind::FreeRide;
  r.start.id = 7;
  r.start.level = 3;
  r.start.taxi = 2;
  r.start.loadPending = true;
  r.start.adsManagerAlive = true;
  // Values such as 1e-9 and 0.1f would suffer from rounding, and they are compared exactly
  // afterwards, so the clock has to be stored at full precision.
  r.start.clock = {1234, 20.5, 21.25, 1e-9, 0.1f};
  // The top bits are set in some words, so a generator state that lost its upper half or its sign
  // bit on the way would show.
  r.start.random = {{1, 2, 3, 0xffffffffffffffffull}, 42, true};
  r.start.adRandom = {{5, 0x8000000000000000ull, 7, 8}, 43, true};
  r.start.store = {{"totalCoins", 12500}, {"GDPRPolicy", -1}, {"key with spaces", 0}};
  r.start.pickPassengerCount = 2;
  r.start.heldKeys = {3, 40};
  for (int i = 0; i < 500; ++i) {
    replay::ReplayFrame f;
    f.throttle = i < 100 ? 0.0f : 1.0f;
    // Past frame 300 the steering differs from one frame to the next, so these frames cannot be
    // folded into one long repeat as the earlier ones can.
    f.steering = i > 300 ? -0.25f * static_cast<float>(i % 4) : 0.0f;
    f.reverse = i == 200 ? 0.5f : 0.0f;
    f.handBrake = i >= 250 && i < 260;
    f.dt = i == 50 ? 0.1 : 1.0 / 60.0;
    if (i == 10) f.presses = {0};
    if (i == 11) f.releases = {0};
    if (i == 12) f.clicks = {"/Canvas/Objective/Ok", "/Canvas/Phone/Answer"};
    r.frames.push_back(f);
  }
  // The steps are negative as well as positive, and the turn reaches -83 * 300 = -24900, which
  // still fits in 16 bits.
  for (int i = 0; i < 84; ++i)
    r.poses.push_back({i * 150, -i, 1000000 - i * 37, static_cast<int16_t>(-i * 300), 0, 12000, 32767});
  r.outcome = {95, 500, 3, 4210};
  return r;
}

// A failed ASSERT leaves only this helper, not the test that called it. The size checks are fatal
// because the loops after them index both runs by the length of the first.
void expectSame(const replay::Replay& a, const replay::Replay& b) {
  EXPECT_EQ(a.contentVersion, b.contentVersion);
  EXPECT_EQ(a.start.kind, b.start.kind);
  EXPECT_EQ(a.start.id, b.start.id);
  EXPECT_EQ(a.start.level, b.start.level);
  EXPECT_EQ(a.start.taxi, b.start.taxi);
  EXPECT_EQ(a.start.scene, b.start.scene);
  EXPECT_EQ(a.start.loadPending, b.start.loadPending);
  EXPECT_EQ(a.start.adsManagerAlive, b.start.adsManagerAlive);
  EXPECT_EQ(a.start.clock.frame, b.start.clock.frame);
  EXPECT_EQ(a.start.clock.time, b.start.clock.time);
  EXPECT_EQ(a.start.clock.unscaledTime, b.start.clock.unscaledTime);
  EXPECT_EQ(a.start.clock.physicsAccumulator, b.start.clock.physicsAccumulator);
  EXPECT_EQ(a.start.clock.timeScale, b.start.clock.timeScale);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.start.random.s[i], b.start.random.s[i]);
  EXPECT_EQ(a.start.random.seed, b.start.random.seed);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.start.adRandom.s[i], b.start.adRandom.s[i]);
  EXPECT_EQ(a.start.adRandom.seed, b.start.adRandom.seed);
  EXPECT_EQ(a.start.store, b.start.store);
  EXPECT_EQ(a.start.pickPassengerCount, b.start.pickPassengerCount);
  EXPECT_EQ(a.start.heldKeys, b.start.heldKeys);
  ASSERT_EQ(a.frames.size(), b.frames.size());
  for (size_t i = 0; i < a.frames.size(); ++i) {
    const auto &x = a.frames[i], &y = b.frames[i];
    // Fatal, so that one slip in the frame order reports the first wrong frame rather than
    // hundreds. Presses, releases and clicks are compared apart from the held inputs.
    ASSERT_TRUE(x.sameInputAs(y) && x.presses == y.presses && x.releases == y.releases &&
                x.clicks == y.clicks)
        << "frame " << i;
  }
  ASSERT_EQ(a.poses.size(), b.poses.size());
  for (size_t i = 0; i < a.poses.size(); ++i) {
    EXPECT_EQ(a.poses[i].x, b.poses[i].x);
    EXPECT_EQ(a.poses[i].z, b.poses[i].z);
    EXPECT_EQ(a.poses[i].qx, b.poses[i].qx);
  }
  EXPECT_EQ(a.outcome.completionSeconds, b.outcome.completionSeconds);
  EXPECT_EQ(a.outcome.completedFrames, b.outcome.completedFrames);
  EXPECT_EQ(a.outcome.rides, b.outcome.rides);
  EXPECT_EQ(a.outcome.earnings, b.outcome.earnings);
}

TEST(Replay, EncodesEveryKindOfFrameCompactlyAndReadsItBack) {
  const replay::Replay run = sampleRun();
  const std::vector<uint8_t> bytes = replay::encode(run);
  std::string error;
  auto back = replay::decode(bytes, kContent, error);
  ASSERT_TRUE(back) << error;
  expectSame(run, *back);

  test::TempDir dir;
  // Nothing here makes the replays folder, so writeFile has to create it.
  ASSERT_TRUE(replay::writeFile(dir.path() / "replays" / "a.replay", run, error)) << error;
  auto fromFile = replay::readFile(dir.path() / "replays" / "a.replay", kContent, error);
  ASSERT_TRUE(fromFile) << error;
  expectSame(run, *fromFile);

  // A minute with the pedals held costs a few bytes, not a record a frame.
  replay::Replay held = run;
  // Frame 150 has full throttle and no presses, and 3600 copies are a minute at 60 frames a
  // second. Subtracting the size of the same run without frames leaves the cost of the frames
  // alone: under 40 bytes, where even one byte a frame would take 3600.
  held.frames.assign(3600, run.frames[150]);
  EXPECT_LT(replay::encode(held).size() -
                replay::encode(replay::Replay{held.contentVersion, held.start, {}, held.poses, held.outcome})
                    .size(),
            40u);
}

// Rewrites the checksum after a change, so that what is tested is the check after it.
void reseal(std::vector<uint8_t>& b) {
  // The checksum covers everything but the last four bytes, which hold it lowest byte first:
  // 0x11223344 is stored as 44 33 22 11. The buffer must have at least four bytes, or the
  // subtraction wraps round.
  const uint32_t crc = replay::crc32(b.data(), b.size() - 4);
  for (int i = 0; i < 4; ++i) b[b.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
}

TEST(Replay, RefusesDamagedOldAndForeignFilesWithOneLine) {
  const std::vector<uint8_t> good = replay::encode(sampleRun());
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    uint64_t content;
    const char* says;
  };
  // The expected texts also fix which check answers first: a file cut in half is called cut short,
  // not a checksum error, and an empty one is not a replay at all.
  const std::vector<Case> cases = {
      {"truncated", [](auto& b) { b.resize(b.size() / 2); }, kContent, "cut short"},
      {"header cut", [](auto& b) { b.resize(12); }, kContent, "cut short"},
      {"empty", [](auto& b) { b.clear(); }, kContent, "not a replay"},
      {"another kind of file", [](auto& b) { b[0] = '{'; }, kContent, "not a replay"},
      {"a byte changed", [](auto& b) { b[40] ^= 0x10; }, kContent, "checksum"},
      {"checksum changed", [](auto& b) { b.back() ^= 1; }, kContent, "checksum"},
      {"bytes past the end", [](auto& b) { b.push_back(0); }, kContent, "past its end"},
      {"other content", [](auto&) {}, kContent + 1, "other content"},
      {"older file version",
       [](auto& b) {
         // Byte 8 is the lowest byte of the file version, right after the eight letters that open
         // a replay. Without the reseal the checksum would be refused instead.
         b[8] = 0;
         reseal(b);
       },
       kContent, "another version of the game (file version 0"},
      {"newer file version",
       [](auto& b) {
         b[8] = 9;
         reseal(b);
       },
       kContent, "file version 9"},
      // Sealed again over garbage: the parser itself must refuse it, not read past the end.
      {"payload garbage with a good checksum",
       [](auto& b) {
         // The first 22 bytes stay as encoded, so the checks on the file's kind and version still
         // pass. Writing i + 4 on the left keeps the bound from wrapping on a short buffer.
         for (size_t i = 22; i + 4 < b.size(); ++i) b[i] = 0xff;
         reseal(b);
       },
       kContent, "do not parse"},
  };
  for (const Case& c : cases) {
    // Each case damages its own copy, so the changes do not add up.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    std::string error;
    EXPECT_FALSE(replay::decode(bytes, c.content, error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    // The message must stay on one line, as it is meant to be logged or shown whole.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
  }

  test::TempDir dir;
  // The temporary stream closes at the end of this statement, so the 30 bytes are on disk before
  // readFile opens the file.
  std::ofstream(dir.path() / "cut.replay", std::ios::binary)
      .write(reinterpret_cast<const char*>(good.data()), 30);
  std::string error;
  EXPECT_FALSE(replay::readFile(dir.path() / "cut.replay", kContent, error));
  EXPECT_NE(error.find("cut.replay: cut short"), std::string::npos) << error;
  // This file was never written; the message still has to name it.
  EXPECT_FALSE(replay::readFile(dir.path() / "none.replay", kContent, error));
  EXPECT_NE(error.find("none.replay: cannot be read"), std::string::npos) << error;
}

TEST(Replay, ContentVersionFollowsTheLevelSceneAndTemplates) {
  test::TempDir a;
  a.write("scenes/GamePlay.json", "{}");
  a.write("templates/LevelTaxiA.json", "{\"a\": 1}");
  const uint64_t before = replay::contentVersion(a.path());
  test::TempDir b;
  b.write("scenes/GamePlay.json", "{}");
  // Same file names and same sizes, with one digit changed, so the version has to depend on what
  // the template says.
  b.write("templates/LevelTaxiA.json", "{\"a\": 2}");
  EXPECT_NE(before, replay::contentVersion(b.path()));
  // Reading the unchanged folder again gives the same number, without which no recorded run would
  // ever match its content.
  EXPECT_EQ(before, replay::contentVersion(a.path()));
}

}  // namespace
