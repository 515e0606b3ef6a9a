/*
 * Plays one clip at a time by sampling its tracks onto the transforms and component fields they
 * name. Playing a clip finds its state, resolves each track once into a binding and applies the
 * pose at once; advance then moves the time and applies again on later frames. The bindings belong
 * to the current state and match its clip's tracks by index, so a change of clip has to go through
 * bind before apply. Lookups by name first bring the states in line with the public clip list,
 * which may change at any time.
 */
#include "engine/motion/ClipPlayer.h"

#include <cmath>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Describe.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/MotionSystem.h"
#include "engine/platform/Log.h"

namespace eng {
namespace {
// Playback ends within this much of the end it runs towards: a sum of frame times misses it by rounding.
constexpr float kEndEpsilon = 1e-5f;

// Clip tracks only ever hand numbers to a field reader; anything asking for more is refused.
class NumbersOnly final : public FieldContext {
 public:
  SceneObject* resolve(std::string_view, std::string& error) override {
    error = "a clip track cannot set a reference";
    return nullptr;
  }
  std::shared_ptr<const void> asset(std::type_index, std::string_view, std::string& error) override {
    error = "a clip track cannot set an asset";
    return nullptr;
  }
};

// Shapes a sampled value as the JSON a field reader takes: a bare number for width 1, an array of
// two for width 2 and of three for any other width.
json fieldValue(glm::vec4 v, int width) {
  if (width == 1) return v.x;
  if (width == 2) return json::array({v.x, v.y});
  return json::array({v.x, v.y, v.z});
}
}  // namespace

void ClipPlayer::describe(Type<ClipPlayer>& t) {
  t.field("clips", &ClipPlayer::clips);
  t.field("defaultClip", &ClipPlayer::defaultClip);
  t.field("playOnStart", &ClipPlayer::playOnStart);
  t.op("play", &ClipPlayer::playValue);
  t.op("stop", &ClipPlayer::stop);
}

// A wrong defaultClip gives only a warning here; play() without a name still uses it and then
// throws from state().
void ClipPlayer::wake() {
  syncStates();
  if (!defaultClip.empty() && !findState(defaultClip))
    Log::warning(
        str("ClipPlayer on ", object().path(), ": defaultClip '", defaultClip, "' is not one of its clips"));
}

void ClipPlayer::start() {
  if (playOnStart) play();
}

void ClipPlayer::onEnable() {
  if (MotionSystem* s = MotionSystem::current()) s->clipPlayers.add(*this);
}

void ClipPlayer::onDisable() {
  if (MotionSystem* s = MotionSystem::current()) s->clipPlayers.remove(*this);
}

// Keeps one state per clip, in clip order, holding on to the states (and so to references game code
// took) of clips that are still there when `clips` changes.
void ClipPlayer::syncStates() {
  // Empty clip slots get no state, so k counts just the filled ones. When nothing changed the
  // function returns early, leaving current_ and the bindings alone, which keeps repeated lookups
  // cheap.
  bool same = true;
  size_t k = 0;
  for (auto& c : clips) {
    if (!c) continue;
    if (k >= states_.size() || states_[k]->name_ != c.name || states_[k]->clip_ != c.ptr) {
      same = false;
      break;
    }
    ++k;
  }
  // The count catches clips removed from the end: with states A and B but only clip A left, the
  // loop finds no difference, yet k is 1 and not 2.
  if (same && k == states_.size()) return;
  std::vector<std::unique_ptr<ClipState>> next;
  for (auto& c : clips) {
    if (!c) continue;
    std::unique_ptr<ClipState> s;
    // Moving the pointer keeps the ClipState at its address. Matching is by name, so another clip
    // under the same name inherits speed, time and whether it plays.
    for (auto& old : states_)
      if (old && old->name_ == c.name) s = std::move(old);
    if (!s) {
      s = std::make_unique<ClipState>();
      s->name_ = c.name;
    }
    s->clip_ = c.ptr;
    s->length_ = c->length;
    // The new clip may be shorter: a time of 1.5 becomes 1 when the length is now 1.
    s->time = std::min(s->time, s->length_);
    next.push_back(std::move(s));
  }
  states_ = std::move(next);
  // The old current state may have just been destroyed, so the pointer is found afresh from the
  // playing flags. The tracks may differ too, hence the new bind.
  current_ = nullptr;
  for (auto& s : states_)
    if (s->playing_) current_ = s.get();
  if (current_) bind(*current_);
}

ClipState* ClipPlayer::findState(std::string_view name) {
  syncStates();
  for (auto& s : states_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

ClipState& ClipPlayer::state(std::string_view name) {
  if (ClipState* s = findState(name)) return *s;
  throw std::out_of_range(str("ClipPlayer on ", object().path(), " has no clip named '", name, "'"));
}

// A defaultClip that is set is returned even if no clip has that name. The static string lets the
// no-clips case return a reference that stays valid.
const std::string& ClipPlayer::defaultClipName() const {
  static const std::string none;
  if (!defaultClip.empty()) return defaultClip;
  for (auto& c : clips)
    if (c) return c.name;
  return none;
}

void ClipPlayer::play() {
  const std::string& name = defaultClipName();
  if (name.empty()) throw std::out_of_range(str("ClipPlayer on ", object().path(), " has no clips"));
  play(name);
}

void ClipPlayer::play(std::string_view name) {
  ClipState& s = state(name);
  for (auto& other : states_) other->playing_ = false;
  const float len = s.length_;
  // Restarts from the far end when the time already stands at the finish. With length 2, time 2
  // and speed 1 it starts at 0; with time 0 and speed -1 it starts at 2. Any other time within the
  // clip is kept.
  if (s.speed >= 0.0f && s.time >= len - kEndEpsilon) s.time = 0.0f;
  if (s.speed < 0.0f && s.time <= kEndEpsilon) s.time = len;
  s.time = std::clamp(s.time, 0.0f, len);
  s.playing_ = true;
  current_ = &s;
  bind(s);
  apply(s);
}

void ClipPlayer::playValue(const Value& v) {
  if (v.isNone())
    play();
  else
    play(v.asString());
}

// Leaves the time and pose alone, so a later play of the same clip carries on from there.
void ClipPlayer::stop() {
  for (auto& s : states_) s->playing_ = false;
}

// Reads the states as last synced and answers false for an unknown name, where state() would
// throw.
bool ClipPlayer::isPlaying(std::string_view name) const {
  for (auto& s : states_)
    if (s->name_ == name) return s->playing_;
  return false;
}

bool ClipPlayer::isPlaying() const {
  for (auto& s : states_)
    if (s->playing_) return true;
  return false;
}

void ClipPlayer::bind(const ClipState& s) {
  bindings_.clear();
  if (!s.clip_) return;
  const auto& tracks = s.clip_->tracks;
  for (size_t i = 0; i < tracks.size(); ++i) {
    const AnimationClip::Track& track = tracks[i];
    Binding b;
    Transform* t = &transform();
    std::string_view rest = track.target;
    // Walks down one path segment per turn: "Body/Door" finds Body below this object, then Door
    // below Body. An empty target means the player's own transform.
    while (t && !rest.empty()) {
      size_t slash = rest.find('/');
      t = t->find(rest.substr(0, slash));
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    std::string where = str("ClipPlayer on ", object().path(), ": clip '", s.name_, "' track ", i, ": ");
    if (!t) {
      Log::warning(str(where, "no object './", track.target, "'"));
    } else {
      b.target = t;
      if (track.channel == AnimationClip::Channel::Field) {
        for (auto& c : t->object().components())
          if (c->typeName() == track.component) {
            b.component = c.get();
            b.field = c->type().field(track.field);
            break;
          }
        if (!b.field)
          Log::warning(str(where, "'", t->object().path(), "' has no ", track.component, " with a field '",
                           track.field, "'"));
      }
    }
    // Added even when the target was not found, because apply pairs binding i with track i;
    // skipping it would shift the later tracks onto wrong targets.
    bindings_.push_back(std::move(b));
  }
}

void ClipPlayer::apply(const ClipState& s) {
  if (!s.clip_) return;
  const auto& tracks = s.clip_->tracks;
  for (size_t i = 0; i < tracks.size() && i < bindings_.size(); ++i) {
    const AnimationClip::Track& track = tracks[i];
    Binding& b = bindings_[i];
    Transform* t = b.target.get();
    if (!t) continue;
    glm::vec4 v = AnimationClip::sample(track, s.time);
    switch (track.channel) {
      case AnimationClip::Channel::Position:
        t->setLocalPosition(glm::vec3(v));
        break;
      case AnimationClip::Channel::Rotation:
        // The sample holds x, y, z, w, while this constructor takes w first.
        t->setLocalRotation(glm::quat(v.w, v.x, v.y, v.z));
        break;
      case AnimationClip::Channel::Scale:
        t->setLocalScale(glm::vec3(v));
        break;
      case AnimationClip::Channel::Field: {
        Component* c = b.component.get();
        if (!c || !b.field) break;
        NumbersOnly ctx;
        std::string e = b.field->read(*c, fieldValue(v, track.width), ctx);
        if (!e.empty()) {
          Log::warning(str("ClipPlayer on ", object().path(), ": clip '", s.name_, "' track ", i, ": ",
                           track.component, ".", track.field, ": ", e));
          b.field = nullptr;  // once is enough
        }
        break;
      }
    }
  }
}

void ClipPlayer::advance(float dt) {
  if (!current_ || !current_->playing_) return;
  ClipState& s = *current_;
  const float len = s.length_;
  s.time += s.speed * dt;
  bool ended = false;
  if (s.clip_ && s.clip_->loop && len > 0.0f) {
    // With length 2, 2.1 wraps to 0.1. fmod keeps the sign, so running backwards to -0.1 needs the
    // added length to give 1.9.
    s.time = std::fmod(s.time, len);
    if (s.time < 0.0f) s.time += len;
  } else if (s.speed > 0.0f && s.time >= len - kEndEpsilon) {
    // Snaps to the exact end, so that the pose held afterwards is that of the last moment and not
    // one a rounding error short of it.
    s.time = len;
    ended = true;
  } else if (s.speed < 0.0f && s.time <= kEndEpsilon) {
    s.time = 0.0f;
    ended = true;
  }
  s.time = std::clamp(s.time, 0.0f, len);
  apply(s);
  if (ended) s.playing_ = false;
}

}  // namespace eng
