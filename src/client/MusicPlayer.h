#pragma once
// MusicPlayer: streams what the music system says through SDL_mixer's music channel. Each frame it starts
// the current piece when the system's serial changes (looping at the file's own loop points when it has
// them, which SDL_mixer reads from the LOOPSTART and LOOPLENGTH comments), halts it when nothing
// plays, follows pause and sets the gain. Files are opened once and kept; one that cannot be played is
// said once in the log and that piece stays silent.
//
// Needs an open audio device (SoundMixer opens it and owns this player).
#include <filesystem>
#include <map>
#include <memory>

namespace eng {
class MusicSystem;
}

namespace client {

class MusicPlayer {
 public:
  MusicPlayer();
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  void update(const eng::MusicSystem& music);

 private:
  struct Stream;
  Stream* stream(const std::filesystem::path& file);

  std::map<std::filesystem::path, std::unique_ptr<Stream>> streams_;
  unsigned long long serial_ = 0;
  bool paused_ = false;
  int volume_ = -1;
};

}  // namespace client
