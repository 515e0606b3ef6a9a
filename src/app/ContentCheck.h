#pragma once
// `curbside check [DIR]`: validates everything under a content folder — the build order, every scene file,
// every object template and every asset — and reports each problem in one line.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class World;
class SceneObject;
}  // namespace eng

namespace app {

class ContentCheck {
 public:
  // A check beyond the file formats (game rules on the level scene, for example), run on every scene that
  // loads, with its objects built but not live (no component has woken). It returns problem lines.
  using SceneRule = std::function<std::vector<std::string>(eng::World& world, const std::string& sceneName,
                                                           const std::vector<eng::SceneObject*>& roots)>;
  static void addSceneRule(SceneRule rule);

  // Returns every problem found; empty means the content is sound.
  static std::vector<std::string> run(const std::filesystem::path& contentDir, int* scenesChecked = nullptr,
                                      int* templatesChecked = nullptr);
};

}  // namespace app
