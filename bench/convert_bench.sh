#!/usr/bin/env bash
# The sample converter beside sox, in one run: for each case a file made by
# sox's synth is converted by convert_bench (the converter the joiner and
# F3 use) and by sox at its default high quality without dither; the script
# prints the length of both outputs in frames, the converter's SNR against
# sox's output, and both times (hyperfine). Then the time from F3 to the
# first sound on the paced device (listen_bench).
# Usage: bench/convert_bench.sh [work folder]   (default: build/bench-convert)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$root/build/bench-convert}"
convert="$root/build/bin/convert_bench"
listen="$root/build/bin/listen_bench"
for program in "$convert" "$listen"; do
  [[ -x "$program" ]] || { echo "build first: cmake --build build --target convert_bench listen_bench" >&2; exit 1; }
done
for tool in hyperfine sox python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (see scripts/packages.txt)" >&2; exit 1; }
done
# Debian's python3, which has python3-numpy, before any other on the path.
py=python3
[[ -x /usr/bin/python3 ]] && py=/usr/bin/python3
mkdir -p "$work"
cd "$work"

# name  input rate channels bits  output rate channels bits
cases=(
  "96k-stereo-24_to_44k-mono-16 96000 2 24 44100 1 16"
  "44k-stereo-16_to_48k-stereo-16 44100 2 16 48000 2 16"
  "22k-mono-16_to_8k-mono-8 22050 1 16 8000 1 8"
  "8k-mono-8_to_22k-stereo-16 8000 1 8 22050 2 16"
)
seconds=60

printf '%-34s %10s %10s %8s %10s %10s %8s\n' case "frames" "sox" "SNR dB" "ours s" "sox s" "sox/ours"
for line in "${cases[@]}"; do
  read -r name ir ic ib orate oc ob <<<"$line"
  input="in-$ir-$ic-$ib.wav"
  [[ -f "$input" ]] || sox -q -n -r "$ir" -c "$ic" -b "$ib" "$input" synth "$seconds" sine 440 sine 1234 gain -3
  hyperfine -N --warmup 1 --runs 5 --export-json "times-$name.json" \
    -n ours "$convert $input ours-$name.wav $orate $oc $ob" \
    -n sox "sox -D $input -r $orate -c $oc -b $ob sox-$name.wav" >/dev/null
  "$py" - "$name" "ours-$name.wav" "sox-$name.wav" "times-$name.json" <<'PY'
import json, sys
import numpy as np

def samples(path):
    data = open(path, "rb").read()
    at, fmt = 12, None
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], int.from_bytes(data[at + 4:at + 8], "little")
        if cid == b"fmt ":
            channels = int.from_bytes(data[at + 10:at + 12], "little")
            bits = int.from_bytes(data[at + 22:at + 24], "little")
            fmt = (channels, bits)
        if cid == b"data":
            raw = data[at + 8:at + 8 + size]
            channels, bits = fmt
            width = bits // 8
            raw = np.frombuffer(raw[:len(raw) // width * width], dtype=np.uint8).reshape(-1, width)
            if bits == 8:
                v = raw[:, 0].astype(np.float64) - 128
            else:
                v = np.zeros(len(raw), dtype=np.int64)
                for b in range(width):
                    v |= raw[:, b].astype(np.int64) << (8 * b)
                v = np.where(v >= 1 << (bits - 1), v - (1 << bits), v).astype(np.float64)
            v /= float(1 << (bits - 1))
            return v.reshape(-1, channels)
        at += 8 + size + (size & 1)
    raise SystemExit(f"{path}: no data")

name, ours_path, sox_path, times = sys.argv[1:]
ours, theirs = samples(ours_path), samples(sox_path)
n = min(len(ours), len(theirs))
noise = np.sum((ours[:n] - theirs[:n]) ** 2)
snr = float("inf") if noise == 0 else 10 * np.log10(np.sum(theirs[:n] ** 2) / noise)
t = {r["command"]: r["mean"] for r in json.load(open(times))["results"]}
print(f"{name:34s} {len(ours):10d} {len(theirs):10d} {snr:8.1f} {t['ours']:10.3f} {t['sox']:10.3f} {t['sox'] / t['ours']:8.2f}")
PY
done
echo
"$listen" 20
