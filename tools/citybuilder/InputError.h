#pragma once
// InputError: a fault in a city description, reported as one line "FILE:LINE: what is wrong".
#include <stdexcept>
#include <string>

namespace citybuilder {

class InputError : public std::runtime_error {
 public:
  InputError(const std::string& file, int line, const std::string& problem)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + problem) {}
};

}  // namespace citybuilder
