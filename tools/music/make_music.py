#!/usr/bin/python3
"""Composes the game's music in code, renders it through fluidsynth with the General MIDI
soundfont and encodes it to Ogg Vorbis under content/audio/music/.

    tools/music/make_music.py                 # every piece
    tools/music/make_music.py menu race       # some of them
    tools/music/make_music.py --out DIR       # somewhere else (the generator check)

Loops are rendered three times over and the middle pass is kept, its first 50 ms cross-faded
with what followed it, so the end runs into the start without a click; stingers ring out.
The same script gives the same bytes every time (seeded melodies, no dither, fixed serial).
Palette per piece: docs/audio.md.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

import mido
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mix  # noqa: E402

RATE = 44100
SCALES = {
    'minor': [0, 2, 3, 5, 7, 8, 10],
    'major': [0, 2, 4, 5, 7, 9, 11],
    'dorian': [0, 2, 3, 5, 7, 9, 10],
    'phrygian': [0, 1, 3, 5, 7, 8, 10],
    'mixolydian': [0, 2, 4, 5, 7, 9, 10],
}
DRUMS = 9
KICK, SNARE, CLAP, HAT, OPEN_HAT, CRASH, RIDE, TOM_LO, TOM_MID, TOM_HI, SHAKER, TAMB = \
    36, 38, 39, 42, 46, 49, 51, 45, 47, 50, 70, 54


class Piece:
    """Notes on a beat grid: (start beat, length in beats, MIDI note, velocity, channel)."""

    def __init__(self, bpm, root, scale, seed):
        self.bpm, self.root, self.scale = bpm, root, SCALES[scale]
        self.notes, self.programs, self.volumes = [], {}, {}
        self.rng = random.Random(seed)

    def voice(self, channel, program, volume=100):
        self.programs[channel] = program
        self.volumes[channel] = volume
        return channel

    def degree(self, d, octave):
        """MIDI note of scale degree `d` (0-based, may exceed the scale) in `octave`."""
        n = len(self.scale)
        return self.root + 12 * (octave - 4 + d // n) + self.scale[d % n]

    def chord(self, d, octave, size=3):
        return [self.degree(d + 2 * i, octave) for i in range(size)]

    def add(self, start, length, note, vel, ch):
        self.notes.append((start, length, int(note), max(1, min(127, int(vel))), ch))

    def midi(self, passes, bars):
        """A type-1 MIDI file of the piece played `passes` times."""
        f = mido.MidiFile(ticks_per_beat=480)
        meta = mido.MidiTrack()
        meta.append(mido.MetaMessage('set_tempo', tempo=mido.bpm2tempo(self.bpm), time=0))
        f.tracks.append(meta)
        events = []
        for ch, prog in self.programs.items():
            if ch != DRUMS:
                events.append((0, 0, mido.Message('program_change', channel=ch, program=prog)))
            events.append((0, 0, mido.Message('control_change', channel=ch, control=7, value=self.volumes[ch])))
            events.append((0, 0, mido.Message('control_change', channel=ch, control=91, value=50)))
        span = bars * 4
        for p in range(passes):
            for start, length, note, vel, ch in self.notes:
                on = int(round((start + p * span) * 480))
                off = int(round((start + length + p * span) * 480)) - 1
                events.append((on, 2, mido.Message('note_on', channel=ch, note=note, velocity=vel)))
                events.append((max(off, on + 1), 1, mido.Message('note_off', channel=ch, note=note, velocity=0)))
        events.sort(key=lambda e: (e[0], e[1]))
        track, now = mido.MidiTrack(), 0
        for t, _, msg in events:
            track.append(msg.copy(time=t - now))
            now = t
        f.tracks.append(track)
        return f

    # --- parts ------------------------------------------------------------------------------

    def pad(self, ch, prog, chords, octave=4, vel=60, vol=90, every=4):
        self.voice(ch, prog, vol)
        for bar, d in enumerate(chords):
            for k in range(0, 4, every):
                for n in self.chord(d, octave):
                    self.add(bar * 4 + k, every, n, vel, ch)

    def bass(self, ch, prog, chords, pattern, octave=2, vel=95, vol=100):
        """`pattern`: (beat, length, scale steps above the root, octave offset) per bar."""
        self.voice(ch, prog, vol)
        for bar, d in enumerate(chords):
            for beat, length, step, up in pattern:
                self.add(bar * 4 + beat, length, self.degree(d + step, octave) + 12 * up, vel, ch)

    def arp(self, ch, prog, chords, step=0.5, octave=4, vel=62, vol=85, shape=(0, 1, 2, 1)):
        self.voice(ch, prog, vol)
        for bar, d in enumerate(chords):
            tones = self.chord(d, octave) + [self.degree(d + 7, octave)]
            for i in range(int(4 / step)):
                accent = 10 if i % int(1 / step) == 0 else 0
                self.add(bar * 4 + i * step, step * 0.9, tones[shape[i % len(shape)]], vel + accent, ch)

    def melody(self, ch, prog, chords, octave=5, vel=88, vol=100, density=0.5):
        """A two-bar motif, stated, answered and varied over the chords; strong beats land on
        chord tones, the rest walks the scale."""
        self.voice(ch, prog, vol)
        rhythms = [
            [1, 0.5, 0.5, 1, 1, 1.5, 0.5, 2],
            [0.5, 0.5, 1, 0.5, 0.5, 1, 2, 2],
            [1.5, 0.5, 1, 1, 0.5, 0.5, 0.5, 0.5, 2],
            [1, 1, 0.5, 0.5, 1, 3, 1],
        ]
        if density > 0.6:
            rhythms = [[0.5] * 6 + [1, 0.5, 0.5, 0.5, 0.5, 1, 1], [0.5, 0.5, 0.5, 0.5, 1, 0.5, 0.5, 1, 1, 2]]
        motif_r = self.rng.choice(rhythms)
        motif_steps = [self.rng.choice([-2, -1, -1, 1, 1, 2, 0, 3]) for _ in motif_r]
        for phrase in range(0, len(chords), 2):
            variant = (phrase // 2) % 4
            r = motif_r if variant != 2 else self.rng.choice(rhythms)
            steps = motif_steps if variant in (0, 1) else [s if self.rng.random() < 0.6 else -s for s in motif_steps]
            t, pos = 0.0, (2 if variant == 1 else 0) + (4 if variant == 3 else 0)
            for length, s in zip(r, steps):
                bar = phrase + int(t // 4)
                if bar >= len(chords):
                    break
                d = chords[bar]
                pos += s
                pos = max(-3, min(9, pos))
                if t % 2 == 0:  # strong beat: the nearest chord tone
                    pos = min((d + k for k in range(-7, 14, 2) if (k % 7) in (0, 2, 4)), key=lambda c: abs(c - pos))
                last = t + length >= 8
                self.add(phrase * 4 + t, length * (0.95 if not last else 1.0), self.degree(pos, octave),
                         vel + (8 if t % 4 == 0 else 0) - (10 if last else 0), ch)
                t += length

    def drums(self, bars, lines, vol=100, fills=True):
        """`lines`: {note: 16-step string, 'x' loud, 'o' soft, '.' rest} repeated each bar."""
        self.programs[DRUMS] = 0
        self.volumes[DRUMS] = vol
        for bar in range(bars):
            for note, line in lines.items():
                for i, c in enumerate(line):
                    if c in 'xo':
                        self.add(bar * 4 + i * 0.25, 0.25, note, 105 if c == 'x' else 62, DRUMS)
            if fills and bar % 4 == 3:  # a tom fill into every fourth downbeat
                for i, n in enumerate([TOM_HI, TOM_HI, TOM_MID, TOM_LO]):
                    self.add(bar * 4 + 3 + i * 0.25, 0.25, n, 90 + 5 * i, DRUMS)
            if bar == 0:
                self.add(0, 1, CRASH, 100, DRUMS)


# --- the pieces ----------------------------------------------------------------------------

def season(name, bpm, root, scale, chords, lead, pad, bass_prog, tense, seed):
    p = Piece(bpm, root, scale, seed)
    bars = len(chords)
    p.pad(1, pad, chords, vol=80 if tense else 95)
    if tense:
        p.bass(2, bass_prog, chords, [(i * 0.5, 0.45, 0, 1 if i % 4 == 3 else 0) for i in range(8)], vel=100)
        p.arp(3, 48 if lead != 48 else 45, chords, step=0.25, vel=58, vol=80, shape=(0, 1, 2, 3, 2, 1))
        p.melody(4, lead, chords, vol=100, density=0.7)
        p.pad(5, 61, [c for c in chords], octave=4, vel=75, vol=70, every=1)  # brass stabs on each beat
        p.drums(bars, {KICK: 'x...x...x...x.x.', SNARE: '....x.......x...', HAT: 'xoxoxoxoxoxoxoxo',
                       CLAP: '....x.......x..o'}, vol=105)
    else:
        p.bass(2, bass_prog, chords, [(0, 1.5, 0, 0), (1.5, 0.5, 4, 0), (2, 1.5, 0, 0), (3.5, 0.5, 2, 0)], vel=85)
        p.arp(3, 11 if lead != 11 else 12, chords, step=0.5, vel=55, vol=75)
        p.melody(4, lead, chords, vol=90, density=0.4)
        p.drums(bars, {KICK: 'x.......x.......', SNARE: '....o.......o...', SHAKER: '..o...o...o...o.'},
                vol=85, fills=False)
    return p, bars


def menu():
    p = Piece(112, 62, 'minor', 11)  # D minor, a heroic robot march
    chords = [0, 5, 2, 6, 0, 5, 3, 4] * 2
    p.pad(1, 48, chords, vol=95)
    p.bass(2, 38, chords, [(i * 0.5, 0.45, 0, 1 if i in (3, 7) else 0) for i in range(8)], vel=95)
    p.pad(3, 61, chords, octave=4, vel=80, vol=75, every=2)
    p.melody(4, 60, chords, octave=5, vol=105, density=0.5)  # french horn theme
    p.arp(5, 9, chords, step=0.5, octave=6, vel=45, vol=60)  # glockenspiel sparkle
    p.voice(6, 47, 100)
    for bar in range(len(chords)):
        p.add(bar * 4, 1, p.degree(chords[bar], 2), 100, 6)
        p.add(bar * 4 + 2, 1, p.degree(chords[bar] + 4, 2), 85, 6)
    p.drums(len(chords), {KICK: 'x.....x.x.......', SNARE: '....x.......x...', HAT: 'x.x.x.x.x.x.x.xo'}, vol=95)
    return p, len(chords)


def race():
    p = Piece(128, 67, 'major', 23)  # G major, a toy-box gallop
    chords = [0, 3, 4, 0, 5, 3, 1, 4] * 2
    p.bass(2, 45, chords, [(0, 0.5, 0, 0), (1, 0.5, 4, 0), (2, 0.5, 0, 0), (3, 0.5, 4, -1)], octave=3, vel=100)
    p.arp(3, 12, chords, step=0.25, octave=4, vel=60, vol=90, shape=(0, 2, 1, 2, 3, 2, 1, 2))
    p.melody(4, 73, chords, octave=5, vol=100, density=0.7)  # flute
    p.pad(5, 0, chords, octave=4, vel=55, vol=70, every=1)  # piano on the beat
    p.drums(len(chords), {KICK: 'x...x...x...x...', CLAP: '....x.......x...', TAMB: '..x...x...x...x.',
                          HAT: 'o.o.o.o.o.o.o.o.'}, vol=95)
    return p, len(chords)


def stinger(kind):
    p = Piece(120, 60, 'major', 7)
    if kind == 'success':  # brass fanfare over a timpani roll, up to a held major chord
        p.voice(0, 61, 110)
        p.voice(1, 47, 100)
        for i, n in enumerate([60, 64, 67]):
            p.add(i * 0.33, 0.3, n + 12, 100, 0)
        for n in (60, 64, 67, 72, 76):
            p.add(1, 3, n, 110, 0)
        for i in range(8):
            p.add(i * 0.125, 0.12, 48, 60 + 6 * i, 1)
        p.add(1, 2, 36, 120, 1)
        p.drums(1, {CRASH: '....x...........'}, fills=False)
    elif kind == 'failure':  # a falling trombone line over a low minor chord
        p.voice(0, 57, 110)
        p.voice(1, 48, 90)
        for i, n in enumerate([67, 66, 65]):
            p.add(i * 0.6, 0.55, n - 12, 95, 0)
        p.add(1.8, 2.5, 52, 100, 0)
        for n in (48, 51, 55):
            p.add(1.8, 2.5, n, 80, 1)
        p.drums(1, {TOM_LO: '.......x........'}, fills=False)
    elif kind == 'race_win':  # marimba run up to a bright chord, a cymbal on top
        p.voice(0, 12, 110)
        p.voice(1, 9, 95)
        for i, n in enumerate([67, 71, 74, 79, 83, 86]):
            p.add(i * 0.125, 0.2, n, 100, 0)
        for n in (79, 83, 86, 91):
            p.add(0.75, 2, n, 110, 1)
        p.drums(1, {CRASH: '...x............', KICK: '...x............'}, fills=False)
    else:  # race_loss: a muted trumpet "wah wah wah waaah"
        p.voice(0, 59, 115)
        for i, n in enumerate([65, 64, 63]):
            p.add(i * 0.5, 0.45, n, 100, 0)
        p.add(1.5, 1.5, 62, 100, 0)
        p.voice(1, 32, 100)
        p.add(1.5, 1.5, 38, 90, 1)
    return p


PIECES = {
    'menu': ('loop', menu),
    'race': ('loop', race),
}
SEASONS = {
    # name: bpm, root, scale, chords, lead, pad, bass
    1: (118, 64, 'dorian', [0, 3, 0, 6, 5, 3, 4, 4] * 2, 81, 89, 38),      # E dorian city streets, saw lead
    2: (100, 62, 'phrygian', [0, 1, 0, 6, 0, 1, 5, 6] * 2, 71, 49, 33),    # D phrygian desert harbour, clarinet
    3: (126, 57, 'minor', [0, 5, 2, 6, 0, 5, 3, 4] * 2, 80, 90, 39),       # A minor neon night, square lead
    4: (132, 60, 'minor', [0, 5, 3, 4, 0, 5, 6, 4] * 2, 56, 52, 38),       # C minor fortress, trumpet and choir
}
for s, args in SEASONS.items():
    for mood in ('calm', 'tense'):
        PIECES[f'season{s}_{mood}'] = ('loop', lambda a=args, m=mood, s=s: season(
            f'season{s}', a[0], a[1], a[2], a[3], a[4], a[5], a[6], m == 'tense', 100 + s))
for k in ('success', 'failure', 'race_win', 'race_loss'):
    PIECES[k] = ('stinger', lambda k=k: stinger(k))


def render(midi, work):
    mid, wav = os.path.join(work, 'piece.mid'), os.path.join(work, 'piece.wav')
    midi.save(mid)
    subprocess.run(['fluidsynth', '-ni', '-q', '-g', '0.5', '-r', str(RATE), '-o', 'audio.file.format=float',
                    '-o', 'synth.reverb.active=1', '-o', 'synth.chorus.active=1', '-F', wav, mix.soundfont(), mid],
                   check=True, stdout=subprocess.DEVNULL)
    x, rate = mix.read_wav(wav)
    assert rate == RATE
    return x


def make(name, out, work):
    kind, build = PIECES[name]
    if kind == 'loop':
        piece, bars = build()
        x = render(piece.midi(3, bars), work)
        span = int(round(bars * 4 * 60.0 / piece.bpm * RATE))
        fade = int(0.05 * RATE)
        body = x[span:2 * span].copy()
        # The loop's first samples are what followed its last one, fading into its own start:
        # the wrap from end to start is the render's own continuation.
        w = np.linspace(0.0, 1.0, fade)[:, None]
        body[:fade] = x[2 * span:2 * span + fade] * (1 - w) + x[span:span + fade] * w
    else:
        piece = build()
        x = render(piece.midi(1, 2), work)
        loud = np.max(np.abs(x), axis=1) > 10 ** (-60 / 20)
        end = min(len(x), int(np.nonzero(loud)[0][-1]) + 1 if loud.any() else len(x))
        body = x[:end].copy()
        tail = min(int(0.08 * RATE), len(body))
        body[len(body) - tail:] *= np.linspace(1.0, 0.0, tail)[:, None]
    body = mix.normalise(body, RATE)
    wav = os.path.join(work, name + '.wav')
    mix.write_wav(wav, body, RATE)
    mix.encode_ogg(wav, os.path.join(out, name + '.ogg'), quality=3)
    print(f'{name}.ogg  {len(body) / RATE:5.1f} s  loudness {mix.loudness(body, RATE):6.1f} dBFS  '
          f'peak {mix.peak_db(body):5.1f} dBFS')


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('names', nargs='*', help='pieces to make (default: all): ' + ' '.join(PIECES))
    ap.add_argument('--out', help='output folder (default: content/audio/music)')
    a = ap.parse_args()
    mix.need('fluidsynth', 'oggenc')
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    # FORMSHIFT_OUT: the generator check's temporary copy of the repository.
    out = a.out or os.path.join(os.environ.get('FORMSHIFT_OUT') or root, 'content', 'audio', 'music')
    os.makedirs(out, exist_ok=True)
    for n in a.names or PIECES:
        if n not in PIECES:
            raise SystemExit(f'unknown piece "{n}"; known: {" ".join(PIECES)}')
        with tempfile.TemporaryDirectory() as work:
            make(n, out, work)


if __name__ == '__main__':
    main()
