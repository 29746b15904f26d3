/*
 * Keeps the list of appended files, each with the count of sample bytes ahead of it, so that the
 * last one can be cut off again and the end of the program can sum the join up. noteAppended
 * records a file and settles any pending replacement of an old destination. undoLastAppend trims
 * the destination back to the recorded count, and if that fails it puts back the format and total
 * the join had. joinSummary turns the list and the join's duration into one sentence. All three
 * work on joinerState, whose join.total and appended list must stay in step with what the
 * destination's header describes.
 */
#include "app/joiner_history.h"

#include <unistd.h>

#include "app/destination_guard.h"
#include "app/destination_replacement.h"
#include "app/joiner.h"
#include "app/joiner_messages.h"
#include "app/source_facts.h"
#include "platform/text_encoding.h"
#include "speech/speech.h"
#include "wav/wav_words.h"
#include "platform/letters.h"

namespace lq::joiner {
namespace {

// The template's format, which an empty destination is described in.
void freeFormat() {
  joinerState().join = JoinState{};
  // An emptied destination's header goes back to 11025 Hz, 8 bits, mono.
  guardFormat(11025, 8, 1);
}

// Cuts the destination back to bytes of samples; writes go on at its end.
bool cutDestination(uint32_t bytes) {
  guardSamplesWritten(bytes);
  return commitDestination() && lseek(joinerState().destination, 0, SEEK_END) >= 0;
}

std::string capitalized(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(upperAscii(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

void noteAppended(const std::string& name, uint32_t before) {
  joinerState().appended.push_back({name, before});
  // settleReplacement is checked on every append, so a failure ends the program before the list is
  // trusted further.
  if (!settleReplacement()) {
    // The old file is still there, untouched; the new one goes.
    dropReplacement();
    cancel("Não consegui substituir o arquivo anterior, programa cancelado", kExitWriteFailed);
  }
}

void undoLastAppend() {
  JoinerState& s = joinerState();
  if (s.appended.empty()) {
    speech::playBeep();
    speech::speak(fromUtf8("Nenhum arquivo para retirar"));
    return;
  }
  const AppendedFile last = s.appended.back();
  // Kept so that a failed cut can restore the join's format and total, and the header with them.
  const JoinState kept = s.join;
  s.join.total = last.before;
  // Removing the only file frees the format, so the next file may be of any format.
  if (s.appended.size() == 1) freeFormat();
  if (!cutDestination(last.before)) {
    s.join = kept;
    guardFormat(kept.samplesPerSec, kept.bitsPerSample, kept.channels);
    cutDestination(kept.total);
    speech::playBeep();
    speech::speak(fromUtf8("Não consegui retirar o arquivo"));
    return;
  }
  // Popped only after the cut succeeds, so after a failed cut the list still names the file.
  s.appended.pop_back();
  speech::speak(fromUtf8("Retirado: ") + last.name);
}

std::string joinSummary(bool keptOld) {
  const JoinerState& s = joinerState();
  if (s.appended.empty()) {
    return fromUtf8(keptOld ? "Nenhum arquivo juntado, o arquivo anterior ficou como estava"
                            : "Nenhum arquivo juntado");
  }
  // With two files this reads "Dois arquivos juntados, ..." once countWords has given the number
  // in words.
  const char* joined = s.appended.size() == 1 ? " juntado, " : " juntados, ";
  return capitalized(wav::countWords(s.appended.size(), "arquivo", "arquivos")) + joined +
         joinedDuration(s.join) + " no total";
}

}  // namespace lq::joiner
