/*
 * Reads name lists and file contents from disk for comparison, and writes nothing.
 */
#include "ModelFiles.h"

#include <fstream>
#include <iterator>

namespace modelmaker {

std::set<std::string> ModelFiles::handmade(const std::filesystem::path& modelDir) {
  std::set<std::string> out;
  // A list that cannot be opened gives an empty set, not an error.
  std::ifstream in(modelDir / "handmade.txt");
  for (std::string line; std::getline(in, line);) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // Inner spaces survive; a line left blank once its # part is cut adds nothing.
    const auto a = line.find_first_not_of(" \t\r"), b = line.find_last_not_of(" \t\r");
    if (a != std::string::npos) out.insert(line.substr(a, b - a + 1));
  }
  return out;
}

bool ModelFiles::same(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return have == bytes;
}

}  // namespace modelmaker
