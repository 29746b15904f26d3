// Which letter of a word carries the stress.
#include <gtest/gtest.h>

#include "tts/stress.h"
#include "tts/tts_test_support.h"

namespace lq::tts {
namespace {

TEST(Stress, FoundFromTheSpelling) {
  const struct {
    const char* word;
    int position;
  } cases[] = {
      {"casa", 2},
      {"casas", 2},
      {"falar", 4},
      {"papel", 4},
      {"café", 4},
      {"homem", 2},
      {"jardim", 5},
      {"bombom", 5},
      {"tatu", 4},
      {"meu", 2},
      {"saci", 4},
      {"pai", 2},
      {"aqui", 4},
      {"fui", 2},
      {"rua", 2},
      {"boa", 2},
      {"lingua", 2},
      {"cauda", 2},
      {"seguida", 5},
      {"pra", 3},
      {"psst", 0},
      {"CASA", 2},
      {"quase", 3},
      {"guerra", 3},
      {"querem", 3},
      {"falam", 2},
      {"Brasil", 5},
      {"jovem", 2},
      {"queixa", 3},
      {"aguei", 4},
      // Plurals in "-ns" keep the stress of the singular in "-m".
      {"homens", 2},
      {"imagens", 3},
      {"jardins", 5},
      {"bons", 2},
      {"nuvens", 2},
      {"x", 0},
      {"", 0},
      {"y", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(findStress(testing::w(c.word)), c.position) << c.word;
}

struct StressCase {
  const char* word;
  int position;
};

void expectStress(std::initializer_list<StressCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(findStress(testing::w(c.word)), c.position) << c.word;
}

// A tilde marks a nasal vowel; an acute or circumflex elsewhere in the
// word marks the stress, and so does the ending of a suffix put on a word
// with a tilde. The grave accent of a contraction marks nothing.
TEST(Stress, AcuteOrCircumflexWinsOverTheTilde) {
  expectStress({{"órfão", 1},
                {"ÓRFÃO", 1},
                {"órgão", 1},
                {"órgãos", 1},
                {"bênção", 2},
                {"bênçãos", 2},
                {"sótão", 2},
                {"acórdão", 3},
                {"Estêvão", 4},
                {"zângão", 2},
                {"órfã", 1},
                {"irmã", 4},
                {"pão", 2},
                {"coração", 6},
                {"lições", 4},
                {"café", 4},
                {"cãibra", 2},
                {"cidadãos", 6},
                {"põem", 2},
                // A tilde before a suffix's stressed syllable marks no stress.
                {"cãozinho", 5},
                {"mãezinhas", 5},
                {"romãzeira", 6},
                {"àquela", 4},
                {"àquilo", 4}});
}

// The vowel just before a final "i" carries the stress, not one further
// left: "re-ais", "i-de-ais".
TEST(Stress, FinalDiphthongInIIsStressedOnItsFirstVowel) {
  expectStress({{"reais", 3},
                {"ideais", 4},
                {"leais", 3},
                {"pai", 2},
                {"sei", 2},
                {"rei", 2},
                {"Uruguai", 6},
                {"Paraguai", 7},
                {"aguei", 4},
                {"aqui", 4},
                {"fui", 2},
                {"normais", 5},
                {"sociais", 5}});
}

// An "i" after a vowel and before "nh" or a consonant closing its syllable
// is a vowel of its own, and the stressed one: "ra-I-nha", "a-IN-da",
// "sa-IR-mos".
TEST(Stress, IInHiatusBeforeNhOrACodaIsStressed) {
  expectStress({{"rainha", 3},
                {"rainhas", 3},
                {"moinho", 3},
                {"bainha", 3},
                {"campainha", 6},
                {"tainha", 3},
                {"ainda", 2},
                {"Coimbra", 3},
                {"sairmos", 3},
                {"construirdes", 8},
                {"contribuirmos", 9},
                // Without a vowel before it the i was stressed already; a
                // diphthong before a plain consonant keeps its first vowel.
                {"linha", 2},
                {"caixa", 2},
                {"bairro", 2},
                {"queima", 3},
                {"andaime", 4}});
}

// An "i" between a vowel and the final vowel is a glide: the vowel before it
// is stressed. After a consonant, or after the silent u of "gu"/"qu", the i
// is the stressed vowel.
TEST(Stress, GlideIBeforeTheFinalVowelPassesTheStressOn) {
  expectStress({{"maio", 2},
                {"feio", 2},
                {"meio", 2},
                {"cheio", 3},
                {"meias", 2},
                {"praia", 3},
                {"ideia", 3},
                {"areia", 3},
                {"joia", 2},
                {"cuia", 2},
                {"guia", 3},
                {"Maria", 4},
                {"dia", 2},
                {"rio", 2}});
}

}  // namespace
}  // namespace lq::tts
