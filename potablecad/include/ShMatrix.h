#pragma once
// The circulation calculation's small dense matrix of doubles (one row per flow path or mesh) and the
// solver of its square systems of equations.

class ShMatrix {
 public:
  // Sizes below 1 are raised to 1; every element starts at 0.
  ShMatrix(int rows, int cols);
  ShMatrix(const ShMatrix& other);
  virtual ~ShMatrix();

  // Both operators return a copy, as the callers of the calculation expect; they ignore it.
  virtual ShMatrix operator=(const ShMatrix& other);
  // Adds over the rows and columns both matrices have; the rest stays as it was.
  virtual ShMatrix operator+=(const ShMatrix& other);

  void Clear();
  void Fill(double value);
  int GetRows() const { return rows; }
  int GetCols() const { return cols; }
  int GetLastRowIndex() const { return rows - 1; }
  bool OwnsData() const { return ownsData; }
  // No bounds checks: callers pass 0 <= row < rows and 0 <= column < cols.
  double Get(int row, int column) const { return data[row][column]; }
  void Set(int row, int column, double value) { data[row][column] = value; }

 private:
  void allocate(int newRows, int newCols);
  void copyElements(const ShMatrix& other);

  int rows = 0;
  int cols = 0;
  double** data = nullptr;
  bool ownsData = false;

  friend ShMatrix matrixDifference(const ShMatrix& a, const ShMatrix& b);
};

// Solves A · x = b by Gaussian elimination on copies of A and b. False, with x untouched, when A is not
// square or b has not A's row count; false, with x an n × 1 matrix of zeros, when the system is singular
// (a pivot of magnitude at most 1e-16 that no row below can replace, or a non-finite result).
bool solveEquations(ShMatrix a, ShMatrix b, ShMatrix& x);

// a − b element by element; when the sizes differ, a zero matrix of a's size that holds no data.
ShMatrix matrixDifference(const ShMatrix& a, const ShMatrix& b);
// s · m element by element.
ShMatrix scaleMatrix(const double& s, const ShMatrix& m);
