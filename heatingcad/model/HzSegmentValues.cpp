// A segment's calculation values gathered from its components, its summed loads and the sizing steps
// it drives.
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "PipeMedium.h"
#include "ReportUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace heating {
namespace {

constexpr uint16_t kSegmentBendMarker = 0x55AA;

// The current system's messages, else the container's; none without a container.
mvkReportUtil* segmentMessages() {
  mvkNetContainer* network = getHzNetContainer();
  if (!network) return nullptr;
  if (network->currentAnlage) return network->currentAnlage->getReportList();
  return network->getReportList();
}

void segmentFile(const mvkNetTeilstrecke& segment, bool error, const char* title, const std::string& text) {
  mvkReportUtil* messages = segmentMessages();
  if (!messages) return;
  const std::string body = hzFormatLang("Teilstrecke-Nr: %d", segment.number + 1) + "\n" + text;
  // The segment is no component: the message names no object of the drawing.
  if (error)
    messages->addError(22, hzLang(title), body, 0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  else
    messages->addHint(22, hzLang(title), body, 0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

void segmentFileFailure(const mvkNetTeilstrecke& segment, const char* step) {
  segmentFile(segment, true, "Fehler Nennweite", hzLang(step));
}

bool segmentIsFailure(int result) {
  return result < 0 && result != -5 && result != -1;
}

float segmentFluidDensity(float temperature) {
  const CPipeMedium* medium = getHzPipeMedium();
  return medium ? static_cast<float>(medium->GetDensity(temperature)) : 0.0f;
}

// The step on every component in order; false when one failed (filed once).
bool segmentSizingStep(const mvkNetTeilstrecke& segment, int (mvkNetBauteil::*step)(), const char* failure) {
  bool result = true;
  for (mvkNetBauteil* component : segment.bauteile) {
    if (!component || !segmentIsFailure((component->*step)())) continue;
    if (result) segmentFileFailure(segment, failure);
    result = false;
  }
  return result;
}

Rohr* segmentFirstPipe(const std::vector<mvkNetBauteil*>& components) {
  for (mvkNetBauteil* component : components)
    if (component && component->typeCode == kHzRohr)
      if (auto* pipe = dynamic_cast<Rohr*>(component)) return pipe;
  return nullptr;
}

}  // namespace

void mvkNetTeilstrecke::getBendCounts(int32_t& c45, int32_t& c90) const {
  float asFloat = 0;
  std::memcpy(&asFloat, pipeRecord.bends, sizeof asFloat);
  uint16_t marker = 0;
  std::memcpy(&marker, pipeRecord.bends + 2, sizeof marker);
  if (marker == kSegmentBendMarker || !(asFloat < 1e10f)) {
    c45 = pipeRecord.bends[0];
    c90 = pipeRecord.bends[1];
    return;
  }
  // The older form holds the bends' summed coefficient.
  const CHeizungConfig* config = getHeizungConfig();
  const float zeta90 = config ? config->zetaBend90 : 0.7f;
  c45 = 0;
  const double count = zeta90 != 0 && std::isfinite(asFloat) ? std::floor(asFloat / zeta90 + 0.5) : 0;
  c90 = static_cast<uint8_t>(count >= 0 && count < 256 ? static_cast<int>(count) : 0);
}

float mvkNetTeilstrecke::getBendZeta() const {
  int32_t c45 = 0, c90 = 0;
  getBendCounts(c45, c90);
  const CHeizungConfig* config = getHeizungConfig();
  const float zeta90 = config ? config->zetaBend90 : 0.7f;
  const float zeta45 = config ? config->zetaBend45 : 0.3f;
  return zeta90 * static_cast<float>(c90) + zeta45 * static_cast<float>(c45);
}

void mvkNetTeilstrecke::prepareCalculation() {
  HzBerechnungsWerte& v = calcValues;
  v.length = v.height = v.value6 = v.area = v.velocity = v.roughness = v.rValue = v.dpFriction = 0;
  v.dpValve = v.dpSingle = v.dpApparatus = v.value21 = 0;
  v.dn = -1;
  v.side = -1;
  v.zeta = extraZeta;
  for (mvkNetBauteil* component : bauteile) {
    if (!component) continue;
    component->calculate();
    HzBerechnungsWerte r;
    component->getCalcValues(r);
    v.length += r.length;
    v.height += r.height;
    if (component->typeCode == kHzRohr) {
      if (v.dn > 0 && v.dn != r.dn)
        v.dn = 0;
      else if (v.dn < 0)
        v.dn = r.dn;
      v.area = std::max(v.area, r.area);
      v.value6 = std::max(v.value6, r.value6);
      v.side = std::max(v.side, r.side);
      v.velocity = std::max(v.velocity, r.velocity);
      v.rValue = std::max(v.rValue, r.rValue);
      v.dpFriction += r.dpFriction;
    } else if (bauteile.size() == 1) {
      v.dn = r.dn;
    }
    v.zeta += r.zeta;
    v.dpSingle += r.dpSingle;
    v.dpValve += r.dpValve;
    v.dpApparatus += r.dpApparatus;
    v.value21 += r.value21;
  }
  if (pipeRecord.value6Override != 0) v.value6 = pipeRecord.value6Override;
  if (pipeRecord.lengthOverride != 0) {
    v.length = pipeRecord.lengthOverride;
    v.height = pipeRecord.heightOverride;
    v.dpFriction = v.rValue * pipeRecord.lengthOverride;
  }
  v.dpApparatus += pipeRecord.extraApparatusLoss;
  const CHeizungConfig* config = getHeizungConfig();
  const int surcharge = config ? config->surchargePercent : 0;
  if (surcharge == 0) {
    float bends = 0;
    std::memcpy(&bends, pipeRecord.bends, sizeof bends);
    // The medium's table is read only for a segment with bends or the tees' coefficients.
    const float density = bends != 0 || extraZeta != 0 ? segmentFluidDensity(v.temperature) : 0.0f;
    if (bends != 0) {
      const float zetaBends = getBendZeta();
      v.zeta += zetaBends;
      v.dpSingle += density * zetaBends * v.velocity * v.velocity * 0.5f;
    }
    if (extraZeta != 0) v.dpSingle += density * extraZeta * v.velocity * v.velocity * 0.5f;
  } else {
    v.dpFriction = v.rValue * v.length;
    v.dpSingle = static_cast<float>(surcharge) * v.dpFriction / 100.0f;
  }
}

void mvkNetTeilstrecke::sumLoads(HzBerechnungsWerte& accumulator, uint16_t circuitKey, bool chained) {
  if (circuitKey != calcValues.value24) return;
  HzBerechnungsWerte following;
  following.Reset();
  if (calcValues.flag == 0)
    for (mvkNetTeilstrecke* next : folgestrecken) {
      if (!next) continue;
      following.ResetValues();
      next->sumLoads(following, circuitKey, chained);
      calcValues.heatFlow += following.heatFlow;
      calcValues.massFlow += following.massFlow;
      if (!chained) calcValues.value2 += following.value2;
    }
  calcValues.calculate();
  if (calcValues.value2 == 0) calcValues.value2 = calcValues.massFlow;
  if (pipeRecord.loadPercent >= 1 && pipeRecord.loadPercent <= 100)
    calcValues.massFlow = static_cast<float>(pipeRecord.loadPercent) * calcValues.value2 / 100.0f;
  accumulator.heatFlow += calcValues.heatFlow;
  accumulator.massFlow += calcValues.massFlow;
  if (!chained) accumulator.value2 += calcValues.value2;
  calcValues.flag = 1;
}

void mvkNetTeilstrecke::sumComponentLoads() {
  calcValues.ResetValues();
  for (mvkNetBauteil* component : bauteile) {
    if (!component) continue;
    component->clearCalcValues();
    component->calculate();
    HzBerechnungsWerte r;
    component->getCalcValues(r);
    calcValues.heatFlow += r.heatFlow;
    calcValues.massFlow += r.massFlow;
  }
}

void mvkNetTeilstrecke::distributeLoads() {
  for (mvkNetBauteil* component : bauteile) {
    if (!component) continue;
    HzBerechnungsWerte r;
    component->getCalcValues(r);
    r.heatFlow = calcValues.heatFlow;
    r.massFlow = calcValues.massFlow;
    component->setCalcValues(r);
  }
}

void mvkNetTeilstrecke::spreadPipeVelocity() {
  float velocity = 0;
  Rohr* pipe = segmentFirstPipe(bauteile);
  if (pipe) {
    pipe->calculateValues();
    velocity = pipe->calcValues->velocity;
  }
  for (mvkNetBauteil* component : bauteile) {
    // The first pipe keeps its velocity: calculated again from the same values, it would come out the same.
    if (!component || component == pipe) continue;
    component->calcValues->velocity = velocity;
    component->calculateValues();
  }
}

std::vector<mvkNetBauteil*> mvkNetTeilstrecke::unifyFixedDimensions() {
  festDn = 0;
  std::vector<mvkNetBauteil*> changed;
  const char* hintTitle = "Hinweis Nennweite";
  auto hint = [this, hintTitle] {
    segmentFile(
        *this, false, hintTitle,
        hzLang("- Festgesetzte Dimension war für einzelne Bauteile der Teilstrecke unterschiedlich.") + "\n" +
            hzFormatLang("- Dimension wurde automatisch auf DN%d korrigiert.", festDn));
  };
  bool filed = false;
  for (mvkNetBauteil* component : bauteile) {
    if (!component || component->typeCode != kHzRohr || component->fixedDn == 0) continue;
    if (festDn == 0 || festDn == component->fixedDn) {
      festDn = component->fixedDn;
    } else {
      component->fixedDn = festDn;
      changed.push_back(component);
      if (!filed) hint(), filed = true;
    }
  }
  if (festDn != 0) {
    filed = false;
    for (mvkNetBauteil* component : bauteile) {
      if (!component || component->typeCode != kHzRohr || component->fixedDn != 0) continue;
      component->fixedDn = festDn;
      changed.push_back(component);
      if (!filed) hint(), filed = true;
    }
  }
  return changed;
}

bool mvkNetTeilstrecke::resetDimensions() {
  unifyFixedDimensions();
  return segmentSizingStep(*this, &mvkNetBauteil::setStartDimension,
                           "- Fehler beim Zurücksetzen der Dimensionen:");
}

void mvkNetTeilstrecke::determineMassFlow() {
  HzBerechnungsWerte total;
  total.Reset();
  sumLoads(total, calcValues.value24, false);
  distributeLoads();
  spreadPipeVelocity();
}

bool mvkNetTeilstrecke::increaseDimensions() {
  if (festDn != 0) return true;
  return segmentSizingStep(*this, &mvkNetBauteil::increaseDimension,
                           "- Fehler beim Erhöhen der Dimensionen:");
}

bool mvkNetTeilstrecke::adjustDimensions() {
  return segmentSizingStep(*this, &mvkNetBauteil::adoptDimension, "- Fehler beim Anpassen der Dimensionen:");
}

double mvkNetTeilstrecke::getMaxTemperature() const {
  const Rohr* pipe = segmentFirstPipe(bauteile);
  const double value = pipe ? pipe->getMaxTemperature() : 0;
  return value > 0 ? value : 0;
}

double mvkNetTeilstrecke::getMinTemperature() const {
  const Rohr* pipe = segmentFirstPipe(bauteile);
  const double value = pipe ? pipe->getMinTemperature() : 0;
  return value > 0 ? value : 0;
}

}  // namespace heating

bool mvkNetContainer::prepareCalculation() {
  if (fliesswege.empty()) return true;
  heating::mvkNetFliessweg* registry = fliesswege.front();
  for (heating::mvkNetTeilstrecke* segment : registry->teilstrecken)
    if (segment) segment->adjustDimensions();
  for (heating::mvkNetTeilstrecke* segment : registry->teilstrecken)
    if (segment) segment->prepareCalculation();
  for (size_t i = 1; i < fliesswege.size(); ++i)
    if (fliesswege[i]) fliesswege[i]->sumSegmentValues();
  return true;
}
