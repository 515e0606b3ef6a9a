#pragma once
// MusicTrack: a piece of music (content/music/NAME.ogg, Ogg Vorbis). Loading reads the stream's headers
// and its last page: the sample rate, the length, and the loop points the comments LOOPSTART and
// LOOPLENGTH (or LOOPEND) give in samples, as SDL_mixer reads them. A track with loop points plays its
// start once and then repeats from loopStart to loopEnd for as long as it plays; one without is played
// once. The window's music player streams the file itself from `file`.
#include <filesystem>
#include <memory>
#include <string>

namespace eng {

class MusicTrack {
 public:
  static constexpr const char* kAssetKind = "music track";

  std::filesystem::path file;  // empty for tracks made in code
  int sampleRate = 0;
  long long samples = 0;     // the whole stream
  long long loopStart = 0;   // samples
  long long loopLength = 0;  // samples; 0: played once

  bool loops() const { return loopLength > 0; }
  double length() const { return sampleRate > 0 ? static_cast<double>(samples) / sampleRate : 0.0; }
  double loopStartSeconds() const {
    return sampleRate > 0 ? static_cast<double>(loopStart) / sampleRate : 0.0;
  }
  double loopEndSeconds() const {
    return sampleRate > 0 ? static_cast<double>(loopStart + loopLength) / sampleRate : 0.0;
  }

  // Reads an .ogg file. On failure returns null and sets `error` (what is wrong, and where when that
  // helps).
  static std::shared_ptr<const MusicTrack> load(const std::filesystem::path& file, std::string& error);
  // A track with no file, for tests: `seconds` long at 1000 samples a second, looping from `loopStart`
  // for `loopLength` seconds when that is above 0.
  static std::shared_ptr<const MusicTrack> ofLength(double seconds, double loopStart = 0,
                                                    double loopLength = 0);
};

}  // namespace eng
