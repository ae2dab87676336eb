/*
 * Translates SDL's keys into key codes with a location, and key codes into the characters they
 * type. mapSdlKey computes the runs of letters, digits and function keys by offset and looks the
 * rest up in a table. charCodeFor works on key codes alone, without SDL, and its shifted
 * characters are those of a US keyboard. Neither function keeps any state.
 */
#include "host/runtime/KeyMapping.h"

#include <SDL.h>

#include "host/events/KeyboardEvent.h"

namespace host::runtime {

namespace {

using events::KeyLocation;

// Several SDL keys may share a keyCode and differ in location: both Shift keys are 16, one left
// and one right.
struct Entry {
  SDL_Keycode sdl;
  uint32_t keyCode;
  uint32_t location;
};

constexpr Entry kKeys[] = {
    {SDLK_BACKSPACE, 8, KeyLocation::STANDARD},
    {SDLK_TAB, 9, KeyLocation::STANDARD},
    {SDLK_RETURN, 13, KeyLocation::STANDARD},
    {SDLK_KP_ENTER, 13, KeyLocation::NUM_PAD},
    {SDLK_LGUI, 15, KeyLocation::LEFT},
    {SDLK_RGUI, 15, KeyLocation::RIGHT},
    {SDLK_LSHIFT, 16, KeyLocation::LEFT},
    {SDLK_RSHIFT, 16, KeyLocation::RIGHT},
    {SDLK_LCTRL, 17, KeyLocation::LEFT},
    {SDLK_RCTRL, 17, KeyLocation::RIGHT},
    {SDLK_LALT, 18, KeyLocation::LEFT},
    {SDLK_RALT, 18, KeyLocation::RIGHT},
    {SDLK_PAUSE, 19, KeyLocation::STANDARD},
    {SDLK_CAPSLOCK, 20, KeyLocation::STANDARD},
    {SDLK_ESCAPE, 27, KeyLocation::STANDARD},
    {SDLK_SPACE, 32, KeyLocation::STANDARD},
    {SDLK_PAGEUP, 33, KeyLocation::STANDARD},
    {SDLK_PAGEDOWN, 34, KeyLocation::STANDARD},
    {SDLK_END, 35, KeyLocation::STANDARD},
    {SDLK_HOME, 36, KeyLocation::STANDARD},
    {SDLK_LEFT, 37, KeyLocation::STANDARD},
    {SDLK_UP, 38, KeyLocation::STANDARD},
    {SDLK_RIGHT, 39, KeyLocation::STANDARD},
    {SDLK_DOWN, 40, KeyLocation::STANDARD},
    {SDLK_INSERT, 45, KeyLocation::STANDARD},
    {SDLK_DELETE, 46, KeyLocation::STANDARD},
    {SDLK_KP_MULTIPLY, 106, KeyLocation::NUM_PAD},
    {SDLK_KP_PLUS, 107, KeyLocation::NUM_PAD},
    {SDLK_KP_MINUS, 109, KeyLocation::NUM_PAD},
    {SDLK_KP_PERIOD, 110, KeyLocation::NUM_PAD},
    {SDLK_KP_DIVIDE, 111, KeyLocation::NUM_PAD},
    {SDLK_NUMLOCKCLEAR, 144, KeyLocation::STANDARD},
    {SDLK_SCROLLLOCK, 145, KeyLocation::STANDARD},
    {SDLK_SEMICOLON, 186, KeyLocation::STANDARD},
    {SDLK_EQUALS, 187, KeyLocation::STANDARD},
    {SDLK_COMMA, 188, KeyLocation::STANDARD},
    {SDLK_MINUS, 189, KeyLocation::STANDARD},
    {SDLK_PERIOD, 190, KeyLocation::STANDARD},
    {SDLK_SLASH, 191, KeyLocation::STANDARD},
    {SDLK_BACKQUOTE, 192, KeyLocation::STANDARD},
    {SDLK_LEFTBRACKET, 219, KeyLocation::STANDARD},
    {SDLK_BACKSLASH, 220, KeyLocation::STANDARD},
    {SDLK_RIGHTBRACKET, 221, KeyLocation::STANDARD},
    {SDLK_QUOTE, 222, KeyLocation::STANDARD},
};

// Characters of the punctuation keys, unshifted and shifted.
struct Punctuation {
  uint32_t keyCode;
  char plain, shifted;
};
// These key codes also stand in kKeys. A punctuation key added only there would be mapped but type
// nothing, as charCodeFor would return 0.
constexpr Punctuation kPunctuation[] = {
    {186, ';', ':'},  {187, '=', '+'}, {188, ',', '<'},  {189, '-', '_'},
    {190, '.', '>'},  {191, '/', '?'}, {192, '`', '~'},  {219, '[', '{'},
    {220, '\\', '|'}, {221, ']', '}'}, {222, '\'', '"'},
};

}  // namespace

MappedKey mapSdlKey(int32_t sdlKeycode) {
  const SDL_Keycode k = sdlKeycode;
  // SDL's letters are the lowercase ASCII codes, the result the uppercase ones: SDLK_c is 65 + 2 =
  // 67. Shift plays no part here.
  if (k >= SDLK_a && k <= SDLK_z) return {static_cast<uint32_t>(65 + (k - SDLK_a)), 0};
  if (k >= SDLK_0 && k <= SDLK_9) return {static_cast<uint32_t>(48 + (k - SDLK_0)), 0};
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
    return {static_cast<uint32_t>(97 + (k - SDLK_KP_1)), KeyLocation::NUM_PAD};
  // SDL numbers the keypad's 0 after its 9, so it needs a case of its own; the formula above would
  // give 97 + 9 = 106, the multiply key.
  if (k == SDLK_KP_0) return {96, KeyLocation::NUM_PAD};
  if (k >= SDLK_F1 && k <= SDLK_F12) return {static_cast<uint32_t>(112 + (k - SDLK_F1)), 0};
  // SDL's codes jump between F12 and F13 while the key codes run on, from 123 to 124, hence two
  // ranges.
  if (k >= SDLK_F13 && k <= SDLK_F15) return {static_cast<uint32_t>(124 + (k - SDLK_F13)), 0};
  for (const Entry& e : kKeys) {
    if (e.sdl == k) return {e.keyCode, e.location};
  }
  // A key found in no range and not in the table gives a default MappedKey.
  return {};
}

// Returns 0 for a key that types no character, such as an arrow. Only `shift` picks the case of a
// letter; Caps Lock is not looked at here.
uint32_t charCodeFor(uint32_t keyCode, uint32_t keyLocation, bool shift) {
  if (keyCode >= 65 && keyCode <= 90) return shift ? keyCode : keyCode + 32;
  if (keyCode >= 48 && keyCode <= 57) {
    if (!shift || keyLocation == KeyLocation::NUM_PAD) return keyCode;
    // The string is ordered by digit, from 0: Shift with 2 (key code 50) takes index 2, '@'.
    return static_cast<uint32_t>(")!@#$%^&*("[keyCode - 48]);
  }
  // The keypad's digits, whatever `shift` says: 101 gives 53, '5'.
  if (keyCode >= 96 && keyCode <= 105) return 48 + (keyCode - 96);
  switch (keyCode) {
    case 8:
      return 8;
    case 9:
      return 9;
    case 13:
      return 13;
    case 27:
      return 27;
    case 32:
      return 32;
    // Delete gives the ASCII delete character; its key code 46 taken as a character would be a
    // period.
    case 46:
      return 127;
    case 106:
      return '*';
    case 107:
      return '+';
    case 109:
      return '-';
    case 110:
      return '.';
    case 111:
      return '/';
    default:
      break;
  }
  for (const Punctuation& p : kPunctuation) {
    if (p.keyCode == keyCode) return static_cast<uint32_t>(shift ? p.shifted : p.plain);
  }
  return 0;
}

}  // namespace host::runtime
