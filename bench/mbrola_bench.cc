// Measures of our synthesizer and its voice "br4" on generated input:
//   accuracy  total duration against the sum asked, and the pitch heard at
//             each target on vowels (an autocorrelation estimator of this
//             bench) against the target;
//   speed     seconds of sound made per second of work, beside espeak-ng -w
//             on a long Portuguese text;
//   latency   from uttsSpeak of a long input to the first sound handed on;
//   joins     the largest sample-to-sample jump around diphone joins, against
//             the same in windows inside the units.
// Usage: mbrola_bench [inputs]   (default 200), from the build tree.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tts/mbrola/input_line.h"
#include "tts/mbrola/synthesizer.h"
#include "tts/mbrola/voice_format.h"
#include "tts/utts_engine.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace lq::mbrola;

// Output samples per second. It turns milliseconds into sample positions and an autocorrelation
// lag into hertz.
constexpr int kRate = 16000;

// A pitch asked for: the output sample where it falls, and its frequency.
struct Target {
  int64_t at;  // output sample
  double hertz;
};

// One synthesizer input. milliseconds is the sum of the phone durations, which is the length the
// output is checked against.
struct Input {
  std::vector<Phone> phones;
  double milliseconds = 0;
  std::vector<Target> targets;  // on vowels only
};

const std::vector<std::string> kVowels = {"a", "e", "E", "i", "o", "O", "u", "@"};
const std::vector<std::string> kConsonants = {"p", "b", "t", "d", "k", "g", "f", "v",  "s",
                                              "z", "x", "j", "m", "n", "l", "r", "nh", "lh"};

// Builds a pause of 100 ms, then 4 to 10 syllables, then another 100 ms pause. Each syllable is a
// consonant of 50 to 110 ms followed by a vowel of 90 to 220 ms. Each vowel carries one target at
// 50 % of its length, at 80 to 180 Hz, with all values rounded.
Input generate(std::mt19937& random) {
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<>(lo, hi)(random);
  };
  Input in;
  auto add = [&](Phone p) {
    // A target's sample is its phone's start plus its share of the phone's length. For example, a
    // vowel starting at 160 ms and lasting 120 ms puts a target at 50 at 220 ms, which is sample
    // 3520.
    const double start = in.milliseconds;
    in.milliseconds += p.milliseconds;
    for (const PitchPoint& t : p.pitch)
      in.targets.push_back(
          {std::llround((start + p.milliseconds * t.position / 100) * kRate / 1000), t.hertz});
    in.phones.push_back(std::move(p));
  };
  add({"_", 100, {}});
  const int syllables = std::uniform_int_distribution<int>(4, 10)(random);
  for (int i = 0; i < syllables; ++i) {
    add({pick(kConsonants), std::round(uniform(50, 110)), {}});
    Phone vowel{pick(kVowels), std::round(uniform(90, 220)), {}};
    vowel.pitch.push_back({50, std::round(uniform(80, 180))});
    add(vowel);
  }
  add({"_", 100, {}});
  return in;
}

// The shortest lag that repeats nearly as well as the best one.
double periodAround(const std::vector<float>& x, int64_t center) {
  // The window is 320 samples (20 ms) on each side of the target, clipped to the sound. Lags run
  // from 53 to 266 samples, that is 300 Hz down to about 60 Hz.
  const int64_t half = kRate / 50;
  const int64_t from = std::max<int64_t>(0, center - half);
  const int64_t to = std::min<int64_t>(int64_t(x.size()), center + half);
  std::vector<double> scores;
  const int minLag = kRate / 300, maxLag = kRate / 60;
  for (int lag = minLag; lag <= maxLag; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (int64_t i = from; i + lag < to; ++i) {
      xy += double(x[size_t(i)]) * x[size_t(i + lag)];
      xx += double(x[size_t(i)]) * x[size_t(i)];
      yy += double(x[size_t(i + lag)]) * x[size_t(i + lag)];
    }
    // This is a normalized correlation between the window and itself shifted by lag, taken as 0
    // where either part is silent.
    scores.push_back(xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0);
  }
  const double best = *std::max_element(scores.begin(), scores.end());
  // scores[i] belongs to lag minLag + i. The first local peak that reaches 90 % of the best is
  // taken, so a lag of two periods is not chosen over one. With no such peak inside the range, the
  // result is 0.
  for (size_t i = 1; i + 1 < scores.size(); ++i)
    if (scores[i] >= scores[i - 1] && scores[i] >= scores[i + 1] && scores[i] >= 0.9 * best)
      return double(minLag + int(i));
  return 0;
}

// Append errors are not checked. flush() lets the last phones out, and all the sound available is
// taken at once. joins receives the sample positions where units meet.
std::vector<float> synthesize(const Voice& voice, const Input& in, std::vector<int64_t>& joins) {
  Synthesizer synth(voice);
  synth.setBridging(true);
  std::string error;
  for (const Phone& p : in.phones) synth.append(p, error);
  synth.flush();
  std::vector<float> out(synth.available());
  synth.take(out.data(), out.size());
  joins = synth.joins();
  return out;
}

// This is the largest difference between neighbouring samples in [center-half, center+half),
// clipped to the sound.
double largestJump(const std::vector<float>& x, int64_t center, int64_t half) {
  double jump = 0;
  for (int64_t i = std::max<int64_t>(1, center - half);
       i < std::min<int64_t>(int64_t(x.size()), center + half); ++i)
    jump = std::max(jump, double(std::abs(x[size_t(i)] - x[size_t(i - 1)])));
  return jump;
}

// Lines of synthesizer input for the engine.
std::string inputText(const std::vector<Input>& inputs) {
  // Writes one line per phone: its name, its whole milliseconds, then position and hertz pairs cut
  // to integers. For example, "a 150 50 120".
  std::string text;
  for (const Input& in : inputs)
    for (const Phone& p : in.phones) {
      text += p.name + " " + std::to_string(int(p.milliseconds));
      for (const PitchPoint& t : p.pitch)
        text += " " + std::to_string(int(t.position)) + " " + std::to_string(int(t.hertz));
      text += "\n";
    }
  return text;
}

// Records only when the first sound was handed on. busy() always reports idle, and stop() does
// nothing.
class TimedSound : public lq::tts::EngineSound {
 public:
  void play(const uint8_t*, size_t) override {
    if (!first) first = Clock::now();
  }
  bool busy() override { return false; }
  void stop() override {}
  std::optional<Clock::time_point> first;
};

// Seconds from uttsSpeak of the whole input to the first sound handed on.
double firstSoundDelay(const std::string& folder, const std::string& text) {
  auto owned = std::make_unique<TimedSound>();
  // The raw pointer lets the time be read after the object has been handed to the engine.
  TimedSound* sound = owned.get();
  lq::tts::setEngineSound(std::move(owned));
  lq::tts::setEngineFolder(folder);
  lq::tts::setTextStages(lq::tts::inputLinesAsGiven());
  // When the engine does not start, the result is -1, which prints as -1000 ms.
  if (!lq::tts::uttsStart("br4", "", "", "", "", "")) return -1;
  const auto started = Clock::now();
  lq::tts::uttsSpeak(text);
  lq::tts::uttsFinish();
  return sound->first ? std::chrono::duration<double>(*sound->first - started).count() : -1;
}

// espeak-ng writing a long Portuguese text: seconds of work and of sound.
bool espeakSpeed(double& work, double& sound) {
  // Writes 20 copies of the two sentences, then times espeak-ng writing its WAV file from them.
  const std::string text = "/tmp/mbrola_bench_texto.txt", wav = "/tmp/mbrola_bench_espeak.wav";
  FILE* f = std::fopen(text.c_str(), "w");
  if (!f) return false;
  for (int i = 0; i < 20; ++i)
    std::fputs(
        "O rato roeu a roupa do rei de Roma, e a rainha, com raiva, resolveu remendar. "
        "Amanhã de manhã vamos todos juntos à praia, se o tempo estiver bom e o mar calmo. ",
        f);
  std::fclose(f);
  const auto started = Clock::now();
  const std::string command = "espeak-ng -v pt-br -w " + wav + " -f " + text;
  // A nonzero status, for example when espeak-ng is missing, returns false, and main skips the
  // comparison.
  if (std::system(command.c_str()) != 0) return false;
  work = std::chrono::duration<double>(Clock::now() - started).count();
  f = std::fopen(wav.c_str(), "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  // For example, 441 044 bytes minus the 44-byte header leaves 220 500 samples, which is 10 s.
  sound = double(std::ftell(f) - 44) / 2 / 22050;  // espeak-ng: 22050 Hz, 16-bit
  std::fclose(f);
  std::remove(text.c_str());
  std::remove(wav.c_str());
  return true;
}

// Takes the element at index p·n, capped at n − 1, so 1.0 gives the largest value; with 200
// values, 0.99 gives index 198.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::string folder = lq::installedDataDir() + "/dovazuze/";
  Voice voice;
  std::string error;
  if (!loadVoiceFile(folder + "br4", voice, error)) {
    std::fprintf(stderr, "mbrola_bench: %s\n", error.c_str());
    return 1;
  }
  // The fixed seed makes every run measure the same inputs.
  std::mt19937 random(12345);
  std::vector<Input> inputs;
  for (int i = 0; i < count; ++i) inputs.push_back(generate(random));

  double worstDuration = 0, audioSeconds = 0, workSeconds = 0;
  std::vector<double> pitchErrors, joinJumps, innerJumps;
  for (const Input& in : inputs) {
    std::vector<int64_t> joins;
    const auto started = Clock::now();
    const std::vector<float> sound = synthesize(voice, in, joins);
    workSeconds += std::chrono::duration<double>(Clock::now() - started).count();
    audioSeconds += double(sound.size()) / kRate;
    // The length asked for is in samples, as milliseconds × 16, rounded. The worst relative
    // difference over all inputs is kept.
    const double asked = std::round(in.milliseconds * kRate / 1000);
    worstDuration = std::max(worstDuration, std::abs(double(sound.size()) - asked) / asked);
    for (const Target& t : in.targets) {
      const double period = periodAround(sound, t.at);
      // A target with no period found counts as a 100 % error.
      pitchErrors.push_back(period > 0 ? std::abs(kRate / period - t.hertz) / t.hertz : 1.0);
    }
    for (int64_t j : joins) joinJumps.push_back(largestJump(sound, j, 16));
    // Points halfway between two joins fall inside units, and they give the baseline that the join
    // jumps are compared with.
    for (size_t k = 0; k + 1 < joins.size(); ++k)  // halfway between two joins
      innerJumps.push_back(largestJump(sound, (joins[k] + joins[k + 1]) / 2, 16));
  }
  const double within = double(std::count_if(pitchErrors.begin(), pitchErrors.end(),
                                             [](double e) { return e <= 0.05; })) /
                        double(pitchErrors.size());
  std::printf("inputs: %d, sound: %.1f s\n", count, audioSeconds);
  std::printf("duration: worst error %.4f %% of the sum asked\n", 100 * worstDuration);
  std::printf("pitch: %zu targets on vowels, %.1f %% within 5 %%, median error %.2f %%\n",
              pitchErrors.size(), 100 * within, 100 * percentile(pitchErrors, 0.5));
  std::printf("speed: %.1f s of sound per second of work\n", audioSeconds / workSeconds);
  std::printf(
      "joins: largest jump %.0f (99th pct %.0f, median %.0f) at %zu joins;"
      " inside units %.0f (99th pct %.0f, median %.0f)\n",
      percentile(joinJumps, 1.0), percentile(joinJumps, 0.99), percentile(joinJumps, 0.5),
      joinJumps.size(), percentile(innerJumps, 1.0), percentile(innerJumps, 0.99),
      percentile(innerJumps, 0.5));

  // Up to the first 20 inputs are joined into one long text, so the latency covers a long input.
  const std::vector<Input> longInput(inputs.begin(), inputs.begin() + std::min(count, 20));
  const std::string longText = inputText(longInput);
  const double delay = firstSoundDelay(folder, longText);
  std::printf("latency: first sound handed on %.1f ms after uttsSpeak of %ld lines\n", 1000 * delay,
              long(std::count(longText.begin(), longText.end(), '\n')));
  double espeakWork = 0, espeakSound = 0;
  if (espeakSpeed(espeakWork, espeakSound)) {
    // Both speeds are seconds of sound per second of work, so their ratio says how many times
    // faster this synthesizer is.
    const double ours = audioSeconds / workSeconds, theirs = espeakSound / espeakWork;
    std::printf("espeak-ng -w: %.1f s of sound per second of work; ours is %.1f times faster\n",
                theirs, ours / theirs);
  }
  return 0;
}
