// lqdifone: hands-on tool for the diphone synthesizer.
//   lqdifone --diphones TEXT   prints the diphone notation of TEXT
//   lqdifone -w OUT.wav [--tempos CUT,MIN,PAUSE] [--juncoes FILE] TEXT
//                             writes TEXT spoken by the synthesizer to OUT.wav,
//                             with the given timing values, and the sample
//                             position where each unit starts to FILE (one a
//                             line: position, then the unit's name)
// TEXT is the remaining arguments joined by blanks (UTF-8 on the command
// line, Windows-1252 inside).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "diphone/diphone.h"
#include "diphone/diphone_rules.h"
#include "platform/command_line.h"
#include "platform/text_encoding.h"
#include "wav/wav_header.h"

namespace {

using namespace lq::diphone;

// The options of both modes; main checks which mode they make.
const lq::ProgramSpec kLqdifone{
    "lqdifone",
    "Uso: lqdifone --diphones TEXTO\n"
    "     lqdifone -w SAIDA.wav [--tempos CORTE,SOBRA,PAUSA] [--juncoes ARQUIVO] TEXTO\n"
    "Ferramenta do sintetizador de difones: escreve a notação de difones do\n"
    "TEXTO, ou grava em SAIDA.wav o TEXTO falado pelo sintetizador.\n",
    {{"--diphones", false, "", "escreve a notação de difones"},
     {"-w", true, "SAIDA.wav", "grava a fala"},
     {"--tempos", true, "C,S,P", "amostras cortadas, mínimo que sobra e pausa, com -w"},
     {"--juncoes", true, "ARQUIVO", "grava onde começa cada unidade (amostra e nome), com -w"}},
    true};

// Keeps the samples of every buffer the synthesizer plays.
class CollectingSink : public DiphoneSink {
 public:
  void playWaveImage(const uint8_t* image, size_t length) override {
    if (length > kImageHeaderSize)
      samples.insert(samples.end(), image + kImageHeaderSize, image + length);
  }
  bool isSpeaking() override { return false; }
  std::vector<uint8_t> samples;
};

int usage() {
  std::fputs("lqdifone: informe --diphones ou -w SAIDA.wav, e o TEXTO (veja lqdifone --help)\n",
             stderr);
  return lq::kExitUsage;
}

// Where every unit starts in the whole sound: the samples already played
// plus the fill of the buffer when the unit is looked up.
struct JoinLog {
  const CollectingSink* sink = nullptr;
  std::FILE* out = nullptr;
};

void logJoin(std::string_view name, bool found, void* context) {
  const auto* log = static_cast<const JoinLog*>(context);
  // Recorded units are reported once they are in the buffer; only database
  // units are logged where they start.
  if (!found || name.empty() || name[0] == '_') return;
  const size_t at = log->sink->samples.size() + diphoneState().fillPosition - kImageHeaderSize;
  std::fprintf(log->out, "%zu %.*s\n", at, static_cast<int>(name.size()), name.data());
}

bool parseTiming(const char* text) {
  int cut = 0, minimum = 0, pause = 0;
  char end = 0;
  if (std::sscanf(text, "%d,%d,%d%c", &cut, &minimum, &pause, &end) != 3) return false;
  setDiphoneTiming(cut, minimum, pause);
  return true;
}

std::string joinedText(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return lq::fromUtf8(text);
}

bool writeWav(const std::string& path, const std::vector<uint8_t>& samples) {
  uint8_t header[lq::wav::kHeaderSize];
  lq::wav::buildWavHeader(header, 11025, 8, 1, static_cast<int32_t>(samples.size()));
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  out.write(reinterpret_cast<const char*>(samples.data()),
            static_cast<std::streamsize>(samples.size()));
  return static_cast<bool>(out);
}

int start() {
  const int error = diphoneStart();
  if (error != kDiphoneReady) {
    std::fprintf(stderr, "Erro de inicialização: %d\nBanco de dados de voz: %s\n", error,
                 diphoneState().diphoneDbName.c_str());
  }
  return error;
}

int speakToFile(const lq::CommandLine& options) {
  if (const auto timing = options.value("--tempos"); timing && !parseTiming(timing->c_str()))
    return usage();
  if (start() != kDiphoneReady) return 1;
  CollectingSink sink;
  JoinLog joins{&sink, nullptr};
  if (const auto path = options.value("--juncoes")) {
    joins.out = std::fopen(path->c_str(), "w");
    if (!joins.out) return std::fprintf(stderr, "Não foi possível gravar %s\n", path->c_str()), 1;
    diphoneState().unitObserver = logJoin;
    diphoneState().observerContext = &joins;
  }
  setDiphoneSink(&sink);
  speakDiphones(translateToDiphones(joinedText(options.operands)));
  setDiphoneSink(nullptr);
  diphoneState().unitObserver = nullptr;
  if (joins.out) std::fclose(joins.out);
  diphoneFinish();
  const std::string output = *options.value("-w");
  if (!writeWav(output, sink.samples)) {
    std::fprintf(stderr, "Não foi possível gravar %s\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const lq::CommandLine options = lq::readCommandLine(kLqdifone, argc, argv);
  if (options.operands.empty() || options.has("--diphones") == options.has("-w")) return usage();
  if (options.has("-w")) return speakToFile(options);
  if (start() != kDiphoneReady) return 1;
  std::printf("%s\n", lq::toUtf8(translateToDiphones(joinedText(options.operands))).c_str());
  return 0;
}
