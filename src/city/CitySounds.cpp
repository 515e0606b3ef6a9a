/*
 * Chooses, frame by frame, which city loops and horns sound, and where. start() gathers the cars,
 * walkers and ambience areas once and creates the child audio sources; update() then passes the
 * listener's position through one step per kind of sound. Cars and voices are tied together by
 * index, so the vectors filled in start() keep their sizes and order afterwards. Objects that go
 * away leave a null reference in their slot, which the steps skip.
 */
#include "city/CitySounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "city/AmbienceArea.h"
#include "city/CivlianController.h"
#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/motion/NavAgent.h"
#include "engine/motion/PathMover.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "level/LevelAtmosphere.h"

namespace game {
namespace {
// A car slower than this has stopped (path cars creep a little as their movers settle).
constexpr float kStoppedSpeed = 0.3f;
// Someone slower than this is standing.
constexpr float kWalkingSpeed = 0.3f;
// Half a lane and a little: a taxi beside a car in the next lane does not hold it up.
constexpr float kBlockHalfWidth = 2.2f;
// The taxi is looked for again this often (frames) while there is none.
constexpr int kTaxiLookPeriod = 30;

// Measures on the ground plane and ignores height, so a car on a bridge straight above the
// listener is at distance 0.
float flatDistance(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}
}  // namespace

void CitySounds::describe(eng::Type<CitySounds>& t) {
  t.field("carClip", &CitySounds::carClip);
  t.field("hornClip", &CitySounds::hornClip);
  t.field("chatterClip", &CitySounds::chatterClip);
  t.field("footstepsClip", &CitySounds::footstepsClip);
  t.field("rainClip", &CitySounds::rainClip);
  t.field("carVoices", &CitySounds::carVoices);
  t.field("carReach", &CitySounds::carReach);
  t.field("carVolume", &CitySounds::carVolume);
  t.field("hornVolume", &CitySounds::hornVolume);
  t.field("blockLength", &CitySounds::blockLength);
  t.field("honkAfter", &CitySounds::honkAfter);
  t.field("honkCooldown", &CitySounds::honkCooldown);
  t.field("crowdRadius", &CitySounds::crowdRadius);
  t.field("crowdVolume", &CitySounds::crowdVolume);
  t.field("rainVolume", &CitySounds::rainVolume);
  t.field("rain", &CitySounds::rain);
  t.op("setRain", &CitySounds::setRain);
}

// Linear between its limits: 0.7 standing still, 1.3 at 10 m/s, and held at 1.6 from 15 m/s up.
float CitySounds::carPitch(float speed) {
  return std::clamp(0.7f + 0.06f * speed, 0.7f, 1.6f);
}

// Never silent: 0.3 at rest, 0.65 at 5 m/s, and 1.0 from 10 m/s up.
float CitySounds::carLevel(float speed) {
  return 0.3f + 0.7f * std::clamp(speed / 10.0f, 0.0f, 1.0f);
}

// Splits the way to the taxi into a part along the car's heading and a part across it, both on the
// ground plane. For a car at the origin facing +z, with length 9, a taxi at (2, 0, 6) gives along
// 6 and side 2, so it blocks; at (3, 0, 6) side is 3, over 2.2, and it does not. A taxi behind the
// car gives a negative along and is ruled out.
bool CitySounds::blocks(glm::vec3 carPos, glm::vec3 carForward, glm::vec3 taxiPos, float length) {
  const glm::vec2 to(taxiPos.x - carPos.x, taxiPos.z - carPos.z);
  glm::vec2 ahead(carForward.x, carForward.z);
  const float n = glm::length(ahead);
  // A car pointing straight up or down has no heading on the ground, and the division below would
  // be by nearly zero.
  if (n < 1e-4f) return false;
  ahead /= n;
  const float along = glm::dot(to, ahead);
  const float side = std::fabs(to.x * ahead.y - to.y * ahead.x);
  return along > 0.0f && along <= length && side <= kBlockHalfWidth;
}

void CitySounds::setRain(float level) {
  rain = std::clamp(level, 0.0f, 1.0f);
}

void CitySounds::wake() {
  instance = this;
}

void CitySounds::onDestroy() {
  // If another CitySounds has woken since and taken the reference, destroying this one must leave
  // it alone.
  if (instance.get() == this) instance.reset();
}

// Each source sits on a child object of its own, so moving one sound to its place moves no other.
// Volume and distances are left to the caller.
eng::AudioSource& CitySounds::makeSource(const char* name, const eng::Asset<eng::AudioClip>& clip, bool loop,
                                         bool spatial) {
  eng::SceneObject& o = world().createObject(name, &object());
  auto& s = o.addComponent<eng::AudioSource>();
  s.clip = clip;
  s.loop = loop;
  s.spatial = spatial;
  return s;
}

void CitySounds::start() {
  for (eng::RigidBody* body : world().findAll<eng::RigidBody>(true)) {
    eng::SceneObject& o = body->object();
    // Both the tag and a means of moving are required: an object tagged "car" with neither a path
    // mover nor an agent gets no voice and never honks.
    if (!o.compareTag("car") || (!o.getComponent<eng::PathMover>() && !o.getComponent<eng::NavAgent>()))
      continue;
    Car car;
    car.object = &o;
    // Starting from the present position keeps the first measured speed from being a jump from the
    // origin.
    car.last = o.transform().position();
    // The horn timings are copied into each car here, so changing honkAfter or honkCooldown later
    // does not reach cars already gathered.
    car.honk.holdSeconds = honkAfter;
    car.honk.cooldownSeconds = honkCooldown;
    cars_.push_back(std::move(car));
  }
  for (CivlianController* c : world().findAll<CivlianController>(true)) {
    walkers_.emplace_back(&c->object());
    // Runs parallel to walkers_: updateCrowd() uses one index for both, so the two must grow
    // together.
    walkerLast_.push_back(c->object().transform().position());
  }
  // A negative carVoices makes no voices. carOf_ gets one entry per source, and updateCars()
  // relies on the two having equal length.
  for (int i = 0; i < std::max(0, carVoices); ++i) {
    const std::string name = "CarSound" + std::to_string(i + 1);
    eng::AudioSource& s = makeSource(name.c_str(), carClip, true, true);
    s.minDistance = 5.0f;
    s.maxDistance = carReach;
    carSources_.emplace_back(&s);
    carOf_.push_back(-1);
  }
  eng::AudioSource& horn = makeSource("Horn", hornClip, false, true);
  horn.minDistance = 8.0f;
  horn.maxDistance = 90.0f;
  horn_ = &horn;
  eng::AudioSource& chatter = makeSource("Chatter", chatterClip, true, true);
  chatter.minDistance = 6.0f;
  // The loop plays at the middle of pedestrians who are all within crowdRadius, so the middle is
  // within it too. Reaching twice as far (40 for a radius of 20) keeps the chatter in range even
  // when they stand at the edge.
  chatter.maxDistance = crowdRadius * 2.0f;
  chatter_ = &chatter;
  eng::AudioSource& steps = makeSource("Footsteps", footstepsClip, true, true);
  steps.minDistance = 4.0f;
  steps.maxDistance = crowdRadius * 1.5f;
  footsteps_ = &steps;
  rain_ = &makeSource("Rain", rainClip, true, false);
  // The level's weather has been picked by now: every object woke before the first start.
  if (LevelAtmosphere::current().raining()) setRain(1.0f);

  // Areas are grouped by clip name: two areas with the same clip share one source, and a third
  // with another clip gets its own.
  for (AmbienceArea* a : object().getComponentsInChildren<AmbienceArea>(true)) {
    auto it = std::find_if(ambience_.begin(), ambience_.end(),
                           [&](const Ambience& g) { return g.clip.name == a->clip.name; });
    if (it == ambience_.end()) {
      Ambience g;
      g.clip = a->clip;
      const std::string name = "Ambience" + a->clip.name;
      g.source = &makeSource(name.c_str(), a->clip, true, true);
      ambience_.push_back(std::move(g));
      // push_back may move the vector's storage, which would leave the old iterator dangling, so
      // it is taken again.
      it = ambience_.end() - 1;
    }
    it->areas.emplace_back(a);
  }
}

// Acts only on a change of state, so a loop that is wanted frame after frame is started once and
// then left to run.
void CitySounds::keepPlaying(eng::AudioSource& s, bool on) {
  if (on == s.isPlaying()) return;
  if (on) {
    s.play();
  } else {
    s.stop();
  }
}

void CitySounds::update() {
  const float dt = world().deltaTime();
  const glm::vec3 ears = world().system<eng::AudioSystem>().ears().position;
  // Comes before updateHorns(), which judges whether a car has stopped by the speed measured here.
  updateCars(ears, dt);
  updateHorns(dt);
  updateCrowd(ears);
  updateAmbience(ears);
  updateRain();
}

void CitySounds::updateCars(glm::vec3 ears, float dt) {
  nearest_.clear();
  for (size_t i = 0; i < cars_.size(); ++i) {
    Car& car = cars_[i];
    const eng::SceneObject* o = car.object.get();
    // A vanished car keeps its slot, because carOf_ and nearest_ hold indices into cars_ and
    // erasing one would shift the rest.
    if (!o) continue;
    const glm::vec3 p = o->transform().position();
    if (dt > 0.0f) {
      // Smoothed, so that a mover's uneven steps do not make the note wobble.
      const float measured = flatDistance(p, car.last) / dt;
      // Closes a share of the gap each frame: about 0.13 of it at 60 frames a second. From dt =
      // 0.125 s up the share is capped at 1, so a long frame cannot overshoot the measured speed.
      car.speed += (measured - car.speed) * std::min(1.0f, dt * 8.0f);
      car.last = p;
    }
    if (o->activeInHierarchy() && flatDistance(p, ears) < carReach) nearest_.push_back(static_cast<int>(i));
  }
  const auto distance = [&](int i) { return flatDistance(cars_[static_cast<size_t>(i)].last, ears); };
  const size_t n = std::min(nearest_.size(), carSources_.size());
  // Only the first n places need sorting, one per voice at most. Equal distances fall back to the
  // index, so the order is the same from frame to frame.
  std::partial_sort(
      nearest_.begin(), nearest_.begin() + static_cast<std::ptrdiff_t>(n), nearest_.end(),
      [&](int a, int b) { return distance(a) < distance(b) || (distance(a) == distance(b) && a < b); });
  nearest_.resize(n);
  // A car that keeps its place among the nearest keeps its voice, so its loop runs on unbroken.
  for (int& c : carOf_)
    if (c >= 0 && std::find(nearest_.begin(), nearest_.end(), c) == nearest_.end()) c = -1;
  // Voices were released first, and nearest_ is no longer than carOf_, so there is a free -1 for
  // each newcomer and the second find cannot run off the end. With two voices on cars 3 and 7 and
  // the nearest now 7 and 9, voice 0 drops car 3 and takes 9, while voice 1 stays on 7.
  for (int c : nearest_) {
    if (std::find(carOf_.begin(), carOf_.end(), c) != carOf_.end()) continue;
    *std::find(carOf_.begin(), carOf_.end(), -1) = c;
  }
  for (size_t v = 0; v < carSources_.size(); ++v) {
    eng::AudioSource* s = carSources_[v].get();
    if (!s) continue;
    if (carOf_[v] < 0) {
      keepPlaying(*s, false);
      continue;
    }
    const Car& car = cars_[static_cast<size_t>(carOf_[v])];
    // The car needs no null check: an index still in carOf_ is also in nearest_, which was filled
    // in this call from cars that exist.
    s->object().transform().setPosition(car.object->transform().position() + glm::vec3(0, 0.5f, 0));
    s->pitch = carPitch(car.speed);
    s->volume = carVolume * carLevel(car.speed);
    keepPlaying(*s, true);
  }
}

void CitySounds::updateHorns(float dt) {
  // A frozen frame must move neither the horn timers nor the countdown to the next taxi search,
  // which is in frames.
  if (dt <= 0.0f) return;
  eng::SceneObject* taxi = taxi_.get();
  // The countdown runs only while the taxi is missing or inactive, thanks to the short circuit. It
  // starts at 0, so the first running frame searches at once; after that a search comes on every
  // 30th such frame.
  if ((!taxi || !taxi->activeInHierarchy()) && --taxiLookIn_ <= 0) {
    taxiLookIn_ = kTaxiLookPeriod;
    taxi_.reset();
    taxi = nullptr;
    for (eng::VehicleController* v : world().findAll<eng::VehicleController>())
      if (v->enabled() && v->object().compareTag("Taxi")) {
        taxi_ = &v->object();
        taxi = &v->object();
        break;
      }
  }
  const bool taxiHere = taxi && taxi->activeInHierarchy();
  const glm::vec3 at = taxiHere ? taxi->transform().position() : glm::vec3(0.0f);
  for (Car& car : cars_) {
    const eng::SceneObject* o = car.object.get();
    const bool held = taxiHere && o && o->activeInHierarchy() && car.speed < kStoppedSpeed &&
                      blocks(o->transform().position(), o->transform().forward(), at, blockLength);
    // The rule is updated before the null test and for every car, held or not, since a false is
    // what sets its waiting time back to zero.
    if (!car.honk.update(dt, held) || !o) continue;
    if (eng::AudioSource* horn = horn_.get()) {
      // The cars share one horn source, so it is moved to the honking car before the clip starts.
      horn->object().transform().setPosition(o->transform().position() + glm::vec3(0, 0.8f, 0));
      horn->playOneShot(hornClip, hornVolume);
    }
  }
}

void CitySounds::updateCrowd(glm::vec3 ears) {
  const float dt = world().deltaTime();
  int near = 0, walking = 0;
  glm::vec3 all(0.0f), moving(0.0f);
  for (size_t i = 0; i < walkers_.size(); ++i) {
    const eng::SceneObject* o = walkers_[i].get();
    if (!o) continue;
    const glm::vec3 p = o->transform().position();
    const bool walks = dt > 0.0f && flatDistance(p, walkerLast_[i]) / dt > kWalkingSpeed;
    // Updated before the range check, so a pedestrian coming into range is judged by the last
    // frame's movement and not by the whole way walked since last heard.
    if (dt > 0.0f) walkerLast_[i] = p;
    if (!o->activeInHierarchy() || flatDistance(p, ears) > crowdRadius) continue;
    ++near;
    all += p;
    if (walks) {
      ++walking;
      moving += p;
    }
  }
  if (eng::AudioSource* s = chatter_.get()) {
    if (near >= 2) {
      s->object().transform().setPosition(all / static_cast<float>(near) + glm::vec3(0, 1.5f, 0));
      // Two pedestrians give a quarter of crowdVolume, and five or more give all of it.
      s->volume = crowdVolume * std::min(1.0f, static_cast<float>(near - 1) / 4.0f);
    }
    keepPlaying(*s, near >= 2);
  }
  if (eng::AudioSource* s = footsteps_.get()) {
    if (walking > 0) {
      s->object().transform().setPosition(moving / static_cast<float>(walking));
      // One walker gives a third of crowdVolume, and three or more give all of it.
      s->volume = crowdVolume * std::min(1.0f, static_cast<float>(walking) / 3.0f);
    }
    // Steps stop with the walkers; a frozen game keeps what plays.
    if (dt > 0.0f) keepPlaying(*s, walking > 0);
  }
}

void CitySounds::updateAmbience(glm::vec3 ears) {
  for (Ambience& g : ambience_) {
    eng::AudioSource* s = g.source.get();
    if (!s) continue;
    const AmbienceArea* best = nullptr;
    glm::vec3 bestPoint(0.0f);
    float bestGap = 0.0f;
    for (const auto& ref : g.areas) {
      const AmbienceArea* a = ref.get();
      if (!a || !a->object().activeInHierarchy()) continue;
      const glm::vec3 p = a->nearestPoint(ears);
      const float gap = flatDistance(p, ears);
      // An area exactly at its reach is already out of range, and of two equally near areas the
      // first in the list wins.
      if (gap >= a->reach || (best && gap >= bestGap)) continue;
      best = a;
      bestPoint = p;
      bestGap = gap;
    }
    // Areas sharing this clip may differ in distances and volume, so all of these are taken from
    // the winner each frame. With no winner the source stays where it was and is stopped.
    if (best) {
      s->object().transform().setPosition(bestPoint);
      s->minDistance = best->near;
      s->maxDistance = best->reach;
      s->volume = best->volume;
    }
    keepPlaying(*s, best != nullptr);
  }
}

void CitySounds::updateRain() {
  eng::AudioSource* s = rain_.get();
  if (!s) return;
  // Read afresh each frame, so setRain() needs to do no more than store the level. The volume is
  // set first, so a loop that starts now starts at the right level.
  s->volume = rainVolume * rain;
  keepPlaying(*s, rain > 0.0f);
}

eng::AudioSource* CitySounds::carSource(int i) const {
  // The sign is tested before the cast, because a negative index would turn into a huge size_t.
  return i >= 0 && static_cast<size_t>(i) < carSources_.size() ? carSources_[static_cast<size_t>(i)].get()
                                                               : nullptr;
}
eng::AudioSource* CitySounds::hornSource() const {
  return horn_.get();
}
eng::AudioSource* CitySounds::chatterSource() const {
  return chatter_.get();
}
eng::AudioSource* CitySounds::footstepsSource() const {
  return footsteps_.get();
}
eng::AudioSource* CitySounds::rainSource() const {
  return rain_.get();
}
eng::AudioSource* CitySounds::ambienceSource(const std::string& clipName) const {
  for (const Ambience& g : ambience_)
    if (g.clip.name == clipName) return g.source.get();
  return nullptr;
}
eng::SceneObject* CitySounds::carHeard(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= carOf_.size() || carOf_[static_cast<size_t>(i)] < 0) return nullptr;
  return cars_[static_cast<size_t>(carOf_[static_cast<size_t>(i)])].object.get();
}

}  // namespace game
