#pragma once
// ClipPlayer: plays animation clips on its scene object and the objects below it. One clip plays at a
// time; each clip has a state (ClipState.h) found by the clip's asset name.
//
// play() starts the state where its time stands and runs it at its speed, in scaled time (frame step 5),
// until it reaches its length (positive speed) or 0 (negative speed), where it stops holding that pose;
// a clip marked "loop" wraps round instead. A state that already stands at the end it runs towards starts
// over from the other end, so a clip played forwards twice plays twice. Playing one clip stops the others.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/motion/AnimationClip.h"
#include "engine/motion/ClipState.h"

namespace eng {

template <class T>
class Type;
template <class T>
class MotionRoster;
struct FieldInfo;

class ClipPlayer : public Component {
 public:
  std::vector<Asset<AnimationClip>> clips;
  std::string defaultClip;  // empty: the first clip
  bool playOnStart = false;

  static void describe(Type<ClipPlayer>& t);

  // The state of the clip of that name; throws std::out_of_range naming the clip when there is none.
  ClipState& state(std::string_view name);
  ClipState* findState(std::string_view name);
  const std::string& defaultClipName() const;

  void play();  // the default clip
  void play(std::string_view name);
  void stop();
  bool isPlaying(std::string_view name) const;
  bool isPlaying() const;

  void wake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void advance(float dt);

 private:
  friend class MotionRoster<ClipPlayer>;
  struct Binding {
    Ref<Transform> target;
    Ref<Component> component;
    const FieldInfo* field = nullptr;
  };
  void syncStates();
  void bind(const ClipState& s);
  void apply(const ClipState& s);
  void playValue(const Value& v);

  size_t rosterSlot_ = 0;
  std::vector<std::unique_ptr<ClipState>> states_;  // stable addresses: game code keeps ClipState&
  ClipState* current_ = nullptr;                    // points into states_, which this component owns
  std::vector<Binding> bindings_;                   // of the current state, one per track
};

}  // namespace eng
