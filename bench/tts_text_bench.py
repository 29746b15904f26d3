#!/usr/bin/env python3
"""Compares the TTS text stages with espeak-ng's Brazilian Portuguese.

Every all-lower-case word of a Debian word list is transcribed by our stages
(build/bin/tts_text_bench) and by `espeak-ng -v pt-br -q -x`, whose phonemes
are mapped onto our names. One word in five (chosen by a hash of the word) is
held out: it is never looked at when the exceptions are written, and its
figures are printed apart. Prints stress agreement (the same vowel stressed),
phoneme agreement (the whole word alike, ignoring e/E and o/O), the most frequent disagreements, and the time of all
stages over 100 000 words.

usage: bench/tts_text_bench.py [--build DIR] [--words FILE] [--limit N]
                               [--list-dev-disagreements FILE]
"""
import argparse
import collections
import difflib
import os
import re
import subprocess
import sys
import zlib

NUCLEI = {"a", "@", "e", "E", "i", "o", "O", "u", "an", "en", "in", "on", "un"}
ESPEAK_VOWELS = set("a&eEioOuUIy")


def held_out(word):
    return zlib.crc32(word.encode("utf-8")) % 5 == 0


def read_words(path, limit):
    letters = re.compile(r"^[a-zà-öø-ÿ]+$")
    words = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            w = line.strip()
            if len(w) >= 2 and letters.match(w) and w not in words[-1:]:
                words.append(w)
    words = sorted(set(words))
    return words[:limit] if limit else words


def espeak_raw(words, cache):
    """espeak-ng's phonemes, one word a line; kept in a cache file."""
    known = {}
    if os.path.exists(cache):
        with open(cache, encoding="utf-8") as f:
            for line in f:
                w, _, p = line.rstrip("\n").partition("\t")
                known[w] = p
    missing = [w for w in words if w not in known]
    for start in range(0, len(missing), 4000):
        chunk = missing[start:start + 4000]
        text = "".join(w + ",\n" for w in chunk)
        out = subprocess.run(["espeak-ng", "-v", "pt-br", "-q", "-x"], input=text,
                             capture_output=True, text=True, check=True).stdout
        lines = [l.strip() for l in out.splitlines() if l.strip()]
        if len(lines) != len(chunk):  # a word split in two: go one by one
            lines = [subprocess.run(["espeak-ng", "-v", "pt-br", "-q", "-x", w],
                                    capture_output=True, text=True).stdout.strip()
                     for w in chunk]
        known.update(zip(chunk, lines))
    with open(cache, "w", encoding="utf-8") as f:
        for w, p in known.items():
            f.write(f"{w}\t{p}\n")
    return {w: known[w] for w in words}


ESPEAK_TOKENS = ["tS", "dZ", "n^", "l^", "&~", "a~", "e~", "i~", "o~", "u~", "E~", "O~"]
# Our oral vowels and their nasal twins.
NASAL = {"a": "an", "@": "an", "e": "en", "E": "en", "i": "in", "o": "on", "O": "on",
         "u": "un"}
SIMPLE = {"tS": "tx", "dZ": "dj", "S": "x", "Z": "j", "x": "rr", "h": "rr", "R": "r",
          "n^": "nh", "l^": "lh", "&": "@", "&~": "an", "a~": "an", "e~": "en", "E~": "en",
          "i~": "in", "o~": "on", "O~": "on", "u~": "un"}
GLIDES = ("U", "I", "y", "j", "w")


def espeak_tokens(raw):
    """Tokens and the index of the first token after the primary stress mark."""
    tokens, stress, i = [], None, 0
    while i < len(raw):
        c = raw[i]
        if c == "'":
            stress = len(tokens)
            i += 1
            continue
        if c in ",-;#%=_:!" or c.isspace():
            i += 1
            continue
        for t in ESPEAK_TOKENS:
            if raw.startswith(t, i):
                tokens.append(t)
                i += len(t)
                break
        else:
            tokens.append(c)
            i += 1
    return tokens, stress


def is_vowel_token(t):
    return t[0] in ESPEAK_VOWELS


def nasalise_last_vowel(names):
    for j in range(len(names) - 1, -1, -1):
        if names[j] in NUCLEI:
            names[j] = NASAL.get(names[j], names[j])
            return


def map_espeak(raw):
    """espeak-ng's phonemes as our names, and the index of the stressed one."""
    tokens, stress = espeak_tokens(raw)
    names, stressed = [], None
    for k, t in enumerate(tokens):
        prev = tokens[k - 1] if k else ""
        nxt = tokens[k + 1] if k + 1 < len(tokens) else ""
        after_vowel = bool(prev) and is_vowel_token(prev) and prev not in ("U", "I", "y")
        if stress is not None and k >= stress and stressed is None and is_vowel_token(t) \
                and t not in ("I",):
            stressed = len(names)
        if t == "~":  # nasalises the vowel (and glide) before it
            nasalise_last_vowel(names)
            continue
        if t == "N":  # nasal coda: the vowel before it becomes nasal
            final_s = nxt in ("s", "z", "S", "Z") and k + 2 == len(tokens)
            if prev in GLIDES and names and names[-1] in ("y", "w") and nxt and not final_s:
                names.pop()  # "eIN" before a consonant is our plain "en"
            nasalise_last_vowel(names)
            continue
        if t == "@":  # espeak's epenthetic vowel has no letter
            continue
        if t in ("m", "n") and prev and (is_vowel_token(prev) or prev in GLIDES or "~" in prev) \
                and nxt and not is_vowel_token(nxt) and nxt not in GLIDES:
            # a nasal coda before a consonant: "eIm" and "om" are our "en" and "on"
            if prev in GLIDES and names and names[-1] in ("y", "w"):
                names.pop()
            nasalise_last_vowel(names)
            continue
        if t in ("U", "I", "y", "j", "w"):
            if prev == "l" and t == "j" and nxt and is_vowel_token(nxt):
                names[-1] = "lh"
                continue
            glide = "w" if t in ("U", "w") else "y"
            vowel = "u" if t in ("U", "w") else "i"
            if after_vowel or (t == "w" and nxt and is_vowel_token(nxt)):
                names.append(glide)
            else:
                names.append(vowel)
            continue
        if t == "l" and (not nxt or not (is_vowel_token(nxt) or nxt in GLIDES)):
            names.append("w")  # espeak-ng's Brazilian coda l is spoken [w]
            continue
        if t in ("*", "r"):
            names.append("r" if nxt and (is_vowel_token(nxt) or nxt in GLIDES) else "r2")
            continue
        if t in ("s", "z", "S", "Z") and (not nxt or not (is_vowel_token(nxt) or nxt in GLIDES)):
            names.append("s2")
            continue
        names.append(SIMPLE.get(t, t))
    return names, stressed


def map_ours(text):
    names, stressed = [], None
    for t in text.split():
        if t.startswith(">"):
            t = t[1:]
            stressed = len(names)
        names.append(t.lstrip("\u00a8"))
    return names, stressed


def stress_place(names, stressed):
    """Vowel nuclei before and after the stressed one; None without stress."""
    if stressed is None:
        return None
    while stressed < len(names) and names[stressed] not in NUCLEI:
        stressed += 1
    before = sum(1 for n in names[:stressed] if n in NUCLEI)
    return before, sum(1 for n in names[stressed + 1:] if n in NUCLEI)


def same_stress(ours, espeak):
    """The same vowel is stressed when it stands at the same place counted
    from the start or from the end: the two sides may tell a glide from a
    vowel differently elsewhere in the word ("rio" is i-u to us, i-w to
    espeak-ng), which moves only one of the counts."""
    if ours is None or espeak is None:
        return ours == espeak
    return ours[0] == espeak[0] or ours[1] == espeak[1]


def fold(names):
    return [{"E": "e", "O": "o"}.get(n, n) for n in names]


def compare(words, ours, espeak):
    stats = {"dev": [0, 0, 0], "held": [0, 0, 0]}
    diffs = collections.Counter()
    examples = {}
    dev_wrong = []
    for w in words:
        o_names, o_stress = map_ours(ours[w])
        e_names, e_stress = map_espeak(espeak[w])
        part = "held" if held_out(w) else "dev"
        s = stats[part]
        s[0] += 1
        s[1] += same_stress(stress_place(o_names, o_stress), stress_place(e_names, e_stress))
        same = fold(o_names) == fold(e_names)
        s[2] += same
        if same:
            continue
        if part == "dev":
            dev_wrong.append((w, " ".join(o_names), " ".join(e_names), espeak[w]))
        a, b = fold(o_names), fold(e_names)
        for tag, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes():
            if tag != "equal":
                key = f"{' '.join(a[i1:i2]) or '-'} -> {' '.join(b[j1:j2]) or '-'}"
                diffs[key] += 1
                examples.setdefault(key, w)
    return stats, diffs, examples, dev_wrong


def ours_transcribe(build, words):
    out = subprocess.run([os.path.join(build, "bin", "tts_text_bench")],
                         input="".join(w + "\n" for w in words), capture_output=True,
                         text=True, check=True).stdout
    result = {}
    for line in out.splitlines():
        w, _, p = line.partition("\t")
        result[w] = p
    return result


def main():
    parser = argparse.ArgumentParser()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--words", default="/usr/share/dict/brazilian")
    parser.add_argument("--limit", type=int, default=0)
    parser.add_argument("--list-dev-disagreements")
    args = parser.parse_args()

    words = read_words(args.words, args.limit)
    espeak = espeak_raw(words, os.path.join(args.build, "espeak-pt-br-cache.tsv"))
    ours = ours_transcribe(args.build, words)
    words = [w for w in words if w in ours]
    stats, diffs, examples, dev_wrong = compare(words, ours, espeak)
    for part, title in (("dev", "words open to the exceptions"), ("held", "held-out words")):
        n, stress, same = stats[part]
        print(f"{title}: {n}; stress agreement {100 * stress / n:.2f}%; "
              f"phoneme agreement {100 * same / n:.2f}%")
    print("the 20 most frequent disagreements (ours -> espeak-ng, count, example):")
    for key, count in diffs.most_common(20):
        print(f"  {key:24} {count:7}  {examples[key]}")
    if args.list_dev_disagreements:
        with open(args.list_dev_disagreements, "w", encoding="utf-8") as f:
            for row in dev_wrong:
                f.write("\t".join(row) + "\n")
    timing = subprocess.run([os.path.join(args.build, "bin", "tts_text_bench"), "--time",
                             "100000"], input="".join(w + "\n" for w in words),
                            capture_output=True, text=True, check=True).stdout
    print("all stages: " + timing.strip())


if __name__ == "__main__":
    sys.exit(main())
