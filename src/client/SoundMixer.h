#pragma once
// SoundMixer: plays what the audio system lists through SDL_mixer. Every voice gets a channel of its own
// (more are opened when all are busy), so one-shots overlap; each frame every channel's volume is set to
// the voice's heard volume, so mute, the listener's enabled flag and the global volume apply at once.
// The taxi's engine hum (content/audio/Engine.wav, looped on a channel of its own) follows the player's
// speed: louder and higher as it goes faster, silent while nothing is heard. A taxi that plays its own
// looping Engine clip has the hum in its place, at that source's volume (muting it mutes the hum).
//
// The music goes through a MusicPlayer of its own, on SDL_mixer's music channel.
//
// When no audio device opens the game runs silent; that is said once in the log.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class World;
class SceneObject;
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

  // The engine hum's loudness (0..1) and playback rate for a speed, before the listener's volume.
  static float humVolume(float speedKmh);
  static float humPitch(float speedKmh);

 private:
  struct Hum;
  struct Chunk;
  Chunk* chunk(const std::filesystem::path& file);
  int play(Chunk& c, bool loop);

  bool open_ = false;
  int channels_ = 0;
  std::map<std::filesystem::path, std::unique_ptr<Chunk>> chunks_;
  std::map<unsigned long long, int> voiceChannel_;  // voice id -> channel
  std::vector<unsigned long long> channelVoice_;    // channel -> voice id playing on it (0: none)
  std::unique_ptr<Hum> hum_;
  std::unique_ptr<MusicPlayer> music_;
};

}  // namespace client
