/*
 * Calls NativeInput the way a window would, with mouse, finger and key actions, and compares the
 * events that reach the stage, as short strings in order, with the expected list. NativeInput
 * keeps state between calls, such as the pressed button, the fingers that are down and the
 * modifier keys, so the order of calls in a test matters. The static touch mode decides whether
 * touch events are sent beside the mouse events. The last tests check the key tables and the touch
 * mode setting by themselves.
 */
#include "host/runtime/NativeInput.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/display/Sprite.h"
#include "host/display/Stage.h"
#include "host/events/KeyboardEvent.h"
#include "host/events/MouseEvent.h"
#include "host/events/TouchEvent.h"
#include "host/runtime/KeyMapping.h"
#include "host/ui/Multitouch.h"

namespace host::runtime {
namespace {

using Log = std::vector<std::string>;

std::string num(double v) { return std::to_string(static_cast<int>(v)); }

// Records every native input event on the stage in a short form:
//   mouseDown 10,20 held     touchBegin#1* 10,20 (* primary)     keyDown 65 'a' shift
class Recorder {
 public:
  // The listeners capture this, so the recorder must stay at its address for as long as the stage
  // sends events.
  explicit Recorder(display::Stage& stage) {
    for (auto type : {"mouseDown", "mouseMove", "mouseUp", "mouseWheel"}) {
      stage.addEventListener(type, Function([this](events::MouseEvent* e) {
                               std::string s = e->type() + " " + num(e->stageX()) + "," +
                                               num(e->stageY()) + (e->buttonDown() ? " held" : "");
                               if (e->delta()) s += " delta " + std::to_string(e->delta());
                               if (e->ctrlKey()) s += " ctrl";
                               log.push_back(s);
                             }));
    }
    for (auto type : {"touchBegin", "touchMove", "touchEnd"}) {
      stage.addEventListener(type, Function([this](events::TouchEvent* e) {
                               log.push_back(e->type() + "#" + std::to_string(e->touchPointID()) +
                                             (e->isPrimaryTouchPoint() ? "* " : " ") +
                                             num(e->stageX()) + "," + num(e->stageY()));
                             }));
    }
    for (auto type : {"keyDown", "keyUp"}) {
      stage.addEventListener(type, Function([this](events::KeyboardEvent* e) {
                               std::string s = e->type() + " " + std::to_string(e->keyCode());
                               if (e->charCode())
                                 s += " '" + std::string(1, char(e->charCode())) + "'";
                               if (e->shiftKey()) s += " shift";
                               if (e->ctrlKey()) s += " ctrl";
                               if (e->altKey()) s += " alt";
                               log.push_back(s);
                             }));
    }
    stage.addEventListener("mouseLeave", Function([this] { log.push_back("mouseLeave"); }));
  }
  // Hands over the log and leaves it empty, so the next expectation sees just the events sent
  // since this call.
  Log take() { return std::exchange(log, {}); }

 private:
  Log log;
};

class NativeInputTest : public ::testing::Test {
 protected:
  void TearDown() override { ui::Multitouch::resetForTests(); }
  // Members are built in this order, and both the recorder and the input need the stage to exist
  // first.
  Ref<display::Stage> stage = make<display::Stage>(640, 1136);
  Recorder recorder{*stage};
  NativeInput input{stage};
};

TEST_F(NativeInputTest, MouseSendsMouseEventsAndATouchPointInTouchPointMode) {
  // In the default mode the mouse gives no touch events. The button state changes before the event
  // goes out, so mouseDown already says held and mouseUp no longer does.
  input.mouseMove(1, 2);
  input.mouseButton(true, 3, 4);
  input.mouseButton(true, 3, 4);  // no second press without a release
  input.mouseMove(5, 6);
  input.mouseButton(false, 7, 8);
  input.mouseWheel(7, 8, -3);
  input.mouseLeave();
  EXPECT_EQ(recorder.take(), (Log{"mouseMove 1,2", "mouseDown 3,4 held", "mouseMove 5,6 held",
                                  "mouseUp 7,8", "mouseWheel 7,8 delta -3", "mouseLeave"}));

  ui::Multitouch::setInputMode("touchPoint");
  // A move without the button is no touch, so it gives a mouse event alone. From press to release
  // the mouse is touch 0, and its touch event comes before the mouse event.
  input.mouseMove(1, 2);
  input.mouseButton(true, 3, 4);
  input.mouseMove(5, 6);
  input.mouseButton(false, 7, 8);
  EXPECT_EQ(recorder.take(),
            (Log{"mouseMove 1,2", "touchBegin#0* 3,4", "mouseDown 3,4 held", "touchMove#0* 5,6",
                 "mouseMove 5,6 held", "touchEnd#0* 7,8", "mouseUp 7,8"}));
}

TEST_F(NativeInputTest, FingersAreTouchPointsAndThePrimaryOneIsAlsoTheMouse) {
  ui::Multitouch::setInputMode("touchPoint");
  // A finger is primary if no other is down when it lands, and it alone drives the mouse. Finger 3
  // qualifies; when it lifts, finger 4 does not take over, and finger 5 lands while 4 is still
  // down. Finger 6 finds no other and is primary again.
  input.fingerDown(3, 10, 10);
  input.fingerDown(4, 20, 20);
  input.fingerMove(4, 21, 21);
  input.fingerMove(3, 11, 11);
  input.fingerUp(3, 12, 12);
  input.fingerDown(5, 30, 30);  // another finger is still down: not primary
  input.fingerUp(4, 22, 22);
  input.fingerUp(5, 31, 31);
  input.fingerDown(6, 40, 40);  // all up again: primary
  EXPECT_EQ(recorder.take(),
            (Log{"touchBegin#3* 10,10", "mouseDown 10,10 held", "touchBegin#4 20,20",
                 "touchMove#4 21,21", "touchMove#3* 11,11", "mouseMove 11,11 held",
                 "touchEnd#3* 12,12", "mouseUp 12,12", "touchBegin#5 30,30", "touchEnd#4 22,22",
                 "touchEnd#5 31,31", "touchBegin#6* 40,40", "mouseDown 40,40 held"}));
}

TEST_F(NativeInputTest, WithoutTouchPointModeOnlyThePrimaryFingerIsSeenAsTheMouse) {
  // The primary finger is tracked in this mode as well, so finger 1 leaves no trace in the log.
  input.fingerDown(0, 10, 10);
  input.fingerDown(1, 20, 20);
  input.fingerMove(1, 21, 21);
  input.fingerMove(0, 11, 11);
  input.fingerUp(1, 22, 22);
  input.fingerUp(0, 12, 12);
  EXPECT_EQ(recorder.take(),
            (Log{"mouseDown 10,10 held", "mouseMove 11,11 held", "mouseUp 12,12"}));
}

TEST_F(NativeInputTest, FingersMoveOnlyBetweenTheirOwnDownAndUp) {
  ui::Multitouch::setInputMode("touchPoint");
  // A move or release of a finger that is not down is dropped, so the log begins with the press at
  // 5,5.
  input.fingerMove(2, 1, 1);
  input.fingerUp(2, 1, 1);
  input.fingerDown(2, 5, 5);
  input.fingerDown(2, 6, 6);  // down again while down: a move
  EXPECT_TRUE(input.isFingerDown(2));
  input.fingerUp(2, 7, 7);
  EXPECT_FALSE(input.isFingerDown(2));
  EXPECT_EQ(recorder.take(), (Log{"touchBegin#2* 5,5", "mouseDown 5,5 held", "touchMove#2* 6,6",
                                  "mouseMove 6,6 held", "touchEnd#2* 7,7", "mouseUp 7,7"}));
}

TEST_F(NativeInputTest, KeysCarryModifiersAndGoToTheFocus) {
  // Modifiers follow from the key calls themselves and are updated before the event is sent: the
  // press of 16 already says shift and its release does not. They also mark mouse events, as the
  // press with ctrl held shows.
  input.key(true, 16);
  input.key(true, 65, 'A');
  input.key(false, 16);
  input.key(true, 15);  // Command counts as Ctrl
  input.mouseButton(true, 1, 1);
  input.key(false, 15);
  input.key(true, 18);
  input.key(false, 18);
  EXPECT_EQ(recorder.take(),
            (Log{"keyDown 16 shift", "keyDown 65 'A' shift", "keyUp 16", "keyDown 15 ctrl",
                 "mouseDown 1,1 held ctrl", "keyUp 15", "keyDown 18 alt", "keyUp 18"}));

  // The focused object is the target; the event bubbles on to the stage and can be
  // prevented.
  Ref<display::Sprite> focus = make<display::Sprite>();
  stage->addChild(focus);
  stage->setFocus(focus.get());
  Object* target = nullptr;
  bool prevented = false;
  stage->addEventListener("keyUp", Function([&](events::KeyboardEvent* e) {
                            target = e->target();
                            e->preventDefault();
                            // Reading the flag back shows that the event can be cancelled at all;
                            // otherwise preventDefault would have no effect.
                            prevented = e->isDefaultPrevented();
                          }));
  input.key(false, 13, 13);
  EXPECT_EQ(target, focus.get());
  EXPECT_TRUE(prevented);
}

TEST(KeyMappingTest, MapsKeyboardKeysToTheRuntimesKeyCodes) {
  struct Case {
    SDL_Keycode sdl;
    uint32_t keyCode, location;
  };
  // The rows show the location numbers: 1 for left, 2 for right, 3 for the number pad and 0 for
  // the rest. Both sides of a modifier share one key code. Ranges are checked at their ends, such
  // as F1 at 112 and F15 at 112 + 14 = 126. A key without a mapping gives 0 and not an error.
  const Case cases[] = {
      {SDLK_a, 65, 0},        {SDLK_z, 90, 0},        {SDLK_0, 48, 0},
      {SDLK_9, 57, 0},        {SDLK_LSHIFT, 16, 1},   {SDLK_RSHIFT, 16, 2},
      {SDLK_LCTRL, 17, 1},    {SDLK_RCTRL, 17, 2},    {SDLK_LGUI, 15, 1},
      {SDLK_LALT, 18, 1},     {SDLK_RETURN, 13, 0},   {SDLK_KP_ENTER, 13, 3},
      {SDLK_ESCAPE, 27, 0},   {SDLK_LEFT, 37, 0},     {SDLK_UP, 38, 0},
      {SDLK_RIGHT, 39, 0},    {SDLK_DOWN, 40, 0},     {SDLK_SPACE, 32, 0},
      {SDLK_BACKSPACE, 8, 0}, {SDLK_TAB, 9, 0},       {SDLK_DELETE, 46, 0},
      {SDLK_KP_0, 96, 3},     {SDLK_KP_9, 105, 3},    {SDLK_F1, 112, 0},
      {SDLK_F12, 123, 0},     {SDLK_F15, 126, 0},     {SDLK_SEMICOLON, 186, 0},
      {SDLK_QUOTE, 222, 0},   {SDLK_PAGEDOWN, 34, 0}, {SDLK_HOME, 36, 0},
      {SDLK_MENU, 0, 0},
  };
  for (const Case& c : cases) {
    const MappedKey k = mapSdlKey(c.sdl);
    EXPECT_EQ(k.keyCode, c.keyCode) << SDL_GetKeyName(c.sdl);
    EXPECT_EQ(k.keyLocation, c.location) << SDL_GetKeyName(c.sdl);
  }
}

TEST(KeyMappingTest, GivesTheCharacterAKeyTypes) {
  struct Case {
    uint32_t keyCode;
    bool shift;
    uint32_t charCode;
  };
  // Key codes are not characters: 96 is the number pad's 0, not a backquote. Shift picks the upper
  // sign of a US keyboard, so 49 gives 1 or an exclamation mark. Shift and the arrow keys type
  // nothing and give 0.
  const Case cases[] = {
      {65, false, 'a'}, {65, true, 'A'},    {49, false, '1'}, {49, true, '!'},  {32, false, ' '},
      {13, false, 13},  {8, false, 8},      {27, false, 27},  {96, false, '0'}, {107, true, '+'},
      {189, true, '_'}, {222, false, '\''}, {16, true, 0},    {37, false, 0},   {46, false, 127},
  };
  for (const Case& c : cases)
    EXPECT_EQ(charCodeFor(c.keyCode, 0, c.shift), c.charCode) << c.keyCode << " " << c.shift;
}

TEST(MultitouchTest, InputModeIsNoneOrTouchPoint) {
  // There is no fixture here, so this relies on earlier tests having put the mode back, and the
  // test resets it itself at the end.
  EXPECT_EQ(ui::Multitouch::inputMode(), "none");
  ui::Multitouch::setInputMode("touchPoint");
  EXPECT_EQ(ui::Multitouch::inputMode(), "touchPoint");
  EXPECT_THROW(ui::Multitouch::setInputMode("gestures"), ArgumentError);
  // A refused mode must leave the previous one in force.
  EXPECT_EQ(ui::Multitouch::inputMode(), "touchPoint");
  ui::Multitouch::setInputMode("none");
  EXPECT_FALSE(ui::Multitouch::isTouchPointMode());
  EXPECT_TRUE(ui::Multitouch::supportsTouchEvents());
  EXPECT_GE(ui::Multitouch::maxTouchPoints(), 2);
  ui::Multitouch::resetForTests();
}

}  // namespace
}  // namespace host::runtime
