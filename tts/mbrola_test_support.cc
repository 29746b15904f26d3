/*
 * Builds the small synthetic voice the tests use, writes voice images to disk, locates the engine
 * folders, and measures and drains sound from the loaded library. smallVoice makes each diphone
 * from up to two 800-sample halves produced by addHalf, which also puts a pitch mark every
 * kSmallVoicePeriod samples. A "_" side adds no samples, and the boundary sits where the left half
 * ends. measurePeriod and readAll work on sound read through the entry points of mbrola_binding.
 */
#include "tts/mbrola_test_support.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>

#include "tts/mbrola_binding.h"
#include "testing/build_paths.h"

namespace lq::tts::testing {
namespace {

using mbrola::Diphone;
using mbrola::PitchMark;

// One phoneme's stretch of n samples, with its marks from offset on.
void addHalf(const std::string& phoneme, size_t n, Diphone& d) {
  const size_t offset = d.samples.size();
  // The seed depends on the offset, the length and the first character, so each half's noise is
  // the same on every run.
  std::mt19937 noise(static_cast<unsigned>(offset + n + phoneme[0]));
  std::uniform_int_distribution<int> uniform(-3000, 3000);
  const double colour = phoneme == "a" ? 700 : 2300;
  for (size_t i = 0; i < n; ++i) {
    double v = 0;
    if (phoneme == "a" || phoneme == "i") {
      // A decaying sine restarted every 160 samples gives a 100 Hz pulse train at 16000 Hz, with a
      // colour of 700 Hz for "a" and 2300 Hz for "i".
      const double t = double(i % kSmallVoicePeriod) / 16000;
      v = 12000 * std::exp(-t * 300) * std::sin(2 * std::numbers::pi * colour * t);
    } else if (phoneme == "s") {
      v = uniform(noise);
    } else if (phoneme == "p") {
      // "p" is silent except for an 80-sample burst just past its middle, three times louder than
      // the noise range.
      v = i > n / 2 && i < n / 2 + 80 ? uniform(noise) * 3 : 0;
    }
    d.samples.push_back(static_cast<int16_t>(v));
  }
  const bool voiced = phoneme == "a" || phoneme == "i";
  // With n = 800 the marks fall at 0, 160, …, 640, five per half, offset by where the half starts.
  for (size_t at = 0; at < n; at += kSmallVoicePeriod)
    d.marks.push_back({static_cast<uint32_t>(offset + at), voiced});
}

}  // namespace

mbrola::Voice smallVoice() {
  mbrola::Voice voice;
  voice.sampleRate = 16000;
  voice.pitch = 100;
  const char* names[] = {"_", "a", "i", "s", "p"};
  for (const char* left : names)
    for (const char* right : names) {
      const std::string l = left, r = right;
      // Skipping "_-_" and "i-s" leaves 25 − 2 = 23 diphones.
      if ((l == "_" && r == "_") || (l == "i" && r == "s")) continue;
      Diphone d;
      d.left = l;
      d.right = r;
      if (l != "_") addHalf(l, 800, d);
      d.boundary = static_cast<uint32_t>(d.samples.size());
      if (r != "_") addHalf(r, 800, d);
      voice.diphones.push_back(std::move(d));
    }
  return voice;
}

void writeVoice(const mbrola::Voice& voice, const std::string& path) {
  const std::vector<uint8_t> image = mbrola::encodeVoice(voice);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
}

std::string builtEngineFolder() {
  return lq::testing::dataDir() + "/dovazuze/";
}

std::string incompleteEngineFolder() {
  return lq::testing::buildDir() + "/test-engines/incompleto/";
}

double measurePeriod(const std::vector<int16_t>& x, size_t from, size_t to, int minLag,
                     int maxLag) {
  std::vector<double> scores;
  for (int lag = minLag; lag <= maxLag; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    // The sum stops at `to` or at the end of x, whichever comes first.
    for (size_t i = from; i + size_t(lag) < to && i + size_t(lag) < x.size(); ++i) {
      xy += double(x[i]) * x[i + size_t(lag)];
      xx += double(x[i]) * x[i];
      yy += double(x[i + size_t(lag)]) * x[i + size_t(lag)];
    }
    // The normalised correlation lies between −1 and 1; a window with no energy scores 0.
    scores.push_back(xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0);
  }
  const double best = scores.empty() ? 0 : *std::max_element(scores.begin(), scores.end());
  // A best score under 0.5 counts as nothing repeating.
  if (best < 0.5) return 0;
  // The shortest lag that repeats nearly as well as the best one, so that
  // twice the period is not taken for it.
  for (size_t i = 0; i < scores.size(); ++i) {
    const bool peak = (i == 0 || scores[i] >= scores[i - 1]) &&
                      (i + 1 == scores.size() || scores[i] >= scores[i + 1]);
    // The first local peak within 90% of the best wins. Its index counts from minLag, so i = 40
    // with minLag 60 gives a period of 100.
    if (peak && scores[i] >= 0.9 * best) return double(minLag) + double(i);
  }
  return 0;
}

std::vector<int16_t> readAll(int piece) {
  std::vector<int16_t> all;
  std::vector<int16_t> buffer(static_cast<size_t>(piece));
  int n;
  // The loop stops at the first result of zero or less, so an error ends it just as running out of
  // sound does.
  while ((n = mbrola().read_MBR(buffer.data(), piece)) > 0)
    all.insert(all.end(), buffer.begin(), buffer.begin() + n);
  return all;
}

}  // namespace lq::tts::testing
