/*
 * Compares the music system's serial, pause and gain with the values last passed on, and calls
 * SDL_mixer only for what differs.
 */
#include "client/MusicPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Str.h"
#include "engine/media/MusicSystem.h"
#include "engine/platform/Log.h"

namespace client {

struct MusicPlayer::Stream {
  Mix_Music* music = nullptr;  // null: the file could not be opened (said once)
  ~Stream() {
    if (music) Mix_FreeMusic(music);
  }
};

MusicPlayer::MusicPlayer() = default;

MusicPlayer::~MusicPlayer() {
  // Playback stops first, so no stream is freed while it sounds.
  Mix_HaltMusic();
  streams_.clear();
}

MusicPlayer::Stream* MusicPlayer::stream(const std::filesystem::path& file) {
  // A file that fails keeps its entry with null music, so it is neither opened nor logged again.
  auto& s = streams_[file];
  if (!s) {
    s = std::make_unique<Stream>();
    s->music = Mix_LoadMUS(file.string().c_str());
    if (!s->music) eng::Log::warning(eng::str(file.string(), ": cannot play (", Mix_GetError(), ")"));
  }
  return s.get();
}

void MusicPlayer::update(const eng::MusicSystem& music) {
  if (music.serial() != serial_) {
    serial_ = music.serial();
    Mix_HaltMusic();
    paused_ = false;
    const eng::MusicTrack* track = music.current().get();
    if (track && !track->file.empty())
      if (Stream* s = stream(track->file); s->music) Mix_PlayMusic(s->music, track->loops() ? -1 : 0);
  }
  // Runs after the start above, which clears paused_, so a piece that begins during a pause is
  // paused at once.
  if (music.paused() != paused_) {
    paused_ = music.paused();
    if (paused_)
      Mix_PauseMusic();
    else
      Mix_ResumeMusic();
  }
  // A gain of 0.5 gives 64 of 128. The initial volume_ of -1 matches no result, so the first
  // update sends one.
  const int volume = static_cast<int>(std::lround(std::clamp(music.gain(), 0.0f, 1.0f) * MIX_MAX_VOLUME));
  if (volume != volume_) {
    volume_ = volume;
    Mix_VolumeMusic(volume);
  }
}

}  // namespace client
