#pragma once
// DrawList: what one frame draws, gathered from the scene before any GL call: instances by part and
// kind of surface, the static chunks in view with their level of detail, the same for the sun's
// shadow map, and the blob shadows.
#include <cstdint>
#include <vector>

namespace client {

struct Instance {
  float model[16];
  float colorA[4];  // sRGB + alpha: what "Paint" takes
  float colorB[4];  // sRGB: what "PaintB" takes; w: the instance glows
};

enum class InstanceKind : uint8_t { Lit = 0, Facade, Water, Count };

struct InstanceBucket {
  int part = -1;
  InstanceKind kind = InstanceKind::Lit;
  uint32_t first = 0, count = 0;  // in DrawList::instances
  float opacity = 1.0f;           // below 1: drawn see-through, after everything else
};

struct ChunkDraw {
  int chunk = -1;
  bool far = false;  // far detail instead of near
};

struct DrawList {
  std::vector<Instance> instances;      // every instance of the frame, bucket after bucket
  std::vector<InstanceBucket> view;     // drawn in the view
  std::vector<InstanceBucket> shadow;   // drawn into the shadow map
  std::vector<InstanceBucket> ghosts;   // see-through renderers in the view, one instance each
  std::vector<ChunkDraw> chunks;        // static chunks in the view, nearest first
  std::vector<ChunkDraw> shadowChunks;  // static chunks in the shadow box
  std::vector<Instance> blobs;          // round shadows under movers (no shadow map)
  int drawn = 0;                        // renderers drawn in the view

  void clear() {
    instances.clear();
    view.clear();
    shadow.clear();
    ghosts.clear();
    chunks.clear();
    shadowChunks.clear();
    blobs.clear();
    drawn = 0;
  }
};

}  // namespace client
