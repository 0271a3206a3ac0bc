#!/usr/bin/env python3
"""Writes the feedback clips into resources/sounds: short tones of our own,
16-bit mono PCM at 22,050 Hz."""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def tone(parts, volume=0.5):
    """parts: (frequency in Hz, seconds) pieces, each faded in and out."""
    samples = []
    for freq, seconds in parts:
        n = int(RATE * seconds)
        fade = max(1, int(RATE * 0.01))
        for i in range(n):
            env = min(1.0, i / fade, (n - i) / fade) * math.exp(-3.0 * i / n)
            samples.append(volume * env * math.sin(2 * math.pi * freq * i / RATE))
    return samples


def applause(seconds=1.6, volume=0.35):
    """Short bursts of noise at uneven intervals, like a few hands clapping."""
    rng = random.Random(7)
    samples = [0.0] * int(RATE * seconds)
    t = 0.0
    while t < seconds - 0.05:
        start = int(t * RATE)
        for i in range(int(RATE * 0.03)):
            if start + i < len(samples):
                samples[start + i] += volume * math.exp(-i / (RATE * 0.006)) * rng.uniform(-1, 1)
        t += rng.uniform(0.02, 0.07)
    fade = int(RATE * 0.4)
    for i in range(fade):
        samples[-fade + i] *= 1 - i / fade
    return [max(-1.0, min(1.0, s)) for s in samples]


CLIPS = {
    "starting.wav": tone([(660, 0.08), (880, 0.12)]),
    "stopsound.wav": tone([(880, 0.08), (587, 0.14)]),
    "pausesound.wav": tone([(523, 0.10), (523, 0.10)], 0.4),
    "restarting.wav": tone([(587, 0.07), (784, 0.10)]),
    "tick.wav": tone([(1200, 0.04)], 0.4),
    "kachink.wav": tone([(1318, 0.05), (1760, 0.18)], 0.45),
    "applause.wav": applause(),
}


def main(root):
    folder = os.path.join(root, "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, samples in CLIPS.items():
        with wave.open(os.path.join(folder, name), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
