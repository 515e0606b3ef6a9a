/*
 * Handles quit, editor and link requests for one World. The static functions forward to the app of
 * the current World. A link must pass allowedLink before it reaches opener_, which starts out as
 * spawnOpener and launches xdg-open.
 */
#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <vector>

#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

extern char** environ;

namespace eng {

Application::Application(World& world) : world_(world), opener_(&Application::spawnOpener) {}

void Application::quit() {
  world_.requestQuit();
}

bool Application::isEditor() const {
  return world_.config().editorMode;
}

void Application::vibrate() {
  ++vibrations_;
}

bool Application::allowedLink(std::string_view url) {
  // The cast matters where char is signed: the UTF-8 byte 0xC3 would read as -61 and be refused as
  // a control character, while unsigned it is 195 and passes.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return false;  // no spaces or control characters
  return startsWith(url, "https://") || startsWith(url, "http://") || startsWith(url, "market://");
}

bool Application::openLink(std::string_view url) {
  if (!allowedLink(url)) {
    Log::warning(str("not opening link '", url, "': only http, https and market addresses are opened"));
    return false;
  }
  return opener_(std::string(url));
}

bool Application::spawnOpener(const std::string& url) {
  // argv, not a shell: nothing in the address can change what runs.
  std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid;
  // posix_spawnp returns the error number itself, so strerror gets rc rather than errno. Zero
  // means the process was started, not that the link opened.
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::warning(str("cannot open link ", url, ": ", std::strerror(rc)));
    return false;
  }
  // Reap it without blocking the frame; a zombie for a moment is harmless.
  waitpid(pid, nullptr, WNOHANG);
  return true;
}

void Application::Quit() {
  World::current().app().quit();
}
bool Application::OpenURL(std::string_view url) {
  return World::current().app().openLink(url);
}
bool Application::IsEditor() {
  return World::current().app().isEditor();
}
void Application::Vibrate() {
  World::current().app().vibrate();
}

}  // namespace eng
