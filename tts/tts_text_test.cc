// The text stages chained, on small data files written here: the loading
// order and its messages, and golden outputs of every stage.
#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "tts/tts_test_support.h"
#include "tts/tts_text.h"

namespace lq::tts {
namespace {

// Converts the UTF-8 text to Windows-1252 with fromUtf8 before writing, so the data files hold the
// engine's encoding while the literals in this file stay UTF-8.
void writeText(const std::string& path, std::string_view utf8) {
  const std::string bytes = fromUtf8(utf8);
  lq::testing::writeFile(path, lq::testing::Bytes(bytes.begin(), bytes.end()));
}

// Every letter is its own phoneme, with a final r and s of their own.
std::string sampleRules() {
  // (H)= gives H no phoneme, so in the golden output "senhor" becomes s e n o r2 with no h. (Ã)=an
  // maps one letter to a two-character phoneme.
  std::string rules = "; one phoneme a letter\n(R)%=r2\n(S)%=s2\n(Ã)=an\n(H)=\n";
  for (char c = 'A'; c <= 'Z'; ++c) {
    // Adding 32 turns an ASCII capital into its small letter, so 'A' (65) becomes 'a' (97): each
    // capital letter is read as its own lowercase phoneme.
    rules += std::string("(") + c + ")=" + static_cast<char>(c + 32) + "\n";
  }
  return rules;
}

// Lists every ordered pair of the 30 phoneme names the rules can produce, silence "_" included: 30
// × 30 = 900 lines. No pair the stages produce is ever missing from the diphone list.
std::string allDiphones() {
  std::string names = "abcdefghijklmnopqrstuvwxyz";
  std::vector<std::string> all{"_", "r2", "s2", "an"};
  for (char c : names) all.push_back(std::string(1, c));
  std::string text;
  for (const auto& a : all) {
    for (const auto& b : all) text += a + " " + b + "\n";
  }
  return text;
}

class TtsTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Takes the default base name "portug", so the readings get the ".nor" path beside the
    // abbreviations. Every file is then written into the temporary folder.
    files_ = ttsTextFilesIn(dir_.path());
    writeText(files_.rules, sampleRules());
    writeText(files_.exceptions, "LIMA=LIMMA\n");
    writeText(files_.abbreviations, "sr = senhor\ndra = doutora\n");
    writeText(files_.readings, "[UNIDADES]\nkg = quilo, quilos\n");
    writeText(files_.prosody,
              "[DURAÇÃO]\na=80\nb=60\n_.=300\n_?=300\n_,=150\n__=50\n[CHAVES]\no=AR\n"
              "[PROSÓDIA]\nHERTZ=100\nTABHERTZ=50,60,70,80,90,100,110,120,130,140\n"
              "|XX|..=?31\n|XX|?\?=?59\n|XX|=?65\n");
    writeText(files_.diphones, allDiphones());
  }
  // The sink converts each prosody message to UTF-8 so that tests can compare it with UTF-8
  // literals. A null vector simply drops the messages.
  TtsTextLoad load(std::vector<std::string>* messages = nullptr) {
    return loadTtsText(files_, data_, [&](std::string_view m) {
      if (messages) messages->push_back(toUtf8(m));
    });
  }
  // Both factors are 1.0, so the golden durations and pitches come from the prosody file alone.
  std::string stages(std::string_view utf8) {
    return toUtf8(formatTtsStages(runTtsStages(data_, fromUtf8(utf8), 1.0, 1.0)));
  }

  lq::testing::TempDir dir_;
  TtsTextFiles files_;
  TtsTextData data_;
};

TEST_F(TtsTextTest, EachMissingFileFailsWithTheEnginesMessage) {
  ASSERT_EQ(load(), TtsTextLoad::kLoaded);
  EXPECT_EQ(ttsTextLoadMessage(TtsTextLoad::kLoaded), "");
  const struct {
    // A pointer to member selects the one path that each case breaks, while the other five stay
    // valid.
    std::string TtsTextFiles::*file;
    TtsTextLoad result;
    const char* message;
  } cases[] = {
      {&TtsTextFiles::rules, TtsTextLoad::kRulesOrExceptionsFailed,
       "Erro na base de dados de português"},
      {&TtsTextFiles::exceptions, TtsTextLoad::kRulesOrExceptionsFailed,
       "Erro na base de dados de português"},
      {&TtsTextFiles::abbreviations, TtsTextLoad::kAbbreviationsFailed,
       "Erro no arquivo de abreviaturas"},
      {&TtsTextFiles::readings, TtsTextLoad::kAbbreviationsFailed,
       "Erro no arquivo de abreviaturas"},
      {&TtsTextFiles::prosody, TtsTextLoad::kProsodyFailed, "Erro no arquivo de prosódia"},
      {&TtsTextFiles::diphones, TtsTextLoad::kProsodyFailed, "Erro no arquivo de prosódia"},
  };
  for (const auto& c : cases) {
    TtsTextFiles files = files_;
    // Appending ".none" names a file that doesn't exist, so only that stage's load fails. The same
    // data_ is reused after the successful load above.
    files.*(c.file) += ".none";
    std::vector<std::string> messages;
    const TtsTextLoad result =
        loadTtsText(files, data_, [&](std::string_view m) { messages.push_back(toUtf8(m)); });
    EXPECT_EQ(result, c.result) << c.message;
    EXPECT_EQ(toUtf8(ttsTextLoadMessage(result)), c.message);
    // Only the prosody file has detailed messages of its own.
    const bool prosody = c.file == &TtsTextFiles::prosody;
    EXPECT_EQ(messages, prosody
                            ? std::vector<std::string>{"Configuração da prosódia não foi achada"}
                            : std::vector<std::string>{});
  }
}

// Passes only the five engine paths, to check that ttsTextFilesFrom rebuilds the ".nor" readings
// path exactly as ttsTextFilesIn names it.
TEST_F(TtsTextTest, FilesInTheEnginesOrderAndRelease) {
  const TtsTextFiles files = ttsTextFilesFrom(
      {files_.rules, files_.exceptions, files_.abbreviations, files_.prosody, files_.diphones});
  EXPECT_EQ(files.readings, files_.readings);  // found beside the abbreviations
  ASSERT_EQ(loadTtsText(files, data_, [](std::string_view) {}), TtsTextLoad::kLoaded);
  EXPECT_TRUE(stages("casa").starts_with("== normalised\ncasa\n"));
  // "kg" after 2 reads as the plural "quilos" from the readings file, with blanks around the
  // expansion. This shows that the readings were loaded through the derived path.
  EXPECT_TRUE(stages("2 kg").starts_with("== normalised\n dois quilos \n"));
  EXPECT_FALSE(data_.diphones.diphones.empty());
  // Release must empty both the diphone list and every bucket of the rules; the checks below
  // inspect each one.
  releaseTtsText(data_);
  EXPECT_TRUE(data_.diphones.diphones.empty());
  for (const auto& bucket : data_.rules.buckets) EXPECT_TRUE(bucket.empty());
}

// Covers an abbreviation ("Sr." to "senhor"), a key word ("o=AR" gives the [AR] token), an
// exception (LIMA=LIMMA yields the doubled m) and a silent h. The last prosody line "_ 50" is the
// carry that ends the text.
TEST_F(TtsTextTest, GoldenStatement) {
  ASSERT_EQ(load(), TtsTextLoad::kLoaded);
  EXPECT_EQ(stages("O Sr. Lima."),
            "== normalised\n"
            "O senhor Lima.\n"
            "== tokens\n[--]\n[AR]O\n[XX]senhor\n[XX]Lima\n[..].\n[--]\n"
            "== patterns\n555|\n555|O\n565|senhor\n531|Lima\n555|.\n555|\n"
            "== phonemes\n"
            ";555|\n__\n\n"
            ";555|O\no\n\n"
            ";565|senhor\ns\ne\nn\n>o\nr2\n\n"
            ";531|Lima\nl\n>i\nm\nm\na\n\n"
            ";555|.\n_.\n"
            ";555|\n__\n\n"
            "__\n"
            "== mbrola\n"
            ";\n_ 50 50 100\n\n"
            ";O\no 100 50 100\n\n"
            ";senhor\ns 100 50 100\ne 100\nn 100\no 145 80 110\nr2 145 50 100\n\n"
            ";Lima\nl 100 50 100\ni 145 80 80\nm 145\nm 145\na 116 50 60\n\n"
            ";.\n_ 300 50 100\n"
            ";\n_ 50 50 100\n\n"
            "_ 50\n");
}

TEST_F(TtsTextTest, GoldenQuestion) {
  ASSERT_EQ(load(), TtsTextLoad::kLoaded);
  EXPECT_EQ(stages("Abre?"),
            "== normalised\nAbre?\n"
            "== tokens\n[--]\n[XX]Abre\n[??]?\n[--]\n"
            "== patterns\n555|\n559|Abre\n555|?\n555|\n"
            "== phonemes\n;555|\n__\n\n;559|Abre\n>a\nb\nr\ne\n\n;555|?\n_?\n;555|\n__\n\n__\n"
            "== mbrola\n;\n_ 50 50 100\n\n;Abre\na 116 80 100\nb 87\nr 145\ne 145 50 140\n\n"
            ";?\n_ 300 50 100\n;\n_ 50 50 100\n\n_ 50\n");
}

TEST_F(TtsTextTest, SentencesNormalisedAndTokenized) {
  ASSERT_EQ(load(), TtsTextLoad::kLoaded);
  const struct {
    const char* text;
    const char* tokens;  // the token lines, "[--]" first, joined by blanks
  } cases[] = {
      {"Que bom!", "[--] [XX]Que [XX]bom [!!]! [--]"},
      {"Custa 1.250,50",
       "[--] [XX]Custa [XX]mil [XX]duzentos [XX]e [XX]cinq\xC3\xBC"
       "enta "
       "[XX]v\xC3\xAD"
       "rgula [XX]cinq\xC3\xBC"
       "enta"},
      {"o 2º lugar", "[--] [AR]o [XX]segundo [XX]lugar"},
      {"Dra. Ana", "[--] [XX]doutora [XX]Ana"},
      {"ONU e CPF",
       "[--] [XX]ONU [XX]e [XX]s\xC3\xAA [XX]p\xC3\xAA [XX]\xC3\xA9"
       "fe"},
      {"Bom...", "[--] [XX]Bom [.-]. [--]"},
      {"a. b", "[--] [XX]a [..]. [--] [XX]b\xC3\xAA"},
  };
  for (const auto& c : cases) {
    const auto result = runTtsStages(data_, fromUtf8(c.text), 1.0, 1.0);
    std::string joined;
    // Joins the token lines with single blanks to match the compact expected form.
    for (const auto& line : result.tokens) joined += (joined.empty() ? "" : " ") + toUtf8(line);
    EXPECT_EQ(joined, c.tokens) << c.text;
  }
}

}  // namespace
}  // namespace lq::tts
