// curbside: the game (a window, or headless for tests and benchmarks), its content checker and its
// preference tool. Exit status: 0 done, 1 runtime failure, 2 bad input.
#include <iostream>
#include <string>
#include <vector>

#include "app/ContentCheck.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/Window.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::OptionsError error;
  auto options = app::parseOptions(args, error);
  if (!options) {
    // One line for a wrong option; the whole usage only when the words name no command at all.
    if (error.showUsage)
      std::cerr << "curbside: " << error.line << "\n" << app::usage();
    else
      std::cerr << "curbside: " << error.line << "; see `curbside --help`\n";
    return 2;
  }
  if (!options->logFile.empty() && !eng::Log::setFile(options->logFile)) {
    std::cerr << "curbside: cannot write the log file " << options->logFile.string() << "\n";
    return 2;
  }
  switch (options->command) {
    case app::Options::Command::Help:
      std::cout << app::usage();
      return 0;
    case app::Options::Command::Check: {
      std::filesystem::path dir =
          options->checkDir.empty() ? std::filesystem::path(CURBSIDE_CONTENT_DIR) : options->checkDir;
      int scenes = 0, templates = 0;
      auto problems = app::ContentCheck::run(dir, &scenes, &templates);
      for (auto& p : problems) std::cerr << p << "\n";
      if (!problems.empty()) {
        std::cerr << problems.size() << " problem" << (problems.size() == 1 ? "" : "s") << " in "
                  << dir.string() << "\n";
        return 2;
      }
      std::cout << "content ok: " << scenes << " scenes, " << templates << " templates in " << dir.string()
                << "\n";
      return 0;
    }
    case app::Options::Command::Prefs:
    case app::Options::Command::PrefsSet: {
      auto dir = eng::PreferenceStore::resolveDataDir(options->dataDir);
      if (options->command == app::Options::Command::PrefsSet) {
        // A game that is running owns the store and would write its own values over this one; a game that
        // is just saving lets go within moments.
        eng::PreferenceStore store(dir, 2.0);
        if (store.heldByAnother()) {
          std::cerr << "curbside: the game is running on " << dir.string() << "; close it and set "
                    << eng::PreferenceStore::escapeKey(options->prefsKey) << " again (nothing was changed)\n";
          return 1;
        }
        store.setInt(options->prefsKey, options->prefsValue);
        if (!store.flush()) return 1;
        return 0;
      }
      eng::PreferenceStore store(dir);
      for (auto& [k, v] : store.values()) std::cout << eng::PreferenceStore::escapeKey(k) << "=" << v << "\n";
      return 0;
    }
    case app::Options::Command::Play:
      break;
  }
  if (!options->headless && app::windowAvailable()) return app::runWindow(*options);
  if (!options->headless) eng::Log::info("no window available; running headless");
  return app::HeadlessRunner(*options).run();
}
