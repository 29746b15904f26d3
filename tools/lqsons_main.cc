// lqsons DATAFILE FOLDER: records every sound of the data file into FOLDER
// as the suite's 8-bit 11025 Hz WAV files, and their fast twins into
// FOLDER/rapido (played instead when speech cutting is on). Run by the
// build.
#include <cstdio>
#include <string>

#include "tools/espeak_render.h"
#include "tools/sound_build.h"
#include "tools/sound_list.h"

namespace {

int fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "lqsons: %s: %s\n", where.c_str(), what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lq::sounds;
  if (argc != 3) {
    std::fprintf(stderr, "usage: lqsons DATAFILE FOLDER\n");
    return 2;
  }
  const std::string dataFile = argv[1];
  const std::string folder = argv[2];
  const SoundList list = readSoundList(dataFile);
  if (!list.error.empty()) return fail(dataFile, list.error);
  if (list.entries.empty()) return fail(dataFile, "lists no sound");

  int rate = 0;
  std::string error;
  if (!startEspeak(EspeakSettings{}, rate, error)) return fail(dataFile, error);
  bool written = writeSoundFolder(list.entries, folder, renderSpeech, rate, error);
  if (written) {
    setEspeakRate(kFastWordsPerMinute);
    written = writeSoundFolder(list.entries, folder + "/rapido", renderSpeech, rate, error);
  }
  finishEspeak();
  if (!written) return fail(dataFile, error);
  std::printf("lqsons: %zu sounds and their fast twins in %s\n", list.entries.size(),
              folder.c_str());
  return 0;
}
