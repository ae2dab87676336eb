/*
 * Checks how the platform string is read and how calls wait while the application is inactive. The
 * state is static and shared by the whole process, so each test starts and ends with a reset.
 * Raising activate or deactivate on the native application changes what SystemUtil reports, and
 * activation runs the waiting calls in order before it returns.
 */
#include "engine/utils/SystemUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/desktop/NativeApplication.h"

namespace {

using engine::utils::SystemUtil;
using host::desktop::NativeApplication;

class SystemUtilTest : public testing::Test {
 protected:
  // Both sides are reset before initialize, so a test begins active, with no waiting calls and no
  // simulated platform left over from another.
  void SetUp() override {
    NativeApplication::resetForTests();
    SystemUtil::resetForTests();
    SystemUtil::initialize();  // as the engine root does when it is built
  }
  void TearDown() override {
    SystemUtil::resetForTests();
    NativeApplication::resetForTests();
  }
  static void deactivate() { NativeApplication::nativeApplication()->raiseDeactivate(); }
  static void activate() { NativeApplication::nativeApplication()->raiseActivate(); }
};

TEST_F(SystemUtilTest, ParsesThePlatformVersionString) {
  struct Case {
    const char* versionString;
    const char* platform;
    const char* version;
    bool desktop;
    bool relaxed;
  };
  // The text before the blank is the platform, the rest the version; without a blank, as in "LN",
  // the version is empty. Relaxed clearing holds for majors 15 and 17, not for 14, 9 or an absent
  // version.
  const Case cases[] = {
      {"IOS 17,0,0,1", "IOS", "17,0,0,1", false, true},
      {"WIN 14,0,0,179", "WIN", "14,0,0,179", true, false},
      {"MAC 15,0,0,1", "MAC", "15,0,0,1", true, true},
      {"AND 9,0", "AND", "9,0", false, false},
      {"LN", "LN", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.versionString);
    SystemUtil::simulatePlatformForTests(c.versionString);
    EXPECT_EQ(SystemUtil::platform(), c.platform);
    EXPECT_EQ(SystemUtil::version(), c.version);
    EXPECT_EQ(SystemUtil::isDesktop(), c.desktop);
    EXPECT_EQ(SystemUtil::supportsRelaxedTargetClearRequirement(), c.relaxed);
  }
}

TEST_F(SystemUtilTest, ReportsTheRuntimeItRunsOn) {
  // No platform is simulated here, so these are the values that remain after a reset.
  EXPECT_EQ(SystemUtil::platform(), "LNX");
  EXPECT_EQ(SystemUtil::version(), "17,0,0,0");
  EXPECT_TRUE(SystemUtil::isDesktop());
  EXPECT_TRUE(SystemUtil::isNativeApp());
  EXPECT_TRUE(SystemUtil::isApplicationActive());
  EXPECT_TRUE(SystemUtil::supportsRelaxedTargetClearRequirement());
}

TEST_F(SystemUtilTest, PostponesCallsUntilTheApplicationIsActiveAgain) {
  std::vector<std::string> log;
  host::Function record(
      [&log](std::string text, int n) { log.push_back(text + std::to_string(n)); });

  // While active the call runs inside this line, with nothing queued.
  SystemUtil::executeWhenApplicationIsActive(record, {"now", 0});
  EXPECT_EQ(log, (std::vector<std::string>{"now0"}));

  deactivate();
  EXPECT_FALSE(SystemUtil::isApplicationActive());
  SystemUtil::executeWhenApplicationIsActive(record, {"first", 1});
  SystemUtil::executeWhenApplicationIsActive(record, {"second", 2});
  // Both calls are held back, so the log has only the first entry.
  EXPECT_EQ(log.size(), 1u);

  activate();
  EXPECT_TRUE(SystemUtil::isApplicationActive());
  EXPECT_EQ(log, (std::vector<std::string>{"now0", "first1", "second2"}));

  deactivate();
  activate();  // the queue was emptied: nothing runs again
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(SystemUtilTest, AFailingPostponedCallLeavesOnlyTheCallsThatHaveNotRun) {
  std::vector<int> ran;
  host::Function record([&ran](int n) { ran.push_back(n); });
  host::Function fail([](int) { throw host::Error("postponed call failed"); });

  deactivate();
  SystemUtil::executeWhenApplicationIsActive(record, {1});
  SystemUtil::executeWhenApplicationIsActive(fail, {2});
  SystemUtil::executeWhenApplicationIsActive(record, {3});
  // The error passes out through activate. Call 1 has run and must not run again; call 3 has not
  // been reached and stays queued.
  EXPECT_THROW(activate(), host::Error);
  EXPECT_EQ(ran, (std::vector<int>{1}));

  deactivate();
  SystemUtil::executeWhenApplicationIsActive(record, {4});
  activate();
  // The failing call was taken out as well, or this activation would throw again. The leftover 3
  // runs before the newer 4.
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

TEST_F(SystemUtilTest, WithoutANativeApplicationEverythingRunsAtOnce) {
  // The second argument turns off the native application. initialize is called again because SetUp
  // ran it with one present.
  SystemUtil::simulatePlatformForTests("LNX 17,0,0,0", false);
  SystemUtil::initialize();
  EXPECT_FALSE(SystemUtil::isNativeApp());
  deactivate();
  // The event is still raised but has no effect here, so the call below runs at once and cannot
  // get stuck in a queue.
  EXPECT_TRUE(SystemUtil::isApplicationActive());
  int calls = 0;
  SystemUtil::executeWhenApplicationIsActive(host::Function([&calls] { ++calls; }));
  EXPECT_EQ(calls, 1);
}

}  // namespace
