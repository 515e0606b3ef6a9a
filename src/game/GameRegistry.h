#pragma once

namespace game {

// Registers every game component type (idempotent). Called before any scene is loaded.
void registerGameTypes();

// Puts every piece of process-wide game state back to how a fresh run of the program starts.
void resetRunState();

}  // namespace game
