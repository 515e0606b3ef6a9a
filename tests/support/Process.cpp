/*
 * Runs a program as a child process and collects its standard output, error output and exit code
 * under a time limit. The game runner puts the game binary in front of the arguments and hands
 * over to the general runner, which merges the environment, forks, and reads both pipes until they
 * close or the deadline passes.
 */
#include "support/Process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace test {

std::vector<std::string> environmentWith(const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  // Without an equals sign, find gives npos and the whole string counts as the name.
  auto nameOf = [](const std::string& kv) { return kv.substr(0, kv.find('=')); };
  for (char** e = environ; *e; ++e) {
    std::string kv(*e);
    bool replaced = false;
    for (auto& x : extraEnv) replaced = replaced || nameOf(x) == nameOf(kv);
    if (!replaced) env.push_back(kv);
  }
  for (auto& e : extraEnv) env.push_back(e);
  return env;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                         int timeoutSeconds) {
  ProcessResult r;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return r;
  std::vector<std::string> env = environmentWith(extraEnv);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    // execve wants null-terminated pointer arrays; the strings stay owned by argv and env. It does
    // not search PATH, so argv[0] must be a usable path.
    std::vector<char*> a, en;
    for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (auto& s : env) en.push_back(const_cast<char*>(s.c_str()));
    en.push_back(nullptr);
    execve(a[0], a.data(), en.data());
    // Reached only when execve fails. _exit skips the exit handlers and buffers copied from the
    // parent.
    _exit(127);
  }
  // While the parent held a write end, read would never report the end of output.
  close(outPipe[1]);
  close(errPipe[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  // Waiting on both pipes keeps a child that fills one from blocking while the other is read.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  char buf[4096];
  while (open > 0) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count());
    if (left <= 0) {
      kill(pid, SIGKILL);
      r.err += "\n[test: the process timed out and was killed]\n";
      break;
    }
    if (poll(fds, 2, left) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll skips negative descriptors, so index 0 stays output and 1 stays errors.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal, such as the timeout's SIGKILL, gives -1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

ProcessResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                      int timeoutSeconds) {
  std::vector<std::string> argv{CURBSIDE_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv, extraEnv, timeoutSeconds);
}

}  // namespace test
