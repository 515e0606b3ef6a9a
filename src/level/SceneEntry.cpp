/*
 * Builds the log line behind entryOf. The scene name and object path are looked up here, so a read
 * that finds its entry pays nothing for them.
 */
#include "level/SceneEntry.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"

namespace game {

void logMissingEntry(const eng::Component& owner, std::string_view field, long long index, size_t size) {
  eng::Log::error(eng::str(owner.world().scenes().activeName(), ": ", owner.object().path(), ": ",
                           owner.typeName(), ".", field, " has no entry ", index, " (it holds ", size, ")"));
}

}  // namespace game
