#include "client/SoundMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "client/MusicPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/MusicSystem.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Log.h"

namespace client {

struct SoundMixer::Chunk {
  Mix_Chunk* chunk = nullptr;  // null: the file could not be read (said once)
  ~Chunk() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

// The engine hum: a silent looping carrier on a reserved channel whose effect fills the stream with the
// engine sample read at a variable rate, which is how the pitch follows the speed. The rate is handed
// to the audio thread through an atomic; the sample itself never changes once loaded.
struct SoundMixer::Hum {
  static constexpr int kChannel = 0;
  Mix_Chunk* sample = nullptr;  // Engine.wav in the device's format
  std::vector<Uint8> silence;
  Mix_Chunk* carrier = nullptr;
  int deviceChannels = 2;
  std::atomic<float> rate{1.0f};
  double phase = 0.0;  // audio thread only
  bool playing = false;
  float level = 0.0f;  // the volume set last, main thread

  static void SDLCALL effect(int, void* stream, int len, void* self) {
    static_cast<Hum*>(self)->fill(static_cast<Sint16*>(stream), len);
  }
  void fill(Sint16* out, int len) {
    const int ch = deviceChannels;
    const Sint16* src = reinterpret_cast<const Sint16*>(sample->abuf);
    const long frames = static_cast<long>(sample->alen / (sizeof(Sint16) * static_cast<unsigned>(ch)));
    const int outFrames = len / static_cast<int>(sizeof(Sint16) * static_cast<unsigned>(ch));
    if (frames < 2) return;
    const double step = rate.load(std::memory_order_relaxed);
    for (int i = 0; i < outFrames; ++i) {
      const long a = static_cast<long>(phase);
      const long b = (a + 1) % frames;
      const float t = static_cast<float>(phase - static_cast<double>(a));
      for (int c = 0; c < ch; ++c)
        out[i * ch + c] = static_cast<Sint16>(src[a * ch + c] * (1.0f - t) + src[b * ch + c] * t);
      phase += step;
      while (phase >= static_cast<double>(frames)) phase -= static_cast<double>(frames);
    }
  }
  ~Hum() {
    if (carrier) {
      Mix_HaltChannel(kChannel);
      Mix_UnregisterAllEffects(kChannel);
      Mix_FreeChunk(carrier);
    }
    if (sample) Mix_FreeChunk(sample);
  }
};

SoundMixer::SoundMixer() = default;

SoundMixer::~SoundMixer() {
  if (!open_) return;
  music_.reset();
  hum_.reset();
  Mix_HaltChannel(-1);
  chunks_.clear();
  Mix_CloseAudio();
}

bool SoundMixer::open(const std::filesystem::path& contentDir) {
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    eng::Log::once(eng::LogLevel::Warning,
                   eng::str("no audio device (", Mix_GetError(), "): running silent"));
    return false;
  }
  open_ = true;
  channels_ = Mix_AllocateChannels(32);
  Mix_ReserveChannels(1);  // the engine hum's
  channelVoice_.assign(static_cast<size_t>(channels_), 0);
  music_ = std::make_unique<MusicPlayer>();

  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  const std::filesystem::path engine = contentDir / "audio" / "Engine.wav";
  auto hum = std::make_unique<Hum>();
  hum->sample = Mix_LoadWAV(engine.string().c_str());
  if (!hum->sample) {
    eng::Log::warning(eng::str(engine.string(), ": cannot play (", Mix_GetError(), "); no engine hum"));
    return true;
  }
  if (format != AUDIO_S16SYS || channels < 1) {
    eng::Log::warning("the audio device is not 16-bit: the engine hum keeps one pitch");
    hum->carrier = nullptr;
  } else {
    hum->deviceChannels = channels;
    hum->silence.assign(4096u * static_cast<unsigned>(channels) * sizeof(Sint16), 0);
    hum->carrier = Mix_QuickLoad_RAW(hum->silence.data(), static_cast<Uint32>(hum->silence.size()));
    if (hum->carrier) Mix_RegisterEffect(Hum::kChannel, &Hum::effect, nullptr, hum.get());
  }
  Mix_Volume(Hum::kChannel, 0);
  Mix_PlayChannel(Hum::kChannel, hum->carrier ? hum->carrier : hum->sample, -1);
  hum->playing = true;
  hum_ = std::move(hum);
  return true;
}

SoundMixer::Chunk* SoundMixer::chunk(const std::filesystem::path& file) {
  auto& c = chunks_[file];
  if (!c) {
    c = std::make_unique<Chunk>();
    c->chunk = Mix_LoadWAV(file.string().c_str());
    if (!c->chunk) eng::Log::warning(eng::str(file.string(), ": cannot play (", Mix_GetError(), ")"));
  }
  return c.get();
}

int SoundMixer::play(Chunk& c, bool loop) {
  int ch = Mix_PlayChannel(-1, c.chunk, loop ? -1 : 0);
  if (ch < 0) {
    // Every channel is busy: open more rather than cut a sound.
    channels_ = Mix_AllocateChannels(channels_ * 2);
    channelVoice_.resize(static_cast<size_t>(channels_), 0);
    ch = Mix_PlayChannel(-1, c.chunk, loop ? -1 : 0);
  }
  return ch;
}

float SoundMixer::humVolume(float speedKmh) {
  return 0.22f + 0.5f * std::clamp(speedKmh / 100.0f, 0.0f, 1.0f);
}

float SoundMixer::humPitch(float speedKmh) {
  return 0.75f + 1.25f * std::clamp(speedKmh / 120.0f, 0.0f, 1.2f);
}

void SoundMixer::update(eng::World& world, float realDt, eng::SceneObject* car) {
  if (!open_) return;
  if (auto* music = world.findSystem<eng::MusicSystem>()) music_->update(*music);
  auto* audio = world.findSystem<eng::AudioSystem>();
  if (!audio) return;
  for (auto id : audio->endedThisFrame()) {
    auto it = voiceChannel_.find(id);
    if (it == voiceChannel_.end()) continue;
    if (channelVoice_[static_cast<size_t>(it->second)] == id) {
      Mix_HaltChannel(it->second);
      channelVoice_[static_cast<size_t>(it->second)] = 0;
    }
    voiceChannel_.erase(it);
  }
  const auto& voices = audio->voices();
  // A taxi that carries its own looping engine sound gets the hum in its place, at that sound's volume,
  // rather than two engines at once.
  const eng::AudioSystem::Voice* engineVoice = nullptr;
  if (car && hum_ && hum_->playing)
    for (const auto& v : voices) {
      const eng::AudioSource* src = v.source.get();
      if (!v.loop || !src || !v.clip || v.clip->file.stem() != "Engine") continue;
      if (&src->object() == car || src->object().transform().isChildOf(car->transform())) {
        engineVoice = &v;
        break;
      }
    }
  if (engineVoice)
    if (auto it = voiceChannel_.find(engineVoice->id); it != voiceChannel_.end()) {
      if (channelVoice_[static_cast<size_t>(it->second)] == engineVoice->id) {
        Mix_HaltChannel(it->second);
        channelVoice_[static_cast<size_t>(it->second)] = 0;
      }
      voiceChannel_.erase(it);
    }
  for (auto id : audio->startedThisFrame()) {
    if (engineVoice && id == engineVoice->id) continue;
    auto v = std::find_if(voices.begin(), voices.end(), [&](const auto& x) { return x.id == id; });
    if (v == voices.end() || !v->clip || v->clip->file.empty()) continue;  // over already, or made in code
    Chunk* c = chunk(v->clip->file);
    if (!c->chunk) continue;
    const int ch = play(*c, v->loop);
    if (ch < 0) continue;
    channelVoice_[static_cast<size_t>(ch)] = id;
    voiceChannel_[id] = ch;
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(v->volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  }
  for (const auto& v : voices) {
    auto it = voiceChannel_.find(v.id);
    if (it == voiceChannel_.end()) continue;
    const size_t ch = static_cast<size_t>(it->second);
    if (channelVoice_[ch] != v.id || !Mix_Playing(it->second)) {
      // The mixer ran the sound out (its clip is shorter than the audio system thinks) or gave the
      // channel to another voice.
      if (channelVoice_[ch] == v.id) channelVoice_[ch] = 0;
      voiceChannel_.erase(it);
      continue;
    }
    Mix_Volume(it->second, static_cast<int>(std::lround(std::clamp(v.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  }

  if (hum_ && hum_->playing) {
    float target = 0.0f, pitch = 1.0f;
    if (auto* vehicle = car ? car->getComponent<eng::VehicleController>() : nullptr) {
      const float speed = vehicle->speedKmh();
      if (engineVoice) {
        target = std::min(1.0f, engineVoice->volume * humVolume(speed) / humVolume(0.0f));
      } else {
        const float heard = audio->listenerPresent() ? audio->volume() * audio->effectsVolume() : 0.0f;
        target = heard * humVolume(speed) * 0.6f;
      }
      pitch = humPitch(speed);
    }
    // Smooth the hum a little so that a jolt does not click.
    const float k = std::clamp(realDt * 12.0f, 0.0f, 1.0f);
    hum_->level = target == 0.0f ? 0.0f : hum_->level + (target - hum_->level) * k;
    hum_->rate.store(pitch, std::memory_order_relaxed);
    Mix_Volume(Hum::kChannel, static_cast<int>(std::lround(hum_->level * MIX_MAX_VOLUME)));
  }
}

}  // namespace client
