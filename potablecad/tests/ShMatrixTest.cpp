/*
 * Checks the matrix class ShMatrix and the linear solver solveEquations built on it. The matrix
 * tests cover sizing, adding matrices of different shape, and copying, including the empty state.
 * The solver tests pin down three outcomes: a solution in x, a singular system that returns false
 * with x zeroed, and mismatched sizes that return false with x untouched. A last test compares
 * random systems with an elimination written out here.
 */
#include "ShMatrix.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The first row sets the column count, so rows must not be empty and no row may be longer than the
// first.
ShMatrix shMatrixFrom(const std::vector<std::vector<double>>& rows) {
  ShMatrix m(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) m.Set(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
  return m;
}

// A failed ASSERT leaves only this helper, not the calling test, which goes on with its next case.
void expectShMatrixZeros(const ShMatrix& x, int rows) {
  ASSERT_EQ(x.GetRows(), rows);
  ASSERT_EQ(x.GetCols(), 1);
  for (int r = 0; r < rows; ++r) EXPECT_EQ(x.Get(r, 0), 0.0);
}

TEST(ShMatrix, SizesBelowOneAreRaisedAndStartAtZero) {
  ShMatrix m(0, 5);
  ASSERT_EQ(m.GetRows(), 1);
  ASSERT_EQ(m.GetCols(), 5);
  EXPECT_EQ(m.GetLastRowIndex(), 0);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(m.Get(0, c), 0.0);
}

TEST(ShMatrix, AddingChangesOnlyTheCommonBlock) {
  ShMatrix a(3, 3);
  a.Fill(1.0);
  ShMatrix b(2, 4);
  b.Fill(2.0);
  a += b;
  // The 3×3 and 2×4 matrices share rows 0 to 1 and columns 0 to 2: there 1 + 2 gives 3, row 2
  // stays 1, and the fourth column of b is dropped.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(a.Get(r, c), (r < 2 && c < 3) ? 3.0 : 1.0) << r << "," << c;
}

TEST(ShMatrix, CopiesAreDeepAndAnEmptyMatrixEmptiesTheTarget) {
  ShMatrix a = shMatrixFrom({{1, 2}, {3, 4}});
  ShMatrix copy(a);
  a.Set(0, 0, 9);
  EXPECT_EQ(copy.Get(0, 0), 1.0);
  ShMatrix empty(1, 1);
  // Clear is needed to reach 0 rows, since the constructor raises smaller sizes to 1.
  empty.Clear();
  ShMatrix emptyCopy(empty);
  EXPECT_EQ(emptyCopy.GetRows(), 0);
  EXPECT_FALSE(emptyCopy.OwnsData());
  copy = emptyCopy;
  EXPECT_EQ(copy.GetRows(), 0);
  EXPECT_EQ(copy.GetCols(), 0);
  // The target has no elements at this point, so the assignment must give it storage again.
  copy = a;
  EXPECT_EQ(copy.Get(0, 0), 9.0);
  EXPECT_EQ(copy.Get(1, 1), 4.0);
}

TEST(ShMatrixSolve, ExchangesRowsWhenThePivotIsZero) {
  ShMatrix x(1, 1);
  ASSERT_TRUE(solveEquations(shMatrixFrom({{0, 1}, {1, 0}}), shMatrixFrom({{2}, {3}}), x));
  ASSERT_EQ(x.GetRows(), 2);
  EXPECT_DOUBLE_EQ(x.Get(0, 0), 3.0);
  EXPECT_DOUBLE_EQ(x.Get(1, 0), 2.0);
}

TEST(ShMatrixSolve, SingularSystemsFailWithZeros) {
  struct Case {
    std::vector<std::vector<double>> a;
    std::vector<std::vector<double>> b;
  };
  // In the first system, eliminating column 0 leaves (0, 0, 1) and (0, 0, 3), so column 1 offers
  // no pivot. In the second the last pivot is 4 - 2 * 2 = 0. In the last, 1e300 / 1e-15 exceeds
  // the range of a double.
  const std::vector<Case> cases = {
      {{{1, 1, 1}, {1, 1, 2}, {2, 2, 5}}, {{1}, {2}, {3}}},  // pivot column empty midway
      {{{1, 2}, {2, 4}}, {{1}, {2}}},                        // only the last pivot vanishes
      {{{0}}, {{1}}},                                        // 1 × 1
      {{{1e-15}}, {{1e300}}},                                // overflow in the result
  };
  for (const Case& c : cases) {
    // Four rows of 7 match none of the systems, so x must be both resized and zeroed to pass.
    ShMatrix x = shMatrixFrom({{7}, {7}, {7}, {7}});
    EXPECT_FALSE(solveEquations(shMatrixFrom(c.a), shMatrixFrom(c.b), x));
    expectShMatrixZeros(x, static_cast<int>(c.a.size()));
  }
}

TEST(ShMatrixSolve, SizeMismatchLeavesTheResultUntouched) {
  struct Case {
    int aRows, aCols, bRows;
  };
  // In turn: a matrix that isn't square, a right side too short, and one too long. The ones on the
  // diagonal keep the square matrices regular, so only the sizes can cause the refusal.
  for (const Case c : {Case{2, 3, 2}, Case{3, 3, 2}, Case{2, 2, 3}}) {
    ShMatrix a(c.aRows, c.aCols);
    for (int i = 0; i < c.aRows && i < c.aCols; ++i) a.Set(i, i, 1);
    ShMatrix x = shMatrixFrom({{5}, {6}});
    EXPECT_FALSE(solveEquations(a, ShMatrix(c.bRows, 1), x));
    ASSERT_EQ(x.GetRows(), 2);
    EXPECT_EQ(x.Get(0, 0), 5.0);
    EXPECT_EQ(x.Get(1, 0), 6.0);
  }
}

TEST(ShMatrixSolve, LeavesTheCallersMatricesUnchanged) {
  // This system needs a row exchange, so a solver working in place would leave 1 in a(0, 0) and 3
  // in b(0, 0).
  ShMatrix a = shMatrixFrom({{0, 1}, {1, 0}});
  ShMatrix b = shMatrixFrom({{2}, {3}});
  ShMatrix x(1, 1);
  ASSERT_TRUE(solveEquations(a, b, x));
  EXPECT_EQ(a.Get(0, 0), 0.0);
  EXPECT_EQ(b.Get(0, 0), 2.0);
}

// Checked against the residual and an independent elimination with partial pivoting.
TEST(ShMatrixSolve, MatchesAnIndependentSolutionOnRandomSystems) {
  std::mt19937 gen(4711);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  const int n = 50;
  for (int round = 0; round < 5; ++round) {
    std::vector<std::vector<double>> a(n, std::vector<double>(n));
    std::vector<double> b(n);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) a[i][j] = dist(gen);
      a[i][i] += n;  // diagonally dominant: well conditioned
      b[i] = dist(gen) * 10;
    }
    // The elimination overwrites its input, and a and b are still needed for the solver call and
    // the residual.
    std::vector<std::vector<double>> m = a;
    std::vector<double> rhs = b;
    for (int k = 0; k < n; ++k) {
      int p = k;
      for (int i = k + 1; i < n; ++i)
        if (std::abs(m[i][k]) > std::abs(m[p][k])) p = i;
      std::swap(m[k], m[p]);
      std::swap(rhs[k], rhs[p]);
      for (int i = k + 1; i < n; ++i) {
        // The factor is taken before the inner loop, whose first step at j = k overwrites m[i][k].
        const double f = m[i][k] / m[k][k];
        for (int j = k; j < n; ++j) m[i][j] -= f * m[k][j];
        rhs[i] -= f * rhs[k];
      }
    }
    std::vector<double> expected(n);
    for (int i = n - 1; i >= 0; --i) {
      double s = rhs[i];
      for (int j = i + 1; j < n; ++j) s -= m[i][j] * expected[j];
      expected[i] = s / m[i][i];
    }
    ShMatrix x(1, 1);
    std::vector<std::vector<double>> bCol(n);
    for (int i = 0; i < n; ++i) bCol[i] = {b[i]};
    ASSERT_TRUE(solveEquations(shMatrixFrom(a), shMatrixFrom(bCol), x));
    ASSERT_EQ(x.GetRows(), n);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(x.Get(i, 0), expected[i], 1e-10);
      // Starting from -b[i], the sum becomes row i of a * x - b, which tests x without relying on
      // the elimination above.
      double residual = -b[i];
      for (int j = 0; j < n; ++j) residual += a[i][j] * x.Get(j, 0);
      EXPECT_NEAR(residual, 0.0, 1e-9);
    }
  }
}

}  // namespace
