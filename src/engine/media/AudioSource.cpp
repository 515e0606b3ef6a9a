/*
 * Turns a component's clip settings and play requests into calls on the audio system, which holds
 * the sounding voices itself. Requests to start a sound pass the silent() check first, then hand a
 * clip to AudioSystem::start; stopping and the playing query go straight to the system. Volume,
 * mute, pitch and distances are plain fields that the system reads again at the end of each frame,
 * so a running voice follows them.
 */
#include "engine/media/AudioSource.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/Log.h"

namespace eng {

void AudioSource::describe(Type<AudioSource>& t) {
  t.field("clip", &AudioSource::clip);
  t.field("volume", &AudioSource::volume);
  t.field("loop", &AudioSource::loop);
  t.field("playOnStart", &AudioSource::playOnStart);
  t.field("mute", &AudioSource::mute);
  t.field("spatial", &AudioSource::spatial);
  t.field("minDistance", &AudioSource::minDistance);
  t.field("maxDistance", &AudioSource::maxDistance);
  t.field("pitch", &AudioSource::pitch);
  t.op("play", &AudioSource::play);
  t.op("stop", &AudioSource::stop);
  t.op("setMute", &AudioSource::setMute);
  t.op("setVolume", &AudioSource::setVolume);
  t.op("setPitch", &AudioSource::setPitch);
}

namespace {
// A source that cannot sound now says so once (per object and reason), not on every call.
bool silent(const AudioSource& s, const char* what) {
  if (s.enabled() && s.object().activeInHierarchy()) return false;
  Log::once(LogLevel::Warning, str("AudioSource on ", s.object().path(), ": ", what,
                                   " ignored: the source is disabled or its "
                                   "object is inactive"));
  return true;
}
}  // namespace

void AudioSource::play() {
  if (silent(*this, "play")) return;
  auto& audio = world().system<AudioSystem>();
  // Stopping comes before the clip check, so play() with no clip still ends the old sound.
  // One-shots go on, because stopMain skips them.
  audio.stopMain(*this);
  if (!clip) {
    Log::once(LogLevel::Warning, str("AudioSource on ", object().path(), ": play without a clip"));
    return;
  }
  audio.start(*this, clip, false, 1.0f);
}

void AudioSource::playOneShot(const Asset<AudioClip>& oneShot, float volumeScale) {
  if (silent(*this, "playOneShot")) return;
  if (!oneShot) {
    Log::once(LogLevel::Warning, str("AudioSource on ", object().path(), ": playOneShot without a clip"));
    return;
  }
  world().system<AudioSystem>().start(*this, oneShot, true, volumeScale);
}

void AudioSource::stop() {
  world().system<AudioSystem>().stopAll(*this);
}

bool AudioSource::isPlaying() const {
  return world().system<AudioSystem>().playing(*this);
}

void AudioSource::setClip(const Asset<AudioClip>& c) {
  if (c == clip && c.name == clip.name) return;
  // findSystem gives null in a world without an audio system, where system() would throw; the
  // disable and destroy hooks rely on the same.
  if (auto* audio = world().findSystem<AudioSystem>()) audio->stopMain(*this);
  clip = c;
}

void AudioSource::setVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::start() {
  if (playOnStart) play();
}

void AudioSource::onDisable() {
  if (auto* audio = world().findSystem<AudioSystem>()) audio->stopAll(*this);
}

void AudioSource::onDestroy() {
  if (auto* audio = world().findSystem<AudioSystem>()) audio->stopAll(*this);
}

}  // namespace eng
