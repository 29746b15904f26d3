// The battery state from the kernel's power-supply folder: one subfolder
// per supply, each with small text files ("type", "capacity", "online" ...).
#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "speech/speech.h"
#include "speech/system_actions.h"

namespace lq::speech {
namespace {

// The first line of a supply's file, or "" when it is missing.
std::string field(const std::string& supply, const char* name) {
  std::ifstream in(supply + "/" + name);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

// A field as a non-negative number, -1 when missing or not a number. At
// most 15 digits (a thousand megawatt-hours in microwatt-hours), so that
// the sums over every battery cannot overflow.
long long number(const std::string& supply, const char* name) {
  const std::string text = field(supply, name);
  if (text.empty() || text.size() > 15) return -1;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

struct Battery {
  long long energyNow, energyFull;  // microwatt-hours, -1 when not given
  long long chargeNow, chargeFull;  // microampere-hours, -1 when not given
  long long capacity;               // percent, -1 when not given
  std::string status;
};

std::vector<std::string> supplies(const std::string& dir) {
  std::vector<std::string> paths;
  DIR* d = opendir(dir.c_str());
  if (!d) return paths;
  while (const dirent* e = readdir(d)) {
    if (e->d_name[0] != '.') paths.push_back(dir + "/" + e->d_name);
  }
  closedir(d);
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Sums of now and full over every battery, when every battery gives both.
bool summed(const std::vector<Battery>& batteries, long long Battery::*now,
            long long Battery::*full, int& percent) {
  long long totalNow = 0;
  long long totalFull = 0;
  for (const Battery& b : batteries) {
    if (b.*now < 0 || b.*full <= 0) return false;
    totalNow += b.*now;
    totalFull += b.*full;
  }
  percent = static_cast<int>(
      std::llround(100.0 * static_cast<double>(totalNow) / static_cast<double>(totalFull)));
  return true;
}

// Every battery must tell its charge, or the sum is not known: a battery
// that gives no figure is not empty.
int combinedPercent(const std::vector<Battery>& batteries) {
  int percent = 0;
  if (!summed(batteries, &Battery::energyNow, &Battery::energyFull, percent) &&
      !summed(batteries, &Battery::chargeNow, &Battery::chargeFull, percent)) {
    long long total = 0;
    for (const Battery& b : batteries) {
      if (b.capacity < 0) return kUnknownCharge;
      total += b.capacity;
    }
    percent = static_cast<int>(total / static_cast<long long>(batteries.size()));
  }
  return std::clamp(percent, 0, 100);
}

// The batteries' own status, when they give one: 1 on mains, 0 off, -1
// unknown.
int acFromStatus(const std::vector<Battery>& batteries) {
  int ac = -1;
  for (const Battery& b : batteries) {
    if (b.status == "Discharging") return 0;
    if (b.status == "Charging" || b.status == "Full" || b.status == "Not charging") ac = 1;
  }
  return ac;
}

bool charging(const std::vector<Battery>& batteries) {
  return std::any_of(batteries.begin(), batteries.end(),
                     [](const Battery& b) { return b.status == "Charging"; });
}

}  // namespace

BatteryStatus readBatteryStatus(const std::string& dir) {
  BatteryStatus status;
  std::vector<Battery> batteries;
  // Only a supply that tells its state counts: some give no "online" file.
  bool mainsOn = false;
  bool mainsOff = false;
  for (const std::string& supply : supplies(dir)) {
    const std::string type = field(supply, "type");
    if (type == "Mains" || type == "USB") {
      const long long online = number(supply, "online");
      mainsOn = mainsOn || online == 1;
      mainsOff = mainsOff || online == 0;
    } else if (type == "Battery") {
      // A mouse's or a headset's battery says "Device"; only the system's count.
      if (field(supply, "scope") == "Device" || number(supply, "present") == 0) continue;
      batteries.push_back({number(supply, "energy_now"), number(supply, "energy_full"),
                           number(supply, "charge_now"), number(supply, "charge_full"),
                           number(supply, "capacity"), field(supply, "status")});
    }
  }
  status.hasBattery = !batteries.empty();
  if (status.hasBattery) status.percent = combinedPercent(batteries);
  // A charging battery is on mains whatever another port says.
  if (mainsOn || charging(batteries)) {
    status.acOnline = 1;
  } else {
    status.acOnline = mainsOff ? 0 : acFromStatus(batteries);
  }
  return status;
}

void speakBattery() {
  const BatteryStatus status = readBatteryStatus(systemActionsState().powerSupplyDir);
  if (status.hasBattery && status.percent == kUnknownCharge) {
    playMessage("_CARDESC");
  } else if (status.hasBattery) {
    speak(std::to_string(status.percent) + "%");
  } else {
    playMessage("_SEMBAT");
  }
  if (status.acOnline == 0) playMessage("_SEMENER");
}

}  // namespace lq::speech
