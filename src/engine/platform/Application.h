#pragma once
// Application services: quit, open a link, editor mode, vibrate. Links open only for http, https and
// market addresses, through a program started without a shell; a test swaps the opener for a recorder.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class World;

class Application {
 public:
  using LinkOpener = std::function<bool(const std::string& url)>;

  explicit Application(World& world);

  void quit();
  // Returns false (and logs why) for an address of another kind or when no opener could start.
  bool openLink(std::string_view url);
  bool isEditor() const;
  void vibrate();
  int vibrations() const { return vibrations_; }

  void setLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }
  static bool allowedLink(std::string_view url);
  // Starts `xdg-open URL` with posix_spawnp (no shell) and does not wait.
  static bool spawnOpener(const std::string& url);

  // Game-code access to the current world's application.
  static void Quit();
  static bool OpenURL(std::string_view url);
  static bool IsEditor();
  static void Vibrate();

 private:
  World& world_;
  LinkOpener opener_;
  int vibrations_ = 0;
};

}  // namespace eng
