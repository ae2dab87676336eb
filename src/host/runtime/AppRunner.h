// The app's run, from its command line to its exit status (see AppOptions):
// it opens the window, or runs headless when asked to or when no display can
// be had (saying so on stderr), plays the input script, stops after the given
// frames, at the script's end (headless) or when the window closes, and saves
// the screenshot. Exit status 0 on success, 1 on a fatal error (the message
// on stderr), 2 on bad arguments (a bad script included).
#pragma once

#include <functional>
#include <iosfwd>

#include "host/display/Stage.h"
#include "host/runtime/AppOptions.h"

namespace host::runtime {

// Puts the application on the stage before the first frame. Errors it throws, then or from
// its listeners during the run, are fatal.
using AppContent = std::function<void(display::Stage& stage, const AppOptions& options)>;

int runApp(int argc, const char* const* argv, const AppContent& content, std::ostream& out,
           std::ostream& err);

// Releases the process's devices (the off-screen GPU context, SDL) before it ends; the last
// call of main.
void releaseDevices();

}  // namespace host::runtime
