// A small mutation fuzzer for what the game reads from outside: scene and prefab files, animator files,
// automation console lines, the values a preference store holds and recordings given to --replay. It replays
// every committed corpus case, then mutates the seeds (bytes, and values inside parsed JSON) for a fixed
// time. Refusals are the expected outcome; a crash, a sanitizer report, an exception of another kind or an
// input that runs too long fails the run, and the input is written to fuzz-<target>-failure.bin in the
// working folder so that it can be added to the corpus.
//
//   fuzz_data TARGET SECONDS DATA_DIR SEED_DIR...   (TARGET: scene, prefab, animator, console, prefs, replay)
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/platform.h"
#include "app/replay_loop.h"
#include "engine/animation/animator.h"
#include "engine/animation/controller_loader.h"
#include "engine/automation/automation_console.h"
#include "engine/automation/prefs_snapshot.h"
#include "engine/automation/state_digest.h"
#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/recording.h"
#include "engine/core/scene_loader.h"
#include "engine/prefs/preferences.h"
#include "game/core/static_data.h"
#include "game/register_game.h"

extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace wh {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kSecondsPerInput = 10;  // far above any honest input; more means a hang

std::string current_input;  // what runs now, written out if the process dies on it
std::string failure_path;

void WriteFailure() {
  if (FILE* f = std::fopen(failure_path.c_str(), "wb")) {
    std::fwrite(current_input.data(), 1, current_input.size(), f);
    std::fclose(f);
  }
  std::fprintf(stderr, "fuzz: the failing input is in %s\n", failure_path.c_str());
}

void OnHang(int) {
  std::fprintf(stderr, "fuzz: one input ran longer than %u s\n", kSecondsPerInput);
  WriteFailure();
  std::_Exit(3);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// ---- mutation ----

const std::vector<std::string> kTokens = {"1e999",
                                          "-1e999",
                                          "1e30",
                                          "-1",
                                          "0",
                                          "4294967296",
                                          "-2147483649",
                                          "1e-9",
                                          "3.5",
                                          "null",
                                          "true",
                                          "\"\"",
                                          "[]",
                                          "{}",
                                          "\"../x\"",
                                          "\"\\u0000\"",
                                          "\"#\"",
                                          "\"a/b\"",
                                          "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
                                          "\"name\"",
                                          "\"children\"",
                                          "\"prefab\"",
                                          "\"overrides\"",
                                          "\"components\"",
                                          "\"speed\"",
                                          "\"length\""};

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}

  std::string Mutate(const std::vector<std::string>& seeds) {
    std::string text = seeds[Below(seeds.size())];
    int rounds = 1 + static_cast<int>(Below(4));
    for (int i = 0; i < rounds; ++i) text = Below(3) == 0 ? MutateBytes(text, seeds) : MutateJson(text);
    if (text.size() > (1u << 20)) text.resize(1u << 20);
    return text;
  }

  // A recording is one JSON value per line and ends in a checksum of the lines before it: one line at a
  // time is changed, dropped or repeated, and most results are sealed again so that they get past the
  // checksum to the checks of each line.
  std::string MutateRecording(const std::vector<std::string>& seeds) {
    std::vector<std::string> lines;
    std::istringstream in(seeds[Below(seeds.size())]);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.empty()) lines.emplace_back();
    int rounds = 1 + static_cast<int>(Below(4));
    for (int i = 0; i < rounds; ++i) {
      size_t at = Below(lines.size());
      switch (Below(8)) {
        case 0:
          if (lines.size() > 1) lines.erase(lines.begin() + static_cast<long>(at));
          break;
        case 1:
          lines.insert(lines.begin() + static_cast<long>(at), lines[Below(lines.size())]);
          break;
        case 2:
        case 3:
          lines[at] = MutateBytes(lines[at], lines);
          break;
        default:
          lines[at] = MutateJson(lines[at]);
          break;
      }
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    if (text.size() > (1u << 20)) text.resize(1u << 20);
    return Below(8) == 0 ? text : Reseal(text);
  }

 private:
  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  const std::string& Token() { return kTokens[Below(kTokens.size())]; }

  std::string MutateBytes(std::string text, const std::vector<std::string>& seeds) {
    size_t at = Below(text.size() + 1);
    switch (Below(6)) {
      case 0:
        if (!text.empty()) text[Below(text.size())] = static_cast<char>(Below(256));
        break;
      case 1:
        text.insert(at, 1, static_cast<char>(Below(256)));
        break;
      case 2:
        text.erase(at, Below(16));
        break;
      case 3:
        text.insert(at, Token());
        break;
      case 4: {
        size_t from = Below(text.size() + 1);
        text.insert(at, text.substr(from, Below(64)));
        break;
      }
      default: {
        const std::string& other = seeds[Below(seeds.size())];
        text = text.substr(0, at) + other.substr(Below(other.size() + 1));
        break;
      }
    }
    return text;
  }

  // Parses the text and changes one value inside it, so that most results are still JSON and reach the
  // checks behind the syntax.
  std::string MutateJson(const std::string& text) {
    Json doc;
    try {
      doc = ParseJsonText(text);  // bounded: the mutator walks and copies what it parses
    } catch (const JsonTextError&) {
      return text;
    }
    std::vector<Json*> nodes;
    Collect(doc, nodes);
    Json& node = *nodes[Below(nodes.size())];
    switch (Below(7)) {
      case 0:
        try {
          node = Json::parse(Token());
        } catch (const Json::exception&) {
          node = nullptr;  // the tokens that are not whole values
        }
        break;
      case 1:
        node = Below(2) ? Json(static_cast<double>(Below(2) ? 1e30 : -1e30))
                        : Json(-static_cast<int64_t>(Below(5)));
        break;
      case 2:
        node = Json(std::string(Below(2) ? "" : "x"));
        break;
      case 3:
        if (node.is_array() && !node.empty()) node.erase(Below(node.size()));
        break;
      case 4:
        if (node.is_array() && !node.empty()) node.push_back(node[Below(node.size())]);
        break;
      case 5:
        if (node.is_object() && !node.empty()) {
          auto it = node.begin();
          std::advance(it, static_cast<long>(Below(node.size())));
          node.erase(it);
        }
        break;
      default: {
        Json deep = node;
        for (size_t i = 0, levels = 1 + Below(80); i < levels; ++i) deep = Json::array({deep});
        node = deep;
        break;
      }
    }
    std::string out = doc.dump();
    // Numbers a double cannot hold cannot be built as values: put them in as text.
    if (Below(8) == 0) {
      size_t digit = out.find_first_of("0123456789");
      if (digit != std::string::npos) out.insert(digit, "1e999,");
    }
    return out;
  }

  // Puts the checksum of everything before the last line into that line when it is an end line.
  static std::string Reseal(const std::string& text) {
    size_t start = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
    start = start == std::string::npos ? 0 : start + 1;
    try {
      Json end = ParseJsonText(std::string_view(text).substr(start));
      if (!end.is_array() || end.size() != 3 || end[0] != "end") return text;
      return text.substr(0, start) + EndLine(end[1], Fnv1a(std::string_view(text).substr(0, start))).dump() +
             "\n";
    } catch (const JsonTextError&) {
      return text;
    }
  }

  static void Collect(Json& node, std::vector<Json*>& out) {
    out.push_back(&node);
    if (node.is_structured()) {
      for (Json& child : node) Collect(child, out);
    }
  }

  std::mt19937 random_;
};

// ---- targets ----

// Runs one input; returns true when it was accepted (loaded, or answered ok), false when refused.
using Target = std::function<bool(const std::string&)>;

// A data folder of its own, with the real prefabs, animators and terrain beside the file under test.
fs::path MakeDataDir(const fs::path& data) {
  fs::path dir = fs::temp_directory_path() / ("wh_fuzz_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (const char* folder : {"scenes", "prefabs", "animators", "terrain"}) {
    fs::create_directories(dir / folder);
    if (fs::is_directory(data / folder)) {
      for (const auto& entry : fs::directory_iterator(data / folder))
        fs::copy(entry.path(), dir / folder / entry.path().filename());
    }
  }
  for (const char* folder : {"models", "sound", "settings", "sprites"}) {
    if (fs::exists(data / folder)) fs::create_directory_symlink(fs::absolute(data / folder), dir / folder);
  }
  return dir;
}

bool LoadScene(Engine& engine, const std::string& name) {
  try {
    SceneLoader(engine).LoadFile(engine.ScenePath(name));
    return true;
  } catch (const LoadError&) {
    return false;
  }
}

// A headless game on `dir` with `store`, as the program starts one.
struct Harness {
  Harness(const fs::path& dir, std::unique_ptr<Preferences> store, uint32_t seed)
      : prefs(std::move(store)),
        engine(EngineConfig{dir.string(), seed}),
        platform(engine, prefs, nullptr, nullptr) {}
  ~Harness() { engine.Shutdown(); }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;
  PrefsSystem prefs;
  Engine engine;
  Platform platform;
};

// The targets that start a game of their own for each input (a store, a recording) replace the harness.
struct Game {
  fs::path dir;
  std::optional<Harness> harness;

  Harness& Restart(std::unique_ptr<Preferences> store, uint32_t seed) {
    harness.reset();
    return harness.emplace(dir, std::move(store), seed);
  }
};

// A scene that loads is also switched to and run for a few frames, headless, with every platform system.
Target SceneTarget(Harness& h, const fs::path& dir) {
  return [&h, dir](const std::string& input) {
    WriteFile(dir / "scenes/fuzz.json", input);
    if (!LoadScene(h.engine, "fuzz")) return false;
    h.engine.LoadSceneNow("fuzz");
    for (int i = 0; i < 3; ++i) h.engine.RunFrame(1.0f / 60.0f);
    return true;
  };
}

Target PrefabTarget(Harness& h, const fs::path& dir) {
  WriteFile(
      dir / "scenes/uses_fuzz.json",
      R"({"objects": [{"prefab": "fuzz"}, {"name": "Named", "children": [{"prefab": "fuzz", "name": "Copy",
                "overrides": [{"field": "tag", "value": "Fuzzed"}]}]}]})");
  return [&h, dir](const std::string& input) {
    WriteFile(dir / "prefabs/fuzz.json", input);
    return LoadScene(h.engine, "uses_fuzz");
  };
}

// A controller that loads is also played, with long and short frames, by an animator on a bare object.
Target AnimatorTarget(Harness& h, const fs::path& dir) {
  return [&h, dir](const std::string& input) {
    static int file = 0;
    std::string name = "fuzz" + std::to_string(++file);  // a new name each time: the system keeps controllers
    fs::path path = dir / "animators" / (name + ".json");
    WriteFile(path, input);
    bool loaded = true;
    try {
      AnimatorController controller = LoadAnimatorController(path);
      for (const AnimatorState& state : controller.states) loaded = loaded && state.behaviours.empty();
    } catch (const LoadError&) {
      loaded = false;
    }
    if (loaded) {
      Object& object = h.engine.CreateObject("Animated");
      Animator& animator = object.AddComponent<Animator>();
      animator.controller = name;
      for (const char* parameter : {"Moving", "Speed", "Attack", "Die"}) animator.SetTrigger(parameter);
      for (float dt : {0.016f, 0.25f, 0.0f, 0.1f}) h.engine.RunFrame(dt);
      h.engine.DestroyImmediate(object);
    }
    fs::remove(path);
    return loaded;
  };
}

// Lines against the sandbox scene. Long steps are cut short (the console allows a million frames).
Target ConsoleTarget(Harness& h, std::shared_ptr<RingLogSink> ring) {
  h.engine.LoadSceneNow("sandbox");
  auto console = std::make_shared<AutomationConsole>(h.engine, h.prefs.Store(), *ring, 1.0f / 60.0f);
  return [console](const std::string& input) {
    bool ok = true;
    std::istringstream lines(input);
    std::string line;
    while (std::getline(lines, line)) {
      try {
        Json command = Json::parse(line);
        if (command.is_object() && command.value("cmd", Json()) == "step") {
          if (command.contains("frames") && command["frames"].is_number()) command["frames"] = 3;
          if (command.contains("seconds") && command["seconds"].is_number()) command["seconds"] = 0.05;
          line = command.dump();
        }
      } catch (const Json::exception&) {
      }
      std::string reply = console->Handle(line);
      Json parsed = Json::parse(reply);  // a reply that is not one JSON object is a fault
      if (!parsed.is_object() || !parsed.contains("ok")) throw std::logic_error("reply without ok: " + reply);
      ok = ok && parsed["ok"] == true;
    }
    return ok;
  };
}

// Writes `rows` (key -> value) into a new store file as SQLite holds them, each JSON type as a storage
// class of its own: integers of any size, reals, texts, NULL (null), blobs (an array of byte values) and
// texts that hold JSON (an object).
void WriteStoreFile(const fs::path& path, const Json& rows) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID; BEGIN", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &insert, nullptr);
  for (const auto& [key, value] : rows.items()) {
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value.is_number_integer() && value.is_number_unsigned() && value.get<uint64_t>() > INT64_MAX) {
      sqlite3_bind_double(insert, 2, value.get<double>());
    } else if (value.is_number_integer() || value.is_boolean()) {
      sqlite3_bind_int64(insert, 2, value.is_boolean() ? value.get<bool>() : value.get<int64_t>());
    } else if (value.is_number_float()) {
      sqlite3_bind_double(insert, 2, value.get<double>());
    } else if (value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    } else if (value.is_array()) {
      std::string bytes;
      for (const Json& byte : value)
        bytes += static_cast<char>(byte.is_number() ? byte.get<int64_t>() & 0xff : 0);
      sqlite3_bind_blob(insert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    } else if (value.is_object()) {
      const std::string text = value.dump();
      sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(insert, 2);
    }
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void RunFrames(Engine& engine, int count) {
  for (int i = 0; i < count; ++i) engine.RunFrame(1.0f / 60.0f);
}

// A store holding the input's rows under the game's keys is opened as at a start, and the game plays on
// it: the menu, then a level, each for a few frames.
Target PrefsTarget(Game& game) {
  return [&game](const std::string& input) {
    Json rows;
    try {
      rows = ParseJsonText(input);
    } catch (const JsonTextError&) {
      return false;
    }
    if (!rows.is_object()) return false;
    fs::path path = game.dir / "prefs.sqlite";
    for (const auto& entry : fs::directory_iterator(game.dir)) {
      if (entry.path().filename().string().starts_with("prefs.sqlite")) fs::remove(entry.path());
    }
    WriteStoreFile(path, rows);
    Harness& h = game.Restart(Preferences::OpenFile(path.string()), 1);
    for (const char* scene : {"menu", "game"}) {
      h.engine.LoadSceneNow(scene);
      RunFrames(h.engine, 3);
    }
    return true;
  };
}

// A recording that is accepted is replayed as --replay does, its frames cut to a few, and its end state
// compared.
Target ReplayTarget(Game& game) {
  return [&game](const std::string& input) {
    Recording recording;
    try {
      recording = ParseRecording(input, "fuzz.rec");
    } catch (const RecordingError&) {
      return false;
    }
    int64_t frames_left = 20;
    for (RecordedFrames& frames : recording.frames) {
      frames.count = std::min(frames.count, frames_left);
      frames_left -= frames.count;
    }
    auto store = Preferences::InMemory();
    RestorePrefsSnapshot(*store, recording.header.prefs);
    Harness& h = game.Restart(std::move(store), recording.header.seed);
    StaticData::MissionLevel = recording.header.level;
    h.platform.Ui().SetScreenSize(glm::vec2(recording.header.screen));
    try {
      h.engine.LoadSceneNow(recording.header.scene);
    } catch (const LoadError&) {
      return false;  // a plain name, but of no scene in data/
    }
    RunReplay(h.engine, h.platform.Ui(), recording, nullptr);
    FirstDifference(recording.end_state, StateDigest(h.engine, h.prefs.Store(), GameDigestSelection()));
    return true;
  };
}

std::vector<std::string> ReadSeeds(const std::vector<fs::path>& dirs, bool console) {
  std::vector<std::string> seeds;
  for (const fs::path& dir : dirs) {
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::string text = ReadFile(file);
      if (!console) {
        seeds.push_back(std::move(text));
        continue;
      }
      std::istringstream lines(text);  // console seeds: one case per line
      for (std::string line; std::getline(lines, line);) seeds.push_back(line);
    }
  }
  return seeds;
}

int Run(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(
        stderr, "usage: fuzz_data scene|prefab|animator|console|prefs|replay SECONDS DATA_DIR SEED_DIR...\n");
    return 2;
  }
  std::string target_name = argv[1];
  double seconds = std::stod(argv[2]);
  fs::path data = argv[3];
  std::vector<fs::path> seed_dirs(argv + 4, argv + argc);
  failure_path = (fs::current_path() / ("fuzz-" + target_name + "-failure.bin")).string();
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(WriteFailure);
  std::signal(SIGALRM, OnHang);

  RegisterAllTypes();
  auto ring = std::make_shared<RingLogSink>();
  Log::AddSink(ring);  // lines stay in memory: the refusals are many and expected
  Game game{MakeDataDir(data), std::nullopt};
  Harness& harness = game.Restart(Preferences::InMemory(), 1);
  Target target;
  if (target_name == "scene") target = SceneTarget(harness, game.dir);
  if (target_name == "prefab") target = PrefabTarget(harness, game.dir);
  if (target_name == "animator") target = AnimatorTarget(harness, game.dir);
  if (target_name == "console") target = ConsoleTarget(harness, ring);
  if (target_name == "prefs") target = PrefsTarget(game);
  if (target_name == "replay") target = ReplayTarget(game);
  if (!target) {
    std::fprintf(stderr, "fuzz: unknown target %s\n", target_name.c_str());
    return 2;
  }
  std::vector<std::string> seeds = ReadSeeds(seed_dirs, target_name == "console");
  if (seeds.empty()) {
    std::fprintf(stderr, "fuzz: no seeds\n");
    return 2;
  }

  size_t runs = 0, accepted = 0;
  auto run_one = [&](const std::string& input) {
    current_input = input;
    alarm(kSecondsPerInput);
    try {
      accepted += target(input) ? 1 : 0;
    } catch (const std::exception& e) {
      alarm(0);
      std::fprintf(stderr, "fuzz: an exception escaped: %s\n", e.what());
      WriteFailure();
      std::exit(1);
    }
    alarm(0);
    ++runs;
  };
  for (const std::string& seed : seeds) run_one(seed);  // the corpus first: every kept case again
  // The same sequence of inputs each run unless WH_FUZZ_SEED asks for another (longer runs by hand).
  const char* seed_text = std::getenv("WH_FUZZ_SEED");
  Mutator mutator(seed_text && *seed_text ? static_cast<uint32_t>(std::strtoul(seed_text, nullptr, 10))
                                          : 12345u);
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    current_input = "(the mutator, between inputs)";
    run_one(target_name == "replay" ? mutator.MutateRecording(seeds) : mutator.Mutate(seeds));
  }
  std::printf("fuzz %s: %zu inputs (%zu seeds), %zu accepted, no crash\n", target_name.c_str(), runs,
              seeds.size(), accepted);
  game.harness.reset();
  fs::remove_all(game.dir);
  Log::RemoveSink(ring);
  return 0;
}

}  // namespace
}  // namespace wh

int main(int argc, char** argv) { return wh::Run(argc, argv); }
