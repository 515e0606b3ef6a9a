#pragma once
// DynamicResolution: the share of the window's width and height the 3D picture is drawn at, set from
// the frame times so that frames keep within their budget. It falls quickly when frames run long (the
// cost of a frame goes with its pixels, so with the square of the scale) and climbs back slowly when
// there is time to spare; it never goes below `floor` or above 1, and moves in steps of 1/20 so that
// small jitters leave it alone. Plain arithmetic: no GL.
namespace client {

class DynamicResolution {
 public:
  explicit DynamicResolution(double budgetSeconds = 1.0 / 60.0, float floor = 0.6f)
      : budget_(budgetSeconds), floor_(floor) {}

  // One frame took `seconds` (all of it, as the player felt it).
  void frame(double seconds);
  float scale() const { return scale_; }
  void reset(float scale = 1.0f) {
    scale_ = scale;
    average_ = 0.0;
    frames_ = 0;
  }

 private:
  double budget_;
  float floor_;
  float scale_ = 1.0f;
  double average_ = 0.0;
  int frames_ = 0;  // since the last change
};

}  // namespace client
