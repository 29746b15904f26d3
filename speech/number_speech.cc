// Speaking numbers, times and dates from the recorded word files.
#include <ctime>
#include <fstream>
#include <iterator>

#include "wav/wav_header.h"
#include "platform/text_encoding.h"
#include "speech/number_words.h"
#include "speech/speech.h"

namespace lq::speech {
namespace {

// Cap on samples, both per recorded word read and per played image.
constexpr size_t kPieceSamples = 30000;

constexpr const char* kWeekdays[] = {"_Domingo", "_Segunda", "_Terca", "_Quarta",
                                     "_Quinta",  "_Sexta",   "_Sabado"};
constexpr const char* kMonths[] = {"_Janeiro", "_Feverei", "_Marco",   "_Abril",
                                   "_Maio",    "_Junho",   "_Julho",   "_Agosto",
                                   "_Setembr", "_Outubro", "_Novembr", "_Dezembr"};

// The samples of a recorded word: what follows its 44-byte header, at most
// one piece.
std::vector<uint8_t> wordSamples(const std::string& path) {
  // A missing file gives no samples, and speakNumberWords skips that word.
  std::ifstream in(toUtf8(path), std::ios::binary);
  if (!in) return {};
  in.seekg(static_cast<std::streamoff>(wav::kHeaderSize));
  std::vector<uint8_t> samples(kPieceSamples);
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
  // A file shorter than the header reads nothing, so gcount is 0 and the result is empty.
  samples.resize(in.gcount() > 0 ? static_cast<size_t>(in.gcount()) : 0);
  return samples;
}

void playSamples(std::vector<uint8_t>& image) {
  // image is header space followed by samples. A header alone plays nothing, and after playing it
  // is cut back to the header to be refilled.
  const size_t filled = image.size() - wav::kHeaderSize;
  if (filled == 0) return;
  wav::buildWavHeader(image.data(), 11025, 8, 1, static_cast<int32_t>(filled));
  playWaveImage(image);
  image.resize(wav::kHeaderSize);
}

// Sunday = 0.
int weekday(int day, int month, int year) {
  std::tm date{};
  date.tm_mday = day;
  date.tm_mon = month - 1;
  date.tm_year = year - 1900;
  // mktime fills tm_wday. Noon keeps a daylight-saving shift from moving the date to the day
  // before or after.
  date.tm_hour = 12;
  std::mktime(&date);
  return date.tm_wday;
}

void playSounds(const std::vector<std::string>& sounds) {
  for (const auto& sound : sounds) {
    if (sound.starts_with("#F")) {
      speakNumberWords(sound.substr(2), true);
    } else if (sound.starts_with("#")) {
      speakNumberWords(sound.substr(1), false);
    } else {
      playMessage(sound);
    }
  }
}

}  // namespace

// Joins each word's samples into one image, playing early whenever the next word would overflow a
// piece, and plays the rest at the end.
void speakNumberWords(std::string_view words, bool feminine) {
  std::vector<uint8_t> image(wav::kHeaderSize);
  for (const auto& name : numberWordSounds(words, feminine)) {
    const std::vector<uint8_t> samples =
        wordSamples(speechState().diphoneLettersDir + name + ".wav");
    if (samples.empty()) continue;
    // With 20000 samples held and a 15000-sample word, 35000 > 30000, so the held 20000 play
    // first.
    if (image.size() - wav::kHeaderSize + samples.size() > kPieceSamples) playSamples(image);
    image.insert(image.end(), samples.begin(), samples.end());
  }
  playSamples(image);
}

std::vector<std::string> timeSounds(int hour, int minute, bool speakAll) {
  // Example: (14, 5, false) gives the hour words with "#F", then "_EHORA", then the minute words.
  // With speakAll on it gives "_horas", the minute words and "_minutos". Minute 0 adds nothing
  // after the hour.
  std::vector<std::string> sounds = {"#F" + numberToWords(static_cast<uint64_t>(hour))};
  if (!speakAll && minute != 0) {
    sounds.push_back("_EHORA");
  } else {
    sounds.push_back(hour == 0 || hour == 1 ? "_hora" : "_horas");
  }
  if (minute != 0) {
    sounds.push_back("#" + numberToWords(static_cast<uint64_t>(minute)));
    if (speakAll) sounds.push_back(minute == 1 ? "_minuto" : "_minutos");
  }
  return sounds;
}

std::vector<std::string> dateSounds(int day, int month, int year) {
  std::vector<std::string> sounds = {kWeekdays[weekday(day, month, year)]};
  // Day 1 uses the recorded "_primeir" instead of number words.
  sounds.push_back(day == 1 ? "_primeir" : "#" + numberToWords(static_cast<uint64_t>(day)));
  sounds.push_back("_de");
  // Month 1 maps to kMonths[0].
  sounds.push_back(kMonths[(month - 1) % 12]);
  sounds.push_back("_de");
  sounds.push_back("#" + numberToWords(static_cast<uint64_t>(year)));
  return sounds;
}

void speakTimeOf(int hour, int minute) {
  playSounds(timeSounds(hour, minute, speechState().settings.speakAll));
}

void speakDateOf(int day, int month, int year) {
  playSounds(dateSounds(day, month, year));
}

void speakTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills a local struct; the date read is the same in speakDate below.
  localtime_r(&now, &local);
  speakTimeOf(local.tm_hour, local.tm_min);
}

void speakDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  speakDateOf(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

}  // namespace lq::speech
