/*
 * Checks a sized drinking water network and files hints and errors in the report list of the
 * current system. The checks cover sub-network depth, pipe materials, falling pipe sizes, supply
 * and static pressure, hydrants and water volumes. Most of them walk the supply list node by node
 * and judge one flow path at a time, and findings that need the whole network are collected first
 * and filed after the walk. The falling-size check is the one that also changes the network: it
 * enlarges pipes and recalculates. Pressures are handled in Pa and shown in mbar, volumes in m³
 * and shown in litres.
 */
#include "CalcDriver.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "FluxContainer.h"
#include "Hydrant.h"
#include "HydraulicFormulas.h"
#include "ModuleHelpers.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "SegmentPrefetch.h"
#include "SizingSteps.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Numbers of the format texts fetched through moduleResourceText. The first takes a segment
// number; the other two are joined into one hint, the path number first and then the upstream and
// downstream segment numbers.
constexpr unsigned kSizingChecksMaterialText = 25266;
constexpr unsigned kSizingChecksFallingPathText = 25315;
constexpr unsigned kSizingChecksFallingSegmentsText = 25316;
// Start value for the worst remaining pressure; a path is recorded only when its remainder lies
// below it.
constexpr double kSizingChecksNoneYet = 9999999.0;

void sizingChecksHint(mvkReportUtil& list, int level, const char* title, const std::string& text, int path,
                      int segment, mvkNetObject* object, bool merge) {
  list.addHint(level, langText(title), text, path, segment, object, HUGE_VAL, HUGE_VAL, HUGE_VAL, merge);
}

void sizingChecksError(mvkReportUtil& list, int level, const char* title, const std::string& text, int path,
                       mvkNetObject* object) {
  list.addError(level, langText(title), text, path, 0, object, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

// The scale is the reciprocal of the step: scale 10 keeps one decimal, so 3.04 becomes 3.0 and
// 3.06 becomes 3.1. The limits are compared with the rounded value, so a value that reads as equal
// to its limit raises no hint.
double sizingChecksRound(double value, double scale) {
  return std::round(value * scale) / scale;
}

bool sizingChecksHoldsPipe(const mvkNetTeilstrecke& segment) {
  return segment.findBauteil(kTwRohr) != nullptr;
}

// The level of the first segment decides for the whole path; a path without segments does not
// count as main network.
bool sizingChecksMainNetwork(const mvkNetFliessweg& path) {
  return !path.teilstrecken.empty() && path.teilstrecken.front()->subNetLevel == 0;
}

std::string sizingChecksEndName(const mvkNetFliessweg& path) {
  return path.endBauteil ? path.endBauteil->getDisplayName() : std::string();
}

// Flow area times length: 0.0002 m² over 10 m gives 0.002 m³, which is 2 litres.
double sizingChecksVolume(const mvkNetTeilstrecke& segment, uint64_t keepSince) {
  return segment.dimension.getFlowArea() * segment.lengthSince(keepSince);
}

// The segment of the end holds nothing but the draw-off point.
bool sizingChecksOnlyEnd(const mvkNetTeilstrecke& segment, const mvkNetBauteil* end) {
  return segment.bauteile.size() == 1 && segment.bauteile.front() == end;
}

// The segments at a path's end that the paths before it did not pass (a path shares the rest with the
// path before it, whose walk left them at hand).
constexpr size_t kSizingChecksOwnSegments = 3;

// The falling-size walk's lines of the paths ahead, stage by stage: the path, its whole segment list (each
// path has its own), its own last segments' lines the walk reads (marker, size, component list), their
// component lists, their components' kinds.
void sizingChecksFallingPrefetch(const std::vector<mvkNetFliessweg*>& paths, size_t k) {
  // Each stage reads what an earlier one requested, so the distances must shrink from stage to
  // stage. Path 20 gets its stages while the walk is at paths 4, 8, 12, 15 and 18. The first paths
  // miss the early stages, which costs time but does not change a result.
  static constexpr size_t kDistance[] = {16, 12, 8, 5, 2};
  for (int stage = 0; stage < 5; ++stage) {
    // Skips only this stage: near the end of the list the shorter distances of later stages can
    // still hit a path.
    if (k + kDistance[stage] >= paths.size()) continue;
    const mvkNetFliessweg& path = *paths[k + kDistance[stage]];
    if (stage == 0) {
      netPrefetchLine(&path.teilstrecken);
      continue;
    }
    const std::vector<mvkNetTeilstrecke*>& segments = path.teilstrecken;
    if (stage == 1) {
      netPrefetchItems(segments);
      continue;
    }
    const size_t from = netLastSegmentsFrom(segments, kSizingChecksOwnSegments);
    for (size_t i = from; i < segments.size(); ++i) {
      const mvkNetTeilstrecke* segment = segments[i];
      if (stage == 2) {
        netPrefetchLine(&segment->branchMarker);
        netPrefetchBytes(&segment->dimension, sizeof(segment->dimension));
        netPrefetchLine(&segment->bauteile);
      } else if (stage == 3) {
        netPrefetchLine(segment->bauteile.data());
      } else {
        for (const mvkNetBauteil* component : segment->bauteile) netPrefetchLine(&component->typeCode);
      }
    }
  }
}

// Raises u to the running largest size m below it; false when no size could be set.
bool sizingChecksRaiseTo(mvkNetTeilstrecke& upstream, int32_t& largest) {
  // The first attempt uses exactly the size needed downstream. If that cannot be set, the next
  // size is asked for and written back to largest, so the segments further upstream are measured
  // against the size chosen here and not against the smaller one.
  if (upstream.setPipeSize(largest, true)) return true;
  int size = largest;
  if (!upstream.getNextPipeSize(size)) return false;
  largest = size;
  return upstream.setPipeSize(largest, true);
}

// Collects what the hydrants behind one common start have in common. The minima start at the top
// of their range and the maxima at 0, so the first hydrant replaces both. Where no hydrant
// supplies a value, the untouched start values also keep the limit comparisons from raising a
// hint. Pressures and flows come only from cold hydrants with calcMode 1; counted records that a
// cold hydrant with another mode was found.
struct SizingChecksHydrantGroup {
  bool hydrant = false;
  bool otherConsumer = false;
  bool counted = false;
  int maxSize = 0;
  int minSize = 2147483647;
  double flowSum = 0;
  double maxPressure = 0;
  double minPressure = DBL_MAX;
  double maxFlow = 0;
  double minFlow = DBL_MAX;
};

void sizingChecksAddHydrant(mvkReportUtil& list, SizingChecksHydrantGroup& group, const mvkNetFliessweg& path,
                            Hydrant& hydrant) {
  // Set before the medium is looked at, so a hydrant on a hot path also makes this a hydrant
  // group, although it adds no sizes, pressures or flows.
  group.hydrant = true;
  if (hydrant.medium == kTwKalt) {
    if (hydrant.queryConnection(9, nullptr, nullptr) != 0)
      sizingChecksError(
          list, 7, "Hydranten-Prüfung",
          formatLangText("Hydrant Nr. %ld mit pauschaler Berechnung gefunden.\n Diese Funktion wird "
                         "beim aktuellen Bemessungsverfahren nicht unterstützt!",
                         static_cast<long>(hydrant.getNumber()) + 1),
          0, &hydrant);
    const int size = hydrant.getNominalSize();
    group.minSize = std::min(group.minSize, size);
    group.maxSize = std::max(group.maxSize, size);
    if (hydrant.calcMode == 1) {
      // A hydrant's own pressure or flow wins when it is above 0; otherwise the value of its
      // fixture is used.
      const double pressure =
          hydrant.ownMinFlowPressure > 0 ? hydrant.ownMinFlowPressure : hydrant.fixture.getMinFlowPressure();
      const double flow = hydrant.ownFlow > 0 ? hydrant.ownFlow : hydrant.fixture.getQKD();
      group.maxPressure = std::max(group.maxPressure, pressure);
      group.minPressure = std::min(group.minPressure, pressure);
      group.maxFlow = std::max(group.maxFlow, flow);
      group.minFlow = std::min(group.minFlow, flow);
      group.flowSum += flow;
    } else {
      group.counted = true;
    }
  } else if (hydrant.medium == kTwWarm || hydrant.medium == kTwMisch) {
    // Hydrants on hot or mixed water are reported as errors under their path number and left out
    // of the group's figures.
    sizingChecksError(
        list, 7, "Fehler Hydranten-Prüfung",
        formatLangText("Hydranten im Warmwasserfließweg Nr. %ld gefunden!", static_cast<long>(path.number)),
        path.number, nullptr);
  }
}

void sizingChecksFireWaterHint(mvkReportUtil& list) {
  sizingChecksHint(
      list, 1, "Hinweis Löschwasserleitungen",
      langText("Die Bemessungsregeln für Löschwasserleitungen sind bisher nicht berücksichtigt.\n "
               "Daher werden die Löschwasservolumenströme zu 100% angerechnet."),
      0, 0, nullptr, true);
}

// Compares the group's extremes and flow sum with the limits of the chosen method. The branches
// exclude each other, so a group is measured against one set of rules; a method without a branch
// gets at most the hint about the calculation mode.
void sizingChecksHydrantHints(mvkReportUtil& list, const SizingChecksHydrantGroup& group, int method) {
  auto hint = [&list](const char* text) {
    sizingChecksHint(list, 1, "Hinweis Hydranten-Prüfung", langText(text), 0, 0, nullptr, true);
  };
  if (group.counted)
    hint(
        "Im Trinkwassersystem wurden Hydranten mit dem Berechnungsmodus nicht berücksichtigt bzw. nur "
        "Mindestfließdruck berücksichtigt gefunden\n Es sollte die Einstellung Mindestfließdruck und "
        "Volumenstrom berücksichtigen zur korrekten Bewertung verwendet werden.");
  // Pa to whole mbar, so 2 bar reads as 2000. A minimum of 199960 Pa rounds to 2000 and passes,
  // while 199940 Pa gives 1999 and is reported under the DIN limit.
  const double pressure = std::round(group.minPressure * 0.01);
  if (method == C1988Config::kDin1988_3 || method == C1988Config::kDin1988_300) {
    // The sum is converted from m³/s to l/s and rounded to one decimal. The limit of 0.8 l/s
    // equals 48 l/min, the two hydrants of 24 l/min named in the text. A sum of 0.00084 m³/s
    // rounds to 0.8 and passes; 0.00086 rounds to 0.9 and is reported.
    if (sizingChecksRound(group.flowSum * 1000, 10) > 0.8)
      hint(
          "Im Trinkwassersystem wurden Hydranten mit mehr als 2 * 24 l/min vorgesehen\n Nach DIN 1988-6 "
          "(2002) "
          "sind nur noch 2 Wandhydranten als Selbsthilfeeinrichtung (max. 24 l/min, aus Hygienegründen) "
          "zugelassen.");
    if (group.maxSize > 25)
      hint(
          "Im Trinkwassersystem wurden Hydranten mit Vorgabedimensionen > DN 25 gefunden\n Nach DIN 1988-6 "
          "(2002) dürfen nur Wandhydranten als Selbsthilfeeinrichtung (max. DN 25)\n unmittelbar an "
          "Trinkwassersysteme angeschlossen werden.");
    if (pressure < 2000)
      hint(
          "Im Trinkwassersystem wurden Hydranten mit einem Mindestfließdruck < 2 bar gefunden.\n Das ist "
          "nach "
          "DIN 1988-6 (2002) für Wandhydranten als Selbsthilfeeinrichtung nicht zugelassen.");
  } else if (method == C1988Config::kVewin) {
    if (sizingChecksRound(group.flowSum * 1000, 10) > 1.5)
      hint(
          "Im Trinkwassersystem wurden Hydranten mit mehr als 2 * 0.75 l/s vorgesehen\n Nach den Vewin "
          "Werkbladen sind nur 2 Wandhydranten anrechenbar.");
    if (pressure < 1500)
      hint(
          "Im Trinkwassersystem wurden Hydranten mit einem Mindestfließdruck < 1,5 bar gefunden.\n Das ist "
          "nach "
          "Vewin Werkbladen nicht zulässig.");
  } else if (method == C1988Config::kSvgw) {
    if (pressure < 3000)
      hint(
          "Im Trinkwassersystem wurden Hydranten mit einem Mindestfließdruck < 300 kPa gefunden.\n Nach SVGW "
          "W3 "
          "ist der Mindestfließdruck 300 kPa.");
    if (group.minSize < 32)
      hint(
          "Es wurden Hydranten mit Vorgabedimension < DN 32 gefunden.\n Nach SVGW W3 müssen Hydranten mit "
          "mindestens DN 32 angeschlossen werden.");
    // Two decimals here, because the limit itself has two: 0.266 l/s rounds to 0.27 and passes,
    // 0.264 l/s becomes 0.26 and is reported.
    if (sizingChecksRound(group.minFlow * 1000, 100) < 0.27)
      hint(
          "Es wurden Hydranten mit einem Durchfluss < 0,27 l/s gefunden.\n Nach SVGW W3 müssen Hydranten mit "
          "mindestens 0,27 l/s betrieben werden.");
    sizingChecksFireWaterHint(list);
  }
}

// The water content (m³) of the cold single connection line before the end.
double sizingChecksColdVolume(const mvkNetFliessweg& path, uint64_t keepSince) {
  double sum = 0;
  const std::vector<mvkNetTeilstrecke*>& segments = path.teilstrecken;
  for (size_t i = segments.size(); i-- > 0;) {
    const mvkNetTeilstrecke& segment = *segments[i];
    if (sizingChecksOnlyEnd(segment, path.endBauteil)) continue;
    if (segment.branchMarker != 0 || segment.getFlowParts().CountWithType() > 1) break;
    sum += sizingChecksVolume(segment, keepSince);
  }
  return sum;
}

// The water content (m³) of the hot run before the end up to the first circulated segment.
double sizingChecksHotVolume(const mvkNetFliessweg& path, uint64_t keepSince) {
  double sum = 0;
  const std::vector<mvkNetTeilstrecke*>& segments = path.teilstrecken;
  for (size_t i = segments.size(); i-- > 0;) {
    const mvkNetTeilstrecke* segment = segments[i];
    // A segment that is not hot or is already circulated ends the run, and nothing upstream of it
    // is counted.
    if (!segment->hasFlag(kTwWarm) || segment->zirkPassed) break;
    if (segment->branchMarker != 0) {
      // getRingWaterVolume is asked once for the whole run of marked segments. The inner loop then
      // moves i to the first of them so that none is added again: with segments 2 to 4 marked, the
      // ring is met at 4, i ends at 2 and the walk goes on with segment 1.
      sum += getRingWaterVolume(*segment);
      while (i > 0 && segments[i - 1]->branchMarker != 0) --i;
      continue;
    }
    sum += sizingChecksVolume(*segment, keepSince);
  }
  return sum;
}

}  // namespace

void mvkNetContainer::addSubNetworkHint() {
  // Level 0 is the main network, so a deepest level of 2 or more means more than two networks in a
  // row.
  if (!currentAnlage || maxSubNetLevel <= 1) return;
  sizingChecksHint(
      *currentAnlage->getReportList(), 1, "Hinweis Bemessung",
      langText("Es sind mehr als 2 Teilnetze zwischen Netzanfang und Verbraucher vorhanden.\nDie "
               "Strangverknüpfung ist nur für die Anbindung vom Strang an die Wohnung/Etage "
               "vorgesehen.\nDurch die Berechnung des Eingangsdrucks am jeweils verknüpften "
               "Teilnetz\nkann es gegenüber dem direkten Leitungsverbund zu abweichenden "
               "Bemessungsergebnissen kommen."),
      0, 0, nullptr, false);
}

// Looks at one segment and only collects; the hints are filed later by fileMaterialHints. Once
// reducers is true it stays true and the search is skipped, so the same variable must be passed
// for all segments of a network. A segment gets one entry for each pipe whose name differs from
// the first, so its number can occur several times.
bool checkSegmentMaterials(const mvkNetTeilstrecke& segment, bool& reducers, std::vector<int32_t>& hints) {
  // The components' kinds are at hand here: the static-pressure check need not search every path.
  if (!reducers) reducers = segment.findBauteil(kTwDruckminderer) != nullptr;
  const mvkNetBauteil* first = segment.findBauteil(kTwRohr);
  if (!first) return reducers;
  // The first pipe's name only where another pipe with a pipe system is compared with it.
  std::string name;
  bool named = false;
  for (const mvkNetBauteil* pipe : segment.bauteile) {
    if (pipe->typeCode != kTwRohr || !pipe->pipeSystem || pipe == first) continue;
    if (!named) {
      name = first->getDisplayName();
      named = true;
    }
    // Stored counted from 1, as fileMaterialHints prints it and passes it on.
    if (pipe->getDisplayName() != name) hints.push_back(segment.number + 1);
  }
  return reducers;
}

void fileMaterialHints(mvkReportUtil& list, const std::vector<int32_t>& hints) {
  for (const int32_t number : hints)
    sizingChecksHint(list, 20, "Hinweis Material",
                     formatLangText(moduleResourceText(kSizingChecksMaterialText).c_str(), number), 0, number,
                     nullptr, true);
}

// Returns whether a pressure reducer was found. Without a system or a path to look at the answer
// is true, which as searchReducers makes the static-pressure check search for reducers itself and
// not assume there are none.
bool mvkNetContainer::checkPipeMaterials() {
  if (!currentAnlage || !supply.head || !supply.head->path) return true;
  bool reducers = false;
  std::vector<int32_t> hints;
  const std::vector<mvkNetTeilstrecke*>& segments = supply.head->path->teilstrecken;
  const SegmentKindsPrefetch prefetch(segments, true);
  for (size_t i = 0; i < segments.size(); ++i) {
    prefetch.ahead(i);
    checkSegmentMaterials(*segments[i], reducers, hints);
  }
  fileMaterialHints(*currentAnlage->getReportList(), hints);
  return reducers;
}

// Keeps pipe sizes from growing in flow direction. Each path is walked from its end to its start
// with the largest size seen so far, and a smaller upstream pipe is raised to it. With sizes 20,
// 25, 20 in flow order, the walk meets 20, then 25, and raises the first pipe to 25. Fixed sizes
// and inliners are never changed.
void mvkNetContainer::enforceFallingSizes(uint64_t keepSince) {
  if (getC1988Config().dimFalling == 0 || !currentAnlage) return;
  // Only size settings followed by their segment's calculation write here.
  const uint64_t since = std::min(keepSince, mvkNetTeilstrecke::calcClock());
  mvkReportUtil& list = *currentAnlage->getReportList();
  const std::vector<mvkNetFliessweg*>& paths = currentAnlage->fliesswege;
  for (size_t k = 0; k < paths.size(); ++k) {
    sizingChecksFallingPrefetch(paths, k);
    mvkNetFliessweg* path = paths[k];
    const std::vector<mvkNetTeilstrecke*>& segments = path->teilstrecken;
    // Starts again at 0 for each path. A size raised on an earlier path is already in the segment
    // when a later path shares it.
    int32_t largest = 0;
    // Stops at index 1, because each step also needs the segment before it; a path with fewer than
    // two segments is skipped.
    for (size_t i = segments.size(); i-- > 1;) {
      mvkNetTeilstrecke& segment = *segments[i];
      mvkNetTeilstrecke& upstream = *segments[i - 1];
      if (sizingChecksHoldsPipe(segment) && !segment.dimension.isInliner())
        largest = std::max(largest, segment.dimension.dn);
      // Two fixed sizes cannot be adjusted, so a growing size is only reported. Segments with
      // branchMarker 1 are left out of this comparison.
      if (segment.branchMarker != 1 && upstream.branchMarker != 1 && segment.dimension.fixed &&
          upstream.dimension.fixed && !segment.dimension.isInliner() &&
          segment.dimension.dn > upstream.dimension.dn)
        sizingChecksHint(list, 10, "Hinweis Dimensionierung",
                         formatLangText("Nennweite der Teilstrecke Nr. %d ist kleiner als die Nennweite der "
                                        "Folgeteilstrecke Nr. %d in Fließrichtung",
                                        upstream.number + 1, segment.number + 1),
                         0, upstream.number + 1, nullptr, true);
      if (!sizingChecksHoldsPipe(upstream) || upstream.dimension.fixed || upstream.dimension.isInliner() ||
          upstream.dimension.dn >= largest)
        continue;
      if (!sizingChecksRaiseTo(upstream, largest))
        sizingChecksHint(
            list, 4, "Hinweis Dimensionierung",
            formatLangText(moduleResourceText(kSizingChecksFallingPathText).c_str(), path->number) + "\n " +
                formatLangText(moduleResourceText(kSizingChecksFallingSegmentsText).c_str(),
                               upstream.number + 1, segment.number + 1),
            0, upstream.number + 1, nullptr, true);
      // Recalculated at once, before the walk moves on and this segment becomes the downstream one
      // of the next pair.
      upstream.calculate();
    }
  }
  calculateAll(since);
}

namespace {

// The supply-pressure check of one flow path at a time: errors for main-network paths whose remaining
// pressure falls short, and the worst cold and hot path into the totals.
class SizingChecksSupplyPressure {
 public:
  SizingChecksSupplyPressure(mvkReportUtil& list, NetzSummen& totals)
      : list_(list), totals_(totals), tolerance_(getC1988Config().pMinTol) {}

  void check(mvkNetFliessweg& path) {
    if (!sizingChecksMainNetwork(path) || !path.hasOpenEnd()) return;
    // Negative when the pressure at the end falls short. Tiny remainders are set to 0 so that
    // rounding noise neither shows up in the error nor decides the worst path.
    double remainder = path.calcRecord.getRemainingPressure();
    if (std::fabs(remainder) < 1e-10) remainder = 0;
    // Rounding both sides toward each other gives up to 1 Pa of slack on top of the tolerance.
    // With a tolerance of 100 Pa, a remainder of -100.5 rounds up to -100 and passes; -101.2
    // becomes -101 and is an error.
    if (std::floor(-tolerance_) > std::ceil(remainder))
      sizingChecksError(
          list_, 1, "Fehler Hydraulischer Abgleich",
          formatLangText("Fließweg Nr.%d an %s\n Versorgungsdruck %.0f mbar reicht nicht aus.\n Eine "
                         "weitere Erhöhung der Dimensionen war nicht möglich.\n Mindestfließdruck an "
                         "der Armatur wird um %.0f mbar unterschritten.",
                         path.number, sizingChecksEndName(path).c_str(),
                         path.calcRecord.supplyPressure * 0.01, remainder * -0.01),
          path.number, nullptr);
    const uint16_t medium = path.calcRecord.mediumFlags;
    if (medium == kTwKalt) {
      // A strict comparison, so on equal remainders the earlier path stays the worst. Cold is
      // matched exactly, hot by its flag, so a path with further flags beside the hot one still
      // competes here.
      if (remainder < worstCold_) {
        worstCold_ = remainder;
        totals_.worstCold = &path;
      }
    } else if ((medium & kTwWarm) != 0 && remainder < worstHot_) {
      worstHot_ = remainder;
      totals_.worstHot = &path;
    }
  }

 private:
  mvkReportUtil& list_;
  NetzSummen& totals_;
  double tolerance_;
  double worstCold_ = kSizingChecksNoneYet;
  double worstHot_ = kSizingChecksNoneYet;
};

// The static-pressure check: each path is judged on its own, its hints are filed by file() after the
// last path (with or without captured reducers they read alike, in path order).
class SizingChecksStaticPressure {
 public:
  explicit SizingChecksStaticPressure(bool searchReducers)
      : limit_(getC1988Config().maxStaticPressure), searchReducers_(searchReducers) {}

  void check(mvkNetFliessweg& path) {
    if (!sizingChecksMainNetwork(path) || !path.endBauteil) return;
    const BerechnungsWerte& record = path.calcRecord;
    // Pressure at the end without flow: supply pressure plus gains, less the share lost to height,
    // and less the losses of pressure reducers on the way when these are searched for.
    double pressure =
        static_cast<double>(record.pressureGain) + record.supplyPressure - pressureFromHeight(record);
    if (searchReducers_)
      for (const mvkNetTeilstrecke* segment : path.teilstrecken)
        if (const mvkNetBauteil* reducer = segment->findBauteil(kTwDruckminderer);
            reducer && reducer->calcRecord)
          pressure -=
              static_cast<double>(reducer->calcRecord->constantLoss) + reducer->calcRecord->singleLoss;
    if (!path.hasOpenEnd() || pressure <= limit_) return;
    if (pressure > highestPressure_) {
      highestPressure_ = pressure;
      highest_ = &path;
    }
    over_.push_back({&path, pressure});
  }

  // Must run after the last check call. Without captured reducers the path numbers are joined into
  // a single hint such as "3,7,12", filed under the path with the highest pressure, which advises
  // fitting reducers. With reducers present each path gets its own hint with the amount: at a
  // limit of 500000 Pa and a pressure of 530000 Pa it reads 5000 mbar exceeded by 300 mbar.
  void file(mvkReportUtil& list) const {
    if (over_.empty()) return;
    // The captured reducers are counted only when a path's pressure is too high.
    int reducers = 0;
    if (mvkNetErfassung* capture = getNetErfassung())
      for (size_t i = 0; i < capture->getCount(); ++i)
        if (auto* component = dynamic_cast<mvkNetBauteil*>(capture->getAt(i)))
          reducers += component->typeCode == kTwDruckminderer ? 1 : 0;
    std::string numbers;
    for (const auto& [path, pressure] : over_) {
      if (reducers == 0) {
        if (!numbers.empty()) numbers += ",";
        numbers += std::to_string(path->number);
        continue;
      }
      sizingChecksHint(
          list, 4, "Hinweis Ruhedruck-Prüfung",
          formatLangText("Fließweg Nr.%d an %s\n Maximaler Ruhedruck von %.f mbar wurde um %.f mbar "
                         "überschritten.",
                         path->number, sizingChecksEndName(*path).c_str(), limit_ * 0.01,
                         (pressure - limit_) * 0.01),
          path->number, 0, nullptr, true);
    }
    if (!numbers.empty())
      sizingChecksHint(
          list, 3, "Hinweis Ruhedruck-Prüfung",
          formatLangText("Fließwege Nr. %s\n Maximaler Ruhedruck wurde überschritten.\n Abhilfe: Einbau "
                         "von Druckminderern prüfen.",
                         numbers.c_str()),
          highest_ ? highest_->number : 0, 0, nullptr, true);
  }

 private:
  struct Over {
    mvkNetFliessweg* path;
    double pressure;
  };
  double limit_;
  bool searchReducers_;
  mvkNetFliessweg* highest_ = nullptr;
  // Lower than any real pressure, so the first path over the limit is taken as the highest.
  double highestPressure_ = std::numeric_limits<float>::lowest();
  std::vector<Over> over_;
};

}  // namespace

void mvkNetContainer::checkSupplyPressure() {
  if (!currentAnlage || !supply.head) return;
  SizingChecksSupplyPressure check(*currentAnlage->getReportList(), summen);
  for (FliesswegList::Node* node = supply.head->next; node && node->path; node = node->next)
    check.check(*node->path);
}

void mvkNetContainer::checkStaticPressure(bool searchReducers) {
  if (!currentAnlage || !supply.head) return;
  SizingChecksStaticPressure check(searchReducers);
  for (FliesswegList::Node* node = supply.head->next; node && node->path; node = node->next)
    check.check(*node->path);
  check.file(*currentAnlage->getReportList());
}

// Does the work of checkSupplyPressure and checkStaticPressure in one walk over the supply list.
// The report order stays that of running them one after the other, because the static findings are
// held back until the walk is done.
void checkSupplyAndStaticPressure(mvkNetContainer& network, bool searchReducers) {
  const mvkNetContainer::FliesswegList& supply = network.getSupplyList();
  if (!network.currentAnlage || !supply.head) return;
  mvkReportUtil& list = *network.currentAnlage->getReportList();
  SizingChecksSupplyPressure supplyCheck(list, network.summen);
  SizingChecksStaticPressure staticCheck(searchReducers);
  // The supply check files its errors as it goes; the static check's hints followed them. Of the end the
  // checks read only whether it is open (its kind).
  FlowPathEndsPrefetch prefetch(supply.head->next,
                                FlowPathEndsPrefetch::kFirstSegment | FlowPathEndsPrefetch::kEndKindOnly);
  for (const auto* node = supply.head->next; node && node->path; node = node->next) {
    prefetch.ahead();
    supplyCheck.check(*node->path);
    staticCheck.check(*node->path);
  }
  staticCheck.file(list);
}

// Keeps each start once, in the order its first hydrant path is met; a second entry would make
// checkHydrantGroups file the same hints again.
void addHydrantStart(const mvkNetFliessweg& path, std::vector<mvkNetBauteil*>& starts) {
  if (path.endBauteil && path.endBauteil->typeCode == kTwHydrant &&
      std::find(starts.begin(), starts.end(), path.startBauteil) == starts.end())
    starts.push_back(path.startBauteil);
}

void checkHydrantGroups(mvkNetContainer& network, const std::vector<mvkNetBauteil*>& starts) {
  const mvkNetContainer::FliesswegList& supply = network.getSupplyList();
  if (!network.currentAnlage || !supply.head) return;
  mvkReportUtil& list = *network.currentAnlage->getReportList();
  const int method = getC1988Config().method;
  // The supply list is walked once per start, so a group holds exactly the paths that begin at the
  // same component.
  for (mvkNetBauteil* start : starts) {
    SizingChecksHydrantGroup group;
    for (const auto* node = supply.head->next; node && node->path; node = node->next) {
      mvkNetFliessweg& path = *node->path;
      mvkNetBauteil* end = path.endBauteil;
      if (path.startBauteil != start || !end) continue;
      // Both the class and the type code must say hydrant. Closures and riser outlets count
      // neither as hydrants nor as other consumers.
      if (auto* hydrant = dynamic_cast<Hydrant*>(end); hydrant && end->typeCode == kTwHydrant)
        sizingChecksAddHydrant(list, group, path, *hydrant);
      else if (end->typeCode != kTwHydrant && end->typeCode != kTwAbschluss &&
               end->typeCode != kTwStrangausgang)
        group.otherConsumer = true;
    }
    // A pure hydrant group is not measured against the limits and gets the fire water hint alone.
    // Mixed groups receive that hint inside sizingChecksHydrantHints, so it is not filed twice for
    // one group.
    if (!group.otherConsumer && group.hydrant && method == C1988Config::kSvgw)
      sizingChecksFireWaterHint(list);
    if (!group.otherConsumer || !group.hydrant) continue;
    sizingChecksHydrantHints(list, group, method);
  }
}

void mvkNetContainer::checkHydrants() {
  if (!currentAnlage || !supply.head) return;
  std::vector<mvkNetBauteil*> starts;
  for (FliesswegList::Node* node = supply.head; node && node->path; node = node->next)
    addHydrantStart(*node->path, starts);
  checkHydrantGroups(*this, starts);
}

// A true result also guarantees a current system and a list head, which checkWaterVolumes relies
// on when it takes the report list.
bool waterVolumeCheckApplies(const mvkNetContainer& network) {
  const int method = getC1988Config().method;
  return network.currentAnlage && network.getSupplyList().head &&
         (method == C1988Config::kDin1988_3 || method == C1988Config::kDin1988_300);
}

void checkFlowPathWaterVolume(mvkReportUtil& list, mvkNetFliessweg& path, uint64_t keepSince) {
  const C1988Config& config = getC1988Config();
  mvkNetBauteil* end = path.endBauteil;
  if (!end || path.teilstrecken.empty()) return;
  // Only draw-off points and riser outlets end a line whose content is judged; flushing points are
  // exempt.
  if (end->typeCode != kTwVerbraucher && end->typeCode != kTwStrangausgang) return;
  if (auto* point = dynamic_cast<Verbraucher*>(end); point && point->kind == Verbraucher::kFlushingPoint)
    return;
  const std::vector<mvkNetTeilstrecke*>& segments = path.teilstrecken;
  const mvkNetTeilstrecke* last = segments.back();
  // If the last segment holds nothing but the end component, the medium is read from the segment
  // before it.
  if (segments.size() > 1 && sizingChecksOnlyEnd(*last, end)) last = segments[segments.size() - 2];
  const uint16_t medium = last->calcRecord.mediumFlags;
  double hot = 0;
  double cold = 0;
  if (medium == kTwWarm)
    hot = sizingChecksHotVolume(path, keepSince);
  else if (medium == kTwKalt && config.method == C1988Config::kDin1988_300 &&
           end->typeCode != kTwStrangausgang)
    cold = sizingChecksColdVolume(path, keepSince);
  // Only one of the two is above 0; shown in litres to one decimal, the limits in litres.
  const double litres = sizingChecksRound((hot > 0 ? hot : cold) * 1000, 10);
  if (hot > 0 && litres > config.maxVolumeWithoutZirk)
    sizingChecksHint(list, 7, "Hinweis Warmwasservolumen",
                     formatLangText("Fließweg-Nr.: %d: Warmwasserleitungen mit Wasserinhalt von %.1f Liter "
                                    "gefunden.\n Maximal zulässig: %.1f Liter Wasserinhalt.",
                                    path.number, litres, config.maxVolumeWithoutZirk),
                     path.number, 0, nullptr, true);
  if (cold > 0 && litres > config.maxVolumeCold)
    sizingChecksHint(
        list, 8, "Hinweis Kaltwasservolumen",
        formatLangText("Fließweg-Nr.: %d: Kaltwasser-Einzelanschlussleitung mit Wasserinhalt von "
                       "%.1f Liter gefunden.\n Maximal zulässig: %.1f Liter Wasserinhalt.",
                       path.number, litres, config.maxVolumeCold),
        path.number, 0, nullptr, true);
}

void mvkNetContainer::checkWaterVolumes(uint64_t keepSince) {
  if (!waterVolumeCheckApplies(*this)) return;
  mvkReportUtil& list = *currentAnlage->getReportList();
  FliesswegPrefetch paths(supply.head);
  for (FliesswegList::Node* node = supply.head; node && node->path; node = node->next) {
    paths.ahead();
    checkFlowPathWaterVolume(list, *node->path, keepSince);
  }
}
