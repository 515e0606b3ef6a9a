#pragma once
// Window tests: the game in its window on a private X display (Xvfb), driven from outside with xdotool,
// looked at through its screenshots. Without Xvfb the tests use the display they run under, and without
// either they are skipped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <stb/stb_image.h>

#include "support/Process.h"

namespace test {

inline bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && access((std::filesystem::path(d) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// An X display for the whole test program: a private Xvfb server, else $DISPLAY.
class TestDisplay {
 public:
  static TestDisplay& get() {
    static TestDisplay d;
    return d;
  }
  bool ok() const { return !name_.empty(); }
  const std::string& name() const { return name_; }
  const std::string& whyNot() const { return whyNot_; }
  // xdotool, for tests that send clicks and keys.
  bool canSendInput() const { return ok() && onPath("xdotool"); }

  ~TestDisplay() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

 private:
  TestDisplay() {
    if (onPath("Xvfb")) {
      start();
      if (ok()) return;
    }
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
      name_ = d;
      return;
    }
    if (whyNot_.empty()) whyNot_ = "neither Xvfb nor a display is available";
  }

  void start() {
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = fork();
    if (server_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      // The server picks a free display number and writes it to the pipe.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
      if (poll(&p, 1, 200) <= 0) continue;
      char buf[32];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
      whyNot_ = "Xvfb did not start";
      kill(server_, SIGKILL);
      waitpid(server_, nullptr, 0);
      server_ = -1;
      return;
    }
    name_ = ":" + number;
    parkPointer();
  }

 public:
  // Puts the pointer on the right edge, half way down, where no scene has a widget, so that no button
  // looks hovered in a screenshot.
  void parkPointer() const {
    if (server_ <= 0 || !canSendInput()) return;  // never move the pointer of someone's own display
    runProcess({"/usr/bin/env", "xdotool", "mousemove", "1279", "360"}, {"DISPLAY=" + name_}, 30);
  }

 private:
  pid_t server_ = -1;
  std::string name_, whyNot_;
};

#define REQUIRE_DISPLAY()                                                                  \
  do {                                                                                     \
    if (!test::TestDisplay::get().ok()) GTEST_SKIP() << test::TestDisplay::get().whyNot(); \
  } while (0)
#define REQUIRE_INPUT()                                                                       \
  do {                                                                                        \
    REQUIRE_DISPLAY();                                                                        \
    if (!test::TestDisplay::get().canSendInput()) GTEST_SKIP() << "xdotool is not installed"; \
  } while (0)

// The environment of a window run: the test display, no sound device, no leak report from the GL
// libraries' own allocations.
inline std::vector<std::string> windowEnv(std::vector<std::string> extra = {}) {
  std::vector<std::string> env{"DISPLAY=" + TestDisplay::get().name(), "ASAN_OPTIONS=detect_leaks=0",
                               "SDL_VIDEODRIVER=x11"};
  bool audio = false;
  for (auto& e : extra) audio = audio || e.rfind("SDL_AUDIODRIVER=", 0) == 0;
  if (!audio) env.push_back("SDL_AUDIODRIVER=dummy");
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

inline ProcessResult runWindow(const std::vector<std::string>& args, std::vector<std::string> extraEnv = {},
                               int timeoutSeconds = 180) {
  return runGame(args, windowEnv(std::move(extraEnv)), timeoutSeconds);
}

inline ProcessResult xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"/usr/bin/env", "xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv, {"DISPLAY=" + TestDisplay::get().name()}, 30);
}

// The game in a window, running while the test talks to it.
class GameProcess {
 public:
  explicit GameProcess(const std::vector<std::string>& args, std::vector<std::string> extraEnv = {}) {
    out_ = std::filesystem::temp_directory_path() /
           ("curbside-window-" + std::to_string(getpid()) + "-" + std::to_string(counter()++));
    std::vector<std::string> env = environmentWith(windowEnv(std::move(extraEnv)));
    pid_ = fork();
    if (pid_ == 0) {
      int o = open((out_.string() + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int r = open((out_.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(o, 1);
      dup2(r, 2);
      std::vector<char*> a, en;
      std::string bin = CURBSIDE_BINARY;
      a.push_back(bin.data());
      for (auto& s : args) a.push_back(const_cast<char*>(s.c_str()));
      a.push_back(nullptr);
      for (auto& s : env) en.push_back(const_cast<char*>(s.c_str()));
      en.push_back(nullptr);
      execve(a[0], a.data(), en.data());
      _exit(127);
    }
  }
  ~GameProcess() {
    TestDisplay::get().parkPointer();
    if (pid_ > 0 && !finished_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove(out_.string() + ".out", ec);
    std::filesystem::remove(out_.string() + ".err", ec);
  }

  // The game's window id once it is on the display; empty when it did not appear within the time.
  std::string window(int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      auto r = xdotool({"search", "--onlyvisible", "--name", "^Curbside$"});
      if (r.exitCode == 0 && !r.out.empty()) return r.out.substr(0, r.out.find('\n'));
      if (exited()) return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

  // Asks the game to quit as the window manager's close button does (SDL turns it into a quit).
  void close() {
    if (pid_ > 0 && !exited()) kill(pid_, SIGTERM);
  }

  // Stops the game for a while, as a machine that hangs.
  void pause(std::chrono::milliseconds duration) {
    if (pid_ <= 0 || exited()) return;
    kill(pid_, SIGSTOP);
    std::this_thread::sleep_for(duration);
    kill(pid_, SIGCONT);
  }

  // What the game has written to its error stream so far (the log goes there unbuffered).
  std::string logSoFar() const {
    std::ifstream in(out_.string() + ".err");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Waits until the log shows `text`; false when the game ended or the time ran out first.
  bool waitForLog(const std::string& text, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (logSoFar().find(text) != std::string::npos) return true;
      if (exited()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  bool exited() {
    if (finished_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      finished_ = true;
      result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return finished_;
  }

  // Waits for the game to end (killing it after `seconds`) and returns its status and output.
  ProcessResult wait(int seconds = 120) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!exited() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!exited()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      finished_ = true;
      result_.err += "\n[test: the game did not end in time and was killed]\n";
    }
    auto slurp = [](const std::string& f) {
      std::ifstream in(f);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    result_.out = slurp(out_.string() + ".out");
    result_.err = slurp(out_.string() + ".err") + result_.err;
    return result_;
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  pid_t pid_ = -1;
  bool finished_ = false;
  std::filesystem::path out_;
  ProcessResult result_;
};

// A screenshot, read back for pixel checks.
class Picture {
 public:
  struct Rgb {
    int r = 0, g = 0, b = 0;
  };
  explicit Picture(const std::filesystem::path& file) {
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &width_, &height_, &channels, 3);
    if (data) {
      pixels_.assign(data, data + static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
      stbi_image_free(data);
    }
  }
  bool ok() const { return !pixels_.empty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  Rgb at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  // How many pixels of the rectangle satisfy `test`.
  template <class F>
  int count(int x0, int y0, int x1, int y1, F test) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) n += test(at(x, y)) ? 1 : 0;
    return n;
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<unsigned char> pixels_;
};

inline bool near(const Picture::Rgb& c, int r, int g, int b, int tolerance = 12) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

}  // namespace test
