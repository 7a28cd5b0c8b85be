/*
 * Balances and sizes the closed pipe loops of a network and collects the pipe chains that close
 * them. sizeRingMains drives marking, checks and sizing; sizeRingMain alternates between solving a
 * loop for its flows and enlarging its pipes until the pressure and velocity limits hold or no
 * pipe can grow. The solver writes trial flows into the segments, recalculates them and reads
 * their losses back, so the segment records are its working state. The front segment of a ring is
 * its closure and comes last in the solver's vectors. Solver flows are in l/s, while the segment
 * records hold a thousandth of that number.
 */
#include "RingMains.h"

#include "Config1988.h"
#include "Fliessweg.h"
#include "FluxContainer.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "Nutzungseinheit.h"
#include "PartialFlux.h"
#include "ReportUtil.h"
#include "ShMatrix.h"
#include "Teilstrecke.h"
#include "VenturiRings.h"
#include "Verbraucher.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

namespace {

constexpr int kRingMainsMaxIterations = 100;
// Compared with the root of the summed squares of the loop residual and all node residuals, so
// both kinds of equation must be met together.
constexpr double kRingMainsNormLimit = 0.0001;
constexpr uint32_t kRingMainsCountedDrawOff = PartialFlux::kDrawOff | PartialFlux::kCounted;

// Expects the text already translated, while the title is translated here. Without a report list
// the error is dropped, and without a ring it is filed under number 0.
void ringMainsError(const char* title, const std::string& text, const mvkNetFliessweg* ring) {
  if (mvkReportUtil* list = getRingReportList())
    list->addError(1, langText(title), text, ring ? ring->number : 0, 0, nullptr, HUGE_VAL, HUGE_VAL,
                   HUGE_VAL, false);
}

// Keeps the records of the components in step with their segment's. The flow is in the unit of the
// records, so values in l/s must be divided by 1000 first.
void ringMainsSetFlow(mvkNetTeilstrecke& segment, double flow) {
  segment.calcRecord.peakFlow = flow;
  for (mvkNetBauteil* component : segment.bauteile)
    if (component->calcRecord) component->calcRecord->peakFlow = flow;
}

void ringMainsSelectAndCalculate(mvkNetTeilstrecke& segment) {
  segment.selectPipeSize();
  segment.calculate();
}

// A segment's share of its section's resistance: |0.01 × losses| / (flow in l/s)²; none without flow.
double ringMainsContribution(const mvkNetTeilstrecke& segment) {
  // With a loss sum of 50 and a recorded flow of 0.0005, the flow becomes 0.5 l/s and the share
  // 0.5 / 0.25 = 2.
  const double flow = segment.calcRecord.peakFlow * 1000.0;
  if (flow == 0 || !std::isfinite(flow)) return 0;
  return std::fabs(0.01 * segment.calcRecord.getLossSum()) / (flow * flow);
}

// The flow parts of one branch: a lone draw-off point's own, else a copy of its segment's.
void ringMainsBranchParts(mvkNetTeilstrecke* branch, mvkNetBauteil* component, FluxContainer& parts) {
  // The medium comes from the segment that owns the branch component, not from the branch itself.
  // It is 0 without a component or owner, and matters only for a lone draw-off point.
  const uint16_t medium = component && component->owningSegment ? component->owningSegment->getMedium() : 0;
  if (branch->bauteile.size() == 1)
    if (auto* point = dynamic_cast<Verbraucher*>(branch->bauteile.front())) {
      point->addFlowParts(parts, medium);
      return;
    }
  parts.Copy(branch->getFlowParts());
}

double ringMainsContinuous(const FluxContainer& parts) {
  return (parts.SumContinuousFlow(PartialFlux::kCold) + parts.SumContinuousFlow(PartialFlux::kWarm) +
          parts.SumFlow(0, 0)) *
         1000.0;
}

// All bits of the mask must be set in the same part; two parts with one bit each do not count.
bool ringMainsHoldsParts(const FluxContainer& parts, uint32_t mask) {
  for (int i = 0; i < parts.GetCount(); ++i)
    if ((parts.GetAt(i)->flags & mask) == mask) return true;
  return false;
}

// The running sums of the losses from the second segment, one at each branch-bearing segment.
void ringMainsNodeSums(mvkNetFliessweg& ring, std::vector<double>& sums) {
  double sum = 0;
  for (size_t i = 1; i < ring.teilstrecken.size(); ++i) {
    sum += ring.teilstrecken[i]->calcRecord.getLossSum();
    if (getBranchComponent(*ring.teilstrecken[i])) sums.push_back(sum);
  }
}

}  // namespace

bool isRingSizingOn() {
  return getC1988Config().ringMains != 0;
}

// Takes off 0.1 for each further branch and stops at 0.7: one gives 1.0, two 0.9, three 0.8, four
// or more 0.7.
double ringSimultaneityFactor(int count) {
  if (count <= 0) return 1.0;
  return std::max(0.7, 1.0 - 0.1 * (count - 1));
}

// A tee wins over a kTwDose component. The latter counts only with more than two connections,
// since with two the water merely passes through. Solver and pressure checks all find their nodes
// through this method, which keeps their counts comparable.
mvkNetBauteil* getBranchComponent(const mvkNetTeilstrecke& segment) {
  if (mvkNetBauteil* tee = segment.findBauteil(kTwTstueck)) return tee;
  for (mvkNetBauteil* component : segment.bauteile)
    if (component->getType() == kTwDose && component->getConnectionCount() > 2) return component;
  return nullptr;
}

// Rings with a kind 35 component are sized in the first pass, the others in the second. The
// markers are set before the switch is consulted, so segments carry them even when ring sizing is
// off.
void sizeRingMains(bool firstPass) {
  const std::vector<mvkNetFliessweg*> rings = getRingMains();
  for (mvkNetFliessweg* ring : rings) {
    // Marker 2 stands for a ring with a venturi, 1 for a plain one. checkRingMain and the choice
    // of sizing method below read it back.
    const int32_t kind = findRingVenturi(ring) ? 2 : 1;
    for (mvkNetTeilstrecke* segment : ring->teilstrecken) segment->branchMarker = kind;
  }
  if (rings.empty()) return;
  if (!isRingSizingOn()) {
    // The hint waits for the second pass, so that two passes do not report it twice.
    if (firstPass) return;
    if (mvkReportUtil* list = getRingReportList())
      list->addHint(
          10, langText("Hinweis Dimensionierung Ringleitung"),
          formatLangText("Die Ringleitungsdimensionierung ist abgeschaltet.\n Info: Es befinden sich "
                         "%d Ringmaschen in der Anlage.",
                         static_cast<int>(rings.size())));
    return;
  }
  for (mvkNetFliessweg* ring : rings) {
    // A ring is checked in the pass that sizes it only, so its faults are reported once.
    if (ring->hasKind35Component() != firstPass || !checkRingMain(ring)) continue;
    const bool venturi = !ring->teilstrecken.empty() && ring->teilstrecken.front()->branchMarker == 2;
    const int result = venturi ? sizeVenturiRing(ring) : sizeRingMain(ring, firstPass);
    const char* text = nullptr;
    switch (result) {
      case kRingNoBalance:
        text =
            "Es konnte kein Gleichgewicht innerhalb der Masche eingestellt werden.\n Abhilfe: Prüfung der "
            "abgehenden Volumenströme der Masche.";
        break;
      case kRingConstructionFault:
        text = "Die Ringleitung weist konstruktive Fehler auf.\n Bitte überprüfen";
        break;
      case kRingNoDefaultSize:
      case kRingNoLargerSize:
        text = "Die Teilstrecken-Nennweiten konnten nicht erhöht werden.\n Bitte überprüfen.";
        break;
      case kRingNoPressureDifference:
        text = "Es ist keine Druckdifferenz über der Masche verfügbar.\n Bitte überprüfen.";
        break;
      default:
        break;
    }
    if (text) ringMainsError("Fehler Bemessung Ringleitung", langText(text), ring);
  }
}

// Stops at the first fault, reports it and returns false. A ring that passes is also changed: its
// closure takes over the cold or warm medium of the other segments.
bool checkRingMain(mvkNetFliessweg* ring) {
  if (!ring) return false;
  const char* title = "Fehler Konstruktion Ringleitung";
  auto fail = [&](const char* text) {
    ringMainsError(title, langText(text), ring);
    return false;
  };
  const std::vector<mvkNetTeilstrecke*>& segments = ring->teilstrecken;
  int32_t kind = 0;
  for (const mvkNetTeilstrecke* segment : segments)
    if (segment->branchMarker != 0) {
      kind = segment->branchMarker;
      break;
    }
  if (!segments.empty() && !segments.front()->hasFlag(kTwRing))
    return fail("In einer Ringleitung muss es einen Ringleitungsschluss geben.");
  int closures = 0, cold = 0, hot = 0;
  for (const mvkNetTeilstrecke* segment : segments) {
    // The ring flag is tested first, so a closure that also carries a cold or warm flag still
    // counts as closure and not as a cold or warm segment.
    if (segment->hasFlag(kTwRing))
      ++closures;
    else if (segment->hasFlag(kTwKalt))
      ++cold;
    else if (segment->hasFlag(kTwWarm))
      ++hot;
    else
      return fail("Eine Ringleitung darf nur in Kalt- oder Warmwasserleitungen vorgesehen werden.");
    if (kind == 1) {
      const FluxContainer& parts = segment->getFlowParts();
      bool fire = false, other = false;
      for (int i = 0; i < parts.GetCount(); ++i) {
        const PartialFlux& part = *parts.GetAt(i);
        // Building type 0 is treated as fire water. Such a part never sets the other mark, even if
        // it is a draw-off.
        if (part.buildingType == 0)
          fire = true;
        else if (part.flags & PartialFlux::kDrawOff)
          other = true;
      }
      if (fire && other)
        return fail(
            "An einer Ringleitung dürfen Löschwasser- und Trinkwasser-Zapfstellen nicht gemeinsam "
            "angeschlossen werden.\n Das wird nicht unterstützt.");
    }
  }
  if (closures != 1)
    return fail(
        "In einer Ringleitung darf es nur einen Ringleitungsschluss geben.\n Die restlichen "
        "Teilstrecken müssen auf Kalt- oder Warmwasserlayern gezeichnet werden.");
  if (cold > 0 && hot > 0)
    return fail("In einer Ringleitung dürfen Kalt und Warmwasserleitungen nicht gemischt eingesetzt werden.");
  if (cold == 0 && hot == 0)
    return fail(
        "Ringleitung konnte nicht erfasst werden.\n Der Ringleitungslayer darf lediglich zum Schließen "
        "des Rings verwendet werden.\n Der Ringschluss muss ausgehend einem Fließweg (Verbraucher) in "
        "den selben Fließweg wieder einmünden.\n Armaturen die eine Teilstreckentrennung verursachen, "
        "sind im Ringleitungsschluss nicht möglich.");

  // An empty ring cannot get here, because its closure count of 0 has already failed, so taking
  // the front segment is valid.
  mvkNetTeilstrecke& closure = *segments.front();
  // The closure keeps its own medium bits and gains the one for cold or warm. The word goes to the
  // segment record, the components and their records, so that all three agree.
  const uint16_t word = static_cast<uint16_t>(closure.getMedium() | (cold > 0 ? kTwKalt : kTwWarm));
  closure.calcRecord.mediumFlags = word;
  for (mvkNetBauteil* component : closure.bauteile) {
    component->medium = word;
    if (component->calcRecord) component->calcRecord->mediumFlags = word;
  }

  if (getC1988Config().method == C1988Config::kDin1988_300 && kind == 1) {
    std::vector<mvkNetTeilstrecke*> branches;
    std::vector<mvkNetBauteil*> components;
    collectMeshBranches(ring, branches, components);
    int counted = 0, notCounted = 0;
    for (const mvkNetTeilstrecke* branch : branches) {
      // Branches assigned to a usage unit are passed over, as the hint concerns only those without
      // one.
      if (branch->usageUnitIndex >= 0) continue;
      if (ringMainsHoldsParts(branch->getFlowParts(), kRingMainsCountedDrawOff))
        ++counted;
      else if (ringMainsHoldsParts(branch->getFlowParts(), PartialFlux::kDrawOff | PartialFlux::kNotCounted))
        ++notCounted;
    }
    // This is advice only and does not fail the check. Six counted branches and no uncounted one
    // raise it; a single branch with only uncounted draw-offs suppresses it.
    if (counted > 5 && notCounted == 0)
      if (mvkReportUtil* list = getRingReportList())
        list->addHint(
            1, langText("Hinweis Ringleitung"),
            langText("Ringleitung hat mehr als 5 berücksichtigte Entnahmestellen:\nEs wird empfohlen "
                     "eine Nutzungseinheit für die Entnahmestellen an der Ringleitung zu "
                     "definieren.\nOhne Nutzungseinheit werden max. 2 Entnahmestellen gleichzeitig "
                     "berücksichtigt.\nAlternativ kann man auch an ausgesuchten Entnahmestellen den "
                     "Spitzendurchfluss manuell deaktivieren"),
            ring->number);
  }
  return true;
}

// The first pass sizes by velocity alone; the second also requires that the loss sum at each node
// does not exceed the one found before the ring was balanced.
int sizeRingMain(mvkNetFliessweg* ring, bool firstPass) {
  if (!ring || ring->teilstrecken.size() < 2) return kRingConstructionFault;
  const std::vector<mvkNetTeilstrecke*>& segments = ring->teilstrecken;
  // The closure starts with the flow of its successor. It needs some flow, since a segment without
  // flow contributes no resistance to the loop.
  ringMainsSetFlow(*segments.front(), segments[1]->calcRecord.peakFlow);
  for (mvkNetTeilstrecke* segment : segments) ringMainsSelectAndCalculate(*segment);

  std::vector<double> pressures;
  // The limits must be taken here, before the default sizes and the balanced flows overwrite the
  // losses they are summed from.
  if (!firstPass && !collectMeshNodePressures(ring, pressures)) return kRingNoPressureDifference;

  for (mvkNetTeilstrecke* segment : segments) {
    if (segment->dimension.fixed) continue;
    int size = 0;
    if (!segment->getDefaultPipeSize(size)) return kRingNoDefaultSize;
    segment->setPipeSize(size, false);
    ringMainsSelectAndCalculate(*segment);
  }
  int result = balanceMesh(ring);
  if (result != kRingDone) return result;

  for (;;) {
    for (mvkNetTeilstrecke* segment : segments) segment->calculate();
    bool good = firstPass || checkMeshNodePressures(ring, pressures);
    for (const mvkNetTeilstrecke* segment : segments) {
      double maxVelocity = 0;
      // The tolerance of 0.1 % keeps rounding from forcing a larger pipe: a limit of 2 accepts up
      // to 2.002. The absolute value is needed because flows in a ring may be negative.
      if (good && segment->getSizingLimits(nullptr, nullptr, &maxVelocity) &&
          std::fabs(segment->calcRecord.velocity) > 1.001 * maxVelocity)
        good = false;
    }
    if (good) return kRingDone;
    bool raised = false;
    // All segments that are not fixed grow together by one step, including those within their
    // limits. If one of them has no larger size, sizing ends with an error.
    for (mvkNetTeilstrecke* segment : segments) {
      if (segment->dimension.fixed) continue;
      if (!segment->increasePipeSize()) return kRingNoLargerSize;
      ringMainsSelectAndCalculate(*segment);
      raised = true;
    }
    // If every segment is fixed, another round would change nothing and the loop would not end.
    if (!raised) return kRingDone;
    // New sizes change the resistances and so the split of the flows, which makes a new balance
    // necessary before the limits are tested again.
    result = balanceMesh(ring);
    if (result != kRingDone) return result;
  }
}

// Solves for the n section flows with Newton's method. One equation demands that the signed losses
// around the loop cancel, the other n - 1 that each node passes on what arrives less what its
// branch draws.
int balanceMesh(mvkNetFliessweg* ring) {
  if (!ring) return kRingConstructionFault;
  std::vector<double> D;
  ShMatrix R(1, 1);
  int n = 0;
  FluxContainer parts;
  if (!prepareMesh(ring, D, R, n, parts)) return kRingConstructionFault;
  const int m = n - 1;

  double mean = 0;
  for (double d : D) mean += d;
  mean /= n;
  // With no draw-off the start flows would all be zero, and so would the first row of the matrix,
  // leaving the system unsolvable.
  if (mean <= 0) mean = 0.1;
  ShMatrix Q(n, 1);
  // The start assumes that water enters from both ends: the first half of the sections flows
  // forward, the rest backward. Draws of 0.3 and 0.3 give n = 3, a mean of 0.2 and a start of 0.2,
  // 0.2, -0.2. With equal resistances this settles at 0.3, 0, -0.3.
  for (int k = 0; k < n; ++k) Q.Set(k, 0, k < n / 2.0 ? mean : -mean);

  // Multiplying the flow by its absolute value instead of squaring it keeps the direction, so
  // losses of opposite flows can cancel. R is captured by reference and is thus the latest set.
  auto loopSum = [&](const ShMatrix& flows) {
    double sum = 0;
    for (int k = 0; k < n; ++k) sum += R.Get(k, 0) * std::fabs(flows.Get(k, 0)) * flows.Get(k, 0);
    return sum;
  };
  // Node i lies between sections i - 1 and i, with its draw at index i - 1 of D. The index
  // therefore starts at 1.
  auto nodeResidual = [&](const ShMatrix& flows, int i) {
    return flows.Get(i - 1, 0) - D[static_cast<size_t>(i - 1)] - flows.Get(i, 0);
  };
  for (int iteration = 0; iteration < kRingMainsMaxIterations; ++iteration) {
    // The flows must be applied before the resistances are read, because these are derived from
    // the losses calculated for the current flows.
    applyMeshFlows(ring, D, Q, n, parts);
    meshResistances(ring, R, n);
    ShMatrix J(n, n);
    ShMatrix F(n, 1);
    // This is the derivative of R·|Q|·Q with R held constant within the step; R is refreshed in
    // the next round.
    for (int k = 0; k < n; ++k) J.Set(0, k, 2 * R.Get(k, 0) * std::fabs(Q.Get(k, 0)));
    for (int i = 1; i < n; ++i) {
      J.Set(i, i, -1);
      J.Set(i, i - 1, 1);
    }
    F.Set(0, 0, loopSum(Q));
    for (int i = 1; i < n; ++i) F.Set(i, 0, nodeResidual(Q, i));
    ShMatrix X(n, 1);
    if (!solveEquations(J, F, X)) return kRingNoBalance;
    Q = matrixDifference(Q, X);
    double norm = loopSum(Q) * loopSum(Q);
    for (int i = 1; i <= m; ++i) norm += nodeResidual(Q, i) * nodeResidual(Q, i);
    if (std::sqrt(norm) < kRingMainsNormLimit) {
      // The segments still carry the flows from before the last step, so the accepted ones are
      // written once more.
      applyMeshFlows(ring, D, Q, n, parts);
      return kRingDone;
    }
  }
  return kRingNoBalance;
}

// Sets n to the number of branches plus one, since m nodes split the ring into m + 1 sections
// including the closure. Fails when no calculation method is set, when there is no branch, or when
// the sections do not match n.
bool prepareMesh(mvkNetFliessweg* ring, std::vector<double>& D, ShMatrix& R, int& n, FluxContainer& parts) {
  parts.RemoveAll();
  std::vector<mvkNetTeilstrecke*> segments;
  std::vector<mvkNetBauteil*> components;
  if (!collectMeshBranches(ring, segments, components)) return false;
  n = static_cast<int>(segments.size()) + 1;
  collectMeshFlowParts(segments, components, parts);
  const int method = getC1988Config().method;
  bool flows = false;
  if (method == C1988Config::kDin1988_300)
    flows = meshNodeFlowsByUsageUnits(segments, components, D);
  else if (method != C1988Config::kNone)
    flows = meshNodeFlowsBySimultaneity(segments, components, D);
  return flows && meshResistances(ring, R, n);
}

// Fills both lists in ring order and in parallel: segments[i] leaves the ring at components[i].
// The index is also that of the node in D.
bool collectMeshBranches(mvkNetFliessweg* ring, std::vector<mvkNetTeilstrecke*>& segments,
                         std::vector<mvkNetBauteil*>& components) {
  segments.clear();
  components.clear();
  if (!ring || ring->teilstrecken.empty()) return false;
  const std::vector<mvkNetTeilstrecke*>& own = ring->teilstrecken;
  for (size_t i = 1; i < own.size(); ++i) {
    mvkNetBauteil* b = getBranchComponent(*own[i]);
    if (!b) continue;
    // After the last segment the ring continues with its closure, so the successor wraps to the
    // front.
    const mvkNetTeilstrecke* following = i + 1 < own.size() ? own[i + 1] : own.front();
    mvkNetTeilstrecke* branch = b->getBranchSegment(own[i], following);
    // A node without a leaving segment makes the section count disagree: the mesh is refused then.
    if (!branch) continue;
    segments.push_back(branch);
    components.push_back(b);
  }
  return true;
}

void collectMeshFlowParts(const std::vector<mvkNetTeilstrecke*>& segments,
                          const std::vector<mvkNetBauteil*>& components, FluxContainer& parts) {
  for (size_t i = 0; i < segments.size(); ++i) {
    FluxContainer own;
    ringMainsBranchParts(segments[i], components[i], own);
    parts.AddContainer(own);
  }
}

// Reduces the counted draw-off by one common factor and adds the continuous flow in full. With
// three drawing branches the factor is 0.8, so a branch with 0.2 drawn and 0.1 continuous gets
// 0.16 + 0.1 = 0.26.
bool meshNodeFlowsBySimultaneity(const std::vector<mvkNetTeilstrecke*>& segments,
                                 const std::vector<mvkNetBauteil*>& components, std::vector<double>& D) {
  D.assign(segments.size(), 0.0);
  if (segments.empty()) return false;
  std::vector<double> drawn(segments.size()), continuous(segments.size());
  int withFlow = 0, special = 0;
  double share = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    FluxContainer parts;
    ringMainsBranchParts(segments[i], components[i], parts);
    const double cold = parts.SumColdFlow(kRingMainsCountedDrawOff) * 1000.0;
    const double warm = parts.SumWarmFlow(kRingMainsCountedDrawOff) * 1000.0;
    drawn[i] = cold + warm;
    continuous[i] = ringMainsContinuous(parts);
    if (cold > 0 || warm > 0) ++withFlow;
    if (parts.AllOfBuildingType(7)) {
      ++special;
      share = std::max(share, segments[i]->buildingPercentage / 100.0);
    }
  }
  double factor = ringSimultaneityFactor(withFlow);
  // Applies only if every branch consists of building type 7. The largest percentage can raise the
  // factor but not lower it: four branches with 90 % give 0.9 instead of 0.7.
  if (special == static_cast<int>(segments.size())) factor = std::max(factor, share);
  for (size_t i = 0; i < segments.size(); ++i) D[i] = drawn[i] * factor + continuous[i];
  return true;
}

bool meshNodeFlowsByUsageUnits(const std::vector<mvkNetTeilstrecke*>& segments,
                               const std::vector<mvkNetBauteil*>& components, std::vector<double>& D) {
  D.assign(segments.size(), 0.0);
  std::vector<int32_t> groups;
  for (size_t i = 0; i < segments.size(); ++i) {
    FluxContainer parts;
    ringMainsBranchParts(segments[i], components[i], parts);
    D[i] = ringMainsContinuous(parts);
    if (std::find(groups.begin(), groups.end(), segments[i]->usageUnitIndex) == groups.end())
      groups.push_back(segments[i]->usageUnitIndex);
  }
  const NutzungseinheitContainer& units = getC1988Config().usageUnits;
  for (int32_t group : groups) {
    const Nutzungseinheit* unit = group >= 0 ? units.getAt(static_cast<size_t>(group)) : nullptr;
    // Branches without a usable unit form groups too, for which two points are counted.
    const int nMax = unit ? unit->getSimultaneousCount() : 2;
    // Each draw-off point below the group's branches, with the branch it hangs at.
    std::vector<std::pair<Verbraucher*, size_t>> points;
    for (size_t i = 0; i < segments.size(); ++i) {
      if (segments[i]->usageUnitIndex != group) continue;
      std::vector<mvkNetBauteil*> below;
      collectVerbraucherBelow(segments[i], below);
      for (mvkNetBauteil* component : below)
        if (auto* point = dynamic_cast<Verbraucher*>(component)) {
          // Flag A marks a point as already picked, so a value left from earlier use must be
          // cleared first.
          point->setFlagA(0);
          points.emplace_back(point, i);
        }
    }
    for (int pick = 0; pick < nMax; ++pick) {
      // Starting below zero lets a point without counted flow be picked, which adds 0. Among equal
      // flows the first one found wins.
      double best = -1;
      const std::pair<Verbraucher*, size_t>* chosen = nullptr;
      for (const auto& entry : points) {
        if (entry.first->getFlagA() != 0) continue;
        FluxContainer parts;
        const mvkNetBauteil* tee = components[entry.second];
        entry.first->addFlowParts(parts, tee->owningSegment ? tee->owningSegment->getMedium() : 0);
        const double flow =
            (parts.SumColdFlow(kRingMainsCountedDrawOff) + parts.SumWarmFlow(kRingMainsCountedDrawOff)) *
            1000.0;
        if (flow > best) {
          best = flow;
          chosen = &entry;
        }
      }
      if (!chosen) break;
      chosen->first->setFlagA(1);
      D[chosen->second] += best;
    }
  }
  return true;
}

// A branch-bearing segment ends its section and is included in it. Shares of 1, 2 (branch) and 4
// (branch) with a closure of 3 give 3, 4, 3.
bool meshSectionResistances(mvkNetFliessweg* ring, std::vector<double>& values) {
  values.clear();
  if (!ring || ring->teilstrecken.empty()) return false;
  double sum = 0;
  for (size_t i = 1; i < ring->teilstrecken.size(); ++i) {
    sum += ringMainsContribution(*ring->teilstrecken[i]);
    if (getBranchComponent(*ring->teilstrecken[i])) {
      values.push_back(sum);
      sum = 0;
    }
  }
  values.push_back(ringMainsContribution(*ring->teilstrecken.front()));
  return true;
}

// R is replaced only when the section count equals n; otherwise it keeps its old content and the
// method returns false.
bool meshResistances(mvkNetFliessweg* ring, ShMatrix& R, const int& n) {
  std::vector<double> values;
  if (!meshSectionResistances(ring, values) || n < 2 || static_cast<size_t>(n) != values.size()) return false;
  R = ShMatrix(n, 1);
  for (int k = 0; k < n; ++k) R.Set(k, 0, values[static_cast<size_t>(k)]);
  return true;
}

// Gives the segment the parts of the whole ring, scaled to its portion: a flow of 0.2 out of a
// total of 0.5 scales each part by 0.4. A negative flow makes the parts negative, and a total of
// zero sets them to zero.
void setRingSegmentFlow(mvkNetTeilstrecke* segment, double q, double total, const FluxContainer& parts) {
  if (!segment) return;
  ringMainsSetFlow(*segment, q * 0.001);
  FluxContainer& own = segment->getFlowParts();
  own.Copy(parts);
  const double scale = total > 0 ? q / total : 0;
  for (int i = 0; i < own.GetCount(); ++i) own.GetAt(i)->summedFlow *= scale;
}

// Writes the section flows back to the segments in the order meshSectionResistances uses; the two
// walks must stay alike, or resistances and flows would belong to different sections.
void applyMeshFlows(mvkNetFliessweg* ring, const std::vector<double>& D, const ShMatrix& Q, const int& n,
                    const FluxContainer& parts) {
  if (!ring || ring->teilstrecken.empty() || n < 1) return;
  const int m = n - 1;
  double total = 0;
  for (int k = 0; k < m && k < static_cast<int>(D.size()); ++k) total += D[static_cast<size_t>(k)];
  const std::vector<mvkNetTeilstrecke*>& segments = ring->teilstrecken;
  setRingSegmentFlow(segments.front(), Q.Get(m, 0), total, parts);
  int k = 0;
  for (size_t i = 1; i < segments.size() && k < m; ++i) {
    setRingSegmentFlow(segments[i], Q.Get(k, 0), total, parts);
    // The index moves on only after the flow is set, as the segment that bears the branch still
    // belongs to the section before the node.
    if (getBranchComponent(*segments[i])) ++k;
  }
  // Brings the losses up to date for the new flows, on which the next reading of the resistances
  // depends.
  for (mvkNetTeilstrecke* segment : segments) segment->calculate();
}

// Returns false without nodes or if any sum is not positive, as a limit of zero or less leaves
// nothing to size against.
bool collectMeshNodePressures(mvkNetFliessweg* ring, std::vector<double>& pressures) {
  pressures.clear();
  if (!ring) return false;
  ringMainsNodeSums(*ring, pressures);
  if (pressures.empty()) return false;
  return std::all_of(pressures.begin(), pressures.end(), [](double p) { return p > 0; });
}

// A sum equal to its limit still passes. A differing node count fails, since the sums could not be
// compared by position.
bool checkMeshNodePressures(mvkNetFliessweg* ring, const std::vector<double>& pressures) {
  if (!ring) return false;
  std::vector<double> now;
  ringMainsNodeSums(*ring, now);
  if (now.size() != pressures.size()) return false;
  for (size_t i = 0; i < now.size(); ++i)
    if (now[i] > pressures[i]) return false;
  return true;
}

void captureRingClosures() {
  mvkNetContainer* network = getNetContainer();
  if (!network || !getNetErfassung()) return;
  const auto& supply = network->getSupplyList();
  const auto& branch = network->getBranchList();
  if (!supply.head || !supply.head->path || !branch.head || !branch.head->path) return;
  // The first entry of the branch list receives the closure segments. getRingMains skips this
  // entry and takes only those after it as rings.
  mvkNetFliessweg& collector = *branch.head->path;

  std::vector<mvkNetBauteil*> remembered;
  for (const mvkNetTeilstrecke* segment : supply.head->path->teilstrecken) {
    if (segment->bauteile.empty()) continue;
    for (mvkNetBauteil* attached : segment->bauteile.back()->neighbours)
      if (attached && (attached->medium & kTwRing)) {
        attached->setFlagA(0);
        remembered.push_back(attached);
      }
  }
  // A chain never takes a component twice, so a closed loop of two-way components ends.
  std::unordered_set<const mvkNetBauteil*> taken;
  for (mvkNetBauteil* start : remembered) {
    // Only a component with exactly two connections can continue a chain, and one already taken up
    // by another chain starts no new one.
    if (start->getFlagA() != 0 || start->getConnectionCount() != 2) continue;
    for (int k = 0; k < 2; ++k) {
      mvkNetBauteil* next = start->getNeighbour(k);
      if (!next || next->getConnectionCount() != 2 || taken.count(next)) continue;
      std::vector<mvkNetBauteil*> chain{start, next};
      start->setFlagA(1);
      next->setFlagA(1);
      taken.insert(start);
      taken.insert(next);
      mvkNetBauteil* before = start;
      mvkNetBauteil* last = next;
      for (;;) {
        mvkNetBauteil* following = nullptr;
        for (mvkNetBauteil* candidate : last->neighbours)
          if (candidate && candidate != before) {
            following = candidate;
            break;
          }
        // The chain ends before a component with other than two connections, such as a tee, which
        // is not added itself.
        if (!following || following->getConnectionCount() != 2 || taken.count(following)) break;
        following->setFlagA(1);
        taken.insert(following);
        chain.push_back(following);
        before = last;
        last = following;
      }
      const bool pipe = std::any_of(chain.begin(), chain.end(),
                                    [](const mvkNetBauteil* c) { return c->getType() == kTwRohr; });
      // A chain without any pipe, for example of fittings alone, makes no segment.
      if (pipe) collector.createTeilstrecke(chain);
    }
  }
  for (mvkNetBauteil* component : remembered) component->setFlagA(0);
}

mvkNetFliessweg* findRingOfSegment(const mvkNetTeilstrecke& segment) {
  for (mvkNetFliessweg* ring : getRingMains())
    if (ring->containsTeilstrecke(&segment)) return ring;
  return nullptr;
}

// Returns the volume of the whole ring for whichever of its segments is given, so adding it up
// over several segments would count the ring repeatedly. A segment outside all rings gives 0.
double getRingWaterVolume(const mvkNetTeilstrecke& segment) {
  const mvkNetFliessweg* ring = findRingOfSegment(segment);
  if (!ring) return 0;
  double volume = 0;
  for (const mvkNetTeilstrecke* own : ring->teilstrecken)
    volume += own->dimension.getFlowArea() * own->getLength();
  return volume;
}

// Appends every segment of the ring, including the closure and the given segment itself. Outside a
// ring the cursor stays unchanged.
void addRingSegments(const mvkNetTeilstrecke& segment, mvkNetCursor<mvkNetTeilstrecke>& cursor) {
  if (const mvkNetFliessweg* ring = findRingOfSegment(segment))
    for (mvkNetTeilstrecke* own : ring->teilstrecken) cursor.append(own);
}

// The pointers are borrowed from the network's branch list, which keeps ownership, so they must
// not outlive its entries.
std::vector<mvkNetFliessweg*> getRingMains() {
  std::vector<mvkNetFliessweg*> rings;
  mvkNetContainer* network = getNetContainer();
  if (!network || !network->getBranchList().head) return rings;
  for (auto* node = network->getBranchList().head->next; node; node = node->next)
    if (node->path) rings.push_back(node->path.get());
  return rings;
}

// Prefers the list of the current installation over that of the network. The result may be null,
// which callers have to test.
mvkReportUtil* getRingReportList() {
  mvkNetContainer* network = getNetContainer();
  if (!network) return nullptr;
  return network->currentAnlage ? network->currentAnlage->getReportList() : network->getReportList();
}
