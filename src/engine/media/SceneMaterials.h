#pragma once
// SceneMaterials: the current scene's working copies of materials. A renderer or the sky never changes the
// asset loaded from content/materials/; it changes the scene's copy, which is made on first use and
// dropped when the scene unloads, so the next scene starts from the file again. Every renderer of a scene
// that names the same material shares one copy.
//
// The sky is the material named by the scene's settings:  {"settings": {"sky": "Sky"}, "objects": [...]}.
// A scene that names none gets a plain sky material of its own; naming one that does not exist is logged
// when the scene loads and also falls back to the plain sky.
#include <map>
#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/World.h"
#include "engine/media/Material.h"

namespace eng {

class SceneMaterials : public System {
 public:
  explicit SceneMaterials(World& world) : world_(world) {}

  // This scene's copy of `asset`; null for an empty asset reference.
  Material* instance(const Asset<Material>& asset);
  Material& sky();

  void sceneLoaded() override;
  void beforeSceneUnload() override;

 private:
  void resolveSky();

  World& world_;
  std::map<std::shared_ptr<const Material>, std::unique_ptr<Material>> copies_;
  Material* sky_ = nullptr;  // points into copies_ or at plainSky_
  std::unique_ptr<Material> plainSky_;
};

}  // namespace eng
