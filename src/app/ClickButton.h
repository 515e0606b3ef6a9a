#pragma once
#include <string>
#include <string_view>

namespace eng {
class World;
}

namespace app {

// Presses the button at `path` as a pointer would. Returns false with the reason when the press is refused
// (hidden, not interactable, covered by a full-screen ad, no such button).
bool clickButton(eng::World& world, std::string_view path, std::string& reason);

}  // namespace app
