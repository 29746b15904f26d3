// Diphone concatenation with pitch-synchronous overlap-add. Phones come in
// one at a time; a phone is rendered once its right neighbour is known and
// the pitch over it is settled (a later target is known), so that sound
// can be read while the rest of a long text is still coming. Every phone
// lasts exactly its duration on a timeline counted in output samples.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "tts/mbrola/input_line.h"
#include "tts/mbrola/overlap_add.h"
#include "tts/mbrola/pitch_contour.h"
#include "tts/mbrola/voice_format.h"

namespace lq::mbrola {

class Synthesizer {
 public:
  explicit Synthesizer(const Voice& voice);

  // On: a missing diphone is bridged by a short silence between the halves.
  // Off: it is an error.
  void setBridging(bool on) { bridging_ = on; }
  bool bridging() const { return bridging_; }

  // False, with error set, when the phone is unknown to the voice or its
  // diphone with the previous phone is missing and bridging is off; the
  // phone is then dropped.
  bool append(const Phone& phone, std::string& error);
  // Ends the current input: everything appended can be read.
  void flush();
  // Drops all pending input and sound.
  void reset();

  size_t available() const { return ready_.size(); }
  // Where two diphones met inside a phone, in output samples since the
  // last reset (for measurements of the joins).
  const std::vector<int64_t>& joins() const { return joins_; }
  // Takes up to n samples (in 16-bit units, not yet clipped).
  size_t take(float* out, size_t n);

 private:
  struct Pending {
    std::string name;
    int64_t start, end;  // output samples
  };
  struct Piece {
    const Diphone* diphone = nullptr;  // nullptr: silence
    uint32_t from = 0, to = 0;
    bool gap = false;  // bridged: a short silence on the far side
  };

  bool diphoneUsable(const std::string& left, const std::string& right) const;
  void renderSettled();
  void renderPhone(const Pending& phone, const std::string& previous, const std::string& next);
  Piece leftHalf(const std::string& previous, const std::string& name) const;
  Piece rightHalf(const std::string& name, const std::string& next) const;
  void addSegment(const Piece& piece, int64_t begin, int64_t end);
  void releaseSettled();

  const Voice& voice_;
  bool bridging_ = false;
  std::deque<Pending> pending_;
  std::string rendered_ = "_";      // name of the phone before pending_.front()
  std::string lastAppended_ = "_";  // name of the last phone appended
  double appendedMs_ = 0;           // input time since the stream started
  int64_t streamStart_ = 0;
  double nextMark_ = 0;  // output time of the next grain
  PitchContour pitch_;
  OverlapAdd ola_;
  std::deque<float> ready_;
  std::vector<int64_t> joins_;
};

bool isSilence(const std::string& name);

}  // namespace lq::mbrola
