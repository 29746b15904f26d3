// Helpers for the tests of the TTS text stages: Windows-1252 literals
// written in UTF-8 source, and data files made on the spot.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_encoding.h"
#include "tts/text_file.h"

namespace lq::tts::testing {

// UTF-8 source text to the Windows-1252 bytes the stages work on.
inline std::string w(std::string_view utf8) {
  return fromUtf8(utf8);
}

// Lines given in UTF-8.
inline Lines lines(std::initializer_list<std::string_view> utf8) {
  Lines out;
  for (auto l : utf8) out.push_back(fromUtf8(l));
  return out;
}

}  // namespace lq::tts::testing
