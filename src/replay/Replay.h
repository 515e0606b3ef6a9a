#pragma once
// Replay: one recorded run — the moment it began, the input of every frame after it, where the taxi was
// every few frames and how the run ended — and its file format.
//
// The engine is deterministic: the same state at the start and the same input stream give the same game
// to the frame. So a replay keeps no game state beyond what its start needs (the clocks, the random
// generators, the preference store and the shared level state) and the inputs from outside: the real
// frame time, the driving inputs, keys pressed and let go, and buttons pressed between frames. The taxi's
// poses are kept too, every kPoseEvery frames: a ghost is drawn from them without simulating anything,
// and a player checks its own taxi against them, so a run that goes its own way is stopped, never shown
// wrong.
//
// File (all numbers little-endian):
//   "CURBRPLY"              8 bytes
//   file version            u16 (kFileVersion)
//   content version         u64 (contentVersion() of the content it was recorded on)
//   payload length          u32
//   payload                 the start, the frames, the poses and the outcome (Replay.cpp)
//   checksum                u32, CRC-32 of every byte before it
// decode() refuses, in this order: a file too short for its header or not a replay, another file
// version, a length that does not match, a bad checksum, other content, a payload that does not parse.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Random.h"

namespace replay {

// 2: the start holds the ad networks' own random stream. 3: the outcome, a free ride's rides and earnings.
inline constexpr uint16_t kFileVersion = 3;
inline constexpr int kPoseEvery = 6;  // ten poses a second at 60 frames a second
// The longest run a replay holds: two hours at 60 frames a second (a level lasts minutes).
inline constexpr uint64_t kMaxFrames = 2ull * 60 * 60 * 60;

// What was played: a level of the city jobs, or a free ride (whose id the free ride chooses).
enum class RunKind : uint8_t { Level = 0, FreeRide = 1 };

struct ReplayStart {
  RunKind kind = RunKind::Level;
  int id = 0;  // the level index, or the free ride's id
  int level = 0;
  int taxi = 0;
  std::string scene = "GamePlay";
  // true: the run began with the scene's load requested, completing at step 2 of the first frame;
  // false: the scene was loaded before the first frame (a run started in the level scene).
  bool loadPending = false;
  bool adsManagerAlive = false;  // the ad manager already ran when the level began
  eng::World::Clock clock;
  eng::Random::State random{};
  eng::RandomStream::State adRandom{};  // the simulated ad networks' stream
  std::map<std::string, int> store;     // the whole preference store
  int pickPassengerCount = 0;
  std::vector<uint8_t> heldKeys;  // eng::Key values down when the run began
};

struct ReplayFrame {
  double dt = 1.0 / 60.0;  // the real frame time the world stepped by
  float throttle = 0, reverse = 0, steering = 0;
  bool handBrake = false;
  std::vector<uint8_t> presses, releases;  // eng::Key values queued for this frame
  std::vector<std::string> clicks;         // buttons pressed before this frame, by path, in order

  bool sameInputAs(const ReplayFrame& o) const {
    return dt == o.dt && throttle == o.throttle && reverse == o.reverse && steering == o.steering &&
           handBrake == o.handBrake;
  }
  bool hasEvents() const { return !presses.empty() || !releases.empty() || !clicks.empty(); }
};

// A taxi pose, taken before frame i * kPoseEvery: millimetres, and the rotation's parts times 32767.
struct Pose {
  int32_t x = 0, y = 0, z = 0;
  int16_t qx = 0, qy = 0, qz = 0, qw = 32767;
};

struct Outcome {
  int completionSeconds = 0;     // as the level counts it; a free ride: the session's game seconds
  uint64_t completedFrames = 0;  // frames from the start to the completion dialog (or the last drop-off)
  int rides = 0;                 // a free ride: rides delivered in the session, the last one at its end
  int earnings = 0;              // a free ride: what those rides paid, fares and tips
};

struct Replay {
  uint64_t contentVersion = 0;
  ReplayStart start;
  std::vector<ReplayFrame> frames;
  std::vector<Pose> poses;
  Outcome outcome;
};

// Bytes of a replay file.
std::vector<uint8_t> encode(const Replay& replay);
// The replay in `bytes`, or nullopt with `error` set to what is wrong (no file name: the caller adds it).
// `expectedContent` is the content version of the game reading it.
std::optional<Replay> decode(const std::vector<uint8_t>& bytes, uint64_t expectedContent, std::string& error);

// Writes atomically (a temporary file renamed over the old one). False with `error` on failure.
bool writeFile(const std::filesystem::path& file, const Replay& replay, std::string& error);
// Reads and decodes; on any problem nullopt and `error` is one line naming the file and what is wrong.
std::optional<Replay> readFile(const std::filesystem::path& file, uint64_t expectedContent,
                               std::string& error);

// A fingerprint of the content a run plays on: the level scene and every object template. Another
// city, another taxi tuning or another level gives another number. Computed once per folder and run.
uint64_t contentVersion(const std::filesystem::path& contentDir);

uint32_t crc32(const uint8_t* data, size_t size);

}  // namespace replay
