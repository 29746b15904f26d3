// Text normalisation: numbers, signs, lone characters, spelled words and
// abbreviations become words.
#include <gtest/gtest.h>

#include <regex>

#include "tts/normalise.h"
#include "tts/tts_test_support.h"

namespace lq::tts {
namespace {

using testing::w;

// Runs of blanks are one separator for the later stages.
std::string squeezed(const std::string& text) {
  return toUtf8(std::regex_replace(text, std::regex(" +"), " "));
}

Abbreviations sampleAbbreviations() {
  Abbreviations table;
  parseAbbreviations(testing::lines({"sr = senhor", "prof = professor", "nº = número",
                                     "dr = doutor", "; a remark", "Sr. = never found"}),
                     table);
  return table;
}

TEST(Normalise, TextsBecomeWords) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"5", "cinco"},
      {"?", "interrogação"},
      {"a", "a"},
      {"3,14", " três vírgula quatorze "},
      {"1.5", " um ponto cinco "},
      {"1.000", " mil "},
      {"1.000 reais", " mil reais"},
      {"0800", " zero oitocentos "},
      {"12-34", " um dois traço três quatro "},
      {"-5", "menos cinco "},
      {"sim - não", "sim , não"},
      // Fifteen digits at most, then the next number.
      {"1234567890123456",
       " cento e vinte e três trilhões quatrocentos e cinqüenta e seis "
       "bilhões setecentos e oitenta e nove milhões doze mil trezentos e "
       "quarenta e cinco seis "},
      {"Sr. Silva", "senhor Silva"},
      {"O Sr.", "O Sr."},
      {"CPF", " sê pê éfe "},
      {"Sr", " ésse érre"},
      {"PROF. X", "professor xis"},
      {"site.com", "site ponto com"},
      {"fim.", "fim."},
      // A line break parts words, and a full stop before it ends a sentence
      // (or an abbreviation) as before a blank.
      {"ai\tbo\nca\r", "ai bo ca "},
      {"Um.\nDois.\r\nSr.\nX", "Um. Dois. senhor xis"},
      {"a\x01z", "a zê"},
      {"1º e 2ª", " primeiro e segunda "},
      {"23º", " vigésimo terceiro "},
      {"1o. lugar", " primeiro lugar"},
      {"3as. séries", " terceiras séries"},
      {"nº 5", "número cinco "},
      {"ah...", "ah... "},
      {"x@y", " xis arrôba ípsilon "},
      {"guarda-chuva", "guarda-chuva"},
  };
  // Without readings the token readers leave everything to the characters.
  const Abbreviations table = sampleAbbreviations();
  for (const auto& c : cases) {
    EXPECT_EQ(squeezed(normaliseText(table, Readings{}, w(c.in))), squeezed(w(c.out))) << c.in;
  }
}

TEST(Normalise, CardinalsAsBraziliansSayThem) {
  const struct {
    uint64_t value;
    Gender gender;
    const char* words;
  } cases[] = {
      {0, Gender::kMasculine, "zero"},
      {21, Gender::kMasculine, "vinte e um"},
      {100, Gender::kMasculine, "cem"},
      {105, Gender::kMasculine, "cento e cinco"},
      {1000, Gender::kMasculine, "mil"},
      // "e" before the last group only when it is round or under a hundred.
      {1234, Gender::kMasculine, "mil duzentos e trinta e quatro"},
      {1200, Gender::kMasculine, "mil e duzentos"},
      {1005, Gender::kMasculine, "mil e cinco"},
      {2026, Gender::kMasculine, "dois mil e vinte e seis"},
      {2520, Gender::kMasculine, "dois mil quinhentos e vinte"},
      {1000000, Gender::kMasculine, "um milhão"},
      {1200000, Gender::kMasculine, "um milhão e duzentos mil"},
      {1234000, Gender::kMasculine, "um milhão duzentos e trinta e quatro mil"},
      {1001001, Gender::kMasculine, "um milhão mil e um"},
      {2300400, Gender::kMasculine, "dois milhões trezentos mil e quatrocentos"},
      {999999999999999, Gender::kMasculine,
       "novecentos e noventa e nove trilhões novecentos e noventa e nove "
       "bilhões novecentos e noventa e nove milhões novecentos e noventa e "
       "nove mil novecentos e noventa e nove"},
      {1000000000000000, Gender::kMasculine,
       "um zero zero zero zero zero zero zero zero zero "
       "zero zero zero zero zero zero"},
      // The thousands and units agree with a feminine noun; the scale
      // words of a million and up do not.
      {1, Gender::kFeminine, "uma"},
      {22, Gender::kFeminine, "vinte e duas"},
      {200, Gender::kFeminine, "duzentas"},
      {101, Gender::kFeminine, "cento e uma"},
      {2002, Gender::kFeminine, "duas mil e duas"},
      {2000000, Gender::kFeminine, "dois milhões"},
      {12, Gender::kFeminine, "doze"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toUtf8(cardinalWords(c.value, c.gender)), c.words) << c.value;
  }
}

TEST(Normalise, OrdinalsInBothGenders) {
  EXPECT_EQ(toUtf8(ordinalWords(1, Gender::kMasculine)), "primeiro");
  EXPECT_EQ(toUtf8(ordinalWords(2, Gender::kFeminine)), "segunda");
  EXPECT_EQ(toUtf8(ordinalWords(1001, Gender::kMasculine)), "milésimo primeiro");
  EXPECT_EQ(toUtf8(ordinalWords(310, Gender::kFeminine)), "tricentésima décima");
  EXPECT_EQ(toUtf8(ordinalWords(2000, Gender::kFeminine)), "dois mil");
  EXPECT_EQ(toUtf8(ordinalWords(0, Gender::kMasculine)), "zero");
}

TEST(Normalise, CharacterNames) {
  EXPECT_EQ(toUtf8(charName('b')), "bê");
  EXPECT_EQ(toUtf8(charName('C')), " sê");
  EXPECT_EQ(toUtf8(charName(0xE9)), "É agudo");  // é takes the name of É
  EXPECT_EQ(toUtf8(charName(0xBA)), "ordinal masculino");
  EXPECT_EQ(toUtf8(charName('~')), "til");
  for (unsigned char c : {0x00, 0x1F, 0x7F, 0x80, 0xA0, 0xDD, 0xDF, 0xFD}) {
    EXPECT_EQ(charName(c), "") << int(c);
  }
}

TEST(Normalise, NumberReadingMovesPastWhatItRead) {
  const std::string text = w("007 e 1.234.567,8");
  size_t pos = 0;
  EXPECT_EQ(toUtf8(readNumber(text, pos)), "zero zero sete");
  EXPECT_EQ(pos, 3u);
  pos = 6;
  EXPECT_EQ(toUtf8(readNumber(text, pos)),
            "um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete");
  EXPECT_EQ(text.substr(pos), ",8");
}

}  // namespace
}  // namespace lq::tts
