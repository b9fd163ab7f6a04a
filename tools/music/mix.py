"""Shared by the music and effects generators: WAV in and out, the loudness measure and the
normaliser that brings every clip to one loudness, Ogg Vorbis encoding.

Loudness here is the loudest 300 ms of a clip: the RMS level, in dB below full scale, of the
loudest 300 ms window (all channels together). tests/audio/ShippedSoundsTest.cpp measures it
the same way, so what the tools aim for is what CTest checks.
"""
import os
import struct
import subprocess

import numpy as np

TARGET_DB = -16.0   # loudness of every music clip, effect and spoken line
CEILING_DB = -1.0   # no sample above this
WINDOW_S = 0.3


def read_wav(path):
    """(samples float64 [frames, channels] in -1..1, rate) of a 16-bit or float WAV."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        raise ValueError(f'{path}: not a WAV file')
    pos, fmt, pcm = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b'fmt ':
            fmt = struct.unpack('<HHIIHH', body[:16])
        elif cid == b'data':
            pcm = body
        pos += 8 + size + (size & 1)
    if fmt is None or pcm is None:
        raise ValueError(f'{path}: no fmt or data chunk')
    tag, channels, rate, _, _, bits = fmt
    if tag == 0xFFFE:  # extensible: the sub-format decides
        tag = 3 if bits == 32 and b'\x03\x00\x00\x00\x00\x00\x10\x00' in data[:200] else 1
    if tag == 3 and bits == 32:
        x = np.frombuffer(pcm, dtype='<f4').astype(np.float64)
    elif tag == 1 and bits == 16:
        x = np.frombuffer(pcm, dtype='<i2').astype(np.float64) / 32768.0
    else:
        raise ValueError(f'{path}: unsupported WAV ({tag}, {bits} bits)')
    return x.reshape(-1, channels), rate


def write_wav(path, x, rate):
    """16-bit WAV; no dither, so the same input gives the same bytes."""
    x = np.atleast_2d(x.T).T if x.ndim == 1 else x
    pcm = np.clip(np.round(x * 32767.0), -32767, 32767).astype('<i2')
    channels = pcm.shape[1]
    body = pcm.tobytes()
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', 36 + len(body)) + b'WAVE')
        f.write(b'fmt ' + struct.pack('<IHHIIHH', 16, 1, channels, rate, rate * channels * 2, channels * 2, 16))
        f.write(b'data' + struct.pack('<I', len(body)) + body)


def db(v):
    return 20.0 * np.log10(max(v, 1e-9))


def loudness(x, rate):
    """Loudest 300 ms window's RMS level in dBFS (the whole clip when shorter)."""
    x = x.reshape(len(x), -1)
    power = np.mean(x * x, axis=1)
    n = max(1, int(WINDOW_S * rate))
    if len(power) <= n:
        return 10.0 * np.log10(max(np.mean(power), 1e-18))
    c = np.concatenate([[0.0], np.cumsum(power)])
    hop = max(1, n // 6)
    sums = c[n::hop] - c[:len(c) - n:hop][:len(c[n::hop])]
    return 10.0 * np.log10(max(np.max(sums) / n, 1e-18))


def peak_db(x):
    return db(float(np.max(np.abs(x))) if x.size else 0.0)


def soft_limit(x, ceiling):
    """Leaves samples under 70 % of `ceiling` alone and bends the rest smoothly under it."""
    knee = 0.7 * ceiling
    a = np.abs(x)
    over = a > knee
    y = x.copy()
    y[over] = np.sign(x[over]) * (knee + (ceiling - knee) * np.tanh((a[over] - knee) / (ceiling - knee)))
    return y


def normalise(x, rate, target=TARGET_DB):
    """Brings a clip to `target` loudness with no sample above the ceiling. A very spiky clip
    (a click, a gunshot) is limited on its peaks and may end up a little under the target."""
    ceiling = 10 ** (CEILING_DB / 20.0)
    for _ in range(4):
        x = x * 10 ** ((target - loudness(x, rate)) / 20.0)
        if np.max(np.abs(x)) > ceiling:
            x = soft_limit(x, ceiling)
        if abs(loudness(x, rate) - target) < 0.3:
            break
    return np.clip(x, -ceiling, ceiling)


def encode_ogg(wav, ogg, quality=4, comment=None):
    """Ogg Vorbis with a fixed stream serial, so the same WAV gives the same bytes."""
    cmd = ['oggenc', '-Q', '-q', str(quality), '--serial', '1846', '-o', ogg]
    if comment:
        cmd += ['-c', 'COMMENT=' + comment]
    subprocess.run(cmd + [wav], check=True)


def need(*tools):
    for t in tools:
        if subprocess.run(['sh', '-c', f'command -v {t}'], capture_output=True).returncode != 0:
            raise SystemExit(f'{t} is missing: scripts/install-deps installs it')


def soundfont():
    for p in ('/usr/share/sounds/sf2/FluidR3_GM.sf2', '/usr/share/soundfonts/FluidR3_GM.sf2'):
        if os.path.exists(p):
            return p
    raise SystemExit('the General MIDI soundfont is missing (Debian package fluid-soundfont-gm)')
