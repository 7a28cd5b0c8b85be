// Loss coefficients of the gas components (ÖVGW G11 reference tables and formulas).
#include "GasZeta.h"

#include "GasEigenschaften.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace fuelnet {

namespace {

constexpr double kZetaPi = 3.14159265358979323846;
// Columns of the diameter tables below: position i there belongs to size i here, so a size can
// only be added in all of them together.
constexpr int kZetaSizes[] = {12, 15, 20, 25, 32, 40, 50, 65, 80, 100};

// Reynolds number of a velocity in a diameter at the operating density of a pressure.
double zetaReynolds(double w, double d, double pressure) {
  return GasReynoldszahl(w, d, GasKinematischeViskositaet(GasBetriebsdichte(pressure)));
}

// No flow, a reversed flow or one that is no number has no Reynolds number.
double zetaReynoldsOfFlow(double volumeFlow, double d, double pressure) {
  if (!(volumeFlow > 0.0)) return 0.0;
  return zetaReynolds(GasStroemungsgeschwindigkeit(volumeFlow, d), d, pressure);
}

// The lengths are compared first because std::equal reads as many characters from the second
// string as the first one has. The cast is needed since std::tolower is undefined for negative
// char values.
bool sameNameIgnoringCase(const std::string& a, const char* b) {
  const std::string other = b;
  return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Cock coefficient with the laminar factor and the turbulent terms of its kind.
double zetaCock(int dn, double volumeFlow, double pressure, bool angleForm, double& d, double& re,
                double laminar, double turbulent, double offset) {
  // Cleared up front, so the early returns with a fixed coefficient leave no old diameter or
  // Reynolds number with the caller.
  d = 0.0;
  re = 0.0;
  if (angleForm) return 5.0;
  const double inner = GasHahnInnendurchmesser(dn);
  if (!(inner > 1e-10)) return 2.0;
  d = inner;
  re = zetaReynoldsOfFlow(volumeFlow, d, pressure);
  if (re < 1e-10) return 0.0;
  // With Re 1100 the result is the laminar factor itself: 2.0 for GasZetaHahn, 3.1 for
  // GasZetaHahnFED.
  if (re < 2320.0) return laminar * 1100.0 / re;
  return turbulent * GasLambdaGlatt(re, 2320.0) * d + offset;
}

}  // namespace

int GasRefZetaIndex(const std::string& name) {
  static const char* const names[] = {
      "RefZeta_General",        "RefZeta_Kupfer_Loet",   "RefZeta_Kupfer_Press",    "RefZeta_Inox",
      "RefZeta_Stahl_Schweiss", "RefZeta_Stahl_Schraub", "RefZeta_Stahl_Kunststoff"};
  for (int i = 0; i < 7; ++i)
    if (sameNameIgnoringCase(name, names[i])) return i;
  // An unknown name is treated like the first entry, index 0.
  return 0;
}

// Only indices 1 to 4 have a row. Otherwise a and b stay untouched and the callers fall back to a
// fixed coefficient.
bool GasTStueckBeiwerte(int index, double& a, double& b, bool passage) {
  // Per index: passage A, B, branch A, B.
  static const double table[4][4] = {
      {0.09, 0.15, 0.71, 0.24}, {0.04, 0.25, 0.79, 0.24}, {0.04, 0.1, 0.71, 0.43}, {0.19, 0.1, 0.79, 0.17}};
  if (index < 1 || index > 4) return false;
  const double* row = table[index - 1];
  a = passage ? row[0] : row[2];
  b = passage ? row[1] : row[3];
  return true;
}

// The coefficient refers to velocity w; w2 enters as its ratio to w. Index 1 with w 2, w2 1 and Re
// 11000 gives 0.09 + 0.15 * (1 - 0.25) + 0.1 = 0.3025.
double GasZetaTStueckDurchgang(int index, double d, double w, double w2, double pressure) {
  double a = 0.0, b = 0.0;
  if (!GasTStueckBeiwerte(index, a, b, true)) return 0.3;
  const double re = zetaReynolds(w, d, pressure);
  // Leaves before the divisions by re and w below.
  if (re < 1e-10) return 0.0;
  if (re < 2320.0) return 1100.0 / re - 0.2;
  const double ratio = std::isfinite(w2) ? w2 / w : 0.0;
  return a + b * (1.0 - ratio * ratio) + 1100.0 / re;
}

// Works like the passage, with two ratios to w. Index 1 with wa and wp both half of w and Re 11000
// gives 0.71 + 0.12 * (1 + 0.25 - 0.5) + 0.1 = 0.90.
double GasZetaTStueckAbzweig(int index, double d, double w, double wa, double wp, double pressure) {
  double a = 0.0, b = 0.0;
  if (!GasTStueckBeiwerte(index, a, b, false)) return 1.5;
  const double re = zetaReynolds(w, d, pressure);
  if (re < 1e-10) return 0.0;
  if (re < 2320.0) return 1100.0 / re;
  // A velocity that is infinite or no number counts as no flow in that leg.
  const double branch = std::isfinite(wa) ? wa / w : 0.0;
  const double run = std::isfinite(wp) ? wp / w : 0.0;
  return a + 0.5 * b * (1.0 + branch * branch - 2.0 * run * run) + 1100.0 / re;
}

double GasZetaQuerschnittsaenderung(int index, double bigD, double d, double w, double pressure) {
  const double re = zetaReynolds(w, d, pressure);
  // Tested before the fixed value, so even indices 0 and 5 give no loss without flow or without a
  // larger diameter.
  if (re < 1e-10 || !(bigD >= 1e-10)) return 0.0;
  if (index == 0 || index == 5) return 0.5;
  if (re < 2320.0) return 1100.0 / re;
  // A smaller diameter not below the larger one is no reduction: the root is taken as 0.
  const double ratio = d / bigD;
  const double root = std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
  return 0.33671 - 0.06306 * std::log(1000.0 * bigD) - 0.707 * root;
}

// Gives the bend ratio k for an index and size. False means there is none and the caller uses
// fixed coefficients: outside DN 12 to 100, and above DN 50 for indices 1 to 3.
bool GasBogenVerhaeltnis(int index, int dn, double& k) {
  k = 0.0;
  if (dn < 12 || dn > 100) return false;
  switch (index) {
    case 1:
      if (dn > 50) return false;
      k = dn <= 15 ? 1.4 : dn <= 32 ? 1.3 : 1.2;
      return true;
    case 2:
    case 3:
      if (dn > 50) return false;
      k = dn <= 15 ? 1.4 : 1.3;
      return true;
    case 4:
      // The order of the tests matters: DN 25 and 32 are picked out before the range up to 80, so
      // DN 20 gets 1.4 although DN 25 gets 1.3.
      k = dn <= 15 ? 1.8 : (dn == 25 || dn == 32) ? 1.3 : dn <= 80 ? 1.4 : 1.5;
      return true;
    case 6: {
      static const std::array<std::pair<int, double>, 9> steps = {{{12, 0.25},
                                                                   {15, 0.26},
                                                                   {20, 0.28},
                                                                   {25, 0.3},
                                                                   {32, 0.32},
                                                                   {40, 0.34},
                                                                   {50, 0.4},
                                                                   {65, 0.37},
                                                                   {80, 0.26}}};
      k = 0.18;
      // The first limit not below dn wins, so the steps must stay ascending: DN 18 takes 0.28 from
      // the step for 20. Above 80 the preset 0.18 remains.
      for (const auto& [limit, value] : steps)
        if (dn <= limit) {
          k = value;
          break;
        }
      return true;
    }
    default:
      return true;
  }
}

// Extra share for index 2 only. DN 15 with d 0.0158 gives 0.054 * 0.06 / 0.0158, about 0.205.
double GasZetaPressfitting(int dn, double d, int index) {
  if (index != 2 || !(d > 1e-10)) return 0.0;
  const double s = dn <= 10   ? 0.042
                   : dn <= 12 ? 0.05
                   : dn <= 15 ? 0.054
                   : dn <= 20 ? 0.056
                   : dn <= 25 ? 0.058
                   : dn <= 32 ? 0.062
                   : dn <= 40 ? 0.084
                              : 0.092;
  return s * 0.06 / d;
}

// Without a ratio from GasBogenVerhaeltnis the angle picks one of two fixed values. Otherwise
// lambda multiplies a length term h and a bend term g, and the press fitting share is added.
double GasZetaBogen(double d, int dn, int index, double lambda, double angle) {
  if (!(d > 1e-10)) return 0.0;
  double k = 0.0;
  if (!GasBogenVerhaeltnis(index, dn, k)) {
    if (index >= 1 && index <= 4) return angle > 45.0 ? 0.4 : 0.3;
    return angle > 45.0 ? 1.5 : 0.7;
  }
  const double a = 9.3 * std::exp(-0.06 * k);
  // The tanh makes q follow its inner term while that is small and level off at a.
  const double q = a * std::tanh(100.5 * (0.0788 * std::tanh(0.8 * k) + 0.00124 * k) / a);
  const double e = std::exp(-4.455);
  const double f = 1780.0 * std::exp(-0.0234 * (k - 8.0) * (k - 8.0));
  const double g = 0.6561 * e * (15000.0 * std::exp(-2.7 * k) + f) + q;
  // The diameter cancels out, leaving pi * k / 2: k 1.4 gives about 2.2.
  const double h = kZetaPi * k * d * 90.0 / 180.0 / d;
  double zeta = lambda * (h + g) + GasZetaPressfitting(dn, d, index);
  // For index 6 a polynomial in the diameter is the lower bound of the result.
  if (index == 6)
    zeta =
        std::max(zeta, 1.6348 + 31.413 * d - 2114.7 * d * d + 35143.0 * d * d * d - 165738.0 * d * d * d * d);
  return std::isfinite(zeta) ? zeta : 0.0;
}

// Factor from the ratio a / b; unusable input means no reduction. A ratio of 10 gives 0.0841 -
// 0.139 + 0.66 = 0.605. At 30 the polynomial reaches 0.9999, so the cut-off to 1.0 causes no jump.
double GasBogenFaktor(double a, double b) {
  if (!(a >= 0.0) || !(b > 1e-10)) return 1.0;
  const double r = a / b;
  if (r >= 30.0) return 1.0;
  return 0.000841 * r * r - 0.0139 * r + 0.66;
}

// Uses a fixed diameter and the standard density, since no pressure is passed in; d and re go back
// to the caller.
double GasZetaGeraeteanschluss(double volumeFlow, double length, double& d, double& re) {
  d = 0.0161;
  re = volumeFlow > 0.0 ? GasReynoldszahl(GasStroemungsgeschwindigkeit(volumeFlow, d), d,
                                          GasKinematischeViskositaet(GasNormdichte()))
                        : 0.0;
  const double l = std::isfinite(length) ? length : 0.0;
  if (re < 1e-10) return 0.0;
  // The laminar range ends at 1500 here, and the same limit goes to GasLambdaGlatt. Re 1100 and
  // length 2 give 90. Length 0 gives 0 in this range, while the turbulent formula keeps its
  // constant 30.
  if (re < 1500.0) return 1100.0 / re * 45.0 * l;
  return 9.5 * GasLambdaGlatt(re, 1500.0) * (l / d + 30.0);
}

double GasZetaHahn(int dn, double volumeFlow, double pressure, bool angleForm, double& d, double& re) {
  return zetaCock(dn, volumeFlow, pressure, angleForm, d, re, 2.0, 160.0, 0.2);
}

double GasZetaHahnFED(int dn, double volumeFlow, double pressure, bool angleForm, double& d, double& re) {
  return zetaCock(dn, volumeFlow, pressure, angleForm, d, re, 3.1, 300.0, 0.75);
}

// Only kinds 3 and 4 have a coefficient; for others d and re are returned as 0.
double GasZetaZaehler(double volumeFlow, double pressure, int kind, double& d, double& re) {
  d = 0.0;
  re = 0.0;
  if (kind != 3 && kind != 4) return 0.0;
  d = 0.0279;
  re = zetaReynoldsOfFlow(volumeFlow, d, pressure);
  if (re < 1e-10) return 0.0;
  const double a = kind == 3 ? 170.0 : 140.0;
  const double b = kind == 3 ? 160.0 : 130.0;
  // The larger of the two curves counts. For kind 3, Re 1100 gives 160 against about 56, and Re
  // 11000 gives 16 against about 42. The floor just above 1 keeps the logarithm positive.
  return std::max(b * 1100.0 / re, a / std::log10(std::max(re, 1.0000000001)));
}

// Counts 0.05 for each started 6 of length plus one more: length 13 gives 0.05 * (3 + 1) = 0.2,
// length 0 gives 0.05.
double GasZetaSchweissnaehte(int index, double length) {
  if (index != 4) return 0.0;
  const double sixths = std::isfinite(length) ? std::max(length / 6.0, 0.0) : 0.0;
  return 0.05 * (std::ceil(sixths) + 1.0);
}

double GasInnendurchmesserOevgw(int index, double fallback, int dn) {
  // Rows: copper, stainless, steel, steel/plastic; 0 where the row has no size.
  static const double rows[4][10] = {
      {0.0128, 0.0158, 0.0198, 0.0247, 0.0317, 0.0387, 0.0497, 0, 0, 0},
      {0.0129, 0.0159, 0.0194, 0.0254, 0.0318, 0.0388, 0.0508, 0, 0, 0},
      {0, 0.0159, 0.0214, 0.027, 0.0357, 0.0416, 0.0527, 0.0684, 0.0804, 0.1047},
      {0, 0.0136, 0.0186, 0.0256, 0.0321, 0.0435, 0.0553, 0.0658, 0.0789, 0.0966}};
  // Indices 1 and 2 share the copper row, 4 and 5 the steel row. The -1 is never used as a row
  // because the check below turns index 0 away.
  static const int rowOfIndex[7] = {-1, 0, 0, 1, 2, 2, 3};
  if (index < 1 || index > 6 || dn < 12 || dn > 100) return fallback;
  for (int i = 0; i < 10; ++i)
    if (kZetaSizes[i] == dn) {
      // A 0 in the row leads to the fallback, as for steel at DN 12; a size between the columns
      // ends there too.
      const double value = rows[rowOfIndex[index]][i];
      return value > 0.0 ? value : fallback;
    }
  return fallback;
}

// Matches exact sizes only. The 0.0 for others makes zetaCock return its fixed 2.0.
double GasHahnInnendurchmesser(int dn) {
  static const double diameters[10] = {0.0128, 0.0158, 0.0198, 0.0247, 0.0317,
                                       0.0387, 0.0497, 0.0597, 0.0718, 0.1025};
  for (int i = 0; i < 10; ++i)
    if (kZetaSizes[i] == dn) return diameters[i];
  return 0.0;
}

}  // namespace fuelnet
