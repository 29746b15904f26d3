#!/usr/bin/env bash
# Synthesis speed of the diphone synthesizer beside espeak-ng, both writing
# the same long Portuguese text to a WAV file. The real-time factor is the
# time spent synthesizing divided by the length of the sound produced
# (below 1: faster than real time; smaller is better).
#   bench/diphone_bench.sh [REPEATS]   (the paragraph is repeated, default 40)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/bench/out"
mkdir -p "$out"
repeats="${1:-40}"
lqdifone="$root/build/bin/lqdifone"
[[ -x "$lqdifone" ]] || { echo "build first: cmake --build build" >&2; exit 1; }

paragraph="O emendador junta arquivos de som um depois do outro. Informe o nome do \
arquivo de destino, depois a pasta onde estão os arquivos, e então o nome de cada \
arquivo a juntar. Quando todos os arquivos tiverem o mesmo formato, o programa \
grava o cabeçalho final e termina. Você pode apertar uma tecla para calar a fala \
a qualquer momento, e a voz continua na próxima pergunta."
text=""
for ((i = 0; i < repeats; i++)); do text+="$paragraph "; done
echo "text: ${#text} characters"

now() { date +%s.%N; }
rtf() { echo "scale=6; $1 / $2" | bc; }
seconds() { soxi -D "$1"; }

# Best of three runs each, to keep the machine's noise out.
best() {
  local best="" start end t
  for _ in 1 2 3; do
    start=$(now); "$@" >/dev/null 2>&1; end=$(now)
    t=$(echo "$end - $start" | bc)
    if [[ -z "$best" ]] || (($(echo "$t < $best" | bc))); then best=$t; fi
  done
  echo "$best"
}

lq_time=$(best env XDG_CONFIG_HOME="$out/config" "$lqdifone" -w "$out/lqdifone.wav" "$text")
lq_len=$(seconds "$out/lqdifone.wav")
es_time=$(best espeak-ng -v pt-br -w "$out/espeak.wav" "$text")
es_len=$(seconds "$out/espeak.wav")

printf '%-10s %8s s to synthesize %8s s of sound   real-time factor %s\n' \
  lqdifone "$lq_time" "$lq_len" "$(rtf "$lq_time" "$lq_len")" \
  espeak-ng "$es_time" "$es_len" "$(rtf "$es_time" "$es_len")"
echo "ratio (espeak-ng factor / lqdifone factor): $(echo "scale=6; $(rtf "$es_time" "$es_len") / $(rtf "$lq_time" "$lq_len")" | bc)"
