/*
 * Makes the media part of the engine known to the rest. registerMediaTypes() fills registries that
 * are not tied to a world: how each kind of asset is loaded, the names of the mesh shapes and the
 * component types. installMedia() works on one world and gives it its own audio, music and
 * material systems.
 */
#include "engine/EngineModules.h"
#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ModelData.h"
#include "engine/media/MusicSystem.h"
#include "engine/media/MusicTrack.h"
#include "engine/media/SceneMaterials.h"
#include "engine/scene/Assets.h"

namespace eng {

void registerMediaTypes() {
  // Each kind pairs a C++ type with its folder, file extension and loader. The loaders return
  // shared_ptr<const void> so that one signature serves all kinds; the pointer still destroys the
  // object as its real type.
  Assets::registerKind(typeid(AudioClip), {AudioClip::kAssetKind, "audio", ".wav",
                                           [](const std::filesystem::path& file, std::string& error) {
                                             return std::shared_ptr<const void>(AudioClip::load(file, error));
                                           }});
  Assets::registerKind(
      typeid(MusicTrack),
      {MusicTrack::kAssetKind, "music", ".ogg", [](const std::filesystem::path& file, std::string& error) {
         return std::shared_ptr<const void>(MusicTrack::load(file, error));
       }});
  Assets::registerKind(typeid(Material), {Material::kAssetKind, "materials", ".json",
                                          [](const std::filesystem::path& file, std::string& error) {
                                            return std::shared_ptr<const void>(Material::load(file, error));
                                          }});
  // Models are read only by the window and the content check: a headless run never opens one.
  Assets::registerKind(typeid(ModelData), {ModelData::kAssetKind, "models", ".glb",
                                           [](const std::filesystem::path& file, std::string& error) {
                                             return std::shared_ptr<const void>(ModelData::load(file, error));
                                           }});
  // These are the texts that stand for the shapes; a new MeshShape value needs an entry here to
  // have one.
  registerEnum<MeshShape>({{"box", MeshShape::Box},
                           {"cylinder", MeshShape::Cylinder},
                           {"sphere", MeshShape::Sphere},
                           {"capsule", MeshShape::Capsule},
                           {"plane", MeshShape::Plane},
                           {"quad", MeshShape::Quad}});
  Registrar<AudioSource>::add("AudioSource");
  Registrar<AudioListener>::add("AudioListener");
  Registrar<Camera>::add("Camera");
  Registrar<MeshRenderer>::add("MeshRenderer");
}

// The systems are built with a reference to the world they are added to.
// MeshRenderer::sharedMaterial() asks the world for SceneMaterials, so this has to run before a
// renderer looks up its material.
void installMedia(World& world) {
  world.addSystem(std::make_unique<AudioSystem>(world));
  world.addSystem(std::make_unique<MusicSystem>(world));
  world.addSystem(std::make_unique<SceneMaterials>(world));
}

}  // namespace eng
