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
      {"órfão", 4},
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
      {"ÓRFÃO", 4},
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

}  // namespace
}  // namespace lq::tts
