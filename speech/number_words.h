// Numbers, times and dates in Portuguese words, spoken from recorded word
// files rather than by a synthesizer, so they always sound the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lq::speech {

// n in words: 1 "um", 21 "vinte e um", 1000 "mil " (scale words keep their
// trailing blank), 1002003 "um milhão dois mil e tres".
std::string numberToWords(uint64_t n);

// The recorded-file names ("_" + word, cut to 8 characters) of the words of
// a number; with feminine set the last "um"/"dois" become "uma"/"duas".
std::vector<std::string> numberWordSounds(std::string_view words, bool feminine);

// Joins the recorded words into one sound, in pieces of at most 30 000
// samples, and plays it.
void speakNumberWords(std::string_view words, bool feminine);

// The named sounds and number words of a time or a date, in the order they
// are heard. A number appears as its words prefixed by "#" ("#vinte e uma"
// or "#F..." for the feminine form), a named sound as its name.
std::vector<std::string> timeSounds(int hour, int minute, bool speakAll);
std::vector<std::string> dateSounds(int day, int month, int year);

void speakTimeOf(int hour, int minute);
void speakDateOf(int day, int month, int year);
// The current local time and date.
void speakTime();
void speakDate();

}  // namespace lq::speech
