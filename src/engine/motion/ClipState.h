#pragma once
// ClipState: the playback state of one clip of a ClipPlayer. Game code sets `speed` and `time` and reads
// `length()`; the player moves `time` while the clip plays:
//
//   auto& s = player.state("PhoneCallAnim");
//   s.time = s.length();
//   s.speed = -1;
//   player.play();   // runs backwards from the end and stops at 0
#include <memory>
#include <string>

namespace eng {

class AnimationClip;

struct ClipState {
  float speed = 1.0f;  // 1 forwards, -1 backwards, 0 holds
  float time = 0.0f;   // seconds into the clip

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  bool playing() const { return playing_; }

 private:
  friend class ClipPlayer;
  std::string name_;
  float length_ = 0.0f;
  bool playing_ = false;
  std::shared_ptr<const AnimationClip> clip_;
};

}  // namespace eng
