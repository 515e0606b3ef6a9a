// modelmaker: writes the game's models, content/models/NAME.glb, from the recipes in this folder.
//
//   modelmaker [--content DIR] [--check] [NAME...]
//
// Without names it writes every model; with names, only those. A model listed in DIR/models/handmade.txt
// (one name a line, # starts a comment) was made by hand and is left alone. The same recipes always
// give the same bytes. With --check nothing is written: the exit status says whether every file is what
// the maker would write.
//
// Exit status: 0 written (or up to date), 1 out of date (--check) or not writable, 2 bad arguments.
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "ModelFiles.h"
#include "Recipes.h"

int main(int argc, char** argv) {
  std::filesystem::path content = CURBSIDE_CONTENT_DIR;
  bool check = false;
  std::set<std::string> only;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--content" && i + 1 < argc) {
      content = argv[++i];
    } else if (a == "--check") {
      check = true;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "usage: modelmaker [--content DIR] [--check] [NAME...]\n";
      return 2;
    } else {
      only.insert(a);
    }
  }
  const std::filesystem::path dir = content / "models";
  const auto handmade = modelmaker::ModelFiles::handmade(dir);
  int written = 0, stale = 0, known = 0;
  for (const auto& recipe : modelmaker::allRecipes()) {
    if (!only.empty() && !only.count(recipe.name)) continue;
    ++known;
    if (handmade.count(recipe.name)) continue;
    const std::vector<uint8_t> bytes = recipe.make().glb();
    const std::filesystem::path file = dir / (recipe.name + ".glb");
    if (modelmaker::ModelFiles::same(file, bytes)) continue;
    if (check) {
      std::cerr << file.string() << ": out of date (run make content)\n";
      ++stale;
      continue;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << file.string() << ": cannot be written\n";
      return 1;
    }
    ++written;
  }
  if (!only.empty() && known != static_cast<int>(only.size())) {
    std::cerr << "modelmaker: no recipe for some of the names given\n";
    return 2;
  }
  if (check) return stale ? 1 : 0;
  std::cout << "modelmaker: " << written << " model(s) written to " << dir.string() << "\n";
  return 0;
}
