/*
 * Turns counts, durations and PCM format fields into Portuguese phrases. The helpers build
 * count-and-noun phrases from cardinalNumberWords, with feminine forms for hours, and join parts
 * with commas and "e". durationWords rounds to the nearest second and splits the result into
 * hours, minutes and seconds. formatWords and formatDifference share the rate, channel and bit
 * phrases, so a difference reads like a full description.
 */
#include "wav/wav_words.h"

#include <vector>

#include "platform/number_names.h"

namespace lq::wav {
namespace {

// "mil " keeps the blank a scale word is written with; not at the end.
std::string numberWords(uint64_t n) {
  std::string words = cardinalNumberWords(n, NumberSpelling::kWritten);
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

// The feminine of a count before "hora": "uma", "duas", "vinte e uma".
std::string feminineWords(uint64_t n) {
  std::string words = numberWords(n);
  // "um" and "vinte e um" become "uma" and "vinte e uma".
  if (words.ends_with("um")) return words + "a";
  // Replaces only the last four letters, so "vinte e dois" becomes "vinte e duas".
  if (words.ends_with("dois")) return words.substr(0, words.size() - 4) + "duas";
  return words;
}

std::string unitWords(uint64_t n, const char* singular, const char* plural, bool feminine) {
  // Only exactly 1 takes the singular; 0 and every other count take the plural.
  return (feminine ? feminineWords(n) : numberWords(n)) + " " + (n == 1 ? singular : plural);
}

// "a", "a e b", "a, b e c".
std::string listed(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    // The last part is joined with " e ", the earlier ones with ", ": three parts give "a, b e c".
    if (i != 0) text += i + 1 == parts.size() ? " e " : ", ";
    text += parts[i];
  }
  return text;
}

std::string rateWords(uint32_t samplesPerSec) {
  return numberWords(samplesPerSec) + " hertz";
}

std::string channelWords(uint16_t channels) {
  if (channels == 1) return "mono";
  if (channels == 2) return "est\xE9reo";
  return unitWords(channels, "canal", "canais", false);
}

std::string bitWords(uint16_t bitsPerSample) {
  return unitWords(bitsPerSample, "bit", "bits", false);
}

}  // namespace

std::string durationWords(uint64_t frames, uint32_t samplesPerSec) {
  if (frames == 0 || samplesPerSec == 0) return "zero segundos";
  // Adds half the rate before dividing to round to the nearest second: 6000 frames at 11025 give
  // (6000 + 5512) / 11025 = 1, and 4000 give 0.
  const uint64_t seconds = (frames + samplesPerSec / 2) / samplesPerSec;
  if (seconds == 0) return "menos de um segundo";
  std::vector<std::string> parts;
  // Hours are not reduced further, so 25 hours read as "vinte e cinco horas".
  if (seconds >= 3600) parts.push_back(unitWords(seconds / 3600, "hora", "horas", true));
  // Zero fields are left out: 3601 s give hours 1, minutes 0, seconds 1. Because seconds is at
  // least 1 here, at least one part is always added.
  if (seconds / 60 % 60 != 0)
    parts.push_back(unitWords(seconds / 60 % 60, "minuto", "minutos", false));
  if (seconds % 60 != 0) parts.push_back(unitWords(seconds % 60, "segundo", "segundos", false));
  return listed(parts);
}

std::string formatWords(uint32_t samplesPerSec, uint16_t channels, uint16_t bitsPerSample) {
  return rateWords(samplesPerSec) + ", " + channelWords(channels) + ", " + bitWords(bitsPerSample);
}

std::string formatDifference(const PcmFormat& file, const PcmFormat& first) {
  std::vector<std::string> mine;
  std::vector<std::string> theirs;
  // Only rate, channels and bits are compared; tag, block align and byte rate differences give an
  // empty result.
  if (file.samplesPerSec != first.samplesPerSec) {
    mine.push_back(rateWords(file.samplesPerSec));
    theirs.push_back(rateWords(first.samplesPerSec));
  }
  if (file.channels != first.channels) {
    mine.push_back(channelWords(file.channels));
    theirs.push_back(channelWords(first.channels));
  }
  if (file.bitsPerSample != first.bitsPerSample) {
    mine.push_back(bitWords(file.bitsPerSample));
    theirs.push_back(bitWords(first.bitsPerSample));
  }
  if (mine.empty()) return {};
  // Commas only, with no final " e ", unlike listed.
  auto joined = [](const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
  };
  return "este tem " + joined(mine) + "; o primeiro tem " + joined(theirs);
}

std::string countWords(uint64_t n, const char* singular, const char* plural) {
  // Zero takes "nenhum" with the singular noun rather than a spelled-out zero.
  if (n == 0) return std::string("nenhum ") + singular;
  return unitWords(n, singular, plural, false);
}

}  // namespace lq::wav
