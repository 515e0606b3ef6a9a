#pragma once
// FlatFill: large plain-coloured boxes in an ImGui draw list, drawn without ImGui's texture lookup.
// ImGui draws every shape through its font texture; on a software renderer that lookup is most of the
// cost of a dialog's full-screen backdrop. A box given here is drawn by a shader of its own (switched in
// and out with draw-list callbacks), the same geometry in the same order.
struct ImDrawList;
struct ImVec2;

namespace client {

class FlatFill {
 public:
  // Which GLSL the window's context speaks; call before the first frame.
  static void setGles(bool gles);
  // Adds a filled, optionally rounded box; small ones go the ordinary ImGui way.
  static void add(ImDrawList& list, const ImVec2& from, const ImVec2& to, unsigned int color,
                  float rounding = 0.0f, int flags = 0);
  // Frees the shader (needs the GL context current).
  static void release();
};

}  // namespace client
