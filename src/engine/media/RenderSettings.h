#pragma once
// RenderSettings: the current scene's look, for game code.
//   RenderSettings::skybox().setFloat("_Rotation", t * 0.5f);
// The sky material is the scene's own copy (SceneMaterials.h): changes end with the scene.
namespace eng {

class Material;

class RenderSettings {
 public:
  static Material& skybox();
};

}  // namespace eng
