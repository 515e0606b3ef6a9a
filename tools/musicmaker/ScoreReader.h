#pragma once
// ScoreReader: reads a score file (the format is in Score.h) and checks it whole: every bar full, every
// section filled exactly, every name known. A fault throws ScoreError naming the file and line.
#include <string>

#include "Score.h"

namespace musicmaker {

class ScoreReader {
 public:
  static Score read(const std::string& text, const std::string& file);
};

}  // namespace musicmaker
