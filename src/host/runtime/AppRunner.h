// The app's run, from its command line to its exit status (see AppOptions):
// it opens the window, or runs headless when asked to or when no display can
// be had (saying so on stderr), plays the input script, stops after the given
// frames, at the script's end (headless) or when the window closes, and saves
// the screenshot. Exit status 0 on success, 1 on a fatal error or a missed
// checkpoint of the script (the message on stderr), 2 on bad arguments (a bad
// script included).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "host/display/Stage.h"
#include "host/runtime/AppOptions.h"

namespace host::runtime {

// Puts the application on the stage before the first frame. Errors it throws, then or from
// its listeners during the run, are fatal.
using AppContent = std::function<void(display::Stage& stage, const AppOptions& options)>;

// Why the options do not fit the content (a level it does not have, say), or empty when they
// do; asked once the command line is read, before anything is loaded. A problem is a bad
// argument: said on stderr, status 2.
using OptionsCheck = std::function<std::string(const AppOptions& options)>;

int runApp(int argc, const char* const* argv, const AppContent& content, std::ostream& out,
           std::ostream& err, const OptionsCheck& check = nullptr);

// Names the scene the content shows, for the input script's checkpoints ("expect scene");
// the content sets it when it is put on the stage.
void setSceneReader(std::function<std::string()> reader);

// The run's frame under way, counted as its input script counts (from the first frame after the
// content's first picture); none before that frame or outside a run.
std::optional<uint64_t> pictureFrame();

// Releases the process's devices (the off-screen GPU context, SDL) before it ends; the last
// call of main.
void releaseDevices();

}  // namespace host::runtime
