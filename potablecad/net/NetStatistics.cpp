/*
 * Produces the statistics text of the drinking water network, splits the pressure losses of a flow
 * path into balance items and reports segments whose nominal size or velocity breaks a limit. The
 * text goes to the installation's text list and the findings to its report list. The code does not
 * calculate the hydraulics itself: it reads the totals in the network container and the
 * calculation records of segments and components, so these must be filled beforehand. Statistics
 * and size check can run separately or share one walk over all segments, which then hands the zeta
 * series it met to the text builder.
 */
#include "NetStatistics.h"

#include "ArticleDbImport.h"
#include "CalcDriver.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "Hausanschluss.h"
#include "HydraulicFormulas.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "ReportConventions.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "SegmentPrefetch.h"
#include "Teilstrecke.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"

#include <cmath>
#include <typeinfo>
#include <vector>

namespace {

// Any value of decimals other than 1 gives two places, including 0 and 3. Halves go away from
// zero. With 12.346 and 2 the product 1234.6 rounds to 1235, which returns 12.35.
double statisticsRound(double value, int decimals) {
  const double scale = decimals == 1 ? 10.0 : 100.0;
  return std::round(value * scale) / scale;
}

// A flushed share in percent of the line volume; 0 without volume.
double statisticsShare(double flushed, double volume) {
  // Both volumes must be in the same unit. 3 flushed of 40 gives 7.5; the test keeps a network
  // without volume from dividing by zero.
  return volume > 0 ? statisticsRound(100.0 * flushed / volume, 1) : 0.0;
}

// Keeps a list such as A/B without repeats. The search is for a substring, so an abbreviation that
// occurs inside a longer one already in the text is also taken as present and not added.
void balanceAddAbbreviation(std::string& text, const char* abbreviation) {
  const std::string added = langText(abbreviation);
  if (text.find(added) != std::string::npos) return;
  if (!text.empty()) text += "/";
  text += added;
}

// A component without a calculation record counts as lossless, so callers can add the result
// without a test.
float balanceLoss(const mvkNetBauteil* component) {
  return component->calcRecord ? component->calcRecord->getLossSum() : 0.0f;
}

// The statistics text; the zeta sources from the series a walk already met, else from a walk of its own.
void statisticsBuild(mvkNetAnlage& installation, const ZetaSeriesMet* met) {
  std::vector<std::string>& lines = *installation.getTextList();
  // The list is refilled from scratch, so a repeated call replaces the earlier statistics instead
  // of appending to them.
  lines.clear();
  mvkNetContainer* network = getNetContainer();
  NetzSummen totals;
  // The totals are copied; without a network the text is still built, from a default-constructed
  // set.
  if (network) totals = network->summen;
  auto add = [&](const std::string& line) { lines.push_back(line); };

  add(langText("Das Trinkwasserrohrnetz enthält:"));
  add("");
  add(formatLangText("Fließwege:    %10ld", static_cast<long>(totals.fliesswegCount)));
  add(formatLangText("Teilstrecken: %10ld", static_cast<long>(totals.segmentCount)));
  add(formatLangText("Bauteile:     %10ld", static_cast<long>(totals.componentCount)));
  // The circulation sums stay outside the if because the length and volume lines below add them
  // even when there is no circulation, then as 0.
  double zirkLength = 0, zirkVolume = 0;
  if (network && !network->zirkAnlagen.empty()) {
    long paths = 0, segments = 0, components = 0;
    for (const auto& zirk : network->zirkAnlagen) {
      paths += static_cast<long>(zirk->zirkFliesswege.size());
      segments += static_cast<long>(zirk->zirkTeilstrecken.size());
      components += static_cast<long>(zirk->zirkBauteile.size());
      zirkLength += zirk->kennzahlen.zirkLength;
      zirkVolume += zirk->kennzahlen.zirkVolume;
    }
    add("");
    add(langText("Zirkulation:"));
    add(formatLangText("Anlagen:      %10ld", static_cast<long>(network->zirkAnlagen.size())));
    add(formatLangText("Fließwege:    %10ld", paths));
    add(formatLangText("Teilstrecken: %10ld", segments));
    add(formatLangText("Bauteile:     %10ld", components));
  } else {
    add(langText("(Ohne Zirkulationsstränge)"));
  }

  add("");
  // Circulation is part of the total but of neither share in the next line. With 100 m of supply
  // pipes and 20 m of circulation the total reads 120 m, while cold and hot water together
  // describe the supply pipes.
  add(formatLangText("Gesamtlänge der Rohrleitungen (incl. Zirkulation):   %6.2f m",
                     statisticsRound(totals.totalLength + zirkLength, 2)));
  add(formatLangText("(davon Kaltwasser %6.2f m und Warmwasser %6.2f m)",
                     statisticsRound(totals.coldLength, 2), statisticsRound(totals.otherLength, 2)));
  add("");
  // The volumes are kept in cubic metres and shown in litres, hence the factor 1000 here and
  // below: 0.045 becomes 45.00 l.
  add(formatLangText("Gesamtvolumen der Rohrleitungen (incl. Zirkulation): %6.2f l",
                     statisticsRound((totals.totalVolume + zirkVolume) * 1000.0, 2)));
  add(formatLangText("(davon Kaltwasser %6.2f l und Warmwasser %6.2f l)",
                     statisticsRound(totals.coldVolume * 1000.0, 2),
                     statisticsRound(totals.otherVolume * 1000.0, 2)));

  // One flushed side is enough to show the whole block; the other side then appears with 0.
  if (totals.coldFlushVolume > 0 || totals.hotFlushVolume > 0) {
    const std::string cold = langText("Kaltwasser"), hot = langText("Warmwasser");
    const std::string litre = getUnitText("l"), percent = getUnitText("%");
    add("");
    add(langText("Gespültes Etagenvolumen:"));
    add(formatLangText("%s %6.2f %s", cold.c_str(), statisticsRound(totals.coldFlushVolume * 1000.0, 2),
                       litre.c_str()));
    add(formatLangText("%s %6.2f %s", hot.c_str(), statisticsRound(totals.hotFlushVolume * 1000.0, 2),
                       litre.c_str()));
    add("");
    add(langText("Anteil des gespülten Etagenvolumens am Leitungsvolumen:"));
    add(formatLangText("%s %6.1f %s", cold.c_str(),
                       statisticsShare(totals.coldFlushVolume, totals.coldVolume), percent.c_str()));
    add(formatLangText("%s %6.1f %s", hot.c_str(), statisticsShare(totals.hotFlushVolume, totals.otherVolume),
                       percent.c_str()));
  }

  // Numbers are stored from 0 and shown from 1. The location comes from the first segment that
  // contains the highest component, and the search ends there even if that segment has no location
  // text.
  if (totals.highestEnd) {
    add("");
    add(formatLangText("Maximale Höhe über Stranganfang: %6.2f m", statisticsRound(totals.maxHeight, 2)));
    add(formatLangText("An: %s (Nr.: %ld)", totals.highestEnd->getDisplayName().c_str(),
                       static_cast<long>(totals.highestEnd->getNumber() + 1)));
    mvkNetTeilstreckeIterator all(network);
    for (mvkNetTeilstrecke* segment : all.getItems())
      if (segment->containsBauteil(totals.highestEnd)) {
        std::string location;
        if (segment->getLocationText(false, location) && !location.empty()) add(location);
        break;
      }
  }

  add("");
  add(formatLangText("Minimale Rohrdimension: DN%d", static_cast<int>(totals.minSize)));
  add(formatLangText("Maximale Rohrdimension: DN%d", static_cast<int>(totals.maxSize)));

  std::string pressure;
  formatPressure(pressure, totals.maxSupplyPressure, -1);
  add("");
  add(formatLangText("Versorgungsdruck am Netzanfang: %s %s", pressure.c_str(),
                     getPressureUnitText(getC1988Config().pressureUnit).c_str()));

  add("");
  add(langText("Anlagenspitzendurchfluss:"));
  if (network) {
    const std::string number = langText("Nr."), flow = getUnitText("l/s");
    for (mvkNetBauteil* start : network->netzStarts) {
      const mvkNetTeilstrecke* segment = start->owningSegment;
      // A riser inlet on a sub-network level above 0 is fed by another sub-network, so its flow is
      // no peak flow of the installation. The levels come from checkNetworkStarts, which has to
      // run before this text is built.
      if (!segment || (start->getType() == kTwStrangeingang && segment->subNetLevel > 0)) continue;
      // The peak flow is stored in cubic metres per second: 0.00125 is shown as 1.25 l/s.
      add(formatLangText("%s %s %d, Q = %.2f %s", start->getDisplayName().c_str(), number.c_str(),
                         start->getNumber() + 1, segment->calcRecord.peakFlow * 1000.0, flow.c_str()));
    }
  }

  const int method = getC1988Config().method;
  // The resistance coefficients are listed for these two methods alone.
  // buildStatisticsAndCheckSizes tests the same condition before it collects the series, so both
  // places must change together.
  if (method == C1988Config::kDin1988_300 || method == C1988Config::kSvgw) {
    std::vector<std::string> series, sources;
    if (met)
      met->texts(series, sources);
    else
      getZetaSourceText(series, sources);
    add("");
    add(langText("Verwendete Widerstandsbeiwerte:"));
    // Series and sources belong together by index; the double bound stops at the shorter list.
    for (size_t i = 0; i < series.size() && i < sources.size(); ++i) add(series[i] + "; " + sources[i]);
  }

  // The circulation texts are copied as they stand at this moment, so each circulation's own list
  // must be complete before the statistics are built.
  if (network)
    for (const auto& zirk : network->zirkAnlagen) {
      add("");
      add(std::string(70, '_'));
      for (const std::string& line : *zirk->getTextList()) add(line);
      add("");
    }
}

// A segment's part of checkNominalSizes.
void statisticsCheckSize(mvkReportUtil& messages, const std::string& sizeTitle, mvkNetTeilstrecke& segment) {
  // A segment without a pipe has no nominal size to judge, and its velocity is not checked either.
  if (!segment.findBauteil(kTwRohr)) return;
  int minSize = 0, maxSize = 0;
  double maxVelocity = 0;
  segment.getSizingLimits(&minSize, &maxSize, &maxVelocity);
  const int size = segment.dimension.dn;
  const int number = segment.number + 1;
  // A limit or size of 0 means unknown and suppresses the hint. With a minimum of 15, DN 12 is
  // reported and DN 15 is not; the maximum below is inclusive in the same way.
  if (minSize > 0 && size > 0 && size < minSize)
    messages.addHint(2, sizeTitle,
                     formatLangText("Teilstrecke %d:\n Die Nennweite DN %d ist nicht zulässig.\n "
                                    "Mindest-Anschlussnennweite DN %d",
                                    number, size, minSize),
                     0, number, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  if (maxSize > 0 && size > 0 && size > maxSize)
    messages.addHint(
        3, sizeTitle,
        formatLangText("Teilstrecke %d:\n Die Nennweite DN %d ist nicht zulässig.\n Maximal-Nennweite DN %d",
                       number, size, maxSize),
        0, number, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  const double velocity = segment.calcRecord.velocity;
  // The velocity is compared after rounding to one decimal, and by amount, so the flow direction
  // does not matter. With a limit of 2.0 m/s, 2.04 rounds to 2.0 and passes, while 2.06 rounds to
  // 2.1 and is reported. The message shows the unrounded value.
  if (std::floor(std::fabs(velocity) * 10.0 + 0.5) / 10.0 > maxVelocity)
    messages.addError(1, langText("Fehler Geschwindigkeitsprüfung"),
                      formatLangText("Teilstrecke %d:\n Die maximal zulässige Geschwindigkeit %.2f m/s wird "
                                     "überschritten (%.2f m/s)",
                                     number, maxVelocity, velocity),
                      0, number, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

// The prefetch of a walk over all segments for the size check (and with `pipeTables`, the line a first
// pipe's table is found at, for the zeta sources).
class StatisticsSizesPrefetch {
 public:
  // Each helper gets either the segments or the empty list, which switches it off without a test
  // in the loop. If sizing limits are already kept on the segments, the kinds replace the two
  // heavier prefetches. The segment vector is held by reference and must outlive this object.
  StatisticsSizesPrefetch(const std::vector<mvkNetTeilstrecke*>& segments, bool pipeTables)
      : kept_(mvkNetTeilstrecke::MinSizeScope::current() != 0),
        prefetch_(kept_ ? none_ : segments),
        parts_(kept_ ? none_ : segments, false),
        kinds_(kept_ ? segments : none_),
        segments_(pipeTables ? segments : none_) {}

  // Call it with the current index before working on that segment. It affects speed, not results,
  // and both bounds tests keep the look-ahead inside the vector; with an empty segments_ they fail
  // at once.
  void ahead(size_t i) const {
    prefetch_.ahead(i);
    parts_.ahead(i);
    kinds_.ahead(i);
    // The zeta sources ask a segment's first pipe (found by the kinds) for its table, a virtual call: the
    // pipe's first line, then with its type there the table's line. A type test of every component read
    // their first lines, which nothing had asked for, one after the other.
    if (i + NetPrefetchDistance::kRecords < segments_.size())
      if (const mvkNetTeilstrecke* segment = segments_[i + NetPrefetchDistance::kRecords])
        if (const mvkNetBauteil* pipe = segment->firstPipe()) netPrefetchLine(pipe);
    // This distance is meant to be short, because the type test reads the pipe itself and its line
    // should have arrived by then. At index 5 the table of segment 7 is requested. The exact type
    // comparison is what makes the static_cast valid.
    if (i + kTableDistance < segments_.size())
      if (const mvkNetTeilstrecke* segment = segments_[i + kTableDistance])
        if (const mvkNetBauteil* pipe = segment->firstPipe(); pipe && typeid(*pipe) == typeid(Rohr))
          netPrefetchLine(&static_cast<const Rohr*>(pipe)->pipeTable);
  }

 private:
  static constexpr size_t kTableDistance = 2;
  // The limits read the segments' flow parts, components and their records; within the run's scope
  // the velocity pass left them on the segments: the components' kinds and the segments' own lines only.
  bool kept_;
  // Must stay declared before the members below: members are initialised in declaration order, and
  // those may be given a reference to this list.
  const std::vector<mvkNetTeilstrecke*> none_;
  SegmentPrefetch prefetch_;
  FlowPartsPrefetch parts_;
  SegmentKindsPrefetch kinds_;
  const std::vector<mvkNetTeilstrecke*>& segments_;
};

}  // namespace

// Passing no series makes the builder walk the network itself for the zeta sources.
void buildNetworkStatistics(mvkNetAnlage* installation) {
  if (installation) statisticsBuild(*installation, nullptr);
}

// Each component's loss goes to the item of its type, and what has no item of its own goes to
// other apparatus or single resistances. Without a path the balance stays cleared.
void fillFlowPathBalance(mvkNetFliessweg* path, FlowPathBalance& balance) {
  balance.clear();
  if (!path) return;
  mvkNetContainer* network = getNetContainer();
  std::string scratch;
  // The abbreviations behind the other apparatus item gather in the network totals. This method
  // adds to that text and does not clear it, so entries of earlier paths remain; without a network
  // they land in a local string and are dropped.
  std::string& text = network ? network->summen.text : scratch;
  if (!path->teilstrecken.empty() && !path->teilstrecken.front()->bauteile.empty()) {
    const auto* house = dynamic_cast<const Hausanschluss*>(path->teilstrecken.front()->bauteile.front());
    balance.afterWaterMeter = house && house->connectionUnit == 1 ? 1 : 0;
  }
  balance.minSupplyPressure = path->calcRecord.supplyPressure;
  balance.minFlowPressure = path->calcRecord.minFlowPressure;
  balance.geodeticDifference = pressureFromHeight(path->calcRecord);

  const C1988Config& config = getC1988Config();
  const float temperature = static_cast<float>(
      (path->calcRecord.mediumFlags & kTwWarm) ? config.tempHotWater : config.tempColdWater);
  // Lives across all segments of the path: the first meter with a record fills the water meter
  // item, each later one counts as other apparatus. Losses of 200 and 150 give 200 there and 150
  // here.
  bool meterSeen = false;
  for (mvkNetTeilstrecke* segment : path->teilstrecken) {
    for (const mvkNetBauteil* component : segment->bauteile) {
      if (!component->calcRecord) continue;
      const BerechnungsWerte& record = *component->calcRecord;
      switch (component->getType()) {
        case kTwRohr:
          balance.pipes += balanceLoss(component);
          break;
        case kTwZaehler:
          if (!meterSeen) {
            balance.waterMeter = balanceLoss(component);
            meterSeen = true;
          } else {
            balance.otherApparatus += balanceLoss(component);
            balanceAddAbbreviation(text, "WOWZ");
          }
          break;
        // The constant loss is the apparatus share, the rest counts as single resistances. Using
        // balanceLoss here would merge the two items.
        case kTwDruckminderer:
          if (record.constantLoss != 0) {
            balance.otherApparatus += record.constantLoss;
            balanceAddAbbreviation(text, "@Druckminderer@DM");
          }
          balance.singleResistances += record.additionalLoss + record.singleLoss;
          break;
        case kTwWassererwaermer:
          balance.waterHeater += balanceLoss(component);
          break;
        case kTwFilter:
          balance.filter += balanceLoss(component);
          break;
        case kTwEnthaertung:
          balance.softening += balanceLoss(component);
          break;
        case kTwDosierung:
          balance.dosing += balanceLoss(component);
          break;
        // The gain has its own item and is not set off against the losses.
        case kTwPumpe:
          balance.pumpIncrease += record.pressureGain;
          balance.singleResistances += record.additionalLoss + record.singleLoss;
          balance.otherApparatus += record.constantLoss;
          break;
        case kTwSystemTrenner:
          balance.otherApparatus += balanceLoss(component);
          balanceAddAbbreviation(text, "@Rohrtrenner@RT");
          break;
        default:
          balance.otherApparatus += record.constantLoss;
          balance.singleResistances += record.additionalLoss + record.singleLoss;
          if (record.constantLoss != 0) balanceAddAbbreviation(text, "@Sonstiges@SO");
          break;
      }
    }
    // Bends and the additional zeta belong to the segment and not to a component, so their loss is
    // added once per segment, after the component loop.
    balance.singleResistances += zetaPressureLoss(segment->getBendZeta() + segment->additionalZeta,
                                                  temperature, segment->calcRecord.velocity);
  }
}

// maxLength is a soft limit, tested before each further number, and the last segment is named in
// any case. Segments 1 to 5 with a limit of 8 and the prefix unchanged give TS-Nr.1,2...5: after
// the 2 the text has 9 characters, so the rest is shortened.
void formatSegmentNumbers(std::string& text, mvkNetFliessweg* path, int maxLength) {
  text.clear();
  if (!path || path->teilstrecken.empty()) return;
  const std::vector<mvkNetTeilstrecke*>& segments = path->teilstrecken;
  text = langText("TS-Nr.") + std::to_string(static_cast<long>(segments.front()->number) + 1);
  for (size_t i = 1; i < segments.size(); ++i) {
    if (static_cast<long>(text.size()) > maxLength && i + 1 < segments.size()) {
      text += "..." + std::to_string(static_cast<long>(segments.back()->number) + 1);
      return;
    }
    text += "," + std::to_string(static_cast<long>(segments[i]->number) + 1);
  }
}

// Runs the size check alone, without the pipe table prefetch that the zeta sources would need.
void checkNominalSizes(mvkNetAnlage* installation) {
  if (!installation) return;
  mvkReportUtil& messages = *installation->getReportList();
  mvkNetTeilstreckeIterator all(getNetContainer());
  const std::vector<mvkNetTeilstrecke*>& segments = all.getItems();
  const StatisticsSizesPrefetch prefetch(segments, false);
  const std::string sizeTitle = langText("Hinweis Nennweite");
  for (size_t i = 0; i < segments.size(); ++i) {
    prefetch.ahead(i);
    statisticsCheckSize(messages, sizeTitle, *segments[i]);
  }
}

// Does the work of checkNominalSizes and buildNetworkStatistics with a single pass over the
// segments.
void buildStatisticsAndCheckSizes(mvkNetAnlage* installation) {
  if (!installation) return;
  mvkReportUtil& messages = *installation->getReportList();
  mvkNetTeilstreckeIterator all(getNetContainer());
  const std::vector<mvkNetTeilstrecke*>& segments = all.getItems();
  const int method = getC1988Config().method;
  bool zeta = method == C1988Config::kDin1988_300 || method == C1988Config::kSvgw;
  const StatisticsSizesPrefetch prefetch(segments, zeta);
  ZetaSeriesMet met;
  const std::string sizeTitle = langText("Hinweis Nennweite");
  // The statistics' zeta-source walk reads what the size check reads of every segment (its components'
  // kinds) and only its first pipe's table besides; neither walk writes what the other reads (the sources'
  // texts load the series' tables, which no size limit reads), and the statistics go to the text list.
  for (size_t i = 0; i < segments.size(); ++i) {
    prefetch.ahead(i);
    // The zeta sources stop at the first empty entry, as the cursor's walk.
    zeta = zeta && segments[i];
    if (zeta) met.add(*segments[i]);
    statisticsCheckSize(messages, sizeTitle, *segments[i]);
  }
  // Must follow the loop, since the series are complete only then. For other methods the builder
  // ignores the empty collection.
  statisticsBuild(*installation, &met);
}

// Writes a hint solely when the master mode variable is non-zero. The two handles name the
// connections that could not be joined; a handle of 0, or one without text, appears as an empty
// string.
void reportMissingReductions(mvkNetBauteil* component, uint32_t first, uint32_t second) {
  MARVEKVARS* vars = getMarvekVars();
  if (!component || !vars || vars->getIntValue("MCDB_MASTERMODE", kVarsDrawingFirst, 0) == 0) return;
  mvkNetContainer* network = getNetContainer();
  if (!network || !network->currentAnlage) return;
  auto handleText = [](uint32_t handle) {
    const char* text = handle ? matdb::MatHandleToString(handle) : nullptr;
    return std::string(text ? text : "");
  };
  network->currentAnlage->getReportList()->addHint(
      100, langText("Hinweis Material (Mastermode)"),
      formatLangText(
          "%s Nr. %d: Es konnten nicht alle notwendigen Reduzierungen/ Übergänge gefunden werden.\n "
          "Anschluss 1: %s\n Anschluss 2: %s",
          component->getDisplayName().c_str(), component->getNumber() + 1, handleText(first).c_str(),
          handleText(second).c_str()),
      0, 0, component, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}
