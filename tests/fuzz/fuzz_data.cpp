// A small mutation fuzzer for what the game reads from outside: scene and prefab files, animator files
// and automation console lines. It replays every committed corpus case, then mutates the seeds (bytes,
// and values inside parsed JSON) for a fixed time. Refusals are the expected outcome; a crash, a sanitizer
// report, an exception of another kind or an input that runs too long fails the run, and the input is
// written to fuzz-<target>-failure.bin in the working folder so that it can be added to the corpus.
//
//   fuzz_data TARGET SECONDS DATA_DIR SEED_DIR...   (TARGET: scene, prefab, animator, console)
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/platform.h"
#include "engine/animation/animator.h"
#include "engine/animation/controller_loader.h"
#include "engine/automation/automation_console.h"
#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/prefs/preferences.h"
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

struct Harness {
  explicit Harness(const fs::path& data)
      : dir(MakeDataDir(data)),
        prefs(Preferences::InMemory()),
        engine(EngineConfig{dir.string(), 1}),
        platform(engine, prefs, nullptr, nullptr) {}
  fs::path dir;
  PrefsSystem prefs;
  Engine engine;
  Platform platform;
};

// A scene that loads is also switched to and run for a few frames, headless, with every platform system.
Target SceneTarget(Harness& h) {
  return [&h](const std::string& input) {
    WriteFile(h.dir / "scenes/fuzz.json", input);
    if (!LoadScene(h.engine, "fuzz")) return false;
    h.engine.LoadSceneNow("fuzz");
    for (int i = 0; i < 3; ++i) h.engine.RunFrame(1.0f / 60.0f);
    return true;
  };
}

Target PrefabTarget(Harness& h) {
  WriteFile(
      h.dir / "scenes/uses_fuzz.json",
      R"({"objects": [{"prefab": "fuzz"}, {"name": "Named", "children": [{"prefab": "fuzz", "name": "Copy",
                "overrides": [{"field": "tag", "value": "Fuzzed"}]}]}]})");
  return [&h](const std::string& input) {
    WriteFile(h.dir / "prefabs/fuzz.json", input);
    return LoadScene(h.engine, "uses_fuzz");
  };
}

// A controller that loads is also played, with long and short frames, by an animator on a bare object.
Target AnimatorTarget(Harness& h) {
  return [&h](const std::string& input) {
    static int file = 0;
    std::string name = "fuzz" + std::to_string(++file);  // a new name each time: the system keeps controllers
    fs::path path = h.dir / "animators" / (name + ".json");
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
    std::fprintf(stderr, "usage: fuzz_data scene|prefab|animator|console SECONDS DATA_DIR SEED_DIR...\n");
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
  Harness harness(data);
  Target target;
  if (target_name == "scene") target = SceneTarget(harness);
  if (target_name == "prefab") target = PrefabTarget(harness);
  if (target_name == "animator") target = AnimatorTarget(harness);
  if (target_name == "console") target = ConsoleTarget(harness, ring);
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
  Mutator mutator(12345);
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    current_input = "(the mutator, between inputs)";
    run_one(mutator.Mutate(seeds));
  }
  std::printf("fuzz %s: %zu inputs (%zu seeds), %zu accepted, no crash\n", target_name.c_str(), runs,
              seeds.size(), accepted);
  harness.engine.Shutdown();
  fs::remove_all(harness.dir);
  Log::RemoveSink(ring);
  return 0;
}

}  // namespace
}  // namespace wh

int main(int argc, char** argv) { return wh::Run(argc, argv); }
