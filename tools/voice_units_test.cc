// Cutting units out of carrier words, on made-up carriers whose phonemes lie
// where the test put them, and the generated voice itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "testing/test_support.h"
#include "tools/audio_dsp.h"
#include "tools/diphone_voice/unit_shape.h"
#include "testing/build_paths.h"

namespace lq::voice {
namespace {

constexpr int kWideRate = 22050;
constexpr double kF0 = 11025.0 / kUnitPeriod;  // the voice's own fundamental
constexpr size_t kTaperSamples = 22;           // the 2 ms taper at a unit's end

// A voiced stretch: a few harmonics of kF0, as a glottal pulse train
// filtered by the vocal tract would give.
void addVowel(std::vector<int16_t>& out, double seconds, double amplitude,
              double decaySeconds = 0) {
  const auto n = static_cast<size_t>(seconds * kWideRate);
  const double harmonics[] = {1.0, 0.7, 0.5, 0.35, 0.2};
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(out.size()) / kWideRate;
    double v = 0;
    for (int h = 0; h < 5; ++h)
      v += harmonics[h] * std::sin(2 * std::numbers::pi * kF0 * (h + 1) * t);
    double gain = amplitude;
    if (decaySeconds > 0)
      gain *= std::max(0.0, 1 - static_cast<double>(i) / (decaySeconds * kWideRate));
    out.push_back(static_cast<int16_t>(v * gain * 8000));
  }
}

void addSilence(std::vector<int16_t>& out, double seconds) {
  out.insert(out.end(), static_cast<size_t>(seconds * kWideRate), 0);
}

void addBurst(std::vector<int16_t>& out, double seconds) {
  uint32_t seed = 7;
  for (size_t i = 0; i < static_cast<size_t>(seconds * kWideRate); ++i) {
    seed = seed * 1103515245 + 12345;
    out.push_back(static_cast<int16_t>(static_cast<int>(seed >> 16 & 0x7FF) - 1024));
  }
}

void phoneme(Rendering& r, const char* name) {
  r.phonemeNames.emplace_back(name);
  r.phonemeStarts.push_back(r.samples.size());
}

// "'pa" + "ka" + "na": the unit's stop closure is 60 ms of silence, its
// vowel 120 ms, which then falls over 40 ms into 30 ms of silence before the
// carrier's "n".
Rendering stopCarrier() {
  Rendering r;
  r.sampleRate = kWideRate;
  addSilence(r.samples, 0.05);
  phoneme(r, "p");
  addSilence(r.samples, 0.05);
  addBurst(r.samples, 0.01);
  phoneme(r, "a");
  addVowel(r.samples, 0.15, 1.0);
  phoneme(r, "k");  // the unit starts here, with its closure
  addSilence(r.samples, 0.06);
  addBurst(r.samples, 0.015);
  phoneme(r, "a");
  addVowel(r.samples, 0.12, 1.0);
  addVowel(r.samples, 0.04, 1.0, 0.04);  // the fall into silence
  addSilence(r.samples, 0.03);
  phoneme(r, "n");
  addVowel(r.samples, 0.07, 0.3);
  phoneme(r, "a");
  addVowel(r.samples, 0.1, 1.0, 0.1);
  phoneme(r, "_");
  addSilence(r.samples, 0.05);
  return r;
}

// "'pa" + "ma" + "na": a voiced start, in the middle of running voicing.
Rendering nasalCarrier() {
  Rendering r;
  r.sampleRate = kWideRate;
  addSilence(r.samples, 0.05);
  phoneme(r, "p");
  addBurst(r.samples, 0.01);
  phoneme(r, "a");
  addVowel(r.samples, 0.15, 1.0);
  phoneme(r, "m");
  addVowel(r.samples, 0.07, 0.3);
  phoneme(r, "a");
  addVowel(r.samples, 0.14, 1.0);
  phoneme(r, "n");
  addVowel(r.samples, 0.07, 0.3);
  phoneme(r, "a");
  addVowel(r.samples, 0.1, 1.0, 0.1);
  phoneme(r, "_");
  return r;
}

// A vowel with a formant at formantHz: the low harmonics of addVowel and,
// on top, a glottal pulse train through one resonance, so that every
// period rings down at that frequency.
void addFormantVowel(std::vector<int16_t>& out, double seconds, double formantHz) {
  const size_t first = out.size();
  addVowel(out, seconds, 0.5);
  const auto period = static_cast<size_t>(kWideRate / kF0 + 0.5);
  const double radius = std::pow(0.1, 1.0 / static_cast<double>(period));  // -20 dB a period
  const double c1 = 2 * radius * std::cos(2 * std::numbers::pi * formantHz / kWideRate);
  const double c2 = -radius * radius;
  double y1 = 0, y2 = 0;
  for (size_t i = first; i < out.size(); ++i) {
    const double y = c1 * y1 + c2 * y2 + ((i - first) % period == 0 ? 1.0 : 0.0);
    y2 = y1, y1 = y;
    out[i] = static_cast<int16_t>(out[i] + y * 2000);
  }
}

// "'pa" + "ma" + "na" with that vowel.
Rendering formantCarrier(double formantHz) {
  Rendering r;
  r.sampleRate = kWideRate;
  phoneme(r, "p");
  addSilence(r.samples, 0.05);
  phoneme(r, "a");
  addFormantVowel(r.samples, 0.15, formantHz);
  phoneme(r, "m");
  addFormantVowel(r.samples, 0.07, formantHz);
  phoneme(r, "a");
  addFormantVowel(r.samples, 0.14, formantHz);
  phoneme(r, "n");
  addVowel(r.samples, 0.07, 0.3);
  phoneme(r, "a");
  addVowel(r.samples, 0.1, 1.0, 0.1);
  phoneme(r, "_");
  return r;
}

// The power of s[from, to) at f Hz.
double powerAt(const std::vector<float>& s, size_t from, size_t to, double f) {
  double re = 0, im = 0;
  for (size_t i = from; i < to; ++i) {
    const double phase = 2 * std::numbers::pi * f * static_cast<double>(i - from) / 11025;
    re += s[i] * std::cos(phase), im += s[i] * std::sin(phase);
  }
  return re * re + im * im;
}

// The magnitude of s[from, to) every 50 Hz from 100 Hz to 4 kHz.
std::vector<double> spectrumOf(const std::vector<float>& s, size_t from, size_t to) {
  std::vector<double> out;
  for (double f = 100; f <= 4000; f += 50) out.push_back(std::sqrt(powerAt(s, from, to, f)));
  return out;
}

// The power-weighted mean frequency of s[from, to) between 1 and 4 kHz.
double formantCentre(const std::vector<float>& s, size_t from, size_t to) {
  double weighted = 0, total = 0;
  for (double f = 1000; f <= 4000; f += 10) {
    const double power = powerAt(s, from, to, f);
    weighted += f * power, total += power;
  }
  return weighted / total;
}

// The share of the energy of s[from, to) that lies below 600 Hz.
double lowShare(const std::vector<float>& s, size_t from, size_t to) {
  double low = 0, total = 0;
  for (double f = 25; f < 5500; f += 25) {
    const double power = powerAt(s, from, to, f);
    (f < 600 ? low : total) += power;
  }
  return low / (low + total);
}

bool risingCrossing(const std::vector<float>& s, size_t at, float tolerance) {
  // The unit's edge sits on an upward zero crossing: small, and the
  // waveform rises through it.
  return std::fabs(s[at]) <= tolerance && s[std::min(s.size() - 1, at + 3)] > s[at];
}

float rmsOf(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double{s[i]} * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

TEST(UnitCut, AStopKeepsItsClosureAndLosesTheFallIntoSilence) {
  const Rendering r = stopCarrier();
  const ShapedUnit unit = cutUnit(r, 2, 0, false);
  ASSERT_TRUE(unit.voiced);
  // The first 50 ms are the closure: silence.
  ASSERT_GT(unit.samples.size(), 1500u);
  EXPECT_LT(rmsOf(unit.samples, 0, 550), 1e-4f);
  // The burst follows the closure within the unit.
  EXPECT_GT(rmsOf(unit.samples, 660, 820), 0.01f);
  // It keeps the start of the fall, while the vowel is still at least a
  // fifth as loud as its steady middle, and stops before the silence.
  const size_t n = unit.samples.size();
  const float steady = rmsOf(unit.samples, 900, 1300);
  // (The last period but one: the very last is tapered into its edge.)
  const float last = rmsOf(unit.samples, n - 2 * kUnitPeriod, n - kUnitPeriod);
  EXPECT_GT(last / steady, 0.2f);
  EXPECT_LT(last / steady, 0.9f);
  EXPECT_LT(n, static_cast<size_t>((0.06 + 0.015 + 0.12 + 0.04) * 11025));
}

TEST(UnitCut, EdgesAndEveryStressCutSitOnTheSamePhase) {
  for (const Rendering& r : {stopCarrier(), nasalCarrier()}) {
    const ShapedUnit plain = cutUnit(r, 2, 0, false);
    const ShapedUnit stressed = cutUnit(r, 2, 0, true);
    ASSERT_TRUE(stressed.voiced);
    // The stressed unit is the plain one and the 400 samples of stress.
    ASSERT_EQ(stressed.samples.size(), plain.samples.size() + kStressSamples);
    EXPECT_TRUE(std::equal(plain.samples.begin(), plain.samples.end(), stressed.samples.begin()));
    // The whole unit, the unit less the synthesizer's cut, and every stress
    // period end on a rising zero crossing: the next unit carries on.
    float peak = 0;
    for (float v : stressed.samples) peak = std::max(peak, std::fabs(v));
    std::vector<size_t> ends = {plain.samples.size()};
    for (size_t length : kStressPeriodLengths) ends.push_back(ends.back() + length);
    for (size_t k = 0; k < ends.size(); ++k) {
      const size_t end = ends[k];
      // The last sample kept is near zero, and where more follows, the
      // waveform rises through it.
      EXPECT_LE(std::fabs(stressed.samples[end - 1]), 0.1f * peak) << "end " << k;
      if (end + 2 < stressed.samples.size()) {
        EXPECT_GT(stressed.samples[end + 2], stressed.samples[end - 1]) << "cut of " << k;
      }
    }
  }
  // The nasal starts in running voicing: on a rising crossing, unfaded.
  const ShapedUnit nasal = cutUnit(nasalCarrier(), 2, 0, false);
  float peak = 0;
  for (float v : nasal.samples) peak = std::max(peak, std::fabs(v));
  EXPECT_TRUE(risingCrossing(nasal.samples, 0, 0.1f * peak));
  EXPECT_GT(rmsOf(nasal.samples, 0, kUnitPeriod), 0.02f);
}

TEST(UnitCut, PitchMarksFollowTheFundamentalOnlyWhereItIsVoiced) {
  Rendering r;
  r.sampleRate = kWideRate;
  addSilence(r.samples, 0.1);
  addBurst(r.samples, 0.05);
  addVowel(r.samples, 0.2, 1.0);
  addSilence(r.samples, 0.1);
  const std::vector<float> x = toUnitRate(r);
  const std::vector<size_t> marks = pitchMarks(x, kUnitPeriod);
  // 0.2 s of voicing at 99.3 Hz: about 20 periods, all within it.
  ASSERT_GE(marks.size(), 18u);
  ASSERT_LE(marks.size(), 21u);
  EXPECT_GE(marks.front(), static_cast<size_t>(0.15 * 11025) - 10);
  EXPECT_LE(marks.back(), static_cast<size_t>(0.35 * 11025) + 10);
  // After the onset, whose first period the filter blurs, one a period.
  for (size_t i = 2; i < marks.size(); ++i)
    EXPECT_NEAR(marks[i] - marks[i - 1], double{kUnitPeriod}, 2.0) << "mark " << i;
}

TEST(UnitCut, ACarrierWithoutItsPhonemesGivesNothing) {
  Rendering r;
  r.sampleRate = kWideRate;
  addVowel(r.samples, 0.1, 1.0);
  EXPECT_TRUE(cutUnit(r, 2, 0, true).samples.empty());  // no phoneme at all
  phoneme(r, "a");
  EXPECT_TRUE(cutUnit(r, 0, 0, true).samples.empty());  // no carrier "p"
}

// The units as the build generated them, read from the index and samples.
struct BuiltUnit {
  std::string name;
  std::vector<float> samples;  // centred, -1 ... 1
};

std::vector<BuiltUnit> builtUnits() {
  const std::string dir = lq::testing::dataDir() + "/som/difones/";
  const lq::testing::Bytes index = lq::testing::readFile(dir + "DIFONES2.IND");
  const lq::testing::Bytes data = lq::testing::readFile(dir + "DIFONES2.DIF");
  std::vector<BuiltUnit> units;
  for (size_t at = 0; at + 15 <= index.size(); at += 15) {
    BuiltUnit u;
    u.name.assign(reinterpret_cast<const char*>(&index[at + 1]), std::min<size_t>(index[at], 8));
    const size_t count = index[at + 9] | index[at + 10] << 8;
    const size_t offset = index[at + 11] | index[at + 12] << 8 | index[at + 13] << 16;
    for (size_t i = offset; i < std::min(data.size(), offset + count); ++i)
      u.samples.push_back((data[i] - 128) / 128.0f);
    units.push_back(u);
  }
  return units;
}

bool endsInVowel(const std::string& name) {
  const std::string tails[] = {"A", "E", "I", "O", "U", "W", "Y", "CIRC", "TIL"};
  for (const std::string& t : tails)
    if (name.size() > t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0)
      return true;
  return false;
}

TEST(BuiltVoice, UnitsWithAVowelShareTheLoudnessOfTheRecordedSounds) {
  const std::vector<BuiltUnit> units = builtUnits();
  ASSERT_GT(units.size(), 300u);
  for (const BuiltUnit& u : units) {
    if (u.name.find_first_of("AEIOUWY", 1) == std::string::npos) continue;
    const double db = 20 * std::log10(sounds::activeLevel(u.samples, 11025) / sounds::kSpeechLevel);
    EXPECT_NEAR(db, 0.0, 1.0) << u.name;
    for (float v : u.samples) ASSERT_LT(std::fabs(v), 0.99f) << u.name << " clips";
  }
}

TEST(UnitCut, StressPeriodsAreShorterWithoutRaisingTheFormants) {
  // Squeezing a period raises everything in it with the pitch (by a tenth
  // here); the stress periods leave samples out instead, so a formant
  // rings where it did.
  for (const double formant : {1800.0, 2500.0}) {
    const ShapedUnit unit = cutUnit(formantCarrier(formant), 2, 0, true);
    ASSERT_TRUE(unit.voiced) << formant;
    const size_t n = unit.samples.size(), plainEnd = n - kStressSamples;
    const double steady = formantCentre(unit.samples, plainEnd - 4 * kUnitPeriod, plainEnd);
    const double stressed = formantCentre(unit.samples, plainEnd, n - kTaperSamples);
    EXPECT_NEAR(stressed / steady, 1.0, 0.03) << formant << " Hz";
  }
}

TEST(BuiltVoice, NasalVowelsEndInTheirMurmur) {
  // "$BOTIL" ("bom") ends in a nasal murmur, nearly all of it below 600 Hz;
  // the same syllable without the nasal ("$BO") does not. (A plain "u" is
  // too low a vowel to tell apart this way.)
  std::map<std::string, std::vector<float>> byName;
  for (BuiltUnit& u : builtUnits()) byName[u.name] = std::move(u.samples);
  for (const char* oral : {"$A", "$BO", "$SE", "$TI", "$LE", "$KA", "$DO"}) {
    const std::string nasal = std::string(oral) + "TIL";
    ASSERT_TRUE(byName.count(oral) && byName.count(nasal)) << oral;
    const auto endShare = [&](const std::vector<float>& s) {
      const size_t end = s.size() - kStressSamples - kTaperSamples;  // before the stress
      return lowShare(s, end - 275, end);                            // its last 25 ms
    };
    EXPECT_GT(endShare(byName[nasal]), 0.9) << nasal;
    EXPECT_LT(endShare(byName[oral]), endShare(byName[nasal]) - 0.1) << oral;
  }
}

TEST(BuiltVoice, StopsKeepTheirClosureAndStressedVowelsHoldOnePeriod) {
  for (const BuiltUnit& u : builtUnits()) {
    if (u.name == "$PA" || u.name == "$TA" || u.name == "$KA") {
      // 20 ms of closure, at least 12 dB below the burst and the vowel.
      EXPECT_LT(rmsOf(u.samples, 0, 220), 0.25f * rmsOf(u.samples, 0, u.samples.size())) << u.name;
    }
    if (u.name.size() <= 2 || !endsInVowel(u.name)) continue;
    // The stress periods repeat one period of the vowel, each a little
    // shorter: the last two sound alike (their spectra, which do not
    // depend on where in the period samples were left out).
    const size_t n = u.samples.size();
    ASSERT_GT(n, kStressSamples + kUnitPeriod) << u.name;
    const size_t last = kStressPeriodLengths[3], before = kStressPeriodLengths[2];
    const std::vector<double> a = spectrumOf(u.samples, n - last, n - kTaperSamples);
    const std::vector<double> b =
        spectrumOf(u.samples, n - last - before, n - last - kTaperSamples);
    double both = 0, mine = 0, earlier = 0;
    for (size_t k = 0; k < a.size(); ++k)
      both += a[k] * b[k], mine += a[k] * a[k], earlier += b[k] * b[k];
    EXPECT_GT(both / std::sqrt(mine * earlier + 1e-12), 0.85) << u.name;
    EXPECT_GT(rmsOf(u.samples, n - last, n), 0.05f) << u.name << " fades out";
    // Played whole, or less the synthesizer's default cut, the unit stops
    // near zero: it does not click into a pause or a closure.
    EXPECT_LE(std::fabs(u.samples[n - 1]), 3 / 128.0f) << u.name;
    EXPECT_LE(std::fabs(u.samples[n - kStressSamples - 1]), 3 / 128.0f) << u.name;
  }
}

}  // namespace
}  // namespace lq::voice
