// The small host services: capabilities, the native application, the mouse
// cursor and memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/ClassRegistry.h"
#include "host/core/Error.h"
#include "host/core/RegExp.h"
#include "host/desktop/NativeApplication.h"
#include "host/events/Event.h"
#include "host/system/Capabilities.h"
#include "host/system/System.h"
#include "host/ui/Mouse.h"

namespace host {
namespace {

TEST(HostServicesTest, CapabilitiesDescribeALinuxDesktopRuntime) {
  EXPECT_EQ(system::Capabilities::version(), "LNX 17,0,0,0");
  EXPECT_EQ(system::Capabilities::playerType(), "Desktop");
  EXPECT_FALSE(system::Capabilities::isDebugger());
  // The tests the engine and the text controls make of these texts.
  EXPECT_TRUE(make<RegExp>("(WIN|MAC|LNX)")->test(system::Capabilities::version().substr(0, 3)));
  // Dropping the first four characters leaves "17,0,0,0", and the first run of digits in that is
  // 17.
  EXPECT_EQ(make<RegExp>(R"(\d+)")->match(system::Capabilities::version().substr(4))[0], "17");
  // The text must start with a known system name followed by a space. It is printed on failure
  // because it may differ between machines.
  EXPECT_TRUE(make<RegExp>("^(Windows|Mac OS|Linux) .*")->test(system::Capabilities::os()))
      << system::Capabilities::os();
  EXPECT_GT(system::Capabilities::screenDPI(), 0);
  // The first two arguments are read back as given, while a height of 0 is not taken literally and
  // reads as 1136.
  system::Capabilities::setScreen(96, 1920, 0);
  EXPECT_EQ(system::Capabilities::screenDPI(), 96);
  EXPECT_EQ(system::Capabilities::screenResolutionX(), 1920);
  EXPECT_EQ(system::Capabilities::screenResolutionY(), 1136);
  // The screen values are static, so they are reset to keep them from reaching other tests.
  system::Capabilities::resetForTests();
}

TEST(HostServicesTest, NativeApplicationIsFoundByNameAndAnnouncesActivation) {
  // The application object is shared by the whole process, so the test starts by clearing what
  // earlier ones may have left.
  desktop::NativeApplication::resetForTests();
  // The lookup name joins package and class with a double colon. It must yield the very ClassInfo
  // object that the class itself returns.
  const ClassInfo* cls = findDefinitionByName("host.desktop::NativeApplication");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls, &desktop::NativeApplication::staticClassInfo());
  auto app = desktop::NativeApplication::nativeApplication();
  // Repeated calls hand out the same instance.
  EXPECT_EQ(app, desktop::NativeApplication::nativeApplication());
  std::vector<std::string> log;
  app->addEventListener(events::Event::ACTIVATE,
                        Function([&log](events::Event* e) { log.push_back(e->type()); }), false, 0,
                        true);
  app->addEventListener(events::Event::DEACTIVATE,
                        Function([&log](events::Event* e) { log.push_back(e->type()); }), false, 0,
                        true);
  app->raiseDeactivate();
  app->raiseActivate();
  EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate"}));
  // The listeners refer to the local log, so they have to be gone before the test returns. The
  // next check confirms that the application no longer has them.
  desktop::NativeApplication::resetForTests();
  EXPECT_FALSE(desktop::NativeApplication::nativeApplication()->hasEventListener("activate"));
}

TEST(HostServicesTest, MouseCursorTakesKnownNamesAndReportsChanges) {
  ui::Mouse::resetForTests();
  EXPECT_TRUE(ui::Mouse::supportsCursor());
  EXPECT_EQ(ui::Mouse::cursor(), "auto");
  std::vector<std::string> shown;
  // The listener is told of changes only. Setting "button" twice reports it once, so three
  // accepted calls leave two entries.
  ui::Mouse::setCursorListener([&shown](std::string_view c) { shown.emplace_back(c); });
  ui::Mouse::setCursor("button");
  ui::Mouse::setCursor("button");
  ui::Mouse::setCursor(ui::MouseCursor::IBEAM);
  // An unknown name throws and leaves the cursor as it was, so it still reads "ibeam" and nothing
  // is reported.
  EXPECT_THROW(ui::Mouse::setCursor("pointer"), ArgumentError);
  EXPECT_EQ(ui::Mouse::cursor(), "ibeam");
  EXPECT_EQ(shown, (std::vector<std::string>{"button", "ibeam"}));
  // The cursor listener refers to the local vector, which ends with this test.
  ui::Mouse::resetForTests();
}

// The real size varies from run to run, so only a lower bound of 1048576 is checked.
TEST(HostServicesTest, TotalMemoryIsTheProcessSize) {
  EXPECT_GT(system::System::totalMemory(), 1u << 20);
}

}  // namespace
}  // namespace host
