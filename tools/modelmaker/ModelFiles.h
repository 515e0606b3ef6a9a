#pragma once
// ModelFiles: the model folder as the maker sees it: which models were made by hand (handmade.txt) and
// whether a file already holds the bytes a recipe makes.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace modelmaker {

struct ModelFiles {
  static std::set<std::string> handmade(const std::filesystem::path& modelDir);
  static bool same(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
};

}  // namespace modelmaker
