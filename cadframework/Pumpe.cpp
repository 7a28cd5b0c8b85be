#include "PumpenKatalog.h"

#include "CadHelpers.h"
#include "CtrString.h"
#include "LinearInterpolation.h"
#include "MvkSubStr.h"

#include <strings.h>
#include <cfloat>
#include <vector>

namespace {

// Entry i of a ';'-separated value list; empty when the list has fewer entries.
std::string curveEntry(const std::string& list, int i) {
  size_t start = 0;
  for (int n = 0; n < i; ++n) {
    const size_t next = list.find(';', start);
    if (next == std::string::npos) return {};
    start = next + 1;
  }
  return list.substr(start, list.find(';', start) - start);
}

// Points from the first up to the first whose two entries are both missing or empty.
size_t curvePointCount(const std::vector<std::string>& flows, const std::vector<std::string>& heads) {
  size_t count = 0;
  while ((count < flows.size() && !flows[count].empty()) || (count < heads.size() && !heads[count].empty()))
    ++count;
  return count;
}

struct RegelungKeyword {
  int32_t mode;
  bool decentral;
  const char* key;
};
constexpr RegelungKeyword kRegelungKeywords[] = {
    {mvkPumpe::kCurve, true, "KENNLINIE|DEZENTRAL"},
    {mvkPumpe::kCurve, false, "KENNLINIE"},
    {mvkPumpe::kConstantPressure, false, "KONSTDRUCK"},
    {mvkPumpe::kProportionalPressure, false, "PROPDRUCK"},
    {mvkPumpe::kConstantOrProportional, false, "KONSTPROPDRUCK"},
};

}  // namespace

// ---- curve

int mvkPumpenKennlinie::getPointCount() const {
  std::vector<std::string> flowEntries, headEntries;
  splitString(flows, ";", flowEntries);
  splitString(heads, ";", headEntries);
  return static_cast<int>(curvePointCount(flowEntries, headEntries));
}

bool mvkPumpenKennlinie::getPoint(int i, double& flow, double& head) const {
  flow = mvkToDouble(curveEntry(flows, i));
  head = mvkToDouble(curveEntry(heads, i));
  return flow > 0 || head > 0;
}

double mvkPumpenKennlinie::getFirstHead() const {
  return mvkToDouble(curveEntry(heads, 0));
}

bool mvkPumpenKennlinie::fillInterpolation(CLinearInterpolation& table) const {
  table.RemoveAll();
  std::vector<std::string> flowEntries, headEntries;
  splitString(flows, ";", flowEntries);
  splitString(heads, ";", headEntries);
  const size_t count = curvePointCount(flowEntries, headEntries);
  for (size_t i = 0; i < count; ++i) {
    const double flow = i < flowEntries.size() ? mvkToDouble(flowEntries[i]) : 0;
    const double head = i < headEntries.size() ? mvkToDouble(headEntries[i]) : 0;
    table.AddValue(flow * 2.7777777777e-7, head * 100);
  }
  return count > 0;
}

// ---- pump

std::unique_ptr<mvkPumpe> mvkPumpe::copyFor(mvkPumpenSerie* owner) const {
  auto copy = std::make_unique<mvkPumpe>(owner);
  copy->name = name;
  copy->orderNumber = orderNumber;
  copy->voltage = voltage;
  copy->dpMin = dpMin;
  copy->dpMax = dpMax;
  copy->pressureRating = pressureRating;
  copy->tempMin = tempMin;
  copy->tempMax = tempMax;
  copy->tempShortTerm = tempShortTerm;
  copy->controlMode = controlMode;
  copy->decentral = decentral;
  copy->dn = dn;
  copy->dataSheet = dataSheet;
  copy->picture = picture;
  for (const auto& curve : curves) {
    mvkPumpenKennlinie* c = copy->addCurve();
    *c = *curve;
    c->pump = copy.get();
  }
  return copy;
}

std::string mvkPumpe::getHerstellerName() const {
  return serie && serie->manufacturer ? serie->manufacturer->name : std::string();
}

std::string mvkPumpe::getHerstellerKuerzel() const {
  return serie && serie->manufacturer ? serie->manufacturer->mmdKey : std::string();
}

std::string mvkPumpe::getSerienName() const {
  return serie ? serie->name : std::string();
}

std::string mvkPumpe::getRegelungKey() const {
  for (const RegelungKeyword& keyword : kRegelungKeywords)
    if (keyword.mode == controlMode && (controlMode != kCurve || keyword.decentral == (decentral != 0)))
      return keyword.key;
  return {};
}

void mvkPumpe::setRegelungFromKey(const std::string& key) {
  for (const RegelungKeyword& keyword : kRegelungKeywords) {
    if (::strcasecmp(key.c_str(), keyword.key) != 0) continue;
    controlMode = keyword.mode;
    if (keyword.decentral) decentral = 1;
    return;
  }
  controlMode = kNotSet;
}

std::string mvkPumpe::getRegelungText() const {
  static const char* const kTexts[] = {"Statische Kennlinie", "Konstant-Druckregelung",
                                       "Proportional-Druckregelung", "Konstant-/Prop.-Druckregelung"};
  if (controlMode < kCurve || controlMode > kConstantOrProportional) return {};
  return CtrString::translate(kTexts[controlMode]);
}

mvkPumpenKennlinie* mvkPumpe::getCurve(int i) const {
  return i >= 0 && static_cast<size_t>(i) < curves.size() ? curves[static_cast<size_t>(i)].get() : nullptr;
}

mvkPumpenKennlinie* mvkPumpe::addCurve() {
  curves.push_back(std::make_unique<mvkPumpenKennlinie>(this));
  return curves.back().get();
}

bool mvkPumpe::getKennlinie(int i, CLinearInterpolation& table) const {
  table.RemoveAll();
  const mvkPumpenKennlinie* curve = getCurve(i);
  return curve && curve->fillInterpolation(table);
}

mvkPumpenKennlinie* mvkPumpe::getMaxKennlinie() const {
  mvkPumpenKennlinie* best = nullptr;
  double bestHead = 0;
  for (const auto& curve : curves) {
    const double head = curve->getFirstHead();
    if (head > bestHead) {
      best = curve.get();
      bestHead = head;
    }
  }
  return best;
}

bool mvkPumpe::getControlCurve(double setHead, int proportionalFlag, CLinearInterpolation& table) const {
  table.RemoveAll();
  if (setHead > 100 * dpMax || setHead < 100 * dpMin) return false;
  const mvkPumpenKennlinie* curve = getMaxKennlinie();
  if (!curve || !curve->fillInterpolation(table)) return false;
  const double h = setHead;
  int treated = -1;
  for (int i = 0; i + 1 < table.GetSize(); ++i) {
    const double yi = table.GetY(i), yNext = table.GetY(i + 1);
    if (!(yi > h)) continue;
    if (yNext > h) {
      table.SetY(i, h);
    } else {
      // Where the segment to the next point comes down to the set head.
      const double xi = table.GetX(i), xNext = table.GetX(i + 1);
      const double xc = xNext + (xi - xNext) * (h - yNext) / (yi - yNext);
      if (xi < xc && xc < xNext) {
        const double yc = table.Interpolate(xc, false);
        table.SetX(i, xc);
        table.SetY(i, yc);
      }
    }
    treated = i;
  }
  const bool proportional = controlMode == kProportionalPressure ||
                            (controlMode == kConstantOrProportional && proportionalFlag != 0);
  if (proportional && treated >= 0) {
    CLinearInterpolation line;
    line.AddValue(0, h * 0.5);
    line.AddValue(table.GetX(treated), h);
    for (int j = 0; j <= treated; ++j) {
      const double y = line.Interpolate(table.GetX(j), false);
      if (y != DBL_MAX) table.SetY(j, y);
    }
  }
  return true;
}

// ---- series

mvkPumpe* mvkPumpenSerie::addPump() {
  pumps.push_back(std::make_unique<mvkPumpe>(this));
  return pumps.back().get();
}
