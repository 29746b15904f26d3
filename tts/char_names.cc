// The spoken names of single characters. Some names carry accents or a
// leading blank only to steer how the rules read them.
#include <array>
#include <string>

#include "tts/normalise.h"

namespace lq::tts {

namespace {

// 20-7E; the lower-case letters share the names of the capitals.
constexpr std::array<const char*, 0x7F - 0x20> kAsciiNames = {
    "espa\xE7o", "exclama\xE7\xE3o", "aspas", "sustenido", "cifr\xE3o", "porcento",
    "\xE9 comercial", "ap\xF3strofo", "abre par\xEAnteses", "fecha par\xEAnteses", "asterisco",
    "mais", "v\xEDrgula", "tra\xE7o", "ponto", "barra", "z\xE9ro", "um", "dois", "tr\xEAs",
    "quatro", "cinco", "seis", "s\xE9te", "oito", "n\xF3ve", "dois pontos", "ponto e v\xEDrgula",
    "menor que", "igual", "maior que", "interroga\xE7\xE3o",
    "arr\xF4"
    "ba",
    "a", "b\xEA", " s\xEA", " d\xEA", "\xE9",
    "\xE9"
    "fe",
    "j\xEA", "ag\xE1", "i", "j\xF3ta", "c\xE1", "\xE9le", "\xEAme", "\xEAne", "\xF3", "p\xEA",
    "qu\xEA", "\xE9rre", "\xE9sse", "t\xEA", "u", "v\xEA",
    "d\xE1"
    "bliu",
    "xis",
    "\xED"
    "psilon",
    "z\xEA", "abre colchete", "raiz", "fecha colchete", "circunflexo", "sublinhado", "crase",
    // 61-7A are looked up as 41-5A; these places stay unused.
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "abre chave", "barra vertical", "fecha chave", "til"};

// C0-DC.
constexpr std::array<const char*, 0xDD - 0xC0> kUpperAccentNames = {
    "A grave",          "A agudo",        "A circunflexo", "A com til",  "A com trema",
    "A bola",           "A \xC9",         "C\xEA cedilha", "\xC9 grave", "\xC9 agudo",
    "\xC9 circunflexo", "\xC9 com trema", "I grave",       "I agudo",    "I circunflexo",
    "I com trema",      "D\xEA cortado",  "N com til",     "\xD3 grave", "\xD3 agudo",
    "\xD3 circunflexo", "\xD3 com til",   "\xD3 tremado",  "vezes",      "\xD3 cortado",
    "U grave",          "U agudo",        "U circunflexo", "U com trema"};

// A1-BF.
constexpr std::array<const char*, 0xC0 - 0xA1> kSignNames = {"exclama\xE7\xE3o reversa",
                                                             "centavos de d\xF3lar",
                                                             "libras",
                                                             "s\xEDmbolo de moeda",
                                                             "iene",
                                                             "barra interrompida",
                                                             "par\xE1grafo",
                                                             "trema",
                                                             "copyright",
                                                             "ordinal feminino",
                                                             "Aspas esquerdas",
                                                             "nega\xE7\xE3o",
                                                             "h\xED"
                                                             "fen",
                                                             "Marca registrada",
                                                             "m\xE1"
                                                             "cron",
                                                             "grau",
                                                             "mais ou menos",
                                                             "elevado ao quadrado",
                                                             "elevado ao cubo",
                                                             "acento agudo",
                                                             "mi",
                                                             "pi",
                                                             "ponto no meio",
                                                             "cedilha",
                                                             "expoente um",
                                                             "ordinal masculino",
                                                             "aspas direitas",
                                                             "um quarto",
                                                             "um meio",
                                                             "tr\xEAs quartos",
                                                             "interroga\xE7\xE3o reversa"};

}  // namespace

std::string charName(unsigned char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
  if (c >= 0xE0) c = static_cast<unsigned char>(c - 32);
  if (c >= 0x20 && c <= 0x7E) return kAsciiNames[c - 0x20];
  if (c >= 0xC0 && c <= 0xDC) return kUpperAccentNames[c - 0xC0];
  if (c >= 0xA1 && c <= 0xBF) return kSignNames[c - 0xA1];
  return "";
}

}  // namespace lq::tts
