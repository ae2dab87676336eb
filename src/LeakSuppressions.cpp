// Compiled into every executable of the sanitizer builds (cmake/Options.cmake): the leak
// checker's suppressions travel with the program, so a run needs no environment for them.
// Each names a system library whose allocations live as long as the process by design.
extern "C" const char* __lsan_default_suppressions() {
  return
      // Allocations Mesa's drivers keep for the life of the process.
      "leak:libGLX_mesa\n"
      "leak:libEGL_mesa\n"
      "leak:libgallium\n"
      "leak:swrast_dri\n"
      "leak:kms_swrast_dri\n"
      "leak:libglapi\n"
      "leak:libLLVM\n"
      "leak:libdrm\n"
      // What the system's message bus library keeps after a window run (loaded for the
      // window).
      "leak:libdbus-1.so\n";
}
