// A recording described in Portuguese words, for a user who cannot see a
// file's properties: how long it lasts and what its samples are. The texts
// are Windows-1252 and spelt as written Portuguese has them ("três",
// "cinqüenta"), because the synthesizer's letter rules read them aloud.
#pragma once

#include <cstdint>
#include <string>

#include "wav/wav_header.h"

namespace lq::wav {

// The length of frames sample frames at samplesPerSec, to the nearest
// second: "dois minutos e treze segundos", "uma hora e um segundo". No
// frames is "zero segundos"; a sound shorter than half a second is "menos
// de um segundo".
std::string durationWords(uint64_t frames, uint32_t samplesPerSec);

// Rate, channels and sample size: "vinte e dois mil e cinqüenta hertz,
// mono, dezesseis bits"; two channels are "estéreo", more "seis canais".
std::string formatWords(uint32_t samplesPerSec, uint16_t channels, uint16_t bitsPerSample);

// What sets a file's format apart from the first file's, naming only the
// properties that differ: "este tem onze mil e vinte e cinco hertz, estéreo;
// o primeiro tem vinte e dois mil e cinqüenta hertz, mono". Empty when
// rate, channels and sample size all match.
std::string formatDifference(const PcmFormat& file, const PcmFormat& first);

// A count and its noun: "nenhum arquivo", "um arquivo", "três arquivos".
std::string countWords(uint64_t n, const char* singular, const char* plural);

}  // namespace lq::wav
