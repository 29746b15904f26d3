#!/usr/bin/env python3
"""The pace of the TTS engine beside espeak-ng's Brazilian Portuguese.

Every sentence of bench/tts_pace_sentences.txt is spoken twice: as written,
and without its punctuation (the same words, so no pause but between
sentences). Each is written to a WAV file by our engine and by
`espeak-ng -v pt-br` at its default rate. A rendering lasts from its first
to its last sample louder than 1% of full scale: the silence the two
synthesizers leave at the two ends is not counted, the pauses inside the
sentence are. The figure per rate is the median, over the sentences, of our
duration divided by espeak-ng's.

Our engine is driven the way a user reaches it: `lqfala --tts` for its
default, and `lqservidor -t 3 -r RATE` for each rate of the speech-server
settings (VELOCIDADE of [SERVFALA]: -10 slowest, 0 normal, 10 fastest).

usage: bench/tts_pace_bench.py [--build DIR] [--rates R,R,...] [--sentences FILE]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import array
import wave

SILENCE = 0.01  # of full scale


def sounding_seconds(path):
    with wave.open(path, "rb") as w:
        rate, width, frames = w.getframerate(), w.getsampwidth(), w.readframes(w.getnframes())
    if width == 2:
        samples, full, zero = array.array("h", frames), 32768.0, 0
        if sys.byteorder == "big":
            samples.byteswap()
    else:
        samples, full, zero = array.array("B", frames), 128.0, 128
    limit = SILENCE * full
    loud = [i for i, s in enumerate(samples) if abs(s - zero) > limit]
    return 0.0 if not loud else (loud[-1] - loud[0] + 1) / rate


def without_punctuation(text):
    return re.sub(r"\s+", " ", re.sub(r"[,.;:!?()\"]", " ", text)).strip()


def speak_ours(build, rate, text, path):
    if rate is None:
        command = [os.path.join(build, "bin", "lqfala"), "--tts", "-w", path, text]
    else:
        command = [os.path.join(build, "bin", "lqservidor"), "-t", "3", "-r", str(rate), "-w",
                   path, text]
    subprocess.run(command, check=True, capture_output=True)
    return sounding_seconds(path)


def speak_espeak(text, path):
    subprocess.run(["espeak-ng", "-v", "pt-br", "-w", path, text], check=True,
                   capture_output=True)
    return sounding_seconds(path)


def median_ratio(build, rate, texts, espeak_seconds, folder):
    ratios = []
    for i, text in enumerate(texts):
        ours = speak_ours(build, rate, text, os.path.join(folder, f"ours{i}.wav"))
        ratios.append(ours / espeak_seconds[i])
    return statistics.median(ratios)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--rates", default="-10,-5,0,3,5,10")
    parser.add_argument("--sentences", default=os.path.join(root, "bench",
                                                            "tts_pace_sentences.txt"))
    args = parser.parse_args()
    with open(args.sentences, encoding="utf-8") as f:
        written = [line.strip() for line in f if line.strip()]
    kinds = (("with punctuation", written),
             ("without punctuation", [without_punctuation(t) for t in written]))
    rates = [None] + [int(r) for r in args.rates.split(",") if r.strip()]
    with tempfile.TemporaryDirectory() as folder:
        espeak = {name: [speak_espeak(t, os.path.join(folder, "espeak.wav")) for t in texts]
                  for name, texts in kinds}
        print(f"{len(written)} sentences; median of our duration / espeak-ng's default")
        print(f"{'rate':>24}  {kinds[0][0]:>20}  {kinds[1][0]:>20}")
        for rate in rates:
            label = "lqfala --tts (default)" if rate is None else f"lqservidor -r {rate}"
            cells = [median_ratio(args.build, rate, texts, espeak[name], folder)
                     for name, texts in kinds]
            print(f"{label:>24}  {cells[0]:20.3f}  {cells[1]:20.3f}")


if __name__ == "__main__":
    sys.exit(main())
