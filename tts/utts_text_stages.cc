/*
 * Turns the Portuguese text functions into the engine's TextStages. The three lambdas share one
 * TtsTextData through a shared pointer, so the data that load fills is the data that makeInput
 * reads and release frees, and it lives as long as any copy of the stages. Loader messages go to
 * standard error as UTF-8.
 */
#include "tts/utts_text_stages.h"

#include <cstdio>
#include <memory>

#include "platform/text_encoding.h"
#include "tts/tts_text.h"

namespace lq::tts {

TextStages portugueseTextStages() {
  auto data = std::make_shared<TtsTextData>();
  TextStages stages;
  stages.load = [data](const std::array<std::string, 5>& f) {
    const TtsTextFiles files = ttsTextFilesFrom(f);
    const auto message = [](std::string_view text) {
      std::fprintf(stderr, "%s\n", toUtf8(std::string(text)).c_str());
    };
    switch (loadTtsText(files, *data, message)) {
      case TtsTextLoad::kLoaded:
        return TextStages::kLoaded;
      case TtsTextLoad::kRulesOrExceptionsFailed:
        return TextStages::kRulesFailed;
      case TtsTextLoad::kAbbreviationsFailed:
        return TextStages::kAbbreviationsFailed;
      case TtsTextLoad::kProsodyFailed:
        return TextStages::kProsodyFailed;
    }
    // A result outside the listed enumerators is reported as a rules failure.
    return TextStages::kRulesFailed;
  };
  stages.release = [data] { releaseTtsText(*data); };
  stages.makeInput = [data](std::string_view text, double durationFactor, double pitchFactor) {
    return textToMbrolaLines(*data, text, durationFactor, pitchFactor);
  };
  return stages;
}

}  // namespace lq::tts
