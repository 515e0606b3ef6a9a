/*
 * Lists the renderer's fields under their text names and works out the colour it is drawn in.
 * Materials are looked up in the world's SceneMaterials, not in the loaded asset.
 */
#include "engine/media/MeshRenderer.h"

#include "engine/core/Describe.h"
#include "engine/media/SceneMaterials.h"

namespace eng {

void MeshRenderer::describe(Type<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh);
  t.field("material", &MeshRenderer::material);
  t.field("overrideColor", &MeshRenderer::overrideColor);
  t.field("color", &MeshRenderer::color);
  t.field("secondColor", &MeshRenderer::secondColor);
  t.field("model", &MeshRenderer::model);
  t.field("node", &MeshRenderer::node);
  t.field("isStatic", &MeshRenderer::isStatic);
  t.field("castShadows", &MeshRenderer::castShadows);
  t.field("lodDistance", &MeshRenderer::lodDistance);
  t.field("lodNode", &MeshRenderer::lodNode);
  t.field("opacity", &MeshRenderer::opacity);
}

Material* MeshRenderer::sharedMaterial() const {
  return world().system<SceneMaterials>().instance(material);
}

// An override wins without any material lookup. Otherwise the colour is read from the scene's copy
// on each call, so a change made to that copy at run time shows here.
Color MeshRenderer::effectiveColor() const {
  if (overrideColor) return color;
  if (const Material* m = sharedMaterial()) return m->color;
  return color;
}

}  // namespace eng
