// musicmaker: writes the game's music from its scores.
//
//   musicmaker [--content DIR] [--check] [--render] [--soundfont FILE] [NAME ...]
//
// Reads every score DIR/music/scores/NAME.txt (DIR defaults to the source tree's content folder; the
// format is in Score.h) and writes DIR/music/midi/NAME.mid: the intro and one pass of the loop, with
// "loopStart" and "loopEnd" markers, for anyone who would rather edit the piece in a sequencer. The same
// score always gives the same file byte for byte. With --check nothing is written: the exit status says
// whether the MIDI files are what the scores give. With --render it also records each piece into
// DIR/music/NAME.ogg, the file the game plays (see MusicRenderer.h; needs fluidsynth, sox and oggenc and
// a General MIDI sound font, by default MuseScore General). Names limit the run to those scores.
//
// Exit status: 0 done (or up to date), 1 out of date (--check) or a failed recording, 2 bad input, with
// one line "FILE:LINE: what is wrong" on standard error.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "MidiWriter.h"
#include "MusicRenderer.h"
#include "Performance.h"
#include "ScoreError.h"
#include "ScoreReader.h"

namespace {

const char* kDefaultSoundFont = "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3";

int usage() {
  std::cerr << "usage: musicmaker [--content DIR] [--check] [--render] [--soundfont FILE] [NAME ...]\n";
  return 2;
}

bool readFile(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path content = CURBSIDE_CONTENT_DIR, soundFont = kDefaultSoundFont;
  bool check = false, render = false;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--content" && i + 1 < argc)
      content = argv[++i];
    else if (a == "--soundfont" && i + 1 < argc)
      soundFont = argv[++i];
    else if (a == "--check")
      check = true;
    else if (a == "--render")
      render = true;
    else if (!a.empty() && a[0] != '-')
      only.push_back(a);
    else
      return usage();
  }
  if (check && render) return usage();
  const std::filesystem::path scores = content / "music" / "scores", midi = content / "music" / "midi";
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(scores, ec))
    if (e.path().extension() == ".txt") files.push_back(e.path());
  if (ec) {
    std::cerr << scores.string() << ": cannot be read\n";
    return 2;
  }
  std::sort(files.begin(), files.end());
  if (render && !std::filesystem::exists(soundFont)) {
    std::cerr << soundFont.string() << ": no such sound font (install musescore-general-soundfont-small)\n";
    return 2;
  }
  int status = 0;
  for (const auto& file : files) {
    const std::string name = file.stem().string();
    if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
    std::string text;
    if (!readFile(file, text)) {
      std::cerr << file.string() << ": cannot be read\n";
      return 2;
    }
    musicmaker::Score score;
    try {
      score = musicmaker::ScoreReader::read(text, file.string());
    } catch (const musicmaker::ScoreError& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
    const std::string bytes = musicmaker::MidiWriter::write(score, musicmaker::Performance::play(score));
    const std::filesystem::path out = midi / (name + ".mid");
    if (check) {
      std::string old;
      if (!readFile(out, old) || old != bytes) {
        std::cerr << out.string() << ": out of date (run musicmaker)\n";
        status = 1;
      }
      continue;
    }
    std::filesystem::create_directories(midi, ec);
    std::ofstream f(out, std::ios::binary);
    f << bytes;
    if (!f) {
      std::cerr << out.string() << ": cannot be written\n";
      return 1;
    }
    if (render) {
      const std::filesystem::path ogg = content / "music" / (name + ".ogg");
      std::string error;
      std::cout << "musicmaker: recording " << ogg.string() << std::endl;
      if (!musicmaker::MusicRenderer::render(score, soundFont, ogg, error)) {
        std::cerr << ogg.string() << ": " << error << "\n";
        status = 1;
      }
    }
  }
  return status;
}
