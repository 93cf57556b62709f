/*
 * Lets an outside program drive the engine with JSON commands, one per line, each answered by one
 * line. Run reads the lines, Handle parses one and turns exceptions into failure replies, and
 * Dispatch looks the command up in the Commands table and runs its handler. Handlers share the
 * console's state through a Session, throw CommandError for bad input and return only their own
 * result fields, to which Dispatch adds "ok". Commands that act as player input are noted in the
 * engine's recorder when there is one; those that bypass input only cause a log line.
 */
#include "engine/automation/automation_console.h"

#include <fmt/format.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <istream>
#include <ostream>

#include "engine/automation/command_args.h"
#include "engine/automation/field_access.h"
#include "engine/core/engine.h"
#include "engine/core/input_recorder.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/prefs/preferences.h"

namespace wh {
namespace {

// One `step` runs at most this many frames (over four hours of game time at 60 frames a second), so that a
// mistyped number cannot hang the console for days.
constexpr int64_t kMaxStepFrames = 1'000'000;
// Field values are the deepest part of a command (a list of structs of lists); nothing needs more.
constexpr int kMaxCommandDepth = 64;

// What a handler may work on. Dispatch builds one for each command, and apart from frame_seconds
// it holds references, so setting `quit` sets the console's own flag, which Run tests before it
// reads another line.
struct Session {
  Engine& engine;
  Preferences& prefs;
  const RingLogSink& log;
  float frame_seconds;
  const AutomationHooks& hooks;
  bool& quit;
};

Object& RequireObject(const Session& s, const std::string& path) {
  Object* object = s.engine.FindPath(path);
  if (!object) throw CommandError(fmt::format("no object at \"{}\"", path));
  return *object;
}

Component& RequireComponent(const Object& object, const std::string& type) {
  if (Component* c = FindComponentOfType(object, type)) return *c;
  // The registry is asked only after the search has failed, to tell a mistyped type name from a
  // real type that this object lacks.
  if (!Registry::Find(type)) throw CommandError(fmt::format("no component type is named \"{}\"", type));
  throw CommandError(fmt::format("\"{}\" has no {} component", object.Path(), type));
}

std::string RequireNonEmpty(const CommandArgs& a, std::string_view name) {
  std::string text = a.Text(name);
  if (text.empty()) throw CommandError(fmt::format("argument \"{}\" must not be empty", name));
  return text;
}

// The hook is optional; without one, no stop is ever requested.
bool StopRequested(const AutomationHooks& hooks) { return hooks.stop_requested && hooks.stop_requested(); }

Json Step(Session& s, const CommandArgs& a) {
  auto frames = a.OptionalInteger("frames", 0, kMaxStepFrames);
  // The limit is the frame limit turned into time, so both forms allow equally long steps: at 0.02
  // s a frame, about 20000 s.
  auto seconds = a.OptionalNumber("seconds", 0, static_cast<double>(kMaxStepFrames) * s.frame_seconds);
  // Equal means that both were given or neither was.
  if (frames.has_value() == seconds.has_value()) {
    throw CommandError("step takes either \"frames\" or \"seconds\"");
  }
  int64_t count = frames ? *frames : FramesCovering(*seconds, s.frame_seconds);
  // Quit and stop are tested before each frame, so a step can end early and still reply with
  // success. The caller has to read "frame" in the reply to learn how far the game got.
  for (int64_t i = 0; i < count && !s.engine.QuitRequested() && !StopRequested(s.hooks); ++i) {
    if (s.hooks.before_frame) s.hooks.before_frame();
    s.engine.RunFrame(s.frame_seconds);
  }
  const Time& time = s.engine.GetTime();
  return {{"frame", time.frame_count},
          {"time", time.time},
          {"unscaled_time", time.unscaled_time},
          {"scene", s.engine.ActiveScene().Name()}};
}

// Appends the object and then its descendants, depth first, to one flat list. Parents come before
// their children, and the hierarchy shows only in the paths.
void AddTree(const Object& object, Json& out) {
  Json components = Json::array();
  for (auto& c : object.Components()) components.push_back(c->Type().Name());
  out.push_back({{"path", object.Path()},
                 {"active", object.ActiveSelf()},
                 {"tag", object.Tag()},
                 {"layer", object.Layer()},
                 {"components", std::move(components)}});
  for (auto& child : object.Children()) AddTree(*child, out);
}

Json Tree(Session& s, const CommandArgs& a) {
  auto path = a.OptionalText("path");
  Json objects = Json::array();
  // With a path the listing covers that object and everything below it; without one, it starts
  // from every root the engine reports.
  if (path) {
    AddTree(RequireObject(s, *path), objects);
  } else {
    for (Object* root : s.engine.AllRoots()) AddTree(*root, objects);
  }
  return {{"objects", std::move(objects)}};
}

Json Get(Session& s, const CommandArgs& a) {
  Object& object = RequireObject(s, a.Text("path"));
  auto component = a.OptionalText("component");
  std::string field = a.OptionalText("field").value_or("");
  // Without "component" the field is looked up on the object itself. An omitted "field" is passed
  // on as an empty name.
  Json value = component ? GetComponentField(RequireComponent(object, *component), field)
                         : GetObjectField(object, field);
  return {{"value", std::move(value)}};
}

Json Set(Session& s, const CommandArgs& a) {
  Object& object = RequireObject(s, a.Text("path"));
  auto component = a.OptionalText("component");
  std::string field = a.OptionalText("field").value_or("");
  const Json& value = a.Value("value");
  if (component) {
    SetComponentField(RequireComponent(object, *component), field, value);
  } else {
    SetObjectField(object, field, value);
  }
  return Json::object();
}

Json Call(Session& s, const CommandArgs& a) {
  Object& object = RequireObject(s, a.Text("path"));
  Component& component = RequireComponent(object, a.Text("component"));
  std::string name = a.Text("method");
  // "args" may be left out for a method without parameters, which then gets an empty list.
  Json args = a.Has("args") ? a.Value("args") : Json::array();
  if (!args.is_array()) throw CommandError("argument \"args\" must be a list");
  const std::string& type = component.Type().Name();
  const MethodInfo* method = component.Type().FindMethod(name);
  if (!method) throw CommandError(fmt::format("{} has no method \"{}\"", type, name));
  if (!method->bindable) {
    throw CommandError(fmt::format(
        "{}.{} is not bindable: only what scene controls may be bound to can be called", type, name));
  }
  // A FieldError does not say which call it came from, so the type and method are put in front of
  // its text. Other exceptions go on to Handle as they are.
  try {
    SceneRefs refs(s.engine);
    return {{"result", method->invoke(component, args, &refs)}};
  } catch (const FieldError& e) {
    throw CommandError(fmt::format("{}.{}: {}", type, name, e.what()));
  }
}

Json Click(Session& s, const CommandArgs& a) {
  std::string path = a.Text("path");
  // Tested before the object is looked up, so without a UI layer every path gets the same answer.
  if (!s.hooks.click) throw CommandError("no UI layer in this build");
  Object& object = RequireObject(s, path);
  // Noted only once the object is known to exist, so a refused click leaves nothing in the
  // recording, and before the hook runs, so the note precedes whatever the click sets off.
  if (InputRecorder* recorder = s.engine.Recorder()) {
    recorder->Note({.kind = InputEvent::Kind::Click, .text = path});
  }
  return {{"clicked", s.hooks.click(object)}};
}

Json Stick(Session& s, const CommandArgs& a) {
  // Narrowed to float once, so that the recorder and the input get identical values.
  float x = static_cast<float>(a.Number("x", -1, 1));
  float y = static_cast<float>(a.Number("y", -1, 1));
  if (InputRecorder* recorder = s.engine.Recorder()) {
    recorder->Note({.kind = InputEvent::Kind::Stick, .axes = {x, y}});
  }
  s.engine.GetInput().SetStick({x, y});
  return Json::object();
}

Json Key(Session& s, const CommandArgs& a) {
  std::string key = RequireNonEmpty(a, "key");
  std::string state = a.Text("state");
  // Checked before anything is recorded: any other text would otherwise count as "up" in the
  // comparisons below.
  if (state != "down" && state != "up") throw CommandError("argument \"state\" must be \"down\" or \"up\"");
  if (InputRecorder* recorder = s.engine.Recorder()) {
    recorder->Note({.kind = InputEvent::Kind::Key, .text = key, .down = state == "down"});
  }
  s.engine.GetInput().SetKey(key, state == "down");
  return Json::object();
}

Json LogLines(Session& s, const CommandArgs& a) {
  // The lower bound of 0 keeps the cast to unsigned from turning a negative number into a huge
  // one.
  auto since = static_cast<uint64_t>(a.OptionalInteger("since", 0, INT64_MAX).value_or(0));
  Json lines = Json::array();
  for (const RingLogSink::Line& line : s.log.Since(since)) {
    lines.push_back({{"n", line.n},
                     {"level", line.level == LogLevel::Error   ? "error"
                               : line.level == LogLevel::Debug ? "debug"
                                                               : "info"},
                     {"text", line.text}});
  }
  // "next" comes from the log itself rather than from the last line listed, so it is meaningful
  // even when the list is empty.
  return {{"lines", std::move(lines)}, {"next", Log::NextLineNumber()}};
}

// A float as the shortest decimal that reads back as the same float (0.1, not 0.10000000149011612).
Json ShortFloat(float value) { return std::stod(fmt::format("{}", value)); }

Json Prefs(Session& s, const CommandArgs&) {
  Json values = Json::object();
  for (const auto& [key, value] : s.prefs.All()) {
    switch (value.type) {
      case PrefValue::Type::Int:
        values[key] = value.i;
        break;
      case PrefValue::Type::Float:
        values[key] = ShortFloat(value.f);
        break;
      case PrefValue::Type::Text:
        values[key] = value.text;
        break;
    }
  }
  return {{"values", std::move(values)}};
}

Json PrefsSet(Session& s, const CommandArgs& a) {
  std::string key = RequireNonEmpty(a, "key");
  const Json& value = a.Value("value");
  std::string type;
  // A given "type" wins over the JSON type of the value. Without it, 3 is stored as an int, 3.0 as
  // a float and "3" as a text, so a caller who wants a whole number kept as a float must send
  // "type": "float". Booleans, nulls, lists and objects have no type to infer and are refused.
  if (auto given = a.OptionalText("type")) {
    type = *given;
  } else if (value.is_string()) {
    type = "text";
  } else if (value.is_number_integer()) {
    type = "int";
  } else if (value.is_number_float()) {
    type = "float";
  } else {
    throw CommandError(
        fmt::format("argument \"value\" must be a number or a text, found {}", JsonTypeName(value)));
  }
  if (type == "int") {
    // The bounds make the cast exact; a number outside int is meant to be refused, not wrapped.
    s.prefs.SetInt(key, static_cast<int>(a.Integer("value", INT_MIN, INT_MAX)));
  } else if (type == "float") {
    // Converting a double beyond float's range is undefined, hence the bounds.
    s.prefs.SetFloat(key, static_cast<float>(a.Number("value", -FLT_MAX, FLT_MAX)));
  } else if (type == "text") {
    s.prefs.SetString(key, a.Text("value"));
  } else {
    throw CommandError("argument \"type\" must be \"int\", \"float\" or \"text\"");
  }
  return Json::object();
}

Json PrefsDeleteAll(Session& s, const CommandArgs&) {
  s.prefs.DeleteAll();
  return Json::object();
}

Json HostMessage(Session& s, const CommandArgs& a) {
  std::string object = RequireNonEmpty(a, "object");
  std::string method = RequireNonEmpty(a, "method");
  s.engine.PostHostMessage(std::move(object), std::move(method), a.Text("arg"));
  return Json::object();
}

Json HostCalls(Session& s, const CommandArgs& a) {
  auto since = static_cast<uint64_t>(a.OptionalInteger("since", 0, INT64_MAX).value_or(0));
  const Host& host = s.engine.GetHost();
  Json calls = Json::array();
  for (const HostCall& call : host.CallsSince(since)) {
    calls.push_back({{"n", call.n}, {"method", call.method}, {"args", call.args}});
  }
  // One past the newest call of all, not of those listed: if the last call is number 7 this is 8,
  // even when `since` left the list empty. Before the first call it is 1.
  uint64_t next = host.Calls().empty() ? 1 : host.Calls().back().n + 1;
  return {{"calls", std::move(calls)}, {"next", next}};
}

Json Load(Session& s, const CommandArgs& a) {
  std::string scene = RequireNonEmpty(a, "scene");
  // The name comes from the caller, so it is checked before a path is built from it.
  if (!Engine::IsSceneName(scene)) {
    throw CommandError(fmt::format("\"{}\" is not a scene name: scenes are plain names inside {}/scenes",
                                   scene, s.engine.Config().data_dir));
  }
  std::string path = s.engine.ScenePath(scene);
  std::error_code error;
  // Looking for the file here puts the error into this command's reply. The error_code overload
  // returns false instead of throwing, so a path that cannot be examined gets the same answer as a
  // missing file.
  if (!std::filesystem::is_regular_file(path, error)) {
    throw CommandError(fmt::format("no scene file {}", path));
  }
  s.engine.LoadScene(scene);
  return Json::object();
}

Json Screenshot(Session& s, const CommandArgs& a) {
  std::string path = RequireNonEmpty(a, "path");
  // An unset hook means there is nothing to draw with; the other commands work without it.
  if (!s.hooks.screenshot) throw CommandError("no renderer while headless");
  AutomationHooks::Size size = s.hooks.screenshot(path);
  return {{"width", size.width}, {"height", size.height}};
}

Json Quit(Session& s, const CommandArgs&) {
  // Only sets the flag: Run still writes the reply to this command and leaves its loop at the next
  // test.
  s.quit = true;
  return Json::object();
}

using Handler = Json (*)(Session&, const CommandArgs&);

// One row of the command table. Dispatch passes `args`, the argument names the command knows, to
// CommandArgs together with the command itself.
struct CommandInfo {
  std::string_view name;
  std::vector<std::string_view> args;
  Handler run;
  bool bypasses_input = false;  // changes the game other than a player could, so a recording cannot hold it
};

// The table is built on the first call and kept for the life of the program. The string views in
// it are sound because they point at literals. A new command needs a handler and a row here, with
// the flag set if it changes the game by a way other than player input.
const std::vector<CommandInfo>& Commands() {
  static const std::vector<CommandInfo> table = {
      {"step", {"frames", "seconds"}, Step},
      {"tree", {"path"}, Tree},
      {"get", {"path", "component", "field"}, Get},
      {"set", {"path", "component", "field", "value"}, Set, true},
      {"call", {"path", "component", "method", "args"}, Call, true},
      {"click", {"path"}, Click},
      {"stick", {"x", "y"}, Stick},
      {"key", {"key", "state"}, Key},
      {"log", {"since"}, LogLines},
      {"prefs", {}, Prefs},
      {"prefs_set", {"key", "value", "type"}, PrefsSet, true},
      {"prefs_delete_all", {}, PrefsDeleteAll, true},
      {"host", {"object", "method", "arg"}, HostMessage},
      {"hostcalls", {"since"}, HostCalls},
      {"load", {"scene"}, Load, true},
      {"screenshot", {"path"}, Screenshot},
      {"quit", {}, Quit},
  };
  return table;
}

Json Failure(std::string_view error) { return {{"ok", false}, {"error", error}}; }

}  // namespace

int64_t FramesCovering(double seconds, float frame_seconds) {
  // Also keeps negative times from reaching the conversion. Above zero the count is rounded up so
  // that the whole time is covered: 0.04 s at 1/60 s is 2.4 frames and gives 3.
  if (seconds <= 0) return 0;
  // The tolerance keeps 1 s at 1/60 s from becoming 61 frames through rounding of the frame time.
  return static_cast<int64_t>(std::ceil(seconds / frame_seconds - 1e-6));
}

AutomationConsole::AutomationConsole(Engine& engine, Preferences& prefs, const RingLogSink& log,
                                     float frame_seconds)
    : engine_(engine), prefs_(prefs), log_(log), frame_seconds_(frame_seconds) {}

void AutomationConsole::Run(std::istream& in, std::ostream& out) {
  std::string line;
  // The flags are tested before getline, so after a quit the console neither waits for nor
  // consumes another line.
  while (!quit_ && !engine_.QuitRequested() && std::getline(in, line)) {
    if (StopRequested(hooks_)) return;  // the line was read before the stop but must not run after it
    // Input with Windows line ends leaves a '\r' that getline does not remove.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines get no reply, so a caller that counts replies must not count them.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // Flushed each time because the caller may wait for this reply before sending its next
    // command; left in a buffer, it would stall both sides.
    out << Handle(line) << '\n' << std::flush;
    if (!out) return;  // nobody is reading the replies any more
  }
}

// Whatever parsing or a command throws as a std::exception becomes a reply with "ok" false and the
// reason, so one bad line does not end the session. Json::exception is itself a std::exception, so
// its catch has to stay ahead of the general one or JsonReason would never be used.
std::string AutomationConsole::Handle(std::string_view line) {
  Json reply;
  try {
    // A NUL would end the text for some readers and not for others: such a line means nothing certain.
    if (line.find('\0') != std::string_view::npos) throw CommandError("a line must not hold a NUL byte");
    Json command;
    try {
      command = ParseJsonText(line, kMaxCommandDepth);
    } catch (const JsonTextError& e) {
      throw CommandError(std::string("not valid JSON: ") + e.what());
    }
    reply = Dispatch(command);
  } catch (const Json::exception& e) {
    reply = Failure(JsonReason(e));  // a value the library refused on the way; its own prefix is no help
  } catch (const std::exception& e) {
    reply = Failure(e.what());
  }
  // Texts from the game (log lines, names) may hold invalid UTF-8; the reply must still be one JSON line.
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json AutomationConsole::Dispatch(const Json& command) {
  if (!command.is_object()) {
    throw CommandError("a command is a JSON object such as {\"cmd\": \"step\", \"frames\": 1}");
  }
  auto cmd = command.find("cmd");
  if (cmd == command.end()) throw CommandError("missing \"cmd\"");
  if (!cmd->is_string()) throw CommandError("\"cmd\" must be a text");
  for (const CommandInfo& info : Commands()) {
    if (info.name != cmd->get<std::string>()) continue;
    CommandArgs args(command, info.args);
    // Made from the console's members on every command, so hooks changed between two commands take
    // effect with the next.
    Session session{engine_, prefs_, log_, frame_seconds_, hooks_, quit_};
    Json reply = {{"ok", true}};
    // Merging would let a handler's key replace "ok". None returns that key: names chosen by the
    // game, such as preference keys, sit one level down under "values".
    reply.update(info.run(session, args));
    // Reached only when the handler returned normally. The command has already run and is not held
    // back; the line just warns that the recording no longer tells the whole story.
    if (InputRecorder* recorder = engine_.Recorder(); recorder && info.bypasses_input) {
      Log::Info("recording {}: \"{}\" is not input and is not recorded; a replay of this run will not end the same",
                recorder->Path(), info.name);
    }
    return reply;
  }
  throw CommandError(fmt::format("unknown command \"{}\"", cmd->get<std::string>()));
}

}  // namespace wh
