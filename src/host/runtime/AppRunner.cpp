#include "host/runtime/AppRunner.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <ostream>

#include "host/core/Error.h"
#include "host/core/Math.h"
#include "host/ext/ServiceSettings.h"
#include "host/ext/Services.h"
#include "host/gpu/EglHeadless.h"
#include "host/net/SharedObject.h"
#include "host/runtime/InputScript.h"
#include "host/runtime/Quote.h"
#include "host/runtime/StageDriver.h"
#include "host/runtime/StartTimes.h"
#include "host/runtime/Window.h"

namespace host::runtime {

namespace {

constexpr const char* kTitle = "Puzzle Battle";

// Frames a run waits for the content's first picture before its input script counts as
// unplayable: ten seconds at 30 frames per second.
constexpr uint64_t kMaxFramesBeforePicture = 300;

int pinLibrary(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name && info->dlpi_name[0] == '/')
    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}

// The system's libraries that the window and its GPU driver loaded stay mapped to the end of
// the process, so a leak checker still names the module of what they keep for its whole life.
void keepLibrariesLoaded() { dl_iterate_phdr(pinLibrary, nullptr); }

std::function<std::string()> sSceneReader;
const StageDriver* sDriver = nullptr;
// The frame the run is playing, from the first on; none before it. Says what was under way
// when memory ran out.
std::optional<uint64_t> sFrameUnderWay;

volatile std::sig_atomic_t sStopRequested = 0;

extern "C" void requestStop(int) { sStopRequested = 1; }

// SIGINT and SIGTERM end a headless run as closing the window ends a window run: the frame
// under way finishes, the screenshot is written, the exit status is 0.
class StopSignals {
 public:
  StopSignals() {
    sStopRequested = 0;
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &mOldInt);
    sigaction(SIGTERM, &action, &mOldTerm);
  }
  ~StopSignals() {
    sigaction(SIGINT, &mOldInt, nullptr);
    sigaction(SIGTERM, &mOldTerm, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction mOldInt {};
  struct sigaction mOldTerm {};
};

std::string absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

// Why `path` cannot take the screenshot, or empty when it can: its folder must exist and
// the file must be creatable or writable. A file made by the check is removed again.
std::string screenshotProblem(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return "it is a folder";
  const bool existed = ::access(path.c_str(), F_OK) == 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int error = errno;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (error == ENOENT && !folder.empty() && !std::filesystem::exists(folder, ec))
      return "there is no folder " + quote(folder.string());
    return systemReason(error);
  }
  ::close(fd);
  if (!existed) ::unlink(path.c_str());
  return {};
}

// Makes the data folder when missing and checks that it takes files; empty when it does.
std::string dataDirProblem(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return systemReason(ec ? ec.value() : errno);
  if (!S_ISDIR(info.st_mode)) return "it is not a folder";
  // Writing a file is the one test that holds for every user, root included.
  std::string probe = path + "/.write-test-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return "it cannot be written: " + systemReason(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

// What the run was doing, as "playing frame 12 (scene screenGame)" or "starting the game".
std::string underWay() {
  if (!sFrameUnderWay) return "starting the game";
  std::string what = "playing frame " + std::to_string(*sFrameUnderWay);
  if (sSceneReader) {
    try {
      if (const std::string scene = sSceneReader(); !scene.empty())
        what.append(" (scene ").append(scene).append(")");
    } catch (const std::exception&) {
      // the frame alone says enough
    }
  }
  return what;
}

int runDriver(StageDriver& driver, const AppOptions& options, const AppContent& content,
              std::ostream& err) {
  sDriver = &driver;
  struct Forget {
    ~Forget() { sDriver = nullptr; }
  } forget;
  if (content) content(*driver.stage(), options);
  driver.setSceneReader(sSceneReader);
  bool noPicture = false;
  sFrameUnderWay = driver.frames() + 1;
  driver.run([&] {
    sFrameUnderWay = driver.frames() + 1;
    if (startTimesOn()) startMark("frame", std::to_string(driver.frames()));
    if (sStopRequested || !driver.scriptFailure().empty()) return false;
    if (options.frames) return driver.frames() < *options.frames;
    if (!options.headless) return true;
    if (!driver.scriptStart() && driver.frames() >= kMaxFramesBeforePicture) {
      noPicture = true;
      return false;
    }
    return !driver.scriptFinished();
  });
  if (noPicture) {
    err << "app: the game showed no picture in " << kMaxFramesBeforePicture
        << " frames, so the input script never started\n";
    return kExitFatal;
  }
  if (!options.screenshot.empty()) {
    try {
      driver.screenshot()->savePng(options.screenshot);
    } catch (const host::Error& e) {
      err << "app: " << e.message() << "\n";
      return kExitFatal;
    }
    err << "app: saved the last frame to " << absolute(options.screenshot) << "\n";
  }
  if (!driver.scriptFailure().empty()) {
    err << "app: " << driver.scriptFailure() << "\n";
    return kExitFatal;
  }
  return kExitSuccess;
}

// Start-up touches well over a hundred megabytes of fresh memory: decoded pictures, the
// textures the driver clears when it makes them, sound samples. The first touch of each 4 KB
// page is a fault, and under a hypervisor a fault costs some 10 us: 40 ms for one 2048x2048
// texture, half the start. Faults on large pages (2 MB) are 512 times fewer. So the heap is set
// up once, before anything big is made:
// - one arena for every thread, so that pictures decoded on workers come from it too;
// - blocks up to the allocator's limit (32 MB) from the heap instead of mappings of their own,
//   and the heap never trimmed, so the memory of a freed picture serves the next one;
// - the heap grown at once by kLargePageHeap of address space marked for large pages, enough
//   for the start to the chapter map in a window too (the window's surfaces come first). Nothing
//   of it is touched here: it becomes resident as it is used, as before. A larger mark costs a
//   battle tens of megabytes of large pages filled only in part.
// The price: freed blocks stay with the heap, and large pages are resident whole. The peak at
// the map is about 15 MB higher, the busiest battle's about 30 MB (296-300 MB against 269).
// Where the system gives no large pages the mark is ignored and only the reuse remains. The
// sanitizers bring their own allocator, which these settings do not reach.
void prepareHeap() {
#if !defined(__SANITIZE_ADDRESS__)
  constexpr size_t kLargePageHeap = size_t(128) << 20;
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, int(kLargePageHeap));
  mallopt(M_TOP_PAD, int(kLargePageHeap));
  // A block larger than the free top of the heap makes the heap grow, by the pad above.
  void* const block = malloc(mallinfo2().keepcost + (size_t(256) << 10));
  const auto from = (reinterpret_cast<uintptr_t>(block) + kLargePage - 1) & ~(kLargePage - 1);
  const auto to = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kLargePage - 1);
  // Only when the block did come from the heap's top (not from a mapping of its own).
  if (block != nullptr && to > from && to - from <= 2 * kLargePageHeap)
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  free(block);
  mallopt(M_TOP_PAD, 128 << 10);
#endif
}

}  // namespace

int runApp(int argc, const char* const* argv, const AppContent& content, std::ostream& out,
           std::ostream& err, const OptionsCheck& check) {
  startMark("main", "");
  prepareHeap();
  const ParsedOptions parsed = parseAppOptions(argc, argv);
  if (parsed.options.help) {
    out << usageText();
    return kExitSuccess;
  }
  auto badArgument = [&err](const std::string& problem) {
    err << "app: " << problem << "\nTry 'app --help' for the options.\n";
    return kExitBadArguments;
  };
  if (!parsed.ok()) return badArgument(parsed.error);
  AppOptions options = parsed.options;
  if (check) {
    if (const std::string problem = check(options); !problem.empty()) return badArgument(problem);
  }

  InputScript script;
  if (!options.input.empty()) {
    try {
      script = InputScript::load(options.input);
    } catch (const InputScriptError& e) {
      err << "app: " << e.what() << "\n";
      return kExitBadArguments;
    }
  }
  if (!options.screenshot.empty()) {
    if (const std::string problem = screenshotProblem(options.screenshot); !problem.empty()) {
      err << "app: cannot write the screenshot " << quote(options.screenshot) << ": " << problem
          << "\n";
      return kExitBadArguments;
    }
  }
  for (const ScriptEvent& e : script.events()) {
    if (e.kind != ScriptEvent::Kind::Screenshot) continue;
    if (const std::string problem = screenshotProblem(e.text); !problem.empty()) {
      err << "app: " << printable(options.input) << ":" << e.line
          << ": cannot write the screenshot " << quote(e.text) << ": " << problem << "\n";
      return kExitBadArguments;
    }
  }
  if (!options.dataDir.empty()) {
    if (const std::string problem = dataDirProblem(options.dataDir); !problem.empty()) {
      err << "app: cannot keep the save data in " << quote(options.dataDir) << ": " << problem
          << "\n";
      return kExitBadArguments;
    }
    options.dataDir = absolute(options.dataDir);
  } else {
    options.dataDir = net::SharedObject::defaultDataFolder();
  }
  const ext::SettingsResult settings = ext::loadServiceSettings(options.settings, options.services);
  if (!settings.ok()) {
    err << "app: " << settings.error << "\n";
    return kExitBadArguments;
  }
  if (options.seed) Math::seed(*options.seed);
  net::SharedObject::setDataFolder(options.dataDir);

  int status = kExitSuccess;
  sFrameUnderWay.reset();
  try {
    std::unique_ptr<StageDriver> driver;
    if (!options.headless) {
      try {
        const StartStep step("display", "window");
        driver = Window::open(kTitle);
        keepLibrariesLoaded();
      } catch (const NoDisplay& e) {
        err << "app: " << e.what() << "; running headless\n";
        options = withoutDisplay(options);
        // The default screenshot of a run without a display is checked like a named one.
        if (parsed.options.screenshot.empty() && !options.screenshot.empty()) {
          if (const std::string problem = screenshotProblem(options.screenshot); !problem.empty()) {
            err << "app: cannot write the screenshot " << quote(options.screenshot) << ": "
                << problem << "\n";
            return kExitBadArguments;
          }
        }
      }
    }
    if (!driver) {
      const StartStep step("display", "headless");
      driver = std::make_unique<Headless>();
    }
    ext::Services::install(settings.settings, Weak<display::Stage>(driver->stage()));
    if (!options.input.empty()) driver->setScript(std::move(script), true);
    StopSignals signals;
    status = runDriver(*driver, options, content, err);
  } catch (const host::Error& e) {
    err << "app: " << e.toString() << "\n";
    status = kExitFatal;
  } catch (const std::bad_alloc&) {
    err << "app: out of memory while " << underWay() << "\n";
    status = kExitFatal;
  } catch (const std::exception& e) {
    err << "app: " << e.what() << "\n";
    status = kExitFatal;
  }
  return status;
}

void setSceneReader(std::function<std::string()> reader) { sSceneReader = std::move(reader); }

std::optional<uint64_t> pictureFrame() { return sDriver ? sDriver->pictureFrame() : std::nullopt; }

void releaseDevices() {
  gpu::EglHeadless::shutdown();
  SDL_Quit();
}

}  // namespace host::runtime
