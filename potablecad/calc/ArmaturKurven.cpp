// Curves of the two riser-valve kinds and the searches over them.
#include "LinearInterpolation.h"
#include "MvkStrUtil.h"
#include "mvkArmatur.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace {

// Callers count items from 0 while GetSubStr gets i + 1, so index 0 asks for item 1 of the ';'
// list.
std::string armaturKurvenItem(const std::string& list, int i) {
  return mvkStrUtil::GetSubStr(list.c_str(), i + 1, ';');
}

// strtod gives 0 for an empty or non-numeric item, so a missing number can't be told from a
// written 0.
double armaturKurvenNumber(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

// Counts pairs up to the first index at which both items are empty. With "1;;3" and "10;20;30" the
// result is 3, because the gap in one list is covered by the other; a gap in both at the same
// index ends the count there.
int armaturKurvenPointCount(const std::string& a, const std::string& b) {
  int n = 0;
  while (!armaturKurvenItem(a, n).empty() || !armaturKurvenItem(b, n).empty()) ++n;
  return n;
}

// True if a is above b or within e of it: 54.995 counts as at least 55 when e is 0.01.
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
  // A level stretch is reduced to its last point: kv 0.5, 0.5, 0.3, 0.1 at 0, 1, 2, 3 degrees
  // leaves the points at 1, 2 and 3. A curve of fewer than two points gives an empty result.
  CLinearInterpolation out;
  const int n = curve.GetSize();
  if (n < 2) return out;
  for (int i = 0; i + 1 < n; ++i)
    if (curve.GetY(i) - curve.GetY(i + 1) > 1e-6) out.AddValue(curve.GetX(i), curve.GetY(i));
  out.AddValue(curve.GetX(n - 1), curve.GetY(n - 1));
  return out;
}

// Each build of a presetting's curves gets a number of its own, so a blend made from curves that were
// rebuilt since (or from a presetting that took the place of a deleted one) is not taken for current.
unsigned long long armaturKurvenNextGeneration() {
  // The first number handed out is 1, which leaves 0 free to mean "no answer kept". List
  // revisions, curve builds and kept answers all draw from this counter, and the atomic increment
  // keeps numbers distinct across threads.
  static std::atomic<unsigned long long> next{0};
  return ++next;
}

}  // namespace

// The curves of a presetting and the values the searches ask for most, with the data they were built
// from. The check and the values come first, then the curves the set-temperature search reads: the
// choice over a preselection reads these from every valve.
struct alignas(64) mvkTSTRVKurven {
  unsigned long long listenRevision = 0;
  double kvThermisch = 0;
  double sollwert = 0;
  double kvs = 0;
  const mvkArmaturObject* owner = nullptr;
  const mvkArmatur* valve = nullptr;  // the owner as a valve, or null
  unsigned long long generation = 0;
  // -1 stands for "no value", here and in the functions that pass these numbers on.
  double kvAtZero = -1;
  double kvAtSollwert = -1;
  bool hasInverse = false;
  bool measuredOk = false;
  bool fullOk = false;

  CLinearInterpolation inverse;   // temperature over kv below the set temperature
  CLinearInterpolation full;      // buildCurve(…, false)
  CLinearInterpolation measured;  // buildCurve(…, true)
  CLinearInterpolation falling;   // the measured curve's falling points
};

// The last blend made, with its key: the two presettings, the generation of each one's curves and
// the set temperature. The pointers don't own the presettings and serve for comparison; an address
// alone would not do, since a new object can get the address of a deleted one.
struct mvkTSTRVMischKurve {
  const mvkTSTRVEinstellung* p = nullptr;
  const mvkTSTRVEinstellung* q = nullptr;
  unsigned long long pGeneration = 0;
  unsigned long long qGeneration = 0;
  double sollwert = 0;
  CLinearInterpolation curve;
};

int mvkArmaturDross::getPointCount() const {
  return armaturKurvenPointCount(kvListe, einstellungListe);
}

// Both outputs are written even when the result is false, which means that kv is 0 and the name is
// empty.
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

// The comparison is exact, so kv should be a value read from this same list, such as the one
// findNearestEinstellung returns. Of equal kv values the first one's name is taken.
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

// Picks the closest kv at or above kvSoll, taking the first and last items as the ends of the
// range. For 0.1;0.2;0.4;0.8 and kvSoll 0.3 the result is 0.4; 0.05 gives 0.1, and 2.0 gives 0.8,
// which is then below the demand. An empty list returns false.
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
  // The last value is above kvSoll at this point, so it is a valid answer that the loop can only
  // replace by a closer one.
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

mvkTSTRVEinstellung::mvkTSTRVEinstellung() : listenRevision(armaturKurvenNextGeneration()) {}

// The copy takes the lists and numbers but not the built curves or the answer mark. Its own
// revision number keeps it from being mistaken for the original in a valve's kept answer.
mvkTSTRVEinstellung::mvkTSTRVEinstellung(const mvkTSTRVEinstellung& other)
    : mvkArmaturObject(other),
      sollwert(other.sollwert),
      kvThermisch(other.kvThermisch),
      listenRevision(armaturKurvenNextGeneration()),
      kvListe(other.kvListe),
      tempListe(other.tempListe) {}

// Nothing is rebuilt here. The new number makes the next getKurven call build again and makes
// sollwertAntwortCurrent reject the valve's kept answer, so any code that writes either list has
// to call this afterwards.
void mvkTSTRVEinstellung::listsChanged() {
  listenRevision = armaturKurvenNextGeneration();
}

void mvkTSTRVEinstellung::setKvListe(std::string text) {
  kvListe = std::move(text);
  listsChanged();
}

void mvkTSTRVEinstellung::setTempListe(std::string text) {
  tempListe = std::move(text);
  listsChanged();
}

mvkTSTRVEinstellung& mvkTSTRVEinstellung::operator=(const mvkTSTRVEinstellung& other) {
  if (this == &other) return *this;
  mvkArmaturObject::operator=(other);
  sollwert = other.sollwert;
  kvThermisch = other.kvThermisch;
  kvListe = other.kvListe;
  tempListe = other.tempListe;
  listsChanged();
  // This ends the life of anything getKurven returned earlier for this object.
  kurven.reset();
  return *this;
}

// Defaulted here, where mvkTSTRVKurven is a complete type, as destroying a std::unique_ptr to it
// requires.
mvkTSTRVEinstellung::~mvkTSTRVEinstellung() = default;

// Returns the kept curves while the list revision, kvThermisch, sollwert and the valve's kvs are
// those they were built from, and builds them anew otherwise. The reference holds until a rebuild
// or an assignment to this presetting.
const mvkTSTRVKurven& mvkTSTRVEinstellung::getKurven() const {
  // The cast is repeated only when the owner differs from the one the curves were built for.
  const auto* valve =
      kurven && kurven->owner == owner ? kurven->valve : dynamic_cast<const mvkArmatur*>(owner);
  // The owner affects the curves through kvs alone, so a change to an owner with equal kvs needs
  // no rebuild. 0 means that no upper limit is known.
  const double kvs = valve ? valve->kvs : 0;
  // The numbers are public: compare them with what the curves were built from (NaN never matches).
  if (kurven && kurven->listenRevision == listenRevision && kurven->kvThermisch == kvThermisch &&
      kurven->sollwert == sollwert && kurven->kvs == kvs)
    return *kurven;
  // The new set is filled aside and put in place at the end, so a build broken off by an exception
  // leaves the old set whole.
  auto k = std::make_unique<mvkTSTRVKurven>();
  k->listenRevision = listenRevision;
  k->kvThermisch = kvThermisch;
  k->sollwert = sollwert;
  k->kvs = kvs;
  k->owner = owner;
  k->valve = valve;
  k->generation = armaturKurvenNextGeneration();

  CLinearInterpolation measured;
  const int n = getPointCount();
  for (int i = 0; i < n; ++i) {
    double t = 0;
    double kv = 0;
    getPoint(i, t, kv);
    measured.AddValue(t, kv);
  }
  if (measured.GetSize() > 0) {
    CLinearInterpolation& curve = k->measured;
    const double firstT = measured.GetFirstX();
    if (firstT > 1.0) {
      // A curve of one point answers its kv at any temperature.
      const double firstKv =
          measured.GetSize() < 2 ? measured.GetFirstY() : armaturKurvenValue(measured, 0, true);
      // Limit the loop: a temperature read from a damaged file may be huge.
      const double end = std::floor(firstT) < 1000 ? std::floor(firstT) : 1000;
      // Fills in whole degrees below the first measured temperature: with a first point at 50.5
      // these are 0 to 49, and the measured points follow.
      for (int j = 0; j < end; ++j) {
        double y = measured.GetSize() < 2 ? firstKv : armaturKurvenValue(measured, j, true);
        // The limit applies to the filled-in points; the measured ones are added as they stand in
        // the list.
        if (kvs > 0 && kvs < y) y = kvs;
        curve.AddValue(j, y);
      }
    }
    for (int i = 0; i < measured.GetSize(); ++i) curve.AddValue(measured.GetX(i), measured.GetY(i));
    k->measuredOk = true;
    // The extension works on a copy because blending needs the measured curve without it.
    k->full = curve;
    extendCurve(k->full);
    // DBL_MAX is treated as Interpolate's sign that it has no answer, so one trial at 0 degrees
    // tells whether the curve is usable.
    k->fullOk = armaturKurvenValue(k->full, 0, true) != DBL_MAX;
    k->falling = armaturKurvenFalling(curve);
  }

  // Temperature over kv, from the first point at or above the set temperature down while kv rises.
  CLinearInterpolation& full = k->full;
  int start = -1;
  for (int i = 0; i < full.GetSize(); ++i)
    if (full.GetX(i) >= sollwert) {
      start = i;
      break;
    }
  if (start >= 0) {
    k->hasInverse = true;
    double previousKv = 0;
    for (int i = start; i >= 0; --i) {
      // Demanding a strict rise keeps the inverse unambiguous, with one temperature per kv. For
      // sollwert 57 and points 50/0.6, 55/0.3, 60/0.1 it starts at 60 and takes 0.1, 0.3, 0.6; the
      // filled-in degrees below 50 repeat 0.6 at most and end the walk.
      if (i != start && !(full.GetY(i) > previousKv)) break;
      k->inverse.AddValue(full.GetY(i), full.GetX(i));
      previousKv = full.GetY(i);
    }
  }
  auto kvAt = [&](double t) {
    if (!k->fullOk) return -1.0;
    const double kv = armaturKurvenValue(full, t, false);
    return kv == DBL_MAX ? -1.0 : kv;
  };
  k->kvAtZero = kvAt(0);
  k->kvAtSollwert = kvAt(sollwert);
  kurven = std::move(k);
  return *kurven;
}

// Hands out a copy, which the caller may change freely. The curve is overwritten even when the
// result is false.
bool mvkTSTRVEinstellung::buildCurve(CLinearInterpolation& curve, bool measuredOnly) const {
  const mvkTSTRVKurven& k = getKurven();
  curve = measuredOnly ? k.measured : k.full;
  return measuredOnly ? k.measuredOk : k.fullOk;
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

namespace {
// The inverse is extended past its ends, so a kv outside it can still give a temperature, even a
// negative one; findSollwert passes over pairs with negative temperatures.
double armaturKurvenTemperature(const mvkTSTRVKurven& k, double kv) {
  if (!k.hasInverse) return -1;
  const double t = armaturKurvenValue(const_cast<mvkTSTRVKurven&>(k).inverse, kv, false);
  return t == DBL_MAX ? -1 : t;
}
}  // namespace

double mvkTSTRVEinstellung::getTemperatureForKv(double kv) const {
  return armaturKurvenTemperature(getKurven(), kv);
}

// Here and in the searches einstellungen is taken to be sorted by rising sollwert: the front is
// the lowest, the back the highest.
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

// Reads the presetting with the highest set temperature and extends the curve past its ends,
// unlike getKvOnCurve.
double mvkArmaturTSTRV::getKvAtTemperature(double t) const {
  if (einstellungen.empty()) return -1;
  const mvkTSTRVKurven& k = einstellungen.back()->getKurven();
  if (!k.fullOk) return -1;
  const double kv = armaturKurvenValue(const_cast<mvkTSTRVKurven&>(k).full, t, false);
  return kv == DBL_MAX ? -1 : kv;
}

double mvkArmaturTSTRV::getKvMax() const {
  return einstellungen.empty() ? -1 : einstellungen.front()->getKurven().kvAtZero;
}

double mvkArmaturTSTRV::getKvAtFirstSollwert() const {
  return einstellungen.empty() ? -1 : einstellungen.front()->getKurven().kvAtSollwert;
}

// Looks for the set temperature at which the valve passes kv at temperature t. It finds the
// temperature at which each presetting passes kv and interpolates between the two neighbours that
// enclose t. A kv outside the first presetting's range is refused when strict and otherwise moved
// to the nearer limit.
bool mvkArmaturTSTRV::findSollwert(double kv, double t, double& sollwertOut, bool strict) const {
  sollwertOut = -1;
  if (einstellungen.empty()) return false;
  const mvkTSTRVKurven& first = einstellungen.front()->getKurven();
  const double kvMax = first.kvAtZero;
  const double kvLow = first.kvAtSollwert;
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
  // Each presetting's temperature is found once: neighbouring pairs share a presetting.
  const size_t n = einstellungen.size();
  const double tf = armaturKurvenTemperature(first, kv);
  double tp = tf;
  for (size_t i = 0; i + 1 < n; ++i) {
    const mvkTSTRVEinstellung& p = *einstellungen[i];
    const mvkTSTRVEinstellung& q = *einstellungen[i + 1];
    const double tq = armaturKurvenTemperature(q.getKurven(), kv);
    if (tp >= 0 && tq >= 0 && armaturKurvenAtLeast(t, tp, 0.01) && armaturKurvenAtMost(t, tq, 0.01) &&
        tp != tq) {
      // If the neighbours pass kv at 52 and 58 degrees and t is 55, f is 0.5, and set temperatures
      // of 50 and 60 give 55.
      double f = (t - tp) / (tq - tp);
      // The 0.01 tolerance lets t lie just outside the pair: 51.995 against 52 and 58 gives f of
      // about -0.0008, which becomes 0.
      f = f < 0 ? 0 : (f > 1 ? 1 : f);
      sollwertOut = p.sollwert + f * (q.sollwert - p.sollwert);
      return true;
    }
    tp = tq;
  }
  const double tl = tp;  // the last presetting's
  // No pair enclosed t, so the nearer end of the preselection is taken.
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

void mvkArmatur::prefetchForChoice(int step, double, double) const {
  if (step == 0) __builtin_prefetch(this);
}

// Meant to be called with rising steps, since each one reads lines that an earlier one asked for:
// the valve, its presettings, their curve sets, then the curves' end points. Prefetching affects
// speed, not results.
void mvkArmaturTSTRV::prefetchForChoice(int step, double kv, double t) const {
  if (step == 0) {
    __builtin_prefetch(this);
    __builtin_prefetch(&einstellungen);
    __builtin_prefetch(&sollwertAntwort.wahl);
    return;
  }
  if (step == 1) {
    for (const auto& e : einstellungen) __builtin_prefetch(e.get());
    return;
  }
  // The curves only when the kept answer is for another question.
  if (sollwertAntwort.kv == kv && sollwertAntwort.t == t) return;
  for (const auto& e : einstellungen) {
    // Reads the member directly, because getKurven could start a build in the middle of fetching
    // ahead.
    const mvkTSTRVKurven* k = e->kurven.get();
    if (k == nullptr) continue;
    if (step == 2) {
      __builtin_prefetch(k);
      __builtin_prefetch(&k->inverse);
    } else {
      k->inverse.PrefetchEnds();
      if (e == einstellungen.front()) k->full.PrefetchEnds();
    }
  }
}

// The kept answer holds only for the same question, kvs and number of presettings, and if each
// presetting still bears the mark chooseSollwert left on it.
bool mvkArmaturTSTRV::sollwertAntwortCurrent(double kv, double t) const {
  const SollwertAntwort& a = sollwertAntwort;
  // NaN never matches, so such a question is answered anew.
  if (a.nummer == 0 || a.kv != kv || a.t != t || a.kvs != kvs || a.einstellungen != einstellungen.size())
    return false;
  // A presetting put in, moved or replaced carries another number or place; the numbers are public.
  for (std::size_t i = 0; i < einstellungen.size(); ++i) {
    const mvkTSTRVEinstellung& e = *einstellungen[i];
    const mvkTSTRVEinstellung::AntwortMarke& m = e.antwortMarke;
    if (m.antwort != a.nummer || m.index != i || e.owner != this || e.listenRevision != m.listenRevision ||
        e.sollwert != m.sollwert || e.kvThermisch != m.kvThermisch)
      return false;
  }
  return true;
}

// Returns the valve's own kept answer, so the next call with another question overwrites what the
// reference shows. Copy it to compare two choices.
const mvkArmaturTSTRV::SollwertWahl& mvkArmaturTSTRV::chooseSollwert(double kv, double t) const {
  SollwertAntwort& a = sollwertAntwort;
  if (!sollwertAntwortCurrent(kv, t)) {
    // Cleared first, so that an answer left half written by an exception is not taken as current.
    a.nummer = 0;
    SollwertWahl& w = a.wahl;
    w.found = findSollwert(kv, t, w.sollwert, false);
    w.kvOnCurve = w.found ? getKvOnCurve(w.sollwert, t) : -1;
    w.kvAtFirstSollwert = getKvAtFirstSollwert();
    a.kv = kv;
    a.t = t;
    a.kvs = kvs;
    a.einstellungen = einstellungen.size();
    a.nummer = armaturKurvenNextGeneration();
    for (std::size_t i = 0; i < einstellungen.size(); ++i) {
      const mvkTSTRVEinstellung& e = *einstellungen[i];
      // The mark records the values the answer was computed from; since these numbers can be set
      // directly, comparing them is how a later change is noticed.
      e.antwortMarke = {a.nummer, e.listenRevision, e.sollwert, e.kvThermisch, i};
    }
  }
  return a.wahl;
}

// Returns a pointer into the kept curves, or null if s is out of range or no curve can be made. A
// non-null result can come with ok false, so callers have to test both. The pointer ends with a
// rebuild of the presetting's curves or, for a blend, with the next blend.
CLinearInterpolation* mvkArmaturTSTRV::curveForSollwert(double s, bool allowBlend, bool& ok) const {
  ok = false;
  if (einstellungen.empty() || s < getMinSollwert() || s > getMaxSollwert()) return nullptr;
  for (const auto& e : einstellungen)
    if (e->sollwert == s) {
      auto& k = const_cast<mvkTSTRVKurven&>(e->getKurven());
      ok = k.fullOk;
      return &k.full;
    }
  if (!allowBlend) return nullptr;
  for (size_t i = 0; i + 1 < einstellungen.size(); ++i) {
    const mvkTSTRVEinstellung& p = *einstellungen[i];
    const mvkTSTRVEinstellung& q = *einstellungen[i + 1];
    if (!(p.sollwert < s && q.sollwert > s)) continue;
    const mvkTSTRVKurven& pk = p.getKurven();
    const mvkTSTRVKurven& qk = q.getKurven();
    if (!pk.measuredOk || !qk.measuredOk) continue;
    ok = true;
    if (mischKurve && mischKurve->p == &p && mischKurve->q == &q &&
        mischKurve->pGeneration == pk.generation && mischKurve->qGeneration == qk.generation &&
        mischKurve->sollwert == s)
      return &mischKurve->curve;
    const CLinearInterpolation& pc = pk.measured;
    const CLinearInterpolation& qc = qk.measured;
    // The weight of the upper presetting: s 56 between 55 and 60 gives 0.2, so the blend is 0.8 of
    // p's kv plus 0.2 of q's.
    const double f = std::fabs((s - p.sollwert) / (q.sollwert - p.sollwert));
    // Interpolate only remembers its monotony check, so the kept curves serve.
    CLinearInterpolation& pf = const_cast<mvkTSTRVKurven&>(pk).falling;
    CLinearInterpolation& qf = const_cast<mvkTSTRVKurven&>(qk).falling;
    CLinearInterpolation blend;
    // This loop and the next take the falling points of both curves, so a bend in either one shows
    // in the blend.
    for (int k = 0; k < pf.GetSize(); ++k) {
      const double yq = armaturKurvenValue(qf, pf.GetX(k), false);
      if (yq != DBL_MAX) blend.AddValue(pf.GetX(k), (1 - f) * pf.GetY(k) + f * yq);
    }
    for (int k = 0; k < qf.GetSize(); ++k) {
      const double yp = armaturKurvenValue(pf, qf.GetX(k), false);
      if (yp != DBL_MAX) blend.AddValue(qf.GetX(k), (1 - f) * yp + f * qf.GetY(k));
    }
    // The falling points leave out a level start, so the blend gets a start of its own: the lower
    // first temperature with the larger first kv. It also ensures the point that extendCurve
    // needs.
    blend.AddValue(pc.GetFirstX() < qc.GetFirstX() ? pc.GetFirstX() : qc.GetFirstX(),
                   pc.GetFirstY() > qc.GetFirstY() ? pc.GetFirstY() : qc.GetFirstY());
    // Sorted; of two neighbours closer than 1e-6 the later one stays.
    blend.SortAndRemoveDuplicates(1e-6);
    auto m = std::make_shared<mvkTSTRVMischKurve>();
    m->p = &p;
    m->q = &q;
    m->pGeneration = pk.generation;
    m->qGeneration = qk.generation;
    m->sollwert = s;
    m->curve = blend;
    // The lower neighbour's kvThermisch shapes the blend's extension.
    p.extendCurve(m->curve);
    mischKurve = std::move(m);
    return &mischKurve->curve;
  }
  return nullptr;
}

// Gives the caller a copy to keep, emptied when there is no curve.
bool mvkArmaturTSTRV::buildCurveForSollwert(CLinearInterpolation& curve, double s, bool allowBlend) const {
  bool ok = false;
  const CLinearInterpolation* kept = curveForSollwert(s, allowBlend, ok);
  if (kept)
    curve = *kept;
  else
    curve.RemoveAll();
  return ok;
}

double mvkArmaturTSTRV::getKvOnCurve(double s, double t) const {
  bool ok = false;
  CLinearInterpolation* curve = curveForSollwert(s, true, ok);
  if (!ok || curve == nullptr || curve->GetSize() == 0) return -1;
  const double kv = curve->Interpolate(t, false);
  // Written as "less than" so that NaN also ends up as -1.
  return kv < DBL_MAX ? kv : -1;
}
