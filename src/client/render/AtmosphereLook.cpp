/*
 * Turns a time of day and a weather into the sun, sky, ambient, cloud, fog and lamp values of one
 * frame. A row of constants for the hour gives the clear-weather look, and the weather then scales
 * or replaces parts of it. The sky's colours stay in sRGB as locals until the weather is done and
 * become linear only at the end, while the sun's and lamps' colours are linear from the start.
 * Nothing is kept between calls.
 */
#include "client/render/AtmosphereLook.h"

#include <cmath>

namespace client {
namespace {

// As the shaders take it: a gamma of 2.
glm::vec3 toLinear(glm::vec3 c) {
  // Negative channels are cut to 0 first, since squaring would turn them positive.
  const glm::vec3 p = glm::max(c, glm::vec3(0.0f));
  return p * p;
}

// Pulls a colour towards its own weighted brightness: amount 0 leaves it alone, 1 makes it fully
// grey. The weights add up to 1, so a grey input does not change.
glm::vec3 grey(glm::vec3 c, float amount) {
  const float l = glm::dot(c, glm::vec3(0.3f, 0.59f, 0.11f));
  return glm::mix(c, glm::vec3(l), amount);
}

struct Hour {
  float azimuthDeg, elevationDeg;
  glm::vec3 sun;          // linear
  glm::vec3 skyTint;      // multiplies the sky's colour (sRGB)
  glm::vec3 horizonTint;  // what the horizon leans towards (sRGB)
  float horizonMix;
  float ambient;  // scales the sky's share of the ambient light
  float emissive, windows;
  float headlights;  // strength of the taxi's lamps
  glm::vec3 clouds;
};

Hour hourOf(game::TimeOfDay t) {
  switch (t) {
    case game::TimeOfDay::Morning:
      return {
          95.0f, 20.0f, {2.2f, 1.85f, 1.4f}, {0.95f, 0.95f, 0.98f}, {1.0f, 0.9f, 0.78f}, 0.45f, 0.9f, 1.0f,
          0.1f,  0.0f,  {1.0f, 0.93f, 0.85f}};
    case game::TimeOfDay::Dusk:
      return {
          -80.0f, 7.0f, {1.7f, 0.95f, 0.45f}, {0.55f, 0.5f, 0.72f}, {1.0f, 0.6f, 0.35f}, 0.7f, 0.55f, 1.7f,
          0.45f,  1.4f, {0.85f, 0.55f, 0.45f}};
    case game::TimeOfDay::Night:
      return {
          150.0f, 38.0f, {0.16f, 0.2f, 0.3f},  {0.1f, 0.12f, 0.22f}, {0.16f, 0.17f, 0.24f}, 0.6f, 0.18f, 2.4f,
          0.55f,  2.6f,  {0.07f, 0.08f, 0.11f}};
    // Shares its row with default, so a value outside the enum still gets a complete look.
    case game::TimeOfDay::Noon:
    default:
      return {35.0f, 42.0f, {2.3f, 2.1f, 1.8f}, {1.0f, 1.0f, 1.0f}, {0.93f, 0.94f, 0.95f}, 0.45f, 1.0f, 1.0f,
              0.14f, 0.0f,  {1.0f, 1.0f, 1.0f}};
  }
}

}  // namespace

AtmosphereLook AtmosphereLook::of(const game::Atmosphere& a, glm::vec3 skyBase, float turnRadians) {
  AtmosphereLook l;
  const Hour h = hourOf(a.time);
  const float azimuth = glm::radians(h.azimuthDeg) + turnRadians, elevation = glm::radians(h.elevationDeg);
  // Azimuth 0 points along +z and 90 degrees along +x, and the result has unit length. Morning
  // without a turn (95, 20) gives about (0.94, 0.34, -0.08).
  l.sunDir = glm::vec3(std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                       std::cos(elevation) * std::cos(azimuth));
  l.sunColor = h.sun;
  l.cloudShade = h.clouds;
  glm::vec3 base = skyBase * h.skyTint;
  glm::vec3 zenith = base * glm::vec3(0.72f, 0.82f, 0.98f);
  glm::vec3 horizon = glm::mix(base, h.horizonTint, h.horizonMix);
  float ambient = h.ambient;
  l.emissive = h.emissive;
  l.windowsLit = h.windows;
  l.headlights = a.lightsOn();
  l.headlightColor = glm::vec3(1.0f, 0.93f, 0.8f) * h.headlights;

  // Weather over the hour: clouds take the sun's direct light and leave a flat grey one.
  const float dim = a.time == game::TimeOfDay::Night ? 0.6f : 1.0f;
  switch (a.weather) {
    case game::Weather::Overcast:
      // A factor rather than a fixed colour, so the hour still shows through: red falls from 2.3
      // to about 0.51 at noon, and from 1.7 to about 0.37 at dusk.
      l.sunColor *= 0.22f;
      zenith = grey(zenith, 0.85f) * 0.85f;
      horizon = grey(horizon, 0.8f) * 0.95f;
      ambient *= 1.3f;
      l.cloudCover = 0.97f;
      l.cloudShade *= 0.72f;
      l.sunDisc = false;
      l.shadowMap = false;
      break;
    case game::Weather::Rain:
      l.sunColor *= 0.12f;
      zenith = grey(zenith, 0.9f) * (0.55f * dim);
      horizon = grey(horizon, 0.85f) * (0.68f * dim);
      ambient *= 1.05f;
      l.cloudCover = 1.0f;
      l.cloudShade *= 0.42f * dim;
      l.sunDisc = false;
      l.shadowMap = false;
      l.fogStart = 0.05f;
      l.fogEnd = 0.45f;
      l.rain = 1.0f;
      l.wet = 1.0f;
      // Rain hides a lit window or two less than the dark does; lamps glare in the wet.
      l.emissive *= 1.1f;
      break;
    case game::Weather::Fog: {
      l.sunColor *= 0.3f;
      // Zenith and horizon both take this one colour, so the sky has no gradient left.
      const glm::vec3 mist = glm::mix(grey(horizon, 0.9f), glm::vec3(0.78f), 0.5f) *
                             (a.time == game::TimeOfDay::Night ? 0.35f : 1.0f);
      zenith = mist;
      horizon = mist;
      ambient *= 1.25f;
      l.cloudCover = 0.0f;
      l.sunDisc = false;
      l.shadowMap = false;
      l.fogStart = 0.04f;
      l.fogEnd = 0.4f;
      l.wet = 0.3f;
      break;
    }
    case game::Weather::Clear:
    default:
      break;
  }
  // The moon casts no shadow worth a map.
  if (a.time == game::TimeOfDay::Night) l.shadowMap = false;
  l.zenith = toLinear(zenith);
  l.horizon = toLinear(horizon);
  l.ground = toLinear(
      glm::mix(horizon, glm::vec3(0.42f, 0.43f, 0.44f) * glm::min(h.skyTint, glm::vec3(1.0f)), 0.6f));
  // Reads the sRGB locals, not l.zenith and l.horizon, so the mix is squared only once. The added
  // 0.04 leaves some light under a black sky, but is scaled too: 0.04 * 0.18 = 0.0072 on a clear
  // night.
  l.skyAmbient = (toLinear(glm::mix(zenith, horizon, 0.4f)) * 0.9f + glm::vec3(0.04f)) * ambient;
  l.groundAmbient = glm::vec3(0.16f, 0.15f, 0.14f) * ambient;
  return l;
}

}  // namespace client
