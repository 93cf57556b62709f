// Wildhorn's entry point: the command line, the log sinks, the preference store and the engine, then one
// loop: the automation console, a headless run, or (once engine/render provides one) a window.
#include "app/command_line.h"
#include "app/headless_loop.h"
#include "engine/automation/automation_console.h"
#include "engine/automation/launch_options.h"
#include "engine/automation/prefs_system.h"
#include "engine/core/demo_ticker.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>

namespace wh {
namespace {

constexpr size_t kLogFileBytes = 1 << 20;  // per file; with the rotated one at most twice that on disk

// ./data when started from the source folder, else the data folder beside the build folder (build/wildhorn).
std::string DefaultDataDir() {
  std::error_code error;
  if (std::filesystem::is_directory("data", error)) return "data";
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  std::filesystem::path beside = exe.parent_path().parent_path() / "data";
  if (!error && std::filesystem::is_directory(beside, error)) return beside.string();
  return "data";
}

// stderr (stdout is kept for the automation protocol), a rotating file beside the preference store, and
// the in-memory ring that the automation console reads.
std::shared_ptr<RingLogSink> AttachLogSinks(const std::string& prefs_path) {
  Log::AddSink(std::make_shared<StderrLogSink>());
  auto ring = std::make_shared<RingLogSink>();
  Log::AddSink(ring);
  std::filesystem::path folder = std::filesystem::path(prefs_path).parent_path();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  std::string log_path = (folder / "wildhorn.log").string();
  auto file = std::make_shared<FileLogSink>(log_path, kLogFileBytes);
  if (file->IsOpen()) {
    Log::AddSink(file);
  } else {
    Log::Error("cannot write the log file {}", log_path);
  }
  return ring;
}

// Every component type that scene data may name, in one explicit list.
void RegisterTypes() { RegisterCoreTypes(); }

uint32_t ChooseSeed(const CommandLine& options) {
  if (options.seed) return *options.seed;
  if (options.headless || options.automation) return 1;  // a headless run repeats unless asked otherwise
  return std::random_device{}();
}

int Run(const CommandLine& options) {
  std::string data_dir = options.data_dir.value_or(DefaultDataDir());
  std::error_code error;
  if (!std::filesystem::is_directory(data_dir, error)) {
    std::fprintf(stderr, "wildhorn: no data folder at %s (see --data)\n", data_dir.c_str());
    return 2;
  }
  std::string prefs_path = options.prefs_path.value_or(Preferences::DefaultPath());
  std::shared_ptr<RingLogSink> ring = AttachLogSinks(prefs_path);
  SetLaunchOptions({options.level});
  RegisterTypes();

  PrefsSystem prefs(Preferences::OpenFile(prefs_path));
  Engine engine(EngineConfig{data_dir, ChooseSeed(options)});
  engine.AddSystem(prefs);

  std::error_code no_menu;
  std::string scene = options.scene.value_or(
      std::filesystem::is_regular_file(engine.ScenePath("menu"), no_menu) ? "menu" : "sandbox");
  Log::Info("wildhorn: scene {}, seed {}, data {}, preferences {}", scene, engine.Config().seed, data_dir,
            prefs_path);
  try {
    engine.LoadSceneNow(scene);
  } catch (const LoadError& e) {
    Log::Error("{}", e.what());
    return 1;
  }

  if (!options.headless) {
    // The windowed loop (engine/render) takes over here once it exists; until then every run is headless.
    Log::Info("no renderer in this build yet: running headless");
  }
  InstallStopSignals();
  if (options.automation) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader that goes away ends the console, not the process
    AutomationConsole console(engine, prefs.Store(), *ring, options.dt);
    console.Run(std::cin, std::cout);
  } else {
    std::optional<int64_t> frames = options.frames;
    if (options.seconds) frames = FramesCovering(*options.seconds, options.dt);
    uint64_t ran = RunHeadless(engine, options.dt, frames);
    Log::Info("wildhorn: ran {} frames, {:.2f} s of game time", ran, engine.GetTime().time);
  }
  engine.Quit();  // quit calls; the preference store commits
  return 0;
}

}  // namespace
}  // namespace wh

int main(int argc, char** argv) {
  wh::CommandLine options;
  try {
    options = wh::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const wh::CommandLineError& e) {
    std::fprintf(stderr, "wildhorn: %s (see --help)\n", e.what());
    return 2;
  }
  if (options.help) {
    std::fputs(wh::Usage().c_str(), stdout);
    return 0;
  }
  return wh::Run(options);
}
