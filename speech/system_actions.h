// The two actions that reach outside the program, offered from the line
// editor: hearing the battery state and opening a web address, a document
// or a program by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lq::speech {

struct SystemActionsState {
  // Where the kernel lists the power supplies; tests point it at a fake tree.
  std::string powerSupplyDir = "/sys/class/power_supply";
  // Opens whatever has no program of its own in the settings file.
  std::string desktopOpener = "xdg-open";
};

SystemActionsState& systemActionsState();
void resetSystemActions();

// What the power supplies report. acOnline: 1 on mains power, 0 running on
// the battery, -1 unknown.
// The charge of batteries that do not tell it.
constexpr int kUnknownCharge = -1;

struct BatteryStatus {
  bool hasBattery = false;
  int percent = 0;  // kUnknownCharge when a battery gives no figure
  int acOnline = -1;
};

// Reads the power supplies under dir: the system batteries' combined charge
// (peripheral batteries such as a mouse's do not count) and the mains state.
BatteryStatus readBatteryStatus(const std::string& dir);

// Speaks the charge ("85%"), "_CARDESC" when it is not known, or
// "_SEMBAT" without a battery; then "_SEMENER" when running on the battery.
void speakBattery();

// The program to start and its arguments (the program itself first).
struct LinkCommand {
  std::vector<std::string> argv;
};

// Chooses how to open target from folder cwd: web addresses go to
// "PROG.HTM" of "LOQUAX", ".EXE" and ".COM" names are started themselves,
// other extensions go to "PROG.<EXT>"; what has no program set is handed to
// the desktop's opener. The target is always one argument of its own.
LinkCommand linkCommand(std::string_view target, const std::string& cwd);

// Starts the command detached from the program (its own session, no
// terminal, never left a zombie), in folder cwd. False when it could not be
// started at all.
bool startDetached(const LinkCommand& command, const std::string& cwd);

// Opens a target (at most 255 characters) once speech has ended. A target
// that cannot be started is answered with a beep.
void openLink(std::string_view target);

}  // namespace lq::speech
