/*
 * Records what the speech layer would have played instead of playing it. Played files and
 * in-memory sounds become entries in events, and keys come from a queue. installRecorder hands a
 * recorder's ownership to the speech layer, keeps a reference to it and points the speech folders
 * at a test folder.
 */
#include "testing/recording_output.h"

#include <memory>

#include "speech/speech.h"

namespace lq::testing {
namespace {

// Keeps only what follows the last '/' (the whole path when there is none) and drops a ".wav"
// ending, so "d/prog/_65.wav" becomes "_65".
std::string shortName(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  if (name.ends_with(".wav")) name.resize(name.size() - 4);
  return name;
}

}  // namespace

bool RecordingOutput::playFile(const std::string& path) {
  events.push_back(shortName(path));
  // The play is recorded even when the file counts as missing.
  return fileExists(path);
}

bool RecordingOutput::fileExists(const std::string& path) {
  // A file counts as missing only when its short name is in missing.
  return missing.count(shortName(path)) == 0;
}

void RecordingOutput::playImage(const std::vector<uint8_t>& image) {
  // The first 44 bytes are skipped, so the event holds only what follows a canonical header.
  events.push_back("image:" + std::string(image.begin() + 44, image.end()));
}

unsigned char RecordingOutput::takeKey() {
  // An empty queue yields a fixed key rather than blocking.
  if (keys.empty()) return 27;
  const unsigned char key = keys.front();
  keys.pop_front();
  return key;
}

RecordingOutput& installRecorder(const std::string& dir) {
  auto owned = std::make_unique<RecordingOutput>();
  RecordingOutput& recorder = *owned;
  speech::setSpeechOutput(std::move(owned));
  speech::resetSpeech();
  // The lambda holds a reference to the recorder the speech output now owns, so it must be cleared
  // before that output goes.
  speech::setLetterRunSpeaker([&recorder](std::string_view run) {
    recorder.events.push_back("words:" + std::string(run));
  });
  speech::SpeechState& s = speech::speechState();
  s.lettersDir = dir + "/";
  s.diphoneLettersDir = dir + "/";
  s.programSoundDir = dir + "/prog/";
  s.sapiPending = false;
  return recorder;
}

void removeRecorder() {
  speech::setLetterRunSpeaker({});
  speech::setSpeechOutput(nullptr);
}

}  // namespace lq::testing
