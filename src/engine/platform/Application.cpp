#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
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
  return spawnChild({"xdg-open", url}) != 0;
}

namespace {

// Children we started and have not reaped, process-wide: a child outlives the world that started it.
// Each is waited for by its own id. A wait for any child, or SIGCHLD set to be ignored, would also take
// the exit status of children that others in the process wait for (a test running the game, a tool),
// and a double fork would run posix_spawnp in a forked copy of a process with threads (audio, Mesa),
// where only async-signal-safe calls are allowed and a failed start could not be reported.
std::vector<pid_t>& unreaped() {
  static std::vector<pid_t> pids;
  return pids;
}

}  // namespace

int Application::spawnChild(const std::vector<std::string>& args) {
  if (args.empty()) return 0;
  reapChildren();
  // argv, not a shell: nothing in an argument can change what runs.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    std::string command;
    for (const std::string& a : args) command += (command.empty() ? "" : " ") + a;
    Log::warning(str("cannot start '", command, "': ", std::strerror(rc)));
    return 0;
  }
  unreaped().push_back(pid);
  return static_cast<int>(pid);
}

void Application::reapChildren() {
  auto& pids = unreaped();
  // Ended (reaped now) or no longer ours to wait for (someone else reaped it): either way it is gone.
  auto gone = [](pid_t pid) {
    pid_t r;
    do r = waitpid(pid, nullptr, WNOHANG);
    while (r < 0 && errno == EINTR);
    return r != 0;
  };
  pids.erase(std::remove_if(pids.begin(), pids.end(), gone), pids.end());
}

size_t Application::unreapedChildren() {
  return unreaped().size();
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
