#!/usr/bin/env python3
"""Synthesises the game's sounds into content/audio/ (mono, 22050 Hz): Ogg Vorbis files, which the game
ships, and on request the 16-bit WAV files they are encoded from.

This script is the source of the committed sound files: change a sound here and run it again.
    python3 tools/sfx/generate.py               write every clip as .ogg
    python3 tools/sfx/generate.py --wav         write every clip as .ogg and as .wav
    python3 tools/sfx/generate.py --only-wav    write only the .wav files (no encoder needed)
    python3 tools/sfx/generate.py --check       exit 1 if a committed clip differs from what is generated
    python3 tools/sfx/generate.py coin win      write only those
The synthesis uses only the standard library; the Ogg files are encoded by oggenc (vorbis-tools, which
scripts/deps installs) with a fixed stream serial number. Every random choice comes from a seeded
generator, so a run produces the same bytes every time.
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

RATE = 22050
# oggenc's quality scale (-1 to 10): 3 keeps the transients and the music clean at about a ninth of the
# WAV's bytes.
OGG_QUALITY = "3"
TAU = 2.0 * math.pi


# ---------------------------------------------------------------------------------------------------
# Building blocks. A signal is a list of floats at RATE; times are seconds.

def frames(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * frames(seconds)


def mix_into(dest, src, at=0.0, gain=1.0, wrap=False):
    """Adds src into dest starting at `at` seconds; with wrap, what runs past the end comes in at the
    start (loops stay seamless)."""
    start = frames(at)
    n = len(dest)
    for i, s in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dest[j] += s * gain
    return dest


def sweep(f0, f1, seconds, curve="exp"):
    """Frequency per sample gliding from f0 to f1 over `seconds`, then holding f1."""
    n = max(1, frames(seconds))

    def at(i):
        t = min(1.0, i / n)
        if curve == "exp":
            return f0 * (f1 / f0) ** t
        return f0 + (f1 - f0) * t
    return at


def constant(f):
    return lambda i: f


def polyblep(t, dt):
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(shape, freq, seconds, duty=0.5, vibrato_hz=0.0, vibrato_depth=0.0, vibrato_delay=0.0, phase=0.0):
    """Band-limited (PolyBLEP) oscillator. `freq` is a number or a function of the sample index."""
    f_at = freq if callable(freq) else constant(freq)
    n = frames(seconds)
    out = [0.0] * n
    t = phase
    delay = frames(vibrato_delay)
    for i in range(n):
        f = f_at(i)
        if vibrato_depth and i >= delay:
            ramp = min(1.0, (i - delay) / (0.08 * RATE))
            f *= 1.0 + vibrato_depth * ramp * math.sin(TAU * vibrato_hz * (i - delay) / RATE)
        dt = min(0.5, f / RATE)
        if shape == "sine":
            v = math.sin(TAU * t)
        elif shape == "saw":
            v = 2.0 * t - 1.0 - polyblep(t, dt)
        elif shape == "square":
            v = (1.0 if t < duty else -1.0) + polyblep(t, dt) - polyblep((t - duty) % 1.0, dt)
            v -= 2.0 * duty - 1.0  # no DC for narrow pulses
        elif shape == "triangle":
            v = 4.0 * abs(t - 0.5) - 1.0
        else:
            raise ValueError(shape)
        out[i] = v
        t += dt
        if t >= 1.0:
            t -= 1.0
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(frames(seconds))]


def envelope(signal, attack=0.002, decay=None, hold=0.0, release=None, sustain=None, length=None):
    """Shapes a signal: linear attack, optional hold, then an exponential decay with time constant
    `decay`; or ADSR-like when `sustain` and `length` are given (release after `length` seconds)."""
    a = max(1, frames(attack))
    h = frames(hold)
    out = list(signal)
    for i in range(len(out)):
        if i < a:
            g = i / a
        elif sustain is not None:
            t = (i - a) / RATE
            g = sustain + (1.0 - sustain) * math.exp(-t / (decay or 0.1))
            if length is not None and i / RATE > length:
                g *= math.exp(-(i / RATE - length) / (release or 0.03))
        elif i < a + h:
            g = 1.0
        else:
            g = math.exp(-((i - a - h) / RATE) / decay) if decay else 1.0
        out[i] *= g
    return out


def swell(signal, power=1.5, release=0.04):
    """Rises from silence to full over the signal, then falls away over `release` seconds at the end."""
    n = len(signal)
    r = frames(release)
    out = []
    for i, s in enumerate(signal):
        g = (i / n) ** power
        if i > n - r:
            g *= (n - i) / r
        out.append(s * g)
    return out


class Biquad:
    """RBJ cookbook filter; the cutoff may change per sample (coefficients are refreshed every 16)."""

    def __init__(self, kind, q=0.707):
        self.kind, self.q = kind, q
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def coefficients(self, f):
        f = min(max(f, 20.0), RATE * 0.45)
        w = TAU * f / RATE
        cw, sw = math.cos(w), math.sin(w)
        alpha = sw / (2.0 * self.q)
        if self.kind == "lowpass":
            b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
        elif self.kind == "highpass":
            b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
        else:  # bandpass, 0 dB peak
            b0, b1, b2 = alpha, 0.0, -alpha
        a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
        return b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0

    def run(self, signal, cutoff):
        f_at = cutoff if callable(cutoff) else constant(cutoff)
        out = [0.0] * len(signal)
        c = None
        for i, x in enumerate(signal):
            if i % 16 == 0:
                c = self.coefficients(f_at(i))
            b0, b1, b2, a1, a2 = c
            y = b0 * x + b1 * self.x1 + b2 * self.x2 - a1 * self.y1 - a2 * self.y2
            self.x2, self.x1, self.y2, self.y1 = self.x1, x, self.y1, y
            out[i] = y
        return out


def lowpass(signal, cutoff, q=0.707):
    return Biquad("lowpass", q).run(signal, cutoff)


def highpass(signal, cutoff, q=0.707):
    return Biquad("highpass", q).run(signal, cutoff)


def bandpass(signal, cutoff, q=1.0):
    return Biquad("bandpass", q).run(signal, cutoff)


def saturate(signal, drive):
    norm = math.tanh(drive)
    return [math.tanh(s * drive) / norm for s in signal]


def pluck(freq, seconds, rng, damping=0.996, brightness=0.5):
    """Karplus-Strong string: a noise burst circulating in a delay line with a soft lowpass."""
    period = max(2, int(RATE / freq))
    line = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    out = []
    for i in range(frames(seconds)):
        j = i % period
        cur = line[j]
        nxt = line[(j + 1) % period]
        avg = damping * (brightness * cur + (1.0 - brightness) * 0.5 * (cur + nxt))
        line[j] = avg
        out.append(cur)
    return out


def crackle(seconds, rate_at, rng, decay=0.0015):
    """Sparse clicks: at each sample a click starts with probability rate/RATE; each rings briefly."""
    out = [0.0] * frames(seconds)
    ring = frames(decay * 6)
    for i in range(len(out)):
        if rng.random() < rate_at(i) / RATE:
            amp = rng.uniform(0.4, 1.0) * (1 if rng.random() < 0.5 else -1)
            for k in range(ring):
                if i + k < len(out):
                    out[i + k] += amp * math.exp(-k / (decay * RATE)) * (1 if k % 2 == 0 else -1)
    return out


def echo(signal, seconds, feedback, mix):
    """A feedback echo on a looped signal: the echoes of the end fold into the start."""
    d = frames(seconds)
    n = len(signal)
    wet = [0.0] * n
    # Each pass carries the echoes once more across the loop point; three leave less than 1% behind.
    for _ in range(3):
        for i in range(n):
            j = (i - d) % n
            wet[i] = signal[j] + feedback * wet[j]
    return [s + mix * w for s, w in zip(signal, wet)]


def fade_edges(signal, fade_in=0.001, fade_out=0.01):
    n = len(signal)
    fi, fo = max(1, frames(fade_in)), max(1, frames(fade_out))
    out = list(signal)
    for i in range(min(fi, n)):
        out[i] *= i / fi
    for i in range(min(fo, n)):
        out[n - 1 - i] *= i / fo
    return out


def remove_dc(signal):
    mean = sum(signal) / max(1, len(signal))
    return [s - mean for s in signal]


def normalise(signal, peak):
    top = max((abs(s) for s in signal), default=0.0)
    return [s * peak / top for s in signal] if top > 0 else signal


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---------------------------------------------------------------------------------------------------
# The sounds.

def bow_draw(rng):
    length = 0.75
    out = silence(length)
    # Wood and string creak: stick-slip clicks speeding up as the bow bends, rung through a resonance.
    n = frames(length)
    creak = crackle(length, lambda i: 25.0 + 110.0 * (i / n) ** 1.3, rng, decay=0.0009)
    creak = bandpass(creak, sweep(850.0, 1500.0, length), q=6.0)
    mix_into(out, swell(creak, 1.1, 0.05), gain=1.6)
    # The string's tension: a low saw rising in pitch, opening up as it tightens.
    tension = osc("saw", sweep(92.0, 148.0, length), length, vibrato_hz=7.0, vibrato_depth=0.006)
    tension = lowpass(tension, sweep(450.0, 1700.0, length), q=1.4)
    mix_into(out, swell(tension, 1.6, 0.05), gain=0.45)
    # Breath of the pull: airy noise band.
    air = bandpass(noise(length, rng), sweep(1800.0, 3200.0, length), q=0.9)
    mix_into(out, swell(air, 2.0, 0.06), gain=0.35)
    return normalise(fade_edges(remove_dc(out), 0.01, 0.02), 0.8)


def volley_release(rng):
    length = 0.75
    out = silence(length)
    # The bowstring's twang: a plucked low string with a ringing octave.
    string = envelope(pluck(98.0, length, rng, damping=0.995, brightness=0.6), attack=0.001, decay=0.22)
    mix_into(out, lowpass(string, 2400.0), gain=0.9)
    octave = envelope(osc("sine", sweep(236.0, 196.0, 0.05), length), attack=0.001, decay=0.12)
    mix_into(out, octave, gain=0.35)
    # The volley: several arrows leaving a moment apart, each a falling whoosh.
    for k, (at, top, gain) in enumerate([(0.0, 4200, 0.8), (0.028, 3600, 0.7), (0.052, 4600, 0.6),
                                         (0.083, 3300, 0.55), (0.11, 3900, 0.45)]):
        w = noise(0.32, rng)
        w = bandpass(w, sweep(top, 700.0, 0.32), q=2.2)
        w = envelope(w, attack=0.012, decay=0.07)
        mix_into(out, w, at=at, gain=gain * 1.8)
    # A little punch at the start.
    thump = envelope(osc("sine", sweep(120.0, 60.0, 0.06), 0.12), attack=0.001, decay=0.035)
    mix_into(out, thump, gain=0.6)
    return normalise(fade_edges(remove_dc(out)), 0.89)


def arrow_hit_body(rng):
    length = 0.32
    out = silence(length)
    thud = envelope(osc("sine", sweep(190.0, 52.0, 0.12), length), attack=0.0008, decay=0.065)
    mix_into(out, saturate(thud, 1.8), gain=1.0)
    smack = envelope(lowpass(noise(length, rng), 1900.0), attack=0.0005, decay=0.022)
    mix_into(out, smack, gain=0.8)
    squish = envelope(bandpass(noise(length, rng), sweep(900.0, 380.0, 0.1), q=3.0), attack=0.004, decay=0.05)
    mix_into(out, squish, gain=1.1)
    tick = envelope(highpass(noise(0.01, rng), 3000.0), attack=0.0002, decay=0.0015)
    mix_into(out, tick, gain=0.5)
    return normalise(fade_edges(remove_dc(out)), 0.89)


def arrow_ground(rng):
    length = 0.5
    out = silence(length)
    thunk = envelope(lowpass(noise(length, rng), 850.0, q=1.2), attack=0.0006, decay=0.035)
    mix_into(out, thunk, gain=1.0)
    body = envelope(osc("sine", sweep(115.0, 62.0, 0.08), length), attack=0.0008, decay=0.05)
    mix_into(out, body, gain=0.8)
    # The shaft quivering in the earth: a wobbling tone that dies away.
    wobble = osc("triangle", 205.0, 0.42)
    wobble = [s * (0.55 + 0.45 * math.sin(TAU * 26.0 * i / RATE)) for i, s in enumerate(wobble)]
    wobble = envelope(lowpass(wobble, 1200.0), attack=0.004, decay=0.11)
    mix_into(out, wobble, at=0.012, gain=0.35)
    dirt = crackle(0.25, lambda i: 900.0 * math.exp(-i / (0.05 * RATE)), rng, decay=0.0006)
    mix_into(out, highpass(dirt, 1500.0), gain=0.35)
    return normalise(fade_edges(remove_dc(out)), 0.89)


def enemy_death(rng):
    length = 0.75
    out = silence(length)
    # A comic falling "bwoop".
    voice = osc("square", sweep(540.0, 105.0, 0.48), 0.72, duty=0.32, vibrato_hz=13.0, vibrato_depth=0.045,
                vibrato_delay=0.02)
    voice = lowpass(voice, sweep(3200.0, 700.0, 0.5), q=1.6)
    voice = envelope(voice, attack=0.004, decay=0.25, sustain=0.55, length=0.46, release=0.05)
    mix_into(out, voice, gain=0.55)
    # The poof of the body vanishing.
    poof = bandpass(noise(0.5, rng), sweep(1500.0, 380.0, 0.35), q=1.3)
    poof = envelope(poof, attack=0.006, decay=0.11)
    mix_into(out, poof, at=0.02, gain=1.4)
    sub = envelope(osc("sine", sweep(110.0, 55.0, 0.1), 0.2), attack=0.001, decay=0.05)
    mix_into(out, sub, gain=0.6)
    # A tiny sparkle as it goes.
    for at, note in [(0.18, 96), (0.24, 100), (0.30, 103)]:
        bell = envelope(osc("sine", midi_hz(note), 0.2), attack=0.001, decay=0.05)
        mix_into(out, bell, at=at, gain=0.12)
    return normalise(fade_edges(remove_dc(out)), 0.89)


def coin(rng):
    length = 0.5
    out = silence(length)
    first, second = midi_hz(83), midi_hz(88)  # B5 then E6: the classic pickup
    a = envelope(lowpass(osc("square", first, 0.075, duty=0.5), 5000.0), attack=0.001, decay=0.2)
    mix_into(out, fade_edges(a, 0.001, 0.004), gain=0.5)
    b = lowpass(osc("square", second, 0.42, duty=0.5, vibrato_hz=9.0, vibrato_depth=0.004), 5500.0)
    mix_into(out, envelope(b, attack=0.001, decay=0.13), at=0.07, gain=0.5)
    shimmer = envelope(osc("sine", second * 2.0, 0.42), attack=0.001, decay=0.09)
    mix_into(out, shimmer, at=0.07, gain=0.18)
    glint = envelope(highpass(noise(0.05, rng), 6000.0), attack=0.0005, decay=0.008)
    mix_into(out, glint, at=0.07, gain=0.12)
    return normalise(fade_edges(remove_dc(out)), 0.8)


def base_hit(rng):
    length = 0.9
    out = silence(length)
    boom = envelope(osc("sine", sweep(100.0, 33.0, 0.45), length), attack=0.001, decay=0.26)
    mix_into(out, saturate(boom, 2.4), gain=1.0)
    crunch = lowpass(noise(0.6, rng), sweep(3000.0, 260.0, 0.35), q=0.9)
    mix_into(out, envelope(crunch, attack=0.0008, decay=0.09), gain=1.1)
    splinter = crackle(0.3, lambda i: 1400.0 * math.exp(-i / (0.07 * RATE)), rng, decay=0.0012)
    mix_into(out, bandpass(splinter, 1700.0, q=1.5), at=0.005, gain=0.9)
    # A dull low knock under the boom so it reads on small speakers.
    knock = envelope(lowpass(osc("saw", 68.0, 0.3), 420.0), attack=0.002, decay=0.08)
    mix_into(out, knock, gain=0.5)
    # the saturated thud overshoots by a tenth once Vorbis-coded: 0.8 leaves it the headroom of the others
    return normalise(fade_edges(remove_dc(saturate(out, 1.3))), 0.8)


def win(rng):
    length = 2.0
    out = silence(length)
    step = 0.085
    for k, note in enumerate([72, 76, 79, 84]):  # C5 E5 G5 C6
        lead = osc("square", midi_hz(note), 0.3, duty=0.25)
        lead = envelope(lowpass(lead, 4500.0), attack=0.002, decay=0.08, sustain=0.5, length=0.09, release=0.04)
        mix_into(out, lead, at=k * step, gain=0.32)
        under = envelope(osc("triangle", midi_hz(note - 12), 0.3), attack=0.002, decay=0.1)
        mix_into(out, under, at=k * step, gain=0.3)
    hold = 4 * step
    for note, gain in [(84, 0.28), (79, 0.2), (76, 0.2), (60, 0.35)]:
        shape = "triangle" if note == 60 else "square"
        voice = osc(shape, midi_hz(note), 1.5, duty=0.25, vibrato_hz=5.5, vibrato_depth=0.008, vibrato_delay=0.2)
        voice = lowpass(voice, 4000.0)
        voice = envelope(voice, attack=0.004, decay=0.3, sustain=0.55, length=1.15, release=0.18)
        mix_into(out, voice, at=hold, gain=gain)
    for k, note in enumerate([96, 100, 103, 108, 103, 108]):
        bell = envelope(osc("sine", midi_hz(note), 0.25), attack=0.001, decay=0.06)
        mix_into(out, bell, at=hold + 0.06 + k * 0.07, gain=0.1)
    crash = envelope(highpass(noise(1.2, rng), 5000.0), attack=0.001, decay=0.35)
    mix_into(out, crash, at=hold, gain=0.18)
    kick = envelope(osc("sine", sweep(160.0, 45.0, 0.08), 0.3), attack=0.001, decay=0.08)
    mix_into(out, kick, at=hold, gain=0.7)
    return normalise(fade_edges(remove_dc(out), 0.001, 0.05), 0.89)


def lose(rng):
    length = 2.25
    out = silence(length)
    notes = [(0.0, 0.3, 67), (0.32, 0.3, 66), (0.64, 0.3, 65), (0.96, 0.9, 64)]  # G4 F#4 F4 E4, "wah wah wah"
    for at, dur, note in notes:
        long = dur > 0.5
        voice = osc("saw", midi_hz(note) * 0.5, dur + 0.15, vibrato_hz=5.0, vibrato_depth=0.03 if long else 0.0,
                    vibrato_delay=0.25)
        # The mute opening and closing on each note: a filter that blooms and falls back.
        n = frames(dur)
        wah = lambda i, n=n: 350.0 + 1700.0 * math.sin(math.pi * min(1.0, i / n)) ** 1.5
        voice = lowpass(voice, wah, q=3.0)
        voice = envelope(voice, attack=0.02, decay=0.2, sustain=0.8, length=dur, release=0.06)
        mix_into(out, voice, at=at, gain=0.5)
        body = envelope(osc("triangle", midi_hz(note - 12), dur + 0.1), attack=0.01, sustain=0.7, decay=0.2,
                        length=dur, release=0.05)
        mix_into(out, body, at=at, gain=0.25)
    thud = envelope(osc("sine", sweep(90.0, 40.0, 0.2), 0.5), attack=0.002, decay=0.15)
    mix_into(out, thud, at=0.96, gain=0.4)
    return normalise(fade_edges(remove_dc(out), 0.002, 0.08), 0.85)


def hit_stop(rng):
    """The thump under a multi-kill's freeze: a short low punch with a dry crack on top."""
    length = 0.35
    out = silence(length)
    punch = envelope(osc("sine", sweep(140.0, 48.0, 0.12), length), attack=0.0008, decay=0.09)
    mix_into(out, saturate(punch, 2.0), gain=1.0)
    crack = envelope(bandpass(noise(0.08, rng), 2600.0, q=0.9), attack=0.0004, decay=0.014)
    mix_into(out, crack, gain=0.7)
    return normalise(fade_edges(remove_dc(out)), 0.85)


def streak(notes, sparkle):
    """A rising arpeggio for a kill streak; longer streaks climb further and end brighter."""
    length = 0.12 + 0.07 * len(notes) + 0.3
    out = silence(length)
    for k, note in enumerate(notes):
        voice = envelope(lowpass(osc("square", midi_hz(note), 0.3, duty=0.25), 5200.0), attack=0.001, decay=0.07)
        mix_into(out, voice, at=k * 0.065, gain=0.38)
        under = envelope(osc("triangle", midi_hz(note - 12), 0.25), attack=0.001, decay=0.08)
        mix_into(out, under, at=k * 0.065, gain=0.28)
    top = midi_hz(notes[-1] + 12)
    bell = envelope(osc("sine", top, 0.35, vibrato_hz=7.0, vibrato_depth=0.006), attack=0.001, decay=0.12)
    mix_into(out, bell, at=(len(notes) - 1) * 0.065, gain=sparkle)
    return normalise(fade_edges(remove_dc(out), 0.001, 0.03), 0.8)


def streak_double(rng):
    return streak([76, 83], 0.12)


def streak_triple(rng):
    return streak([76, 80, 83], 0.16)


def streak_many(rng):
    return streak([76, 80, 83, 88], 0.22)


def coin_land(rng):
    """A coin dropping into the counter: a short bright tick, quieter than the pickup."""
    length = 0.14
    out = silence(length)
    tick = envelope(osc("square", midi_hz(93), length, duty=0.5), attack=0.0005, decay=0.03)
    mix_into(out, lowpass(tick, 6000.0), gain=0.4)
    glint = envelope(osc("sine", midi_hz(100), length), attack=0.0005, decay=0.02)
    mix_into(out, glint, gain=0.25)
    return normalise(fade_edges(remove_dc(out)), 0.55)


def score_tick(rng):
    """One step of the win card's count-up: a dry blip that does not tire when it repeats."""
    length = 0.05
    out = silence(length)
    blip = envelope(osc("triangle", sweep(1900.0, 1500.0, 0.02), length), attack=0.0004, decay=0.009)
    mix_into(out, blip, gain=0.6)
    return normalise(fade_edges(remove_dc(out), 0.0005, 0.005), 0.45)


def score_done(rng):
    """The count-up landing on the score: two bright notes and a shimmer."""
    length = 0.5
    out = silence(length)
    for at, note in [(0.0, 84), (0.06, 91)]:
        voice = envelope(lowpass(osc("square", midi_hz(note), 0.4, duty=0.5), 5000.0), attack=0.001, decay=0.1)
        mix_into(out, voice, at=at, gain=0.35)
    shimmer = envelope(highpass(noise(0.3, rng), 7000.0), attack=0.001, decay=0.05)
    mix_into(out, shimmer, at=0.06, gain=0.08)
    return normalise(fade_edges(remove_dc(out), 0.001, 0.03), 0.7)


def post_hit(rng):
    """A post losing a point: a dull blow on wood with a falling buzz, sharper than a rock's knock."""
    length = 0.6
    out = silence(length)
    blow = envelope(osc("sine", sweep(120.0, 55.0, 0.2), length), attack=0.001, decay=0.14)
    mix_into(out, saturate(blow, 2.2), gain=1.0)
    wood = envelope(bandpass(noise(0.2, rng), 900.0, q=1.6), attack=0.0006, decay=0.04)
    mix_into(out, wood, gain=0.9)
    buzz = osc("saw", sweep(220.0, 110.0, 0.35), 0.4)
    mix_into(out, envelope(lowpass(buzz, 1200.0), attack=0.01, decay=0.12), at=0.03, gain=0.35)
    return normalise(fade_edges(remove_dc(saturate(out, 1.2))), 0.85)


def gate_alarm(rng):
    """An enemy close to the gate: two urgent two-tone horn blasts."""
    length = 0.75
    out = silence(length)
    for k in range(2):
        for j, note in enumerate([76, 72]):
            at = k * 0.34 + j * 0.14
            horn = lowpass(osc("square", midi_hz(note), 0.14, duty=0.4), 3200.0)
            horn = envelope(horn, attack=0.004, decay=0.2, sustain=0.8, length=0.11, release=0.02)
            mix_into(out, horn, at=at, gain=0.4)
    return normalise(fade_edges(remove_dc(out), 0.002, 0.03), 0.75)


def button_click(rng):
    length = 0.07
    out = silence(length)
    blip = envelope(osc("sine", sweep(1500.0, 900.0, 0.025), length), attack=0.0005, decay=0.012)
    mix_into(out, blip, gain=0.8)
    click = envelope(highpass(noise(0.006, rng), 2500.0), attack=0.0001, decay=0.0012)
    mix_into(out, click, gain=0.5)
    body = envelope(osc("sine", 320.0, length), attack=0.0005, decay=0.01)
    mix_into(out, body, gain=0.4)
    return normalise(fade_edges(remove_dc(out), 0.0003, 0.01), 0.6)


# The loop: four bars of 4/4 at 120 beats a minute over C - Am - F - G.
BPM = 120
SIXTEENTH = 60.0 / BPM / 4.0
BARS = 4
# (bar, sixteenth, length in sixteenths, MIDI note)
MELODY = [
    (0, 0, 2, 64), (0, 2, 2, 67), (0, 4, 3, 72), (0, 7, 1, 71), (0, 8, 2, 67), (0, 10, 2, 64), (0, 12, 4, 67),
    (1, 0, 2, 69), (1, 2, 2, 72), (1, 4, 3, 76), (1, 7, 1, 74), (1, 8, 2, 72), (1, 10, 2, 69), (1, 12, 2, 72),
    (1, 14, 2, 71),
    (2, 0, 2, 69), (2, 2, 2, 65), (2, 4, 2, 69), (2, 6, 2, 72), (2, 8, 3, 77), (2, 11, 1, 76), (2, 12, 2, 74),
    (2, 14, 2, 72),
    (3, 0, 2, 71), (3, 2, 2, 74), (3, 4, 2, 67), (3, 6, 2, 71), (3, 8, 4, 74), (3, 12, 1, 72), (3, 13, 1, 71),
    (3, 14, 1, 69), (3, 15, 1, 67),
]
CHORDS = [(48, [60, 64, 67, 72]), (45, [57, 60, 64, 69]), (41, [53, 57, 60, 65]), (43, [55, 59, 62, 67])]


def music_loop(rng):
    length = BARS * 16 * SIXTEENTH
    out = silence(length)
    lead_bus = silence(length)

    def at(bar, step):
        return (bar * 16 + step) * SIXTEENTH

    for bar, step, steps, note in MELODY:
        dur = steps * SIXTEENTH
        tone = osc("square", midi_hz(note), dur + 0.08, duty=0.25, vibrato_hz=6.0, vibrato_depth=0.006,
                   vibrato_delay=0.12)
        tone = lowpass(tone, 3800.0)
        tone = envelope(tone, attack=0.003, decay=0.09, sustain=0.6, length=dur * 0.85, release=0.03)
        mix_into(lead_bus, tone, at=at(bar, step), gain=0.28, wrap=True)
    # An echo three sixteenths behind widens the lead the way chip tunes fake a room.
    lead_bus = echo(lead_bus, 3 * SIXTEENTH, 0.3, 0.35)
    mix_into(out, lead_bus)

    for bar, (root, chord) in enumerate(CHORDS):
        for eighth in range(8):
            note = root + (12 if eighth % 2 else 0)
            bass = osc("triangle", midi_hz(note), SIXTEENTH * 1.8)
            bass = envelope(bass, attack=0.002, decay=0.12, sustain=0.7, length=SIXTEENTH * 1.5, release=0.02)
            mix_into(out, bass, at=at(bar, eighth * 2), gain=0.42, wrap=True)
        for sixteenth in range(16):
            note = chord[sixteenth % 4] + 12
            arp = osc("square", midi_hz(note), SIXTEENTH, duty=0.125)
            arp = envelope(lowpass(arp, 3000.0), attack=0.001, decay=0.03)
            mix_into(out, arp, at=at(bar, sixteenth), gain=0.07, wrap=True)

    kick = envelope(osc("sine", sweep(150.0, 45.0, 0.07), 0.25), attack=0.0008, decay=0.07)
    kick = [s + c for s, c in zip(kick, envelope(highpass(noise(0.25, rng), 2000.0), attack=0.0002, decay=0.002))]
    snare_tone = envelope(osc("triangle", sweep(210.0, 170.0, 0.05), 0.2), attack=0.0005, decay=0.04)
    snare_noise = envelope(bandpass(noise(0.2, rng), 2200.0, q=0.8), attack=0.0005, decay=0.06)
    snare = [a * 0.6 + b * 1.3 for a, b in zip(snare_tone, snare_noise)]
    hat = envelope(highpass(noise(0.05, rng), 7000.0), attack=0.0003, decay=0.012)
    open_hat = envelope(highpass(noise(0.25, rng), 6500.0), attack=0.0005, decay=0.09)
    for bar in range(BARS):
        for step in (0, 6, 8):
            mix_into(out, kick, at=at(bar, step), gain=0.6, wrap=True)
        for step in (4, 12):
            mix_into(out, snare, at=at(bar, step), gain=0.38, wrap=True)
        for step in range(0, 16, 2):
            last = bar == BARS - 1 and step == 14
            mix_into(out, open_hat if last else hat, at=at(bar, step), gain=0.16 if last else 0.13, wrap=True)
        if bar == BARS - 1:
            for step in (13, 15):
                mix_into(out, snare, at=at(bar, step), gain=0.22, wrap=True)
    return normalise(remove_dc(out), 0.7)


CLIPS = {
    "bow_draw": bow_draw,
    "volley_release": volley_release,
    "arrow_hit_body": arrow_hit_body,
    "arrow_ground": arrow_ground,
    "enemy_death": enemy_death,
    "coin": coin,
    "base_hit": base_hit,
    "win": win,
    "lose": lose,
    "button_click": button_click,
    "music_loop": music_loop,
    "hit_stop": hit_stop,
    "streak_double": streak_double,
    "streak_triple": streak_triple,
    "streak_many": streak_many,
    "coin_land": coin_land,
    "score_tick": score_tick,
    "score_done": score_done,
    "post_hit": post_hit,
    "gate_alarm": gate_alarm,
}


# ---------------------------------------------------------------------------------------------------

def encode_wav(signal):
    pcm = bytearray()
    for s in signal:
        v = int(round(max(-1.0, min(1.0, s)) * 32767.0))
        pcm += struct.pack("<h", v)
    header = b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(pcm))
    return bytes(header + pcm)


def encode_ogg(wav):
    """The WAV's Ogg Vorbis encoding by oggenc; the same bytes for the same WAV and encoder version."""
    oggenc = shutil.which("oggenc")
    if not oggenc:
        sys.exit("oggenc is missing: scripts/deps installs vorbis-tools (or write WAV files with --only-wav)")
    with tempfile.TemporaryDirectory() as tmp:
        source, target = os.path.join(tmp, "in.wav"), os.path.join(tmp, "out.ogg")
        with open(source, "wb") as f:
            f.write(wav)
        # a fixed serial number and no comments, so nothing in the file depends on the run
        subprocess.run([oggenc, "--quiet", "--discard-comments", "--serial", "1", "--quality", OGG_QUALITY,
                        "--output", target, source], check=True)
        with open(target, "rb") as f:
            return f.read()


def render(name):
    # Each clip has its own seed, so changing one sound leaves the others' bytes alone.
    seed = sum((i + 1) * ord(c) for i, c in enumerate(name))
    return encode_wav(CLIPS[name](random.Random(seed)))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("names", nargs="*", help="clips to make (default: all)")
    parser.add_argument("--out", default=os.path.join(root, "content", "audio"))
    parser.add_argument("--check", action="store_true", help="compare with the files instead of writing")
    formats = parser.add_mutually_exclusive_group()
    formats.add_argument("--wav", action="store_true", help="write the .wav files beside the .ogg ones")
    formats.add_argument("--only-wav", action="store_true", help="write only the .wav files")
    args = parser.parse_args()
    extensions = [".wav"] if args.only_wav else [".ogg", ".wav"] if args.wav else [".ogg"]
    names = args.names or list(CLIPS)
    unknown = [n for n in names if n not in CLIPS]
    if unknown:
        parser.error("unknown clip(s): " + ", ".join(unknown) + "; known: " + ", ".join(CLIPS))
    os.makedirs(args.out, exist_ok=True)
    stale = []
    for name in names:
        wav = render(name)
        for extension in extensions:
            data = wav if extension == ".wav" else encode_ogg(wav)
            path = os.path.join(args.out, name + extension)
            if args.check:
                try:
                    with open(path, "rb") as f:
                        same = f.read() == data
                except OSError:
                    same = False
                if not same:
                    stale.append(path)
                continue
            with open(path, "wb") as f:
                f.write(data)
            print(f"{path}: {(len(wav) - 44) // 2 / RATE:.2f} s, {len(data)} bytes")
    if stale:
        print("differs from the generator: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
