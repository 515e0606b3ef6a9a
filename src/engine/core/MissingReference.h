#pragma once
#include <stdexcept>
#include <string>

namespace eng {

// Thrown when code follows a Ref whose target is missing or destroyed. The frame loop's guard logs it with
// the component and operation and goes on with the frame.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace eng
