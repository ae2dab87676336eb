// A property a fuzz target checks beyond "no crash": a broken one aborts, which libFuzzer and the
// replay run both report as a failure with the message.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void expect(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}
