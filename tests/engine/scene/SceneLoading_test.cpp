// Scene files, templates and the scene manager: loads replace the scene but kept objects, build-index
// loads past the end do nothing, broken files are refused with one line per problem.
#include <gtest/gtest.h>

#include "engine/core/Describe.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

namespace {

// kAssetKind is the same word under which setUpTypes() registers the loader.
struct Token {
  static constexpr const char* kAssetKind = "token";
  std::string text;
};

// The fields cover the kinds of value a scene file can set: plain values, references to objects
// and components, a list, an asset and bindings. The broken scenes below each spoil one of them or
// the file around them.
class Holder : public eng::Component {
 public:
  float speed = 1;
  int count = 0;
  bool flag = false;
  std::string label;
  eng::Ref<eng::SceneObject> target;
  // The path in the file names an object, but the reference is to its Holder, so an object that
  // exists without one is still an error.
  eng::Ref<Holder> peer;
  // Each path names an object and the list stores its Transform; object() leads back from there.
  std::vector<eng::Ref<eng::Transform>> points;
  eng::Asset<Token> token;
  std::vector<eng::Binding> bindings;
  // One list shared by every Holder in the process, across worlds and tests, so a test must clear
  // it before reading it.
  static std::vector<std::string>& woke() {
    static std::vector<std::string> w;
    return w;
  }
  static void describe(eng::Type<Holder>& t) {
    t.field("speed", &Holder::speed)
        .field("count", &Holder::count)
        .field("flag", &Holder::flag)
        .field("label", &Holder::label)
        .field("target", &Holder::target)
        .field("peer", &Holder::peer)
        .field("points", &Holder::points)
        .field("token", &Holder::token)
        .field("bindings", &Holder::bindings);
    // Bindings find the operation by this registered name, not by the C++ method name. A name that
    // is not registered, such as "Jump", gets the whole scene refused.
    t.op("Press", &Holder::Press);
  }
  void wake() override { woke().push_back(object().path()); }
  void Press(int n) { count += n; }
};

// Must run before a world loads a scene that names Holder or a token. Each test here calls it, so
// the same names are registered repeatedly when the tests share a process.
void setUpTypes() {
  eng::Registrar<Holder>::add("Holder");
  eng::Assets::registerKind(typeid(Token),
                            {"token", "tokens", ".txt", [](const std::filesystem::path& f, std::string&) {
                               // The text comes from the file name without its extension, and the
                               // content is not read: tokens/gold.txt gives "gold" whatever it
                               // holds.
                               auto t = std::make_shared<Token>();
                               t->text = f.stem().string();
                               // The cast drops the type but keeps the ownership, so the last
                               // pointer to go still destroys a Token.
                               return std::static_pointer_cast<const void>(t);
                             }});
}

// A content folder with three scenes in build order, a template and one asset.
struct Content {
  // Tests declare Content before the world, so the world is destroyed first and the folder object
  // outlives it.
  test::TempDir dir;
  Content() {
    // The position in this list is the build index: First 0, Second 1, Third 2.
    dir.write("build.json", R"({"scenes": ["First", "Second", "Third"]})");
    dir.write("scenes/First.json", R"({"objects": [
      {"name": "Keeper", "keepAcrossLoads": true, "components": [{"type": "Holder", "label": "kept"}]},
      {"name": "Local", "children": [{"name": "Child"}]}]})");
    // "./Sub" is looked up from the object that holds the component, "/Other" from the top of the
    // scene.
    dir.write("scenes/Second.json", R"({"objects": [{"name": "Other",
      "components": [{"type": "Holder", "token": "gold", "target": "./Sub", "points": ["./Sub", "/Other"]}],
      "children": [{"name": "Sub"}]}]})");
    dir.write("scenes/Third.json",
              R"({"objects": [{"name": "Placed", "template": "Widget", "position": [1, 2, 3]}]})");
    // The target is written with the template's own root name. Placed in Third under the name
    // Placed, it has to resolve to /Placed/Part, so template paths cannot be read as plain scene
    // paths.
    dir.write("templates/Widget.json", R"({"objects": [{"name": "Widget",
      "components": [{"type": "Holder", "target": "/Widget/Part"}], "children": [{"name": "Part"}]}]})");
    dir.write("tokens/gold.txt", "gold");
  }
};

TEST(SceneManager, SingleLoadReplacesTheSceneButKeptObjectsAndBuildIndexPastTheEndDoesNothing) {
  setUpTypes();
  Content c;
  test::TestWorld w(test::withContent(c.dir.path()));
  ASSERT_TRUE(w.loadScene("First"));
  EXPECT_EQ(w->scenes().activeIndex(), 0);
  // These references turn false once their object is destroyed, which is how the test tells the
  // kept object from the replaced one after the load.
  eng::Ref<eng::SceneObject> keeper = &w.object("/Keeper");
  eng::Ref<eng::SceneObject> local = &w.object("/Local");
  w->scenes().load(1);
  EXPECT_EQ(w->scenes().activeName(), "First");  // completes at step 2 of the next frame
  w.frames(1);
  EXPECT_EQ(w->scenes().activeName(), "Second");
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(local);
  EXPECT_TRUE(w.logged("scene loaded: Second"));
  auto& holder = w.get<Holder>("/Other");
  EXPECT_EQ(holder.token->text, "gold");
  EXPECT_EQ(holder.target.get(), &w.object("/Other/Sub"));
  ASSERT_EQ(holder.points.size(), 2u);
  EXPECT_EQ(&holder.points[1]->object(), &w.object("/Other"));

  // An asynchronous load takes one frame more than load(): Second is still active after the first
  // frame and Third arrives with the second.
  w->scenes().loadAsync("Third");
  w.frames(1);
  EXPECT_EQ(w->scenes().activeName(), "Second");
  w.frames(1);
  EXPECT_EQ(w->scenes().activeName(), "Third");
  EXPECT_EQ(w.object("/Placed").transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(w.get<Holder>("/Placed").target.get(), &w.object("/Placed/Part"));

  // Third has index 2, so this asks for 3. Two frames are enough for either kind of load seen
  // above, so a scene that is unchanged after them means that the request was ignored, not that it
  // is late.
  w->scenes().load(w->scenes().activeIndex() + 1);  // past the last scene: names no scene
  w.frames(2);
  EXPECT_EQ(w->scenes().activeName(), "Third");
  EXPECT_TRUE(keeper);
}

TEST(SceneManager, InstantiatedTemplateWakesAtOnce) {
  setUpTypes();
  Content c;
  test::TestWorld w(test::withContent(c.dir.path()));
  ASSERT_TRUE(w.loadScene("First"));
  // Loading First has already woken its Keeper, which added "/Keeper"; without clearing, the
  // comparison below would see that entry too.
  Holder::woke().clear();
  eng::SceneObject* o = w->instantiate("Widget");
  ASSERT_NE(o, nullptr);
  // No frame has been stepped since instantiate(), so the wake must have happened inside that
  // call.
  EXPECT_EQ(Holder::woke(), std::vector<std::string>{"/Widget"});
  EXPECT_EQ(w->instantiate("NoSuchTemplate"), nullptr);
  EXPECT_TRUE(w.logged("no object template named 'NoSuchTemplate'"));
}

struct BrokenCase {
  const char* what;
  const char* scene;
  const char* line;  // the expected error line (after "error: ")
};

class BrokenScenes : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenScenes, AreRefusedWithTheRightLineAndThePreviousSceneStays) {
  setUpTypes();
  Content c;
  // Broken is not in build.json, so it has no build index and is loaded by name.
  c.dir.write("scenes/Broken.json", GetParam().scene);
  test::TestWorld w(test::withContent(c.dir.path()));
  ASSERT_TRUE(w.loadScene("First"));
  w->scenes().load("Broken");
  w.frames(1);
  EXPECT_EQ(w->scenes().activeName(), "First");
  // Local is not a kept object, so finding it shows that First was never torn down: the new file
  // has to be checked before the old scene is given up.
  EXPECT_TRUE(w.find("/Local"));
  EXPECT_TRUE(w.logged(std::string("error: ") + GetParam().line)) << GetParam().what;
  EXPECT_TRUE(w.logged("scene Broken was not loaded; staying in First"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BrokenScenes,
    ::testing::Values(
        BrokenCase{"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                   "scenes/Broken.json: /A: Nope: unknown component type"},
        BrokenCase{"unknown field",
                   R"({"objects": [{"name": "A", "components": [{"type": "Holder", "sped": 2}]}]})",
                   "scenes/Broken.json: /A: Holder.sped: unknown field"},
        BrokenCase{"wrong type",
                   R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": "fast"}]}]})",
                   "scenes/Broken.json: /A: Holder.speed: expected a number, got \"fast\""},
        BrokenCase{"unresolved reference",
                   R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "/A/Gone"}]}]})",
                   "scenes/Broken.json: /A: Holder.target: no object at '/A/Gone'"},
        BrokenCase{
            "component reference to an object without it",
            R"({"objects": [{"name": "A", "components": [{"type": "Holder", "peer": "/B"}]}, {"name": "B"}]})",
            "scenes/Broken.json: /A: Holder.peer: '/B' has no Holder"},
        BrokenCase{"duplicate sibling names on a path",
                   R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "./X"}],
                       "children": [{"name": "X"}, {"name": "X"}]}]})",
                   "scenes/Broken.json: /A: Holder.target: object path './X' is ambiguous: 2 objects named "
                   "'X' under /A"},
        BrokenCase{"missing asset",
                   R"({"objects": [{"name": "A", "components": [{"type": "Holder", "token": "lead"}]}]})",
                   "scenes/Broken.json: /A: Holder.token: no token named 'lead' (tokens/lead.txt)"},
        BrokenCase{"binding to a missing operation",
                   R"({"objects": [{"name": "A", "components": [{"type": "Holder",
                       "bindings": [{"target": "/A", "component": "Holder", "op": "Jump"}]}]}]})",
                   "scenes/Broken.json: /A: Holder.bindings: [0]: binding: Holder has no operation 'Jump'"},
        BrokenCase{"bad JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
                   "scenes/Broken.json: line 2, column 16: invalid JSON"},
        BrokenCase{"a number too large for a double",
                   R"({"objects": [{"name": "A", "position": [1e666, 0, 0]}]})",
                   "scenes/Broken.json: invalid JSON: [json.exception.out_of_range.406] number overflow"}));

TEST(SceneFiles, BindingsRunInOrderWithTheirArguments) {
  setUpTypes();
  // This world gets no content folder: the scene is passed as text and names no asset or template.
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "A", "components": [{"type": "Holder", "bindings": [
      {"target": "/A", "component": "Holder", "op": "Press", "arg": 2},
      {"target": "/B", "component": "SceneObject", "op": "setActive", "arg": false},
      {"target": "/A", "component": "Holder", "op": "Press", "arg": 3}]}]},
    {"name": "B"}]})");
  auto& h = w.get<Holder>("/A");
  // The bindings are invoked directly, without a button or a frame. The count goes from 0 to 2 to
  // 5, and setActive is reached through the name SceneObject because it belongs to the object, not
  // to a component.
  for (auto& b : h.bindings) b.invoke();
  EXPECT_EQ(h.count, 5);
  EXPECT_FALSE(w.object("/B").activeSelf());
}

}  // namespace
