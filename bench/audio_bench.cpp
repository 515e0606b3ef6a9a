// The audio work of a frame: the engine's loop mix and the city's placed loops for one device buffer (on
// the audio thread), and the audio system's bookkeeping with 32 voices sounding, plain or placed in space
// (on the game thread, once a frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "client/LoopMixer.h"
#include "client/SoundMixer.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "support/TestWorld.h"

namespace {

// Six one-second stereo loops at 44.1 kHz, all sounding, into a 1024-frame buffer (23 ms of sound).
void BM_EngineLoopMix(benchmark::State& state) {
  std::vector<std::vector<int16_t>> data(6, std::vector<int16_t>(44100 * 2));
  for (size_t l = 0; l < data.size(); ++l)
    for (size_t i = 0; i < data[l].size(); ++i)
      data[l][i] =
          static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.01 * static_cast<double>(l + 1)));
  std::vector<client::MixLoop> loops(6);
  for (size_t l = 0; l < loops.size(); ++l) {
    loops[l].samples = data[l].data();
    loops[l].frames = 44100;
    loops[l].rate = 0.7 + 0.2 * static_cast<double>(l);
    loops[l].fromGain = 0.3f;
    loops[l].toGain = 0.4f;
  }
  client::LoopMixer mixer;
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    mixer.mix(loops.data(), static_cast<int>(loops.size()), 2, out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EngineLoopMix)->Unit(benchmark::kMicrosecond);

// The city's placed loops: twelve, each at its own rate and panned, into a 1024-frame buffer.
void BM_PlacedLoopMix(benchmark::State& state) {
  std::vector<int16_t> data(22050 * 2 * 2);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<int16_t>(6000 * std::sin(i * 0.013));
  std::vector<client::MixLoop> loops(client::SoundMixer::kPlacedLoops);
  for (size_t l = 0; l < loops.size(); ++l) {
    loops[l].samples = data.data();
    loops[l].frames = 22050 * 2;
    loops[l].rate = 0.8 + 0.05 * static_cast<double>(l);
    loops[l].fromGain = 0.2f;
    loops[l].toGain = 0.25f;
    loops[l].fromPan = -0.5f + 0.08f * static_cast<float>(l);
    loops[l].toPan = loops[l].fromPan + 0.01f;
  }
  client::LoopMixer mixer;
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    mixer.mix(loops.data(), static_cast<int>(loops.size()), 2, out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlacedLoopMix)->Unit(benchmark::kMicrosecond);

// A frame of a scene where 32 sources play a looping clip each: the audio system's end of frame.
void BM_AudioFrame32Voices(benchmark::State& state) {
  test::TestWorld w;
  std::string scene = R"({"objects": [{"name": "Main Camera", "components": [{"type": "AudioListener"}]})";
  for (int i = 0; i < 32; ++i)
    scene +=
        R"(, {"name": "S)" + std::to_string(i) +
        R"(", "components": [{"type": "AudioSource", "clip": "Engine", "loop": true, "playOnStart": true}]})";
  w.load(scene + "]}");
  w.frames(2);
  for (auto _ : state) w.frames(1);
  state.counters["voices"] = static_cast<double>(w->system<eng::AudioSystem>().voices().size());
}
BENCHMARK(BM_AudioFrame32Voices)->Unit(benchmark::kMicrosecond);

// The same with sounds placed in space: `range(0)` sources, every other one spatial, round a listener
// that turns a little every frame, so each is placed again; 40 voices are over the budget and culled.
void BM_AudioFramePlacedVoices(benchmark::State& state) {
  test::TestWorld w;
  std::string scene = R"({"objects": [{"name": "Main Camera", "components": [{"type": "AudioListener"}]})";
  for (int i = 0; i < state.range(0); ++i)
    scene +=
        R"(, {"name": "S)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i % 7 * 9 - 30) +
        ", 0, " + std::to_string(i * 3 - 40) +
        R"(], "components": [{"type": "AudioSource", "clip": "CarPass", "loop": true, "playOnStart": true,
                 "spatial": )" +
        (i % 2 ? "true" : "false") + "}]}";
  w.load(scene + "]}");
  w.frames(2);
  eng::Transform& ears = w.object("/Main Camera").transform();
  float yaw = 0.0f;
  for (auto _ : state) {
    ears.setLocalEulerAngles({0, yaw += 0.5f, 0});
    w.frames(1);
  }
  state.counters["voices"] = static_cast<double>(w->system<eng::AudioSystem>().voices().size());
}
BENCHMARK(BM_AudioFramePlacedVoices)->Arg(32)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
