/*
 * Makes the motion features known to the engine: registerMotionTypes registers the two JSON asset
 * kinds with their loaders and the component types with their names, and installMotion gives a
 * world its MotionSystem. The first takes no world, while the second acts on the one passed in.
 */
#include "engine/EngineModules.h"
#include "engine/core/Describe.h"
#include "engine/motion/AnimationClip.h"
#include "engine/motion/Animator.h"
#include "engine/motion/AnimatorController.h"
#include "engine/motion/ClipPlayer.h"
#include "engine/motion/Gait.h"
#include "engine/motion/MotionSystem.h"
#include "engine/motion/PathContainer.h"
#include "engine/motion/PathMover.h"
#include "engine/motion/WheelRotator.h"
#include "engine/scene/Assets.h"

namespace eng {

void registerMotionTypes() {
  // The lambda wraps loadFile to return the untyped pointer; a null result and its error text pass
  // through unchanged.
  Assets::registerKind(typeid(AnimationClip),
                       {AnimationClip::kAssetKind, "clips", ".json",
                        [](const std::filesystem::path& f, std::string& e) -> std::shared_ptr<const void> {
                          return AnimationClip::loadFile(f, e);
                        }});
  Assets::registerKind(typeid(AnimatorController),
                       {AnimatorController::kAssetKind, "animators", ".json",
                        [](const std::filesystem::path& f, std::string& e) -> std::shared_ptr<const void> {
                          return AnimatorController::loadFile(f, e);
                        }});
  Registrar<PathContainer>::add("PathContainer");
  Registrar<PathMover>::add("PathMover");
  Registrar<WheelRotator>::add("WheelRotator");
  Registrar<ClipPlayer>::add("ClipPlayer");
  Registrar<Animator>::add("Animator");
  Registrar<Gait>::add("Gait");
}

// Each call creates a new MotionSystem and hands its ownership over.
void installMotion(World& world) {
  world.addSystem(std::make_unique<MotionSystem>());
}

}  // namespace eng
