// The display through BRLTTY's BrlAPI (libbrlapi).
#include <brlapi.h>

#include <string>

#include "braille/display_link.h"
#include "platform/text_encoding.h"

namespace lq::braille {
namespace {

// The library reports errors in answers it reads later through this
// handler; its default one ends the program, which must never happen to a
// user's work. The error only marks the link as lost.
bool& linkLost() {
  static bool lost = false;
  return lost;
}

void BRLAPI_STDCALL noteException(int, brlapi_packetType_t, const void*, size_t) {
  linkLost() = true;
}

// Our own terminal when the library can tell it (a text console, an xterm
// window), else the root of the terminal tree, as screen readers do.
bool takeDisplay() {
  if (brlapi_enterTtyMode(BRLAPI_TTY_DEFAULT, nullptr) >= 0) return true;
  return brlapi_enterTtyModeWithPath(nullptr, 0, nullptr) >= 0;
}

// Only the keys the console has a use for: BRLTTY keeps every other one.
void acceptNavigationKeys() {
  brlapi_ignoreAllKeys();
  const brlapi_keyCode_t commands[] = {
      BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNUP,   BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNDN,
      BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_TOP,    BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_BOT,
      BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINLT, BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINRT,
  };
  brlapi_acceptKeys(brlapi_rangeType_key, commands, sizeof commands / sizeof commands[0]);
  const brlapi_keyCode_t blocks[] = {BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_ROUTE};
  brlapi_acceptKeys(brlapi_rangeType_command, blocks, 1);
  const brlapi_keyCode_t symbols[] = {BRLAPI_KEY_TYPE_SYM};
  brlapi_acceptKeys(brlapi_rangeType_type, symbols, 1);
}

bool commandOf(brlapi_keyCode_t code, DisplayKey& key) {
  const brlapi_keyCode_t command = code & BRLAPI_KEY_CODE_MASK;
  key.kind = DisplayKey::Kind::command;
  if ((command & BRLAPI_KEY_CMD_BLK_MASK) == BRLAPI_KEY_CMD_ROUTE) {
    key.command = DisplayCommand::route;
    key.argument = static_cast<int>(command & BRLAPI_KEY_CMD_ARG_MASK);
    return true;
  }
  switch (command | BRLAPI_KEY_TYPE_CMD) {
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNUP:
      key.command = DisplayCommand::lineUp;
      return true;
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_LNDN:
      key.command = DisplayCommand::lineDown;
      return true;
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_TOP:
      key.command = DisplayCommand::top;
      return true;
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_BOT:
      key.command = DisplayCommand::bottom;
      return true;
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINLT:
      key.command = DisplayCommand::panLeft;
      return true;
    case BRLAPI_KEY_TYPE_CMD | BRLAPI_KEY_CMD_FWINRT:
      key.command = DisplayCommand::panRight;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool linkOpen(int& fd, int& cells) {
  brlapi_setExceptionHandler(noteException);
  linkLost() = false;
  brlapi_connectionSettings_t settings{};  // BRLAPI_HOST and BRLAPI_AUTH, or the defaults
  fd = brlapi_openConnection(&settings, nullptr);
  if (fd < 0) return false;
  unsigned int columns = 0;
  unsigned int lines = 0;
  if (!takeDisplay() || brlapi_getDisplaySize(&columns, &lines) < 0 || columns == 0) {
    brlapi_closeConnection();
    return false;
  }
  acceptNavigationKeys();
  cells = static_cast<int>(columns * (lines == 0 ? 1 : lines));
  return !linkLost();
}

bool linkWrite(const DisplayText& shown) {
  const std::string text = toUtf8(shown.text);
  brlapi_writeArguments_t arguments = BRLAPI_WRITEARGUMENTS_INITIALIZER;
  arguments.regionBegin = 1;
  arguments.regionSize = static_cast<int>(shown.text.size());
  arguments.text = text.c_str();
  arguments.textSize = static_cast<int>(text.size());
  arguments.cursor = shown.cursorCell;
  arguments.charset = "UTF-8";
  return brlapi_write(&arguments) >= 0 && !linkLost();
}

LinkRead linkReadKey(DisplayKey& key) {
  brlapi_keyCode_t code = 0;
  const int n = brlapi_readKey(0, &code);
  if (n < 0 || linkLost()) return LinkRead::lost;
  if (n == 0) return LinkRead::none;
  if ((code & BRLAPI_KEY_TYPE_MASK) == BRLAPI_KEY_TYPE_CMD) {
    return commandOf(code, key) ? LinkRead::key : LinkRead::ignored;
  }
  key.kind = DisplayKey::Kind::symbol;
  key.keysym = static_cast<uint32_t>(code & BRLAPI_KEY_CODE_MASK);
  return LinkRead::key;
}

void linkClose() {
  brlapi_closeConnection();
}

}  // namespace lq::braille
