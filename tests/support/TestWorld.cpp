/*
 * Gives each test its own engine world and keeps what the engine logs. The constructor registers
 * the game types, resets the run state, picks a data folder and hooks the log before it makes the
 * world, so lines logged during construction are caught too. Scenes are then loaded and stepped at
 * 1/60 s a frame. The captured lines feed the log queries and are printed by the destructor when
 * the test has failed.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/GameRegistry.h"

namespace test {

TempDir::TempDir() {
  static int counter = 0;
  std::random_device rd;
  // The process id keeps test processes running side by side apart, and the counter keeps the
  // folders of one process apart. The random part makes it unlikely to pick up a leftover folder,
  // which create_directories would accept as it is.
  path_ = std::filesystem::temp_directory_path() /
          ("curbside-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
           std::to_string(rd() % 100000));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form does not throw when the removal fails; an exception leaving a destructor
  // would end the program.
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, std::string_view text) const {
  std::filesystem::path p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << text;
}

TestWorld::TestWorld(WorldOptions options) {
  game::registerGameTypes();
  game::resetRunState();
  if (options.dataDir.empty()) {
    tempData_ = std::make_unique<TempDir>();
    dataDir_ = tempData_->path();
  } else {
    dataDir_ = options.dataDir;
  }
  eng::Log::setStderr(false);
  sink_ = eng::Log::addSink([this](eng::LogLevel, const std::string& line) { log_.push_back(line); });
  eng::WorldConfig config;
  config.contentDir = options.contentDir;
  config.dataDir = dataDir_;
  config.seed = options.seed;
  config.editorMode = options.editorMode;
  config.headless = options.headless;
  world_ = std::make_unique<eng::World>(config);
}

TestWorld::~TestWorld() {
  // The world goes while the sink is still attached, so lines logged during its teardown are kept.
  // The sink must go before log_ does, because it writes there through `this`.
  world_.reset();
  eng::Log::removeSink(sink_);
  eng::Log::setStderr(true);
  if (::testing::Test::HasFailure()) {
    std::string all;
    for (auto& l : log_) all += "  | " + l + "\n";
    if (!all.empty()) std::cerr << "engine log of the failed test:\n" << all;
  }
}

void TestWorld::load(std::string_view sceneJson, const std::string& name) {
  nlohmann::json doc;
  std::string error;
  if (!eng::SceneLoader::parse(sceneJson, doc, error)) {
    ADD_FAILURE() << "inline scene: " << error;
    return;
  }
  if (!world_->scenes().loadJson(doc, name)) ADD_FAILURE() << "inline scene did not load; see the log";
}

bool TestWorld::loadScene(const std::string& name) {
  return world_->scenes().loadNow(name);
}

void TestWorld::frames(int n) {
  for (int i = 0; i < n; ++i) world_->step(1.0 / 60.0);
}

void TestWorld::seconds(double s) {
  frames(static_cast<int>(s * 60.0 + 0.5));
}

bool TestWorld::stepUntil(const std::function<bool()>& done, double maxSeconds) {
  int limit = static_cast<int>(maxSeconds * 60.0 + 0.5);
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    world_->step(1.0 / 60.0);
  }
  // The loop checks before each step, so the last step needs one more check. With maxSeconds 0
  // this is the only one.
  return done();
}

eng::SceneObject* TestWorld::find(std::string_view path) {
  return world_->findPath(path);
}

eng::SceneObject& TestWorld::object(std::string_view path) {
  eng::SceneObject* o = world_->findPath(path);
  if (!o) failMissing(path, "object");
  return *o;
}

void TestWorld::failMissing(std::string_view path, const char* what) {
  throw std::runtime_error("test world: no " + std::string(what) + " at " + std::string(path));
}

bool TestWorld::logged(std::string_view text) const {
  return countLogged(text) > 0;
}

int TestWorld::countLogged(std::string_view text) const {
  int n = 0;
  for (auto& l : log_)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

std::vector<std::string> TestWorld::errors() const {
  std::vector<std::string> out;
  for (auto& l : log_)
    if (l.rfind("error: ", 0) == 0) out.push_back(l);
  return out;
}

}  // namespace test
