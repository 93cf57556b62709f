// The game as a child process, for whole-program tests: build/wildhorn with its stdin and stdout on pipes
// and its stderr in a file, in a scratch folder that also holds its preference store (XDG_DATA_HOME points
// there too, so no test can touch a real store).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace wh::e2e {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

constexpr auto kTimeout = 30s;  // generous: the sanitizer build is slow

// A fresh folder under /tmp, removed with everything in it at the end.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::string Path() const { return path_.string(); }
  void Write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);
// The repository's data folder.
std::string DataDir();

class GameProcess {
 public:
  // `args` follow the program name. Stderr goes to `<scratch>/stderr-<n>.txt`.
  GameProcess(const Scratch& scratch, const std::vector<std::string>& args);
  ~GameProcess();  // kills the game if it still runs
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Sends one command line and returns its reply; an unparsable or missing reply fails the test and reads
  // as null.
  Json Send(const Json& command);
  // Sends a command that must succeed (a refusal fails the test) and returns its reply.
  Json Ok(const Json& command);
  // The value of `field` of `component` on the object at `path`: an object field with no component, all
  // fields with no field.
  Json Get(const std::string& path, const std::string& component, const std::string& field);
  // Calls `method` of `component` on the object at `path` (it must succeed) and returns its result.
  Json Call(const std::string& path, const std::string& component, const std::string& method,
            const Json& args = Json::array());
  void SendLine(const std::string& line);
  // The next stdout line, or nothing at end of output or after `timeout`.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = kTimeout);
  void CloseInput();

  pid_t Pid() const { return pid_; }
  void Signal(int signal);
  // The exit status, or 128 + the signal that ended it; -1 (and the game killed) after `timeout`.
  int Wait(std::chrono::milliseconds timeout = kTimeout);
  std::string Stderr() const { return ReadFile(stderr_path_); }
  // Waits until stderr holds `text`; false after `timeout`.
  bool WaitForStderr(const std::string& text, std::chrono::milliseconds timeout = kTimeout) const;

 private:
  pid_t pid_ = -1;
  int to_game_ = -1;
  int from_game_ = -1;
  std::string stderr_path_;
  std::string pending_;  // read from stdout, not yet a whole line
  std::optional<int> status_;
};

struct Finished {
  int status = -1;
  std::string out, err;
};

// In the game scene: stops the burrows' critters and the berry bush's fruit from appearing, and puts away
// those about, so that none wanders or falls within reach of a test that bites or grabs something else.
void ClearCrittersAndFruit(GameProcess& game);

// Runs the game with no input until it ends.
Finished RunGame(const Scratch& scratch, const std::vector<std::string>& args);

}  // namespace wh::e2e
