// The list's page keys near its ends, the keys that speak the time and the
// date, the keys a program adds to the prompt, and marked files
// taken together.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/key_codes.h"
#include "files/chooser_fixture.h"
#include "files/file_chooser.h"

namespace lq::files {
namespace {

using console::kCtrlDown;
using console::kVkDown;
using console::kVkF1;
using console::kVkNext;
using console::kVkPrior;
using console::kVkUp;
using Names = std::vector<std::string>;

const int kVkF2 = kVkF1 + 1;
const int kVkF7 = kVkF1 + 6;
const int kVkF8 = kVkF1 + 7;

bool has(const Names& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(ChooserTest, PageKeysStopAtTheFirstAndLastItems) {
  for (int i = 1; i <= 9; ++i) touch("f" + std::to_string(i) + ".wav");
  // PgDn from the first of nine reaches the ninth; PgDn there is refused
  // and the ninth stays; Up, PgUp and Right then act on items again.
  type({key(kVkDown), key(kVkNext), key(kVkNext), key(kVkUp), key(kVkPrior), key(kVkPrior),
        key(kVkNext), key(kVkUp), enter()});
  EXPECT_EQ(choose(), "f8.wav");
  EXPECT_EQ(said(), (Names{"f1.wav", "f9.wav", "f9.wav", "f8.wav", "f1.wav", "f1.wav", "f9.wav",
                           "f8.wav"}));
  const Names sounds = heard();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "beep"), 2)
      << ::testing::PrintToString(sounds);
}

TEST_F(ChooserTest, PageDownStopsShortOfTheEndInALongList) {
  for (int i = 10; i < 35; ++i) touch("f" + std::to_string(i) + ".wav");
  type({key(kVkDown), key(kVkNext), key(kVkNext), key(kVkNext), key(kVkNext), enter()});
  EXPECT_EQ(choose(), "f34.wav");
  EXPECT_EQ(said(), (Names{"f10.wav", "f20.wav", "f30.wav", "f34.wav", "f34.wav"}));
}

TEST_F(ChooserTest, TimeAndDateKeysInTheListSayTheTimeAndTheDateNotTheName) {
  touch("um.wav");
  touch("dois.wav");
  type({key(kVkDown), key(kVkF8)});
  type({look([this] {
    const Names sounds = heard();
    EXPECT_TRUE(has(sounds, "_hora") || has(sounds, "_horas") || has(sounds, "_EHORA"))
        << ::testing::PrintToString(sounds);
  })});
  type({key(kVkF8, kCtrlDown)});
  type({look([this] { EXPECT_TRUE(has(heard(), "_de")) << ::testing::PrintToString(heard()); })});
  type({key(kVkDown), enter()});
  EXPECT_EQ(choose(), "um.wav");
  // Each name once, as it was reached: the time and date keys add none.
  EXPECT_EQ(said(), (Names{"dois.wav", "um.wav"}));
}

TEST_F(ChooserTest, AProgramsOwnKeysActOnTheTypedTextOrTheCurrentItem) {
  touch("um.wav");
  touch("dois.wav");
  std::vector<std::string> calls;
  setPromptKeyHook([&calls](unsigned char code, const std::string& name, const std::string& os) {
    if (code != keys::kF2 && code != keys::kF7) return false;
    calls.push_back(std::to_string(code) + " " + toUtf8(name) + " " + os);
    return true;
  });
  // At the edit line the text stays; in the list the current item stays
  // and is not spoken again.
  type(text("um"));
  type({key(kVkF2), key(kVkF7)});
  type(text(".wav"));
  type({enter()});
  EXPECT_EQ(choose(), "um.wav");
  type({key(kVkDown), key(kVkF2), key(kVkF7), key(kVkDown), key(kVkF2), enter()});
  EXPECT_EQ(choose(), "um.wav");
  EXPECT_EQ(said(), (Names{"dois.wav", "um.wav"}));
  EXPECT_EQ(calls, (Names{"60 um um", "65 um um", "60 dois.wav dois.wav", "65 dois.wav dois.wav",
                          "60 um.wav um.wav"}));
}

TEST_F(ChooserTest, EnterTakesEveryMarkedFileInListOrder) {
  std::filesystem::create_directory(dir_.file("sons"));
  for (const char* n : {"a.wav", "b.wav", "c.wav", "d.wav"}) touch(std::string("sons/") + n);
  // d and b marked, in that order; the cursor on c, which is not marked.
  type(text("sons"));
  type({key(kVkDown), key(kVkDown), ch(' '), key(kVkDown), key(kVkDown), ch(' '), key(kVkUp),
        enter()});
  // Files of another folder come with its full path, as a chosen one does.
  EXPECT_EQ(choose(), dir_.file("sons/c.wav"));
  const std::string b = fromUtf8(dir_.file("sons/b.wav"));
  const std::string d = fromUtf8(dir_.file("sons/d.wav"));
  EXPECT_EQ(markedFileNames(), (Names{b, d}));
  EXPECT_EQ(osFileName(d), dir_.file("sons/d.wav"));
  // Marks last only while the list is shown; Escape takes none.
  type({key(kVkDown), ch('*'), escape()});
  EXPECT_EQ(choose(), "");
  EXPECT_TRUE(markedFileNames().empty());
}

}  // namespace
}  // namespace lq::files
