// Fuzz driver: input lines, alone and fed to a synthesizer on a tiny voice,
// must never crash, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tts/mbrola/input_line.h"
#include "tts/mbrola/synthesizer.h"

namespace {

lq::mbrola::Voice tinyVoice() {
  using namespace lq::mbrola;
  Voice v;
  for (const char* l : {"_", "a", "p"})
    for (const char* r : {"_", "a", "p"}) {
      if (std::string_view(l) == "_" && std::string_view(r) == "_") continue;
      Diphone d{l, r, std::vector<int16_t>(400, 1000), 200, {}};
      for (uint32_t m = 10; m < 400; m += 100) d.marks.push_back({m, l[0] == 'a'});
      v.diphones.push_back(d);
    }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const lq::mbrola::Voice voice = tinyVoice();
  lq::mbrola::Synthesizer synth(voice);
  synth.setBridging(size > 0 && (data[0] & 1));
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  float out[512];
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    auto parsed = lq::mbrola::parseInputLine(text.substr(start, end - start));
    // Keep the sound a fuzz run asks for small.
    if (parsed.kind == lq::mbrola::LineKind::kPhone && parsed.phone.milliseconds <= 500)
      synth.append(parsed.phone, error);
    if (parsed.kind == lq::mbrola::LineKind::kFlush) synth.flush();
    while (synth.take(out, 512) > 0) {
    }
    start = end + 1;
  }
  synth.flush();
  return 0;
}
