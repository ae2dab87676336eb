// The runtime's key codes for the keyboard's keys (letters 65-90, digits 48-57,
// Shift 16, Ctrl 17, Command 15, Enter 13, Escape 27, arrows 37-40, Space 32,
// Backspace 8, ...), and the character a key types on a US layout.
#pragma once

#include <cstdint>

namespace host::runtime {

struct MappedKey {
  uint32_t keyCode = 0;  // 0: the key has no code and sends nothing
  uint32_t keyLocation = 0;
};

// `sdlKeycode` is an SDL_Keycode.
MappedKey mapSdlKey(int32_t sdlKeycode);

// The character the key types (0 for none).
uint32_t charCodeFor(uint32_t keyCode, uint32_t keyLocation, bool shift);

}  // namespace host::runtime
