// A small dense linear solve for the normal equations of the least-squares fits here (a few
// unknowns), by Cholesky factorisation: no library needed for a 5 x 5 system.
#pragma once

#include <cstddef>
#include <vector>

#include "base/result.h"

namespace obscut {

// Solves `matrix` * x = `rhs` for a symmetric positive definite `matrix` of n x n values,
// row by row. Fails when the matrix is not positive definite (a pivot at or below
// `1e-14` times the largest diagonal value), which for normal equations means an unknown
// the data do not constrain.
Result<std::vector<double>> SolveSymmetricPositive(const std::vector<double>& matrix,
                                                   const std::vector<double>& rhs);

}  // namespace obscut
