#pragma once
// AudioClip: a sound asset (content/audio/NAME.wav). Loading reads only the RIFF/WAVE header: the length
// in seconds is what the headless mixer needs to keep time; the window's mixer opens the file itself from
// `file` when it first plays the clip.
#include <filesystem>
#include <memory>
#include <string>

namespace eng {

class AudioClip {
 public:
  static constexpr const char* kAssetKind = "audio clip";

  std::filesystem::path file;  // empty for clips made in code
  double length = 0.0;         // seconds
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;

  // Reads the header of a .wav file. On failure returns null and sets `error` (what is wrong, and where
  // in the file when that helps).
  static std::shared_ptr<const AudioClip> load(const std::filesystem::path& file, std::string& error);
  // A clip with no file, for tests and generated content.
  static std::shared_ptr<const AudioClip> ofLength(double seconds);
};

}  // namespace eng
