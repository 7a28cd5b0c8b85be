#pragma once
// Values the records and dialogs keep at single precision in a double field.

// The value rounded to the float it is stored as, the same at every optimisation level: the float goes
// through memory. A plain double -> float -> double cast is not enough: at -O2 g++ 12's vectoriser
// drops the round trip when two such stores stand side by side.
inline double storedFloat(double value) {
  volatile float stored = static_cast<float>(value);
  return stored;
}
