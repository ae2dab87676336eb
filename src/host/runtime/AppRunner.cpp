#include "host/runtime/AppRunner.h"

#include <SDL.h>

#include <ostream>

#include "host/core/Error.h"
#include "host/core/Math.h"
#include "host/gpu/EglHeadless.h"
#include "host/runtime/InputScript.h"
#include "host/runtime/StageDriver.h"
#include "host/runtime/Window.h"

namespace host::runtime {

namespace {

constexpr const char* kTitle = "Puzzle Battle";

int runDriver(StageDriver& driver, const AppOptions& options, const AppContent& content) {
  if (content) content(*driver.stage(), options);
  std::optional<uint64_t> last;
  if (options.frames)
    last = *options.frames;
  else if (options.headless)
    last = driver.scriptEnd().value_or(0) + 1;  // stop once the script's last frame ran
  driver.run([&] { return !last || driver.frames() < *last; });
  if (!options.screenshot.empty()) driver.screenshot()->savePng(options.screenshot);
  return kExitSuccess;
}

}  // namespace

int runApp(int argc, const char* const* argv, const AppContent& content, std::ostream& out,
           std::ostream& err) {
  const ParsedOptions parsed = parseAppOptions(argc, argv);
  if (parsed.options.help) {
    out << usageText();
    return kExitSuccess;
  }
  if (!parsed.ok()) {
    err << "app: " << parsed.error << "\nTry 'app --help' for the options.\n";
    return kExitBadArguments;
  }
  AppOptions options = parsed.options;

  InputScript script;
  if (!options.input.empty()) {
    try {
      script = InputScript::load(options.input);
    } catch (const InputScriptError& e) {
      err << "app: " << e.what() << "\n";
      return kExitBadArguments;
    }
  }
  if (options.seed) Math::seed(*options.seed);

  int status = kExitSuccess;
  try {
    std::unique_ptr<StageDriver> driver;
    if (!options.headless) {
      try {
        driver = Window::open(kTitle);
      } catch (const NoDisplay& e) {
        err << "app: " << e.what() << "; running headless\n";
        options = withoutDisplay(options);
      }
    }
    if (!driver) driver = std::make_unique<Headless>();
    if (!options.input.empty()) driver->setScript(std::move(script));
    status = runDriver(*driver, options, content);
  } catch (const host::Error& e) {
    err << "app: " << e.toString() << "\n";
    status = kExitFatal;
  } catch (const std::exception& e) {
    err << "app: " << e.what() << "\n";
    status = kExitFatal;
  }
  return status;
}

void releaseDevices() {
  gpu::EglHeadless::shutdown();
  SDL_Quit();
}

}  // namespace host::runtime
