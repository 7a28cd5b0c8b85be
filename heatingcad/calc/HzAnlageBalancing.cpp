// Control sections of a system: the critical path behind a control level and the excess pressure passed
// to the next level's control components (the section's loss and valve: HzNetAnlageOps.cpp).
#include "CadHelpers.h"
#include "HeatingServices.h"
#include "HzNetModel.h"
#include "HzRunLayout.h"
#include "MvkSubStr.h"
#include "PipeMedium.h"
#include "ReportUtil.h"

#include <cfloat>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace heating {
namespace {

bool balanceIsTerminal(const mvkNetBauteil* component) {
  return component && component->typeCode == kHzEndbauteil;
}

// Index of the path's first segment at the level; -1 when none.
ptrdiff_t balanceLevelIndex(const mvkNetFliessweg& path, int32_t level) {
  for (size_t i = 0; i < path.teilstrecken.size(); ++i)
    if (path.teilstrecken[i]->regelEbene == level) return static_cast<ptrdiff_t>(i);
  return -1;
}

// The segment whose paths the critical-path search of the level compares: the path's first, or the one
// after the path's first segment of the level; null when there is none (the search finds nothing).
const mvkNetTeilstrecke* balanceCriticalSection(const mvkNetFliessweg& path, int32_t level) {
  if (path.teilstrecken.empty()) return nullptr;
  if (level <= 0) return path.teilstrecken.front();
  const ptrdiff_t at = balanceLevelIndex(path, level);
  if (at < 0 || static_cast<size_t>(at) + 1 >= path.teilstrecken.size()) return nullptr;
  return path.teilstrecken[static_cast<size_t>(at) + 1];
}

// The run's layout with the segments' values taken, when the paths at the positions hold more
// segments than the system has: their walks read the packed values (the balancing changes the
// controls' values, never a segment's); null otherwise.
mvkNetAnlage::RunLayout* balancePackedLayout(const mvkNetAnlage& system, const std::vector<uint32_t>& paths) {
  mvkNetAnlage::RunLayout* layout = system.runLayout();
  if (!layout || !layout->fits(system) || layout->segmentsOnPaths(paths) < layout->segments.size())
    return nullptr;
  layout->takeSums();
  return layout;
}

void balanceHint(mvkNetAnlage& system, const std::string& text, mvkNetBauteil* component) {
  system.getReportList()->addHint(2, hzLang("Hinweis Abgleich"), text, 0, 0, component, HUGE_VAL, HUGE_VAL,
                                  HUGE_VAL, true);
}

}  // namespace

mvkNetFliessweg* mvkNetAnlage::findCriticalFliesswegAtLevel(const mvkNetFliessweg& path,
                                                            const mvkNetBauteil* component, int32_t level,
                                                            float& loss) const {
  loss = 0;
  const mvkNetTeilstrecke* section = balanceCriticalSection(path, level);
  if (!section) return nullptr;
  float bestSum = -FLT_MAX, bestLoss = -FLT_MAX;
  mvkNetFliessweg* result = nullptr;
  const std::vector<uint32_t> candidates = fliesswegPositionsHolding(section);
  RunLayout* layout = balancePackedLayout(*this, candidates);
  for (uint32_t at : candidates) {
    mvkNetFliessweg* g = fliesswege[at];
    if (balanceIsTerminal(g->endBauteil)) continue;
    if (component && !fliesswegHolds(g, component)) continue;
    double l = 0, r = 0, m = 0;
    if (layout)
      layout->sectionLoss(at, level, l, r, m);
    else
      sumSectionLoss(*g, level, l, r, m);
    const float sum = static_cast<float>(l) + static_cast<float>(r);
    if (sum > bestSum) bestSum = sum, bestLoss = static_cast<float>(l), result = g;
  }
  loss = bestLoss;
  return result;
}

void mvkNetAnlage::balanceControlSection(const mvkNetFliessweg& critical, const mvkNetBauteil* pump,
                                         const mvkNetBauteil* control, int32_t level, float available) {
  const mvkNetTeilstrecke* section = nullptr;
  if (level > 0) {
    for (const mvkNetTeilstrecke* segment : critical.teilstrecken)
      if (segment->regelEbene == level && segment->regler == control) {
        section = segment;
        break;
      }
    if (!section) return;
  }
  const CPipeMedium* medium = getHzPipeMedium();
  // Only the paths through the section (or the pump) can pass the test below.
  std::vector<uint32_t> candidates;
  if (section) {
    candidates = fliesswegPositionsHolding(section);
  } else if (pump) {
    candidates = fliesswegPositionsHolding(pump);
  } else {
    candidates.resize(fliesswege.size());
    std::iota(candidates.begin(), candidates.end(), 0u);
  }
  RunLayout* layout = balancePackedLayout(*this, candidates);
  // The critical path behind a section, asked for every path whose next control is a strand outlet: it
  // depends on the section's paths and the values of their segments and controls, which only a
  // control's write below changes (an outlet's takes none), so it is kept until such a write.
  std::unordered_map<const mvkNetTeilstrecke*, const mvkNetFliessweg*> criticalBehind;
  std::unordered_map<const mvkNetBauteil*, size_t> pathsThroughPump;
  for (uint32_t at : candidates) {
    mvkNetFliessweg* f = fliesswege[at];
    if (balanceIsTerminal(f->endBauteil) || (pump && !fliesswegHolds(f, pump)) ||
        (section && !fliesswegHolds(f, section)))
      continue;
    double l = 0, r = 0, m = 0;
    if (layout)
      layout->sectionLoss(at, level, l, r, m);
    else
      sumSectionLoss(*f, level, l, r, m);
    const float d = available - static_cast<float>(l);
    mvkNetBauteil* k = nullptr;
    if (layout) {
      const std::vector<int32_t>& levels = layout->levels();
      const std::vector<mvkNetBauteil*>& controls = layout->controls();
      for (uint32_t n = layout->pathStart[at]; n < layout->pathStart[at + 1]; ++n)
        if (const uint32_t position = layout->pathSegments[n];
            levels[position] == level + 1 && controls[position]) {
          k = controls[position];
          break;
        }
    } else {
      for (const mvkNetTeilstrecke* segment : f->teilstrecken)
        if (segment->regelEbene == level + 1 && segment->regler) {
          k = segment->regler;
          break;
        }
    }
    if (k) {
      HzBerechnungsWerte values;
      k->getCalcValues(values);
      values.dpValve = d;
      double excess = d;
      if (k->accessValue(106, &excess, 1) != 0) criticalBehind.clear();
      if (k->typeCode == kHzStrangausgang) {
        auto [known, fresh] = criticalBehind.try_emplace(balanceCriticalSection(*f, level), nullptr);
        if (fresh) {
          float criticalLoss = 0;
          known->second = findCriticalFliesswegAtLevel(*f, pump, level, criticalLoss);
        }
        if (known->second == f) {
          mvkNetBauteil* head = findSectionValve(*f, level);
          if (head && head->typeCode == kHzDifferenzdruckregler) {
            const float set = roundHalfUpF(head->valueOf<float>(103), 0);
            const double circuit = roundToDecimals(head->valueOf<double>(150), 0);
            if (circuit + 1000 < set)
              balanceHint(
                  *this,
                  hzFormatLang(
                      "Der Solldruck des Differenzdruckreglers Nr. %ld (%.1f Pa) ist wesentlich größer als "
                      "der "
                      "Druckverlust im folgenden Regelkreis (%.1f Pa).\nDer nachgeschaltete Regelkreis lässt "
                      "sich "
                      "nicht hydraulisch abgleichen. Im Verbraucher (Nr. %ld) ist dafür keine Regelarmatur "
                      "vorhanden.\nDer überschüssige Druck führt zu einem höheren Massenstrom durch den "
                      "Verbraucher.\nAbhilfe: Auswahl eines Differenzdruckreglers mit geigneten "
                      "Einstellwerten "
                      "oder Prüfung/Erhöhung der Druckverluste am Regelkreis/Verbraucher.",
                      static_cast<long>(head->number) + 1, static_cast<double>(set), circuit,
                      static_cast<long>(k->number) + 1),
                  head);
          }
        } else {
          mvkNetBauteil* above = level != 0 ? findSectionValve(*f, level - 1) : nullptr;
          const bool regulated =
              above && (above->typeCode == kHzDifferenzdruckregler || above->typeCode == kHzStrangventil);
          mvkNetBauteil* firstPump = regulated ? nullptr : f->findComponentByType(kHzPumpe, -1);
          if (firstPump) {
            auto [counted, fresh] = pathsThroughPump.try_emplace(firstPump, 0);
            if (fresh) counted->second = fliesswegeHolding(firstPump).size();
            if (counted->second > 1)
              balanceHint(*this,
                          hzFormatLang("Regelabschnitt mit %s (Bauteil %ld) läßt sich nicht hydraulisch "
                                       "abgleichen.\nIm Netz ist keine Regelarmatur dafür vorhanden.\n",
                                       k->getDisplayName().c_str(), static_cast<long>(k->number) + 1),
                          k);
          }
        }
      } else {
        double ratio = 0;
        if (available != 0)
          ratio =
              k->typeCode == kHzWaermeverbraucher ? (d - k->valueOf<float>(47)) / available : d / available;
        k->accessValue(146, &ratio, 1);
        const double density = medium ? medium->GetDensity(values.temperature) : 0.0;
        values.kv =
            d > 0 && density > 0 ? static_cast<float>(m * 3600.0 / (density * std::sqrt(d * 1e-05))) : 0.0f;
        k->applyRequiredKv(values);
        criticalBehind.clear();
      }
    }
    if (layout)
      layout->sumPath(at, *f);
    else
      f->sumSegmentValues();
  }
}

}  // namespace heating
