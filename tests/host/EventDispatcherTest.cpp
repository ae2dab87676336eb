/*
 * Checks the path of an event from dispatchEvent() to the listeners: their order, the capture,
 * target and bubble phases, stopping, cloning when an event is sent again, and the frame events
 * that a virtual clock triggers. Listeners mostly append to a log local to the test, which is then
 * compared with the expected sequence. Node supplies the parent chain for the phases, and Listener
 * counts calls to a bound member. Many listeners refer to locals of their test, so they must not
 * run after that test ends.
 */
#include "host/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/events/ErrorEvent.h"
#include "host/events/Event.h"
#include "host/events/ProgressEvent.h"
#include "host/events/TimerEvent.h"
#include "support/VirtualClock.h"

namespace host::events {
namespace {

using Log = std::vector<std::string>;

// A listener that records "<name>" into a log.
Function recorder(Log& log, std::string name) {
  // The log is held by reference and must outlive the listener, while the name is copied. Each
  // call makes a Function with an identity of its own, so a second recorder with the same name
  // neither counts as a repeat nor removes the first.
  return Function([&log, name](Event*) { log.push_back(name); });
}

// A dispatcher in a tree, for capture and bubbling.
class Node : public EventDispatcher {
 public:
  // A child holds its parent strongly and the parent knows nothing of the child, so a tree keeps
  // its ancestors alive without forming a reference cycle.
  explicit Node(Node* parent = nullptr) : mParent(parent) {}
  // Dispatch finds the ancestors through this override. A root returns null, which ends the chain.
  EventDispatcher* propagationParent() const override { return mParent.get(); }

 private:
  Ref<Node> mParent;
};

// A listener object, to see what registrations hold.
class Listener : public Object {
 public:
  // The counter belongs to the caller and must outlive every call to onEvent(), as only its
  // address is stored.
  explicit Listener(int* calls) : mCalls(calls) {}
  void onEvent(Event*) { ++*mCalls; }

 private:
  int* mCalls;
};

// By default the event neither bubbles nor can be cancelled, so a test that depends on either has
// to ask for it.
Ref<Event> event(std::string_view type, bool bubbles = false, bool cancelable = false) {
  return make<Event>(std::string(type), bubbles, cancelable);
}

// Higher priorities run first, and listeners of equal priority run in the order they were added.
// Thus 10a precedes 10b although 0b was registered between them, the default priority 0 comes
// after both, and -5 comes last.
TEST(EventDispatcherTest, PriorityOrderThenRegistrationOrder) {
  auto d = make<EventDispatcher>();
  Log log;
  d->addEventListener("x", recorder(log, "0a"));
  d->addEventListener("x", recorder(log, "10a"), false, 10);
  d->addEventListener("x", recorder(log, "0b"));
  d->addEventListener("x", recorder(log, "100"), false, 100);
  d->addEventListener("x", recorder(log, "10b"), false, 10);
  d->addEventListener("x", recorder(log, "-5"), false, -5);
  d->dispatchEvent(event("x"));
  EXPECT_EQ(log, (Log{"100", "10a", "10b", "0a", "0b", "-5"}));
}

TEST(EventDispatcherTest, ARepeatedRegistrationKeepsItsFirstPlace) {
  auto d = make<EventDispatcher>();
  Log log;
  // The same Function is kept for the later calls, because registration and removal compare
  // identity and a fresh recorder would not match.
  const Function a = recorder(log, "a");
  d->addEventListener("x", a);
  d->addEventListener("x", recorder(log, "b"), false, 5);
  d->addEventListener("x", a, false, 10);  // already there: ignored
  d->dispatchEvent(event("x"));
  // Had the second registration changed the priority of a to 10, a would run before b at 5. It
  // stays at 0 and so runs second.
  EXPECT_EQ(log, (Log{"b", "a"}));
  d->removeEventListener("x", a, true);  // the capture registration: none
  EXPECT_TRUE(d->hasEventListener("x"));
  // Without the capture flag this matches the registration made above. The flag is part of what
  // identifies a registration, which is why the previous removal left it in place.
  d->removeEventListener("x", a);
  log.clear();
  d->dispatchEvent(event("x"));
  EXPECT_EQ(log, (Log{"b"}));
}

// The number after each name is the phase: 1 while going down to the target, 2 at the target and 3
// on the way back up.
TEST(EventDispatcherTest, CaptureTargetAndBubblePhasesAlongTheTree) {
  auto root = make<Node>();
  auto mid = make<Node>(root.get());
  auto leaf = make<Node>(mid.get());
  Log log;
  auto note = [&log](std::string name) {
    return Function(
        [&log, name](Event* e) { log.push_back(name + ":" + std::to_string(e->eventPhase())); });
  };
  for (auto [node, name] :
       {std::pair{root, "root"}, std::pair{mid, "mid"}, std::pair{leaf, "leaf"}}) {
    // Each node gets a capture and a plain listener. The leaf's capture listener never shows up in
    // the log, since at the target only the plain one runs.
    node->addEventListener("x", note(std::string(name) + " capture"), true);
    node->addEventListener("x", note(name));
  }
  leaf->dispatchEvent(event("x", true));
  EXPECT_EQ(log, (Log{"root capture:1", "mid capture:1", "leaf:2", "mid:3", "root:3"}));
  log.clear();
  // An event that does not bubble still passes the capture listeners of the ancestors. Only the
  // way back up is left out.
  leaf->dispatchEvent(event("x", false));
  EXPECT_EQ(log, (Log{"root capture:1", "mid capture:1", "leaf:2"}));
  EXPECT_TRUE(leaf->willTrigger("x"));
  // A node with neither listeners nor a parent has nothing that could be triggered.
  EXPECT_FALSE(make<Node>()->willTrigger("x"));
}

// stopPropagation() lets the remaining listeners of the current object run, while
// stopImmediatePropagation() skips those too. Both keep the event from the parent.
TEST(EventDispatcherTest, StopPropagationAndStopImmediatePropagation) {
  auto root = make<Node>();
  auto leaf = make<Node>(root.get());
  Log log;
  leaf->addEventListener("stop", Function([&log](Event* e) {
                           log.push_back("first");
                           e->stopPropagation();
                         }));
  leaf->addEventListener("stop", recorder(log, "second"));
  leaf->addEventListener("now", Function([&log](Event* e) {
                           log.push_back("first");
                           e->stopImmediatePropagation();
                         }));
  leaf->addEventListener("now", recorder(log, "second"));
  // The root listens for both types and both events bubble, so a missing "root" in the log shows
  // that the stop worked rather than that nobody was listening.
  root->addEventListener("stop", recorder(log, "root"));
  root->addEventListener("now", recorder(log, "root"));

  leaf->dispatchEvent(event("stop", true));
  EXPECT_EQ(log, (Log{"first", "second"}));  // the same object finishes, the parent is skipped
  log.clear();
  leaf->dispatchEvent(event("now", true));
  EXPECT_EQ(log, (Log{"first"}));
}

TEST(EventDispatcherTest, TargetsAndDefaultAction) {
  auto owner = make<EventDispatcher>();
  // A dispatcher made with an owner sends events on the owner's behalf, so listeners see the owner
  // as target and as current target.
  auto d = make<EventDispatcher>(owner.get());
  // These raw pointers are only compared with the owner, which lives to the end of the test.
  Object* seenTarget = nullptr;
  Object* seenCurrent = nullptr;
  d->addEventListener("x", Function([&](Event* e) {
                        seenTarget = e->target();
                        seenCurrent = e->currentTarget();
                        e->preventDefault();
                      }));
  auto cancelable = event("x", false, true);
  // dispatchEvent() returns false once a listener has prevented the default action of a cancelable
  // event.
  EXPECT_FALSE(d->dispatchEvent(cancelable));
  EXPECT_TRUE(cancelable->isDefaultPrevented());
  EXPECT_EQ(seenTarget, owner.get());
  EXPECT_EQ(seenCurrent, owner.get());
  // The current target has meaning only while listeners run and is null again after the dispatch.
  EXPECT_EQ(cancelable->currentTarget(), nullptr);
  EXPECT_TRUE(d->dispatchEvent(event("x")));  // not cancelable: nothing to prevent
}

TEST(EventDispatcherTest, ADispatchedEventIsClonedWhenSentAgain) {
  auto a = make<EventDispatcher>();
  auto b = make<EventDispatcher>();
  std::vector<Ref<Event>> seen;
  // Each event is held by a Ref, so both objects stay alive and comparing them by address below is
  // meaningful.
  const Function keep([&seen](Event* e) { seen.emplace_back(e); });
  a->addEventListener(TimerEvent::TIMER, keep);
  b->addEventListener(TimerEvent::TIMER, keep);
  auto e = make<TimerEvent>(std::string(TimerEvent::TIMER));
  a->dispatchEvent(e);
  // The event already has a target from the first dispatch, so b's listener gets a clone. The
  // original keeps a as its target.
  b->dispatchEvent(e);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], e);
  EXPECT_NE(seen[1], e);
  EXPECT_EQ(seen[1]->target(), b.get());
  // The clone is still a TimerEvent, though dispatchEvent() was given it as an event of any class.
  EXPECT_EQ(seen[1]->classInfo().name(), "TimerEvent");
  EXPECT_EQ(e->target(), a.get());
  // The phase stays at 2, the target phase, after the dispatch has ended.
  EXPECT_EQ(e->toString(),
            "[TimerEvent type=\"timer\" bubbles=false cancelable=false eventPhase=2]");
}

// These events were never dispatched, so their phase prints as 0.
TEST(EventDispatcherTest, EventClassesCloneWithTheirFields) {
  const Ref<Event> events[] = {
      make<IOErrorEvent>(std::string(IOErrorEvent::IO_ERROR), false, false, "no such file", 2035),
      make<SecurityErrorEvent>(std::string(SecurityErrorEvent::SECURITY_ERROR), true, false,
                               "outside", 0),
      make<ProgressEvent>(std::string(ProgressEvent::PROGRESS), false, false, 512, 1024),
  };
  const char* const texts[] = {
      "[IOErrorEvent type=\"ioError\" bubbles=false cancelable=false eventPhase=0 text=\"no such "
      "file\"]",
      "[SecurityErrorEvent type=\"securityError\" bubbles=true cancelable=false eventPhase=0 "
      "text=\"outside\"]",
      "[ProgressEvent type=\"progress\" bubbles=false cancelable=false eventPhase=0 "
      "bytesLoaded=512 bytesTotal=1024]",
  };
  for (size_t i = 0; i < std::size(events); ++i) {
    const Ref<Event> copy = events[i]->clone();
    // Comparing addresses checks that copy and original share one ClassInfo object, which is
    // stricter than equal class names. It would fail if a class inherited clone() from its base
    // and came back as that base.
    EXPECT_EQ(&copy->classInfo(), &events[i]->classInfo());
    EXPECT_EQ(copy->toString(), texts[i]);
  }
}

// A dispatch runs the listeners present when it began. In the first round "removed" still runs and
// "late" does not, and in the second it is the other way round.
TEST(EventDispatcherTest, ListenersChangedDuringDispatchTakeEffectNextTime) {
  auto d = make<EventDispatcher>();
  Log log;
  const Function late = recorder(log, "late");
  const Function removed = recorder(log, "removed");
  // The dispatcher is captured weakly because it stores this Function. A strong reference would
  // form a cycle and neither would be freed. The capture named d hides the outer variable.
  d->addEventListener("x", Function([&, d = Weak<EventDispatcher>(d)](Event*) {
                        log.push_back("changer");
                        d.get()->addEventListener("x", late);
                        d.get()->removeEventListener("x", removed);
                      }));
  d->addEventListener("x", removed);
  d->dispatchEvent(event("x"));
  EXPECT_EQ(log, (Log{"changer", "removed"}));
  log.clear();
  // The changer adds "late" again in this round, but a repeated registration is ignored, so it is
  // logged once.
  d->dispatchEvent(event("x"));
  EXPECT_EQ(log, (Log{"changer", "late"}));
}

TEST(EventDispatcherTest, ListenersTakeTheEventOrNothingOfTheRightClass) {
  auto d = make<EventDispatcher>();
  int plain = 0;
  // A listener may declare no parameter, and the event is then dropped instead of raising an
  // argument error.
  d->addEventListener("x", Function([&plain] { ++plain; }));
  d->dispatchEvent(event("x"));
  EXPECT_EQ(plain, 1);
  // The plain Event cannot be converted to the declared TimerEvent. The TypeError appears at
  // dispatch, not at registration, and passes out of dispatchEvent().
  d->addEventListener("y", Function([](TimerEvent*) {}));
  EXPECT_THROW(d->dispatchEvent(event("y")), TypeError);
  // An empty Function is refused when it is added.
  EXPECT_THROW(d->addEventListener("z", Function()), TypeError);
}

TEST(EventDispatcherTest, WeakListenersDoNotKeepTheirObjectAlive) {
  auto d = make<EventDispatcher>();
  int calls = 0;
  auto listener = make<Listener>(&calls);
  const Weak<Listener> watch(listener);
  // Only the first registration asks for a weak listener, but a Function bound to a member holds
  // its object weakly in any case, so neither keeps the listener alive.
  d->addEventListener("x", Function(listener, &Listener::onEvent), false, 0, true);
  d->addEventListener("y", Function(listener, &Listener::onEvent));
  d->dispatchEvent(event("x"));
  EXPECT_EQ(calls, 1);
  listener = nullptr;
  EXPECT_TRUE(watch.expired());
  // Registrations whose object has died no longer count as listeners, and dispatching to them does
  // nothing.
  EXPECT_FALSE(d->hasEventListener("x"));
  EXPECT_FALSE(d->hasEventListener("y"));
  d->dispatchEvent(event("x"));
  d->dispatchEvent(event("y"));
  EXPECT_EQ(calls, 1);
}

// Dispatchers take their turn in the order in which each first listened for frames: b, a, c.
// Priority only sorts the listeners within one dispatcher, so b2 runs ahead of b.
TEST(EventDispatcherTest, EnterFrameReachesListeningDispatchersInRegistrationOrder) {
  testsupport::VirtualClock clock;
  auto a = make<EventDispatcher>();
  auto b = make<EventDispatcher>();
  auto c = make<EventDispatcher>();
  Log log;
  const Function onB = recorder(log, "b");
  b->addEventListener(Event::ENTER_FRAME, onB);
  a->addEventListener(Event::ENTER_FRAME, recorder(log, "a"));
  c->addEventListener(Event::ENTER_FRAME, recorder(log, "c"));
  b->addEventListener(Event::ENTER_FRAME, recorder(log, "b2"), false, 1);
  clock.step();
  EXPECT_EQ(log, (Log{"b2", "b", "a", "c"}));
  log.clear();
  c = nullptr;                                                         // gone: no more frames
  a->removeEventListener(Event::ENTER_FRAME, recorder(log, "other"));  // not registered
  clock.step();
  EXPECT_EQ(log, (Log{"b2", "b", "a"}));
}

// One listener keeps its event, another stops its propagation: every other dispatcher still
// gets an event of its own, untouched by those.
TEST(EventDispatcherTest, EnterFrameDispatchesNeverShareAKeptOrStoppedEvent) {
  testsupport::VirtualClock clock;
  auto a = make<EventDispatcher>();
  auto b = make<EventDispatcher>();
  auto c = make<EventDispatcher>();
  Ref<Event> kept;
  Log log;
  // The listener logs a wrong target or an already stopped event next to its name, so the plain
  // names expected below prove that neither occurred. The self pointer is compared and never
  // followed.
  auto look = [&](EventDispatcher* self, const char* name, bool keep, bool stop) {
    return Function([&log, &kept, self, name, keep, stop](Event* e) {
      log.push_back(std::string(name) + (e->target() == self ? "" : " wrong target") +
                    (e->propagationStopped() ? " stopped" : ""));
      if (stop) e->stopPropagation();
      if (keep) kept = e;
    });
  };
  a->addEventListener(Event::ENTER_FRAME, look(a.get(), "a", true, false));
  b->addEventListener(Event::ENTER_FRAME, look(b.get(), "b", false, true));
  c->addEventListener(Event::ENTER_FRAME, look(c.get(), "c", false, false));
  clock.step();
  ASSERT_TRUE(kept);
  // The first kept event is still held when a's next one is dispatched, so the two cannot share an
  // address.
  const Event* first = kept.get();
  clock.step();
  EXPECT_EQ(log, (Log{"a", "b", "c", "a", "b", "c"}));
  EXPECT_NE(kept.get(), first);
  EXPECT_EQ(kept->target(), a.get());  // a kept event stays as its dispatch left it
  EXPECT_EQ(kept->eventPhase(), EventPhase::AT_TARGET);
}

}  // namespace
}  // namespace host::events
