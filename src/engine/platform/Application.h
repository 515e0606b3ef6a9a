#pragma once
// Application services: quit, open a link, editor mode, vibrate. Links open only for http, https and
// market addresses, through a program started without a shell; a test swaps the opener for a recorder.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
  // Starts `xdg-open URL` through spawnChild and does not wait.
  static bool spawnOpener(const std::string& url);
  // Starts argv[0] (looked up on PATH) with posix_spawnp, without a shell, and does not wait. Returns its
  // process id, or 0 (logged) when it could not start. The child is reaped by reapChildren once it ends.
  static int spawnChild(const std::vector<std::string>& argv);
  // Collects the children spawnChild started that have ended since, without blocking; the world calls it
  // every frame. Only those process ids are waited for: other children of the process keep their status
  // for whoever waits for them.
  static void reapChildren();
  // Children spawnChild started that have not been reaped yet.
  static size_t unreapedChildren();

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
