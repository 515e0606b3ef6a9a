#include "client/SoundMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "client/LoopMixer.h"
#include "client/MusicPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/MusicSystem.h"
#include "engine/physics/DrivingInput.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "level/PickandDropController.h"
#include "state/Constants.h"

namespace client {

struct SoundMixer::Chunk {
  Mix_Chunk* chunk = nullptr;  // null: the file could not be read (said once)
  ~Chunk() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

// The engine: a silent looping carrier on a reserved channel whose effect fills the stream with the
// engine's loops, each read at its own rate and weighted by its own gain, which is how pitch and timbre
// follow the revs. Rates and gains are handed to the audio thread through atomics; the gains glide across
// each buffer so that a change never clicks. The samples never change once loaded.
struct SoundMixer::Hum {
  static constexpr int kChannel = 0;
  struct Layer {
    Mix_Chunk* sample = nullptr;  // in the device's format
    std::atomic<float> rate{1.0f}, gain{0.0f};
    double phase = 0.0;      // audio thread only
    float heardGain = 0.0f;  // audio thread only: the gain the last buffer ended with
  };
  std::array<Layer, 6> layers;
  LoopMixer mixer;  // audio thread only
  int count = 0;    // 6 with the engine's loops; 1 with Engine.wav alone
  std::vector<Uint8> silence;
  Mix_Chunk* carrier = nullptr;
  int deviceChannels = 2;
  bool playing = false;
  float level = 0.0f;  // the volume set last, main thread

  static void SDLCALL effect(int, void* stream, int len, void* self) {
    static_cast<Hum*>(self)->fill(static_cast<Sint16*>(stream), len);
  }
  void fill(Sint16* out, int len) {
    const int ch = deviceChannels;
    const int outFrames = len / static_cast<int>(sizeof(Sint16) * static_cast<unsigned>(ch));
    std::array<MixLoop, 6> loops;
    for (int l = 0; l < count; ++l) {
      Layer& layer = layers[static_cast<size_t>(l)];
      MixLoop& m = loops[static_cast<size_t>(l)];
      m.samples = reinterpret_cast<const int16_t*>(layer.sample->abuf);
      m.frames = static_cast<long>(layer.sample->alen / (sizeof(Sint16) * static_cast<unsigned>(ch)));
      m.rate = layer.rate.load(std::memory_order_relaxed);
      m.fromGain = layer.heardGain;
      m.toGain = layer.heardGain = layer.gain.load(std::memory_order_relaxed);
      m.phase = layer.phase;
    }
    mixer.mix(loops.data(), count, ch, out, outFrames);
    for (int l = 0; l < count; ++l)
      layers[static_cast<size_t>(l)].phase = loops[static_cast<size_t>(l)].phase;
  }
  ~Hum() {
    if (carrier) {
      Mix_HaltChannel(kChannel);
      Mix_UnregisterAllEffects(kChannel);
      Mix_FreeChunk(carrier);
    }
    for (auto& l : layers)
      if (l.sample) Mix_FreeChunk(l.sample);
  }
};

// The city's placed loops: like the engine, a silent carrier on a reserved channel whose effect fills the
// stream, here with up to kPlacedLoops loops, each at its voice's pitch, volume and pan. The main thread
// hands each slot its sample (a chunk that lives as long as the mixer), rate, gain and pan through
// atomics; a slot whose sample changes starts the new one from its beginning and from silence. A slot let
// go fades out and is not given to another voice until that fade has surely been heard.
struct SoundMixer::Placed {
  struct Slot {
    std::atomic<Mix_Chunk*> sample{nullptr};
    std::atomic<float> rate{1.0f}, gain{0.0f}, pan{0.0f};
    // audio thread only
    Mix_Chunk* heardSample = nullptr;
    double phase = 0.0;
    float heardGain = 0.0f, heardPan = 0.0f;
    // main thread only
    unsigned long long voice = 0;
    float idleFor = 1.0f;  // seconds since it was let go
  };
  static constexpr float kReuseAfter = 0.1f;  // well over one device buffer
  std::array<Slot, kPlacedLoops> slots;
  LoopMixer mixer;  // audio thread only
  std::vector<Uint8> silence;
  Mix_Chunk* carrier = nullptr;
  int deviceChannels = 2;

  static void SDLCALL effect(int, void* stream, int len, void* self) {
    static_cast<Placed*>(self)->fill(static_cast<Sint16*>(stream), len);
  }
  void fill(Sint16* out, int len) {
    const int ch = deviceChannels;
    const int outFrames = len / static_cast<int>(sizeof(Sint16) * static_cast<unsigned>(ch));
    std::array<MixLoop, kPlacedLoops> loops;
    std::array<Slot*, kPlacedLoops> from;
    int n = 0;
    for (Slot& slot : slots) {
      Mix_Chunk* sample = slot.sample.load(std::memory_order_acquire);
      if (sample != slot.heardSample) {
        slot.heardSample = sample;
        slot.phase = 0.0;
        slot.heardGain = 0.0f;
        slot.heardPan = slot.pan.load(std::memory_order_relaxed);
      }
      if (!sample) continue;
      MixLoop& m = loops[static_cast<size_t>(n)];
      m.samples = reinterpret_cast<const int16_t*>(sample->abuf);
      m.frames = static_cast<long>(sample->alen / (sizeof(Sint16) * static_cast<unsigned>(ch)));
      m.rate = slot.rate.load(std::memory_order_relaxed);
      m.fromGain = slot.heardGain;
      m.toGain = slot.heardGain = slot.gain.load(std::memory_order_relaxed);
      m.fromPan = slot.heardPan;
      m.toPan = slot.heardPan = slot.pan.load(std::memory_order_relaxed);
      m.phase = slot.phase;
      from[static_cast<size_t>(n++)] = &slot;
    }
    mixer.mix(loops.data(), n, ch, out, outFrames);
    for (int i = 0; i < n; ++i) from[static_cast<size_t>(i)]->phase = loops[static_cast<size_t>(i)].phase;
  }
  ~Placed() {
    if (carrier) {
      Mix_HaltChannel(kPlacedChannel);
      Mix_UnregisterAllEffects(kPlacedChannel);
      Mix_FreeChunk(carrier);
    }
  }
};

SoundMixer::SoundMixer() = default;

SoundMixer::~SoundMixer() {
  if (!open_) return;
  music_.reset();
  hum_.reset();
  placed_.reset();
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
  Mix_ReserveChannels(kReservedChannels);  // the engine's, the tyres' and the placed loops'
  channelVoice_.assign(static_cast<size_t>(channels_), 0);
  channelPan_.assign(static_cast<size_t>(channels_), 0.0f);
  music_ = std::make_unique<MusicPlayer>();

  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  contentDir_ = contentDir;
  auto hum = std::make_unique<Hum>();
  static const char* kLayers[] = {"EngineLowOn",  "EngineLowOff", "EngineMidOn",
                                  "EngineMidOff", "EngineHighOn", "EngineHighOff"};
  for (const char* name : kLayers) {
    const std::filesystem::path file = contentDir / "audio" / (std::string(name) + ".wav");
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    if (!c) {
      eng::Log::warning(
          eng::str(file.string(), ": cannot play (", Mix_GetError(), "); the engine keeps one sound"));
      hum->count = 0;
      break;
    }
    hum->layers[static_cast<size_t>(hum->count++)].sample = c;
  }
  if (hum->count == 0) {
    for (auto& l : hum->layers)
      if (l.sample) Mix_FreeChunk(l.sample), l.sample = nullptr;
    const std::filesystem::path engine = contentDir / "audio" / "Engine.wav";
    hum->layers[0].sample = Mix_LoadWAV(engine.string().c_str());
    if (!hum->layers[0].sample) {
      eng::Log::warning(eng::str(engine.string(), ": cannot play (", Mix_GetError(), "); no engine sound"));
      return true;
    }
    hum->count = 1;
  }
  if (format != AUDIO_S16SYS || channels < 1) {
    eng::Log::warning("the audio device is not 16-bit: no engine sound and no sounds placed in the city");
    return true;
  }
  auto placed = std::make_unique<Placed>();
  placed->deviceChannels = channels;
  placed->silence.assign(4096u * static_cast<unsigned>(channels) * sizeof(Sint16), 0);
  placed->carrier = Mix_QuickLoad_RAW(placed->silence.data(), static_cast<Uint32>(placed->silence.size()));
  if (placed->carrier) {
    Mix_RegisterEffect(kPlacedChannel, &Placed::effect, nullptr, placed.get());
    Mix_Volume(kPlacedChannel, MIX_MAX_VOLUME);
    Mix_PlayChannel(kPlacedChannel, placed->carrier, -1);
    placed_ = std::move(placed);
  }
  hum->deviceChannels = channels;
  hum->silence.assign(4096u * static_cast<unsigned>(channels) * sizeof(Sint16), 0);
  hum->carrier = Mix_QuickLoad_RAW(hum->silence.data(), static_cast<Uint32>(hum->silence.size()));
  if (!hum->carrier) return true;
  Mix_RegisterEffect(Hum::kChannel, &Hum::effect, nullptr, hum.get());
  Mix_Volume(Hum::kChannel, 0);
  Mix_PlayChannel(Hum::kChannel, hum->carrier, -1);
  hum->playing = true;
  if (Chunk* squeal = chunk(contentDir / "audio" / "Squeal.wav"); squeal->chunk) {
    Mix_Volume(kSquealChannel, 0);
    Mix_PlayChannel(kSquealChannel, squeal->chunk, -1);
  }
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
    channelPan_.resize(static_cast<size_t>(channels_), 0.0f);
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

void SoundMixer::release(unsigned long long voice) {
  if (auto it = voiceChannel_.find(voice); it != voiceChannel_.end()) {
    if (channelVoice_[static_cast<size_t>(it->second)] == voice) {
      Mix_HaltChannel(it->second);
      channelVoice_[static_cast<size_t>(it->second)] = 0;
    }
    voiceChannel_.erase(it);
  }
  if (placed_)
    for (auto& slot : placed_->slots)
      if (slot.voice == voice) {
        slot.gain.store(0.0f, std::memory_order_relaxed);
        slot.voice = 0;
        slot.idleFor = 0.0f;
      }
}

void SoundMixer::panChannel(int channel, float pan) {
  float& last = channelPan_[static_cast<size_t>(channel)];
  if (std::fabs(pan - last) < 1.0f / 128.0f) return;
  last = pan;
  float left = 1.0f, right = 1.0f;
  LoopMixer::balance(pan, left, right);
  // Full on both sides takes the panning effect off the channel altogether.
  Mix_SetPanning(channel, static_cast<Uint8>(std::lround(left * 255.0f)),
                 static_cast<Uint8>(std::lround(right * 255.0f)));
}

void SoundMixer::placedLoops(const eng::AudioSystem& audio, float realDt) {
  if (!placed_) return;
  auto& slots = placed_->slots;
  for (auto& slot : slots)
    if (!slot.voice) slot.idleFor += realDt;
  auto placed = [](const eng::AudioSystem::Voice& v) {
    return v.spatial && v.loop && v.clip && !v.clip->file.empty();
  };
  // With more placed loops heard than there are slots, the loudest have them.
  loudest_.clear();
  for (const auto& v : audio.voices())
    if (placed(v) && v.audible && v.volume > 0.0f) loudest_.emplace_back(v.volume, v.id);
  if (loudest_.size() > slots.size()) {
    std::nth_element(loudest_.begin(), loudest_.begin() + kPlacedLoops, loudest_.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    loudest_.resize(slots.size());
  }
  for (const auto& v : audio.voices()) {
    if (!placed(v)) continue;
    auto slot = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.voice == v.id; });
    const bool heard =
        std::any_of(loudest_.begin(), loudest_.end(), [&](const auto& l) { return l.second == v.id; });
    if (slot == slots.end()) {
      if (!heard) continue;
      Chunk* c = chunk(v.clip->file);
      if (!c->chunk) continue;
      // A slot let go this moment is still fading out: the voice waits a frame or two.
      slot = std::find_if(slots.begin(), slots.end(),
                          [](const auto& s) { return !s.voice && s.idleFor >= Placed::kReuseAfter; });
      if (slot == slots.end()) continue;
      slot->voice = v.id;
      slot->pan.store(v.pan, std::memory_order_relaxed);
      slot->sample.store(c->chunk, std::memory_order_release);
    } else if (!heard) {
      release(v.id);
      continue;
    }
    slot->rate.store(v.pitch, std::memory_order_relaxed);
    slot->gain.store(std::clamp(v.volume, 0.0f, 1.0f), std::memory_order_relaxed);
    slot->pan.store(v.pan, std::memory_order_relaxed);
  }
}

void SoundMixer::update(eng::World& world, float realDt, eng::SceneObject* car) {
  if (!open_) return;
  if (auto* music = world.findSystem<eng::MusicSystem>()) music_->update(*music);
  auto* audio = world.findSystem<eng::AudioSystem>();
  if (!audio) return;
  for (auto id : audio->endedThisFrame()) release(id);
  const auto& voices = audio->voices();
  // The heard volumes already carry the player's effects volume (the audio system's); music has its own.
  auto level = [](float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  };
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
  if (engineVoice && voiceChannel_.count(engineVoice->id)) release(engineVoice->id);
  // Placed loops go through their own channel; everything else gets a channel of its own.
  auto onChannel = [&](const eng::AudioSystem::Voice& v) {
    return !(v.spatial && v.loop && placed_) && !(engineVoice && v.id == engineVoice->id) && v.clip &&
           !v.clip->file.empty();  // made in code: nothing to play
  };
  auto startOnChannel = [&](const eng::AudioSystem::Voice& v) {
    Chunk* c = chunk(v.clip->file);
    if (!c->chunk) return;
    const int ch = play(*c, v.loop);
    if (ch < 0) return;
    channelVoice_[static_cast<size_t>(ch)] = v.id;
    voiceChannel_[v.id] = ch;
    Mix_Volume(ch, level(v.volume));
    panChannel(ch, v.pan);
  };
  for (auto id : audio->startedThisFrame()) {
    auto v = std::find_if(voices.begin(), voices.end(), [&](const auto& x) { return x.id == id; });
    // Over already; or culled at birth, when a one-shot is dropped (a loop starts once it is heard).
    if (v == voices.end() || !onChannel(*v) || !v->audible) continue;
    startOnChannel(*v);
  }
  for (const auto& v : voices) {
    if (!onChannel(v)) continue;
    auto it = voiceChannel_.find(v.id);
    if (it == voiceChannel_.end()) {
      if (v.loop && v.audible) startOnChannel(v);  // back from being culled
      continue;
    }
    const size_t ch = static_cast<size_t>(it->second);
    if (channelVoice_[ch] != v.id || !Mix_Playing(it->second)) {
      // The mixer ran the sound out (its clip is shorter than the audio system thinks) or gave the
      // channel to another voice.
      if (channelVoice_[ch] == v.id) channelVoice_[ch] = 0;
      voiceChannel_.erase(it);
      continue;
    }
    if (!v.audible) {
      release(v.id);
      continue;
    }
    Mix_Volume(it->second, level(v.volume));
    panChannel(it->second, v.pan);
  }
  placedLoops(*audio, realDt);

  const float heard = audio->listenerPresent() ? audio->volume() * audio->effectsVolume() : 0.0f;
  heard_ = heard;
  auto* vehicle = car ? car->getComponent<eng::VehicleController>() : nullptr;
  const float speed = vehicle ? vehicle->speedKmh() : 0.0f;
  if (hum_ && hum_->playing) {
    float target = 0.0f;
    if (vehicle) {
      const float throttle = vehicle->playerControl() ? eng::DrivingInput::shared().throttle : 0.0f;
      revs_.update(speed, throttle, realDt);
      if (engineVoice) {
        target = std::min(1.0f, engineVoice->volume * humVolume(speed) / humVolume(0.0f));
      } else {
        target = heard * humVolume(speed) * 0.6f;
      }
      if (hum_->count == 6) {
        const EngineRevs::Layers layers = revs_.layers();
        for (size_t i = 0; i < layers.size(); ++i) {
          hum_->layers[i].gain.store(layers[i].gain, std::memory_order_relaxed);
          hum_->layers[i].rate.store(layers[i].rate, std::memory_order_relaxed);
        }
      } else {
        hum_->layers[0].gain.store(1.0f, std::memory_order_relaxed);
        hum_->layers[0].rate.store(humPitch(speed), std::memory_order_relaxed);
      }
    }
    // Smooth the hum a little so that a jolt does not click.
    const float k = std::clamp(realDt * 12.0f, 0.0f, 1.0f);
    hum_->level = target == 0.0f ? 0.0f : hum_->level + (target - hum_->level) * k;
    Mix_Volume(Hum::kChannel, level(hum_->level));
  }
  taxiSounds(world, realDt, car, vehicle, speed);
}

float SoundMixer::squealAmount(float speedKmh, float lateralSpeed, float brake, bool handBrake) {
  if (speedKmh < 12.0f) return 0.0f;
  const float sliding = std::clamp((std::fabs(lateralSpeed) - 2.5f) / 4.0f, 0.0f, 1.0f);
  const float braking = brake > 0.6f && speedKmh > 30.0f
                            ? 0.6f * std::clamp((speedKmh - 30.0f) / 30.0f + 0.5f, 0.0f, 1.0f)
                            : 0.0f;
  const float locked = handBrake && speedKmh > 20.0f ? 0.8f : 0.0f;
  return std::max({sliding, braking, locked});
}

void SoundMixer::oneShot(const char* name, float volume) {
  if (volume <= 0.0f) return;
  Chunk* c = chunk(contentDir_ / "audio" / (std::string(name) + ".wav"));
  if (!c->chunk) return;
  const int ch = Mix_PlayChannel(-1, c->chunk, 0);
  if (ch < 0) return;
  Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  if (static_cast<size_t>(ch) < channelPan_.size()) panChannel(ch, 0.0f);  // the taxi's own: in the middle
}

void SoundMixer::horn() {
  oneShot("Horn", heard_);
}

void SoundMixer::taxiSounds(eng::World& world, float realDt, eng::SceneObject* car,
                            eng::VehicleController* vehicle, float speed) {
  // Tyres: sliding sideways, braking hard or the hand brake at speed.
  float squeal = 0.0f;
  if (vehicle && vehicle->playerControl())
    if (auto* body = car->getComponent<eng::RigidBody>()) {
      const glm::vec3 v = body->velocity();
      const glm::vec3 forward = car->transform().rotation() * glm::vec3(0, 0, 1);
      const glm::vec3 side = v - forward * glm::dot(v, forward);
      const eng::DrivingInput& in = eng::DrivingInput::shared();
      const float brake = glm::dot(v, forward) > 0.0f ? in.reverse : 0.0f;
      squeal = squealAmount(speed, glm::length(glm::vec2(side.x, side.z)), brake, in.handBrake);
    }
  const float k = std::clamp(realDt * (squeal > squeal_ ? 20.0f : 6.0f), 0.0f, 1.0f);
  squeal_ += (squeal - squeal_) * k;
  Mix_Volume(kSquealChannel,
             static_cast<int>(std::lround(std::clamp(squeal_ * heard_ * 0.7f, 0.0f, 1.0f) * MIX_MAX_VOLUME)));

  // The fare: a till's chime whenever the cash goes up during a level.
  const int coins = world.prefs().getInt(game::Constants::totalCoins);
  if (car && coinsSeen_ && coins > coins_) oneShot("Cash", heard_);
  coins_ = coins;
  coinsSeen_ = car != nullptr;

  // The indicator ticks while the taxi noses into a bay, until it is parked (and frozen).
  auto* job = car ? car->getComponent<game::PickandDropController>() : nullptr;
  if (job && job->parkCounter > 0 && vehicle && vehicle->playerControl() && speed < 20.0f) {
    indicatorIn_ -= realDt;
    if (indicatorIn_ <= 0.0f) {
      oneShot("Indicator", heard_);
      indicatorIn_ += kIndicatorPeriod;
    }
  } else {
    indicatorIn_ = 0.0f;
  }
}

}  // namespace client
