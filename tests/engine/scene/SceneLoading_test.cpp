// Scene files, templates and the scene manager: loads replace the scene but kept objects, build-index
// loads past the end do nothing, broken files are refused with one line per problem, and neither deep
// nesting nor templates that multiply nor numbers past a type's range get past the loader.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Describe.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

namespace {

// A minimal asset type, so the scene tests can cover named assets without any real resource
// format. kAssetKind is the same word that setUpTypes registers as the kind.
struct Token {
  static constexpr const char* kAssetKind = "token";
  std::string text;
};

// Carries one field for each sort of value the loader has to read: numbers, text, references,
// lists, an asset, bindings and a colour. A broken scene can therefore aim at one kind of
// conversion by setting a single field, and the error lines name that field as "Holder.<field>".
class Holder : public eng::Component {
 public:
  float speed = 1;
  // An int, so the loader must refuse fractions and values past the int range, while the float
  // speed accepts any number a float can hold.
  int count = 0;
  bool flag = false;
  std::string label;
  eng::Ref<eng::SceneObject> target;
  // The scene file gives an object path here, and the loader has to find a Holder on that object.
  // A path to an object that exists but has no Holder is an error of its own, separate from a path
  // that leads nowhere.
  eng::Ref<Holder> peer;
  std::vector<eng::Ref<eng::Transform>> points;
  eng::Asset<Token> token;
  std::vector<eng::Binding> bindings;
  eng::Color tint;
  std::vector<float> weights;
  // Shared by every Holder in the process, so entries from earlier loads and earlier tests stay in
  // it. Clear it just before the step whose wakes are being checked.
  static std::vector<std::string>& woke() {
    static std::vector<std::string> w;
    return w;
  }
  // The names given here are the keys a scene file may use. A key that is not listed, such as
  // "sped", is refused as an unknown field, so a new member needs an entry before any scene can
  // set it.
  static void describe(eng::Type<Holder>& t) {
    t.field("speed", &Holder::speed)
        .field("count", &Holder::count)
        .field("flag", &Holder::flag)
        .field("label", &Holder::label)
        .field("target", &Holder::target)
        .field("peer", &Holder::peer)
        .field("points", &Holder::points)
        .field("token", &Holder::token)
        .field("bindings", &Holder::bindings)
        .field("tint", &Holder::tint)
        .field("weights", &Holder::weights);
    // Press takes an int, and that is what makes the loader and call() demand a whole number as
    // its argument.
    t.op("Press", &Holder::Press);
  }
  void wake() override { woke().push_back(object().path()); }
  void Press(int n) { count += n; }
};

// Each test that uses Holder calls this before it makes its world or loads anything, so no test
// depends on another having run first. That also means both registrations must tolerate being
// repeated in one process.
void setUpTypes() {
  eng::Registrar<Holder>::add("Holder");
  eng::Assets::registerKind(typeid(Token),
                            {"token", "tokens", ".txt", [](const std::filesystem::path& f, std::string&) {
                               auto t = std::make_shared<Token>();
                               // The text comes from the file's name, not its contents:
                               // tokens/gold.txt gives "gold".
                               t->text = f.stem().string();
                               // The registry holds assets of any type as const void. The cast
                               // shares ownership with t, so the Token is still destroyed as a
                               // Token.
                               return std::static_pointer_cast<const void>(t);
                             }});
}

// A content folder with three scenes in build order, a template and one asset.
struct Content {
  // Tests declare their Content before their TestWorld, so the folder is destroyed after the world
  // that reads from it.
  test::TempDir dir;
  Content() {
    // The position in this list is the build index: First is 0, Second is 1 and Third is 2.
    dir.write("build.json", R"({"scenes": ["First", "Second", "Third"]})");
    // Keeper and Local differ in keepAcrossLoads, so after a load one must survive and the other
    // must be gone.
    dir.write("scenes/First.json", R"({"objects": [
      {"name": "Keeper", "keepAcrossLoads": true, "components": [{"type": "Holder", "label": "kept"}]},
      {"name": "Local", "children": [{"name": "Child"}]}]})");
    // Covers both path forms: "./Sub" starts from the object that holds the component, while
    // "/Other" starts from the scene's root.
    dir.write("scenes/Second.json", R"({"objects": [{"name": "Other",
      "components": [{"type": "Holder", "token": "gold", "target": "./Sub", "points": ["./Sub", "/Other"]}],
      "children": [{"name": "Sub"}]}]})");
    dir.write("scenes/Third.json",
              R"({"objects": [{"name": "Placed", "template": "Widget", "position": [1, 2, 3]}]})");
    // The target is written with the template's own root name. When Third places the template
    // under the name "Placed", the path still has to lead to that copy's Part, /Placed/Part.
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
  // A Ref does not keep its object alive and tests false once the object is destroyed, so these
  // two show afterwards which objects the load removed.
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
  // points holds Transforms although the file lists object paths, so the check goes from the
  // Transform back to its object.
  EXPECT_EQ(&holder.points[1]->object(), &w.object("/Other"));

  // An asynchronous load takes one frame longer than load(): after the first frame Second is still
  // active, and after the second frame Third is.
  w->scenes().loadAsync("Third");
  w.frames(1);
  EXPECT_EQ(w->scenes().activeName(), "Second");
  w.frames(1);
  EXPECT_EQ(w->scenes().activeName(), "Third");
  EXPECT_EQ(w.object("/Placed").transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(w.get<Holder>("/Placed").target.get(), &w.object("/Placed/Part"));

  // Third has index 2, so this asks for index 3 in a list that ends at 2. Two frames are then run,
  // enough for either kind of load to have finished had one been started.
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
  // Loading First has already woken the Holder on Keeper. Without this, its path would stand in
  // the list before "/Widget".
  Holder::woke().clear();
  eng::SceneObject* o = w->instantiate("Widget");
  ASSERT_NE(o, nullptr);
  // No frame runs between instantiate and this check, so the wake must have happened inside the
  // call.
  EXPECT_EQ(Holder::woke(), std::vector<std::string>{"/Widget"});
  EXPECT_EQ(w->instantiate("NoSuchTemplate"), nullptr);
  EXPECT_TRUE(w.logged("no object template named 'NoSuchTemplate'"));
}

// One scene file that must be refused. The text in what also becomes the test's name, so it has to
// stay unique even after its punctuation is replaced.
struct BrokenCase {
  std::string what;
  std::string scene;
  std::string line;                                             // the expected error line (after "error: ")
  std::vector<std::pair<std::string, std::string>> files = {};  // more content (templates)
};

// Failure messages name the case, not a dump of its bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

// Builds a scene with a single object /A that has one Holder. The argument is spliced in after the
// type, so it must be one or more complete "key": value pairs with no trailing comma.
std::string holderWith(const std::string& fields) {
  return R"({"objects": [{"name": "A", "components": [{"type": "Holder", )" + fields + "}]}]}";
}

// Templates T0 .. T(levels-1), each placing ten of the next; the last holds ten plain objects.
std::vector<std::pair<std::string, std::string>> templateChain(int levels) {
  // Sizes grow tenfold per level, plus one for each root. The last template makes 1 + 10 = 11
  // objects, the one above it 1 + 10 * 11 = 111, and so on. Five levels give 111111 for T0, which
  // fits the budget of 200000 once but not twice; eight levels give 111111111. The files
  // themselves stay tiny, so the loader must count before it builds.
  std::vector<std::pair<std::string, std::string>> files;
  for (int k = 0; k < levels; ++k) {
    // A placed template stands for its own root object, so a placement adds no extra object of its
    // own to the count.
    std::string child = k + 1 < levels ? R"({"template": "T)" + std::to_string(k + 1) + R"("})"
                                       : std::string(R"({"name": "Leaf"})");
    std::string children;
    for (int i = 0; i < 10; ++i) children += (i ? ", " : "") + child;
    files.emplace_back(
        "templates/T" + std::to_string(k) + ".json",
        R"({"objects": [{"name": "T)" + std::to_string(k) + R"(", "children": [)" + children + "]}]}");
  }
  return files;
}

// Each level opens one object and one array, so the text gets two levels deeper every time, on top
// of the two that the document itself opens.
std::string nestedChildren(int levels) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < levels; ++i) s += R"({"name": "A", "children": [)";
  s += R"({"name": "A"})";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s + "]}";
}

class BrokenScenes : public ::testing::TestWithParam<BrokenCase> {};

// Broken is requested while First is active, so each case checks both the error line and that a
// failed load leaves the running scene alone.
TEST_P(BrokenScenes, AreRefusedWithTheRightLineAndThePreviousSceneStays) {
  setUpTypes();
  Content c;
  c.dir.write("scenes/Broken.json", GetParam().scene);
  // Templates go in before the world is made, next to the ones Content has written.
  for (auto& [file, text] : GetParam().files) c.dir.write(file, text);
  test::TestWorld w(test::withContent(c.dir.path()));
  ASSERT_TRUE(w.loadScene("First"));
  w->scenes().load("Broken");
  w.frames(1);
  EXPECT_EQ(w->scenes().activeName(), "First");
  // Local is not kept across loads, so finding it proves that First was never torn down. Keeper
  // would prove nothing, as it survives a successful load too.
  EXPECT_TRUE(w.find("/Local"));
  EXPECT_TRUE(w.logged("error: " + GetParam().line)) << GetParam().what;
  EXPECT_TRUE(w.logged("scene Broken was not loaded; staying in First"));
}

// The columns in the nesting cases mark the bracket that opens level 257. In the label case five
// levels are open after 70 characters, so the 252nd "[" is one too many, at column 70 + 252 = 322.
// In the children case the document opens 2 levels in 13 characters and each child adds 2 in 27,
// so 127 children reach 256 at column 13 + 127 * 27 = 3442, and the next "{" is at 3443. Changing
// the text that holderWith or nestedChildren writes moves these columns.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BrokenScenes,
    ::testing::Values(
        BrokenCase{"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                   "scenes/Broken.json: /A: Nope: unknown component type"},
        BrokenCase{"unknown field", holderWith(R"("sped": 2)"),
                   "scenes/Broken.json: /A: Holder.sped: unknown field"},
        BrokenCase{"wrong type", holderWith(R"("speed": "fast")"),
                   "scenes/Broken.json: /A: Holder.speed: expected a number, got \"fast\""},
        BrokenCase{"unresolved reference", holderWith(R"("target": "/A/Gone")"),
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
        BrokenCase{"missing asset", holderWith(R"("token": "lead")"),
                   "scenes/Broken.json: /A: Holder.token: no token named 'lead' (tokens/lead.txt)"},
        BrokenCase{"binding to a missing operation",
                   holderWith(R"("bindings": [{"target": "/A", "component": "Holder", "op": "Jump"}])"),
                   "scenes/Broken.json: /A: Holder.bindings: [0]: binding: Holder has no operation 'Jump'"},
        BrokenCase{"bad JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
                   "scenes/Broken.json: line 2, column 16: invalid JSON"},
        BrokenCase{"a number too large for a double",
                   R"({"objects": [{"name": "A", "position": [1e666, 0, 0]}]})",
                   "scenes/Broken.json: invalid JSON: [json.exception.out_of_range.406] number overflow"},
        // Refused before the reader builds the value: anything that walks it afterwards recurses.
        BrokenCase{"a field nested a hundred thousand arrays deep",
                   holderWith(R"("label": )" + std::string(100000, '[') + std::string(100000, ']')),
                   "scenes/Broken.json: line 1, column 322: nested deeper than 256 arrays and objects"},
        BrokenCase{"children nested past the limit", nestedChildren(10000),
                   "scenes/Broken.json: line 1, column 3443: nested deeper than 256 arrays and objects"},
        BrokenCase{"templates that multiply past the object budget", R"({"objects": [{"name": "Top",
                       "children": [{"template": "T0", "name": "Big"}]}]})",
                   "scenes/Broken.json: /Top/Big: template T0 > T1 > T2 > T3 > T4 > T5 > T6 > T7 makes "
                   "111111111 objects, more than the 200000 a scene may hold",
                   templateChain(8)},
        BrokenCase{
            "placements that add up past the object budget",
            R"({"objects": [{"template": "T0", "name": "One"}, {"template": "T0", "name": "Two"}]})",
            "scenes/Broken.json: the file makes 222222 objects, more than the 200000 a scene may hold; "
            "the most, 111111, at /One: template T0 > T1 > T2 > T3 > T4",
            templateChain(5)},
        // Out of range for the field's type: a cast would be undefined, an infinity is no position.
        BrokenCase{"a whole number of 1e300", holderWith(R"("count": 1e300)"),
                   "scenes/Broken.json: /A: Holder.count: number 1e+300 is out of range"},
        BrokenCase{"a whole number of -1e19", holderWith(R"("count": -1e19)"),
                   "scenes/Broken.json: /A: Holder.count: number -1e+19 is out of range"},
        BrokenCase{"a 46-digit whole number",
                   holderWith(R"("count": 1234567890123456789012345678901234567890123456)"),
                   "scenes/Broken.json: /A: Holder.count: number 1.2345678901234568e+45 is out of range"},
        BrokenCase{"the largest unsigned 64-bit number", holderWith(R"("count": 18446744073709551615)"),
                   "scenes/Broken.json: /A: Holder.count: number 18446744073709551615 is out of range"},
        BrokenCase{"a fraction for a whole number", holderWith(R"("count": 2.5)"),
                   "scenes/Broken.json: /A: Holder.count: expected a whole number, got 2.5"},
        BrokenCase{"a float of 1e300", holderWith(R"("speed": 1e300)"),
                   "scenes/Broken.json: /A: Holder.speed: number 1e+300 is out of range"},
        BrokenCase{"a position of 1e39", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
                   "scenes/Broken.json: /A: position: [1]: number 1e+39 is out of range"},
        BrokenCase{"a quaternion of 1e39",
                   R"({"objects": [{"name": "A", "rotation": {"quat": [0, 0, 0, 1e39]}}]})",
                   "scenes/Broken.json: /A: rotation: [3]: number 1e+39 is out of range"},
        BrokenCase{"Euler angles of -1e39", R"({"objects": [{"name": "A", "rotation": [-1e39, 0, 0]}]})",
                   "scenes/Broken.json: /A: rotation: [0]: number -1e+39 is out of range"},
        BrokenCase{"a colour of 1e39", holderWith(R"("tint": [1, 1e39, 1])"),
                   "scenes/Broken.json: /A: Holder.tint: [1]: number 1e+39 is out of range"},
        BrokenCase{"an array item of 1e39", holderWith(R"("weights": [1, 2, 1e39])"),
                   "scenes/Broken.json: /A: Holder.weights: [2]: number 1e+39 is out of range"},
        BrokenCase{
            "a binding argument of 1e300",
            holderWith(
                R"("bindings": [{"target": "/A", "component": "Holder", "op": "Press", "arg": 1e300}])"),
            "scenes/Broken.json: /A: Holder.bindings: [0]: binding: arg: number 1e+300 is out of range"},
        BrokenCase{
            "a whole-number binding argument of 1e30",
            holderWith(
                R"("bindings": [{"target": "/A", "component": "Holder", "op": "Press", "arg": 1e30}])"),
            "scenes/Broken.json: /A: Holder.bindings: [0]: binding: Holder.Press expects a whole number, "
            "got 1e+30"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so everything else
      // becomes an underscore. The cast is needed because isalnum is undefined for negative char
      // values.
      std::string name;
      for (char ch : info.param.what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// Content can only nest as deep as its files allow, but a document built in code can go further: the
// walk must neither recurse nor slow down with depth.
TEST(SceneFiles, AChainOfTenThousandObjectsBuildsWithoutRecursing) {
  // Built from the inside out: the deepest object comes first and each pass wraps it in one more
  // parent.
  nlohmann::json inner = {{"name", "Deepest"}};
  for (int i = 0; i < 10000; ++i) {
    nlohmann::json o = {{"name", "A"}};
    o["children"] = nlohmann::json::array();
    // Both moves matter. Copying the chain at each level would cost time that grows with the
    // square of the depth, and the copy itself would recurse.
    o["children"].push_back(std::move(inner));
    inner = std::move(o);
  }
  nlohmann::json doc = {{"objects", nlohmann::json::array()}};
  doc["objects"].push_back(std::move(inner));
  test::TestWorld w;
  // loadJson takes a finished document, so the limit of 256 levels that applies to scene text does
  // not stop it. It also loads within the call, so the roots can be read without running a frame.
  ASSERT_TRUE(w->scenes().loadJson(doc, "Deep"));
  const eng::SceneObject* o = w->roots().front();
  int depth = 0;
  // Walks with a loop, for the same reason the loader must: recursion could exhaust the stack at
  // this depth. Ten thousand wrappers around "Deepest" make 10000 steps down from the root.
  while (!o->transform().children().empty()) {
    o = &o->transform().children().front()->object();
    ++depth;
  }
  EXPECT_EQ(depth, 10000);
  EXPECT_EQ(o->name(), "Deepest");
}

TEST(SceneFiles, AWholeNumberArgumentPastTheIntRangeDoesNotFitTheOperation) {
  setUpTypes();
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "A", "components": [{"type": "Holder"}]}]})");
  auto& h = w.get<Holder>("/A");
  // 1e30 still fits a float and is refused because it does not fit an int; 1e300 is past the float
  // range too, which is why its log line says inf.
  EXPECT_FALSE(h.call("Press", eng::Value(1e30)));
  EXPECT_FALSE(h.call("Press", eng::Value(1e300)));  // an infinity, never a cast
  // A floating-point value is accepted as long as it is whole. The count of 2 afterwards also
  // shows that the refused calls never reached Press.
  EXPECT_TRUE(h.call("Press", eng::Value(2.0)));
  EXPECT_EQ(h.count, 2);
  EXPECT_TRUE(w.logged("Holder.Press: argument 1e+30 does not fit (expects a whole number)"));
  EXPECT_TRUE(w.logged("Holder.Press: argument inf does not fit (expects a whole number)"));
}

// The first object's bindings refer to /B, which comes later in the file, so references have to be
// resolved after all the objects exist. "SceneObject" in place of a component name addresses the
// object itself, here to switch it off.
TEST(SceneFiles, BindingsRunInOrderWithTheirArguments) {
  setUpTypes();
  test::TestWorld w;
  w.load(R"({"objects": [{"name": "A", "components": [{"type": "Holder", "bindings": [
      {"target": "/A", "component": "Holder", "op": "Press", "arg": 2},
      {"target": "/B", "component": "SceneObject", "op": "setActive", "arg": false},
      {"target": "/A", "component": "Holder", "op": "Press", "arg": 3}]}]},
    {"name": "B"}]})");
  auto& h = w.get<Holder>("/A");
  for (auto& b : h.bindings) b.invoke();
  // Starts at 0, then 2 from the first binding and 3 from the third; the one in between acts on
  // /B.
  EXPECT_EQ(h.count, 5);
  EXPECT_FALSE(w.object("/B").activeSelf());
}

}  // namespace
