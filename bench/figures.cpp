/*
 * Summary statistics over samples; each one returns NaN when there are no samples.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace korvelin::bench {

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return std::numeric_limits<double>::quiet_NaN();
  std::sort(samples.begin(), samples.end());
  // Nearest rank: with 5 samples, p=50 gives ceil(2.5)=3, the middle one, and p=0 gives 0, clamped
  // to 1, the minimum. Only the copy is sorted.
  const auto rank =
      static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(samples.size())));
  return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

double mean(const std::vector<double>& samples) {
  if (samples.empty()) return std::numeric_limits<double>::quiet_NaN();
  return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}

double maximum(const std::vector<double>& samples) {
  if (samples.empty()) return std::numeric_limits<double>::quiet_NaN();
  return *std::max_element(samples.begin(), samples.end());
}

}  // namespace korvelin::bench
