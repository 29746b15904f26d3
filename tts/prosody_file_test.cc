// The prosody file and the diphone list: what loads, what is refused and
// the message that says why.
#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "tts/prosody.h"
#include "tts/tts_test_support.h"

namespace lq::tts {
namespace {

// Holds the outcome of one parse: the result flag, the tables, and every message in the order it
// was given.
struct Loaded {
  bool ok = false;
  Prosody prosody;
  std::vector<std::string> messages;  // UTF-8
};

Loaded load(std::initializer_list<std::string_view> utf8Lines) {
  Loaded result;
  // Each message is passed through toUtf8, so the cases compare against plain UTF-8 literals.
  result.ok = parseProsody(testing::lines(utf8Lines), result.prosody,
                           [&](std::string_view m) { result.messages.push_back(toUtf8(m)); });
  return result;
}

TEST(ProsodyFile, SectionsInAnyOrder) {
  // One file covers the tolerated forms: remark and comment lines, lower-case "hertz", a title
  // with trailing blanks, and spaces around TABHERTZ values and rule parts. It also has one bad
  // duration that is only reported.
  const Loaded r = load({"; a remark", "[PROSÓDIA]", "hertz=200", "* comment",
                         "TABHERTZ= 50, 60,70,80,90,100,110,120,130, 140 ", "xx||=777",
                         " |XX|..= ?31 ", "[CHAVES]  ", "o=ar", "De = prx", "", "[DURAÇÃO]", "p=60",
                         "tx = 105", "a=abc", "_,=200", "lhx=90"});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.messages,
            (std::vector<std::string>{"Configuração da prosódia: fonema errado: a=abc"}));
  EXPECT_EQ(r.prosody.hertz, 200);
  EXPECT_EQ(r.prosody.tabHertz[0], 50);
  EXPECT_EQ(r.prosody.tabHertz[9], 140);
  ASSERT_EQ(r.prosody.rules.size(), 2u);
  EXPECT_EQ(r.prosody.rules[0].previous, "XX");
  EXPECT_EQ(r.prosody.rules[0].current, "");
  EXPECT_EQ(r.prosody.rules[1].next, "..");
  EXPECT_EQ(r.prosody.rules[1].pattern, "?31");
  EXPECT_EQ(phonemeDuration(r.prosody, "p"), 60);
  EXPECT_EQ(phonemeDuration(r.prosody, "tx"), 105);
  EXPECT_EQ(phonemeDuration(r.prosody, "a"), 100);  // not a number
  EXPECT_EQ(phonemeDuration(r.prosody, "lh"), 90);  // names are cut to two
  EXPECT_EQ(phonemeDuration(r.prosody, "_,"), 200);
  EXPECT_EQ(phonemeDuration(r.prosody, "_"), 100);  // the whole name must match
  // "De = prx" was stored as DE with code PR, and the lookup upper-cases "de" to find it.
  EXPECT_EQ(lookupKeyCode(r.prosody, "de"), "PR");
  EXPECT_EQ(lookupKeyCode(r.prosody, "O"), "AR");
  EXPECT_EQ(lookupKeyCode(r.prosody, "casa"), "");
}

TEST(ProsodyFile, RefusedWithItsMessage) {
  // Each broken file must yield exactly one message with this wording.
  const struct {
    std::initializer_list<std::string_view> lines;
    const char* message;
  } cases[] = {
      {{"[CHAVES]", "[PROSÓDIA]"}, "Duração dos difones errada ou ausente"},
      {{"[DURAÇÃO]", "p=60", "[PROSÓDIA]", "|XX|=555"}, "Prosódia: palavras chaves ausentes"},
      {{"[DURAÇÃO]", "[CHAVES]"}, "Prosódia: especificações ausentes"},
      {{"[DURAÇÃO]", "p 60", "[CHAVES]", "[PROSÓDIA]"},
       "Configuração da prosódia: fonema errado: p 60"},
      {{"[DURAÇÃO]", "[CHAVES]", "o ar", "[PROSÓDIA]"},
       "Configuração da prosódia: chave errada: o ar"},
      {{"[DURAÇÃO]", "[CHAVES]", "[PROSÓDIA]", "|XX| 555"},
       "Configuração da prosódia: chave errada: |XX| 555"},
      {{"[DURAÇÃO]", "[CHAVES]", "[PROSÓDIA]", "HERTZ=alto"},
       "Configuração da prosódia: chave errada: HERTZ=alto"},
      {{"[DURAÇÃO]", "[CHAVES]", "[PROSÓDIA]", "HERTZ=0"},
       "Configuração da prosódia: chave errada: HERTZ=0"},
      {{"[DURAÇÃO]", "[CHAVES]", "[PROSÓDIA]", "TABHERTZ=1,2,3,4,5,6,7,8,9"},
       "Configuração da prosódia: chave errada: TABHERTZ=1,2,3,4,5,6,7,8,9"},
      {{"[DURAÇÃO]", "[CHAVES]", "[PROSÓDIA]", "TABHERTZ=1,2,3,4,5,6,7,8,9,x"},
       "Configuração da prosódia: chave errada: TABHERTZ=1,2,3,4,5,6,7,8,9,x"},
      {{"[DURAÇÃO]", "[CHAVES]", "[PROSÓDIA]", "TABHERTZ=1,2,3,4,5,6,7,8,9,10,11"},
       "Configuração da prosódia: chave errada: TABHERTZ=1,2,3,4,5,6,7,8,9,10,11"},
      {{"[DURAÇÃO]", "[CHAVES]", "[PROSÓDIA]", "|XX|=5a5"},
       "Configuração da prosódia: chave errada: |XX|=5a5"},
      {{"[DURAÇÃO]", "[CHAVES]", "[PROSÓDIA]", "|XX|=55"},
       "Configuração da prosódia: chave errada: |XX|=55"},
      {{"[DURAÇÃO]", "[CHAVES]", "[PROSÓDIA]", "|XX|=5?5"},
       "Configuração da prosódia: chave errada: |XX|=5?5"},
  };
  // The cases cover each missing section, a line without "=" in each section, and HERTZ not a
  // number or zero. They also cover TABHERTZ with nine values, a non-numeric tenth or eleven
  // values, and patterns with a letter, only two places, or "?" in the middle.
  for (const auto& c : cases) {
    const Loaded r = load(c.lines);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.messages, std::vector<std::string>{c.message});
  }
}

TEST(ProsodyFile, TablesStopAtTheirCapacity) {
  Lines lines{testing::w("[DURAÇÃO]")};
  // This fills the duration table to one past its limit, so the entry "d100=5" is the one refused.
  for (size_t i = 0; i <= kMaxDurations; ++i) lines.push_back("d" + std::to_string(i) + "=5");
  lines.insert(lines.end(), {"[CHAVES]",
                             "[PROS\xD3"
                             "DIA]"});
  std::vector<std::string> messages;
  Prosody prosody;
  EXPECT_FALSE(
      parseProsody(lines, prosody, [&](std::string_view m) { messages.push_back(toUtf8(m)); }));
  EXPECT_EQ(messages, std::vector<std::string>{"Configuração da prosódia: fonema errado: d100=5"});

  Lines rules{"[DURA\xC7\xC3O]", "[CHAVES]",
              "[PROS\xD3"
              "DIA]"};
  // One rule past kMaxPatternRules is refused with the key-error prefix, which the pattern section
  // uses for all its errors.
  for (size_t i = 0; i <= kMaxPatternRules; ++i) rules.push_back("|XX|=555");
  messages.clear();
  EXPECT_FALSE(
      parseProsody(rules, prosody, [&](std::string_view m) { messages.push_back(toUtf8(m)); }));
  EXPECT_EQ(messages, std::vector<std::string>{"Configuração da prosódia: chave errada: |XX|=555"});
}

TEST(ProsodyFile, MissingFileAndSecondLoadReplacesTheFirst) {
  lq::testing::TempDir dir;
  std::vector<std::string> messages;
  const auto sink = [&](std::string_view m) { messages.push_back(toUtf8(m)); };
  Prosody prosody;
  // A missing file refuses with its own message.
  EXPECT_FALSE(loadProsody(dir.file("portug.pro"), prosody, sink));
  EXPECT_EQ(messages, std::vector<std::string>{"Configuração da prosódia não foi achada"});
  const std::string one = testing::w("[DURAÇÃO]\np=60\n[CHAVES]\no=AR\n[PROSÓDIA]\nHERTZ=200\n");
  const std::string two = testing::w("[DURAÇÃO]\nb=70\n[CHAVES]\n[PROSÓDIA]\n");
  lq::testing::writeFile(dir.file("1.pro"), lq::testing::Bytes(one.begin(), one.end()));
  lq::testing::writeFile(dir.file("2.pro"), lq::testing::Bytes(two.begin(), two.end()));
  ASSERT_TRUE(loadProsody(dir.file("1.pro"), prosody, sink));
  ASSERT_TRUE(loadProsody(dir.file("2.pro"), prosody, sink));
  // The second file has no p, no key words and no HERTZ, so p falls back to 100 ms, "o" has no
  // code and hertz is back to 230.
  EXPECT_EQ(phonemeDuration(prosody, "p"), 100);
  EXPECT_EQ(phonemeDuration(prosody, "b"), 70);
  EXPECT_EQ(lookupKeyCode(prosody, "o"), "");
  EXPECT_EQ(prosody.hertz, 230);
}

TEST(DiphoneList, NamesOfEachLineAnyLetterCase) {
  DiphoneList list;
  // The lines use blank, tab and dash separators and all yield a pair. "!", "*" and ";" lines are
  // skipped, pairs are ordered so "b-a" is absent, and a lone name pairs with the empty string.
  parseDiphoneList({"  a-b  ", "! skipped", "* skipped", "; skipped", "", "r2 _ 120 40", "E--@",
                    "tx\tdj", "lone"},
                   list);
  EXPECT_TRUE(hasDiphone(list, "a", "b"));
  EXPECT_TRUE(hasDiphone(list, "A", "B"));
  EXPECT_TRUE(hasDiphone(list, "r2", "_"));
  EXPECT_TRUE(hasDiphone(list, "e", "@"));  // "e" and "E" answer alike
  EXPECT_TRUE(hasDiphone(list, "tx", "dj"));
  EXPECT_TRUE(hasDiphone(list, "lone", ""));
  EXPECT_FALSE(hasDiphone(list, "b", "a"));
  EXPECT_FALSE(hasDiphone(list, "skipped", ""));
  lq::testing::TempDir dir;
  // A failed load leaves the list empty instead of holding the earlier pairs.
  EXPECT_FALSE(loadDiphoneList(dir.file("portug.dfn"), list));
  EXPECT_TRUE(list.diphones.empty());
}

}  // namespace
}  // namespace lq::tts
