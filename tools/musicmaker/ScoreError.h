#pragma once
// ScoreError: a fault in a score file, reported as one line "FILE:LINE: what is wrong".
#include <stdexcept>
#include <string>

namespace musicmaker {

class ScoreError : public std::runtime_error {
 public:
  ScoreError(const std::string& file, int line, const std::string& problem)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + problem) {}
};

}  // namespace musicmaker
