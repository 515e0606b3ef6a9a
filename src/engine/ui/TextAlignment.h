#pragma once
// Where text sits in its rectangle; scene files use the lower-camel names ("upperLeft", "middleCenter").
namespace eng {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

}  // namespace eng
