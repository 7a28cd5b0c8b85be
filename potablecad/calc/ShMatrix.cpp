/*
 * Matrix of doubles held as an array of separately allocated rows, with a linear equation solver
 * and helpers for difference and scaling. Storage is made zero-filled by allocate and released by
 * Clear, which the destructor and the assignment share. The solver takes its inputs by value and
 * eliminates on those copies, so the caller's matrices stay unchanged.
 */
#include "ShMatrix.h"

#include <cmath>

ShMatrix::ShMatrix(int rows_, int cols_) {
  allocate(rows_ < 1 ? 1 : rows_, cols_ < 1 ? 1 : cols_);
  ownsData = true;
}

ShMatrix::ShMatrix(const ShMatrix& other) {
  if (other.rows >= 1 && other.cols >= 1) {
    allocate(other.rows, other.cols);
    copyElements(other);
    ownsData = true;
  }
}

ShMatrix::~ShMatrix() {
  Clear();
}

// Overwrites data without freeing it, so a matrix that already has storage must go through Clear
// first. Both sizes must be positive.
void ShMatrix::allocate(int newRows, int newCols) {
  data = new double*[static_cast<unsigned>(newRows)]();
  rows = newRows;
  cols = newCols;
  for (int r = 0; r < rows; ++r) data[r] = new double[static_cast<unsigned>(cols)]();
}

void ShMatrix::copyElements(const ShMatrix& other) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) data[r][c] = other.data[r][c];
}

void ShMatrix::Clear() {
  if (data != nullptr) {
    for (int r = 0; r < rows; ++r) delete[] data[r];
    delete[] data;
  }
  data = nullptr;
  rows = 0;
  cols = 0;
}

ShMatrix ShMatrix::operator=(const ShMatrix& other) {
  // Clear would destroy the source in a self-assignment.
  if (&other != this) {
    Clear();
    ownsData = other.ownsData;
    if (ownsData && other.rows >= 1 && other.cols >= 1) {
      allocate(other.rows, other.cols);
      copyElements(other);
    }
  }
  return *this;
}

// Adds only the overlapping top left part: a 3 by 2 matrix plus a 2 by 4 one changes 2 by 2
// elements.
ShMatrix ShMatrix::operator+=(const ShMatrix& other) {
  const int r = rows < other.rows ? rows : other.rows;
  const int c = cols < other.cols ? cols : other.cols;
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j) data[i][j] += other.data[i][j];
  return *this;
}

void ShMatrix::Fill(double value) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) data[r][c] = value;
}

namespace {
constexpr double kShMatrixPivotLimit = 1e-16;
}

bool solveEquations(ShMatrix a, ShMatrix b, ShMatrix& x) {
  const int n = a.GetCols();
  if (a.GetRows() != n || n < 1 || b.GetRows() != n || b.GetCols() < 1) return false;
  // From here on a false return leaves x as an n by 1 zero vector; the shape check above leaves it
  // untouched.
  x = ShMatrix(n, 1);
  for (int k = 0; k + 1 < n; ++k) {
    // Rows are swapped only when the pivot is near zero, and the first usable row below is taken,
    // not the largest.
    if (std::fabs(a.Get(k, k)) <= kShMatrixPivotLimit) {
      int r = k + 1;
      while (r < n && !(std::fabs(a.Get(r, k)) > kShMatrixPivotLimit)) ++r;
      if (r == n) return false;
      const double bk = b.Get(k, 0);
      b.Set(k, 0, b.Get(r, 0));
      b.Set(r, 0, bk);
      for (int j = k; j < n; ++j) {
        const double akj = a.Get(k, j);
        a.Set(k, j, a.Get(r, j));
        a.Set(r, j, akj);
      }
    }
    for (int i = k + 1; i < n; ++i) {
      // With 2x + y = 5 and 4x + 3y = 11, f is -2, the second row becomes y = 1, and back
      // substitution gives x = (5 - 1) / 2 = 2.
      const double f = -a.Get(i, k) / a.Get(k, k);
      b.Set(i, 0, b.Get(i, 0) + f * b.Get(k, 0));
      for (int j = n - 1; j >= k; --j) a.Set(i, j, a.Get(i, j) + f * a.Get(k, j));
    }
  }
  // The last pivot is checked too: a singular system must not pass as solved with non-finite values.
  if (!(std::fabs(a.Get(n - 1, n - 1)) > kShMatrixPivotLimit)) return false;
  ShMatrix solution(n, 1);
  for (int i = n - 1; i >= 0; --i) {
    double sum = b.Get(i, 0);
    for (int j = n - 1; j > i; --j) sum -= a.Get(i, j) * solution.Get(j, 0);
    const double value = sum / a.Get(i, i);
    if (!std::isfinite(value)) return false;
    solution.Set(i, 0, value);
  }
  x = solution;
  return true;
}

ShMatrix matrixDifference(const ShMatrix& a, const ShMatrix& b) {
  ShMatrix result(a.rows, a.cols);
  if (a.rows != b.rows || a.cols != b.cols) {
    result.ownsData = false;
    return result;
  }
  for (int r = 0; r < a.rows; ++r)
    for (int c = 0; c < a.cols; ++c) result.data[r][c] = a.data[r][c] - b.data[r][c];
  return result;
}

ShMatrix scaleMatrix(const double& s, const ShMatrix& m) {
  ShMatrix result(m.GetRows(), m.GetCols());
  for (int r = 0; r < m.GetRows(); ++r)
    for (int c = 0; c < m.GetCols(); ++c) result.Set(r, c, s * m.Get(r, c));
  return result;
}
