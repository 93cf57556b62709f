/*
 * Runs the game as a child process and talks to it in lines of JSON over two pipes, one to its
 * stdin and one from its stdout, while its stderr goes to a file in the scratch directory. A
 * command is written as one line, and the next line read is taken as its reply, so the two sides
 * move in lockstep. Text read beyond a line is kept for the next read, and the exit status is kept
 * once the child has been reaped. Failures are recorded in the running test instead of being
 * thrown.
 */
#include "game_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/type_registry.h"

namespace wh::e2e {

// `mkdtemp` overwrites the Xs in place, which is why the pattern is a writable array and not a
// pointer to a literal.
Scratch::Scratch() {
  char pattern[] = "/tmp/wh-e2e-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) ADD_FAILURE() << "mkdtemp failed";
  path_ = made ? made : "/tmp/wh-e2e-fallback";
}

Scratch::~Scratch() {
  // The overload taking an error code does not throw on a failed removal, which would end the test
  // program if it left a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void Scratch::Write(const std::string& name, const std::string& text) const {
  // Lets `name` hold subdirectories, such as "a/b.txt".
  std::filesystem::create_directories((path_ / name).parent_path());
  std::ofstream(path_ / name, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string DataDir() { return std::string(WH_SOURCE_DIR) + "/data"; }

GameProcess::GameProcess(const Scratch& scratch, const std::vector<std::string>& args) {
  signal(SIGPIPE, SIG_IGN);  // a game that died must fail the test, not kill it
  // Counts the games started by this test program, so a second one on the same scratch directory
  // gets its own file: stderr-1.txt, then stderr-2.txt.
  static int count = 0;
  stderr_path_ = scratch / ("stderr-" + std::to_string(++count) + ".txt");
  int in_pipe[2], out_pipe[2];
  // Close-on-exec keeps these ends out of games started later. One that inherited the write end of
  // an earlier game's stdin would hold it open, and `CloseInput` would no longer give that game an
  // end of input.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe2 failed";
    return;
  }
  std::vector<std::string> argv_text = {WH_GAME_BINARY};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `argv_text`, so that vector must not change from here
  // until `execv`.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string data_home = scratch.Path();

  pid_ = fork();
  if (pid_ == 0) {
    int err = open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // `dup2` gives copies without the close-on-exec flag, so 0, 1 and 2 survive `execv` while the
    // original ends close. `_exit` leaves without running the test program's exit handlers or
    // flushing its buffers a second time.
    if (err < 0 || dup2(in_pipe[0], 0) < 0 || dup2(out_pipe[1], 1) < 0 || dup2(err, 2) < 0) _exit(126);
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent drops the child's ends. If it kept the write end of the output pipe, `ReadLine`
  // would never see the end of output.
  close(in_pipe[0]);
  close(out_pipe[1]);
  to_game_ = in_pipe[1];
  from_game_ = out_pipe[0];
  if (pid_ < 0) ADD_FAILURE() << "fork failed";
}

GameProcess::~GameProcess() {
  // With a status already stored the child has been reaped and its pid may belong to another
  // process, so no signal is sent.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    Wait();
  }
  CloseInput();
  if (from_game_ >= 0) close(from_game_);
}

void GameProcess::SendLine(const std::string& line) {
  std::string text = line + "\n";
  size_t done = 0;
  // A pipe may take only part of the text, so writing goes on from where the last call stopped.
  while (done < text.size()) {
    ssize_t n = write(to_game_, text.data() + done, text.size() - done);
    if (n <= 0) {
      ADD_FAILURE() << "the game stopped reading its input";
      return;
    }
    done += static_cast<size_t>(n);
  }
}

std::optional<std::string> GameProcess::ReadLine(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // Buffered text is searched before the clock is checked, since one read can bring several
    // lines: from "a\nb\n" this call returns "a" and the next returns "b" without reading.
    if (size_t newline = pending_.find('\n'); newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{from_game_, POLLIN, 0};
    // A timeout or an interrupted wait goes back to the top, where the deadline decides.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(from_game_, buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;  // end of output: the game closed stdout or ended
    pending_.append(buffer, static_cast<size_t>(n));
  }
}

// A refusal is recorded without stopping the test, and the reply is still returned.
Json GameProcess::Ok(const Json& command) {
  Json reply = Send(command);
  EXPECT_EQ(reply["ok"], true) << command.dump() << " -> " << reply.dump();
  return reply;
}

Json GameProcess::Get(const std::string& path, const std::string& component, const std::string& field) {
  Json command = {{"cmd", "get"}, {"path", path}};
  if (!component.empty()) command["component"] = component;
  // Without a field the command asks for the component as a whole.
  if (!field.empty()) command["field"] = field;
  return Ok(command)["value"];
}

Json GameProcess::Call(const std::string& path, const std::string& component, const std::string& method,
                       const Json& args) {
  return Ok({{"cmd", "call"},
             {"path", path},
             {"component", component},
             {"method", method},
             {"args", args}})["result"];
}

Json GameProcess::Send(const Json& command) {
  SendLine(command.dump());
  std::optional<std::string> line = ReadLine();
  if (!line) {
    ADD_FAILURE() << "no reply to " << command.dump() << "\nstderr:\n" << Stderr();
    return nullptr;
  }
  // The last argument turns off exceptions, so malformed text gives a discarded value that is
  // reported below.
  Json reply = Json::parse(*line, nullptr, false);
  if (reply.is_discarded() || !reply.is_object()) {
    ADD_FAILURE() << "reply to " << command.dump() << " is not a JSON object: " << *line;
    return nullptr;
  }
  return reply;
}

void GameProcess::CloseInput() {
  if (to_game_ >= 0) close(to_game_);
  // Marks the end as closed, so the destructor's call after an earlier one does nothing.
  to_game_ = -1;
}

void GameProcess::Signal(int signal) { kill(pid_, signal); }

int GameProcess::Wait(std::chrono::milliseconds timeout) {
  // A child can be reaped only once, so later calls answer from the stored status.
  if (status_) return *status_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int raw = 0;
  while (waitpid(pid_, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the game did not end in time\nstderr:\n" << Stderr();
      kill(pid_, SIGKILL);
      waitpid(pid_, &raw, 0);
      status_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(5ms);
  }
  // Death by a signal is reported as the shell does it: SIGKILL, number 9, gives 137.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return *status_;
}

bool GameProcess::WaitForStderr(const std::string& text, std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Stderr().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

Finished RunGame(const Scratch& scratch, const std::vector<std::string>& args) {
  GameProcess game(scratch, args);
  // Closed before reading, so the game finds the end of its input at once. Its output is then
  // drained before `Wait`, because a game blocked on a full pipe could not exit.
  game.CloseInput();
  Finished out;
  while (std::optional<std::string> line = game.ReadLine()) out.out += *line + "\n";
  out.status = game.Wait();
  out.err = game.Stderr();
  return out;
}

void ClearCrittersAndFruit(GameProcess& game) {
  // Both limits drop to 0 before the present objects are switched off, so that the spawners do not
  // fill the places again.
  game.Ok({{"cmd", "set"},
           {"path", "GameController"},
           {"component", "AntController"},
           {"field", "max_objects"},
           {"value", 0}});
  game.Ok({{"cmd", "set"},
           {"path", "BerryZone"},
           {"component", "SpawnZone"},
           {"field", "max_objects"},
           {"value", 0}});
  Json about = game.Call("GameController", "AntController", "GetSpawnedObjects");
  for (const Json& fruit : game.Get("BerryZone", "SpawnZone", "objects_spawned")) about.push_back(fruit);
  for (const Json& path : about)
    game.Ok({{"cmd", "set"}, {"path", path}, {"field", "active"}, {"value", false}});
  game.Ok({{"cmd", "step"}, {"frames", 2}});
}

}  // namespace wh::e2e
