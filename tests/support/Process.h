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
// The game binary built beside the tests, with `args`.
ProcessResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                      int timeoutSeconds = 600);

}  // namespace test
