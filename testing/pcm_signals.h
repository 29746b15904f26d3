// Test signals in any integer PCM format, WAV files around them, and the
// signal-to-noise ratio of one recording against another.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "testing/test_support.h"
#include "wav/pcm_convert.h"

namespace lq::testing {

// frames frames of a sine per channel at amplitude (of full scale): channel
// c at hz * (c + 1), so that every channel can be told apart.
Bytes sineSamples(const wav::SampleFormat& format, size_t frames, double hz,
                  double amplitude = 0.5);

// A WAV file of the samples: the 16-byte "fmt " body, or the extensible one.
Bytes wavOf(const wav::SampleFormat& format, const Bytes& samples, bool extensible = false);

// The samples of one channel, as fractions of full scale.
std::vector<double> channelOf(const Bytes& samples, const wav::SampleFormat& format, int channel);

// The format and the samples of a WAV file on disk (empty when it is not
// one).
struct WavContents {
  wav::SampleFormat format;
  Bytes samples;
};
WavContents readWav(const std::string& path);

// The power of reference over the power of the difference, in dB, over the
// frames both have, leaving out edge frames at each end (where resamplers'
// filters start and stop).
double snrDb(const std::vector<double>& reference, const std::vector<double>& test, size_t edge);

}  // namespace lq::testing
