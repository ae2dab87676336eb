/*
 * Feeds script text to InputScript::parse and checks the events that come out, or the exact
 * message of the InputScriptError that stops the reading. A line is a frame number, an event word
 * and that event's arguments; the parsed events remember their line, which later messages can
 * name. The tests go from the accepted forms, through grouping by frame and empty scripts, to
 * refused lines and finally to load, which reads the same format from a file and puts its path in
 * the messages.
 */
#include "host/runtime/InputScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace host::runtime {
namespace {

using Kind = ScriptEvent::Kind;
using KeyAction = ScriptEvent::KeyAction;

TEST(InputScriptTest, ReadsTouchAndKeyLines) {
  const InputScript script = InputScript::parse(
      "# a tap, a drag with a second finger, keys\n"
      "0 down 10 20\n"
      "0 up 10.5 -20.25   # trailing comment\n"
      "\n"
      "  3\tmove 1e2 300 2\n"
      "4 key 65\n"
      "4 key 16 down\n"
      "5 key 16 up\r\n");
  const std::vector<ScriptEvent>& e = script.events();
  ASSERT_EQ(e.size(), 6u);

  EXPECT_EQ(e[0].frame, 0u);
  EXPECT_EQ(e[0].kind, Kind::Down);
  EXPECT_EQ(e[0].x, 10);
  EXPECT_EQ(e[0].y, 20);
  EXPECT_EQ(e[0].touchId, 0);
  EXPECT_EQ(e[0].line, 2);

  EXPECT_EQ(e[1].kind, Kind::Up);
  EXPECT_EQ(e[1].x, 10.5);
  EXPECT_EQ(e[1].y, -20.25);

  EXPECT_EQ(e[2].frame, 3u);
  EXPECT_EQ(e[2].kind, Kind::Move);
  EXPECT_EQ(e[2].x, 100);
  EXPECT_EQ(e[2].touchId, 2);
  EXPECT_EQ(e[2].line, 5);

  EXPECT_EQ(e[3].kind, Kind::Key);
  EXPECT_EQ(e[3].keyCode, 65u);
  EXPECT_EQ(e[3].keyAction, KeyAction::Press);
  EXPECT_EQ(e[4].keyAction, KeyAction::Down);
  EXPECT_EQ(e[5].keyAction, KeyAction::Up);
  EXPECT_EQ(e[5].frame, 5u);

  EXPECT_EQ(script.lastFrame(), 5u);
}

TEST(InputScriptTest, ReadsTextScreenshotAndCheckpointLines) {
  const InputScript script = InputScript::parse(
      "2 text \"Hello, 世界 # not a comment\"  # a comment\n"
      "3 text \"say \\\"hi\\\" \\\\ done\"\r\n"
      "3 text \"\"\n"
      "4 screenshot shots/map.png\n"
      "5 expect scene screenChapter\n");
  // Inside quotes a # is plain text, and a backslash stands before a quote or another backslash.
  // Empty text is accepted and still counts as input, whereas screenshots and checkpoints do not.
  const std::vector<ScriptEvent>& e = script.events();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].kind, Kind::Text);
  EXPECT_EQ(e[0].text, "Hello, 世界 # not a comment");
  EXPECT_EQ(e[1].text, "say \"hi\" \\ done");
  EXPECT_EQ(e[2].text, "");
  EXPECT_TRUE(e[2].isInput());
  EXPECT_EQ(e[3].kind, Kind::Screenshot);
  EXPECT_EQ(e[3].text, "shots/map.png");
  EXPECT_FALSE(e[3].isInput());
  EXPECT_EQ(e[4].kind, Kind::ExpectScene);
  EXPECT_EQ(e[4].text, "screenChapter");
  EXPECT_FALSE(e[4].isInput());
}

TEST(InputScriptTest, GroupsEventsByFrameKeepingLineOrder) {
  const InputScript script = InputScript::parse(
      "7 down 1 1\n"
      "2 down 2 2\n"
      "7 move 3 3\n"
      "2 up 4 4\n");
  // This is the highest frame, not that of the last line, which is 2. Lines may be out of frame
  // order; within one frame they keep the order in which they were written.
  EXPECT_EQ(script.lastFrame(), 7u);
  const auto two = script.eventsAt(2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].line, 2);
  EXPECT_EQ(two[1].line, 4);
  const auto seven = script.eventsAt(7);
  ASSERT_EQ(seven.size(), 2u);
  EXPECT_EQ(seven[0].line, 1);
  EXPECT_EQ(seven[1].line, 3);
  EXPECT_TRUE(script.eventsAt(3).empty());
  EXPECT_TRUE(script.eventsAt(8).empty());
}

TEST(InputScriptTest, CommentsAndBlankLinesOnlyMakeAnEmptyScript) {
  const InputScript script = InputScript::parse("# nothing\n\n   \n#0 down 1 1\n");
  EXPECT_TRUE(script.empty());
  // An empty script gives 0 here, just like a script whose events are in frame 0, so empty() is
  // needed to tell them apart.
  EXPECT_EQ(script.lastFrame(), 0u);
}

TEST(InputScriptTest, ReportsTheFirstBadLineWithItsNumber) {
  // Numbers must fill their whole word and be finite, so 2px, nan and 1e999, which overflows a
  // double, are refused alike. Event words are case-sensitive. In the case with an escaped quote
  // at the end, that quote belongs to the text, which is therefore still open. Words left over
  // after a complete event are errors too.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0 down 1 1\nx down 1 1\n",
       "s.txt:2: the frame must be a whole number from 0 to 3000000000, not 'x'"},
      {"-1 down 1 1", "s.txt:1: the frame must be a whole number from 0 to 3000000000, not '-1'"},
      {"# c\n\n5\n", "s.txt:3: an event is missing after the frame"},
      {"1 jump 1 1",
       "s.txt:1: unknown event 'jump' (expected down, move, up, key, text, screenshot or expect)"},
      {"1 DOWN 1 1",
       "s.txt:1: unknown event 'DOWN' (expected down, move, up, key, text, screenshot or expect)"},
      {"1 down 1", "s.txt:1: 'down' needs x and y"},
      {"1 move a 1", "s.txt:1: x must be a number, not 'a'"},
      {"1 up 1 nan", "s.txt:1: y must be a number, not 'nan'"},
      {"1 up 1 1e999", "s.txt:1: y must be a number, not '1e999'"},
      {"1 up 1 2px", "s.txt:1: y must be a number, not '2px'"},
      {"1 down 1 1 -1", "s.txt:1: the touch id must be a whole number from 0 to 1000, not '-1'"},
      {"1 down 1 1 0 9", "s.txt:1: too many words: '9'"},
      {"1 key", "s.txt:1: 'key' needs a key code"},
      {"1 key 0", "s.txt:1: the key code must be a whole number from 1 to 255, not '0'"},
      {"1 key 256", "s.txt:1: the key code must be a whole number from 1 to 255, not '256'"},
      {"1 key A", "s.txt:1: the key code must be a whole number from 1 to 255, not 'A'"},
      {"1 key 65 press", "s.txt:1: a key goes 'down' or 'up', not 'press'"},
      {"1 key 65 up 2", "s.txt:1: too many words: '2'"},
      {"1 text hello", "s.txt:1: 'text' needs its text in double quotes"},
      {"1 text", "s.txt:1: 'text' needs its text in double quotes"},
      {"1 text \"open", "s.txt:1: the text has no closing quote"},
      {"1 text \"a\\\"", "s.txt:1: the text has no closing quote"},
      {"1 text \"a\\n\"", "s.txt:1: in a text a backslash goes before '\"' or '\\', not 'n'"},
      {"1 text \"a\" b", "s.txt:1: too many words: 'b'"},
      {"1 screenshot", "s.txt:1: 'screenshot' needs a file"},
      {"1 screenshot a b", "s.txt:1: too many words: 'b'"},
      {"1 expect", "s.txt:1: 'expect' checks the scene: <frame> expect scene <name>"},
      {"1 expect level 3", "s.txt:1: 'expect' checks the scene: <frame> expect scene <name>"},
      {"1 expect scene", "s.txt:1: 'expect scene' needs the scene's name"},
      {"1 expect scene a b", "s.txt:1: too many words: 'b'"},
  };
  for (const auto& [text, message] : cases) {
    try {
      InputScript::parse(text, "s.txt");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const InputScriptError& e) {
      EXPECT_EQ(std::string(e.what()), message);
      // The prefix s.txt: is six characters long, so the number starts at index 6, and stoi stops
      // at the colon after it. This checks that line() agrees with the message.
      EXPECT_EQ(e.line(), std::stoi(message.substr(6)));
    }
  }
}

TEST(InputScriptTest, LoadsAFileAndNamesAMissingOne) {
  const std::string path = ::testing::TempDir() + "input_script_test.txt";
  {
    std::ofstream out(path);
    out << "1 down 5 6\n2 bogus\n";
  }
  try {
    InputScript::load(path);
    ADD_FAILURE() << "accepted a bad file";
  } catch (const InputScriptError& e) {
    EXPECT_EQ(
        std::string(e.what()),
        path +
            ":2: unknown event 'bogus' (expected down, move, up, key, text, screenshot or expect)");
  }
  {
    // Opening the file again replaces the bad script with a good one.
    std::ofstream out(path);
    out << "1 down 5 6\n";
  }
  EXPECT_EQ(InputScript::load(path).events().size(), 1u);
  std::remove(path.c_str());

  EXPECT_THROW(InputScript::load(path), InputScriptError);
  // A directory is a case of its own: on some systems it can be opened like a file and fails only
  // when read, so a check of the opening alone would miss it.
  EXPECT_THROW(InputScript::load(::testing::TempDir()), InputScriptError);
}

}  // namespace
}  // namespace host::runtime
