#pragma once
// AnimationClip: a keyframed animation, an asset of kind "animation clip" (content/clips/NAME.json).
//
//   {"length": 0.5, "loop": false,
//    "tracks": [
//      {"target": ".", "property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 2, 0]]]},
//      {"target": "./Lid", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [0, 90, 0]]]},
//      {"target": "./Panel", "component": "UiRect", "field": "offset", "keys": [[0, [0, -200]], [0.5, [0,
//      0]]]}]}
//
// A track drives the local position, rotation (Euler degrees or {"quat": [x, y, z, w]}, interpolated the
// shorter way round) or scale of the clip player's own object (".") or of an object below it ("./A/B"),
// or a number / [x, y] / [x, y, z] field of a component there, named by its registered type. Values are
// interpolated linearly between keys and held before the first and after the last. Key times run from 0
// to the length (when "length" is left out, the last key's time) and never go back.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace eng {

class AnimationClip {
 public:
  static constexpr const char* kAssetKind = "animation clip";

  enum class Channel { Position, Rotation, Scale, Field };

  struct Track {
    std::string target;  // "" for the clip player's own object, else child names joined by '/'
    Channel channel = Channel::Position;
    std::string component;  // Field tracks: registered type name and field name
    std::string field;
    int width =
        3;  // numbers per value: 3 for position and scale, 4 (a quaternion) for rotation, 1-3 for fields
    std::vector<float> times;
    std::vector<glm::vec4> values;  // rotations as (x, y, z, w)
  };

  float length = 0.0f;
  bool loop = false;
  std::vector<Track> tracks;

  // Reads the JSON form; null on failure with `error` naming the place ("tracks[1].keys[0]: ...").
  static std::shared_ptr<AnimationClip> fromJson(const nlohmann::json& doc, std::string& error);
  static std::shared_ptr<AnimationClip> parse(std::string_view text, std::string& error);
  static std::shared_ptr<const AnimationClip> loadFile(const std::filesystem::path& file, std::string& error);

  // The value of a track at time t.
  static glm::vec4 sample(const Track& track, float t);
};

}  // namespace eng
