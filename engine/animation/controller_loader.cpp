/*
 * Turns an animator controller's JSON into an AnimatorController, checking its elements and
 * replacing the names used in transitions and conditions with indices. LoadAnimatorController
 * reads the file and hands the JSON to ParseAnimatorController, which runs a ControllerParser over
 * it once. Parse fills controller_ in a fixed order (parameters, state names, state bodies,
 * any-state transitions, default state), because later parts look up names that earlier ones
 * stored. The first fault throws LoadError through Fail, so a partly built controller never
 * reaches the caller.
 */
#include "engine/animation/controller_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <limits>

#include "engine/animation/state_behaviour.h"
#include "engine/core/engine.h"

namespace wh {
namespace {

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Indexed(std::string_view list, size_t index) {
  return std::string(list) + "[" + std::to_string(index) + "]";
}

// Walks one controller file. Every failure names the file and the element being read, such as
// `state "Walk", transitions[0], conditions[1]`.
class ControllerParser {
 public:
  // The file name goes into the controller before anything is read, because Fail takes it from
  // there.
  explicit ControllerParser(std::string file) { controller_.file = std::move(file); }

  AnimatorController Parse(const Json& data) {
    const std::string root = "top level";
    RequireObject(data, root);
    CheckKeys(data, {"parameters", "states", "any_state_transitions", "default_state"}, root);
    // Parameters are optional, but must be read before any transition: ReadCondition looks their
    // names and types up in controller_.
    if (data.contains("parameters")) {
      const Json& list = List(data, "parameters", root);
      for (size_t i = 0; i < list.size(); ++i) ReadParameter(list[i], Indexed("parameters", i));
    }
    if (!data.contains("states")) Fail(root, "needs \"states\"");
    const Json& states = List(data, "states", root);
    if (states.empty()) Fail("states", "needs at least one state");
    // Names first, so that transitions may lead to states further down the file.
    for (size_t i = 0; i < states.size(); ++i) {
      std::string element = Indexed("states", i);
      RequireObject(states[i], element);
      std::string name = Name(states[i], element);
      // FindState sees only the states added so far, so the later of two equal names is reported:
      // with "Idle", "Walk", "Idle" the message names states[2].
      if (controller_.FindState(name) >= 0) Fail(element, "a second state named " + Quote(name));
      controller_.states.emplace_back().name = std::move(name);
    }
    // The state list has its final size here and ReadState adds no states, so the reference passed
    // in stays valid. Both lists share the same order, which lets index i pair them.
    for (size_t i = 0; i < states.size(); ++i) ReadState(states[i], controller_.states[i]);
    if (data.contains("any_state_transitions")) {
      const Json& list = List(data, "any_state_transitions", root);
      for (size_t i = 0; i < list.size(); ++i) {
        controller_.any_state_transitions.push_back(
            ReadTransition(list[i], Indexed("any_state_transitions", i)));
      }
    }
    // Without this key default_state keeps 0, the first state in the file.
    if (data.contains("default_state")) {
      std::string name = Text(data, "default_state", root);
      int index = controller_.FindState(name);
      if (index < 0) Fail("default_state", "no state is named " + Quote(name));
      controller_.default_state = static_cast<size_t>(index);
    }
    // Moves the member out, which leaves this parser empty: Parse can be called only once per
    // parser.
    return std::move(controller_);
  }

 private:
  // Being noreturn, it lets callers go on after a failed check without a return of their own.
  [[noreturn]] void Fail(const std::string& element, const std::string& problem) const {
    throw LoadError(controller_.file + ": " + element + ": " + problem);
  }

  void RequireObject(const Json& value, const std::string& element) const {
    if (!value.is_object()) Fail(element, "expected an object, found " + JsonTypeName(value));
  }

  // Refuses keys outside `known`, so a misspelled optional key such as "lop" is an error instead
  // of silently leaving the default. Callers make sure first that the value is an object.
  void CheckKeys(const Json& object, std::initializer_list<std::string_view> known,
                 const std::string& element) const {
    for (const auto& [key, value] : object.items()) {
      if (std::find(known.begin(), known.end(), key) == known.end())
        Fail(element, "unknown key " + Quote(key));
    }
  }

  // The key must exist: operator[] on a const Json has no defined result for a missing one, so
  // callers test contains first. The same holds for Text, Number and Bool. The reference returned
  // points into the caller's document.
  const Json& List(const Json& object, const char* key, const std::string& element) const {
    const Json& value = object[key];
    if (!value.is_array()) Fail(element, Quote(key) + ": expected a list, found " + JsonTypeName(value));
    return value;
  }

  std::string Text(const Json& object, const char* key, const std::string& element) const {
    const Json& value = object[key];
    if (!value.is_string() || value.get<std::string>().empty()) {
      Fail(element, Quote(key) + ": expected a non-empty text, found " + JsonTypeName(value));
    }
    return value.get<std::string>();
  }

  std::string Name(const Json& object, const std::string& element) const {
    if (!object.contains("name")) Fail(element, "needs \"name\"");
    return Text(object, "name", element);
  }

  // The minimum itself is accepted, and the comparison uses the value after its conversion to
  // float. Integers pass as well as fractions.
  float Number(const Json& object, const char* key, const std::string& element, float minimum) const {
    const Json& value = object[key];
    if (!value.is_number()) Fail(element, Quote(key) + ": expected a number, found " + JsonTypeName(value));
    float number = value.get<float>();
    if (number < minimum) Fail(element, Quote(key) + ": must not be below " + fmt::format("{}", minimum));
    return number;
  }

  bool Bool(const Json& object, const char* key, const std::string& element) const {
    const Json& value = object[key];
    if (!value.is_boolean())
      Fail(element, Quote(key) + ": expected true or false, found " + JsonTypeName(value));
    return value.get<bool>();
  }

  // `element` is taken by value because it is replaced once the name is known: "parameters[2]"
  // becomes `parameter "Speed"` in later messages. That is why the name is read before the keys
  // are checked.
  void ReadParameter(const Json& data, std::string element) {
    RequireObject(data, element);
    std::string name = Name(data, element);
    element = "parameter " + Quote(name);
    CheckKeys(data, {"name", "type", "default"}, element);
    // Runs before the push_back below, so a parameter is compared only with the ones declared
    // before it.
    if (controller_.FindParameter(name) >= 0) Fail(element, "declared twice");
    if (!data.contains("type")) Fail(element, "needs \"type\"");
    AnimatorParameter p;
    p.name = std::move(name);
    std::string type = Text(data, "type", element);
    if (type == "bool") {
      p.type = ParameterType::Bool;
    } else if (type == "float") {
      p.type = ParameterType::Float;
    } else if (type == "trigger") {
      p.type = ParameterType::Trigger;
    } else {
      Fail(element, "\"type\": unknown type " + Quote(type) + " (known: bool, float, trigger)");
    }
    if (data.contains("default")) {
      if (p.type == ParameterType::Float) {
        // The lowest finite float as the minimum lets negative defaults through.
        p.default_value = Number(data, "default", element, -std::numeric_limits<float>::max());
      } else {
        // Bools and triggers share the float storage as 1 or 0; a trigger may thus have true as
        // its default.
        p.default_value = Bool(data, "default", element) ? 1.0f : 0.0f;
      }
    }
    controller_.parameters.push_back(std::move(p));
  }

  // Parse has already checked that `data` is an object and stored the state's name; this fills in
  // the rest. All states are named by now, so a transition may lead to any of them, including this
  // one.
  void ReadState(const Json& data, AnimatorState& state) {
    std::string element = "state " + Quote(state.name);
    CheckKeys(data, {"name", "clip", "speed", "behaviours", "transitions"}, element);
    if (!data.contains("clip")) Fail(element, "needs \"clip\"");
    state.clip = ReadClip(data["clip"], element + ", clip");
    if (data.contains("speed")) state.speed = Number(data, "speed", element, 0);
    if (data.contains("behaviours")) {
      const Json& list = List(data, "behaviours", element);
      for (size_t i = 0; i < list.size(); ++i) {
        std::string at = element + ", " + Indexed("behaviours", i);
        if (!list[i].is_string()) Fail(at, "expected a type name, found " + JsonTypeName(list[i]));
        std::string type = list[i].get<std::string>();
        // Only tests that the type is registered; the controller keeps the name, not the factory.
        // A name listed twice is stored twice.
        if (!StateBehaviours::Find(type)) Fail(at, "no state behaviour type is registered as " + Quote(type));
        state.behaviours.push_back(std::move(type));
      }
    }
    if (data.contains("transitions")) {
      const Json& list = List(data, "transitions", element);
      for (size_t i = 0; i < list.size(); ++i) {
        state.transitions.push_back(ReadTransition(list[i], element + ", " + Indexed("transitions", i)));
      }
    }
  }

  // The length must be read before the events, since ReadEvent compares each event's time with it.
  AnimationClip ReadClip(const Json& data, const std::string& element) const {
    RequireObject(data, element);
    CheckKeys(data, {"name", "length", "loop", "events"}, element);
    AnimationClip clip;
    clip.name = Name(data, element);
    if (!data.contains("length")) Fail(element, "needs \"length\"");
    clip.length = Number(data, "length", element, 0);
    if (clip.length <= 0) Fail(element, "\"length\": must be above 0");
    if (data.contains("loop")) clip.loop = Bool(data, "loop", element);
    if (data.contains("events")) {
      const Json& list = List(data, "events", element);
      for (size_t i = 0; i < list.size(); ++i)
        clip.events.push_back(ReadEvent(list[i], clip, element + ", " + Indexed("events", i)));
    }
    // Events may stand in any order in the file. The stable sort keeps file order among equal
    // times: A at 0.5, B at 0.2 and C at 0.5 become B, A, C.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    return clip;
  }

  ClipEvent ReadEvent(const Json& data, const AnimationClip& clip, const std::string& element) const {
    RequireObject(data, element);
    CheckKeys(data, {"time", "operation", "argument"}, element);
    ClipEvent event;
    if (!data.contains("time")) Fail(element, "needs \"time\"");
    event.time = Number(data, "time", element, 0);
    // An event exactly at the end is allowed: in a clip of length 1.2, time 1.2 passes and 1.3
    // fails.
    if (event.time > clip.length) Fail(element, "\"time\": beyond the clip's length");
    if (!data.contains("operation")) Fail(element, "needs \"operation\"");
    event.operation = Text(data, "operation", element);
    if (data.contains("argument")) {
      event.argument = data["argument"];
      // Null counts as primitive in the JSON library, so it needs its own test. An explicit null
      // is refused, while leaving the key out keeps the argument null, which marks an event
      // without one.
      if (!event.argument.is_primitive() || event.argument.is_null()) {
        Fail(element,
             "\"argument\": expected a text, number or true/false, found " + JsonTypeName(event.argument));
      }
    }
    event.operation_id = NameId(event.operation);
    // Built for every event; one without an argument gets the list [null], not an empty list.
    event.arguments = Json::array({event.argument});
    return event;
  }

  AnimatorTransition ReadTransition(const Json& data, const std::string& element) const {
    RequireObject(data, element);
    CheckKeys(data, {"to", "conditions", "exit_time", "duration"}, element);
    AnimatorTransition t;
    if (!data.contains("to")) Fail(element, "needs \"to\"");
    std::string to = Text(data, "to", element);
    int index = controller_.FindState(to);
    if (index < 0) Fail(element, "\"to\": no state is named " + Quote(to));
    t.to = static_cast<size_t>(index);
    if (data.contains("conditions")) {
      const Json& list = List(data, "conditions", element);
      for (size_t i = 0; i < list.size(); ++i) {
        t.conditions.push_back(ReadCondition(list[i], element + ", " + Indexed("conditions", i)));
      }
    }
    // An exit time of 0 differs from none: the check below asks whether the optional is set, not
    // for its value. A transition with only "to" and "exit_time": 0 is accepted, one with only
    // "to" is refused.
    if (data.contains("exit_time")) t.exit_time = Number(data, "exit_time", element, 0);
    if (data.contains("duration")) t.duration = Number(data, "duration", element, 0);
    // Without either the transition would be taken on every advance.
    if (t.conditions.empty() && !t.exit_time) Fail(element, "needs \"conditions\" or an \"exit_time\"");
    return t;
  }

  // The parameter's declared type, not the keys present, decides the kind of condition; the keys
  // must then fit that type.
  TransitionCondition ReadCondition(const Json& data, const std::string& element) const {
    RequireObject(data, element);
    CheckKeys(data, {"parameter", "equals", "greater", "less"}, element);
    if (!data.contains("parameter")) Fail(element, "needs \"parameter\"");
    std::string name = Text(data, "parameter", element);
    int index = controller_.FindParameter(name);
    if (index < 0) Fail(element, "\"parameter\": no parameter is named " + Quote(name));
    TransitionCondition c;
    c.parameter = static_cast<size_t>(index);
    bool equals = data.contains("equals"), greater = data.contains("greater"), less = data.contains("less");
    switch (controller_.parameters[c.parameter].type) {
      case ParameterType::Bool:
        if (!equals || greater || less)
          Fail(element, Quote(name) + " is a bool: compare it with \"equals\" only");
        c.kind = ConditionKind::BoolEquals;
        c.equals = Bool(data, "equals", element);
        break;
      case ParameterType::Float:
        // `greater == less` catches both wrong cases at once: neither key given (false == false)
        // and both given (true == true). A range takes two conditions on the same parameter, such
        // as greater 1 and less 3, which together hold for 2.
        if (equals || greater == less)
          Fail(element, Quote(name) + " is a float: give one of \"greater\" or \"less\"");
        c.kind = greater ? ConditionKind::FloatGreater : ConditionKind::FloatLess;
        c.threshold = Number(data, greater ? "greater" : "less", element, -std::numeric_limits<float>::max());
        break;
      case ParameterType::Trigger:
        // Naming the trigger is the whole condition, so any comparison key is an error.
        if (equals || greater || less) Fail(element, Quote(name) + " is a trigger: it takes no comparison");
        c.kind = ConditionKind::Trigger;
        break;
    }
    return c;
  }

  AnimatorController controller_;
};

}  // namespace

AnimatorController ParseAnimatorController(const Json& data, const std::string& file) {
  return ControllerParser(file).Parse(data);
}

AnimatorController LoadAnimatorController(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw LoadError(file.string() + ": cannot be read");
  Json data;
  // Syntax errors are rethrown as LoadError, so callers meet the same exception type for
  // unreadable, malformed and invalid files.
  try {
    data = Json::parse(in);
  } catch (const Json::parse_error& e) {
    throw LoadError(file.string() + ": not valid JSON: " + e.what());
  }
  return ParseAnimatorController(data, file.string());
}

}  // namespace wh
