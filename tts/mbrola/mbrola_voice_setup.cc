// Loading the voice for the library, with the phoneme renames and clones
// that a caller may ask for.
#include <algorithm>
#include <sstream>

#include "tts/mbrola/mbrola_api.h"
#include "tts/mbrola/mbrola_state.h"

namespace lq::mbrola {
namespace {

// Reads the text two words at a time into (from, to) pairs; a null text gives no pairs and a last
// unpaired word is dropped, so "a A e E" gives (a, A) and (e, E).
std::vector<std::pair<std::string, std::string>> namePairs(const char* text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!text) return pairs;
  std::istringstream in(text);
  std::string from, to;
  while (in >> from >> to) pairs.emplace_back(from, to);
  return pairs;
}

// Replaces the name in place on both sides of every diphone, so with from "a" and to "A" the
// diphone "a-t" becomes "A-t"; this can leave the vector out of sorted order.
void renamePhoneme(Voice& voice, const std::string& from, const std::string& to) {
  for (Diphone& d : voice.diphones) {
    if (d.left == from) d.left = to;
    if (d.right == from) d.right = to;
  }
}

void clonePhoneme(Voice& voice, const std::string& from, const std::string& to) {
  std::vector<Diphone> copies;
  for (const Diphone& d : voice.diphones) {
    if (d.left != from && d.right != from) continue;
    Diphone copy = d;
    if (copy.left == from) copy.left = to;
    if (copy.right == from) copy.right = to;
    copies.push_back(std::move(copy));
  }
  voice.diphones.insert(voice.diphones.end(), copies.begin(), copies.end());
}

// Sorted again, the first of two equal names kept.
void reorder(Voice& voice) {
  auto byNames = [](const Diphone& a, const Diphone& b) {
    return a.left != b.left ? a.left < b.left : a.right < b.right;
  };
  // The stable sort keeps loaded diphones ahead of clones appended later with the same names, so
  // unique keeps the loaded one.
  std::stable_sort(voice.diphones.begin(), voice.diphones.end(), byNames);
  auto same = [](const Diphone& a, const Diphone& b) {
    return a.left == b.left && a.right == b.right;
  };
  voice.diphones.erase(std::unique(voice.diphones.begin(), voice.diphones.end(), same),
                       voice.diphones.end());
}

}  // namespace

bool loadVoiceInto(LibraryState& s, const char* path, const char* renames, const char* clones) {
  // The synthesizer holds a reference to the voice, so it goes first; after any failure below, the
  // state has neither.
  s.synthesizer.reset();
  s.voice.reset();
  if (!path) return fail(MBR_ERROR_ARGUMENT, "no voice file named"), false;
  auto voice = std::make_unique<Voice>();
  std::string error;
  if (!loadVoiceFile(path, *voice, error)) return fail(MBR_ERROR_VOICE, error), false;
  // Renames run before clones, so a clone's from must use the renamed name.
  const auto renamed = namePairs(renames), cloned = namePairs(clones);
  for (const auto& [from, to] : renamed) renamePhoneme(*voice, from, to);
  for (const auto& [from, to] : cloned) clonePhoneme(*voice, from, to);
  // Only a change of names can break the (left, right) order that Voice::find's binary search
  // needs.
  if (!renamed.empty() || !cloned.empty()) reorder(*voice);
  s.voicePath = path;
  s.voice = std::move(voice);
  s.synthesizer = std::make_unique<Synthesizer>(*s.voice);
  s.synthesizer->setBridging(s.noError != 0);
  // Without a positive frequency, output keeps the voice's rate, which makes the rate changer an
  // identity.
  s.rateChanger.setRates(int(s.voice->sampleRate),
                         s.frequency > 0 ? s.frequency : int(s.voice->sampleRate));
  return true;
}

}  // namespace lq::mbrola
