/*
 * Turns a JSON clip into tracks of key times and values, and works out a track's value at a given
 * time. loadFile() hands the text to parse(), which hands the document to fromJson(), which has
 * readTrack() check and fill one track after another. The first fault ends the load with null, and
 * each level puts its place in front of the message, as in "tracks[0]: keys[2]: time ...". Because
 * loading guarantees at least one key per track and times that never go back, sample() can search
 * without checking. Component types must be registered before a clip with field tracks is read.
 */
#include "engine/motion/AnimationClip.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Describe.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneLoader.h"

namespace eng {
namespace {

// Stores the path without its leading "./": "./Panel/Knob" becomes "Panel/Knob", and the clip
// player's own object becomes an empty string.
bool readTarget(const json& j, std::string& out, std::string& error) {
  if (!j.is_string()) {
    error = str("target: expected an object path such as \".\" or \"./Panel\", got ", describeJson(j));
    return false;
  }
  std::string_view p = j.get_ref<const std::string&>();
  if (p == "." || p == "./" || p.empty()) {
    out.clear();
    return true;
  }
  if (startsWith(p, "./")) p.remove_prefix(2);
  // p cannot be empty here, since "./" alone was handled above, so front() and back() are valid.
  // The search for ".." also refuses a name that merely contains two dots.
  if (p.front() == '/' || p.back() == '/' || p.find("..") != std::string_view::npos ||
      p.find("//") != std::string_view::npos) {
    error = str("target: '", j.get<std::string>(),
                "' must be \".\" or a path of objects below the clip player (\"./Panel\")");
    return false;
  }
  out = std::string(p);
  return true;
}

// A field value's width: a number is 1, [x, y] is 2, [x, y, z] is 3; 0 for anything else.
int fieldWidth(const json& v) {
  if (v.is_number()) return 1;
  if (v.is_array() && (v.size() == 2 || v.size() == 3) &&
      std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); }))
    return static_cast<int>(v.size());
  return 0;
}

// The kind names come from the same codecs the fields use, so the result can be compared with a
// field's kind and shown in messages. The default case is width 3; callers pass only 1 to 3.
const char* kindForWidth(int width) {
  switch (width) {
    case 1:
      return Codec<float>::kind;
    case 2:
      return Codec<glm::vec2>::kind;
    default:
      return Codec<glm::vec3>::kind;
  }
}

bool readTrack(const json& j, AnimationClip::Track& track, std::string& error) {
  if (!j.is_object()) {
    error = str("expected an object with \"keys\", got ", describeJson(j));
    return false;
  }
  // Unknown keys are errors, so a misspelt optional key such as "target" is reported instead of
  // silently ignored.
  for (auto& [k, v] : j.items())
    if (k != "target" && k != "property" && k != "component" && k != "field" && k != "keys") {
      error = str("unknown key '", k, "'");
      return false;
    }
  if (j.contains("target") && !readTarget(j["target"], track.target, error)) return false;
  bool isField = j.contains("component") || j.contains("field");
  // Equal means both forms were given or neither, and both cases are refused.
  if (isField == j.contains("property")) {
    error = "give either \"property\" (position, rotation or scale) or \"component\" with \"field\"";
    return false;
  }
  if (isField) {
    // isField is already true when just one of the two is there, so the missing half is caught
    // here.
    if (!j.contains("component") || !j["component"].is_string() || !j.contains("field") ||
        !j["field"].is_string()) {
      error = "a field track needs \"component\" and \"field\" as texts";
      return false;
    }
    track.channel = AnimationClip::Channel::Field;
    track.component = j["component"].get<std::string>();
    track.field = j["field"].get<std::string>();
  } else {
    // A value that is not a text becomes an empty string and ends up in the error branch below,
    // which describes what was really given.
    std::string p = j["property"].is_string() ? j["property"].get<std::string>() : std::string();
    if (p == "position") {
      track.channel = AnimationClip::Channel::Position;
    } else if (p == "rotation") {
      track.channel = AnimationClip::Channel::Rotation;
      // Rotations are kept as quaternions, hence four numbers.
      track.width = 4;
    } else if (p == "scale") {
      track.channel = AnimationClip::Channel::Scale;
    } else {
      error = str("property: expected position, rotation or scale, got ", describeJson(j["property"]));
      return false;
    }
  }
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
    error = "keys: expected a non-empty array of [time, value]";
    return false;
  }
  const json& keys = j["keys"];
  for (size_t i = 0; i < keys.size(); ++i) {
    const json& key = keys[i];
    std::string at = str("keys[", i, "]: ");
    if (!key.is_array() || key.size() != 2 || !key[0].is_number()) {
      error = str(at, "expected [time, value], got ", describeJson(key));
      return false;
    }
    float time = 0;
    if (std::string e = readNumber(key[0], time); !e.empty()) {
      error = str(at, "time: ", e);
      return false;
    }
    // Written as a negated comparison so that a NaN, which fails every comparison, is refused too.
    if (!(time >= 0.0f)) {
      error = str(at, "time ", time, " is negative");
      return false;
    }
    // Equal times are allowed and make a jump: with two keys at 1 s, sample() heads for the first
    // one's value just before 1 s and starts from the second one's at 1 s.
    if (!track.times.empty() && time < track.times.back()) {
      error = str(at, "time ", time, " comes before the previous key's ", track.times.back());
      return false;
    }
    const json& v = key[1];
    glm::vec4 value(0.0f);
    if (track.channel == AnimationClip::Channel::Rotation) {
      glm::quat q;
      std::string e = readRotation(v, q);
      if (!e.empty()) {
        error = at + e;
        return false;
      }
      // Stored in the order x, y, z, w; sample() has to unpack it the same way.
      value = {q.x, q.y, q.z, q.w};
    } else if (track.channel == AnimationClip::Channel::Field) {
      int w = fieldWidth(v);
      if (w == 0) {
        error = str(at, "expected a number, [x, y] or [x, y, z], got ", describeJson(v));
        return false;
      }
      // The first key sets the width for the whole track, so a track that begins with [x, y]
      // cannot go on with a single number.
      if (i == 0) track.width = w;
      if (w != track.width) {
        error = str(at, "value ", describeJson(v), " does not match the first key's shape");
        return false;
      }
      // Components past the width stay 0 from the initial value.
      for (int c = 0; c < w; ++c)
        if (std::string e = readNumber(w == 1 ? v : v[c], value[c]); !e.empty()) {
          error = at + e;
          return false;
        }
    } else {
      std::string e = readVec(v, &value.x, 3);
      if (!e.empty()) {
        error = at + e;
        return false;
      }
    }
    track.times.push_back(time);
    track.values.push_back(value);
  }
  if (track.channel == AnimationClip::Channel::Field) {
    // The component types are all registered before content is read, so a misspelt name is caught here
    // rather than when the clip first plays.
    const TypeInfo* type = Registry::find(track.component);
    if (!type) {
      error = str("component: unknown component type '", track.component, "'");
      return false;
    }
    const FieldInfo* f = type->field(track.field);
    if (!f) {
      error = str("field: ", track.component, " has no field '", track.field, "'");
      return false;
    }
    // Checked after the keys because the width is known only from them. A field of a kind other
    // than these three cannot be animated.
    if (f->kind != kindForWidth(track.width)) {
      error = str("field: ", track.component, ".", track.field, " holds a ", f->kind, ", the keys give a ",
                  kindForWidth(track.width));
      return false;
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const json& doc, std::string& error) {
  if (!doc.is_object()) {
    error = "expected an object with \"tracks\"";
    return nullptr;
  }
  for (auto& [k, v] : doc.items())
    if (k != "length" && k != "loop" && k != "tracks") {
      error = str("unknown key '", k, "'");
      return nullptr;
    }
  auto clip = std::make_shared<AnimationClip>();
  if (doc.contains("loop")) {
    if (!doc["loop"].is_boolean()) {
      error = str("loop: expected true or false, got ", describeJson(doc["loop"]));
      return nullptr;
    }
    clip->loop = doc["loop"].get<bool>();
  }
  bool hasLength = doc.contains("length");
  if (hasLength) {
    const json& l = doc["length"];
    float length = -1;
    // The starting value of -1 is never used as a length: a failed read is refused by the first
    // test, a negative number or NaN by the second.
    if (!readNumber(l, length).empty() || !(length >= 0.0f)) {
      error = str("length: expected a number of seconds, 0 or more, got ", describeJson(l));
      return nullptr;
    }
    clip->length = length;
  }
  if (!doc.contains("tracks") || !doc["tracks"].is_array()) {
    error = "tracks: expected an array";
    return nullptr;
  }
  float lastKey = 0.0f;
  for (size_t i = 0; i < doc["tracks"].size(); ++i) {
    Track t;
    std::string e;
    if (!readTrack(doc["tracks"][i], t, e)) {
      error = str("tracks[", i, "]: ", e);
      return nullptr;
    }
    // Key times never go back, so testing the last one covers the whole track, and readTrack() has
    // made sure there is one.
    if (hasLength && t.times.back() > clip->length) {
      error = str("tracks[", i, "]: keys[", t.times.size() - 1, "]: time ", t.times.back(),
                  " is past the clip's length ", clip->length);
      return nullptr;
    }
    lastKey = std::max(lastKey, t.times.back());
    clip->tracks.push_back(std::move(t));
  }
  // Without a given length the clip ends at its latest key: tracks ending at 1.5 and 2 s give 2.
  // An empty tracks array gives 0.
  if (!hasLength) clip->length = lastKey;
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::parse(std::string_view text, std::string& error) {
  json doc;
  if (!SceneLoader::parse(text, doc, error)) return nullptr;
  return fromJson(doc, error);
}

std::shared_ptr<const AnimationClip> AnimationClip::loadFile(const std::filesystem::path& file,
                                                             std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), error);
}

// Times before the first key give the first value, and times from the last key on give the last.
// In between, upper_bound finds the first key later than t: with keys at 0, 1 and 3 and t = 2, hi
// is 2, lo is 1 and u is 0.5. The track must hold at least one key.
glm::vec4 AnimationClip::sample(const Track& track, float t) {
  const auto& times = track.times;
  size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  if (hi == 0) return track.values.front();
  if (hi == times.size()) return track.values.back();
  size_t lo = hi - 1;
  float span = times[hi] - times[lo];
  float u = span > 0.0f ? (t - times[lo]) / span : 1.0f;
  const glm::vec4& a = track.values[lo];
  const glm::vec4& b = track.values[hi];
  if (track.channel == Channel::Rotation) {
    // glm's constructor takes w first, unlike the stored order. Slerp keeps the rotation at unit
    // length and turns at an even speed, which mixing the four numbers one by one would not.
    glm::quat q = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), u);
    return {q.x, q.y, q.z, q.w};
  }
  return a + (b - a) * u;
}

}  // namespace eng
