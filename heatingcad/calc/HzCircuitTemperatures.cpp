// The temperatures of a system's circuits: each component and segment takes the supply and return
// temperature of the circuit it lies in (a mixing valve opens a circuit of its own), end components
// compute their values at them; the mixing valves' secondary temperatures are checked.
#include "HzNetModel.h"
#include "HzRunLayout.h"
#include "HzValveParts.h"
#include "MvkSubStr.h"
#include "ReportUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace heating {
namespace {

constexpr float kHzRoomKelvin = 293.15f;
constexpr int kHzMixPositions = 5;

struct HzCircuitState {
  double supply = 0;
  double back = 0;
  int32_t option = 0;
  uint16_t index = 0;
};

void circuitSetPair(mvkNetBauteil* component, int supplyCode, int returnCode, double supply, double back) {
  if (!component) return;
  component->accessValue(supplyCode, &supply, 0);
  component->accessValue(returnCode, &back, 0);
}

void circuitAssign(mvkNetTeilstrecke& segment, const HzCircuitState& state) {
  auto put = [&](HzBerechnungsWerte& record) {
    record.supplyTemperature = static_cast<float>(state.supply);
    record.returnTemperature = static_cast<float>(state.back);
    record.value24 = state.index;
  };
  for (mvkNetBauteil* component : segment.bauteile)
    if (component->calcValues) put(*component->calcValues);
  put(segment.calcValues);
}

// The segment's end component prepares its record, takes the circuit value and computes its values;
// false when the segment has none.
bool circuitEndRoutine(mvkNetTeilstrecke& segment, int32_t option) {
  mvkNetBauteil* end = segment.getEndComponent();
  if (!end) return false;
  if (end->calcValues) end->calcValues->ResetValues();
  end->accessValue(161, &option, 0);
  end->calculate();
  return true;
}

bool circuitSameState(const HzCircuitState& a, const HzCircuitState& b) {
  return std::memcmp(&a.supply, &b.supply, sizeof a.supply) == 0 &&
         std::memcmp(&a.back, &b.back, sizeof a.back) == 0 && a.option == b.option && a.index == b.index;
}

bool circuitHoldsMixer(const mvkNetTeilstrecke& segment) {
  return segment.findComponentByType(kHzMischventil) != nullptr;
}

HzCircuitState circuitStart(const mvkNetAnlage& system) {
  HzCircuitState state;
  if (system.quelle) {
    state.supply = system.quelle->valueOf<double>(68);
    state.back = system.quelle->valueOf<double>(69);
    system.quelle->accessValue(160, &state.option, 0);
  }
  return state;
}

bool circuitWalked(const mvkNetFliessweg& path) {
  return !path.endBauteil || path.endBauteil->typeCode != kHzEndbauteil;
}

// The secondary temperatures a mixing valve is checked and calculated with: equal ones stand for
// the system's; rounded half up to three decimals.
std::pair<double, double> mixerSecondary(double systemSupply, double systemReturn, double secondarySupply,
                                         double secondaryReturn) {
  if (secondarySupply == secondaryReturn) {
    secondarySupply = systemSupply;
    secondaryReturn = systemReturn;
  }
  return {hzRoundTo(secondarySupply, 3), hzRoundTo(secondaryReturn, 3)};
}

}  // namespace

bool hzMixerTemperaturesPlausible(double systemSupply, double systemReturn, double secondarySupply,
                                  double secondaryReturn) {
  const double tps = hzRoundTo(systemSupply, 1);
  const double tpr = hzRoundTo(systemReturn, 1);
  const auto [ts, tr] = mixerSecondary(systemSupply, systemReturn, secondarySupply, secondaryReturn);
  if (tps > tpr) return hzRoundTo(ts, 1) <= tps && ts - 2.0 >= tr;
  if (tps < tpr) return tr - 2.0 >= ts && hzRoundTo(ts, 1) >= tps;
  return true;
}

double hzMixerPrimaryMassFlow(double secondaryMassFlow, double systemSupply, double systemReturn,
                              double secondarySupply, double secondaryReturn) {
  const auto [ts, tr] = mixerSecondary(systemSupply, systemReturn, secondarySupply, secondaryReturn);
  const double heatFlow = std::fabs(ts - tr) * hzHeatCapacityAt(0.5 * (ts + tr)) * secondaryMassFlow;
  const double primary =
      hzHeatCapacityAt(0.5 * (systemSupply + systemReturn)) * std::fabs(systemSupply - systemReturn);
  // Equal system temperatures (a strand inlet may carry no spread) or no medium: nothing to divide by.
  if (!(primary > 0)) return secondaryMassFlow;
  return heatFlow / primary;
}

void mvkNetAnlage::assignCircuitTemperatures() {
  if (!hasMixers) {
    // A segment lies on many paths: one of the system's own without an end component takes the same
    // state again to no effect (nothing but the end components computes on the way), so it is
    // assigned once per state.
    std::vector<char> assigned(teilstrecken.size(), 0);
    HzCircuitState last;
    // In a run the paths' positions tell an own segment and its number without a visit of the
    // segment: only those still to assign are read.
    RunLayout* layout = runLayout();
    if (layout && !layout->fits(*this)) layout = nullptr;
    for (size_t at = 0; at < fliesswege.size(); ++at) {
      mvkNetFliessweg* path = fliesswege[at];
      if (!circuitWalked(*path)) continue;
      const HzCircuitState state = circuitStart(*this);
      if (!circuitSameState(state, last)) std::fill(assigned.begin(), assigned.end(), 0), last = state;
      auto visit = [&](mvkNetTeilstrecke* segment, bool own, size_t number) {
        if (own && assigned[number]) return;
        circuitAssign(*segment, state);
        if (circuitEndRoutine(*segment, state.option) || !own) return;
        assigned[number] = 1;
      };
      if (layout) {
        for (uint32_t k = layout->pathStart[at]; k < layout->pathStart[at + 1]; ++k) {
          const uint32_t position = layout->pathSegments[k];
          visit(layout->segments[position], position < assigned.size(), position);
        }
        continue;
      }
      for (mvkNetTeilstrecke* segment : path->teilstrecken) {
        const bool own = ownsSegment(segment);
        visit(segment, own, own ? static_cast<size_t>(segment->number) : 0);
      }
    }
  } else {
    // Primary temperatures into the mixing valves, position by position along each path.
    for (mvkNetFliessweg* path : fliesswege) {
      if (!circuitWalked(*path)) continue;
      HzCircuitState state = circuitStart(*this);
      for (int at = 0; at < kHzMixPositions; ++at) {
        mvkNetBauteil* mixer = path->mischer[at];
        if (!mixer) continue;
        circuitSetPair(mixer, 82, 84, state.supply, state.back);
        circuitSetPair(path->gegenbauteile[at], 82, 84, state.supply, state.back);
        const HzCircuitState incoming = state;
        state.supply = mixer->valueOf<double>(85);
        state.back = mixer->valueOf<double>(87);
        if (state.supply <= 0 && state.back <= 0) {
          circuitSetPair(mixer, 86, 88, incoming.supply, incoming.back);
          circuitSetPair(path->gegenbauteile[at], 86, 88, incoming.supply, incoming.back);
          // The unset valve hands its incoming temperatures on to the next position.
          state = incoming;
        }
      }
    }
    // Along each path: a mixing valve opens the next circuit on the supply side, its partner closes it.
    for (mvkNetFliessweg* path : fliesswege) {
      if (!circuitWalked(*path)) continue;
      HzCircuitState state = circuitStart(*this);
      int position = 0;
      bool supplySide = true;
      for (mvkNetTeilstrecke* segment : path->teilstrecken) {
        const bool mixes = circuitHoldsMixer(*segment);
        if (supplySide) {
          circuitAssign(*segment, state);
          if (mixes) {
            if (position >= 0 && position < kHzMixPositions && path->mischer[position]) {
              mvkNetBauteil& mixer = *path->mischer[position];
              state.supply = mixer.valueOf<double>(85);
              state.back = mixer.valueOf<double>(87);
              mixer.accessValue(160, &state.option, 0);
            }
            ++state.index;
            ++position;
          }
          circuitEndRoutine(*segment, state.option);
        } else {
          if (mixes) {
            --state.index;
            --position;
            if (position >= 0 && position < kHzMixPositions && path->gegenbauteile[position]) {
              mvkNetBauteil& partner = *path->gegenbauteile[position];
              state.supply = partner.valueOf<double>(81);
              state.back = partner.valueOf<double>(83);
              partner.accessValue(160, &state.option, 0);
            }
          }
          circuitEndRoutine(*segment, state.option);
          circuitAssign(*segment, state);
        }
        if (segment->hasEndComponent()) supplySide = false;
      }
    }
  }
  for (mvkNetTeilstrecke* segment : HzSegmentsAhead(teilstrecken)) {
    // A pipe whose fixed size changed takes it at once.
    for (mvkNetBauteil* pipe : segment->unifyFixedDimensions()) pipe->setStartDimension();
    segment->sumComponentLoads();
    // Segments no circuit reached stand at room temperature.
    if (segment->calcValues.supplyTemperature == 0 && segment->calcValues.returnTemperature == 0) {
      HzCircuitState room;
      room.supply = kHzRoomKelvin;
      room.back = kHzRoomKelvin;
      room.index = segment->calcValues.value24;
      circuitAssign(*segment, room);
    }
  }
  checkPipeMaterials();
  recalculate();
  if (hasMixers)
    for (size_t i = 0; i < teilstrecken.size(); ++i)
      if (mvkNetBauteil* mixer = teilstrecken[i]->findComponentByType(kHzMischventil)) {
        auto index = static_cast<int32_t>(i);
        mixer->accessValue(161, &index, 0);
      }
  for (mvkNetTeilstrecke* segment : teilstrecken) segment->setMarked(false);
  if (hasMixers) sumMixingCircuits();
}

void mvkNetAnlage::sumMixingCircuits() {
  for (int at = kHzMixPositions - 1; at >= 0; --at)
    for (mvkNetFliessweg* path : fliesswege) {
      mvkNetBauteil* mixer = path->mischer[at];
      if (!mixer) continue;
      auto holder = std::find_if(path->teilstrecken.begin(), path->teilstrecken.end(),
                                 [mixer](const mvkNetTeilstrecke* s) { return s->containsComponent(mixer); });
      if (holder == path->teilstrecken.end() || holder + 1 == path->teilstrecken.end()) continue;
      mvkNetTeilstrecke& segment = **holder;
      mvkNetTeilstrecke& circuit = **(holder + 1);
      // The secondary circuit: the segments behind the valve that carry its index.
      HzBerechnungsWerte total;
      total.Reset();
      circuit.sumLoads(total, static_cast<uint16_t>(at + 1), false);
      const float heatFlow = circuit.calcValues.heatFlow;
      double secondary = circuit.calcValues.massFlow;
      mixer->calcValues->heatFlow = heatFlow;
      mixer->accessValue(100, &secondary, 0);
      fileMixerTemperatures(*mixer);
      double primary = hzMixerPrimaryMassFlow(secondary, supplyTemperature, returnTemperature,
                                              mixer->valueOf<double>(85), mixer->valueOf<double>(87));
      mixer->accessValue(96, &primary, 0);
      mixer->calculate();
      auto takeFlows = [&](mvkNetTeilstrecke& s) {
        s.calcValues.heatFlow = heatFlow;
        s.calcValues.massFlow = static_cast<float>(primary);
        s.prepareCalculation();
      };
      takeFlows(segment);
      mvkNetBauteil* partner = path->gegenbauteile[at];
      if (!partner) continue;
      partner->calcValues->heatFlow = heatFlow;
      partner->accessValue(100, &secondary, 0);
      partner->accessValue(96, &primary, 0);
      partner->calculate();
      for (mvkNetTeilstrecke* s : path->teilstrecken)
        if (s->containsComponent(partner)) takeFlows(*s);
    }
}

void mvkNetAnlage::checkPipeMaterials() {
  for (mvkNetTeilstrecke* segment : HzSegmentsAhead(teilstrecken)) {
    const mvkNetBauteil* first = segment->firstPipe();
    if (!first) continue;
    // The first pipe names the material the others are compared with (itself it matches): named
    // only for a segment with another pipe.
    std::string material;
    bool named = false;
    for (mvkNetBauteil* component : segment->bauteile) {
      HzPipeRecord record;
      if (component == first || component->typeCode != kHzRohr || !component->getPipeRecord(record)) continue;
      if (!named) material = first->getDisplayName(), named = true;
      if (component->getDisplayName() == material) continue;
      // The segment is no drawing object: the hint names none.
      getReportList()->addHint(33, hzLang("Hinweis Rohrmaterial"),
                               hzFormatLang("Ungleiche Rohrmaterialien in Teilstrecke %ld !",
                                            static_cast<long>(segment->number) + 1),
                               0, 0, nullptr);
    }
  }
}

void mvkNetAnlage::checkMixerTemperatures() {
  for (mvkNetFliessweg* path : fliesswege)
    for (mvkNetBauteil* mixer : path->mischer)
      if (mixer) fileMixerTemperatures(*mixer);
}

void mvkNetAnlage::fileMixerTemperatures(mvkNetBauteil& mixer) {
  if (hzMixerTemperaturesPlausible(supplyTemperature, returnTemperature, mixer.valueOf<double>(85),
                                   mixer.valueOf<double>(87)))
    return;
  getReportList()->addError(
      10, hzLang("Fehler Mischer"),
      hzFormatLang("Mischventil (Bauteil %ld): Sekundärtemperaturen sind nicht plausibel.",
                   static_cast<long>(mixer.number) + 1),
      0, 0, &mixer, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

}  // namespace heating
