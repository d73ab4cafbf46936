#include "section/band_pass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace obscut {
namespace {

// The quality factors of the two sections of a 4th-order Butterworth filter:
// 1 / (2 cos(π/8)) and 1 / (2 cos(3π/8)).
constexpr std::array<double, 2> kButterworthQ = {0.54119610014619698, 1.3065629648763766};

// tan(π f / fs): the analogue corner that the bilinear transform maps onto f exactly.
double PrewarpedCorner(double cornerHz, double sampleRate) {
  return std::tan(std::numbers::pi * cornerHz / sampleRate);
}

}  // namespace

BandPass::Section BandPass::LowPass(double cornerHz, double q, double sampleRate) {
  const double k = PrewarpedCorner(cornerHz, sampleRate);
  const double norm = 1.0 / (1.0 + k / q + k * k);
  const double b0 = k * k * norm;
  return {b0, 2.0 * b0, b0, 2.0 * (k * k - 1.0) * norm, (1.0 - k / q + k * k) * norm};
}

BandPass::Section BandPass::HighPass(double cornerHz, double q, double sampleRate) {
  const double k = PrewarpedCorner(cornerHz, sampleRate);
  const double norm = 1.0 / (1.0 + k / q + k * k);
  return {norm, -2.0 * norm, norm, 2.0 * (k * k - 1.0) * norm, (1.0 - k / q + k * k) * norm};
}

BandPass::BandPass(double lowHz, double highHz, double sampleRate) {
  sections_ = {
      HighPass(lowHz, kButterworthQ[0], sampleRate), HighPass(lowHz, kButterworthQ[1], sampleRate),
      LowPass(highHz, kButterworthQ[0], sampleRate), LowPass(highHz, kButterworthQ[1], sampleRate)};
}

void BandPass::ApplyForward(std::span<double> trace) const {
  // Transposed direct form II: two state values per section. The sections run sample by
  // sample rather than one after another over the whole trace: every value sees the same
  // arithmetic in the same order, and the processor overlaps the four sections' chains.
  std::array<double, 4> z1{};
  std::array<double, 4> z2{};
  for (double& x : trace) {
    double value = x;
    for (std::size_t k = 0; k < sections_.size(); ++k) {
      const Section& s = sections_[k];
      const double y = s.b0 * value + z1[k];
      z1[k] = s.b1 * value - s.a1 * y + z2[k];
      z2[k] = s.b2 * value - s.a2 * y;
      value = y;
    }
    x = value;
  }
}

void BandPass::ApplyZeroPhase(std::span<double> trace) const {
  ApplyForward(trace);
  std::reverse(trace.begin(), trace.end());
  ApplyForward(trace);
  std::reverse(trace.begin(), trace.end());
}

}  // namespace obscut
