#!/usr/bin/python3
"""Makes the game's sound effects under content/audio/sfx/ by layering sox synthesis,
fluidsynth's General MIDI percussion and a little numpy (envelopes, sweeps, engine cycles).

    tools/sfx/make_sfx.py                  # every effect
    tools/sfx/make_sfx.py coin horn        # some of them
    tools/sfx/make_sfx.py --list           # the names
    tools/sfx/make_sfx.py --out DIR        # somewhere else (the generator check)

Every effect is mono 44.1 kHz 16-bit WAV, brought to the game's one loudness (tools/music/mix.py)
or a fixed step under it for layers that sit under others (tails, steps, engine idles). Engine
loops are made seamless by cross-fading the cycle's end into its start. The same script gives
the same bytes every time (sox -R, seeded noise, no dither). The palette: docs/audio.md.
"""
import argparse
import os
import subprocess
import sys
import tempfile

import mido
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'music'))
import mix  # noqa: E402

RATE = 44100
WORK = None
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


SOX_EFFECTS = {'highpass', 'lowpass', 'bandpass', 'sinc', 'fade', 'reverb', 'overdrive', 'tremolo', 'phaser', 'gain'}


def secs(n):
    return int(round(n * RATE))


def sox(duration, *chain):
    """A sox synthesis chain rendered to a mono float array: sox('0.3', 'synth', ..., 'fade', ...)."""
    out = os.path.join(WORK, 'sox.wav')
    chain = [str(c) for c in chain]
    # 8 dB of headroom before the first effect, so filters and reverb never clip; every
    # effect is normalised afterwards anyway.
    first = next((i for i, c in enumerate(chain) if c in SOX_EFFECTS), len(chain))
    chain = chain[:first] + ['gain', '-8'] + chain[first:]
    subprocess.run(['sox', '-R', '-D', '-n', '-r', str(RATE), '-c', '1', '-b', '16', out, 'synth', str(duration)]
                   + chain, check=True)
    x, _ = mix.read_wav(out)
    return x[:, 0]


_gm = {}


def gm(note, vel=110, channel=9, program=0, length=0.5, tail=2.0):
    """One General MIDI note (channel 9: a percussion hit) rendered by fluidsynth, mono."""
    key = (note, vel, channel, program, length, tail)
    if key in _gm:
        return _gm[key].copy()
    f = mido.MidiFile(ticks_per_beat=480)
    t = mido.MidiTrack()
    f.tracks.append(t)
    t.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
    if channel != 9:
        t.append(mido.Message('program_change', channel=channel, program=program, time=0))
    t.append(mido.Message('control_change', channel=channel, control=91, value=20, time=0))
    t.append(mido.Message('note_on', channel=channel, note=note, velocity=vel, time=0))
    t.append(mido.Message('note_off', channel=channel, note=note, velocity=0, time=int(length * 960)))
    t.append(mido.Message('note_off', channel=channel, note=note, velocity=0, time=int(tail * 960)))
    mid, wav = os.path.join(WORK, 'gm.mid'), os.path.join(WORK, 'gm.wav')
    f.save(mid)
    subprocess.run(['fluidsynth', '-ni', '-q', '-g', '0.8', '-r', str(RATE), '-o', 'audio.file.format=float',
                    '-F', wav, mix.soundfont(), mid], check=True, stdout=subprocess.DEVNULL)
    x, _ = mix.read_wav(wav)
    x = x.mean(axis=1)
    _gm[key] = x
    return x.copy()


def layer(total, *parts):
    """Mixes (signal, start s, gain dB) layers into `total` seconds."""
    out = np.zeros(secs(total))
    for x, start, gain in parts:
        a = secs(start)
        n = min(len(x), len(out) - a)
        if n > 0:
            out[a:a + n] += x[:n] * 10 ** (gain / 20.0)
    return out


def decay(n, tau):
    return np.exp(-np.arange(n) / (tau * RATE))


def noise(seconds, seed):
    return np.random.default_rng(seed).uniform(-1, 1, secs(seconds))


def lowpass(x, hz):
    a = np.exp(-2 * np.pi * hz / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):  # one pole: 6 dB per octave
        acc = (1 - a) * v + a * acc
        y[i] = acc
    return y


def sweep(f0, f1, seconds, shape='sine'):
    n = secs(seconds)
    f = np.geomspace(f0, f1, n)
    ph = 2 * np.pi * np.cumsum(f) / RATE
    return np.sin(ph) if shape == 'sine' else np.sign(np.sin(ph)) * 0.6


def fade_out(x, seconds):
    n = min(len(x), secs(seconds))
    x[len(x) - n:] *= np.linspace(1, 0, n)
    return x


def seamless(x, period):
    """The middle `period` s of x as a loop: its end cross-fades into what followed it."""
    p, f = secs(period), secs(0.05)
    body = x[p:2 * p].copy()
    w = np.linspace(0, 1, f)
    body[:f] = x[2 * p:2 * p + f] * (1 - w) + x[p:p + f] * w
    return body


# --- the effects ---------------------------------------------------------------------------
# Each returns (signal, dB relative to the game's loudness).

def shot(kind):
    if kind == 'bullet':  # a snare crack over a short low thump and a bright noise snap
        return layer(0.35, (gm(38, 127), 0, 0), (gm(36, 110), 0, -4),
                     (sox(0.12, 'whitenoise', 'highpass', 1800, 'fade', 'q', 0, 0.12, 0.11), 0, -6)), 0
    if kind == 'rocket':  # ignition pop, then a rising, roaring whoosh
        roar = sox(0.9, 'brownnoise', 'bandpass', 700, '2q', 'fade', 'h', 0.05, 0.9, 0.6)
        return layer(0.9, (gm(35, 120), 0, -2), (roar, 0.02, 0), (sweep(120, 420, 0.6) * decay(secs(0.6), 0.25), 0, -10)), 0
    # cannon: a deep boom with the timpani under it and a splash of cymbal
    boom = sox(1.2, 'brownnoise', 'lowpass', 300, 'fade', 'q', 0, 1.2, 1.1)
    return layer(1.2, (gm(36, 127), 0, 0), (gm(35, 127), 0.005, -2), (boom, 0, 0),
                 (gm(41, 127, channel=0, program=47, length=0.3), 0, -4), (gm(55, 90), 0.02, -12)), 0


def reload(kind):
    click = gm(76, 110)
    if kind == 'bullet':  # magazine out, in, slide
        slide = sox(0.12, 'whitenoise', 'bandpass', 3000, '3q', 'fade', 'q', 0.01, 0.12, 0.05)
        return layer(0.7, (gm(75, 100), 0, 0), (click, 0.22, 0), (slide, 0.42, -6), (gm(37, 110), 0.5, -2)), -4
    if kind == 'rocket':  # a heavy tube locked in: a clunk and a latch
        clunk = sox(0.3, 'sine', 160, 'sine', 340, 'fade', 'q', 0, 0.3, 0.28, 'overdrive', 8)
        return layer(0.9, (gm(41, 120), 0, 0), (clunk, 0, -4), (click, 0.45, -2), (gm(53, 90), 0.5, -10)), -4
    # cannon: a breech swinging shut
    ring = sox(0.6, 'sine', 220, 'sine', 587, 'sine', 1320, 'fade', 'q', 0, 0.6, 0.58) * decay(secs(0.6), 0.12)
    return layer(1.0, (gm(43, 120), 0, 0), (ring, 0.02, -6), (gm(36, 115), 0.5, 0), (ring, 0.5, -8)), -3


def explosion(size):
    length, lp, gain = {'small': (0.9, 900, -2), 'medium': (1.7, 500, 0), 'large': (3.2, 260, 0)}[size]
    body = sox(length, 'brownnoise', 'lowpass', lp, 'fade', 'p', 0, length, length - 0.05, 'reverb', 60)
    crackle = noise(length, 7) * (np.random.default_rng(8).random(secs(length)) > 0.995) * decay(secs(length), length / 4)
    parts = [(gm(36, 127), 0, 0), (body, 0, 0), (crackle, 0.05, -8)]
    if size != 'small':
        parts += [(gm(35, 127), 0.01, -1), (gm(57, 100), 0.02, -12)]
    if size == 'large':  # a second, deeper blast and falling debris
        parts += [(gm(41, 127, channel=0, program=47, length=0.5), 0, -2), (gm(36, 120), 0.35, -3),
                  (sox(1.5, 'brownnoise', 'highpass', 800, 'lowpass', 3000, 'tremolo', 23, 80, 'fade', 'q', 0.3, 1.5, 1), 1.0, -14)]
    return layer(length, *parts), gain


def impact(surface):
    if surface == 'metal':  # a clang with a bell in it
        ring = sox(0.7, 'sine', 523, 'sine', 1247, 'sine', 2093, 'sine', 3310) * decay(secs(0.7), 0.12)
        return layer(0.7, (gm(53, 120), 0, -4), (ring, 0, 0), (gm(38, 90), 0, -8)), -2
    dirt = sox(0.45, 'brownnoise', 'lowpass', 700, 'fade', 'q', 0, 0.45, 0.4)  # ground: a thud and dirt
    return layer(0.45, (gm(36, 115), 0, 0), (dirt, 0, -2), (gm(41, 80), 0, -8)), -2


def pickup(kind):
    if kind == 'coin':  # the classic two-note chime, bright and short
        a = gm(83, 115, channel=0, program=9, length=0.08, tail=0.5)
        b = gm(88, 120, channel=0, program=9, length=0.3, tail=0.7)
        return layer(0.7, (a, 0, 0), (b, 0.07, 0), (sox(0.06, 'square', 1976, 'fade', 0, 0.06, 0.05), 0, -18)), 0
    if kind == 'health':  # a warm rising arpeggio on the harp, with a soft pad swell
        parts = [(gm(n, 100, channel=0, program=46, length=0.4, tail=0.8), 0.07 * i, 0) for i, n in enumerate((60, 64, 67, 72))]
        parts.append((gm(72, 70, channel=1, program=89, length=0.6, tail=0.6), 0, -8))
        return layer(1.2, *parts), 0
    if kind == 'token':  # the animal token: a wooden knock and a springy boing up a fifth
        boing = sweep(220, 660, 0.35) * decay(secs(0.35), 0.15) * (1 + 0.5 * np.sin(2 * np.pi * 18 * np.arange(secs(0.35)) / RATE))
        return layer(0.8, (gm(77, 120), 0, 0), (boing, 0.03, -3),
                     (gm(69, 110, channel=0, program=12, length=0.2), 0.12, -2),
                     (gm(76, 110, channel=0, program=12, length=0.3), 0.24, -2)), 0
    # power-up: a square sweep up with a phaser, crowned by tubular bells
    rise = sox(0.8, 'square', '200:1600', 'fade', 0.02, 0.8, 0.2, 'phaser', 0.8, 0.74, 3, 0.4, 0.5, '-t')
    return layer(1.4, (rise, 0, -4), (gm(84, 100, channel=0, program=14, length=0.5), 0.6, 0),
                 (gm(91, 90, channel=0, program=14, length=0.5), 0.7, -4)), 0


def transform(part):
    if part == 'whoosh':  # air torn as the body folds: a band of noise sweeping up and down
        w = sox(0.9, 'pinknoise', 'sinc', '300-6000', 'fade', 'h', 0.3, 0.9, 0.5)
        air = sox(0.9, 'whitenoise', 'bandpass', 1500, '1q', 'tremolo', 6, 60, 'fade', 'q', 0.2, 0.9, 0.5)
        return layer(0.9, (w, 0, 0), (air, 0, -6), (sweep(180, 900, 0.6) * decay(secs(0.6), 0.3), 0.1, -16)), -2
    # clank: plates locking home, a servo whir and a final latch
    whir = sox(0.35, 'sawtooth', '300:900', 'lowpass', 1800, 'fade', 'q', 0.02, 0.35, 0.1)
    ring = sox(0.5, 'sine', 392, 'sine', 1180, 'sine', 2650) * decay(secs(0.5), 0.08)
    return layer(0.9, (whir, 0, -8), (gm(38, 120), 0.3, -4), (ring, 0.3, -2), (gm(53, 100), 0.32, -8),
                 (gm(76, 120), 0.55, -2), (ring * 0.5, 0.55, -6)), -2


def ui(kind):
    if kind == 'click':  # a short wooden tick with a bright blip
        return layer(0.12, (gm(76, 100), 0, 0), (sox(0.03, 'sine', 1800, 'fade', 0, 0.03, 0.025), 0, -8)), -6
    if kind == 'back':  # two blips falling a fourth
        b = lambda f: sox(0.06, 'sine', f, 'sine', f * 2, 'fade', 0.002, 0.06, 0.05)  # noqa: E731
        return layer(0.2, (b(1046), 0, 0), (b(784), 0.08, 0)), -6
    if kind == 'buy':  # the till: a bell, a jingle of coins and a rising pair of notes
        return layer(1.0, (gm(81, 110), 0, -2), (gm(54, 100), 0.05, -6),
                     (gm(79, 110, channel=0, program=9, length=0.1), 0.1, 0),
                     (gm(84, 120, channel=0, program=9, length=0.4), 0.18, 0)), 0
    # no cash: a low, flat buzzer, twice
    buzz = sox(0.18, 'square', 110, 'square', 117, 'lowpass', 1200, 'fade', 0.005, 0.18, 0.02)
    return layer(0.45, (buzz, 0, 0), (buzz, 0.24, 0)), -3


def footstep(kind, i):
    rng_gain = (0, -1.5, -0.5)[i % 3]
    if kind == 'foot':  # soft thuds on paving, each a little different
        t = sox(0.12, 'brownnoise', 'lowpass', 500 + 120 * i, 'fade', 0.003, 0.12, 0.1)
        return layer(0.16, (t, 0, 0), (gm(36, 60 + 10 * i), 0, -10)), -10 + rng_gain
    # the robot: a heavy thud and a metal clink
    clink = sox(0.2, 'sine', 1400 + 90 * i, 'sine', 3100 + 150 * i) * decay(secs(0.2), 0.03)
    return layer(0.3, (gm(36, 100), 0, 0), (gm(41, 90 + 5 * i), 0, -6), (clink, 0.01, -12)), -8 + rng_gain


def horn():  # two detuned reedy tones, a car's twin horn
    h = sox(0.7, 'sawtooth', 415, 'sawtooth', 523, 'lowpass', 2200, 'overdrive', 4, 'fade', 0.01, 0.7, 0.08)
    return h, 0


def tick():  # the last minute's clock: a tick at the top of a 1 s loop
    return layer(1.0, (gm(75, 110), 0, 0), (sox(0.02, 'sine', 2600, 'fade', 0, 0.02, 0.018), 0, -10)), -6


def hz_note(f):
    return int(round(69 + 12 * np.log2(f / 440.0)))


def tune(notes, program, vel=105, double=None, gap=0.0):
    """A melody of (Hz, seconds) on a General MIDI instrument, optionally doubled an octave up."""
    parts, t = [], 0.0
    for f, d in notes:
        n = hz_note(f)
        parts.append((gm(n, vel, channel=0, program=program, length=d - gap, tail=0.6), t, 0))
        if double is not None:
            parts.append((gm(n + 12, vel - 20, channel=1, program=double, length=d - gap, tail=0.6), t, -8))
        t += d
    return layer(t + 0.6, *parts)


def race(kind):
    if kind in ('shot_1', 'shot_2'):  # the doll's guards' rifles: a crack with a long echo
        snare = 38 if kind == 'shot_1' else 40
        echo = sox(0.8, 'pinknoise', 'lowpass', 2000, 'fade', 'p', 0.01, 0.8, 0.75, 'reverb', 80, 50, 100)
        return layer(0.9, (gm(snare, 127), 0, 0), (gm(36, 110), 0, -3), (echo, 0.02, -12)), 0
    if kind in ('cry_1', 'cry_2'):  # the spoken cry of a shot runner, with the body's thud
        voice, _ = mix.read_wav(os.path.join(ROOT, 'content', 'audio', 'lg_hit%s.wav' % kind[-1]))
        v = voice.mean(axis=1)
        return layer(len(v) / RATE + 0.2, (v, 0, 0), (gm(36, 90), 0.1, -8)), 0
    if kind == 'finish':  # reaching the line: a glockenspiel run and a tambourine shake
        return layer(1.2, *[(gm(n, 110, channel=0, program=9, length=0.15, tail=0.6), 0.08 * i, 0)
                            for i, n in enumerate((72, 76, 79, 84, 88))], (gm(54, 100), 0.3, -6)), 0
    if kind == 'doll_song':  # the doll's sing-song, 4.5 s at pitch 1, on a music box doubled by a celesta
        notes = [(660, 0.5), (660, 0.5), (784, 0.35), (660, 0.35), (587, 0.5), (523, 0.5), (587, 0.35),
                 (660, 0.35), (523, 0.6)]
        return tune(notes, 10, double=8, gap=0.05)[:secs(4.5)], -2
    if kind == 'doll_search':  # the doll's eyes scanning: a rising, wavering tone over a servo
        scan = sox(2.6, 'sine', '500-900', 'sine', '505-905', 'tremolo', 6, 80, 'fade', 0.1, 2.6, 0.4)
        servo = sox(2.6, 'sawtooth', '80-120', 'lowpass', 600, 'fade', 0.2, 2.6, 0.5)
        return layer(2.6, (scan, 0, 0), (servo, 0, -10)), -4
    # start: the race's countdown tune on marimba over pizzicato strings
    notes = [(392, 0.3), (523, 0.3), (659, 0.3), (523, 0.6), (440, 0.3), (587, 0.3), (698, 0.3), (587, 0.6),
             (392, 0.3), (523, 0.3), (659, 0.3), (784, 0.9)]
    return tune(notes, 12, double=45), -2


def engine(kind):
    """Engine cycles at their base revolutions, 2 s loops; the game plays them faster or
    slower with the throttle."""
    n = secs(4.2)
    t = np.arange(n) / RATE
    rng = np.random.default_rng({'car': 1, 'rickshaw': 2, 'tank': 3, 'tracks': 4, 'turbine': 5}[kind])
    if kind in ('car', 'rickshaw', 'tank'):
        fire, harmonics, rough, lp = {'car': (55.0, 14, 0.12, 2400), 'rickshaw': (31.0, 22, 0.35, 3800),
                                      'tank': (24.0, 18, 0.25, 900)}[kind]
        # Firing pulses: each cycle's strength varies a little (the exhaust's roughness).
        cycles = int(4.2 * fire) + 2
        strength = 1 + rough * rng.standard_normal(cycles)
        ph = fire * t
        s = np.zeros(n)
        for k in range(1, harmonics + 1):
            s += np.sin(2 * np.pi * k * ph + rng.uniform(0, 6.28)) / k ** 0.9
        s *= strength[np.floor(ph).astype(int)]
        grit = lowpass(noise(4.2, 11), lp) * (0.6 + 0.4 * np.sin(2 * np.pi * ph) ** 2)
        s = lowpass(s, lp) + grit * (1.2 if kind == 'rickshaw' else 0.6)
        if kind == 'tank':
            s += 0.8 * lowpass(noise(4.2, 12), 120)
        gain = {'car': -6, 'rickshaw': -6, 'tank': -5}[kind]
    elif kind == 'tracks':  # links slapping the wheels, eight a second, over a grinding rumble
        s = 0.7 * lowpass(noise(4.2, 13), 250)
        for i, at in enumerate(np.arange(0, 4.2, 0.125)):
            a = secs(at + rng.uniform(-0.006, 0.006))
            clank = np.sin(2 * np.pi * (900 + rng.uniform(-80, 80)) * t[:secs(0.06)]) * decay(secs(0.06), 0.012)
            m = min(len(clank), n - a)
            if m > 0:
                s[a:a + m] += clank[:m] * (0.6 + 0.4 * (i % 2))
        gain = -8
    else:  # turbine: a whine in two partials over a rushing roar
        s = 0.5 * np.sin(2 * np.pi * 1200 * t) + 0.25 * np.sin(2 * np.pi * 2403 * t) + 0.15 * np.sin(2 * np.pi * 3607 * t)
        s += 1.5 * lowpass(noise(4.2, 14), 1500) + 0.6 * lowpass(noise(4.2, 15), 300)
        gain = -7
    return seamless(s, 2.0), gain


EFFECTS = {}
for k in ('bullet', 'rocket', 'cannon'):
    EFFECTS[f'{k}_shot'] = lambda k=k: shot(k)
for k in ('bullet', 'rocket'):
    EFFECTS[f'{k}_reload'] = lambda k=k: reload(k)
for s in ('medium', 'large'):
    EFFECTS[f'explosion_{s}'] = lambda s=s: explosion(s)
for s in ('metal', 'ground'):
    EFFECTS[f'impact_{s}'] = lambda s=s: impact(s)
for k in ('coin', 'health', 'token'):
    EFFECTS[k] = lambda k=k: pickup(k)
EFFECTS['transform_whoosh'] = lambda: transform('whoosh')
EFFECTS['transform_clank'] = lambda: transform('clank')
EFFECTS['ui_click'] = lambda: ui('click')
for i in range(3):
    EFFECTS[f'footstep_{i + 1}'] = lambda i=i: footstep('foot', i)
    EFFECTS[f'robot_step_{i + 1}'] = lambda i=i: footstep('robot', i)
EFFECTS['horn'] = horn
EFFECTS['timer_tick'] = tick
for k in ('car', 'rickshaw', 'tank'):
    EFFECTS[f'engine_{k}'] = lambda k=k: engine(k)
EFFECTS['tank_tracks'] = lambda: engine('tracks')
EFFECTS['turbine'] = lambda: engine('turbine')

for k in ('shot_1', 'shot_2', 'cry_1', 'cry_2', 'finish', 'doll_song', 'doll_search', 'start'):
    EFFECTS[f'race_{k}'] = lambda k=k: race(k)

LOOPS = {'engine_car', 'engine_rickshaw', 'engine_tank', 'tank_tracks', 'turbine', 'timer_tick'}


def main():
    global WORK
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('names', nargs='*')
    ap.add_argument('--out', help='output folder (default: content/audio/sfx)')
    ap.add_argument('--list', action='store_true')
    a = ap.parse_args()
    if a.list:
        print('\n'.join(EFFECTS))
        return
    mix.need('sox', 'fluidsynth')
    # FORMSHIFT_OUT: the generator check's temporary copy of the repository.
    out = a.out or os.path.join(os.environ.get('FORMSHIFT_OUT') or ROOT, 'content', 'audio', 'sfx')
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as WORK:
        for name in a.names or EFFECTS:
            if name not in EFFECTS:
                raise SystemExit(f'unknown effect "{name}"; tools/sfx/make_sfx.py --list names them')
            x, offset = EFFECTS[name]()
            if name not in LOOPS:
                x = fade_out(x, 0.01)
            x = x - np.mean(x) if name in LOOPS else x
            y = mix.normalise(x.reshape(-1, 1), RATE, mix.TARGET_DB + offset)
            mix.write_wav(os.path.join(out, name + '.wav'), y, RATE)
            print(f'{name}.wav  {len(y) / RATE:4.2f} s  loudness {mix.loudness(y, RATE):6.1f} dBFS  peak {mix.peak_db(y):5.1f}')


if __name__ == '__main__':
    main()
