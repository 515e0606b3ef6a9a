/*
 * Makes the scene's material copies on demand and decides which material is the sky. sceneLoaded
 * settles the sky, sky() does it sooner if asked first, and beforeSceneUnload drops it all, so
 * pointers and references obtained here must not be kept across an unload.
 */
#include "engine/media/SceneMaterials.h"

#include "engine/core/Str.h"
#include "engine/platform/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"

namespace eng {

Material* SceneMaterials::instance(const Asset<Material>& asset) {
  if (!asset) return nullptr;
  // A first request inserts a null entry, filled just below. The key shares ownership, so the
  // asset's address cannot be reused while its copy exists.
  auto& copy = copies_[asset.ptr];
  if (!copy) {
    copy = std::make_unique<Material>(*asset.ptr);
    if (copy->name.empty()) copy->name = asset.name;
  }
  return copy.get();
}

Material& SceneMaterials::sky() {
  if (!sky_) resolveSky();
  return *sky_;
}

void SceneMaterials::resolveSky() {
  const auto& settings = world_.scenes().settings();
  auto it = settings.find("sky");
  if (it != settings.end()) {
    std::string error;
    if (!it->is_string()) {
      error = "expected the name of a material";
    } else {
      std::string name = it->get<std::string>();
      auto p = world_.assets().get(typeid(Material), name, error);
      if (p) {
        sky_ = instance(Asset<Material>{name, std::static_pointer_cast<const Material>(p)});
        return;
      }
    }
    Log::error(str("scene ", world_.scenes().activeName(), ": settings.sky: ", error));
  }
  // Reached without a sky setting or after a logged error; sky() dereferences sky_, so it must be
  // set here.
  plainSky_ = std::make_unique<Material>();
  plainSky_->name = "sky";
  plainSky_->setFloat("_Rotation", 0.0f);
  sky_ = plainSky_.get();
}

void SceneMaterials::sceneLoaded() {
  sky();  // resolve now, so that a wrong sky name is reported with the load
}

void SceneMaterials::beforeSceneUnload() {
  copies_.clear();
  plainSky_.reset();
  sky_ = nullptr;
}

}  // namespace eng
