#!/usr/bin/env python3
"""Reading benchmark: everyday sentences read by our TTS stages and by espeak-ng.

Method. Every sentence of bench/tts_reading_sentences.txt (the normalisation's
rules may be written from them) and of bench/tts_reading_held_out.txt (never
looked at for that) comes with one or more expected readings in words. An
engine reads a sentence right when the phonemes it makes of the sentence are
the phonemes it makes of one of the expected readings: ours from the phoneme
stage (build/bin/tts_text_bench; pauses and stress marks left out),
espeak-ng's from `espeak-ng -v pt-br -q -x` (stress marks, pauses and word
joins left out). On both sides the variants that an engine picks by the
neighbouring sounds count as one: open and closed e and o (as in
bench/tts_text_bench.py), unstressed o and u, a vowel i or u and its glide,
s and z, the forms of r, and a nasal vowel with or without its nasal coda;
so does "catorze" for "quatorze". What remains is which words
are said. Each engine is judged against its own pronunciation of the
expected words, so what counts is what it makes of digits, signs, symbols and
capitals, not its letter rules. Also printed: every sentence we read wrongly
with our normalised text, and the stress agreement of our phoneme stage with
espeak-ng on the distinct words of the expected readings (the measure of
bench/tts_text_bench.py).

usage: bench/tts_reading_bench.py [--build DIR] [--no-espeak]
"""
import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tts_text_bench as words_bench  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_sentences(path):
    sentences = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            text, _, expected = line.partition("\t")
            readings = [e.strip() for e in expected.split(" | ")]
            readings += [e.replace("quatorze", "catorze") for e in readings if "quatorze" in e]
            sentences.append((text, readings))
    return sentences


def run_stages(build, lines, stage=None):
    args = [os.path.join(build, "bin", "tts_text_bench")]
    if stage:
        args += ["--stage", stage]
    out = subprocess.run(args, input="".join(l + "\n" for l in lines), capture_output=True,
                         text=True, check=True).stdout
    result = {}
    for line in out.splitlines():
        key, _, value = line.partition("\t")
        result[key] = value
    return result


OUR_VARIANTS = {"E": "e", "O": "u", "o": "u", "y": "i", "w": "u", "z": "s", "s2": "s",
                "r2": "r", "rr": "r", "on": "un"}


def our_sounds(phonemes):
    names = [p.lstrip(">\u00a8") for p in phonemes.split() if not p.startswith("_")]
    return " ".join(OUR_VARIANTS.get(n, n) for n in names)


def espeak_sounds(text):
    raw = subprocess.run(["espeak-ng", "-v", "pt-br", "-q", "-x", text], capture_output=True,
                         text=True, check=True).stdout
    # Marks of stress, length, pauses and syllable joins go, and so does the
    # vowel espeak-ng puts between two consonants.
    sounds = re.sub(r"[\s',%=_:!?.;#@N\-]", "", raw)
    return sounds.translate(ESPEAK_VARIANTS)


ESPEAK_VARIANTS = str.maketrans({"E": "e", "O": "u", "o": "u", "y": "i", "j": "i", "I": "i", "U": "u",
                                 "w": "u", "z": "s", "Z": "S", "*": "r", "R": "r", "x": "r",
                                 "h": "r"})


def judge(sentences, sounds):
    """The sentences whose sounds equal those of an expected reading."""
    return [text for text, expected in sentences
            if any(sounds(text) == sounds(e) for e in expected)]


def stress_agreement(build, sentences):
    words = sorted({w for _, expected in sentences
                    for w in re.findall(r"[a-zà-öø-ÿ]+", expected[0].lower()) if len(w) >= 2})
    cache = os.path.join(build, "espeak-pt-br-reading-cache.tsv")
    espeak = words_bench.espeak_raw(words, cache)
    ours = run_stages(build, words)
    agree, counted, wrong = 0, 0, []
    for w in words:
        o_names, o_stress = words_bench.map_ours(ours[w])
        e_names, e_stress = words_bench.map_espeak(espeak[w])
        # A word of one vowel has no place of stress to choose (and ours
        # leaves the short function words unstressed on purpose).
        nuclei = [sum(n in words_bench.NUCLEI for n in names) for names in (o_names, e_names)]
        if min(nuclei) < 2:
            continue
        counted += 1
        same = words_bench.same_stress(words_bench.stress_place(o_names, o_stress),
                                       words_bench.stress_place(e_names, e_stress))
        agree += same
        if not same:
            wrong.append(w)
    return agree, counted, wrong


def percent(part, whole):
    return f"{part}/{whole} ({100 * part / whole:.1f}%)"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--no-espeak", action="store_true")
    parser.add_argument("--show-espeak", action="store_true",
                        help="list espeak-ng's wrong sentences with its sounds")
    args = parser.parse_args()
    sets = [("sentences open to the rules", read_sentences(
                os.path.join(ROOT, "bench", "tts_reading_sentences.txt"))),
            ("held-out sentences", read_sentences(
                os.path.join(ROOT, "bench", "tts_reading_held_out.txt")))]
    every = [s for _, group in sets for s in group]
    lines = sorted({t for t, expected in every for t in [t] + expected})
    phonemes = run_stages(args.build, lines)
    normalised = run_stages(args.build, [t for t, _ in every], "normalised")
    ours = lambda text: our_sounds(phonemes[text])  # noqa: E731
    espeak_memo = {}

    def espeak(text):
        if text not in espeak_memo:
            espeak_memo[text] = espeak_sounds(text)
        return espeak_memo[text]

    for title, group in sets:
        right = judge(group, ours)
        line = f"{title}: ours {percent(len(right), len(group))}"
        if not args.no_espeak:
            line += f", espeak-ng {percent(len(judge(group, espeak)), len(group))}"
        print(line)
        if args.show_espeak:
            for text, expected in group:
                if text not in judge([(text, expected)], espeak):
                    print(f"  espeak-ng: {text}\n    {espeak(text)}\n    {espeak(expected[0])}")
        for text, expected in group:
            if text not in right:
                print(f"  wrong: {text}\n     as: {' '.join(normalised[text].split())}\n"
                      f"    not: {expected[0]}")
    if not args.no_espeak:
        agree, count, wrong = stress_agreement(args.build, every)
        print(f"stress agreement with espeak-ng on the words of two or more vowels of the "
              f"readings: {percent(agree, count)}; differing: {' '.join(wrong)}")


if __name__ == "__main__":
    sys.exit(main())
