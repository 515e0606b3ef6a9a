#pragma once

namespace game {

// Registers every game component type (idempotent). Called before any scene is loaded.
void registerGameTypes();

}  // namespace game
