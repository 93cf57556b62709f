/*
 * Turns recorded input into lines of JSON and reads such text back, checking each value before it
 * is used. A recording is a header line, then event lines, each group closed by a "frames" line,
 * and last an "end" line with a checksum of the text before it. ReadRecording loads the file and
 * passes it to ParseRecording, which walks the lines and leaves the details to ReadHeader and
 * ReadEvent. The line builders and the readers must agree on names and value order.
 */
#include "engine/core/recording.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/json_text.h"
#include "engine/core/type_registry.h"

namespace wh {
namespace {

constexpr const char* kFormatName = "wildhorn-recording";
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;  // far beyond hours of play; refused before reading
constexpr int64_t kMaxFrames = 1'000'000'000;         // over six months at 60 frames a second
constexpr float kMaxFrameSeconds = 60;
constexpr int kMaxScreen = 16384;

struct KindName {
  InputEvent::Kind kind;
  const char* name;
};
// Serves both writing and reading, so a name changed here makes existing recordings unreadable. A
// new kind needs an entry here and a case in both ReadEvent and EventLine.
constexpr std::array<KindName, 11> kKindNames = {{
    {InputEvent::Kind::Key, "key"},
    {InputEvent::Kind::Stick, "stick"},
    {InputEvent::Kind::Controller, "controller"},
    {InputEvent::Kind::PointerDown, "pointer_down"},
    {InputEvent::Kind::PointerMove, "pointer_move"},
    {InputEvent::Kind::PointerUp, "pointer_up"},
    {InputEvent::Kind::Text, "text"},
    {InputEvent::Kind::EditKey, "edit_key"},
    {InputEvent::Kind::Click, "click"},
    {InputEvent::Kind::Host, "host"},
    {InputEvent::Kind::Pause, "pause"},
}};

const char* KindToName(InputEvent::Kind kind) {
  for (const KindName& k : kKindNames) {
    if (k.kind == kind) return k.name;
  }
  // ReadEvent refuses this name, so a kind left out of the table cannot be read back.
  return "?";
}

// Where in the file a check failed; every failure becomes one RecordingError naming it.
class Reader {
 public:
  Reader(const std::string& name, int line) : name_(name), line_(line) {}

  // It never returns, which lets the checks below go on to use a value without an else branch.
  [[noreturn]] void Fail(const std::string& what) const {
    throw RecordingError(fmt::format("{}: line {}: {}", name_, line_, what));
  }
  std::string Text(const Json& value, const char* what) const {
    if (!value.is_string()) Fail(fmt::format("{} must be a text, found {}", what, JsonTypeName(value)));
    return value.get<std::string>();
  }
  bool Bool(const Json& value, const char* what) const {
    if (!value.is_boolean())
      Fail(fmt::format("{} must be true or false, found {}", what, JsonTypeName(value)));
    return value.get<bool>();
  }
  double Number(const Json& value, const char* what, double low, double high) const {
    if (!value.is_number()) Fail(fmt::format("{} must be a number, found {}", what, JsonTypeName(value)));
    double number = value.get<double>();
    // Written as a negated "inside" test so that a NaN, for which each comparison is false, is
    // refused as well.
    if (!(number >= low && number <= high))
      Fail(fmt::format("{} {} is outside {}..{}", what, number, low, high));
    return number;
  }
  // Requires `high` to be zero or more, since it is cast to unsigned below.
  int64_t Integer(const Json& value, const char* what, int64_t low, int64_t high) const {
    if (!value.is_number_integer()) {
      Fail(fmt::format("{} must be a whole number, found {}", what, JsonTypeName(value)));
    }
    // The JSON library keeps non-negative numbers as unsigned. They are compared as such because a
    // conversion first could wrap: 18446744073709551615 would turn into -1 and pass a range that
    // allows negatives. When `low` is zero or less, an unsigned value cannot be below it.
    bool outside = value.is_number_unsigned()
                       ? value.get<uint64_t>() > static_cast<uint64_t>(high) ||
                             (low > 0 && value.get<uint64_t>() < static_cast<uint64_t>(low))
                       : value.get<int64_t>() < low || value.get<int64_t>() > high;
    if (outside) {
      Fail(fmt::format("{} {} is outside {}..{}", what, value.dump(), low, high));
    }
    return value.get<int64_t>();
  }
  // Reads the elements at `first` and `first + 1` without looking at the list's length, so the
  // caller must have checked it.
  glm::vec2 Pair(const Json& list, size_t first, const char* what, float limit) const {
    return {static_cast<float>(Number(list[first], what, -limit, limit)),
            static_cast<float>(Number(list[first + 1], what, -limit, limit))};
  }

 private:
  // Only a reference, so the name must outlive the reader.
  const std::string& name_;
  int line_;
};

// Scene names become paths under the data folder: letters, digits, '_' and '-' only, so a recording can
// never point the game at a file elsewhere.
bool IsSceneName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    // The cast matters: a plain char may be negative for bytes above 127, and isalnum is undefined
    // for such values.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  }
  return true;
}

// Checks the shape of each entry, as in "volume": ["float", 0.5], but converts nothing; the header
// keeps the JSON as it is.
void CheckPrefs(const Reader& r, const Json& prefs) {
  if (!prefs.is_object()) r.Fail("\"prefs\" must be an object of key -> [type, value]");
  for (const auto& [key, entry] : prefs.items()) {
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) {
      r.Fail(fmt::format("preference \"{}\" must be [type, value]", key));
    }
    std::string type = entry[0].get<std::string>();
    std::string what = fmt::format("preference \"{}\"", key);
    if (type == "int") {
      r.Integer(entry[1], what.c_str(), INT32_MIN, INT32_MAX);
    } else if (type == "float") {
      // The limits of a 32-bit float: a number such as 1e39 is a fine double but is refused here.
      r.Number(entry[1], what.c_str(), -3.4028235e38, 3.4028235e38);
    } else if (type == "text") {
      r.Text(entry[1], what.c_str());
    } else {
      r.Fail(fmt::format("preference \"{}\" has type \"{}\" (int, float or text)", key, type));
    }
  }
}

RecordingHeader ReadHeader(const Reader& r, const Json& line) {
  if (!line.is_object()) r.Fail("the first line must be the recording's header object");
  // Returns a reference into `line`, so nothing is copied; a missing key ends the read with an
  // error that names it.
  auto member = [&](const char* key) -> const Json& {
    auto it = line.find(key);
    if (it == line.end()) r.Fail(fmt::format("the header has no \"{}\"", key));
    return *it;
  };
  // The format is checked first and the version second, so a foreign file or one of another
  // version gets that message instead of a complaint about some field.
  if (!member("format").is_string() || member("format").get<std::string>() != kFormatName) {
    r.Fail(fmt::format("not a recording (its \"format\" is not \"{}\")", kFormatName));
  }
  int64_t version = r.Integer(member("version"), "\"version\"", 1, INT32_MAX);
  if (version != kRecordingFormatVersion) {
    r.Fail(fmt::format("recorded in format version {}; this build reads version {}", version,
                       kRecordingFormatVersion));
  }
  RecordingHeader header;
  header.program = r.Text(member("program"), "\"program\"");
  // The upper limit, 4294967295, is the largest value the cast to uint32_t keeps.
  header.seed = static_cast<uint32_t>(r.Integer(member("seed"), "\"seed\"", 0, UINT32_MAX));
  header.scene = r.Text(member("scene"), "\"scene\"");
  if (!IsSceneName(header.scene)) r.Fail(fmt::format("\"scene\" \"{}\" is not a scene name", header.scene));
  header.level = static_cast<int>(r.Integer(member("level"), "\"level\"", 0, 30));
  const Json& screen = member("screen");
  if (!screen.is_array() || screen.size() != 2) r.Fail("\"screen\" must be [width, height]");
  header.screen = {static_cast<int>(r.Integer(screen[0], "\"screen\" width", 0, kMaxScreen)),
                   static_cast<int>(r.Integer(screen[1], "\"screen\" height", 0, kMaxScreen))};
  CheckPrefs(r, member("prefs"));
  header.prefs = member("prefs");
  return header;
}

// Looks the name up in kKindNames, then reads the values by position; EventLine must write them in
// the same order.
InputEvent ReadEvent(const Reader& r, const Json& line, const std::string& name) {
  InputEvent event;
  const KindName* found = nullptr;
  for (const KindName& k : kKindNames) {
    if (name == k.name) found = &k;
  }
  if (!found) r.Fail(fmt::format("unknown entry \"{}\"", name));
  event.kind = found->kind;
  // Has to run before any value is indexed. The name takes up one place itself, so a "key" entry
  // with 2 values must be a list of 3.
  auto expect = [&](size_t count) {
    if (line.size() != count + 1)
      r.Fail(fmt::format("\"{}\" takes {} values, found {}", name, count, line.size() - 1));
  };
  using Kind = InputEvent::Kind;
  switch (event.kind) {
    case Kind::Key:
      expect(2);
      event.text = r.Text(line[1], "the key");
      event.down = r.Bool(line[2], "the key state");
      break;
    case Kind::Stick:
    case Kind::Controller:
      expect(2);
      event.axes = r.Pair(line, 1, "an axis", 1);
      break;
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp:
      expect(3);
      event.pointer = r.Integer(line[1], "the pointer", INT64_MIN, INT64_MAX);
      event.axes = r.Pair(line, 2, "a pointer position", 1e6f);
      break;
    case Kind::Text:
    case Kind::EditKey:
    case Kind::Click:
      expect(1);
      event.text = r.Text(line[1], name == "click" ? "the path" : "the text");
      break;
    case Kind::Host:
      expect(3);
      event.text = r.Text(line[1], "the object");
      event.method = r.Text(line[2], "the method");
      event.arg = r.Text(line[3], "the argument");
      break;
    case Kind::Pause:
      expect(1);
      event.down = r.Bool(line[1], "the pause state");
      break;
  }
  return event;
}

}  // namespace

// FNV-1a: XOR in a byte, then multiply, wrapping at 64 bits. Passing an earlier result as `hash`
// continues it, so text hashed in pieces gives the same value as the whole. Bytes are taken as
// unsigned, so the result does not depend on the sign of char.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// ReadHeader requires each of these keys, so one renamed or dropped here must change there too.
Json HeaderLine(const RecordingHeader& header) {
  return {{"format", kFormatName},
          {"version", kRecordingFormatVersion},
          {"program", header.program},
          {"seed", header.seed},
          {"scene", header.scene},
          {"level", header.level},
          {"screen", {header.screen.x, header.screen.y}},
          {"prefs", header.prefs}};
}

// The inverse of ReadEvent: a key event becomes ["key", text, down]. Only the fields that the kind
// uses are written.
Json EventLine(const InputEvent& event) {
  Json line = Json::array({KindToName(event.kind)});
  using Kind = InputEvent::Kind;
  switch (event.kind) {
    case Kind::Key:
      line.push_back(event.text);
      line.push_back(event.down);
      break;
    case Kind::Stick:
    case Kind::Controller:
      line.push_back(event.axes.x);
      line.push_back(event.axes.y);
      break;
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp:
      line.push_back(event.pointer);
      line.push_back(event.axes.x);
      line.push_back(event.axes.y);
      break;
    case Kind::Text:
    case Kind::EditKey:
    case Kind::Click:
      line.push_back(event.text);
      break;
    case Kind::Host:
      line.push_back(event.text);
      line.push_back(event.method);
      line.push_back(event.arg);
      break;
    case Kind::Pause:
      line.push_back(event.down);
      break;
  }
  return line;
}

// Closes a group: events written since the previous "frames" line belong to this one, so it must
// come after them.
Json FramesLine(int64_t count, float seconds) { return Json::array({"frames", count, seconds}); }

// The checksum is written as 16 hex digits with leading zeros, because the reader compares it as
// text. It must cover the bytes before this line, newlines included.
Json EndLine(const Json& end_state, uint64_t checksum) {
  return Json::array({"end", end_state, fmt::format("{:016x}", checksum)});
}

// Collects events in `pending` until a "frames" line gives them a count and a length. For example
// ["key", "a", true] followed by ["frames", 3, 0.5] yields one group with one event, count 3 and
// seconds 0.5. A "frames" line with no events before it yields a group without events.
Recording ParseRecording(const std::string& text, const std::string& name) {
  Recording recording;
  RecordedFrames pending;
  int64_t total_frames = 0;
  bool ended = false;
  size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    ++number;
    Reader r(name, number);
    // Reached only if bytes remain after the end line; the newline closing that line is already
    // consumed.
    if (ended) r.Fail("text after the end line");
    size_t newline = text.find('\n', start);
    // The last line needs its newline too, so a file cut in the middle of a line is caught here
    // before its JSON is parsed.
    if (newline == std::string::npos) r.Fail("the file is cut short (its last line is incomplete)");
    std::string_view bytes(text.data() + start, newline - start);
    Json line;
    try {
      line = ParseJsonText(bytes);
    } catch (const JsonTextError& e) {
      r.Fail(fmt::format("not JSON at byte {} of the line: {}", e.column, e.what()));
    }
    if (number == 1) {
      recording.header = ReadHeader(r, line);
    } else {
      if (!line.is_array() || line.empty() || !line[0].is_string()) {
        r.Fail("each line after the header must be a list starting with its name");
      }
      std::string entry = line[0].get<std::string>();
      if (entry == "frames") {
        if (line.size() != 3) r.Fail("\"frames\" takes 2 values (count, seconds)");
        int64_t count = r.Integer(line[1], "the frame count", 1, kMaxFrames);
        pending.seconds = static_cast<float>(r.Number(line[2], "the frame length", 0, kMaxFrameSeconds));
        total_frames += count;
        // The sum cannot overflow: before the addition it is at most kMaxFrames, and `count` is at
        // most that as well.
        if (total_frames > kMaxFrames) r.Fail(fmt::format("more than {} frames", kMaxFrames));
        pending.count = count;
        recording.frames.push_back(std::move(pending));
        // A moved-from value has no dependable content, so the next group starts from a fresh one.
        pending = {};
      } else if (entry == "end") {
        if (line.size() != 3 || !line[2].is_string()) r.Fail("\"end\" takes the end state and the checksum");
        // Hashes the raw text up to the start of the end line, so even a change of spacing that
        // leaves the JSON equal is noticed.
        std::string expected = fmt::format("{:016x}", Fnv1a(std::string_view(text.data(), start)));
        if (line[2].get<std::string>() != expected) {
          r.Fail("the checksum does not match: the file was changed after it was recorded");
        }
        // Kept exactly as read; its content is not checked here.
        recording.end_state = line[1];
        ended = true;
      } else {
        pending.events.push_back(ReadEvent(r, line, entry));
      }
    }
    start = newline + 1;
  }
  if (number == 0) throw RecordingError(fmt::format("{}: the file is empty", name));
  if (!ended) {
    // Names the line after the last one read, where the end line was expected.
    throw RecordingError(
        fmt::format("{}: line {}: the file is cut short (no end line: the recorded run did "
                    "not finish)",
                    name, number + 1));
  }
  // Events between the last "frames" line and the end line are kept as a final group, with the
  // count and seconds of a fresh RecordedFrames.
  if (!pending.events.empty()) recording.frames.push_back(std::move(pending));
  return recording;
}

Recording ReadRecording(const std::string& path) {
  std::error_code error;
  // The size is asked for before opening, so an oversized file is refused without loading it into
  // memory.
  std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw RecordingError(fmt::format("{}: cannot read the recording: {}", path, error.message()));
  if (size > kMaxFileBytes) {
    throw RecordingError(fmt::format("{}: {} bytes is too large for a recording", path, size));
  }
  // Binary mode keeps the bytes as stored; translated line ends would change the checksum.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  // Catches a file that could not be opened. An empty one passes and is reported by
  // ParseRecording.
  if (!file) throw RecordingError(fmt::format("{}: cannot read the recording", path));
  return ParseRecording(text.str(), path);
}

}  // namespace wh
