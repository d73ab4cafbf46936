/*
 * Solves a symmetric positive definite system by Cholesky. It factors the row-major matrix into a
 * lower factor L column by column, reading only the lower triangle of the matrix. It then solves L
 * z = rhs forward and L^T x = z backward, in place in one vector.
 */
#include "geometry/dense_solve.h"

#include <algorithm>
#include <cmath>

namespace obscut {

Result<std::vector<double>> SolveSymmetricPositive(const std::vector<double>& matrix,
                                                   const std::vector<double>& rhs) {
  const std::size_t n = rhs.size();
  if (matrix.size() != n * n || n == 0) {
    return Result<std::vector<double>>::Failed("The system's matrix does not match its size.");
  }
  double largest = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    largest = std::max(largest, std::fabs(matrix[i * n + i]));
  }
  // The lower factor L with L * L^T = matrix.
  std::vector<double> lower(n * n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    double pivot = matrix[j * n + j];
    for (std::size_t k = 0; k < j; ++k) {
      pivot -= lower[j * n + k] * lower[j * n + k];
    }
    // The negated test also rejects a NaN pivot. The threshold scales with the largest diagonal
    // value, so with a diagonal of 1e6 any pivot at or below 1e-8 fails.
    if (!(pivot > 1e-14 * largest)) {
      return Result<std::vector<double>>::Failed("The system is singular.");
    }
    lower[j * n + j] = std::sqrt(pivot);
    for (std::size_t i = j + 1; i < n; ++i) {
      double sum = matrix[i * n + j];
      for (std::size_t k = 0; k < j; ++k) {
        sum -= lower[i * n + k] * lower[j * n + k];
      }
      lower[i * n + j] = sum / lower[j * n + j];
    }
  }
  std::vector<double> solution(rhs);
  for (std::size_t i = 0; i < n; ++i) {  // L * z = rhs
    for (std::size_t k = 0; k < i; ++k) {
      solution[i] -= lower[i * n + k] * solution[k];
    }
    solution[i] /= lower[i * n + i];
  }
  // The test i-- > 0 counts from n-1 down to 0 without wrapping the unsigned index.
  for (std::size_t i = n; i-- > 0;) {  // L^T * x = z
    for (std::size_t k = i + 1; k < n; ++k) {
      solution[i] -= lower[k * n + i] * solution[k];
    }
    solution[i] /= lower[i * n + i];
  }
  return solution;
}

}  // namespace obscut
