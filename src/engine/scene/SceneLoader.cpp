/*
 * Turns scene JSON into staged objects of a world, all or nothing. stageFile() reads, stageText()
 * parses and stageJson() runs a Builder in two passes: the first creates objects and components,
 * including those of placed templates, and the second fills in the component fields, so a field
 * can refer to an object that comes later in the file. Problems gather in one list, the second
 * pass runs only if the first found none, and any error discards what was staged.
 */
#include "engine/scene/SceneLoader.h"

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

// Holds everything the two passes share. buildFile() must run first and readFields() after it,
// while the document given to buildFile() still exists. Errors go into the caller's list.
class Builder {
 public:
  Builder(World& w, std::vector<std::string>& errors) : world_(w), errors_(errors) {}

  // Builds the root objects of the scene file and passes each to outRoots. Most problems are noted
  // and the work goes on, so one run can report several. Settings are checked even when the caller
  // passes null for them.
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
    rootSets_.emplace_back();
    FileRoots& fileRoots = rootSets_.back();
    for (auto& o : doc["objects"])
      if (SceneObject* so = buildObject(o, parent, fileRoots, label, 0)) {
        fileRoots.objects.push_back(so);
        // Taken after a placed template got its new name, so paths in this file use the name given
        // here.
        fileRoots.names.push_back(so->name());
        if (outRoots) outRoots->push_back(so);
      }
  }

  // Runs when all objects exist. Each entry is resolved against the roots of the file it was
  // written in, which for a component from a template is the template's file.
  void readFields() {
    for (auto& p : pending_) {
      FileContext ctx(world_, p.object, *p.fileRoots);
      const TypeInfo& type = p.component->type();
      for (auto& [key, value] : p.entry->items()) {
        // Already dealt with by buildObject().
        if (key == "type" || key == "enabled") continue;
        const FieldInfo* f = type.field(key);
        if (!f) {
          errors_.push_back(
              str(p.label, ": ", p.object->path(), ": ", type.name, ".", key, ": unknown field"));
          continue;
        }
        // The reader answers with an error text; empty means the value was taken.
        std::string e = f->read(*p.component, value, ctx);
        if (!e.empty())
          errors_.push_back(str(p.label, ": ", p.object->path(), ": ", type.name, ".", key, ": ", e));
      }
    }
  }

  // Every object staged by this builder, nested ones included, so stageJson() can find what to
  // discard even if a root was never reported.
  std::vector<SceneObject*> created;

 private:
  struct Pending {
    Component* component;
    // Points into the scene document or into templateDocs_, not to a copy.
    const json* entry;
    SceneObject* object;
    const FileRoots* fileRoots;
    std::string label;
  };

  // Names the place of an object that may not exist yet, for messages. A root "Crate" in
  // level.json gives "level.json: /Crate"; a missing or non-text name shows as "?".
  std::string where(const std::string& label, SceneObject* parent, const json& j) {
    std::string name = j.is_object() && j.contains("name") && j["name"].is_string()
                           ? j["name"].get<std::string>()
                           : std::string("?");
    return str(label, ": ", parent ? parent->path() : std::string(), "/", name);
  }

  // Only the keys present are applied. On a placed template, giving just "position" therefore
  // keeps the rotation and scale from the template's file.
  void applyPose(const json& j, SceneObject& o, const std::string& at) {
    Transform& t = o.transform();
    if (j.contains("position")) {
      glm::vec3 p;
      std::string e = readVec(j["position"], &p.x, 3);
      if (e.empty())
        t.setLocalPosition(p);
      else
        errors_.push_back(str(at, ": position: ", e));
    }
    if (j.contains("rotation")) {
      glm::quat q;
      std::string e = readRotation(j["rotation"], q);
      if (e.empty())
        t.setLocalRotation(q);
      else
        errors_.push_back(str(at, ": rotation: ", e));
    }
    if (j.contains("scale")) {
      glm::vec3 s;
      std::string e = readVec(j["scale"], &s.x, 3);
      if (e.empty())
        t.setLocalScale(s);
      else
        errors_.push_back(str(at, ": scale: ", e));
    }
  }

  // Like applyPose(), leaves whatever has no key as it was, so a placement overrides only the
  // flags it names.
  void applyFlags(const json& j, SceneObject& o, const std::string& at) {
    if (j.contains("tag")) {
      if (j["tag"].is_string())
        o.setTag(j["tag"].get<std::string>());
      else
        errors_.push_back(str(at, ": tag: expected a text"));
    }
    if (j.contains("active")) {
      if (j["active"].is_boolean())
        o.setActive(j["active"].get<bool>());
      else
        errors_.push_back(str(at, ": active: expected true or false"));
    }
    if (j.contains("keepAcrossLoads")) {
      if (j["keepAcrossLoads"].is_boolean())
        o.setKeepAcrossLoads(j["keepAcrossLoads"].get<bool>());
      else
        errors_.push_back(str(at, ": keepAcrossLoads: expected true or false"));
    }
  }

  // Builds the template's single object under parent, then lays the name, flags and pose of the
  // placement over it. Returns null when no object could be built; the reason is then in the error
  // list.
  SceneObject* buildTemplate(const json& j, SceneObject* parent, const std::string& label, int depth) {
    std::string at = where(label, parent, j);
    for (auto& [k, v] : j.items())
      if (k != "template" && k != "name" && k != "tag" && k != "active" && k != "position" &&
          k != "rotation" && k != "scale" && k != "keepAcrossLoads")
        errors_.push_back(str(at, ": unknown key '", k, "' on a placed template"));
    if (!j["template"].is_string()) {
      errors_.push_back(str(at, ": template: expected a template name"));
      return nullptr;
    }
    std::string name = j["template"].get<std::string>();
    // Without this limit a template that places itself would recurse without end.
    if (depth >= kMaxTemplateDepth) {
      errors_.push_back(str(at, ": template '", name, "' nests too deeply (a template placing itself?)"));
      return nullptr;
    }
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
      errors_.push_back(str(at, ": template: '", name, "' is not a template name"));
      return nullptr;
    }
    std::filesystem::path file = world_.assets().contentDir() / "templates" / (name + ".json");
    std::string templLabel = str("templates/", name, ".json");
    std::string text;
    if (!readFile(file, text)) {
      errors_.push_back(str(at, ": no object template named '", name, "' (", templLabel, ")"));
      return nullptr;
    }
    // Stored in the builder, not in a local, because pending components keep pointers into the
    // document until readFields(). Each placement parses its own copy.
    templateDocs_.emplace_back();
    std::string perr;
    if (!SceneLoader::parse(text, templateDocs_.back(), perr)) {
      errors_.push_back(str(templLabel, ": ", perr));
      return nullptr;
    }
    const json& doc = templateDocs_.back();
    // Exactly one, because the placement's name, flags and pose apply to a single root.
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array() ||
        doc["objects"].size() != 1) {
      errors_.push_back(str(templLabel, ": a template holds exactly one object in \"objects\""));
      return nullptr;
    }
    // The template gets its own set of roots, so a path starting with '/' inside it begins at its
    // own object, not at the scene's top.
    rootSets_.emplace_back();
    FileRoots& fileRoots = rootSets_.back();
    SceneObject* root = buildObject(doc["objects"][0], parent, fileRoots, templLabel, depth + 1);
    if (!root) return nullptr;
    fileRoots.objects.push_back(root);
    // Must come before the renaming below. If the file calls its object "Crate" and the scene
    // places it as "Box", the template's own paths still start with "/Crate", while the scene's
    // use "/Box".
    fileRoots.names.push_back(root->name());
    if (j.contains("name")) {
      if (j["name"].is_string())
        root->setName(j["name"].get<std::string>());
      else
        errors_.push_back(str(at, ": name: expected a text"));
    }
    applyFlags(j, *root, at);
    if (j.contains("position") || j.contains("rotation") || j.contains("scale")) applyPose(j, *root, at);
    return root;
  }

  // Creates one object with its components, then its children, depth first. Without a usable name
  // nothing is created and null is returned; later problems are only noted, and the object is
  // still built so that its children get checked too.
  SceneObject* buildObject(const json& j, SceneObject* parent, FileRoots& fileRoots, const std::string& label,
                           int depth) {
    if (!j.is_object()) {
      errors_.push_back(str(label, ": ", parent ? parent->path() : std::string("/"),
                            ": expected an object, got ", describeJson(j)));
      return nullptr;
    }
    // Decided first, since a placed template allows other keys and may leave out the name.
    if (j.contains("template")) return buildTemplate(j, parent, label, depth);
    std::string at = where(label, parent, j);
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      errors_.push_back(str(at, ": every object needs a \"name\""));
      return nullptr;
    }
    std::string name = j["name"].get<std::string>();
    // A '/' separates the steps of an object path, so no path could reach such a name.
    if (name.find('/') != std::string::npos) {
      errors_.push_back(str(at, ": object names cannot contain '/'"));
      return nullptr;
    }
    for (auto& [k, v] : j.items())
      if (k != "name" && k != "tag" && k != "active" && k != "position" && k != "rotation" && k != "scale" &&
          k != "components" && k != "children" && k != "keepAcrossLoads")
        errors_.push_back(str(at, ": unknown key '", k, "'"));
    SceneObject& o = world_.createStaged(name, parent);
    created.push_back(&o);
    at = str(label, ": ", o.path());
    applyFlags(j, o, at);
    applyPose(j, o, at);
    if (j.contains("components")) {
      if (!j["components"].is_array()) {
        errors_.push_back(str(at, ": \"components\" must be an array"));
      } else {
        for (auto& c : j["components"]) {
          if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            errors_.push_back(str(at, ": a component needs a \"type\""));
            continue;
          }
          std::string typeName = c["type"].get<std::string>();
          const TypeInfo* type = Registry::find(typeName);
          // A registered type without a create function cannot be made from a file and is reported
          // like an unknown one.
          if (!type || !type->create) {
            errors_.push_back(str(at, ": ", typeName, ": unknown component type"));
            continue;
          }
          Component& comp = world_.addComponentTo(o, *type);
          if (c.contains("enabled")) {
            if (c["enabled"].is_boolean())
              comp.setEnabled(c["enabled"].get<bool>());
            else
              errors_.push_back(str(at, ": ", typeName, ".enabled: expected true or false"));
          }
          // The fields wait for readFields(), as the objects they name may not be built yet.
          pending_.push_back(Pending{&comp, &c, &o, &fileRoots, label});
        }
      }
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) {
        errors_.push_back(str(at, ": \"children\" must be an array"));
      } else {
        // The depth stays the same: it counts templates within templates, not children within
        // children.
        for (auto& c : j["children"]) buildObject(c, &o, fileRoots, label, depth);
      }
    }
    return &o;
  }

  World& world_;
  std::vector<std::string>& errors_;
  std::vector<Pending> pending_;
  // A deque, because pending components and running calls hold references to its elements; adding
  // at the end of a vector could move them.
  std::deque<FileRoots> rootSets_;
  // A deque for the same reason: a nested template adds its document while the outer one is still
  // being walked.
  std::deque<json> templateDocs_;
};

}  // namespace

bool SceneLoader::parse(std::string_view text, json& out, std::string& error) {
  try {
    // The last two arguments turn exceptions on and let the file contain comments.
    out = json::parse(text.begin(), text.end(), nullptr, true, true);
    return true;
  } catch (const json::parse_error& e) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    std::string what = e.what();
    // Drops the library's own prefix, as line and column are already given.
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    error = str("line ", line, ", column ", col, ": invalid JSON: ", what);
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
