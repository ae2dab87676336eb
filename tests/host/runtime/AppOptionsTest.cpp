/*
 * Feeds command lines to the option parser and compares the outcome, either filled options or one
 * message saying why the line was refused. Tables of good and bad lines fix the limits and the
 * exact wording; parse() hands over the arguments without the program name, which the argc and
 * argv form has to skip by itself. The last test covers the step after parsing, where options are
 * changed to run without a display.
 */
#include "host/runtime/AppOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host::runtime {
namespace {

// The views point into string literals, which live as long as the program, so they outlast the
// vector.
ParsedOptions parse(std::vector<std::string_view> args) { return parseAppOptions(args); }

TEST(AppOptionsTest, ReadsEveryOption) {
  const ParsedOptions p =
      parse({"--headless", "--frames", "3", "--screenshot", "/tmp/x.png", "--input", "in.txt",
             "--data-dir", "save", "--seed", "0", "--services", "fake", "--settings", "s.json",
             "--level", "7", "--now", "1700000000"});
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.frames, 3u);
  EXPECT_EQ(p.options.screenshot, "/tmp/x.png");
  EXPECT_EQ(p.options.input, "in.txt");
  EXPECT_EQ(p.options.dataDir, "save");
  EXPECT_EQ(p.options.seed, 0u);
  EXPECT_EQ(p.options.services, "fake");
  EXPECT_EQ(p.options.settings, "s.json");
  EXPECT_EQ(p.options.level, 7);
  EXPECT_EQ(p.options.now, 1'700'000'000u);
  EXPECT_FALSE(p.options.help);
}

TEST(AppOptionsTest, NothingGivenMeansAWindowUntilClosed) {
  const ParsedOptions p = parse({});
  ASSERT_TRUE(p.ok());
  EXPECT_FALSE(p.options.headless);
  // Left unset rather than given a default count, so no number of frames limits the run.
  EXPECT_FALSE(p.options.frames);
  EXPECT_FALSE(p.options.seed);
  EXPECT_TRUE(p.options.screenshot.empty());
}

TEST(AppOptionsTest, AcceptsGoodCommandLines) {
  // The limits are part of the range. --headless is checked against the whole line, so it may come
  // before or after --input. A lone dash is a value, and --help is found even where --frames wants
  // its number.
  const std::vector<std::vector<std::string_view>> good = {
      {"--frames", "1"},
      {"--headless", "--input", "script"},
      {"--input", "script", "--headless"},
      {"--frames", "3000000000"},
      {"--seed", "18446744073709551615"},
      {"--now", "0"},
      {"--now", "253402300799"},
      {"--screenshot", "-"},
      {"--help"},
      {"--help", "--frames", "x", "--bogus"},  // --help wins
      {"--frames", "--help"},
  };
  for (const auto& args : good) {
    const ParsedOptions p = parse(args);
    EXPECT_TRUE(p.ok()) << args.front() << ": " << p.error;
  }
}

TEST(AppOptionsTest, RefusesBadCommandLinesWithAReason) {
  // Numbers are digits and nothing else, so a sign, a space or a point is refused. One above the
  // largest 64-bit value must be noticed, not wrapped to 0. A value that starts with two dashes
  // counts as missing, and a value joined with "=" makes an unknown option.
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> bad = {
      {{"--headless"}, "--headless needs --frames or --input"},
      {{"--frames"}, "option --frames needs a value"},
      {{"--frames", "0"}, "--frames needs a whole number from 1 to 3000000000, not '0'"},
      {{"--frames", "-3"}, "--frames needs a whole number from 1 to 3000000000, not '-3'"},
      {{"--frames", "+3"}, "--frames needs a whole number from 1 to 3000000000, not '+3'"},
      {{"--frames", "2.5"}, "--frames needs a whole number from 1 to 3000000000, not '2.5'"},
      {{"--frames", "3000000001"},
       "--frames needs a whole number from 1 to 3000000000, not '3000000001'"},
      {{"--frames", " 3"}, "--frames needs a whole number from 1 to 3000000000, not ' 3'"},
      {{"--seed", "18446744073709551616"},
       "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
      {{"--seed", "x"}, "--seed needs a whole number from 0 to 18446744073709551615, not 'x'"},
      {{"--level", "0"}, "--level needs a whole number from 1 to 2147483647, not '0'"},
      {{"--level", "2147483648"},
       "--level needs a whole number from 1 to 2147483647, not '2147483648'"},
      {{"--screenshot", "--headless", "--frames", "2"}, "option --screenshot needs a value"},
      {{"--input", ""}, "option --input needs a value"},
      {{"--data-dir"}, "option --data-dir needs a value"},
      {{"--frames", "2", "--frames", "3"}, "option --frames is given twice"},
      {{"--headless", "--headless", "--frames", "1"}, "option --headless is given twice"},
      {{"--fps", "30"}, "unknown option '--fps'"},
      {{"-h"}, "unknown option '-h'"},
      {{"--frames=3"}, "unknown option '--frames=3'"},
      {{"level3"}, "unexpected argument 'level3'"},
      {{"--services", "real"}, "--services needs default or fake, not 'real'"},
      {{"--now", "253402300800"},
       "--now needs whole seconds since 1970 from 0 to 253402300799, not '253402300800'"},
      {{"--now", "-1"}, "--now needs whole seconds since 1970 from 0 to 253402300799, not '-1'"},
      {{"--now", "1.5"}, "--now needs whole seconds since 1970 from 0 to 253402300799, not '1.5'"},
      {{"--now"}, "option --now needs a value"},
      {{"--settings", ""}, "option --settings needs a value"},
      // The first problem is the one reported.
      {{"--frames", "x", "--bogus"}, "--frames needs a whole number from 1 to 3000000000, not 'x'"},
  };
  for (const auto& [args, message] : bad) {
    const ParsedOptions p = parse(args);
    // The whole message is compared, so a change to the wording or to a limit has to be made in
    // the table as well.
    EXPECT_EQ(p.error, message) << args.front();
  }
}

TEST(AppOptionsTest, ReadsArgvAfterTheProgramName) {
  // The count of 3 takes in "app" but not the closing null. Read as an argument, "app" would be
  // refused as unexpected.
  const char* argv[] = {"app", "--frames", "7", nullptr};
  const ParsedOptions p = parseAppOptions(3, argv);
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.options.frames, 7u);
}

TEST(AppOptionsTest, WithoutADisplayRunsHeadless) {
  struct Case {
    AppOptions given;
    std::optional<uint64_t> frames;
    std::string screenshot;
  };
  AppOptions plain;
  AppOptions named;
  named.screenshot = "shot.png";
  AppOptions counted;
  counted.frames = 5;
  AppOptions scripted;
  scripted.input = "in.txt";
  // A headless run needs an end: with neither frames nor input given it gets 60 frames and a
  // screenshot, under the given name if there is one. Given frames are kept, an input script
  // leaves them unset, and in both cases no screenshot is added.
  const Case cases[] = {
      {plain, 60, "screenshot.png"},
      {named, 60, "shot.png"},
      {counted, 5, ""},
      {scripted, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const AppOptions o = withoutDisplay(c.given);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, c.frames);
    EXPECT_EQ(o.screenshot, c.screenshot);
    EXPECT_EQ(o.input, c.given.input);
  }
}

}  // namespace
}  // namespace host::runtime
