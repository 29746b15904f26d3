// How the window's keyboard reaches the console: SDL key codes become the
// console's virtual keys and modifier state, and typed text becomes
// Windows-1252 characters. Pure functions, so that the tables are tested
// without a display.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace lq::console {

// Keys the console has no name for (punctuation, keys of other layouts).
constexpr int kVkUnknown = 255;

// The virtual key of a key event: letters and digits by the character the
// layout puts on the key, named keys by their SDL code, the keypad by its
// position (arrows and Home/End... while Num Lock is off, as Windows has
// them). Ctrl+Pause is Ctrl+Break.
int virtualKeyFor(const SDL_Keysym& key);

// The console's modifier bits for an SDL modifier state. The right Alt key
// is AltGr, which types the third character of a key on the Brazilian
// ABNT2 keyboard: it is not reported as Alt.
unsigned modifiersFor(Uint16 sdlModifiers);

// Whether text typed while these modifiers were down is a typed character:
// Ctrl and the left Alt make keys into commands, which type nothing.
bool typesText(Uint16 sdlModifiers);

// Whether an auto-repeated key-down is handed to the console. A held chord
// key of braille typing adds nothing by repeating, so it is dropped there;
// every other key repeats as it does on Windows.
bool deliversRepeat(int virtualKey, unsigned modifiers, int brailleMode);

// Whether a key release is handed to the console. A key released while
// Alt is held without Ctrl, and F10, are system keys, whose releases the
// console's key-up rules do not see: Alt+letter must not type a blank in
// braille typing.
bool deliversRelease(int virtualKey, unsigned modifiers);

// Text from SDL (UTF-8) as the Windows-1252 characters the console queues;
// a character with no Windows-1252 form becomes "?".
std::string typedCharacters(std::string_view utf8);

// Grid cells as the window's font draws them: UTF-8, with control bytes and
// the bytes Windows-1252 leaves undefined shown as "?".
std::string cellTextUtf8(std::string_view cp1252);

}  // namespace lq::console
