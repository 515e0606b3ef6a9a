/*
 * Picks the objective's title and text by Constants::level and writes each into its own widget,
 * independently of the other.
 */
#include "level/LevelObjective.h"

#include "engine/core/Describe.h"
#include "engine/ui/UiText.h"
#include "level/SceneEntry.h"
#include "state/Constants.h"

namespace game {

void LevelObjective::describe(eng::Type<LevelObjective>& t) {
  t.field("titles", &LevelObjective::titles);
  t.field("texts", &LevelObjective::texts);
  t.field("title", &LevelObjective::title);
  t.field("text", &LevelObjective::text);
}

void LevelObjective::start() {
  // An empty list skips the lookup, so the widget keeps its words and entryOf() is not asked for
  // an entry.
  if (!titles.empty())
    if (const std::string* s = entryOf(*this, "titles", titles, Constants::level))
      if (eng::UiText* w = title.get()) w->setText(*s);
  if (!texts.empty())
    if (const std::string* s = entryOf(*this, "texts", texts, Constants::level))
      if (eng::UiText* w = text.get()) w->setText(*s);
}

}  // namespace game
