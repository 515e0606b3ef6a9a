#pragma once
// LevelObjective: the objective dialog's words for the level being played. When it starts it puts
// titles[level] and texts[level] into its two text widgets (Constants.level picks the entry); a level the
// lists do not cover keeps the words the widgets already hold, with one logged scene error.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class Type;
class UiText;
}  // namespace eng

namespace game {

class LevelObjective : public eng::Component {
 public:
  std::vector<std::string> titles;
  std::vector<std::string> texts;
  eng::Ref<eng::UiText> title;
  eng::Ref<eng::UiText> text;

  static void describe(eng::Type<LevelObjective>& t);

  void start() override;
};

}  // namespace game
