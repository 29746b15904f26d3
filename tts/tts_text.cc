/*
 * Loads the six text data files into a TtsTextData and runs a text through the stages in order:
 * normalisation, tokens, patterns, letters to phonemes and synthesizer input lines. Loading stops
 * at the first file that fails and names one of three failure kinds, each with a Portuguese
 * message. The file set is built either from a folder and base name, or from five paths with the
 * readings file placed beside the abbreviations file.
 */
#include "tts/tts_text.h"

#include "tts/normalise.h"

namespace lq::tts {

TtsTextLoad loadTtsText(const TtsTextFiles& files, TtsTextData& data,
                        const MessageSink& onMessage) {
  // Each check short-circuits, so after a failure the files that follow are not loaded.
  if (!loadRules(files.rules, data.rules) || !loadExceptions(files.exceptions, data.exceptions)) {
    return TtsTextLoad::kRulesOrExceptionsFailed;
  }
  if (!loadAbbreviations(files.abbreviations, data.abbreviations) ||
      !loadReadings(files.readings, data.readings)) {
    return TtsTextLoad::kAbbreviationsFailed;
  }
  if (!loadProsody(files.prosody, data.prosody, onMessage) ||
      !loadDiphoneList(files.diphones, data.diphones)) {
    return TtsTextLoad::kProsodyFailed;
  }
  return TtsTextLoad::kLoaded;
}

std::string ttsTextLoadMessage(TtsTextLoad result) {
  switch (result) {
    case TtsTextLoad::kLoaded:
      return "";
    case TtsTextLoad::kRulesOrExceptionsFailed:
      return "Erro na base de dados de portugu\xEAs";
    case TtsTextLoad::kAbbreviationsFailed:
      return "Erro no arquivo de abreviaturas";
    case TtsTextLoad::kProsodyFailed:
      return "Erro no arquivo de pros\xF3"
             "dia";
  }
  return "";
}

namespace {

std::string readingsBeside(const std::string& abbreviations) {
  // The extension is cut only when the last dot follows the last slash: "d/portug.abr" gives
  // "d/portug.nor", and "d.x/portug" gives "d.x/portug.nor".
  const size_t slash = abbreviations.find_last_of("/\\");
  const size_t dot = abbreviations.find_last_of('.');
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (extension ? abbreviations.substr(0, dot) : abbreviations) + ".nor";
}

}  // namespace

TtsTextFiles ttsTextFilesFrom(const std::array<std::string, 5>& paths) {
  // The five paths stand for rules, exceptions, abbreviations, prosody and diphones; the readings
  // path, fourth in the set, is derived from the abbreviations path.
  return {paths[0], paths[1], paths[2], readingsBeside(paths[2]), paths[3], paths[4]};
}

void releaseTtsText(TtsTextData& data) {
  releaseRules(data.rules);
  releaseDiphoneList(data.diphones);
}

TtsTextFiles ttsTextFilesIn(const std::string& folder, const std::string& baseName) {
  const std::string stem = folder + "/" + baseName;
  return {stem + ".nrl", stem + ".exc", stem + ".abr", stem + ".nor", stem + ".pro", stem + ".dfn"};
}

TtsStages runTtsStages(TtsTextData& data, std::string_view text, double durationFactor,
                       double pitchFactor) {
  TtsStages stages;
  // Each stage works on the previous stage's output, and all are kept so formatTtsStages can print
  // them.
  stages.normalised = normaliseText(data.abbreviations, data.readings, text);
  stages.tokens = tokenize(data.prosody, stages.normalised);
  stages.patterns = assignPatterns(data.prosody, stages.tokens);
  stages.phonemes = lettersToPhonemes(data.rules, data.exceptions, stages.patterns);
  // The carry sits in the data and is passed to every run made on it.
  stages.mbrola = makeMbrolaInput(data.prosody, data.diphones, stages.phonemes, durationFactor,
                                  pitchFactor, data.carry);
  return stages;
}

std::string formatTtsStages(const TtsStages& stages) {
  std::string out = "== normalised\n" + stages.normalised + "\n";
  const std::pair<const char*, const Lines*> lists[] = {{"== tokens", &stages.tokens},
                                                        {"== patterns", &stages.patterns},
                                                        {"== phonemes", &stages.phonemes},
                                                        {"== mbrola", &stages.mbrola}};
  for (const auto& [heading, lines] : lists) {
    out += std::string(heading) + "\n";
    for (const std::string& line : *lines) out += line + "\n";
  }
  return out;
}

Lines textToMbrolaLines(TtsTextData& data, std::string_view text, double durationFactor,
                        double pitchFactor) {
  // Only the last stage's lines are returned.
  return runTtsStages(data, text, durationFactor, pitchFactor).mbrola;
}

}  // namespace lq::tts
