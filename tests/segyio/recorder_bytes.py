"""Recorder files as obscut reads them, written here from the file format's description and
apart from the program's own code, for the checks in this folder."""

import struct


def recorder_file(start_time, label, sample_rate, frames, sample):
    """A 512-byte header (little-endian fields, the start time "DD Mon YY HH:MM:SS" and a
    label as text), then `frames` big-endian frames of four channels, sample(frame, channel)
    each."""
    header = bytearray(512)
    struct.pack_into("<h", header, 10, 2)  # bytes per sample
    struct.pack_into("<f", header, 32, sample_rate)
    text = (start_time + " " + label).encode("ascii")
    header[192 : 192 + len(text)] = text
    data = bytearray()
    for frame in range(frames):
        for channel in range(4):
            data += struct.pack(">H", sample(frame, channel))
    return bytes(header + data)
