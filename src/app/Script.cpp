/*
 * Reads a timed text script into a list of lines and plays them against a running world, frame by
 * frame. parse checks the syntax up front, so run can rely on argument counts and key names; what
 * depends on the world, such as whether an object exists, is checked when a line runs. begin comes
 * once before the first frame, then beforeFrame in each frame, then end. The lines share one
 * cursor that only moves forward, so a line that is not due holds back those behind it. A failure
 * is kept as the script's result and stops further lines.
 */
#include "app/Script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/ClickButton.h"
#include "app/Options.h"
#include "engine/core/Describe.h"
#include "engine/core/Str.h"
#include "engine/core/World.h"
#include "engine/physics/DrivingInput.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace app {

using eng::str;
using json = nlohmann::json;

namespace {

// Splits on blanks; "double quoted" tokens may hold blanks and \" \\ escapes.
bool tokenize(std::string_view s, std::vector<std::string>& out, std::string& error) {
  // A '#' starts a comment only where a token would begin: a#b stays one token. Quotes open a text
  // only there too, so a quote inside a bare word is an ordinary character.
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t') {
      ++i;
      continue;
    }
    if (s[i] == '#') break;
    std::string tok;
    if (s[i] == '"') {
      ++i;
      bool closed = false;
      while (i < s.size()) {
        if (s[i] == '\\' && i + 1 < s.size()) {
          tok += s[i + 1];
          i += 2;
          continue;
        }
        if (s[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        tok += s[i++];
      }
      if (!closed) {
        error = "a quoted text is not closed";
        return false;
      }
      out.push_back("\x01" + tok);  // marks a quoted token: always a text
      continue;
    }
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') tok += s[i++];
    out.push_back(tok);
  }
  return true;
}

// Drops the mark of a quoted token. Used where quoting makes no difference, as for keywords, paths
// and names; literal needs the mark to keep "80" a text while a bare 80 becomes a number.
std::string plain(const std::string& tok) {
  return !tok.empty() && tok[0] == '\x01' ? tok.substr(1) : tok;
}

// A literal: quoted = text; otherwise JSON (numbers, true, false, null, arrays) or else a bare text.
json literal(const std::string& tok) {
  if (!tok.empty() && tok[0] == '\x01') return tok.substr(1);
  json value;
  std::string ignored;
  return eng::SceneLoader::parse(tok, value, ignored, /*comments=*/false) ? value : json(tok);
}

bool number(const std::string& s, double& out) {
  return eng::parseNumber(s, out);
}

// For messages: a value a script gave or a field holds. A text with bytes that are not UTF-8 (a field
// some code filled) shows them replaced instead of throwing out of the frame loop.
std::string shown(const json& v) {
  return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool splitDot(const std::string& s, std::string& a, std::string& b) {
  size_t dot = s.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return false;
  a = s.substr(0, dot);
  b = s.substr(dot + 1);
  return true;
}

// Reads the condition that starts at t[i] and sets `used` to the number of tokens it took, keyword
// included, so the caller can go on behind it or refuse leftovers. For "active /Canvas/Phone" that
// is 2.
bool parseCondition(const std::vector<std::string>& t, size_t i, Script::Condition& c, size_t& used,
                    std::string& error) {
  if (i >= t.size()) {
    error = "a condition is missing";
    return false;
  }
  std::string k = plain(t[i]);
  auto need = [&](size_t n) {
    if (i + n >= t.size()) {
      error = str("'", k, "' needs ", n, " more word", n == 1 ? "" : "s");
      return false;
    }
    return true;
  };
  if (k == "scene") {
    if (!need(1)) return false;
    c.kind = Script::Condition::Scene;
    c.text = plain(t[i + 1]);
    used = 2;
  } else if (k == "active" || k == "inactive" || k == "exists" || k == "missing") {
    if (!need(1)) return false;
    c.kind = k == "active"     ? Script::Condition::Active
             : k == "inactive" ? Script::Condition::Inactive
             : k == "exists"   ? Script::Condition::Exists
                               : Script::Condition::Missing;
    c.path = plain(t[i + 1]);
    used = 2;
  } else if (k == "text") {
    if (!need(2)) return false;
    c.kind = Script::Condition::Text;
    c.path = plain(t[i + 1]);
    c.text = plain(t[i + 2]);
    used = 3;
  } else if (k == "field") {
    if (!need(4)) return false;
    c.kind = Script::Condition::Field;
    c.path = plain(t[i + 1]);
    if (!splitDot(plain(t[i + 2]), c.component, c.field)) {
      error = str("expected Component.field, got '", plain(t[i + 2]), "'");
      return false;
    }
    c.op = plain(t[i + 3]);
    c.value = literal(t[i + 4]);
    used = 5;
  } else if (k == "pref") {
    if (!need(3)) return false;
    c.kind = Script::Condition::Pref;
    c.text = plain(t[i + 1]);
    c.op = plain(t[i + 2]);
    c.value = literal(t[i + 3]);
    if (!c.value.is_number_integer()) {
      error = str("pref values are whole numbers, got '", plain(t[i + 3]), "'");
      return false;
    }
    used = 4;
  } else if (k == "log") {
    if (!need(1)) return false;
    c.kind = Script::Condition::Log;
    c.text = plain(t[i + 1]);
    used = 2;
  } else {
    error =
        str("unknown condition '", k, "' (scene, active, inactive, exists, missing, text, field, pref, log)");
    return false;
  }
  // The operator is checked while reading, since compare answers false for one it does not know
  // and the typing mistake would look like a failed check.
  if (c.kind == Script::Condition::Field || c.kind == Script::Condition::Pref) {
    static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
    bool ok = false;
    for (auto* o : ops) ok = ok || c.op == o;
    if (!ok) {
      error = str("unknown comparison '", c.op, "' (== != < <= > >=)");
      return false;
    }
  }
  return true;
}

bool compare(const json& actual, const std::string& op, const json& expected) {
  if (actual.is_number() && expected.is_number()) {
    double a = actual.get<double>(), e = expected.get<double>();
    // The tolerance is 0.0001 for expected values up to 1 and grows with them from there: for 80
    // it is 0.008. A value of 79.995 therefore passes ==, <= and >= against 80, and also the
    // strict <, which uses no tolerance.
    const double tol = 1e-4 * std::max(1.0, std::abs(e));
    if (op == "==") return std::abs(a - e) <= tol;
    if (op == "!=") return std::abs(a - e) > tol;
    if (op == "<") return a < e;
    if (op == "<=") return a <= e + tol;
    if (op == ">") return a > e;
    if (op == ">=") return a >= e - tol;
    return false;
  }
  // From here on the two are not both numbers. JSON values of different types are unequal, so the
  // number 5 does not match the text "5". Ordering works on two texts, character by character, and
  // is false for other types.
  if (op == "==") return actual == expected;
  if (op == "!=") return actual != expected;
  if (actual.is_string() && expected.is_string()) {
    auto a = actual.get<std::string>(), e = expected.get<std::string>();
    if (op == "<") return a < e;
    if (op == "<=") return a <= e;
    if (op == ">") return a > e;
    if (op == ">=") return a >= e;
  }
  return false;
}

eng::Component* componentNamed(eng::SceneObject& o, const std::string& type) {
  for (auto& c : o.components())
    if (c->typeName() == type) return c.get();
  return nullptr;
}

// Looks up the objects and assets that the value of a set line may name. self_ is the object being
// set and the start for relative paths. It holds references only, so it must not outlive the world
// or the object.
class LiveContext : public eng::FieldContext {
 public:
  LiveContext(eng::World& w, eng::SceneObject& self) : world_(w), self_(self) {}
  // Takes three forms: a path with a leading '/', "." for the object itself, and "./A/B" for one
  // below it. Other forms leave o null and end in the error.
  eng::SceneObject* resolve(std::string_view path, std::string& error) override {
    eng::SceneObject* o = nullptr;
    if (!path.empty() && path[0] == '/') {
      o = world_.findPath(path);
    } else if (path == ".") {
      o = &self_;
    } else if (eng::startsWith(path, "./")) {
      eng::Transform* t = &self_.transform();
      std::string_view rest = path.substr(2);
      // Goes down one step at a time: for "./A/B" rest is "A/B", then "B", then empty. A step that
      // is not found makes t null and ends the walk.
      while (t && !rest.empty()) {
        size_t slash = rest.find('/');
        t = t->find(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
      }
      o = t ? &t->object() : nullptr;
    }
    if (!o) error = str("no object at '", path, "'");
    return o;
  }
  std::shared_ptr<const void> asset(std::type_index kind, std::string_view name,
                                    std::string& error) override {
    return world_.assets().get(kind, name, error);
  }

 private:
  eng::World& world_;
  eng::SceneObject& self_;
};

}  // namespace

std::string Script::Condition::describe() const {
  switch (kind) {
    case Scene:
      return "scene " + text;
    case Active:
      return "active " + path;
    case Inactive:
      return "inactive " + path;
    case Exists:
      return "exists " + path;
    case Missing:
      return "missing " + path;
    case Text:
      return str("text ", path, " \"", text, "\"");
    case Field:
      return str("field ", path, " ", component, ".", field, " ", op, " ", shown(value));
    case Pref:
      return str("pref ", text, " ", op, " ", shown(value));
    case Log:
      return str("log \"", text, "\"");
  }
  return "?";
}

Script::Script(Script&&) noexcept = default;
Script& Script::operator=(Script&&) noexcept = default;
Script::~Script() {
  if (sink_) eng::Log::removeSink(sink_);
}

std::optional<Script> Script::parseFile(const std::filesystem::path& file, std::string& error) {
  // With ec a failed lookup gives false instead of an exception, and a missing file is then
  // reported by the open below.
  std::error_code ec;
  // A folder opens as a stream and reads as nothing: it would run as an empty script.
  if (std::filesystem::is_directory(file, ec)) {
    error = str(file.string(), ": is a folder, not a script");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = str(file.string(), ": cannot read the script");
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    error = str(file.string(), ": cannot read the script");
    return std::nullopt;
  }
  return parse(ss.str(), file.string(), error);
}

// Stops at the first bad line, so the error names one place and no partly read script gets out.
// Blank and comment lines are skipped but counted, which keeps the numbers in messages equal to
// those in the file.
std::optional<Script> Script::parse(std::string_view text, const std::string& label, std::string& error) {
  Script s;
  s.label_ = label;
  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::vector<std::string> t;
    std::string why;
    auto bad = [&](const std::string& what) {
      error = str(label, ":", lineNo, ": ", what);
      return std::nullopt;
    };
    if (size_t at = eng::invalidUtf8At(raw); at != std::string::npos)
      return bad(str("byte ", at + 1, " of the line is not UTF-8 text"));
    if (!tokenize(raw, t, why)) return bad(why);
    if (t.empty()) continue;
    Line line;
    line.number = lineNo;
    line.source = eng::trim(raw);
    std::string when = plain(t[0]);
    size_t i = 1;
    if (when == "at" || when == "after") {
      if (t.size() < 2 || !number_ok(t, 1, line.time))
        return bad(str("'", when, "' needs a number of seconds from 0 to ", kLongestRunSeconds, " (a day)"));
      line.when = when == "at" ? Line::At : Line::After;
      i = 2;
    } else if (when == "frame") {
      double f;
      // Checked on the double: a frame number past what a long long holds must not be converted.
      if (t.size() < 2 || !number(plain(t[1]), f) || f < 0 || f != std::floor(f) ||
          f > static_cast<double>(kLongestRunFrames))
        return bad(str("'frame' needs a whole frame number from 0 to ", kLongestRunFrames, " (a day)"));
      line.when = Line::Frame;
      line.frame = static_cast<long long>(f);
      i = 2;
    } else if (when == "until") {
      line.when = Line::Until;
      size_t used = 0;
      if (!parseCondition(t, 1, line.until, used, why)) return bad(why);
      // For "until active /Canvas/Phone within 30" used is 2 and i becomes 3, the place of
      // "within".
      i = 1 + used;
      if (i < t.size() && plain(t[i]) == "within") {
        if (i + 1 >= t.size() || !number(plain(t[i + 1]), line.within) || line.within <= 0 ||
            line.within > kLongestRunSeconds)
          return bad(str("'within' needs a number of seconds up to ", kLongestRunSeconds, " (a day)"));
        i += 2;
      }
      if (i < t.size()) return bad(str("unexpected '", plain(t[i]), "' after the condition"));
      s.lines_.push_back(std::move(line));
      continue;
    } else {
      return bad(str("a line starts with at, after, frame or until, not '", when, "'"));
    }
    if (i >= t.size()) return bad("the action is missing");
    std::string a = plain(t[i]);
    // Still holds the quote marks, which literal needs below; the plain words go into line.args at
    // the end.
    std::vector<std::string> rest(t.begin() + static_cast<long>(i) + 1, t.end());
    auto args = [&](size_t lo, size_t hi) { return rest.size() >= lo && rest.size() <= hi; };
    if (a == "click") {
      if (!args(1, 1)) return bad("click needs one object path");
      line.action = Line::Click;
    } else if (a == "key" || a == "hold" || a == "release") {
      if (!args(1, 1)) return bad(str(a, " needs one key name"));
      // run dereferences the result of the same lookup without a test, so an unknown name must not
      // get past this point.
      if (!eng::Input::keyFromName(plain(rest[0]))) return bad(str("unknown key '", plain(rest[0]), "'"));
      line.action = a == "key" ? Line::Key : a == "hold" ? Line::Hold : Line::Release;
    } else if (a == "set") {
      if (!args(3, 3)) return bad("set needs PATH Component.field VALUE");
      std::string c, f;
      // The two halves are dropped here; run splits the same word again and relies on this check.
      if (!splitDot(plain(rest[1]), c, f))
        return bad(str("expected Component.field, got '", plain(rest[1]), "'"));
      line.action = Line::Set;
      line.literal = literal(rest[2]);
    } else if (a == "call") {
      if (!args(2, 3)) return bad("call needs PATH Component.Operation [ARGUMENT]");
      std::string c, f;
      if (!splitDot(plain(rest[1]), c, f))
        return bad(str("expected Component.Operation, got '", plain(rest[1]), "'"));
      line.action = Line::Call;
      line.literal = rest.size() == 3 ? literal(rest[2]) : json(nullptr);
    } else if (a == "drive") {
      if (rest.empty()) return bad("drive needs throttle=.. steer=.. brake=.. handbrake=.. (or stop)");
      for (auto& r : rest) {
        std::string kv = plain(r);
        if (kv == "stop") continue;
        size_t eq = kv.find('=');
        double v;
        std::string key = kv.substr(0, eq);
        if (eq == std::string::npos || !number(kv.substr(eq + 1), v) ||
            (key != "throttle" && key != "steer" && key != "brake" && key != "handbrake"))
          return bad(str("drive: '", kv, "' is not throttle=, steer=, brake= or handbrake= with a number"));
        // Only steer may go below zero: steer=-0.3 passes, throttle=-0.3 is refused.
        if (v < (key == "steer" ? -1 : 0) || v > 1)
          return bad(str("drive: '", kv, "' is out of range (", key == "steer" ? "-1" : "0", " to 1)"));
      }
      line.action = Line::Drive;
    } else if (a == "expect") {
      size_t used = 0;
      std::vector<std::string> ct(rest.begin(), rest.end());
      if (!parseCondition(ct, 0, line.expect, used, why)) return bad(why);
      if (used != ct.size()) return bad(str("unexpected '", plain(ct[used]), "' after the condition"));
      line.action = Line::Expect;
    } else if (a == "load") {
      if (!args(1, 1)) return bad("load needs a scene name");
      line.action = Line::Load;
    } else if (a == "quit") {
      if (!args(0, 0)) return bad("quit takes nothing");
      line.action = Line::Quit;
    } else if (a == "say") {
      line.action = Line::Say;
    } else {
      return bad(str("unknown action '", a,
                     "' (click, key, hold, release, set, call, drive, expect, load, quit, say)"));
    }
    for (auto& r : rest) line.args.push_back(plain(r));
    s.lines_.push_back(std::move(line));
  }
  return s;
}

bool Script::number_ok(const std::vector<std::string>& t, size_t i, double& out) {
  return number(plain(t[i]), out) && out >= 0 && out <= kLongestRunSeconds;
}

// The sink holds this object's address, so the script has to stay in place from this call until
// its destructor removes the sink. Lines logged earlier are not seen by log conditions.
void Script::begin() {
  sink_ = eng::Log::addSink([this](eng::LogLevel, const std::string& line) { logLines_.push_back(line); });
}

// The stored text is never empty, as it has the line number in it, and that is what failed()
// tests. Nothing stops here by itself: callers return false after this call.
void Script::fail(const Line& line, const std::string& what) {
  failure_ = str(label_, ":", line.number, ": ", what);
  eng::Log::error(failure_);
}

// Tests a condition against the world as it is now, for both until and expect. A missing object,
// component or field gives false instead of failing the script, so a wait can begin before its
// object exists. `actual` gets the reason for the message. A missing object is neither active nor
// inactive.
bool Script::holds(eng::World& world, const Condition& c, std::string& actual) {
  switch (c.kind) {
    case Condition::Scene:
      actual = "the active scene is " + world.scenes().activeName();
      return world.scenes().activeName() == c.text;
    case Condition::Exists:
    case Condition::Missing: {
      bool there = world.findPath(c.path) != nullptr;
      actual = there ? "it exists" : "there is no such object";
      return there == (c.kind == Condition::Exists);
    }
    case Condition::Active:
    case Condition::Inactive: {
      eng::SceneObject* o = world.findPath(c.path);
      if (!o) {
        actual = "there is no such object";
        return false;
      }
      actual = o->activeInHierarchy() ? "it is active" : "it is inactive";
      return o->activeInHierarchy() == (c.kind == Condition::Active);
    }
    case Condition::Text:
    case Condition::Field: {
      eng::SceneObject* o = world.findPath(c.path);
      if (!o) {
        actual = "there is no such object";
        return false;
      }
      // A text condition is a field check on UiText.text with an exact match in place of compare,
      // so both share the lookup below.
      std::string type = c.kind == Condition::Text ? "UiText" : c.component;
      std::string field = c.kind == Condition::Text ? "text" : c.field;
      eng::Component* comp = componentNamed(*o, type);
      if (!comp) {
        actual = str("it has no ", type);
        return false;
      }
      const eng::FieldInfo* f = comp->type().field(field);
      if (!f) {
        actual = str(type, " has no field '", field, "'");
        return false;
      }
      json v = f->write(*comp);
      actual = str("it is ", shown(v));
      if (c.kind == Condition::Text) return v.is_string() && v.get<std::string>() == c.text;
      return compare(v, c.op, c.value);
    }
    case Condition::Pref: {
      int v = world.prefs().getInt(c.text);
      actual = str(c.text, " is ", v, world.prefs().hasKey(c.text) ? "" : " (not stored)");
      return compare(json(v), c.op, c.value);
    }
    case Condition::Log:
      // Searches everything logged since begin, not just since the previous script line, and a
      // part of a line is enough. On a match `actual` stays as it was, because callers read it
      // only after a false result.
      for (auto& l : logLines_)
        if (l.find(c.text) != std::string::npos) return true;
      actual = "no log line contains it";
      return false;
  }
  return false;
}

bool Script::run(eng::World& world, const Line& line) {
  switch (line.action) {
    case Line::None:
      return true;
    case Line::Click: {
      std::string reason;
      if (!clickButton(world, line.args[0], reason)) {
        fail(line, str("click ", line.args[0], " refused: ", reason));
        return false;
      }
      return true;
    }
    case Line::Key:
    case Line::Hold:
      press(world, *eng::Input::keyFromName(line.args[0]), line.action == Line::Key);
      return true;
    case Line::Release:
      release(world, *eng::Input::keyFromName(line.args[0]));
      return true;
    case Line::Set:
    case Line::Call: {
      eng::SceneObject* o = world.findPath(line.args[0]);
      if (!o) {
        fail(line, str("no object at ", line.args[0]));
        return false;
      }
      std::string type, member;
      splitDot(line.args[1], type, member);
      eng::Component* comp = componentNamed(*o, type);
      if (!comp) {
        fail(line, str(line.args[0], " has no ", type));
        return false;
      }
      if (line.action == Line::Set) {
        const eng::FieldInfo* f = comp->type().field(member);
        if (!f) {
          fail(line, str(type, " has no field '", member, "'"));
          return false;
        }
        LiveContext ctx(world, *o);
        std::string e = f->read(*comp, line.literal, ctx);
        if (!e.empty()) {
          fail(line, str("set ", type, ".", member, ": ", e));
          return false;
        }
        return true;
      }
      // Tested apart from the call so that a wrong name gets its own message; a call that fails
      // can only point to the log.
      if (!comp->type().op(member)) {
        fail(line, str(type, " has no operation '", member, "'"));
        return false;
      }
      if (!comp->call(member, eng::valueFromJson(line.literal))) {
        fail(line, str("call ", type, ".", member, " failed (see the log)"));
        return false;
      }
      return true;
    }
    case Line::Drive: {
      eng::DrivingInput& in = eng::DrivingInput::shared();
      // Words apply from left to right, and inputs that are not named are left alone. "stop
      // throttle=1" resets first and then sets the throttle, while "throttle=1 stop" ends with the
      // reset.
      for (auto& kv : line.args) {
        if (kv == "stop") {
          in.reset();
          continue;
        }
        size_t eq = kv.find('=');
        double v = 0;
        number(kv.substr(eq + 1), v);  // checked when the script was read
        std::string key = kv.substr(0, eq);
        if (key == "throttle") in.throttle = static_cast<float>(v);
        if (key == "steer") in.steering = static_cast<float>(v);
        if (key == "brake") in.reverse = static_cast<float>(v);
        if (key == "handbrake") in.handBrake = v != 0;
      }
      return true;
    }
    case Line::Expect: {
      std::string actual;
      if (!holds(world, line.expect, actual)) {
        fail(line, str("expect ", line.expect.describe(), " failed: ", actual));
        return false;
      }
      return true;
    }
    case Line::Load:
      world.scenes().load(line.args[0]);
      return true;
    case Line::Quit:
      quit_ = true;
      return true;
    case Line::Say: {
      std::string text;
      for (auto& a : line.args) text += (text.empty() ? "" : " ") + a;
      eng::Log::info(text);
      return true;
    }
  }
  return true;
}

void Script::press(eng::World& world, eng::Key k, bool tap) {
  // Take two key lines for one key: the first presses it in frame 10, it goes up at the start of
  // frame 11, and a second line that runs in frame 11 is put off until frame 12.
  if (std::find(releasing_.begin(), releasing_.end(), k) != releasing_.end()) {
    deferred_.emplace_back(k, tap);
    return;
  }
  world.input().press(k);
  // Erasing first keeps the key listed once. It also lets a hold that follows a key line in the
  // same frame win: the key is no longer among the taps and stays down in the next frame.
  std::erase(tapped_, k);
  if (tap) tapped_.push_back(k);
}

// Also drops what is still planned for the key; otherwise a put-off press would bring it down
// again in the next frame.
void Script::release(eng::World& world, eng::Key k) {
  world.input().release(k);
  std::erase(tapped_, k);
  std::erase_if(deferred_, [k](const auto& d) { return d.first == k; });
}

bool Script::beforeFrame(eng::World& world) {
  // Last frame's taps go up before anything is pressed. releasing_ keeps them for the rest of this
  // frame, so that press can tell which keys have to wait.
  releasing_ = std::move(tapped_);
  tapped_.clear();
  for (eng::Key k : releasing_) world.input().release(k);
  // These go straight to the input instead of through press. A key put off in the last frame could
  // not enter tapped_ in that frame, so it is not going up now and need not wait again.
  auto deferred = std::move(deferred_);
  deferred_.clear();
  for (auto [k, tap] : deferred) {
    world.input().press(k);
    if (tap) tapped_.push_back(k);
  }
  // Several lines can run in one frame as long as each is due; the first that is not ends the loop
  // until the next frame.
  while (!failed() && !quit_ && next_ < lines_.size()) {
    const Line& line = lines_[next_];
    bool due = false;
    switch (line.when) {
      case Line::At:
        // The slack of a microsecond counts a time as reached when rounding left it just short of
        // the mark.
        due = world.time() + 1e-6 >= line.time;
        break;
      case Line::After:
        // Counts from the frame in which the previous line really ran, not from the time written
        // in it: if that was 4.01, "after 2" is due at 6.01. In the first line it counts from 0.
        due = world.unscaledTime() + 1e-6 >= lastRan_ + line.time;
        break;
      case Line::Frame:
        due = static_cast<long long>(world.frameCount()) >= line.frame;
        break;
      case Line::Until: {
        // The wait starts when the line's turn comes, not with the script. -1 means that no wait
        // is running, and it is set back once a line goes through.
        if (waitingSince_ < 0) waitingSince_ = world.unscaledTime();
        std::string actual;
        due = holds(world, line.until, actual);
        // Looked at only when the condition is false, so one that comes true in the very frame the
        // time runs out still passes.
        if (!due && world.unscaledTime() - waitingSince_ > line.within) {
          fail(line, str("until ", line.until.describe(), ": still not true after ", line.within, " s (",
                         actual, ")"));
          return false;
        }
        break;
      }
    }
    if (!due) break;
    waitingSince_ = -1;
    // For a wait this is the moment its condition held, so an "after" line behind it counts from
    // there. The cursor moves on before the line runs, so even a failing line is not tried again.
    lastRan_ = world.unscaledTime();
    ++next_;
    if (!run(world, line)) return false;
  }
  return !failed();
}

// Names the first line still waiting, not the ones behind it. After a quit line the rest may stay
// unrun, and an earlier failure keeps its own message.
void Script::end() {
  if (failed() || quit_ || next_ >= lines_.size()) return;
  fail(lines_[next_], str("the run ended before this line ran: ", lines_[next_].source));
}

}  // namespace app
