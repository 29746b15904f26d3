/*
 * Tests the reading of a power-supply folder tree and the spoken battery report built on it. Each
 * case writes a fresh tree of supply folders, each holding one-line files such as type, online,
 * capacity and status, and checks what readBatteryStatus makes of it. The second test points the
 * system actions at such a tree, records what speakBattery plays, and restores the speech observer
 * and the system actions at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "speech/speech.h"
#include "speech/system_actions.h"
#include "testing/recording_output.h"
#include "testing/test_support.h"

namespace lq::speech {
namespace {

// One supply folder: file name to its contents.
using Supply = std::map<std::string, std::string>;

// Deletes root and everything under it first, so no file from the previous case survives into the
// next one; each file is written with the exact text given, newline included.
void writeTree(const std::string& root, const std::map<std::string, Supply>& supplies) {
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  for (const auto& [name, files] : supplies) {
    std::filesystem::create_directories(root + "/" + name);
    for (const auto& [file, text] : files) std::ofstream(root + "/" + name + "/" + file) << text;
  }
}

// Mains folders as the kernel lists them, with online as 1 or 0.
const Supply kMainsOn = {{"type", "Mains\n"}, {"online", "1\n"}};
const Supply kMainsOff = {{"type", "Mains\n"}, {"online", "0\n"}};

// A present battery with a percentage and a status; a case adds or overrides keys to test energy
// figures, scope or an absent bay.
Supply battery(const std::string& capacity, const std::string& status = "Discharging") {
  return {{"type", "Battery\n"},
          {"capacity", capacity + "\n"},
          {"status", status + "\n"},
          {"present", "1\n"}};
}

// Adds energy_now and energy_full beside the percentage, so a case can show which figure wins when
// both are there.
Supply energyBattery(const std::string& now, const std::string& full, const std::string& capacity) {
  Supply b = battery(capacity);
  b["energy_now"] = now + "\n";
  b["energy_full"] = full + "\n";
  return b;
}

TEST(BatteryTest, PowerSupplyTreesGiveChargeAndMainsState) {
  testing::TempDir dir;
  const std::string root = dir.file("power_supply");
  struct Case {
    const char* name;
    std::map<std::string, Supply> supplies;
    // Expected result as {hasBattery, percent, acOnline}, with acOnline -1 when the mains state is
    // unknown.
    BatteryStatus expected;
  } cases[] = {
      {"a desktop: nothing listed", {}, {false, 0, -1}},
      {"a desktop with its mains", {{"AC", kMainsOn}}, {false, 0, 1}},
      {"a laptop on mains", {{"AC", kMainsOn}, {"BAT0", battery("85", "Charging")}}, {true, 85, 1}},
      {"a laptop on its battery", {{"ADP1", kMainsOff}, {"BAT0", battery("42")}}, {true, 42, 0}},
      {"two batteries: their combined energy",
       {{"AC", kMainsOff},
        {"BAT0", energyBattery("10000000", "40000000", "25")},
        {"BAT1", energyBattery("20000000", "20000000", "100")}},
       {true, 50, 0}},
      {"two batteries giving only percentages",
       {{"BAT0", battery("20")}, {"BAT1", battery("61")}},
       {true, 40, 0}},
      {"a mouse's battery does not count",
       {{"AC", kMainsOn},
        {"hidpp_battery_0",
         [] {
           // A device-scoped battery, which must not be counted as the machine's own.
           Supply b = battery("30");
           b["scope"] = "Device\n";
           return b;
         }()}},
       {false, 0, 1}},
      {"an empty bay does not count",
       {{"AC", kMainsOn},
        {"BAT1",
         [] {
           // present 0 marks an empty bay, whose capacity of 0 must not count as a flat battery.
           Supply b = battery("0");
           b["present"] = "0\n";
           return b;
         }()}},
       {false, 0, 1}},
      {"no mains listed: the battery's status tells",
       {{"BAT0", battery("90", "Full")}},
       {true, 90, 1}},
      {"a USB-C charger counts as mains",
       {{"ucsi-source-psy-1", {{"type", "USB\n"}, {"online", "1\n"}}}, {"BAT0", battery("70")}},
       {true, 70, 1}},
      {"nonsense in the files: nothing is known",
       {{"AC", {{"type", "Mains\n"}, {"online", "yes\n"}}},
        {"BAT0", {{"type", "Battery\n"}, {"capacity", "-5\n"}, {"energy_now", "x"}}}},
       {true, kUnknownCharge, -1}},
      {"a battery without any figure is not empty",
       {{"AC", kMainsOn}, {"BAT0", {{"type", "Battery\n"}, {"status", "Charging\n"}}}},
       {true, kUnknownCharge, 1}},
      {"one battery of two without a figure: the sum is not known",
       {{"BAT0", battery("80")}, {"BAT1", {{"type", "Battery\n"}, {"status", "Discharging\n"}}}},
       {true, kUnknownCharge, 0}},
      {"mains without an online file, the laptop charging",
       {{"AC", {{"type", "Mains\n"}}}, {"BAT0", battery("60", "Charging")}},
       {true, 60, 1}},
      {"mains without an online file, the laptop discharging",
       {{"AC", {{"type", "Mains\n"}}}, {"BAT0", battery("60")}},
       {true, 60, 0}},
      {"a charging battery beside a USB port that is off",
       {{"AC", {{"type", "Mains\n"}}},
        {"ucsi-source-psy-1", {{"type", "USB\n"}, {"online", "0\n"}}},
        {"BAT0", battery("60", "Charging")}},
       {true, 60, 1}},
      {"a charge above full is 100", {{"BAT0", energyBattery("50", "40", "125")}}, {true, 100, 0}},
  };
  // Energy case: (10000000 + 20000000) / (40000000 + 20000000) gives 50, although the listed
  // percentages are 25 and 100; the percentage-only case expects 40 from 20 and 61, so their mean
  // of 40.5 is cut down.
  for (const Case& c : cases) {
    writeTree(root, c.supplies);
    // The capped case has energy 50 of 40, which is 125 percent, and expects 100.
    const BatteryStatus s = readBatteryStatus(root);
    EXPECT_EQ(s.hasBattery, c.expected.hasBattery) << c.name;
    EXPECT_EQ(s.percent, c.expected.percent) << c.name;
    EXPECT_EQ(s.acOnline, c.expected.acOnline) << c.name;
  }
  // A root that does not exist reads as no battery.
  EXPECT_FALSE(readBatteryStatus(dir.file("missing")).hasBattery);
}

TEST(BatteryTest, SpeaksTheChargeOrTheMissingBatteryAndTheMissingMains) {
  testing::TempDir dir;
  // Events recorded from here are sound names, with spoken text added by the observer as "speak:"
  // entries.
  testing::RecordingOutput& out = testing::installRecorder(dir.path());
  setSpeechObserver([&](std::string_view kind, std::string_view text) {
    if (kind == "speak") out.events.push_back("speak:" + std::string(text));
  });
  const std::string root = dir.file("power_supply");
  // Makes speakBattery read the test tree instead of the system's folder.
  systemActionsState().powerSupplyDir = root;
  struct Case {
    const char* name;
    std::map<std::string, Supply> supplies;
    std::string first;
    bool onBattery;
  } cases[] = {
      {"charge on mains",
       {{"AC", kMainsOn}, {"BAT0", battery("85", "Charging")}},
       "speak:85%",
       false},
      {"charge on battery", {{"AC", kMainsOff}, {"BAT0", battery("7")}}, "speak:7%", true},
      {"no battery on mains", {{"AC", kMainsOn}}, "_SEMBAT", false},
      {"no battery, mains unknown", {}, "_SEMBAT", false},
      {"a charge not given, on battery",
       {{"BAT0", {{"type", "Battery\n"}, {"status", "Discharging\n"}}}},
       "_CARDESC",
       true},
      {"a charge not given, mains without an online file, charging",
       {{"AC", {{"type", "Mains\n"}}}, {"BAT0", {{"type", "Battery\n"}, {"status", "Charging\n"}}}},
       "_CARDESC",
       false},
  };
  for (const Case& c : cases) {
    writeTree(root, c.supplies);
    // Cleared before each call so every case is judged only by its own events.
    out.events.clear();
    speakBattery();
    ASSERT_FALSE(out.events.empty()) << c.name;
    EXPECT_EQ(out.events.front(), c.first) << c.name;
    // The percent sign is heard by its own sound; "_SEMENER" comes last.
    const bool chargeSaid = c.first.starts_with("speak:");
    // std::count is compared with a bool, so the percent sound must come exactly once after a
    // spoken charge and not at all otherwise.
    EXPECT_EQ(std::count(out.events.begin(), out.events.end(), "_37"), chargeSaid) << c.name;
    EXPECT_EQ(std::count(out.events.begin(), out.events.end(), "_SEMENER"), c.onBattery) << c.name;
    if (c.onBattery) {
      EXPECT_EQ(out.events.back(), "_SEMENER") << c.name;
    }
    // With neither a charge nor a battery drain to report, the single message naming the missing
    // battery must be all that is heard.
    if (!chargeSaid && !c.onBattery) {
      EXPECT_EQ(out.events.size(), 1u) << c.name;
    }
  }
  // Undone in this order so later tests neither see this observer nor read this tree.
  setSpeechObserver({});
  resetSystemActions();
  testing::removeRecorder();
}

}  // namespace
}  // namespace lq::speech
