#pragma once
// GhostTaxi: while a level is played in the window, the best run kept for it races along as a
// see-through taxi that touches nothing: plain objects with renderers only (no collider, no body), placed
// every frame where the recorded taxi was that many frames after its level began. Nothing is simulated
// for it, so it costs a few transforms a frame; it plays the recorded poses (ten a second) eased in
// between, and is gone once the recorded run ends.
//
// A best run that cannot be read or was recorded on other content gives no ghost (one line says why).
#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "replay/Replay.h"

namespace replay {

class GhostTaxi : public eng::System {
 public:
  static constexpr float kOpacity = 0.35f;

  explicit GhostTaxi(eng::World& world) : world_(world) {}

  void sceneLoaded() override;
  void endOfFrame() override;

  // The ghost's root object while one races along (tests).
  eng::SceneObject* ghost() const { return ghost_.get(); }

 private:
  void build(const Replay& best);

  eng::World& world_;
  std::optional<Replay> best_;
  eng::Ref<eng::SceneObject> ghost_;
  uint64_t frames_ = 0;
};

}  // namespace replay
