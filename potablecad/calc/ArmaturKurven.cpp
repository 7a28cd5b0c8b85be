// Curves of the two riser-valve kinds and the searches over them.
#include "LinearInterpolation.h"
#include "MvkStrUtil.h"
#include "mvkArmatur.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

std::string armaturKurvenItem(const std::string& list, int i) {
  return mvkStrUtil::GetSubStr(list.c_str(), i + 1, ';');
}

double armaturKurvenNumber(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

int armaturKurvenPointCount(const std::string& a, const std::string& b) {
  int n = 0;
  while (!armaturKurvenItem(a, n).empty() || !armaturKurvenItem(b, n).empty()) ++n;
  return n;
}

bool armaturKurvenAtLeast(double a, double b, double e) {
  return b < a || std::fabs(a - b) <= e;
}
bool armaturKurvenAtMost(double a, double b, double e) {
  return b > a || std::fabs(a - b) <= e;
}

// Interpolate's flag extends the end segments; the curves here speak of clamping.
double armaturKurvenValue(CLinearInterpolation& curve, double x, bool clamp) {
  return curve.Interpolate(x, !clamp);
}

// Points whose kv falls to the next one, and always the last point.
CLinearInterpolation armaturKurvenFalling(const CLinearInterpolation& curve) {
  CLinearInterpolation out;
  const int n = curve.GetSize();
  if (n < 2) return out;
  for (int i = 0; i + 1 < n; ++i)
    if (curve.GetY(i) - curve.GetY(i + 1) > 1e-6) out.AddValue(curve.GetX(i), curve.GetY(i));
  out.AddValue(curve.GetX(n - 1), curve.GetY(n - 1));
  return out;
}

}  // namespace

int mvkArmaturDross::getPointCount() const {
  return armaturKurvenPointCount(kvListe, einstellungListe);
}

bool mvkArmaturDross::getPoint(int i, std::string& name, double& kv) const {
  kv = armaturKurvenNumber(armaturKurvenItem(kvListe, i));
  name = armaturKurvenItem(einstellungListe, i);
  return kv != 0 || !name.empty();
}

double mvkArmaturDross::getFirstKv() const {
  std::string name;
  double kv = 0;
  return getPointCount() > 0 && getPoint(0, name, kv) ? kv : -1;
}

double mvkArmaturDross::getLastKv() const {
  const int n = getPointCount();
  std::string name;
  double kv = 0;
  return n > 0 && getPoint(n - 1, name, kv) ? kv : -1;
}

std::string mvkArmaturDross::getEinstellungName(double kv) const {
  const int n = getPointCount();
  for (int i = 0; i < n; ++i) {
    std::string name;
    double value = 0;
    getPoint(i, name, value);
    if (value == kv) return name;
  }
  return {};
}

bool mvkArmaturDross::findNearestEinstellung(double kvSoll, double& kv) const {
  kv = 0;
  const double first = getFirstKv();
  const double last = getLastKv();
  // An invalid end point (-1) must not pass as a presetting found.
  if (first >= kvSoll) {
    kv = first;
    return kv > 0;
  }
  if (last <= kvSoll) {
    kv = last;
    return kv > 0;
  }
  kv = last;
  const int n = getPointCount();
  for (int i = 0; i < n; ++i) {
    std::string name;
    double value = 0;
    getPoint(i, name, value);
    if (value >= kvSoll && std::fabs(value - kvSoll) < std::fabs(kv - kvSoll)) kv = value;
  }
  return kv > 0;
}

int mvkTSTRVEinstellung::getPointCount() const {
  return armaturKurvenPointCount(kvListe, tempListe);
}

bool mvkTSTRVEinstellung::getPoint(int i, double& temperatur, double& kv) const {
  temperatur = armaturKurvenNumber(armaturKurvenItem(tempListe, i));
  kv = armaturKurvenNumber(armaturKurvenItem(kvListe, i));
  return temperatur != 0 || kv != 0;
}

bool mvkTSTRVEinstellung::buildCurve(CLinearInterpolation& curve, bool measuredOnly) const {
  curve.RemoveAll();
  CLinearInterpolation measured;
  const int n = getPointCount();
  for (int i = 0; i < n; ++i) {
    double t = 0;
    double kv = 0;
    getPoint(i, t, kv);
    measured.AddValue(t, kv);
  }
  if (measured.GetSize() == 0) return false;
  const double firstT = measured.GetFirstX();
  if (firstT > 1.0) {
    const auto* valve = dynamic_cast<const mvkArmatur*>(owner);
    const double kvs = valve ? valve->kvs : 0;
    // A curve of one point answers its kv at any temperature.
    const double firstKv =
        measured.GetSize() < 2 ? measured.GetFirstY() : armaturKurvenValue(measured, 0, true);
    // Limit the loop: a temperature read from a damaged file may be huge.
    const double end = std::floor(firstT) < 1000 ? std::floor(firstT) : 1000;
    for (int k = 0; k < end; ++k) {
      double y = measured.GetSize() < 2 ? firstKv : armaturKurvenValue(measured, k, true);
      if (kvs > 0 && kvs < y) y = kvs;
      curve.AddValue(k, y);
    }
  }
  for (int i = 0; i < measured.GetSize(); ++i) curve.AddValue(measured.GetX(i), measured.GetY(i));
  if (measuredOnly) return true;
  extendCurve(curve);
  return armaturKurvenValue(curve, 0, true) != DBL_MAX;
}

void mvkTSTRVEinstellung::extendCurve(CLinearInterpolation& curve) const {
  const double t0 = curve.GetLastX() > 65.0 ? curve.GetLastX() : 65.0;
  if (kvThermisch > 0) {
    const double lastKv = curve.GetLastY();
    curve.AddValue(t0 + 1.0, lastKv);
    curve.AddValue(t0 + 3.0, kvThermisch);
    curve.AddValue(75.0, kvThermisch);
  }
  if (curve.GetLastX() < 75.0) curve.AddValue(75.0, curve.GetLastY());
}

double mvkTSTRVEinstellung::getTemperatureForKv(double kv) const {
  CLinearInterpolation curve;
  buildCurve(curve, false);
  int start = -1;
  for (int i = 0; i < curve.GetSize(); ++i)
    if (curve.GetX(i) >= sollwert) {
      start = i;
      break;
    }
  if (start < 0) return -1;
  CLinearInterpolation inverse;
  double previousKv = 0;
  for (int i = start; i >= 0; --i) {
    if (i != start && !(curve.GetY(i) > previousKv)) break;
    inverse.AddValue(curve.GetY(i), curve.GetX(i));
    previousKv = curve.GetY(i);
  }
  const double t = armaturKurvenValue(inverse, kv, false);
  return t == DBL_MAX ? -1 : t;
}

double mvkArmaturTSTRV::getMinSollwert() const {
  return einstellungen.empty() ? -1 : einstellungen.front()->sollwert;
}

double mvkArmaturTSTRV::getMaxSollwert() const {
  return einstellungen.empty() ? -1 : einstellungen.back()->sollwert;
}

bool mvkArmaturTSTRV::hasKvThermisch() const {
  for (const auto& e : einstellungen)
    if (e->kvThermisch > 0) return true;
  return false;
}

namespace {

double armaturKurvenKvAt(const mvkTSTRVEinstellung* e, double t) {
  if (e == nullptr) return -1;
  CLinearInterpolation curve;
  if (!e->buildCurve(curve, false)) return -1;
  const double kv = armaturKurvenValue(curve, t, false);
  return kv == DBL_MAX ? -1 : kv;
}

}  // namespace

double mvkArmaturTSTRV::getKvAtTemperature(double t) const {
  return einstellungen.empty() ? -1 : armaturKurvenKvAt(einstellungen.back().get(), t);
}

double mvkArmaturTSTRV::getKvMax() const {
  return einstellungen.empty() ? -1 : armaturKurvenKvAt(einstellungen.front().get(), 0);
}

double mvkArmaturTSTRV::getKvAtFirstSollwert() const {
  return einstellungen.empty()
             ? -1
             : armaturKurvenKvAt(einstellungen.front().get(), einstellungen.front()->sollwert);
}

bool mvkArmaturTSTRV::findSollwert(double kv, double t, double& sollwertOut, bool strict) const {
  sollwertOut = -1;
  if (einstellungen.empty()) return false;
  const double kvMax = getKvMax();
  const double kvLow = getKvAtFirstSollwert();
  if (strict) {
    if (kv > kvMax || kv < kvLow) return false;
  } else if (kv < kvLow) {
    kv = kvLow;
  } else if (kv > kvMax) {
    kv = kvMax;
  }
  if (getMaxSollwert() < t) {
    sollwertOut = getMaxSollwert();
    return true;
  }
  for (size_t i = 0; i + 1 < einstellungen.size(); ++i) {
    const mvkTSTRVEinstellung& p = *einstellungen[i];
    const mvkTSTRVEinstellung& q = *einstellungen[i + 1];
    const double tp = p.getTemperatureForKv(kv);
    const double tq = q.getTemperatureForKv(kv);
    if (tp >= 0 && tq >= 0 && armaturKurvenAtLeast(t, tp, 0.01) && armaturKurvenAtMost(t, tq, 0.01) &&
        tp != tq) {
      double f = (t - tp) / (tq - tp);
      f = f < 0 ? 0 : (f > 1 ? 1 : f);
      sollwertOut = p.sollwert + f * (q.sollwert - p.sollwert);
      return true;
    }
  }
  const double tf = einstellungen.front()->getTemperatureForKv(kv);
  const double tl = einstellungen.back()->getTemperatureForKv(kv);
  if (tf > t) {
    sollwertOut = getMinSollwert();
    return true;
  }
  if (tl < t) {
    sollwertOut = getMaxSollwert();
    return true;
  }
  return false;
}

bool mvkArmaturTSTRV::buildCurveForSollwert(CLinearInterpolation& curve, double s, bool allowBlend) const {
  curve.RemoveAll();
  if (einstellungen.empty() || s < getMinSollwert() || s > getMaxSollwert()) return false;
  for (const auto& e : einstellungen)
    if (e->sollwert == s) return e->buildCurve(curve, false);
  if (!allowBlend) return false;
  for (size_t i = 0; i + 1 < einstellungen.size(); ++i) {
    const mvkTSTRVEinstellung& p = *einstellungen[i];
    const mvkTSTRVEinstellung& q = *einstellungen[i + 1];
    if (!(p.sollwert < s && q.sollwert > s)) continue;
    CLinearInterpolation pc;
    CLinearInterpolation qc;
    if (!p.buildCurve(pc, true) || !q.buildCurve(qc, true)) continue;
    const double f = std::fabs((s - p.sollwert) / (q.sollwert - p.sollwert));
    CLinearInterpolation pf = armaturKurvenFalling(pc);
    CLinearInterpolation qf = armaturKurvenFalling(qc);
    CLinearInterpolation blend;
    for (int k = 0; k < pf.GetSize(); ++k) {
      const double yq = armaturKurvenValue(qf, pf.GetX(k), false);
      if (yq != DBL_MAX) blend.AddValue(pf.GetX(k), (1 - f) * pf.GetY(k) + f * yq);
    }
    for (int k = 0; k < qf.GetSize(); ++k) {
      const double yp = armaturKurvenValue(pf, qf.GetX(k), false);
      if (yp != DBL_MAX) blend.AddValue(qf.GetX(k), (1 - f) * yp + f * qf.GetY(k));
    }
    blend.AddValue(pc.GetFirstX() < qc.GetFirstX() ? pc.GetFirstX() : qc.GetFirstX(),
                   pc.GetFirstY() > qc.GetFirstY() ? pc.GetFirstY() : qc.GetFirstY());
    // Sorted; of two neighbours closer than 1e-6 the later one stays.
    blend.SortAndRemoveDuplicates(1e-6);
    for (int k = 0; k < blend.GetSize(); ++k) curve.AddValue(blend.GetX(k), blend.GetY(k));
    p.extendCurve(curve);
    return true;
  }
  return false;
}
