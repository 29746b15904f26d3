/*
 * Appended phones become stretches of absolute output samples in a queue, and their pitch targets
 * go into the contour. A queued phone is rendered once a follower exists and the contour reaches
 * its end, or once the queue exceeds kMaxPending. Rendering takes the phone's first part from the
 * tail of the previous-phone diphone and its second part from the head of the next-phone diphone,
 * and addSegment places their grains through ola_. releaseSettled then moves samples that no later
 * grain can reach into ready_, which take reads. flush renders the rest and starts a new stream at
 * the end time.
 */
#include "tts/mbrola/synthesizer.h"

#include <algorithm>
#include <cmath>

namespace lq::mbrola {
namespace {

// A phone waits at most this many followers for its pitch to settle.
constexpr size_t kMaxPending = 64;

}  // namespace

bool isSilence(const std::string& name) {
  return name == "_";
}

Synthesizer::Synthesizer(const Voice& voice) : voice_(voice), pitch_(voice.pitch) {}

bool Synthesizer::diphoneUsable(const std::string& left, const std::string& right) const {
  if (isSilence(left) && isSilence(right)) return true;
  return voice_.find(left, right) != nullptr;
}

bool Synthesizer::append(const Phone& input, std::string& error) {
  std::string name = input.name;
  if (!isSilence(name) && !voice_.knowsPhoneme(name)) {
    if (!bridging_) {
      error = "unknown phoneme " + name;
      return false;
    }
    name = "_";  // spoken as a pause of the same length
  }
  // lastAppended_ starts as "_", so the first phone of a stream checks "_-name"; with bridging on,
  // a missing diphone passes here.
  if (!diphoneUsable(lastAppended_, name) && !bridging_) {
    error = "missing diphone " + lastAppended_ + "-" + name;
    return false;
  }
  const double rate = voice_.sampleRate;
  // Both ends are rounded from the running millisecond total, not from each duration, so rounding
  // never builds up: three 10.03 ms phones at 16000 Hz end at 160, 321 and 481.
  Pending phone{name, streamStart_ + std::llround(appendedMs_ * rate / 1000), 0};
  appendedMs_ += input.milliseconds;
  phone.end = streamStart_ + std::llround(appendedMs_ * rate / 1000);
  std::vector<PitchPoint> points = input.pitch;
  // The stable sort keeps targets at equal positions in input order.
  std::stable_sort(points.begin(), points.end(), [](const PitchPoint& a, const PitchPoint& b) {
    return a.position < b.position;
  });
  // Before a pause the line is held flat, so that what precedes the pause
  // does not wait for the targets after it.
  if (isSilence(name) && pitch_.lastTime() >= 0 && pitch_.lastTime() < phone.start)
    pitch_.add(phone.start, pitch_.at(double(phone.start)));
  // Positions are percent of the phone: 50 in a phone from 1000 to 1200 puts the target at 1100.
  for (const PitchPoint& p : points)
    pitch_.add(phone.start + std::llround(double(phone.end - phone.start) * p.position / 100),
               p.hertz);
  pending_.push_back(phone);
  lastAppended_ = name;
  renderSettled();
  return true;
}

void Synthesizer::renderSettled() {
  // A follower is required because the second half needs the next name; kMaxPending stops an input
  // with no pitch targets from waiting forever.
  while (pending_.size() >= 2 &&
         (pitch_.lastTime() >= pending_[0].end || pending_.size() > kMaxPending)) {
    renderPhone(pending_[0], rendered_, pending_[1].name);
    rendered_ = pending_[0].name;
    pending_.pop_front();
  }
  releaseSettled();
}

void Synthesizer::flush() {
  while (!pending_.empty()) {
    // The last phone of the stream ends into silence.
    renderPhone(pending_[0], rendered_, pending_.size() > 1 ? pending_[1].name : "_");
    rendered_ = pending_[0].name;
    pending_.pop_front();
  }
  const int64_t end = streamStart_ + std::llround(appendedMs_ * double(voice_.sampleRate) / 1000);
  ola_.release(end, ready_);
  streamStart_ = end;
  appendedMs_ = 0;
  // The next stream's grains start at end; restartAt discards anything the old grains left past
  // it.
  nextMark_ = double(end);
  ola_.restartAt(end);
  // With no targets, the next stream starts again at the voice's own pitch.
  pitch_.clear();
  rendered_ = lastAppended_ = "_";
}

void Synthesizer::reset() {
  pending_.clear();
  joins_.clear();
  ready_.clear();
  pitch_.clear();
  streamStart_ = 0;
  appendedMs_ = 0;
  nextMark_ = 0;
  ola_.restartAt(0);
  rendered_ = lastAppended_ = "_";
}

size_t Synthesizer::take(float* out, size_t n) {
  n = std::min(n, ready_.size());
  std::copy_n(ready_.begin(), n, out);
  ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

Synthesizer::Piece Synthesizer::leftHalf(const std::string& previous,
                                         const std::string& name) const {
  const Diphone* d = voice_.find(previous, name);
  bool gap = false;
  // If previous-name is missing, the onset "_-name" is used and flagged as a gap, so renderPhone
  // puts silence before it.
  if (!d && !isSilence(previous)) {
    d = voice_.find("_", name);
    gap = true;
  }
  if (!d) return Piece{nullptr, 0, 0, gap};
  // From the boundary to the end: the part of previous-name that belongs to name.
  return Piece{d, d->boundary, static_cast<uint32_t>(d->samples.size()), gap};
}

Synthesizer::Piece Synthesizer::rightHalf(const std::string& name, const std::string& next) const {
  const Diphone* d = voice_.find(name, next);
  bool gap = false;
  if (!d && !isSilence(next)) {
    d = voice_.find(name, "_");
    gap = true;
  }
  if (!d) return Piece{nullptr, 0, 0, gap};
  // From the start to the boundary: name's part of name-next.
  return Piece{d, 0, d->boundary, gap};
}

void Synthesizer::renderPhone(const Pending& phone, const std::string& previous,
                              const std::string& next) {
  if (isSilence(phone.name)) {
    addSegment(Piece{}, phone.start, phone.end);
    return;
  }
  const Piece left = leftHalf(previous, phone.name);
  const Piece right = rightHalf(phone.name, next);
  double leftLength = left.to - left.from, rightLength = right.to - right.from;
  // If both halves are empty, the phone is split evenly.
  if (leftLength + rightLength <= 0) leftLength = rightLength = 1;
  // The phone is split in proportion to the source lengths: a phone from 1000 to 1300 with halves
  // of 200 and 100 samples gets mid 1200.
  const int64_t mid = phone.start + std::llround(double(phone.end - phone.start) * leftLength /
                                                 (leftLength + rightLength));
  // A bridged join: 20 ms of silence in all, half on each side.
  const int64_t halfGap = voice_.sampleRate / 100;
  // At 16000 Hz halfGap is 160 samples, capped at half of that side so a short half keeps some
  // sound.
  const int64_t before = left.gap ? std::min(halfGap, (mid - phone.start) / 2) : 0;
  const int64_t after = right.gap ? std::min(halfGap, (phone.end - mid) / 2) : 0;
  // Only a real meeting of two stored diphones counts as a join.
  if (left.diphone && right.diphone && !left.gap && !right.gap) joins_.push_back(mid);
  addSegment(Piece{}, phone.start, phone.start + before);
  addSegment(left, phone.start + before, mid);
  addSegment(right, mid, phone.end - after);
  addSegment(Piece{}, phone.end - after, phone.end);
}

void Synthesizer::releaseSettled() {
  // maxHalf is the widest grain half that addSegment allows; grains go at nextMark_ or later, so
  // no sample before nextMark_ - maxHalf can change again.
  const int64_t maxHalf = voice_.sampleRate / 50;
  const int64_t settled = static_cast<int64_t>(std::floor(nextMark_)) - maxHalf;
  if (settled > ola_.released()) ola_.release(settled, ready_);
}

}  // namespace lq::mbrola
