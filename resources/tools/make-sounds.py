#!/usr/bin/env python3
"""Writes the six feedback clips into resources/sounds: short tones of our own,
16-bit mono PCM at 22,050 Hz."""
import math
import os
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


CLIPS = {
    "starting.wav": tone([(660, 0.08), (880, 0.12)]),
    "stopsound.wav": tone([(880, 0.08), (587, 0.14)]),
    "pausesound.wav": tone([(523, 0.10), (523, 0.10)], 0.4),
    "restarting.wav": tone([(587, 0.07), (784, 0.10)]),
    "tick.wav": tone([(1200, 0.04)], 0.4),
    "kachink.wav": tone([(1318, 0.05), (1760, 0.18)], 0.45),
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
