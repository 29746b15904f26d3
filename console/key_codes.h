// The key bytes that every reader of the keyboard queue shares. A typed
// character is one byte (Ctrl with a letter gives its control character);
// a key without a character is the byte 0 followed by one of the extended
// codes below, which the console queues and the speech, chooser, review
// and braille units read. One name per code: code that reads keys takes
// its names from here.
#pragma once

namespace lq::keys {

// Characters, and the control characters the units give a meaning to.
inline constexpr unsigned char kCtrlB = 2;
inline constexpr unsigned char kCtrlC = 3;
inline constexpr unsigned char kCtrlD = 4;
inline constexpr unsigned char kBackspace = 8;
inline constexpr unsigned char kTab = 9;
inline constexpr unsigned char kCtrlEnter = 10;
inline constexpr unsigned char kCtrlK = 11;
inline constexpr unsigned char kCtrlL = 12;
inline constexpr unsigned char kEnter = 13;
inline constexpr unsigned char kCtrlS = 19;
inline constexpr unsigned char kCtrlU = 21;
inline constexpr unsigned char kCtrlV = 22;
inline constexpr unsigned char kCtrlY = 25;
inline constexpr unsigned char kEscape = 27;
inline constexpr unsigned char kCtrlBackslash = 28;
inline constexpr unsigned char kCtrlBackspace = 127;

// Extended codes (after a 0 byte). Shift is not told apart from the plain
// key, but for Tab and Insert.
inline constexpr unsigned char kShiftTab = 15;
inline constexpr unsigned char kF1 = 59;
inline constexpr unsigned char kF2 = 60;
inline constexpr unsigned char kF3 = 61;
inline constexpr unsigned char kF4 = 62;
inline constexpr unsigned char kF5 = 63;
inline constexpr unsigned char kF6 = 64;
inline constexpr unsigned char kF7 = 65;
inline constexpr unsigned char kF8 = 66;
inline constexpr unsigned char kF9 = 67;
inline constexpr unsigned char kF10 = 68;
inline constexpr unsigned char kF11 = 69;
inline constexpr unsigned char kF12 = 70;
inline constexpr unsigned char kHome = 71;
inline constexpr unsigned char kUp = 72;
inline constexpr unsigned char kPgUp = 73;
inline constexpr unsigned char kLeft = 75;
inline constexpr unsigned char kRight = 77;
inline constexpr unsigned char kEnd = 79;
inline constexpr unsigned char kDown = 80;
inline constexpr unsigned char kPgDn = 81;
inline constexpr unsigned char kInsert = 82;
inline constexpr unsigned char kDelete = 83;
inline constexpr unsigned char kCtrlF1 = 94;
inline constexpr unsigned char kCtrlF2 = 95;
inline constexpr unsigned char kCtrlF3 = 96;
inline constexpr unsigned char kCtrlF4 = 97;
inline constexpr unsigned char kCtrlF5 = 98;
inline constexpr unsigned char kCtrlF6 = 99;
inline constexpr unsigned char kCtrlF7 = 100;
inline constexpr unsigned char kCtrlF8 = 101;
inline constexpr unsigned char kCtrlF9 = 102;
inline constexpr unsigned char kCtrlF10 = 103;
inline constexpr unsigned char kCtrlF11 = 104;
inline constexpr unsigned char kCtrlF12 = 105;
inline constexpr unsigned char kCtrlUp = 113;
inline constexpr unsigned char kCtrlDown = 114;
inline constexpr unsigned char kCtrlLeft = 115;
inline constexpr unsigned char kCtrlRight = 116;
inline constexpr unsigned char kCtrlEnd = 117;
inline constexpr unsigned char kCtrlPgDn = 118;
inline constexpr unsigned char kCtrlHome = 119;
inline constexpr unsigned char kCtrlPgUp = 132;
inline constexpr unsigned char kShiftInsert = 254;  // paste
inline constexpr unsigned char kCtrlInsert = 255;   // copy

// Alt with a letter or a digit (Ctrl+Alt in the window).
inline constexpr unsigned char kAltQ = 16;
inline constexpr unsigned char kAltE = 18;
inline constexpr unsigned char kAltDigitFirst = 120;  // Alt+1 ... Alt+9, then Alt+0
inline constexpr unsigned char kAltDigitLast = 129;

// Not keys: the console queues these when its window or terminal gains or
// loses the focus, so that a wait for a key can tell the user where they are.
inline constexpr unsigned char kFocusGained = 222;
inline constexpr unsigned char kFocusLost = 223;

}  // namespace lq::keys
