// The contents of the SEG-Y binary header and trace header, built in memory.
#pragma once

#include <array>
#include <cstdint>

#include "segy/format/segy_layout.h"
#include "shots/shot_table.h"

namespace obscut {

// 1000000 / sampleRate truncated toward zero, low 16 bits: 128 samples per second give 7812,
// 10 give 100000, of which 34464 remain.
std::uint16_t SampleIntervalMicroseconds(float sampleRate);

// The 400-byte binary header, with 1 in the trace count field.
BinaryHeaderBytes MakeBinaryHeader(const ShotTableHeader& table, std::uint16_t samplesPerTrace,
                                   std::uint16_t sampleIntervalUs);

// Zeroes `header` and sets the fields that stay the same for every trace of the run.
void SetTraceHeaderRunFields(TraceHeaderBytes& header, std::uint16_t samplesPerTrace,
                             std::uint16_t sampleIntervalUs, float sampleRate);

// Sets the fields that describe one shot; every other byte keeps its value.
void SetTraceHeaderShotFields(TraceHeaderBytes& header, std::uint16_t traceCount,
                              const ShotRecord& shot, const ShotTableHeader& table);

}  // namespace obscut
