/*
 * Checks events and engine errors as plain values, with no dispatcher involved: the text form, the
 * stop flags and reset(), what the subclasses carry, the type strings, and the default texts and
 * ids of the errors. Each test builds its own objects and shares no state with the others, so
 * their order does not matter. The strings are compared letter for letter, which means that a
 * changed constant or message has to be changed here too.
 */
#include "engine/events/Event.h"

#include <gtest/gtest.h>

#include "engine/errors/AbstractClassError.h"
#include "engine/errors/AbstractMethodError.h"
#include "engine/errors/MissingContextError.h"
#include "engine/events/EnterFrameEvent.h"
#include "engine/events/KeyboardEvent.h"
#include "engine/events/ResizeEvent.h"
#include "host/geom/PointBox.h"

namespace engine::events {
namespace {

using host::make;
using host::Value;

// The class name comes from the object's own class and the type from its constructor argument. The
// last case holds `$&` and `$1`, which a pattern replacement would expand, to show that the type
// is copied unchanged.
TEST(Event, ToStringNamesTheConcreteClass) {
  EXPECT_EQ(make<KeyboardEvent>(KeyboardEvent::KEY_DOWN)->toString(),
            "[KeyboardEvent type=\"keyDown\" bubbles=false]");
  EXPECT_EQ(make<Event>(Event::ADDED, true)->toString(), "[Event type=\"added\" bubbles=true]");
  EXPECT_EQ(make<EnterFrameEvent>(Event::ENTER_FRAME, 0.5)->toString(),
            "[EnterFrameEvent type=\"enterFrame\" bubbles=false]");
  // "$" in the type is text like any other.
  EXPECT_EQ(make<Event>("a$&$1")->toString(), "[Event type=\"a$&$1\" bubbles=false]");
}

TEST(Event, StopFlagsAndReset) {
  auto e = make<Event>("x", false, Value(1));
  // Sets its own flag only. The two flags are checked separately because a dispatcher treats them
  // differently for listeners on the same object.
  e->stopPropagation();
  EXPECT_TRUE(e->stopsPropagation());
  EXPECT_FALSE(e->stopsImmediatePropagation());
  e->stopImmediatePropagation();
  EXPECT_TRUE(e->stopsImmediatePropagation());
  // reset() hands back the same event, replaces type, bubbling and data, and clears both flags. A
  // reused event that kept a flag would cut its next dispatch short.
  EXPECT_EQ(e->reset("y", true, Value(2)), e.get());
  EXPECT_FALSE(e->stopsPropagation());
  EXPECT_FALSE(e->stopsImmediatePropagation());
  EXPECT_EQ(e->type(), "y");
  EXPECT_TRUE(e->bubbles());
  EXPECT_EQ(e->data(), Value(2));
}

TEST(Event, SubclassPayloads) {
  auto frame = make<EnterFrameEvent>(EnterFrameEvent::ENTER_FRAME, 0.016);
  EXPECT_EQ(frame->passedTime(), 0.016);

  auto resize = make<ResizeEvent>(ResizeEvent::RESIZE, 1024, 768);
  EXPECT_EQ(resize->width(), 1024);
  EXPECT_EQ(resize->height(), 768);
  auto point = resize->data().as<host::geom::PointBox>();
  // ASSERT instead of EXPECT, because the next line reads through `point` and must not run when
  // the data holds something else.
  ASSERT_TRUE(point);
  EXPECT_EQ(point->value.x, 1024);

  // Constructor order ctrl, alt, shift; the data is the key code.
  auto key = make<KeyboardEvent>(KeyboardEvent::KEY_UP, 97, 65, 1, true, false, true);
  EXPECT_EQ(key->charCode(), 97u);
  EXPECT_EQ(key->keyCode(), 65u);
  EXPECT_EQ(key->keyLocation(), 1u);
  EXPECT_TRUE(key->ctrlKey());
  EXPECT_FALSE(key->altKey());
  EXPECT_TRUE(key->shiftKey());
  EXPECT_FALSE(key->bubbles());
  // The generic data repeats the key code, 65, and not the character code.
  EXPECT_EQ(key->data().toNumber(), 65);
  EXPECT_FALSE(key->isDefaultPrevented());
  key->preventDefault();
  EXPECT_TRUE(key->isDefaultPrevented());
}

TEST(Event, TypeConstants) {
  // Runs parallel to `expected` below: a new constant needs its text at the same position in the
  // other array, or the pairs after it no longer match.
  const char* const values[] = {Event::ADDED,
                                Event::ADDED_TO_STAGE,
                                Event::ENTER_FRAME,
                                Event::REMOVED,
                                Event::REMOVED_FROM_STAGE,
                                Event::TRIGGERED,
                                Event::FLATTEN,
                                Event::RESIZE,
                                Event::COMPLETE,
                                Event::GPU_CONTEXT_CREATE,
                                Event::ROOT_CREATED,
                                Event::REMOVE_FROM_JUGGLER,
                                Event::TEXTURES_RESTORED,
                                Event::IO_ERROR,
                                Event::SECURITY_ERROR,
                                Event::PARSE_ERROR,
                                Event::FATAL_ERROR,
                                Event::CHANGE,
                                Event::CANCEL,
                                Event::SCROLL,
                                Event::OPEN,
                                Event::CLOSE,
                                Event::SELECT};
  const char* const expected[] = {"added",
                                  "addedToStage",
                                  "enterFrame",
                                  "removed",
                                  "removedFromStage",
                                  "triggered",
                                  "flatten",
                                  "resize",
                                  "complete",
                                  "gpuContextCreate",
                                  "rootCreated",
                                  "removeFromJuggler",
                                  "texturesRestored",
                                  "ioError",
                                  "securityError",
                                  "parseError",
                                  "fatalError",
                                  "change",
                                  "cancel",
                                  "scroll",
                                  "open",
                                  "close",
                                  "select"};
  // Has to stop the test on a mismatch, since the loop is bounded by `values` and would read past
  // the end of a shorter `expected`.
  ASSERT_EQ(std::size(values), std::size(expected));
  // Compares the characters; a plain comparison of two `const char*` would compare addresses.
  for (size_t i = 0; i < std::size(values); ++i) EXPECT_STREQ(values[i], expected[i]);
}

TEST(EngineErrors, DefaultTextsAndIds) {
  errors::AbstractClassError abstractClass;
  errors::AbstractMethodError abstractMethod;
  errors::MissingContextError missingContext;
  // Read through the base class, so the right name must come from the object and not from the
  // pointer's type.
  const host::Error* all[] = {&abstractClass, &abstractMethod, &missingContext};
  const char* messages[] = {"Cannot instantiate abstract class",
                            "Method needs to be implemented in subclass",
                            "Engine context is missing"};
  const char* names[] = {"AbstractClassError", "AbstractMethodError", "MissingContextError"};
  // The count is written out, so a class added to the arrays is not checked until this number
  // grows with them.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(all[i]->message(), messages[i]);
    EXPECT_EQ(all[i]->errorID(), 0);
    EXPECT_EQ(all[i]->name(), names[i]);
  }
  // Text and id given to the constructor replace both defaults.
  errors::MissingContextError custom("other", 7);
  EXPECT_EQ(custom.message(), "other");
  EXPECT_EQ(custom.errorID(), 7);
}

}  // namespace
}  // namespace engine::events
