/*
 * Plays the score into a temporary MIDI file and runs three programs on it in turn: fluidsynth
 * makes a WAV, sox cuts and levels it, oggenc encodes the cut. loopPoints gives both the length
 * sox keeps and the loop comments oggenc writes, so the two agree to the sample. The first program
 * that fails leaves its message in error and the later ones do not run.
 */
#include "MusicRenderer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "MidiWriter.h"
#include "Performance.h"

namespace musicmaker {
namespace {

// The arguments reach execvp as an array, so spaces or quotes in a title or path need no escaping.
bool run(const std::vector<std::string>& args, std::string& error) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    error = "cannot start " + args[0];
    return false;
  }
  if (pid == 0) {
    execvp(argv[0], argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = args[0] + (WIFEXITED(status) && WEXITSTATUS(status) == 127 ? " is not installed" : " failed");
  return false;
}

long long samples(double seconds) {
  return std::llround(seconds * MusicRenderer::kSampleRate);
}

}  // namespace

LoopPoints MusicRenderer::loopPoints(const Score& score) {
  const double tick = score.secondsPerTick();
  const double intro = score.barsOf(score.intro) * score.barTicks() * tick;
  LoopPoints p;
  if (score.loops()) {
    // At tempo 120 and meter 4 a bar lasts 2 s, so one bar of intro gives a start of 176400 and
    // four bars of loop a length of 352800.
    p.start = samples(intro + kTailSeconds);
    p.length = samples(score.barsOf(score.loop) * score.barTicks() * tick);
    p.total = p.start + p.length;
  } else {
    p.total = samples(intro + kTailSeconds);
  }
  return p;
}

bool MusicRenderer::render(const Score& score, const std::filesystem::path& soundFont,
                           const std::filesystem::path& out, std::string& error) {
  const double barSeconds = score.barTicks() * score.secondsPerTick();
  // Enough bars of the second pass to cover the tail and a second to spare.
  const int extraBars = score.loops() ? static_cast<int>(std::ceil((kTailSeconds + 1.0) / barSeconds)) : 0;
  const Performance perf = Performance::play(score, 1, extraBars);
  const int tailTicks = static_cast<int>(std::ceil((kTailSeconds + 1.0) / score.secondsPerTick()));

  std::error_code ec;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("musicmaker-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir, ec);
  const std::string mid = (dir / "take.mid").string(), raw = (dir / "take.wav").string(),
                    cut = (dir / "cut.wav").string();
  {
    // The end of this block closes the stream, which must happen before fluidsynth reads the file.
    std::ofstream f(mid, std::ios::binary);
    f << MidiWriter::write(score, perf, tailTicks);
    if (!f) {
      error = "cannot write " + mid;
      return false;
    }
  }
  const LoopPoints loop = loopPoints(score);
  // The suffix s makes sox count samples, not seconds.
  const std::string total = std::to_string(loop.total) + "s";
  bool ok = run({"fluidsynth", "-n", "-i", "-q", "-g", "0.6", "-r", std::to_string(kSampleRate), "-F", raw,
                 soundFont.string(), mid},
                error);
  std::vector<std::string> sox = {"sox", "-q", raw, cut, "trim", "0", total};
  if (!score.loops()) sox.insert(sox.end(), {"fade", "t", "0", total, "0.5"});
  // Levelling comes last, so the peak is taken from the part that is kept.
  sox.insert(sox.end(), {"gain", "-n", "-1"});
  ok = ok && run(sox, error);
  std::vector<std::string> enc = {"oggenc", "-Q", "-q", "0", "-c", "TITLE=" + score.title};
  if (score.loops())
    enc.insert(enc.end(), {"-c", "LOOPSTART=" + std::to_string(loop.start), "-c",
                           "LOOPLENGTH=" + std::to_string(loop.length)});
  enc.insert(enc.end(), {"-o", out.string(), cut});
  ok = ok && run(enc, error);
  std::filesystem::remove_all(dir, ec);
  return ok;
}

}  // namespace musicmaker
