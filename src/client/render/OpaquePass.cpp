#include <epoxy/gl.h>

#include "client/render/PartLibrary.h"
#include "client/render/Passes.h"
#include "client/render/RenderScene.h"

namespace client {

namespace {

// A static chunk is drawn as one instance at the origin in white.
void identityInstance() {
  glVertexAttrib4f(4, 1, 0, 0, 0);
  glVertexAttrib4f(5, 0, 1, 0, 0);
  glVertexAttrib4f(6, 0, 0, 1, 0);
  glVertexAttrib4f(7, 0, 0, 0, 1);
  glVertexAttrib4f(8, 1, 1, 1, 1);
  glVertexAttrib4f(9, 1, 1, 1, 0);
}

}  // namespace

void drawChunks(const RenderScene& scene, std::span<const ChunkDraw> chunks, SurfaceKind kind,
                bool castersOnly) {
  identityInstance();
  for (const ChunkDraw& d : chunks) {
    const RenderScene::ChunkMesh& c = scene.chunks()[static_cast<size_t>(d.chunk)];
    bool bound = false;
    for (const StaticChunk::Range& r : c.ranges) {
      if (r.kind != kind) continue;
      if (r.detail == (d.far ? Detail::Near : Detail::Far)) continue;
      const uint32_t count = castersOnly ? r.casters : r.count;
      if (count == 0) continue;
      if (!bound) {
        glBindVertexArray(c.vao.get());
        bound = true;
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<size_t>(r.first) * sizeof(uint32_t)));
    }
  }
}

void OpaquePass::draw(const FrameUniforms& f, const DrawList& list, const RenderScene& scene,
                      const PartLibrary& parts, gl::Handle instanceBuffer,
                      const SurfacePrograms& programs) const {
  gl::PipelineState state;
  state.apply();
  if (f.shadows) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, f.shadowMap);
    glActiveTexture(GL_TEXTURE0);
  }
  // Movers first (they stand in front of the city), then the static city by kind of surface; the
  // ground, which everything hides part of, comes last within the plain surfaces of each chunk.
  // Handed to the rasterizer in four parts: a software renderer rasterizes what it has been handed
  // on its own threads while this one goes on preparing the rest, instead of starting only when the
  // frame is shown. Each part costs a load and store of the picture's tiles, so few.
  drawBuckets(parts, instanceBuffer, list.view, false, false, programs, f);
  glFlush();
  programs.use(InstanceKind::Facade, f);
  drawChunks(scene, list.chunks, SurfaceKind::Facade, false);
  glFlush();
  // The near third of the plain surfaces (the chunks come nearest first) is most of their pixels.
  programs.use(InstanceKind::Lit, f);
  const size_t near = list.chunks.size() / 3;
  drawChunks(scene, {list.chunks.data(), near}, SurfaceKind::Lit, false);
  glFlush();
  drawChunks(scene, {list.chunks.data() + near, list.chunks.size() - near}, SurfaceKind::Lit, false);
  programs.use(InstanceKind::Water, f);
  drawChunks(scene, list.chunks, SurfaceKind::Water, false);
  glBindVertexArray(0);
}

}  // namespace client
