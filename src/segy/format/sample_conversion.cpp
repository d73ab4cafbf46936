#include "segy/format/sample_conversion.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/byte_order.h"
#include "base/float_conversion.h"
#include "segy/format/sample_loops.h"

namespace obscut {

void ConvertSamples(std::span<const float> samples, std::span<std::uint8_t> out) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float sample = samples[i];
    // Recorder values fit an int32, which converts directly; anything else takes the exact path.
    const std::uint16_t bits = std::fabs(sample) < 2147483648.0f
                                   ? static_cast<std::uint16_t>(static_cast<std::int32_t>(sample))
                                   : TruncatedLow16(sample);
    StoreLE16(out, 2 * i, bits);
  }
}

void ConvertSamples(std::span<const std::uint16_t> samples, std::span<std::uint8_t> out) {
  if (out.size() < samples.size_bytes()) {
    throw std::length_error("trace samples beyond their bytes");
  }
  if constexpr (std::endian::native == std::endian::little) {
    // The values' own bytes are already in file order.
    std::memcpy(out.data(), samples.data(), samples.size_bytes());
  } else {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      StoreLE16(out, 2 * i, samples[i]);
    }
  }
}

namespace sample_loops {

// Each value's low 16 bits, least significant byte first, in blocks of a fixed count that the
// compiler vectorises at the usual optimisation level, then the rest one by one.
#if defined(__GNUC__)
[[gnu::noinline]]
#endif
void StoreLow16Portable(const std::int32_t* __restrict values, std::size_t count,
                        std::uint8_t* __restrict out) {
  constexpr std::size_t kBlock = 16;
  const std::size_t blocks = count / kBlock;
  for (std::size_t b = 0; b < blocks; ++b) {
    for (std::size_t k = 0; k < kBlock; ++k) {
      const std::size_t i = b * kBlock + k;
      out[2 * i] = static_cast<std::uint8_t>(values[i]);
      out[2 * i + 1] = static_cast<std::uint8_t>(values[i] >> 8);
    }
  }
  for (std::size_t i = blocks * kBlock; i < count; ++i) {
    out[2 * i] = static_cast<std::uint8_t>(values[i]);
    out[2 * i + 1] = static_cast<std::uint8_t>(values[i] >> 8);
  }
}

#if defined(__SSE2__)
// The compiler's byte-wise loop above costs a sixth more than the copy of 16-bit samples did;
// packing 32-bit lanes into 16-bit ones is one instruction per eight values.
void StoreLow16Sse2(const std::int32_t* __restrict values, std::size_t count,
                    std::uint8_t* __restrict out) {
  constexpr std::size_t kStep = 16;
  std::size_t i = 0;
  for (; i + kStep <= count; i += kStep) {
    StoreLanes(out + 2 * i, LoadLow16(values + i));
    StoreLanes(out + 2 * i + 16, LoadLow16(values + i + 8));
  }
  StoreLow16Portable(values + i, count - i, out + 2 * i);
}
#endif

}  // namespace sample_loops

void ConvertSamples(std::span<const std::int32_t> samples, std::span<std::uint8_t> out) {
  if (out.size() < 2 * samples.size()) {
    throw std::length_error("trace samples beyond their bytes");
  }
#if defined(__SSE2__)
  sample_loops::StoreLow16Sse2(samples.data(), samples.size(), out.data());
#else
  sample_loops::StoreLow16Portable(samples.data(), samples.size(), out.data());
#endif
}

}  // namespace obscut
