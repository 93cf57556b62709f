// Recordings: what the writer puts in a file reads back exactly (every kind of input, frame lengths that
// vary, the header and the end state), and broken files are refused with the file and the line named.
#include "engine/core/recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/input_recorder.h"
#include "engine/core/type_registry.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// Gives each test a file path of its own process in the temporary folder. The tests write the file
// themselves, if they need one.
class RecordingFile : public ::testing::Test {
 protected:
  // Removing a file that was never written is not an error, so a test may leave the path unused.
  ~RecordingFile() override { fs::remove(path); }
  std::string path = (fs::temp_directory_path() / ("wh_recording_" + std::to_string(::getpid()))).string();
};

// Values chosen to strain the format: the seed is above 2147483647 and so needs an unsigned type,
// 30 is the highest level accepted (31 is refused further down), and the name holds quotes and a
// character outside ASCII.
RecordingHeader SampleHeader() {
  return {
      .program = "test",
      .seed = 4000000000u,
      .scene = "game",
      .level = 30,
      .screen = {1280, 720},
      .prefs = {{"GoldCurrent", {"int", 200}}, {"Volume", {"float", 0.1f}}, {"Name", {"text", "狼 \"x\""}}}};
}

TEST_F(RecordingFile, WhatIsWrittenReadsBackExactly) {
  using Kind = InputEvent::Kind;
  // Covers the awkward values as well: a newline inside a text, although each entry takes one line
  // of the file, a pointer id past 32 bits and a negative one, and an axis with more digits than a
  // float holds.
  const std::vector<InputEvent> events = {
      {.kind = Kind::Key, .text = "Pad A", .down = true},
      {.kind = Kind::Stick, .axes = {0.3f, -1}},
      {.kind = Kind::Controller, .axes = {-0.123456789f, 0.5f}},
      {.kind = Kind::PointerDown, .axes = {10.5f, 700}, .pointer = -1},
      {.kind = Kind::PointerMove, .axes = {11, 699}, .pointer = 1234567890123},
      {.kind = Kind::PointerUp, .axes = {12, 698}, .pointer = 0},
      {.kind = Kind::Text, .text = "吃\n"},
      {.kind = Kind::EditKey, .text = "Backspace"},
      {.kind = Kind::Click, .text = "HUD/Eat"},
      {.kind = Kind::Host, .text = "Bridge", .method = "OnReward", .arg = "a b\tc"},
      {.kind = Kind::Pause, .down = true},
  };
  const Json end_state = {{"frame", 7}, {"objects", {{{"path", "Player"}, {"position", {1.5, 0, -2}}}}}};
  {
    // The block ends the recorder before the file is read.
    InputRecorder recorder(path, SampleHeader());
    recorder.Frame(1.0f / 60);
    recorder.Frame(1.0f / 60);  // equal frames share a line
    // Input is noted before the frame that takes it in, so all of these belong to the 0.0331
    // frame. Noting them also closes the run of two equal frames, which becomes entry 0 with a
    // count of 2; the events and their single frame become entry 1.
    for (const InputEvent& e : events) recorder.Note(e);
    recorder.Frame(0.0331f);  // a window's uneven frames
    // A new length starts a new entry, and the second frame of 0.0009 only raises its count to 2.
    recorder.Frame(0.0009f);
    recorder.Frame(0.0009f);
    recorder.Note({.kind = Kind::Key, .text = "J", .down = false});  // after the last frame
    recorder.Finish(end_state);
  }
  Recording r = ReadRecording(path);
  EXPECT_EQ(r.header.program, "test");
  EXPECT_EQ(r.header.seed, 4000000000u);
  EXPECT_EQ(r.header.scene, "game");
  EXPECT_EQ(r.header.level, 30);
  EXPECT_EQ(r.header.screen, glm::ivec2(1280, 720));
  EXPECT_EQ(r.header.prefs, SampleHeader().prefs);
  EXPECT_EQ(r.header.prefs["Volume"][1].get<float>(), 0.1f);
  EXPECT_EQ(r.end_state, end_state);

  ASSERT_EQ(r.frames.size(), 4u);
  EXPECT_TRUE(r.frames[0].events.empty());
  EXPECT_EQ(r.frames[0].count, 2);
  // Lengths are compared exactly, here and below, because replayed frames must run at the very
  // same float.
  EXPECT_EQ(r.frames[0].seconds, 1.0f / 60);
  EXPECT_EQ(r.frames[1].count, 1);
  EXPECT_EQ(r.frames[1].seconds, 0.0331f);
  EXPECT_EQ(r.frames[2].count, 2);
  EXPECT_EQ(r.frames[2].seconds, 0.0009f);
  EXPECT_TRUE(r.frames[2].events.empty());
  EXPECT_EQ(r.frames[3].count, 0) << "input after the last frame is kept, with no frame to run";
  EXPECT_EQ(r.frames[3].events.size(), 1u);
  // An ASSERT, since the loop uses this size to index both lists.
  ASSERT_EQ(r.frames[1].events.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    // Each field is compared for each kind, so the fields a kind does not use must come back at
    // their defaults.
    const InputEvent& a = events[i];
    const InputEvent& b = r.frames[1].events[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.method, b.method);
    EXPECT_EQ(a.arg, b.arg);
    EXPECT_EQ(a.axes, b.axes);
    EXPECT_EQ(a.pointer, b.pointer);
    EXPECT_EQ(a.down, b.down);
  }
}

// A file body, sealed with the end line and the checksum a real recording would carry.
std::string Sealed(const std::string& body) {
  // The checksum covers the body only, not the end line that carries it. With a matching one in
  // place, a broken body is refused for its own defect and not for its checksum.
  return body + EndLine(Json::object(), Fnv1a(body)).dump() + "\n";
}

const std::string kHeader =
    R"({"format":"wildhorn-recording","version":1,"program":"t","seed":1,"scene":"game","level":0,)"
    R"("screen":[0,0],"prefs":{}})"
    "\n";

std::string HeaderWith(const std::string& from, const std::string& to) {
  // The text to replace must occur in the header: otherwise find gives npos and replace throws
  // std::out_of_range. Only the first occurrence is changed.
  std::string header = kHeader;
  header.replace(header.find(from), from.size(), to);
  return header;
}

TEST(RecordingRefused, BrokenFilesNameTheFileAndTheLine) {
  const std::string ok_frames = "[\"frames\",3,0.016]\n";
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // expected in the error, after "rec.txt: "
  };
  const Case cases[] = {
      {"empty", "", "the file is empty"},
      {"no end line", kHeader + ok_frames, "line 3: the file is cut short (no end line"},
      {"cut inside a line", Sealed(kHeader + ok_frames).substr(0, kHeader.size() + 10),
       "line 2: the file is cut short (its last line is incomplete)"},
      {"changed after recording",
       [&] {
         std::string t = Sealed(kHeader + ok_frames);
         // Changed after sealing, from 3 frames to 4. The line stays valid in form and range, so
         // only the checksum can give it away.
         t[t.find("3,0.016")] = '4';
         return t;
       }(),
       "line 3: the checksum does not match"},
      {"text after the end", Sealed(kHeader) + ok_frames, "line 3: text after the end line"},
      {"not JSON", Sealed(kHeader + "[\"frames\",3,\n"), "line 2: not JSON"},
      {"a number past a double", Sealed(kHeader + "[\"frames\",3,1e999]\n"), "line 2: not JSON"},
      {"nested past the bound", Sealed(kHeader + std::string(300, '[') + std::string(300, ']') + "\n"),
       "line 2: not JSON"},
      {"not a recording", Sealed("{\"format\":\"other\"}\n"), "line 1: not a recording"},
      {"a newer format", Sealed(HeaderWith("\"version\":1", "\"version\":2")),
       "line 1: recorded in format version 2; this build reads version 1"},
      {"header without a seed", Sealed(HeaderWith("\"seed\":1,", "")), "line 1: the header has no \"seed\""},
      {"seed too large", Sealed(HeaderWith("\"seed\":1", "\"seed\":4294967296")),
       "line 1: \"seed\" 4294967296"},
      {"scene outside the data", Sealed(HeaderWith("\"game\"", "\"../../etc/x\"")),
       "line 1: \"scene\" \"../../etc/x\" is not a scene name"},
      {"level out of range", Sealed(HeaderWith("\"level\":0", "\"level\":31")), "line 1: \"level\" 31"},
      {"preference of no type", Sealed(HeaderWith("\"prefs\":{}", "\"prefs\":{\"k\":[\"blob\",1]}")),
       "line 1: preference \"k\" has type \"blob\""},
      {"preference int too large",
       Sealed(HeaderWith("\"prefs\":{}", "\"prefs\":{\"k\":[\"int\",2147483648]}")),
       "line 1: preference \"k\""},
      {"unknown entry", Sealed(kHeader + "[\"teleport\",1]\n"), "line 2: unknown entry \"teleport\""},
      {"not a list", Sealed(kHeader + "{\"key\":\"A\"}\n"),
       "line 2: each line after the header must be a list"},
      {"too few values", Sealed(kHeader + "[\"key\",\"A\"]\n"), "line 2: \"key\" takes 2 values, found 1"},
      {"wrong type", Sealed(kHeader + "[\"key\",\"A\",1]\n"), "line 2: the key state must be true or false"},
      {"axis out of range", Sealed(kHeader + "[\"stick\",0,1.5]\n"), "line 2: an axis 1.5 is outside -1..1"},
      {"zero frames", Sealed(kHeader + "[\"frames\",0,0.016]\n"), "line 2: the frame count 0 is outside"},
      {"negative frame length", Sealed(kHeader + "[\"frames\",1,-0.01]\n"), "line 2: the frame length"},
      {"frames without end", Sealed(kHeader + "[\"frames\",1000000000,0.01]\n[\"frames\",1,0.01]\n"),
       "line 3: more than 1000000000 frames"},
      {"end without checksum", kHeader + "[\"end\",{}]\n",
       "line 2: \"end\" takes the end state and the checksum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // The text is parsed from memory, and the name serves only for the message.
      ParseRecording(c.text, "rec.txt");
      // Does not stop the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const RecordingError& e) {
      // Looks for the expected text anywhere in the error, which lets the table give just the
      // start of a longer message.
      EXPECT_NE(std::string(e.what()).find("rec.txt: " + c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(RecordingFile, MissingAndUnwritableFilesAreRefused) {
  EXPECT_THROW(ReadRecording(path + ".absent"), RecordingError);
  // The folder does not exist, so the refusal must come on construction, before any frame is
  // recorded.
  EXPECT_THROW(InputRecorder("/nonexistent-folder/rec.txt", SampleHeader()), RecordingError);
}

}  // namespace
}  // namespace wh
