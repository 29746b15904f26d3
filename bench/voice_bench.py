#!/usr/bin/python3
"""Quality of the diphone voice and the recorded sounds beside espeak-ng.

Speaks every sentence of bench/voice_sentences.txt with our synthesizer
(build/bin/lqdifone, once for each data folder given) and with espeak-ng's
pt-br voice resampled to 11025 Hz, and prints, for each data folder:

  mcd      mel-cepstral distance to espeak-ng after DTW alignment, in dB
           (12 cepstra of 24 mel bands, 23 ms frames every 10 ms; the mean
           over the aligned frames where espeak-ng sounds)
  clicks/s a click is a sample 6 or more 8-bit steps away from silence that
           is followed by at least 20 samples (1.8 ms) of flat silence
           (within 1 step of 128): the waveform stopping dead
  dips     deep dips per join: the share of unit joins, between two sounding
           stretches, where the level within 6 ms of the join falls more than
           10 dB below the quieter of the 14 ms before and after it; the same
           is measured on espeak-ng at the places DTW maps the joins to
  level    active level of the voice and of the recorded speech sounds, dBFS
           (RMS of the 10 ms frames within 20 dB of the loudest)
  pitch    median fundamental of voiced frames, voice and recorded sounds
  duration the voice's length over espeak-ng's (silence trimmed)

It also measures what 8-bit conversion alone costs: espeak-ng's own
rendering rounded to 8 bits, and converted with error feedback, against the
unrounded rendering.

With --breakdown it also tells where the distance lies:
  joins    the distance of the frames within 10 ms of a unit join, and of
           those 40 ms or more from every join (the inside of units)
  floor    espeak-ng's own voice spoken without intonation (as the units
           are), unrounded and rounded to 8 bits, against its usual speech:
           what a voice cut from it cannot go below
  unrounded the build's voice with every unit taken from the generator
           before its 8-bit conversion (build/tools/diphone_voice/diphone_voice
           --float), the recorded sounds and pauses as they are

  bench/voice_bench.py [--tempos C,S,I] [--breakdown] [--sentences FILE]
                       [LABEL=DATA_FOLDER ...]

--sentences speaks the lines of FILE instead (bench/voice_sentences_held_out.txt
holds sentences that no choice of the voice was measured on).

A data folder is a share/loquax (with som/difones and som/letras); the
default is the build's own. Give two to see before and after, for example
the data of a build of main: before=../main-build/share/loquax after=build/share/loquax
"""
import math
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 11025


def read_wav(path):
    with wave.open(path, "rb") as w:
        raw = w.readframes(w.getnframes())
        width = w.getsampwidth()
    if width == 1:
        return (np.frombuffer(raw, np.uint8).astype(np.float64) - 128) / 128
    return np.frombuffer(raw, np.int16).astype(np.float64) / 32768


def espeak(text, folder, options=()):
    """espeak-ng's rendering at 11025 Hz, unrounded (floats)."""
    wide = os.path.join(folder, "es.wav")
    narrow = os.path.join(folder, "es11.wav")
    subprocess.run(["espeak-ng", "-v", "pt-br", *options, "-w", wide, text], check=True)
    subprocess.run(["sox", wide, "-e", "signed", "-b", "16", "-r", str(RATE), narrow], check=True)
    return read_wav(narrow)


def ours(text, data, folder, tempos):
    config = os.path.join(folder, "config")
    os.makedirs(os.path.join(config, "loquax"), exist_ok=True)
    with open(os.path.join(config, "loquax", "Loquax.ini"), "w") as ini:
        ini.write("[TRADUTOR]\ndirLetras=%s/som/letras/\nDIRDIFONES=%s/som/difones/\n" %
                  (data, data))
    out = os.path.join(folder, "lq.wav")
    joins_file = os.path.join(folder, "joins.txt")
    env = dict(os.environ, XDG_CONFIG_HOME=config)
    subprocess.run([os.path.join(ROOT, "build/bin/lqdifone"), "-w", out, "--tempos", tempos,
                    "--juncoes", joins_file, text], check=True, env=env)
    with open(joins_file) as f:
        rows = [line.split() for line in f if line.strip()]
    return read_wav(out), [int(row[0]) for row in rows], [row[1] for row in rows]


def espeak_flat(text, folder):
    """espeak-ng's rendering with its pitch range at the lowest, at 11025 Hz."""
    ssml = '<speak><prosody range="x-low">%s</prosody></speak>' % text
    return espeak(ssml, folder, ("-m", "-p", "60"))


def read_units(data, floats_path):
    """name -> (8-bit samples, the same before conversion) of a voice."""
    folder = os.path.join(data, "som", "difones")
    with open(os.path.join(folder, "DIFONES2.IND"), "rb") as f:
        index = f.read()
    with open(os.path.join(folder, "DIFONES2.DIF"), "rb") as f:
        bytes8 = np.frombuffer(f.read(), np.uint8)
    floats = np.fromfile(floats_path, np.float32)
    units = {}
    for k in range(len(index) // 15):
        record = index[k * 15:(k + 1) * 15]
        name = record[1:1 + min(8, record[0])].decode("latin-1")
        count = int.from_bytes(record[9:11], "little")
        offset = int.from_bytes(record[11:15], "little")
        units[name] = (bytes8[offset:offset + count], floats[offset:offset + count])
    return units


def unrounded(raw, joins, names, units):
    """raw with every database unit's samples replaced by its unconverted
    ones, as far as the played samples are that unit's own."""
    played = np.round(raw * 128).astype(int) + 128
    out = raw.copy()
    for t, name in zip(joins, names):
        if name.upper() not in units:
            continue
        eight, floats = units[name.upper()]
        n = 0
        while n < len(eight) and t + n < len(played) and played[t + n] == eight[n]:
            n += 1
        out[t:t + n] = floats[:n] * 127 / 128
    return out


def aligned(x, r):
    """The DTW path between x and r, and the distance of every aligned frame
    pair where r sounds, with the frame of x of each."""
    cx, _ = mel_cepstra(x)
    cr, er = mel_cepstra(r)
    sounding = er > er.max() * 1e-4
    path = dtw_path(cx, cr)
    return path, [(i, mcd_db(cx[i], cr[j])) for i, j in path if sounding[j]]


def distances(x, r):
    return [d for _, d in aligned(x, r)[1]]


def trim(x):
    """The sounding part (from 30 dB below the peak), and its first index."""
    loud = np.flatnonzero(np.abs(x) > np.abs(x).max() * 0.03) if len(x) else []
    if len(loud) == 0:
        return x[:0], 0
    return x[loud[0]:loud[-1] + 1], int(loud[0])


def round8(x):
    return np.clip(np.round(x * 127), -128, 127) / 128


def lpc(x, order=10):
    r = np.array([np.dot(x[:len(x) - k], x[k:]) for k in range(order + 1)])
    r[0] *= 1.0001
    a = np.zeros(order + 1)
    a[0], err = 1.0, r[0] + 1e-12
    for i in range(1, order + 1):
        k = -(r[i] + np.dot(a[1:i], r[i - 1:0:-1])) / err
        a[1:i + 1] = a[1:i + 1] + k * a[i - 1::-1][:i]
        err *= 1 - k * k
    return a


def shaped8(x):
    """8 bits with error feedback partly shaped like the sound's spectral
    envelope over 10 ms frames, as the build tools convert
    (tools/audio_dsp.cc)."""
    order, frame = 10, 110
    out = np.empty_like(x)
    noise = np.zeros(order)
    for start in range(0, len(x), frame):
        around = x[max(0, start - frame // 2):start + frame * 3 // 2]
        a = lpc(around, order) * 0.8 ** np.arange(order + 1)
        for i in range(start, min(len(x), start + frame)):
            v = x[i] * 127
            feedback = min(16.0, max(-16.0, float(np.dot(a[1:], noise))))
            q = 0.0 if abs(v) < 0.5 else min(127.0, max(-128.0, round(v - feedback)))
            noise[1:] = noise[:-1]
            noise[0] = q - v
            out[i] = q
    return out / 128


def mel_cepstra(x):
    frame, hop, bands = 256, 110, 24
    if len(x) < frame:
        x = np.pad(x, (0, frame - len(x)))
    count = 1 + (len(x) - frame) // hop
    index = np.arange(frame)[None, :] + hop * np.arange(count)[:, None]
    spectrum = np.abs(np.fft.rfft(x[index] * np.hamming(frame), axis=1)) ** 2
    mel = lambda f: 2595 * np.log10(1 + f / 700)
    edges = 700 * (10 ** (np.linspace(mel(80), mel(5000), bands + 2) / 2595) - 1)
    bins = np.fft.rfftfreq(frame, 1 / RATE)
    bank = np.zeros((bands, len(bins)))
    for b in range(bands):
        lo, mid, hi = edges[b], edges[b + 1], edges[b + 2]
        bank[b] = np.clip(np.minimum((bins - lo) / (mid - lo), (hi - bins) / (hi - mid)), 0, None)
    # The real cepstrum of the log amplitude on the mel scale, the
    # convention the distance formula below is written for.
    log_amplitude = 0.5 * np.log(spectrum @ bank.T + 1e-10)
    n = np.arange(bands)
    dct = np.cos(np.pi / bands * (n[None, :] + 0.5) * np.arange(1, 13)[:, None])
    return log_amplitude @ dct.T / bands, spectrum.sum(axis=1)


def dtw_path(a, b):
    cost = np.sqrt(((a[:, None, :] - b[None, :, :]) ** 2).sum(axis=2))
    n, m = cost.shape
    total = np.full((n, m), np.inf)
    total[0, 0] = cost[0, 0]
    for j in range(1, m):
        total[0, j] = total[0, j - 1] + cost[0, j]
    for i in range(1, n):
        diagonal_or_up = np.minimum(total[i - 1], np.concatenate(([np.inf], total[i - 1, :-1])))
        row = cost[i] + diagonal_or_up
        for j in range(1, m):
            row[j] = min(row[j], cost[i, j] + row[j - 1])
        total[i] = row
    path, i, j = [], n - 1, m - 1
    while i > 0 or j > 0:
        path.append((i, j))
        steps = [(total[i - 1, j - 1], i - 1, j - 1) if i and j else (np.inf, 0, 0),
                 (total[i - 1, j], i - 1, j) if i else (np.inf, 0, 0),
                 (total[i, j - 1], i, j - 1) if j else (np.inf, 0, 0)]
        _, i, j = min(steps)
    path.append((0, 0))
    return path[::-1]


def mcd_db(c1, c2):
    return 10 / math.log(10) * math.sqrt(2 * ((c1 - c2) ** 2).sum())


def clicks(x):
    v = np.round(x * 128).astype(int)
    flat = np.abs(v) <= 1
    run = np.convolve(flat.astype(int), np.ones(20, int), "full")[19:]  # flat[i..i+19]
    hits = 0
    for i in np.flatnonzero(np.abs(v[:-20]) >= 6):
        if run[i + 1] == 20:
            hits += 1
    return hits


def level_db(x, lo, hi):
    lo, hi = max(0, lo), min(len(x), hi)
    if hi <= lo:
        return -120.0
    return 10 * math.log10(float(np.mean(x[lo:hi] ** 2)) + 1e-12)


def dip(x, t, floor):
    """True when the join at t dips deeply between two sounding stretches."""
    ms = RATE // 1000
    before = level_db(x, t - 22 * ms, t - 8 * ms)
    after = level_db(x, t + 8 * ms, t + 22 * ms)
    if min(before, after) < floor:
        return None
    at = min(level_db(x, t + k * ms - 27, t + k * ms + 28) for k in range(-4, 5))
    return min(before, after) - at > 10


def active_level(x):
    frames = len(x) // 110
    if frames == 0:
        return -120.0
    e = (x[:frames * 110].reshape(frames, 110) ** 2).mean(axis=1)
    loud = e[e >= e.max() * 0.01]
    return 10 * math.log10(loud.mean() + 1e-12)


def pitches(x):
    size, hop = 441, 220
    found = []
    for start in range(0, len(x) - size, hop):
        f = x[start:start + size] - x[start:start + size].mean()
        energy = (f ** 2).sum()
        if energy < 1e-4 * size:
            continue
        ac = np.correlate(f, f, "full")[size - 1:]
        lo, hi = RATE // 300, RATE // 70
        lag = lo + int(np.argmax(ac[lo:hi]))
        if ac[lag] / ac[0] > 0.6:
            found.append(RATE / lag)
    return found


def recorded_sounds(data):
    folder = os.path.join(data, "som", "letras")
    levels, f0 = [], []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".wav") or name.startswith("dtmf_"):
            continue
        x = read_wav(os.path.join(folder, name))
        levels.append(active_level(x))
        f0 += pitches(x)
    return float(np.median(levels)), float(np.median(f0)) if f0 else 0.0


def measure(label, data, sentences, refs, folder, tempos, units=None, breakdown=False):
    totals = dict(mcd=[], clicks=0, seconds=0.0, joins=0, dips=0, es_dips=0, es_joins=0,
                  levels=[], f0=[], ours_len=0, es_len=0, near=[], inside=[], unrounded=[])
    for text, ref in zip(sentences, refs):
        raw, joins, names = ours(text, data, folder, tempos)
        x, offset = trim(raw)
        r, _ = trim(ref)
        path, pairs = aligned(x, r)
        totals["mcd"] += [d for _, d in pairs]
        if breakdown:
            by_join(totals, pairs, [t - offset for t in joins])
        if units is not None:
            u, _ = trim(unrounded(raw, joins, names, units))
            totals["unrounded"] += distances(u, r)
        totals["clicks"] += clicks(raw)
        totals["seconds"] += len(raw) / RATE
        totals["ours_len"] += len(x)
        totals["es_len"] += len(r)
        totals["levels"].append(active_level(x))
        totals["f0"] += pitches(x)
        floor_x = active_level(x) - 30
        floor_r = active_level(r) - 30
        frame_of = {}
        for i, j in path:
            frame_of.setdefault(i, j)
        for t in joins:
            t -= offset
            if t <= 0 or t >= len(x):
                continue
            d = dip(x, t, floor_x)
            if d is None:
                continue
            totals["joins"] += 1
            totals["dips"] += d
            j = frame_of.get(min(t // 110, path[-1][0]), 0)
            e = dip(r, j * 110 + 128, floor_r)
            if e is not None:
                totals["es_joins"] += 1
                totals["es_dips"] += e
    rec_level, rec_f0 = recorded_sounds(data)
    level = float(np.median(totals["levels"]))
    f0 = float(np.median(totals["f0"]))
    print("%-8s mcd %.2f dB | clicks/s %.2f | deep dips %.1f%% of %d joins (espeak-ng %.1f%% there)"
          % (label, np.mean(totals["mcd"]), totals["clicks"] / totals["seconds"],
             100 * totals["dips"] / max(1, totals["joins"]), totals["joins"],
             100 * totals["es_dips"] / max(1, totals["es_joins"])))
    print("%-8s level %.1f dBFS, recorded sounds %.1f (%+.1f dB) | pitch %.1f Hz, recorded %.1f"
          " (%+.1f%%) | duration ratio %.2f"
          % ("", level, rec_level, level - rec_level, f0, rec_f0, 100 * (f0 / rec_f0 - 1),
             totals["ours_len"] / totals["es_len"]))
    if breakdown:
        share = len(totals["near"]) / max(1, len(totals["mcd"]))
        print("%-8s mcd within 10 ms of a join %.2f dB (%.0f%% of the frames), 40 ms or more"
              " from every join %.2f dB" % ("", np.mean(totals["near"]), 100 * share,
                                           np.mean(totals["inside"])))
    if totals["unrounded"]:
        print("%-8s mcd with the units before 8-bit conversion %.2f dB"
              % ("", np.mean(totals["unrounded"])))


def by_join(totals, pairs, joins):
    """Sorts the frame distances of one sentence by how far each frame's
    centre lies from the nearest join."""
    joins = np.array(joins)
    for i, d in pairs:
        far = np.min(np.abs(joins - (i * 110 + 128))) if len(joins) else 1 << 30
        if far <= 110:
            totals["near"].append(d)
        elif far >= 440:
            totals["inside"].append(d)


def espeak_floor(sentences, refs, folder):
    flat, flat8 = [], []
    for text, ref in zip(sentences, refs):
        r, _ = trim(ref)
        x = espeak_flat(text, folder)
        flat += distances(trim(x)[0], r)
        flat8 += distances(trim(round8(x))[0], r)
    print("espeak-ng without intonation against its usual speech: mcd %.2f dB, rounded to 8 bits"
          " %.2f dB" % (np.mean(flat), np.mean(flat8)))


def build_units(data, folder):
    """The units of the build's generator before 8-bit conversion, when
    the voice in data is the one it makes now; None otherwise."""
    tool = os.path.join(ROOT, "build/tools/diphone_voice/diphone_voice")
    fresh = os.path.join(folder, "fresh")
    os.makedirs(os.path.join(fresh, "som", "difones"), exist_ok=True)
    floats = os.path.join(fresh, "units.f32")
    subprocess.run([tool, os.path.join(fresh, "som", "difones"), "--float", floats], check=True,
                   stdout=subprocess.DEVNULL)
    mine = os.path.join(data, "som", "difones", "DIFONES2.DIF")
    with open(mine, "rb") as a, open(os.path.join(fresh, "som", "difones", "DIFONES2.DIF"), "rb") as b:
        if a.read() != b.read():
            return None
    return read_units(fresh, floats)


def quantisation_cost(refs):
    plain, shaped = [], []
    noise = {"plain": [0.0, 0.0], "shaped": [0.0, 0.0]}
    for ref in refs[:8]:
        c, e = mel_cepstra(ref)
        sounding = e > e.max() * 1e-4
        for name, conv, into in (("plain", round8, plain), ("shaped", shaped8, shaped)):
            q = conv(ref) * 128 / 127  # back to the scale of ref
            cq, _ = mel_cepstra(q)
            into += [mcd_db(c[k], cq[k]) for k in np.flatnonzero(sounding)]
            noise[name][0] += float(np.sum(ref ** 2))
            noise[name][1] += float(np.sum((q - ref) ** 2))
    snr = {k: 10 * math.log10(v[0] / v[1]) for k, v in noise.items()}
    print("8-bit conversion of espeak-ng alone: plain rounding %.2f dB (signal to noise %.1f dB),"
          " error feedback %.2f dB (signal to noise %.1f dB)"
          % (np.mean(plain), snr["plain"], np.mean(shaped), snr["shaped"]))


def main(argv):
    tempos, breakdown = "400,0,100", False
    sentences_file = os.path.join(ROOT, "bench", "voice_sentences.txt")
    while argv and argv[0] in ("--tempos", "--breakdown", "--sentences"):
        if argv[0] == "--breakdown":
            breakdown, argv = True, argv[1:]
        elif len(argv) < 2:
            sys.exit("%s needs a value" % argv[0])
        elif argv[0] == "--tempos":
            tempos, argv = argv[1], argv[2:]
        else:
            sentences_file, argv = argv[1], argv[2:]
    datas = [a.split("=", 1) for a in argv] or [["build", os.path.join(ROOT, "build/share/loquax")]]
    with open(sentences_file, encoding="utf-8") as f:
        sentences = [line.strip() for line in f if line.strip()]
    with tempfile.TemporaryDirectory() as folder:
        refs = [espeak(s, folder) for s in sentences]
        es_clicks = sum(clicks(round8(r)) for r in refs)
        es_seconds = sum(len(r) for r in refs) / RATE
        print("%d sentences, timing values %s; espeak-ng (rounded to 8 bits): clicks/s %.2f"
              % (len(sentences), tempos, es_clicks / es_seconds))
        for label, data in datas:
            units = build_units(os.path.abspath(data), folder) if breakdown else None
            if breakdown and units is None:
                print("%s: not the voice the build's generator makes now; no unrounded figure"
                      % label)
            measure(label, os.path.abspath(data), sentences, refs, folder, tempos, units,
                    breakdown)
        quantisation_cost(refs)
        if breakdown:
            espeak_floor(sentences, refs, folder)


if __name__ == "__main__":
    main(sys.argv[1:])
