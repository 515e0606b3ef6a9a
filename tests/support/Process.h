#pragma once
// Runs a program (the game binary, for end-to-end tests) and collects its exit status and output.
#include <string>
#include <vector>

namespace test {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out, err;
};

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
                         int timeoutSeconds = 600);
// This process's environment with `extraEnv` added; an extra variable replaces an inherited one of the
// same name (CTest sets SDL_AUDIODRIVER and the sanitizer build ASAN_OPTIONS for every test, and a child
// reads the first of two entries).
std::vector<std::string> environmentWith(const std::vector<std::string>& extraEnv);

// The game binary built beside the tests, with `args`.
ProcessResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                      int timeoutSeconds = 600);

}  // namespace test
