// The token readers over the engine's own data files: one table per kind of
// token, with the look-alikes that must stay as they were.
#include <gtest/gtest.h>

#include <regex>

#include "testing/build_paths.h"
#include "tts/normalise.h"
#include "tts/token_readings.h"
#include "tts/tts_test_support.h"

namespace lq::tts {
namespace {

using testing::w;

struct Case {
  const char* in;
  const char* out;
};

class TokenReadingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string folder = lq::testing::sourceDir() + "/data/dovazuze/";
    ASSERT_TRUE(loadAbbreviations(folder + "portug.abr", abbreviations_));
    ASSERT_TRUE(loadReadings(folder + "portug.nor", readings_));
  }

  // The normalised text in UTF-8, blanks squeezed and trimmed.
  static std::string said(const char* utf8) {
    const std::string text = normaliseText(abbreviations_, readings_, w(utf8));
    const std::string squeezed = std::regex_replace(toUtf8(text), std::regex(" +"), " ");
    return std::string(trimmed(squeezed));
  }

  static void expectReadings(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(said(c.in), c.out) << c.in;
  }

  static inline Abbreviations abbreviations_;
  static inline Readings readings_;
};

TEST_F(TokenReadingsTest, Dates) {
  expectReadings({
      {"13/12/2026", "treze de dezembro de dois mil e vinte e seis"},
      {"01/05/2026", "primeiro de maio de dois mil e vinte e seis"},
      {"1º/05/1990", "primeiro de maio de mil novecentos e noventa"},
      {"Nasceu em 5.3.1990.", "Nasceu em cinco de março de mil novecentos e noventa ."},
      {"13-12-2026", "treze de dezembro de dois mil e vinte e seis"},
      {"Até 25/12, ok", "Até vinte e cinco de dezembro , ok"},
      {"13/12/26", "treze de dezembro de vinte e seis"},
      {"1/1/05", "primeiro de janeiro de zero cinco"},
      {"(13/12/2026),", "( treze de dezembro de dois mil e vinte e seis ),"},
      // Not dates: a fraction, an impossible day, a version, a telephone.
      {"3/4", "três barra quatro"},
      {"32/12/2026", "trinta e dois barra doze barra dois mil e vinte e seis"},
      {"13/13", "treze barra treze"},
      {"2.0", "dois ponto zero"},
      {"1.2.3", "um ponto dois ponto três"},
      {"1234-5678", "um dois três quatro traço cinco seis sete oito"},
      {"CEP 01310-100", "cépi zero um três um zero traço um zero zero"},
  });
}

TEST_F(TokenReadingsTest, Times) {
  expectReadings({
      {"14h", "quatorze horas"},
      {"às 1h", "às uma hora"},
      {"8h,", "oito horas ,"},
      {"14h30", "quatorze e trinta"},
      {"14:30", "quatorze e trinta"},
      {"21h05", "vinte e uma e cinco"},
      {"14h30min", "quatorze horas e trinta minutos"},
      {"1h01min", "uma hora e um minuto"},
      {"10:00", "dez horas"},
      {"14:30:15", "quatorze horas trinta minutos e quinze segundos"},
      {"22:15h", "vinte e duas e quinze"},
      // Not times: a ratio, minutes past the hour; 25h is a length of time.
      {"16:9", "dezesseis : nove"},
      {"25h", "vinte e cinco horas"},
      {"10:75", "dez : setenta e cinco"},
  });
}

TEST_F(TokenReadingsTest, Money) {
  expectReadings({
      {"R$ 10,50", "dez reais e cinqüenta centavos"},
      {"R$ 1,00", "um real"},
      {"R$1", "um real"},
      {"R$ 0,05", "cinco centavos"},
      {"R$ 2,5", "dois reais e cinqüenta centavos"},
      {"US$ 100", "cem dólares"},
      {"R$ 1.234,56", "mil duzentos e trinta e quatro reais e cinqüenta e seis centavos"},
      {"R$ 1.000.000", "um milhão de reais"},
      {"R$ 2 milhões", "dois milhões de reais"},
      {"R$ 3 mil.", "três mil reais ."},
      {"5 €", "cinco euros"},
      {"€ 1,01", "um euro e um cêntimo"},
      {"£ 2", "duas libras"},
      // A sign that is not followed by a sum stays a sign.
      {"R$ abc", "érre cifrão abc"},
  });
}

TEST_F(TokenReadingsTest, UnitsAfterANumberOnly) {
  expectReadings({
      {"2 kg", "dois quilos"},
      {"1 kg", "um quilo"},
      {"1,5 km", "um vírgula cinco quilômetro"},
      {"500 ml", "quinhentos mililitros"},
      {"100 km/h", "cem quilômetros por hora"},
      {"2 h", "duas horas"},
      {"2 KG", "dois quilos"},
      {"5GB", "cinco gigabaites"},
      {"35°C", "trinta e cinco graus Celsius"},
      {"35 ºC", "trinta e cinco graus Celsius"},
      {"1°", "um grau"},
      {"-5°C", "menos cinco graus Celsius"},
      {"50%", "cinqüenta por cento"},
      {"2,5 %", "dois vírgula cinco por cento"},
      // Without a number the symbol is a word or its letters.
      {"o km rodado", "o cá ême rodado"},
      {"2 carros", "dois carros"},
      {"2, kg", "dois , cá jê"},
  });
}

TEST_F(TokenReadingsTest, TimesSignBetweenNumbers) {
  expectReadings({
      {"Brasil 3 x 1 Argentina", "Brasil três a um Argentina"},
      {"3x1", "três a um"},
      {"2 x 3 = 6", "dois vezes três igual seis"},
      {"3 x 4 m", "três por quatro metros"},
      {"1920 x 1080", "mil novecentos e vinte por mil e oitenta"},
      // A plain x stays a letter or part of its word.
      {"xícara e táxi", "xícara e táxi"},
      {"o x da questão", "o xis da questão"},
      {"3 x", "três xis"},
  });
}

TEST_F(TokenReadingsTest, NumbersAgreeWithAFeminineNounAfterThem) {
  expectReadings({
      {"São 22 horas", "São vinte e duas horas"},
      {"1 pessoa", "uma pessoa"},
      {"2.000 pessoas", "duas mil pessoas"},
      {"252 mensagens", "duzentas e cinqüenta e duas mensagens"},
      {"2 vezes", "duas vezes"},
      // Masculine nouns, words that are no nouns, names, years and decimals.
      {"2 dias", "dois dias"},
      {"2 problemas", "dois problemas"},
      {"o item 1 custa", "o item um custa"},
      {"a sala 2 fecha", "a sala dois fecha"},
      {"de 2 a 3", "de dois a três"},
      {"2 para 1", "dois para um"},
      {"2 Marias", "dois Marias"},
      {"em 2022 uma lei", "em dois mil e vinte e dois uma lei"},
      {"2,5 toneladas", "dois vírgula cinco toneladas"},
      {"2 milhões de pessoas", "dois milhões de pessoas"},
  });
}

TEST_F(TokenReadingsTest, Ordinals) {
  expectReadings({
      {"1º", "primeiro"},
      {"2ª série", "segunda série"},
      {"3.º lugar", "terceiro lugar"},
      {"1.ª vez", "primeira vez"},
      {"10º", "décimo"},
  });
}

TEST_F(TokenReadingsTest, RomanNumerals) {
  expectReadings({
      {"século XXI", "século vinte e um"},
      {"Século V", "Século quinto"},
      {"capítulo IV", "capítulo quatro"},
      {"Cap. IV", "capítulo quatro"},
      {"Dom Pedro II", "Dom Pedro segundo"},
      {"Dona Maria I", "Dona Maria primeira"},
      {"Luís XIV", "Luís quatorze"},
      {"Papa Bento XVI", "Papa Bento dezesseis"},
      {"João Paulo II", "João Paulo segundo"},
      {"XXI", "vinte e um"},
      {"no ano MCMXC", "no ano mil novecentos e noventa"},
      // Short capitals without a word that takes a numeral, and letters that
      // do not make a regular numeral, stay what they were.
      {"a turma II saiu", "a turma II saiu"},
      {"o CD novo", "o sê dê novo"},
      {"VIVA", "VIVA"},
      {"século IIII", "século IIII"},
      {"Pedro, II", "Pedro, II"},
  });
}

TEST_F(TokenReadingsTest, Acronyms) {
  expectReadings({
      {"IBGE", "i bê jê é"},
      {"o INSS", "o i êne ésse ésse"},
      {"CPF", "sê pê éfe"},
      {"OAB", "ó a bê"},
      {"UTI", "u tê i"},
      {"ONU", "ônu"},
      {"a USP", "a úspi"},
      {"PETROBRAS", "petrobrás"},
      {"as ONGs", "as ônguis"},
      {"dois CDs", "dois sê dês"},
      {"COVID-19", "côvid dezenove"},
      {"PS-2", "pê ésse dois"},
      {"ENEM", "enem"},
      // Said as written: sayable capitals, long words in capitals, mixed case.
      {"PROCON", "PROCON"},
      {"ATENÇÃO: SAÍDA", "ATENÇÃO: SAÍDA"},
      {"SUBSTITUIÇÃO", "SUBSTITUIÇÃO"},
      {"Petrobras", "Petrobras"},
      {"Ibge", "Ibge"},
  });
}

TEST_F(TokenReadingsTest, Addresses) {
  expectReadings({
      {"fulano@gmail.com", "fulano arroba gê meil ponto com"},
      {"www.site.com.br", "dáblio dáblio dáblio ponto site ponto com ponto bê érre"},
      {"Escreva para Joao.Silva@empresa.com.br.",
       "Escreva para joao ponto silva arroba empresa ponto com ponto bê érre ."},
      {"https://www.gov.br/saude",
       "agá tê tê pê ésse dois pontos barra barra dáblio dáblio dáblio ponto góvi ponto bê érre "
       "barra saude"},
      {"ana_2@uol.com", "ana sublinhado dois arroba uol ponto com"},
      // Not addresses: a word with a point, an at sign alone.
      {"site.com", "site ponto com"},
      {"x@", "xis arrôba"},
  });
}

TEST(TokenChunks, MarksAndBlanksAreSetAsideAndKept) {
  const std::vector<Chunk> chunks = splitChunks("  (14h30), R$\t10\n...");
  ASSERT_EQ(chunks.size(), 5u);
  const struct {
    const char *lead, *core, *trail, *space;
  } expected[] = {
      {"", "", "", "  "}, {"(", "14h30", "),", " "}, {"", "R$", "", "\t"}, {"", "10", "", "\n"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(chunks[i].lead, expected[i].lead) << i;
    EXPECT_EQ(chunks[i].core, expected[i].core) << i;
    EXPECT_EQ(chunks[i].trail, expected[i].trail) << i;
    EXPECT_EQ(chunks[i].space, expected[i].space) << i;
  }
  // Marks alone make a chunk without a core, which no reader takes.
  EXPECT_EQ(chunks[4].core, "");
  EXPECT_EQ(chunks[4].trail, "...");
  EXPECT_TRUE(splitChunks("").empty());
}

TEST_F(TokenReadingsTest, UntakenTextPassesUnchanged) {
  // Blanks, line ends and marks around what no reader takes reach the
  // character stage as they were, which keeps its pauses and expansions.
  EXPECT_EQ(said("Bom dia,\n  tudo (bem)?"), "Bom dia, tudo (bem)?");
  EXPECT_EQ(said("O Sr. Lima"), "O senhor Lima");
}

TEST_F(TokenReadingsTest, SayableLettersFallIntoSyllables) {
  const struct {
    const char* letters;
    bool sayable;
  } cases[] = {{"ONU", true},   {"PROCON", true}, {"ENTRADA", true}, {"TRANS", true},
               {"AVISO", true}, {"IBGE", false},  {"INSS", false},   {"OAB", false},
               {"CPF", false},  {"IPTU", false},  {"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(isSayable(readings_, w(c.letters)), c.sayable) << c.letters;
  }
}

}  // namespace
}  // namespace lq::tts
