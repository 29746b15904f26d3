#!/usr/bin/env bash
# Joins 8 WAV files of 64 MiB (512 MiB in all) with sndmerge through a pipe,
# with cat on the same files, and with sox, and prints the times and ratios.
# Usage: bench/join_bench.sh [work folder]   (default: build/bench-join)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$root/build/bench-join}"
sndmerge="$root/build/bin/sndmerge"
[[ -x "$sndmerge" ]] || { echo "build first: ./scripts/test or cmake --build build" >&2; exit 1; }
for tool in hyperfine sox; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (see scripts/packages.txt)" >&2; exit 1; }
done

files=8
bytes=$((64 * 1024 * 1024))
mkdir -p "$work"
cd "$work"

le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }

make_wav() {  # name, data bytes: 16-bit stereo 44100 Hz
  { printf 'RIFF'; le32 $(($2 + 36)); printf 'WAVEfmt '; le32 16; le16 1; le16 2
    le32 44100; le32 176400; le16 4; le16 16; printf 'data'; le32 "$2"
    head -c "$2" /dev/urandom; } >"$1"
}

names=()
for i in $(seq 1 $files); do
  names+=("parte$i.wav")
  [[ -f "parte$i.wav" && $(stat -c %s "parte$i.wav") -eq $((bytes + 44)) ]] || make_wav "parte$i.wav" "$bytes"
done
input="$(printf 'juntado.wav\n\n'; printf '%s\n' "${names[@]}")"
printf '%s\n' "$input" >answers.txt

echo "Joining $files files, $((files * bytes / 1048576)) MiB of samples, in $work"
hyperfine --warmup 1 --runs 5 --export-json times.json \
  --prepare 'rm -f juntado.wav juntado-cat.wav juntado-sox.wav' \
  -n sndmerge "$sndmerge <answers.txt >/dev/null" \
  -n cat "cat ${names[*]} >juntado-cat.wav" \
  -n sox "sox ${names[*]} juntado-sox.wav"

python3 - <<'PY'
import json
r = {x["command"]: x["mean"] for x in json.load(open("times.json"))["results"]}
print(f"\nsndmerge {r['sndmerge']:.3f} s, cat {r['cat']:.3f} s, sox {r['sox']:.3f} s")
print(f"sndmerge / cat = {r['sndmerge'] / r['cat']:.2f}   sox / sndmerge = {r['sox'] / r['sndmerge']:.2f}")
PY
