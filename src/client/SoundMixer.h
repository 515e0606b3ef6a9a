#pragma once
// SoundMixer: plays what the audio system lists through SDL_mixer, and the player's taxi. Every voice gets a
// channel of its own (more are opened when all are busy), so one-shots overlap; each frame every channel's
// volume is set to the voice's heard volume, so mute, the listener's enabled flag and the global volume apply
// at once. The taxi's engine is six loops (low, mid and high revs, on and off load) crossfaded by EngineRevs
// from its speed and throttle, with gear changes, on a channel of its own, louder as it goes faster and
// silent while nothing is heard; with the loops missing, content/audio/Engine.wav pitched by speed stands
// in. A taxi that plays its own looping Engine clip has the engine in its place, at that source's volume
// (muting it mutes the engine). The tyres squeal on a second channel of their own while the taxi slides
// sideways, brakes hard or locks its rear wheels at speed; the horn sounds on horn(); the till chimes
// whenever the cash goes up during a level, and the indicator ticks while the taxi noses into a bay.
// All of these follow the listener's volume and the effects volume.
//
// Sounds placed in space pan to their side (a channel's panning); their looping ones (the city's cars,
// crowds and parts of town) play instead through one channel of their own, on which each is read at its
// source's pitch: up to kPlacedLoops at once, the loudest, gliding in and out. Voices the audio system
// culls get no channel until they are audible again (a culled loop starts over; a one-shot is dropped).
//
// The music goes through a MusicPlayer of its own, on SDL_mixer's music channel.
//
// When no audio device opens the game runs silent; that is said once in the log.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/EngineRevs.h"

namespace eng {
class World;
class SceneObject;
class VehicleController;
class AudioSystem;
}  // namespace eng

namespace client {

class MusicPlayer;

class SoundMixer {
 public:
  SoundMixer();
  ~SoundMixer();
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  // Opens the audio device (SDL's audio subsystem must be initialised). Returns false, having logged
  // once, when there is none.
  bool open(const std::filesystem::path& contentDir);
  bool isOpen() const { return open_; }

  // After each frame: starts, stops and sets the volume of every voice; moves the engine hum of `car`
  // (the player's taxi, null when there is none); follows the music system.
  void update(eng::World& world, float realDt, eng::SceneObject* car);

  // Sounds the horn (the player pressed it).
  void horn();

  // The engine hum's loudness (0..1) and playback rate for a speed, before the listener's volume.
  static float humVolume(float speedKmh);
  static float humPitch(float speedKmh);
  // How loud the tyres squeal (0..1): sideways speed in m/s, brake and hand brake as the driver holds them.
  static float squealAmount(float speedKmh, float lateralSpeed, float brake, bool handBrake);

  // How many placed loops sound at once (the loudest); the others wait, silent, for a free place.
  static constexpr int kPlacedLoops = 12;

 private:
  struct Hum;
  struct Placed;
  struct Chunk;
  Chunk* chunk(const std::filesystem::path& file);
  int play(Chunk& c, bool loop);
  void release(unsigned long long voice);
  void panChannel(int channel, float pan);
  void placedLoops(const eng::AudioSystem& audio, float realDt);
  void oneShot(const char* name, float volume);
  void taxiSounds(eng::World& world, float realDt, eng::SceneObject* car, eng::VehicleController* vehicle,
                  float speed);

  static constexpr int kSquealChannel = 1;
  static constexpr int kPlacedChannel = 2;
  static constexpr int kReservedChannels = 3;
  static constexpr float kIndicatorPeriod = 0.4f;

  bool open_ = false;
  int channels_ = 0;
  std::map<std::filesystem::path, std::unique_ptr<Chunk>> chunks_;
  std::map<unsigned long long, int> voiceChannel_;  // voice id -> channel
  std::vector<unsigned long long> channelVoice_;    // channel -> voice id playing on it (0: none)
  std::vector<float> channelPan_;                   // channel -> the pan it was given last
  std::unique_ptr<Placed> placed_;
  std::vector<std::pair<float, unsigned long long>> loudest_;  // placed loops heard: volume, voice
  std::unique_ptr<Hum> hum_;
  std::unique_ptr<MusicPlayer> music_;
  std::filesystem::path contentDir_;
  EngineRevs revs_;
  float heard_ = 0.0f, squeal_ = 0.0f, indicatorIn_ = 0.0f;
  int coins_ = 0;
  bool coinsSeen_ = false;
};

}  // namespace client
