#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"

namespace eng {
namespace {

// The scene file builds at depth 0, so eight templates can nest (depths 0 to 7) and a ninth is
// refused.
constexpr int kMaxTemplateDepth = 8;

// Binary mode keeps the bytes as they are in the file. Returns false when it cannot be opened.
bool readFile(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Resolves a path inside one file: absolute paths start at that file's roots.
// The roots of one file, with the names the file gives them (a placed template may be renamed, but its
// own paths still start with the name it has in its file).
struct FileRoots {
  // Parallel to names: one index stands for the same root in both.
  std::vector<SceneObject*> objects;
  std::vector<std::string> names;
};

// Walks the path step by step: cur is the object reached so far, and atTop holds only until a root
// has been picked. For "/Player/Gun", "Player" is looked up among the roots and "Gun" among the
// children of Player. On failure it returns null and sets error.
SceneObject* resolvePath(std::string_view path, SceneObject* self, const FileRoots& roots,
                         std::string& error) {
  // The path is cut down as the walk goes on; messages quote it whole.
  std::string original(path);
  SceneObject* cur = nullptr;
  bool atTop = false;
  if (path.empty()) {
    error = "empty object path";
    return nullptr;
  }
  if (path[0] == '/') {
    atTop = true;
    path.remove_prefix(1);
  } else if (path[0] == '.') {
    // The dot is not removed: the loop reads "." or ".." as the first step.
    cur = self;
  } else {
    error = str("object path '", original, "' must start with '/' (from the top) or '.' (from this object)");
    return nullptr;
  }
  while (true) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    if (seg.empty()) {
      if (slash == std::string_view::npos && !atTop) break;  // trailing slash after "." or ".."
      // Reached by "/" alone and by a doubled slash, as in "/Player//Gun".
      error = str("object path '", original, "' has an empty step");
      return nullptr;
    }
    if (seg == ".") {
      if (atTop) {
        error = str("object path '", original, "': '.' cannot follow '/'");
        return nullptr;
      }
    } else if (seg == "..") {
      if (atTop || !cur || !cur->parent()) {
        error = str("object path '", original, "' goes above the top of the file");
        return nullptr;
      }
      cur = cur->parent();
    } else {
      SceneObject* next = nullptr;
      int matches = 0;
      if (atTop) {
        for (size_t i = 0; i < roots.objects.size(); ++i)
          if (roots.names[i] == seg) {
            // Counting goes on after the first match, so that two objects of the same name give an
            // error instead of silently picking one.
            if (!next) next = roots.objects[i];
            ++matches;
          }
      } else {
        for (Transform* t : cur->transform().children())
          if (t->object().name() == seg) {
            if (!next) next = &t->object();
            ++matches;
          }
      }
      if (matches == 0) {
        error = str("no object at '", original, "'");
        return nullptr;
      }
      if (matches > 1) {
        error = str("object path '", original, "' is ambiguous: ", matches, " objects named '", seg,
                    "' under ", atTop ? std::string("the top") : cur->path());
        return nullptr;
      }
      cur = next;
      atTop = false;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
    // A trailing slash is accepted: "./Gun/" names the same object as "./Gun".
    if (path.empty()) break;
  }
  if (atTop || !cur) {
    error = str("object path '", original, "' names no object");
    return nullptr;
  }
  return cur;
}

// What a field reader needs to turn text into references: object paths are resolved from the
// component's own object within its file, assets come from the world. It borrows the roots, so it
// must not outlive the Builder.
class FileContext : public FieldContext {
 public:
  FileContext(World& w, SceneObject* self, const FileRoots& roots) : world_(w), self_(self), roots_(roots) {}
  SceneObject* resolve(std::string_view path, std::string& error) override {
    return resolvePath(path, self_, roots_, error);
  }
  std::shared_ptr<const void> asset(std::type_index kind, std::string_view name,
                                    std::string& error) override {
    return world_.assets().get(kind, name, error);
  }

 private:
  World& world_;
  SceneObject* self_;
  const FileRoots& roots_;
};

// What one object template's file holds, read and checked once per load however often it is placed.
struct TemplateFile {
  std::string label;  // templates/NAME.json
  json doc;
  bool found = false;     // the file could be read
  bool ok = false;        // it holds exactly one object
  bool reported = false;  // its problem is already on the list
};

class Builder {
 public:
  Builder(World& w, std::vector<std::string>& errors) : world_(w), errors_(errors) {}

  void buildFile(const json& doc, const std::string& label, SceneObject* parent,
                 std::vector<SceneObject*>* outRoots, json* settings) {
    if (!doc.is_object()) {
      errors_.push_back(str(label, ": the file must hold an object with \"objects\""));
      return;
    }
    for (auto& [k, v] : doc.items())
      if (k != "objects" && k != "settings") errors_.push_back(str(label, ": unknown key '", k, "'"));
    if (doc.contains("settings")) {
      if (!doc["settings"].is_object())
        errors_.push_back(str(label, ": \"settings\" must be an object"));
      else if (settings)
        *settings = doc["settings"];
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
      errors_.push_back(str(label, ": \"objects\" must be an array of objects"));
      return;
    }
    std::string top = parent ? parent->path() : std::string();
    if (!withinBudget(doc["objects"], label, top)) return;
    rootSets_.emplace_back();
    FileRoots& fileRoots = rootSets_.back();
    std::vector<Work> work;
    const json& objects = doc["objects"];
    for (size_t i = objects.size(); i-- > 0;) {
      Work w;
      w.entry = &objects[i];
      w.parent = parent;
      w.roots = &fileRoots;
      w.label = &label;
      w.fileRoot = true;
      w.out = outRoots;
      work.push_back(std::move(w));
    }
    run(work);
  }

  void readFields() {
    for (auto& p : pending_) {
      FileContext ctx(world_, p.object, *p.fileRoots);
      const TypeInfo& type = p.component->type();
      for (auto& [key, value] : p.entry->items()) {
        if (key == "type" || key == "enabled") continue;
        const FieldInfo* f = type.field(key);
        if (!f) {
          errors_.push_back(
              str(*p.label, ": ", p.object->path(), ": ", type.name, ".", key, ": unknown field"));
          continue;
        }
        std::string e = f->read(*p.component, value, ctx);
        if (!e.empty())
          errors_.push_back(str(*p.label, ": ", p.object->path(), ": ", type.name, ".", key, ": ", e));
      }
    }
  }

  // Every object staged by this builder, nested ones included, so stageJson() can find what to
  // discard even if a root was never reported.
  std::vector<SceneObject*> created;

 private:
  struct Pending {
    Component* component;
    const json* entry;
    SceneObject* object;
    const FileRoots* fileRoots;
    const std::string* label;
  };

  // One step of the walk over a file's objects. The walk keeps its own stack: a scene as deep as its
  // files allow, times the template nesting, must not take the call stack with it.
  struct Work {
    const json* entry = nullptr;  // an object or a placed template; null: finish the placement below
    SceneObject* parent = nullptr;
    FileRoots* roots = nullptr;
    const std::string* label = nullptr;
    int depth = 0;                             // template nesting
    bool fileRoot = false;                     // one of its file's "objects": it joins the file's roots
    std::vector<SceneObject*>* out = nullptr;  // the caller's roots, for the first file's objects
    // Finishing a placement, once the template's whole tree is built:
    const json* placement = nullptr;
    FileRoots* placed = nullptr;
  };

  // Where an entry sits, as error lines name it ("scenes/A.json: /Level/Taxi"). Made only for a line: a
  // path is as long as the object is deep, and building one per object would cost the square of it.
  struct Where {
    const std::string& label;
    const SceneObject* parent;
    const json& entry;
    std::string operator()() const {
      std::string name = entry.is_object() && entry.contains("name") && entry["name"].is_string()
                             ? entry["name"].get<std::string>()
                             : std::string("?");
      return str(label, ": ", parent ? parent->path() : std::string(), "/", name);
    }
  };

  // The objects a file makes once its templates are placed, counted before anything is built: eight
  // small templates placing ten of the next make ten million.
  struct Tally {
    long long objects = 0;
    long long heaviest = 0;    // the objects the largest placement makes
    std::string heaviestName;  // its template
    std::string heaviestAt;    // where it is placed (counted in the first file only)
  };
  static constexpr long long kMaxObjects = 200000;
  static constexpr long long kCountCap = 1LL << 50;  // sums saturate here: a count never overflows

  static long long add(long long a, long long b) { return std::min(a + b, kCountCap); }

  static bool validTemplateName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
  }

  // Counts one file's entries (an array of objects) as the builder will make them: placements at
  // `depth`, templates placed in them one deeper.
  Tally tally(const json& entries, int depth, const std::string* topPath) {
    Tally t;
    struct Item {
      const json* entry;
      size_t pathLength;  // the parent's path is topPath's first pathLength characters
    };
    std::string path = topPath ? *topPath : std::string();
    std::vector<Item> stack;
    for (size_t i = entries.size(); i-- > 0;) stack.push_back({&entries[i], path.size()});
    while (!stack.empty()) {
      Item item = stack.back();
      stack.pop_back();
      const json& j = *item.entry;
      if (!j.is_object()) continue;
      const json* name = j.contains("name") && j["name"].is_string() ? &j["name"] : nullptr;
      if (j.contains("template")) {
        if (!j["template"].is_string() || depth >= kMaxTemplateDepth) continue;
        std::string templ = j["template"].get<std::string>();
        long long n = countTemplate(templ, depth);
        t.objects = add(t.objects, n);
        if (n > t.heaviest) {
          t.heaviest = n;
          t.heaviestName = templ;
          if (topPath)
            t.heaviestAt = str(path.substr(0, item.pathLength), "/", name ? name->get<std::string>() : templ);
        }
        continue;
      }
      t.objects = add(t.objects, 1);
      if (!j.contains("children") || !j["children"].is_array()) continue;
      size_t length = item.pathLength;
      if (topPath) {
        path.resize(length);
        path += "/";
        path += name ? name->get<std::string>() : std::string("?");
        length = path.size();
      }
      const json& kids = j["children"];
      for (size_t i = kids.size(); i-- > 0;) stack.push_back({&kids[i], length});
    }
    return t;
  }

  // The objects one placement of `name` at `depth` makes (nothing when it cannot be placed: the
  // builder reports that).
  long long countTemplate(const std::string& name, int depth) {
    auto key = std::make_pair(name, depth);
    if (auto it = counts_.find(key); it != counts_.end()) return it->second.objects;
    if (!validTemplateName(name)) return 0;
    const TemplateFile& file = templateFile(name);
    Tally t;
    if (file.ok) t = tally(file.doc["objects"], depth + 1, nullptr);
    counts_[key] = t;
    return t.objects;
  }

  // "A > B > C": the template and, inside each, the template whose placement makes the most.
  std::string chainOf(std::string name, int depth) {
    std::string chain = name;
    for (;;) {
      auto it = counts_.find(std::make_pair(name, depth));
      if (it == counts_.end() || it->second.heaviestName.empty()) return chain;
      name = it->second.heaviestName;
      ++depth;
      chain += " > " + name;
    }
  }

  bool withinBudget(const json& objects, const std::string& label, const std::string& top) {
    Tally t = tally(objects, 0, &top);
    if (t.objects <= kMaxObjects) return true;
    std::string counted = t.objects >= kCountCap ? str("more than ", kCountCap) : str(t.objects);
    if (t.heaviest > kMaxObjects) {
      std::string many = t.heaviest >= kCountCap ? str("more than ", kCountCap) : str(t.heaviest);
      errors_.push_back(str(label, ": ", t.heaviestAt, ": template ", chainOf(t.heaviestName, 0), " makes ",
                            many, " objects, more than the ", kMaxObjects, " a scene may hold"));
    } else {
      std::string most = t.heaviestName.empty() ? std::string()
                                                : str("; the most, ", t.heaviest, ", at ", t.heaviestAt,
                                                      ": template ", chainOf(t.heaviestName, 0));
      errors_.push_back(str(label, ": the file makes ", counted, " objects, more than the ", kMaxObjects,
                            " a scene may hold", most));
    }
    return false;
  }

  TemplateFile& templateFile(const std::string& name) {
    auto [it, fresh] = templates_.try_emplace(name);
    TemplateFile& file = it->second;
    if (!fresh) return file;
    file.label = str("templates/", name, ".json");
    std::string text;
    if (!readFile(world_.assets().contentDir() / "templates" / (name + ".json"), text)) return file;
    file.found = true;
    std::string error;
    if (!SceneLoader::parse(text, file.doc, error)) {
      errors_.push_back(str(file.label, ": ", error));
      file.reported = true;
      return file;
    }
    const json& doc = file.doc;
    file.ok =
        doc.is_object() && doc.contains("objects") && doc["objects"].is_array() && doc["objects"].size() == 1;
    return file;
  }

  void applyPose(const json& j, SceneObject& o, const Where& at) {
    Transform& t = o.transform();
    if (j.contains("position")) {
      glm::vec3 p;
      std::string e = readVec(j["position"], &p.x, 3);
      if (e.empty())
        t.setLocalPosition(p);
      else
        errors_.push_back(str(at(), ": position: ", e));
    }
    if (j.contains("rotation")) {
      glm::quat q;
      std::string e = readRotation(j["rotation"], q);
      if (e.empty())
        t.setLocalRotation(q);
      else
        errors_.push_back(str(at(), ": rotation: ", e));
    }
    if (j.contains("scale")) {
      glm::vec3 s;
      std::string e = readVec(j["scale"], &s.x, 3);
      if (e.empty())
        t.setLocalScale(s);
      else
        errors_.push_back(str(at(), ": scale: ", e));
    }
  }

  void applyFlags(const json& j, SceneObject& o, const Where& at) {
    if (j.contains("tag")) {
      if (j["tag"].is_string())
        o.setTag(j["tag"].get<std::string>());
      else
        errors_.push_back(str(at(), ": tag: expected a text"));
    }
    if (j.contains("active")) {
      if (j["active"].is_boolean())
        o.setActive(j["active"].get<bool>());
      else
        errors_.push_back(str(at(), ": active: expected true or false"));
    }
    if (j.contains("keepAcrossLoads")) {
      if (j["keepAcrossLoads"].is_boolean())
        o.setKeepAcrossLoads(j["keepAcrossLoads"].get<bool>());
      else
        errors_.push_back(str(at(), ": keepAcrossLoads: expected true or false"));
    }
  }

  // An object made (or a placed template's root, once placed) joins its file's roots.
  static void joinRoots(const Work& w, SceneObject* o) {
    w.roots->objects.push_back(o);
    w.roots->names.push_back(o->name());
    if (w.out) w.out->push_back(o);
  }

  void run(std::vector<Work>& work) {
    while (!work.empty()) {
      Work w = std::move(work.back());
      work.pop_back();
      if (!w.entry)
        finishTemplate(w);
      else if (w.entry->is_object() && w.entry->contains("template"))
        placeTemplate(w, work);
      else
        buildObject(w, work);
    }
  }

  void placeTemplate(Work& w, std::vector<Work>& work) {
    const json& j = *w.entry;
    Where at{*w.label, w.parent, j};
    for (auto& [k, v] : j.items())
      if (k != "template" && k != "name" && k != "tag" && k != "active" && k != "position" &&
          k != "rotation" && k != "scale" && k != "keepAcrossLoads")
        errors_.push_back(str(at(), ": unknown key '", k, "' on a placed template"));
    if (!j["template"].is_string()) {
      errors_.push_back(str(at(), ": template: expected a template name"));
      return;
    }
    std::string name = j["template"].get<std::string>();
    if (w.depth >= kMaxTemplateDepth) {
      errors_.push_back(str(at(), ": template '", name, "' nests too deeply (a template placing itself?)"));
      return;
    }
    if (!validTemplateName(name)) {
      errors_.push_back(str(at(), ": template: '", name, "' is not a template name"));
      return;
    }
    TemplateFile& file = templateFile(name);
    if (!file.found) {
      errors_.push_back(str(at(), ": no object template named '", name, "' (", file.label, ")"));
      return;
    }
    if (!file.ok) {
      if (!file.reported)
        errors_.push_back(str(file.label, ": a template holds exactly one object in \"objects\""));
      file.reported = true;
      return;
    }
    rootSets_.emplace_back();
    Work finish;
    finish.parent = w.parent;
    finish.label = w.label;
    finish.roots = w.roots;
    finish.fileRoot = w.fileRoot;
    finish.out = w.out;
    finish.placement = &j;
    finish.placed = &rootSets_.back();
    Work root;
    root.entry = &file.doc["objects"][0];
    root.parent = w.parent;
    root.roots = &rootSets_.back();
    root.label = &file.label;
    root.depth = w.depth + 1;
    root.fileRoot = true;
    work.push_back(std::move(finish));
    work.push_back(std::move(root));
  }

  void finishTemplate(const Work& w) {
    if (w.placed->objects.empty()) return;  // the template's root was refused
    SceneObject* root = w.placed->objects.front();
    const json& j = *w.placement;
    Where at{*w.label, w.parent, j};
    if (j.contains("name")) {
      if (j["name"].is_string())
        root->setName(j["name"].get<std::string>());
      else
        errors_.push_back(str(at(), ": name: expected a text"));
    }
    applyFlags(j, *root, at);
    if (j.contains("position") || j.contains("rotation") || j.contains("scale")) applyPose(j, *root, at);
    if (w.fileRoot) joinRoots(w, root);
  }

  void buildObject(Work& w, std::vector<Work>& work) {
    const json& j = *w.entry;
    if (!j.is_object()) {
      errors_.push_back(str(*w.label, ": ", w.parent ? w.parent->path() : std::string("/"),
                            ": expected an object, got ", describeJson(j)));
      return;
    }
    Where at{*w.label, w.parent, j};
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      errors_.push_back(str(at(), ": every object needs a \"name\""));
      return;
    }
    std::string name = j["name"].get<std::string>();
    if (name.find('/') != std::string::npos) {
      errors_.push_back(str(at(), ": object names cannot contain '/'"));
      return;
    }
    for (auto& [k, v] : j.items())
      if (k != "name" && k != "tag" && k != "active" && k != "position" && k != "rotation" && k != "scale" &&
          k != "components" && k != "children" && k != "keepAcrossLoads")
        errors_.push_back(str(at(), ": unknown key '", k, "'"));
    SceneObject& o = world_.createStaged(name, w.parent);
    created.push_back(&o);
    if (w.fileRoot) joinRoots(w, &o);
    applyFlags(j, o, at);
    applyPose(j, o, at);
    if (j.contains("components")) {
      if (!j["components"].is_array()) {
        errors_.push_back(str(at(), ": \"components\" must be an array"));
      } else {
        for (auto& c : j["components"]) {
          if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            errors_.push_back(str(at(), ": a component needs a \"type\""));
            continue;
          }
          std::string typeName = c["type"].get<std::string>();
          const TypeInfo* type = Registry::find(typeName);
          if (!type || !type->create) {
            errors_.push_back(str(at(), ": ", typeName, ": unknown component type"));
            continue;
          }
          Component& comp = world_.addComponentTo(o, *type);
          if (c.contains("enabled")) {
            if (c["enabled"].is_boolean())
              comp.setEnabled(c["enabled"].get<bool>());
            else
              errors_.push_back(str(at(), ": ", typeName, ".enabled: expected true or false"));
          }
          pending_.push_back(Pending{&comp, &c, &o, w.roots, w.label});
        }
      }
    }
    if (j.contains("children")) {
      const json& kids = j["children"];
      if (!kids.is_array()) {
        errors_.push_back(str(at(), ": \"children\" must be an array"));
      } else {
        for (size_t i = kids.size(); i-- > 0;) {
          Work child;
          child.entry = &kids[i];
          child.parent = &o;
          child.roots = w.roots;
          child.label = w.label;
          child.depth = w.depth;
          work.push_back(std::move(child));
        }
      }
    }
  }

  World& world_;
  std::vector<std::string>& errors_;
  std::vector<Pending> pending_;
  std::deque<FileRoots> rootSets_;
  std::map<std::string, TemplateFile> templates_;
  std::map<std::pair<std::string, int>, Tally> counts_;
};

}  // namespace

namespace {

// Line and column (1-based) of byte `at` in `text`.
std::string positionOf(std::string_view text, size_t at) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return str("line ", line, ", column ", col);
}

// The byte at which the text opens its (maxDepth + 1)-th nested array or object, or npos. Strings and
// comments are skipped the way the JSON reader skips them, so the count is exact for any text it accepts;
// on text it would refuse, this may speak first, which refuses it just the same. It runs before the reader
// because everything that walks a document afterwards (copies, dumps, comparisons) recurses once a level.
size_t tooDeepAt(std::string_view text, int maxDepth) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) return std::string_view::npos;
      i = end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool SceneLoader::parse(std::string_view text, json& out, std::string& error, bool comments) {
  if (size_t at = tooDeepAt(text, kMaxJsonDepth); at != std::string_view::npos) {
    error = str(positionOf(text, at), ": nested deeper than ", kMaxJsonDepth, " arrays and objects");
    return false;
  }
  try {
    out = json::parse(text.begin(), text.end(), nullptr, true, comments);
    return true;
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    error = str(positionOf(text, e.byte > 0 ? e.byte - 1 : 0), ": invalid JSON: ", what);
    return false;
  } catch (const json::exception& e) {
    // A number too large for a double (1e999) is reported as out of range, without a position.
    error = str("invalid JSON: ", e.what());
    return false;
  }
}

SceneLoader::Result SceneLoader::stageJson(World& world, const json& doc, const std::string& label,
                                           SceneObject* parent) {
  Result r;
  Builder b(world, r.errors);
  b.buildFile(doc, label, parent, &r.roots, &r.settings);
  // Skipped after a build error, where paths to objects that were not built would only add
  // follow-on errors.
  if (r.errors.empty()) b.readFields();
  if (!r.errors.empty()) {
    // Discard every staged root: the roots of this file, and of nothing else.
    std::vector<SceneObject*> tops;
    // created also holds nested objects; only those directly under the given parent are handed
    // over as tops.
    for (SceneObject* o : b.created)
      if (o->parent() == parent) tops.push_back(o);
    world.discardStaged(tops);
    // The pointers would otherwise refer to discarded objects.
    r.roots.clear();
  }
  return r;
}

// The parsed document is a local that lives until stageJson() returns, which is as long as the
// Builder points into it.
SceneLoader::Result SceneLoader::stageText(World& world, std::string_view text, const std::string& label,
                                           SceneObject* parent) {
  json doc;
  std::string error;
  if (!parse(text, doc, error)) {
    Result r;
    r.errors.push_back(str(label, ": ", error));
    return r;
  }
  return stageJson(world, doc, label, parent);
}

// Messages name the label, not the path of the file.
SceneLoader::Result SceneLoader::stageFile(World& world, const std::filesystem::path& file,
                                           const std::string& label, SceneObject* parent) {
  std::string text;
  if (!readFile(file, text)) {
    Result r;
    r.errors.push_back(str(label, ": cannot read the file"));
    return r;
  }
  return stageText(world, text, label, parent);
}

}  // namespace eng
