// Error classes, the runtime's own error texts and the trace sink.
#include <gtest/gtest.h>

#include "host/core/Error.h"
#include "host/core/ResetForTests.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Trace.h"
#include "host/errors/IllegalOperationError.h"

namespace {

// The error is read through a host::Error reference to show that the base gives the derived
// class's name. toString() joins name and message with a colon, and with an empty message it
// returns the name alone.
TEST(Error, NameMessageIdAndText) {
  host::errors::IllegalOperationError e("Object not connected to stage", 7);
  const host::Error& base = e;
  EXPECT_EQ(base.name(), "IllegalOperationError");
  EXPECT_EQ(base.message(), "Object not connected to stage");
  EXPECT_STREQ(base.what(), "Object not connected to stage");
  EXPECT_EQ(base.errorID(), 7);
  EXPECT_EQ(base.toString(), "IllegalOperationError: Object not connected to stage");
  EXPECT_EQ(host::Error().toString(), "Error");
  EXPECT_EQ(host::RangeError("r").name(), "RangeError");
  // Binding the temporary to a const reference keeps it alive to the end of the test, so the
  // pointer from what() can still be read.
  const std::exception& std = host::ArgumentError("bad");
  EXPECT_STREQ(std.what(), "bad");
}

TEST(Error, RuntimeErrorsHaveFixedTextsAndIds) {
  EXPECT_EQ(host::runtime_errors::indexOutOfRange(5, 3).message(),
            "Index 5 is out of range (length 3).");
  EXPECT_EQ(host::runtime_errors::endOfFile().errorID(), host::runtime_errors::kEndOfFileId);
  EXPECT_EQ(host::runtime_errors::endOfFile().name(), "EOFError");
  EXPECT_EQ(host::runtime_errors::nullReference().message(),
            host::runtime_errors::kNullReferenceText);
  // A typed null pointer is needed here, since a template cannot deduce a pointee type from a bare
  // nullptr.
  int* none = nullptr;
  EXPECT_THROW(host::notNull(none), host::TypeError);
}

TEST(Trace, CaptureCollectsJoinedValues) {
  {
    host::TraceCapture capture;
    host::trace("[Engine]", "fps", 30, 0.5, true, nullptr);
    // A call without arguments still ends a line, so the captured text closes with two newlines.
    host::trace();
    EXPECT_EQ(capture.text(), "[Engine] fps 30 0.5 true null\n\n");
  }
  std::vector<std::string> seen;
  // The sink gets the line without its newline. It refers to the local vector, so it must not be
  // called after this test returns.
  host::setTraceSink([&](std::string_view line) { seen.emplace_back(line); });
  host::trace("x");
  host::resetCoreForTests();
  EXPECT_EQ(seen, std::vector<std::string>{"x"});
}

}  // namespace
