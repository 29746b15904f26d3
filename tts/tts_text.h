// The text stages of the TTS engine chained: any Windows-1252 text in, the
// MBROLA input lines out. The engine loads the data once and calls
// textToMbrolaLines for every text it speaks.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tts/dictionaries.h"
#include "tts/phoneme_rules.h"
#include "tts/prosody.h"
#include "tts/readings.h"

namespace lq::tts {

// Full paths of the data files: the five the engine is given, and the
// readings of the normalisation found beside the abbreviations.
struct TtsTextFiles {
  std::string rules;          // ".nrl"
  std::string exceptions;     // ".exc"
  std::string abbreviations;  // ".abr"
  std::string readings;       // ".nor", beside the abbreviations
  std::string prosody;        // ".pro"
  std::string diphones;       // ".dfn"
};

// Everything the stages read, plus the phoneme carried between texts.
struct TtsTextData {
  PhonemeRules rules;
  Exceptions exceptions;
  Abbreviations abbreviations;
  Readings readings;
  Prosody prosody;
  DiphoneList diphones;
  MbrolaCarry carry;
};

enum class TtsTextLoad { kLoaded, kRulesOrExceptionsFailed, kAbbreviationsFailed, kProsodyFailed };

// Loads in the engine's order (rules, exceptions, abbreviations with the
// readings, prosody, diphone list) and stops at the first failure. The prosody loader's own
// messages go to onMessage.
TtsTextLoad loadTtsText(const TtsTextFiles& files, TtsTextData& data, const MessageSink& onMessage);
// The engine's message for a failed load ("Erro no arquivo de prosódia", ...),
// Windows-1252; empty for kLoaded.
std::string ttsTextLoadMessage(TtsTextLoad result);
// The five files in the engine's order: rules, exceptions, abbreviations,
// prosody, diphone list; the readings take the abbreviations' name with the
// extension ".nor".
TtsTextFiles ttsTextFilesFrom(const std::array<std::string, 5>& paths);
// Drops the rules and the diphone list, as the engine does at its finish.
void releaseTtsText(TtsTextData& data);
// The five files of a folder with a base name ("portug").
TtsTextFiles ttsTextFilesIn(const std::string& folder, const std::string& baseName = "portug");

// Every stage's result, for inspection.
struct TtsStages {
  std::string normalised;
  Lines tokens;
  Lines patterns;
  Lines phonemes;
  Lines mbrola;
};

TtsStages runTtsStages(TtsTextData& data, std::string_view text, double durationFactor,
                       double pitchFactor);
// The stages one after the other, each under its heading line ("== tokens"
// ...), every line ended by a line feed. Windows-1252.
std::string formatTtsStages(const TtsStages& stages);

// The MBROLA input lines of a text.
Lines textToMbrolaLines(TtsTextData& data, std::string_view text, double durationFactor,
                        double pitchFactor);

}  // namespace lq::tts
