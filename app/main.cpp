// Wildhorn's entry point: the command line, the log sinks, the preference store and the engine, then one
// loop: the automation console, a headless run, or (once engine/render provides one) a window.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>

#include "app/command_line.h"
#include "app/headless_loop.h"
#include "app/platform.h"
#include "app/replay_loop.h"
#include "app/window_loop.h"
#include "engine/automation/automation_console.h"
#include "engine/automation/prefs_snapshot.h"
#include "engine/automation/prefs_system.h"
#include "engine/automation/state_digest.h"
#include "engine/core/engine.h"
#include "engine/core/input_recorder.h"
#include "engine/core/log.h"
#include "engine/core/scene_validator.h"
#include "engine/core/type_registry.h"
#include "engine/prefs/preferences.h"
#include "engine/render/gl_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/sdl_input.h"
#include "game/autopilot/autopilot.h"
#include "game/bridge/desktop_host.h"
#include "game/core/static_data.h"
#include "game/register_game.h"
#include "game/ui/test_ui.h"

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
// the in-memory ring that the automation console reads. Debug lines go to the ring only, unless `debug`.
std::shared_ptr<RingLogSink> AttachLogSinks(const std::string& prefs_path, bool debug) {
  Log::AddSink(std::make_shared<StderrLogSink>(debug));
  auto ring = std::make_shared<RingLogSink>();
  Log::AddSink(ring);
  std::filesystem::path folder = std::filesystem::path(prefs_path).parent_path();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  std::string log_path = (folder / "wildhorn.log").string();
  auto file = std::make_shared<FileLogSink>(log_path, kLogFileBytes, debug);
  if (file->IsOpen()) {
    Log::AddSink(file);
  } else {
    Log::Error("cannot write the log file {}", log_path);
  }
  return ring;
}

uint32_t ChooseSeed(const CommandLine& options) {
  if (options.seed) return *options.seed;
  if (options.headless || options.automation) return 1;  // a headless run repeats unless asked otherwise
  return std::random_device{}();
}

// A recording to replay, read before anything starts: its scene, level and seed become the run's.
std::optional<Recording> ReadReplay(CommandLine& options) {
  if (!options.replay) return std::nullopt;
  Recording recording = ReadRecording(*options.replay);
  options.scene = recording.header.scene;
  options.level = recording.header.level;
  options.seed = recording.header.seed;
  options.headless = !options.window;
  if (recording.header.screen.x >= 64 && recording.header.screen.y >= 64) {
    options.width = recording.header.screen.x;
    options.height = recording.header.screen.y;
  }
  return recording;
}

// The replay's end: the state it reached against the recorded one, in one line. Returns the exit status.
int CheckReplay(const CommandLine& options, const Recording& recording, const Json& end_state) {
  std::string difference = FirstDifference(recording.end_state, end_state);
  if (!difference.empty()) {
    Log::Error("replay of {} diverged: {}", *options.replay, difference);
    return 3;
  }
  Log::Info("replay of {} matches the recorded end state", *options.replay);
  return 0;
}

// Between frames, with the device's input: what the autopilot, when the scene has one, pressed last frame.
void AutopilotInput() {
  if (Autopilot* autopilot = Autopilot::Instance()) autopilot->DeliverInput();
}

// A headless run of the autopilot: 0 once it won; otherwise one line on why not, and 4.
int AutoplayStatus(const CommandLine& options) {
  if (!options.autoplay) return 0;
  switch (Autopilot::Result) {
    case Autopilot::Outcome::Won:
      return 0;
    case Autopilot::Outcome::Died:
      return 4;  // its line is logged at the death
    case Autopilot::Outcome::Playing:
      break;
  }
  if (StopSignalled()) return 0;
  Log::Error("autoplay: level {} not won within {:.1f} s of game time", StaticData::MissionLevel,
             options.seconds.value_or(0));
  return 4;
}

// --validate: every problem of the scenes named (or of all of them) on stdout, one line each.
int Validate(const std::vector<std::string>& names, const std::string& data_dir) {
  Log::AddSink(std::make_shared<StderrLogSink>());
  RegisterAllTypes();
  Engine engine(EngineConfig{data_dir});
  std::vector<std::string> scenes = names.empty() ? AllSceneNames(engine) : names;
  size_t problems = 0;
  for (const std::string& scene : scenes) {
    for (const std::string& line : ValidateSceneFile(engine, engine.ScenePath(scene))) {
      std::printf("%s\n", line.c_str());
      ++problems;
    }
  }
  std::fprintf(stderr, "wildhorn --validate: %zu scene(s), %zu problem(s)\n", scenes.size(), problems);
  return problems == 0 ? 0 : 1;
}

int Run(CommandLine options) {
  std::optional<Recording> recording;
  try {
    recording = ReadReplay(options);
  } catch (const RecordingError& e) {
    std::fprintf(stderr, "wildhorn: %s\n", e.what());
    return 2;
  }
  std::string data_dir = options.data_dir.value_or(DefaultDataDir());
  std::error_code error;
  if (!std::filesystem::is_directory(data_dir, error)) {
    std::fprintf(stderr, "wildhorn: no data folder at %s (see --data)\n", data_dir.c_str());
    return 2;
  }
  if (options.validate) return Validate(*options.validate, data_dir);
  std::string prefs_path = options.prefs_path.value_or(Preferences::DefaultPath());
  std::shared_ptr<RingLogSink> ring = AttachLogSinks(prefs_path, options.debug_log);
  RegisterAllTypes();

  // A window, when one is wanted and can be had; otherwise the run is headless.
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  if (!options.headless) {
    try {
      window = std::make_unique<Window>(WindowSettings{.width = options.width,
                                                       .height = options.height,
                                                       .fullscreen = options.fullscreen,
                                                       .vsync = options.vsync,
                                                       .max_fps = options.max_fps});
      renderer = std::make_unique<Renderer>(
          std::make_unique<GlBackend>(window->IsGles() ? ShaderDialect::Es300 : ShaderDialect::Desktop330));
      renderer->LoadFont();
      if (window->Samples() > 0) {
        Log::Info("wildhorn: {}x multisample anti-aliasing", window->Samples());
      } else {
        Log::Info("wildhorn: the display offers no multisampling; edges are drawn plain");
      }
    } catch (const std::exception& e) {
      if (options.screenshot) {
        std::fprintf(stderr, "wildhorn: no window for --screenshot: %s\n", e.what());
        return 1;
      }
      Log::Error("no window ({}): running headless", e.what());
      renderer.reset();
      window.reset();
    }
  }

  // A replay starts from the store it recorded, in memory: the player's own saves are never touched.
  PrefsSystem prefs(recording ? Preferences::InMemory() : Preferences::OpenFile(prefs_path));
  if (recording) {
    RestorePrefsSnapshot(prefs.Store(), recording->header.prefs);
    if (recording->header.program != kProgramVersion) {
      Log::Info("replay: {} was recorded by version {}, this is {}", *options.replay,
                recording->header.program, kProgramVersion);
    }
  }
  Engine engine(EngineConfig{data_dir, ChooseSeed(options)});
  Platform platform(engine, prefs, window.get(), renderer.get());
  if (options.level) StaticData::MissionLevel = *options.level;  // the level "game" starts with
  if (options.debug_panel) DebugToolsEnabled = true;
  Autopilot::Requested = options.autoplay;
  // Under the console the run ends when the console does: a win or a death only shows in the log.
  Autopilot::QuitAtEnd = options.autoplay && !window && !options.automation;
  if (window) {
    // The platform's address call; never a shell. Headless runs only log the addresses.
    engine.SetUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
  }
  if (options.host.value_or(window ? "desktop" : "record") == "desktop") {
    engine.SetHost(std::make_unique<DesktopHost>(engine));
  }

  std::error_code no_menu;
  std::string scene = options.scene.value_or(
      std::filesystem::is_regular_file(engine.ScenePath("menu"), no_menu) ? "menu" : "sandbox");
  Log::Info("wildhorn: scene {}, seed {}, data {}, preferences {}", scene, engine.Config().seed, data_dir,
            recording ? "from the recording" : prefs_path);
  if (recording && !window) platform.Ui().SetScreenSize(glm::vec2(recording->header.screen));
  std::optional<InputRecorder> recorder;
  if (options.record) {
    glm::ivec2 screen = window ? window->DrawableSize() : glm::ivec2(platform.Ui().ScreenSize());
    try {
      recorder.emplace(*options.record, RecordingHeader{.program = kProgramVersion,
                                                        .seed = engine.Config().seed,
                                                        .scene = scene,
                                                        .level = StaticData::MissionLevel,
                                                        .screen = screen,
                                                        .prefs = PrefsSnapshot(prefs.Store())});
    } catch (const RecordingError& e) {
      std::fprintf(stderr, "wildhorn: %s\n", e.what());
      return 2;
    }
    engine.SetRecorder(&*recorder);
  }
  try {
    engine.LoadSceneNow(scene);
  } catch (const LoadError& e) {
    Log::Error("{}", e.what());
    return 1;
  }

  InstallStopSignals();
  int status = 0;
  if (recording) {
    bool whole = RunReplay(engine, platform.Ui(), *recording, window.get());
    if (whole) {
      status = CheckReplay(options, *recording, StateDigest(engine, prefs.Store(), GameDigestSelection()));
    } else {
      Log::Info("replay of {} stopped before its end: not checked", *options.replay);
    }
  } else if (options.screenshot) {
    if (!RunAndScreenshot(engine, platform.Render(), *options.screenshot,
                          static_cast<int>(*options.frames))) {
      return 1;
    }
  } else if (options.automation) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader that goes away ends the console, not the process
    AutomationConsole console(engine, prefs.Store(), *ring, options.dt);
    UiSystem& ui = platform.Ui();
    console.Hooks().click = [&ui](Object& object) { return ui.Click(object); };
    console.Hooks().stop_requested = StopSignalled;
    console.Hooks().before_frame = AutopilotInput;
    if (window) {
      RenderSystem& render = platform.Render();
      Window* shown = window.get();
      console.Hooks().screenshot = [&render, shown](const std::string& path) {
        render.RequestScreenshot(path);
        render.Render();  // draws the current state again; no game time passes
        std::error_code error;
        if (!std::filesystem::exists(path, error))
          throw std::runtime_error("the screenshot could not be written");
        glm::ivec2 size = shown->DrawableSize();
        return AutomationHooks::Size{size.x, size.y};
      };
    }
    console.Run(std::cin, std::cout);
  } else if (window) {
    SdlInput input(engine.GetInput(), platform.Ui());
    RunWindowed(engine, *window, input, options.frames, options.seconds, AutopilotInput);
  } else {
    std::optional<int64_t> frames = options.frames;
    if (options.seconds) frames = FramesCovering(*options.seconds, options.dt);
    // The autopilot needs no one to watch it: its run goes as fast as the machine allows.
    uint64_t ran = RunHeadless(engine, options.dt, frames, !options.autoplay, AutopilotInput);
    Log::Info("wildhorn: ran {} frames, {:.2f} s of game time", ran, engine.GetTime().time);
    status = AutoplayStatus(options);
  }
  if (recorder) {
    recorder->Finish(StateDigest(engine, prefs.Store(), GameDigestSelection()));
    engine.SetRecorder(nullptr);
  }
  engine.Quit();  // quit calls; the preference store commits
  return status;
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
