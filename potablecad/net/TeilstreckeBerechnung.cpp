#include "Config1988.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "SameBits.h"
#include "Teilstrecke.h"
#include "WaterProperties.h"
#include "ZetaReferenz.h"

#include <cmath>
#include <typeinfo>

namespace {
// The water temperature of a segment: warm when its medium flags say hot.
float teilstreckeTemperature(uint16_t mediumFlags) {
  const C1988Config& config = getC1988Config();
  return static_cast<float>((mediumFlags & kTwWarm) ? config.tempHotWater : config.tempColdWater);
}

// The friction gradient of the segment's last calculation (Pa/m), 0 without length.
double teilstreckeGradient(const mvkNetTeilstrecke& segment, float length) {
  return length > 0 ? segment.calcRecord.frictionLoss / length : 0.0;
}

// The messages of the network and of its current installation: a calculation that adds one must run
// every time it did.
size_t teilstreckeMessageCount() {
  mvkNetContainer* network = getNetContainer();
  if (!network) return 0;
  size_t count = 0;
  if (mvkReportUtil* own = network->getReportList()) count += own->getCount();
  if (network->currentAnlage)
    if (mvkReportUtil* installation = network->currentAnlage->getReportList())
      count += installation->getCount();
  return count;
}

// A plain pipe outside circulation comes out of its design check the same however often it runs, so
// the check ahead of the component loop serves the loop too, as long as only tees and fittings come
// before it (they write their own records and the segments' extra zetas, nothing the pipe reads).
bool teilstreckePipeCheckedAhead(const mvkNetTeilstrecke& segment, const mvkNetBauteil* pipe) {
  if (typeid(*pipe) != typeid(Rohr) || pipe->zirkRecord) return false;
  for (const mvkNetBauteil* component : segment.bauteile) {
    if (component == pipe) return true;
    if (component->typeCode != kTwTstueck && component->typeCode != kTwFormstueck) return false;
  }
  return false;
}

// The pipe of a draw-off point's neighbour: the neighbour itself, or for a wall outlet its first
// neighbouring pipe.
mvkNetBauteil* teilstreckeFeedingPipe(mvkNetBauteil* neighbour) {
  if (!neighbour) return nullptr;
  if (neighbour->isRohr()) return neighbour;
  if (neighbour->typeCode != kTwDose) return nullptr;
  for (int i = 0; i < neighbour->getNeighbourCount(); ++i)
    if (mvkNetBauteil* pipe = neighbour->getNeighbour(i); pipe && pipe->isRohr()) return pipe;
  return nullptr;
}

// A draw-off point with a height of its own lengthens the pipes that feed it by that height, spread
// over the drawn lengths of their segments (unless a length was entered there).
void teilstreckeAddDrawOffLength(mvkNetTeilstrecke& segment) {
  mvkNetBauteil* point = segment.findBauteil(kTwVerbraucher);
  if (!point || point->queryConnection(6, nullptr, nullptr) == 0) return;
  float extra = 0;
  point->queryConnection(5, &extra, nullptr);
  if (!(extra > 0)) return;
  for (int i = 0; i < point->getNeighbourCount(); ++i) {
    mvkNetBauteil* pipe = teilstreckeFeedingPipe(point->getNeighbour(i));
    if (!pipe) continue;
    mvkNetTeilstrecke* feeding = pipe->owningSegment;
    if (!feeding)
      if (mvkNetContainer* network = getNetContainer()) feeding = network->findTeilstreckeOf(pipe);
    if (!feeding || feeding->hasPipeWithEnteredLength()) continue;
    feeding->distributeBauteilValue(feeding->getLength() + extra);
  }
}
}  // namespace

namespace {
uint64_t teilstreckeLengthEdits = 0;
// Advanced by every calculate and every invalidation; the clock at the last invalidation.
uint64_t teilstreckeCalcClock = 0;
uint64_t teilstreckeDirtyAt = 0;
}  // namespace

int mvkNetTeilstrecke::calculate() {
  const bool warm = (calcRecord.mediumFlags & kTwWarm) != 0;
  const uint64_t lengthEdits = teilstreckeLengthEdits;
  bool local = true;
  // The segment's length as getLength sums it; it holds after a calculation that kept to itself.
  float length = 0;
  const float temperature = teilstreckeTemperature(calcRecord.mediumFlags);
  const double peakFlow = calcRecord.peakFlow;
  const bool wasSized = calcRecord.sized;
  calcRecord.Reset();
  calcRecord.mediumFlags = kTwUnbekannt;
  calcRecord.peakFlow = peakFlow;
  calcRecord.sized = wasSized;

  mvkNetBauteil* checkedAhead = nullptr;
  if (mvkNetBauteil* pipe = firstPipe()) {
    pipe->checkDesign();
    calcRecord.velocity = pipe->calcRecord->velocity;
    dimension = pipe->dimension;
    if (teilstreckePipeCheckedAhead(*this, pipe)) checkedAhead = pipe;
  }
  for (mvkNetBauteil* component : bauteile) {
    // Fittings and valves take the segment's size before they calculate with it.
    if (!component->isRohr()) component->dimension = dimension;
    if (component != checkedAhead) component->checkDesign();
    local = local && component->owningSegment == this && component->designCheckStaysLocal();
    length += component->getPipeLength();
    if (component->medium != 0 && component->medium != kTwUnbekannt)
      calcRecord.mediumFlags = component->medium;
    const BerechnungsWerte& values = *component->calcRecord;
    calcRecord.height += values.height;
    calcRecord.zetaSum += values.zetaSum;
    calcRecord.constantLoss += values.constantLoss;
    calcRecord.additionalLoss += values.additionalLoss;
    calcRecord.frictionLoss += values.frictionLoss;
    calcRecord.supplyPressure += values.supplyPressure;
    calcRecord.minFlowPressure += values.minFlowPressure;
    calcRecord.pressureGain += values.pressureGain;
  }
  for (mvkNetBauteil* component : bauteile)
    component->calcRecord->singleLoss =
        zetaPressureLoss(component->calcRecord->zetaSum, temperature, calcRecord.velocity);

  if (location.values[0] > 0) calcRecord.constantLoss += location.values[0];
  const int surcharge = getC1988Config().surcharge;
  if (surcharge < 1) {
    calcRecord.zetaSum += getBendZeta() + additionalZeta;
    calcRecord.singleLoss = zetaPressureLoss(calcRecord.zetaSum, temperature, calcRecord.velocity);
  } else {
    calcRecord.zetaSum = 0;
    calcRecord.singleLoss = static_cast<float>(surcharge) / 100.0f * calcRecord.frictionLoss;
  }
  if (additionalLoss > 0) calcRecord.additionalLoss += additionalLoss;

  teilstreckeAddDrawOffLength(*this);
  calcStamp = ++teilstreckeCalcClock;
  calcSelfContained = local && teilstreckeLengthEdits == lengthEdits;
  calcWarm = warm;
  calcLength = length;
  // What it wrote outside may change any segment's inputs.
  if (!calcSelfContained) teilstreckeDirtyAt = calcStamp;
  return 1;
}

uint64_t mvkNetTeilstrecke::calcClock() {
  return teilstreckeCalcClock;
}

void mvkNetTeilstrecke::invalidateCalculations() {
  teilstreckeDirtyAt = ++teilstreckeCalcClock;
}

bool mvkNetTeilstrecke::calculationsLocalSince(uint64_t since) {
  return teilstreckeDirtyAt <= since;
}

void mvkNetTeilstrecke::setPipeSizeAndCalculate(int size, uint64_t since) {
  // Set right before the last calculation to a size of the table (the fit leaves it), the segment's
  // one pipe and its other components hold the sizes the setting gives them again.
  if (sizeSetTo == size && dimension.dn == size && !dimension.fixed && calcStamp == sizeSetClock + 1 &&
      calculationRepeats(since))
    return;
  setPipeSize(size, false);
  calculate();
}

bool mvkNetTeilstrecke::calculationRepeats(uint64_t since) const {
  return calcSelfContained && calcStamp > since && calcStamp > teilstreckeDirtyAt &&
         ((calcRecord.mediumFlags & kTwWarm) != 0) == calcWarm;
}

uint64_t mvkNetTeilstrecke::lengthEditCount() {
  return teilstreckeLengthEdits;
}

void mvkNetTeilstrecke::distributeBauteilValue(float total) {
  ++teilstreckeLengthEdits;
  if (!(total > 0)) {
    for (mvkNetBauteil* component : bauteile) component->setEnteredLength(0);
    return;
  }
  float drawn = 0;
  for (const mvkNetBauteil* component : bauteile) drawn += component->getDrawnLength();
  if (!(drawn > 0)) return;
  for (mvkNetBauteil* component : bauteile) {
    const float own = component->getDrawnLength();
    if (own > 0) component->setEnteredLength(own * total / drawn);
  }
}

float mvkNetTeilstrecke::getBendZeta() {
  // Most segments have no bends: no walk for the first pipe then.
  if (location.ints[0] <= 0 && location.ints[1] <= 0) return 0;
  int bends45 = 0, bends90 = 0;
  getBendCounts(bends45, bends90);
  if (!firstPipe() || (bends45 <= 0 && bends90 <= 0)) return 0;
  float zeta45 = 0, zeta90 = 0;
  switch (getC1988Config().method) {
    case C1988Config::kDin1988_3:
    case C1988Config::kVewin:
      zeta45 = 0.3f;
      zeta90 = 0.7f;
      break;
    case C1988Config::kDin1988_300:
    case C1988Config::kSvgw: {
      std::string source;
      getZetaSource(source);
      const auto size = static_cast<int16_t>(dimension.dn);
      ZetaResult result;
      if (CZetaReferenz::GetInstance().LookupZeta(nullptr, source.c_str(), "W45", size, result))
        zeta45 = static_cast<float>(result.zeta);
      if (CZetaReferenz::GetInstance().LookupZeta(nullptr, source.c_str(), "W90", size, result))
        zeta90 = static_cast<float>(result.zeta);
      break;
    }
    default:
      break;
  }
  return zeta45 * static_cast<float>(bends45) + zeta90 * static_cast<float>(bends90);
}

bool mvkNetTeilstrecke::sizeByGradient(int32_t startSize, int32_t largestSize, double targetGradient,
                                       bool keepLarger, SizeGradientMemo* memo) {
  if (dimension.fixed || !firstPipe()) {
    for (mvkNetBauteil* component : bauteile) component->dimension = dimension;
    calculate();
    return false;
  }
  int size = startSize;
  int first = 0;
  bool hasFirst = false;
  double maxVelocity = 0;
  if (!memo) {
    hasFirst = getDefaultPipeSize(first);
    getMaxVelocity(maxVelocity);
  } else {
    if (!memo->defaultSizeKnown) {
      memo->hasDefaultSize = getDefaultPipeSize(memo->defaultSize);
      memo->defaultSizeKnown = true;
    }
    hasFirst = memo->hasDefaultSize;
    first = memo->defaultSize;
    if (location.values[1] > 0) {
      // Set on the segment: asked as it stands.
      getMaxVelocity(maxVelocity);
    } else {
      if (!memo->maxVelocityKnown) {
        getMaxVelocity(memo->maxVelocity);
        memo->maxVelocityKnown = !maxVelocityReadsValves();
      }
      maxVelocity = memo->maxVelocity;
    }
  }
  if (hasFirst && first > size) size = first;
  // The next enabled size of the table; the memo keeps the answers of getNextPipeSize.
  auto nextSize = [&](int& at) {
    if (!memo) return getNextPipeSize(at);
    for (const auto& [from, to] : memo->nextSizes)
      if (from == at) {
        // A size found is larger.
        if (to == from) return false;
        at = to;
        return true;
      }
    const int from = at;
    const bool found = getNextPipeSize(at);
    memo->nextSizes.emplace_back(from, at);
    return found;
  };
  const float length = getLength();

  if (targetGradient > 0) {
    if (memo && !(sameBits(memo->length, length) && sameBits(memo->peakFlow, calcRecord.peakFlow))) {
      memo->length = length;
      memo->peakFlow = calcRecord.peakFlow;
      memo->gradients.clear();
    }
    // The size the segment's values were last calculated at (-1: not in this call).
    int calculatedAt = -1;
    auto calculateAt = [&](int at) {
      setPipeSizeAndCalculate(at, memo ? memo->keepSince : UINT64_MAX);
      calculatedAt = at;
    };
    auto gradientAt = [&](int at) {
      if (memo)
        for (const auto& [known, gradient] : memo->gradients)
          if (known == at) return gradient;
      const size_t messages = teilstreckeMessageCount();
      calculateAt(at);
      const double gradient = teilstreckeGradient(*this, length);
      if (memo && teilstreckeMessageCount() == messages) memo->gradients.emplace_back(at, gradient);
      return gradient;
    };
    int previous = -1;
    while (true) {
      if (largestSize > 0 && size >= largestSize) {
        calculateAt(size);
        break;
      }
      const double gradient = gradientAt(size);
      if (gradient <= targetGradient) {
        int chosen = size;
        if (!keepLarger && previous >= 0) {
          const double previousGradient = gradientAt(previous);
          if (std::fabs(previousGradient - targetGradient) <= std::fabs(gradient - targetGradient))
            chosen = previous;
        }
        calculateAt(chosen);
        break;
      }
      previous = size;
      if (!nextSize(size)) {
        if (calculatedAt != size) calculateAt(size);
        break;
      }
    }
    if (std::fabs(calcRecord.velocity) <= maxVelocity || maxVelocity <= 0) return true;
  }

  // No target, or still too fast: the first size from here within the maximum velocity.
  while (true) {
    setPipeSize(size, false);
    calculate();
    if (std::fabs(calcRecord.velocity) <= maxVelocity) return true;
    if (!nextSize(size)) return false;
  }
}
