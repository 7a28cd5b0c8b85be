/*
 * Gathers the key figures of a circulation installation and turns them into the text lines of its
 * summary. computeCirculationFigures walks the paths and pipe segments and leaves sums and
 * extremes in the installation's kennzahlen; writeCirculationSummary reads them back, so it has to
 * run after the computation. The pump blocks bypass the figures and take flow and pressure from
 * the pump and its paths. Temperatures, volumes and flows stay in K, m³ and m³/s until a line is
 * formatted.
 */
#include "ZirkBerechnung.h"

#include "Config1988.h"
#include "Fliessweg.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetBauteil.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "Pumpe.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkValues.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

// Offset between kelvin and °C, taken off the configured hot water temperatures before printing:
// 333.15 becomes 60.0. Differences such as dtZirk need no offset.
constexpr double kZirkZusammenfassungKelvin = 273.15;
constexpr const char* kZirkZusammenfassungSeparator = "-----------------------------------";

int32_t zirkZusammenfassungCheckValves(const mvkNetTeilstrecke& segment) {
  int32_t count = 0;
  for (const mvkNetBauteil* component : segment.getBauteile())
    if (component && component->typeCode == kTwRueckflussverhinderer) ++count;
  return count;
}

// Length, volume, heat flows and check valves of one segment list into the figures.
void zirkZusammenfassungAddSegments(ZirkKennzahlen& figures, const std::vector<mvkNetTeilstrecke*>& segments,
                                    double ZirkKennzahlen::*length, double ZirkKennzahlen::*volume) {
  for (const mvkNetTeilstrecke* segment : segments) {
    if (!segment) continue;
    const double metres = segment->getLength();
    // The two member pointers choose the totals to add to, so circulation and supply pipes keep
    // separate lengths and volumes, while their heat flows and check valves run into shared sums.
    figures.*length += metres;
    // Metres times square metres give cubic metres: 10 m with a flow area of 0.0002 m² add 0.002
    // m³, printed later as 2.0 litres.
    figures.*volume += metres * segment->dimension.getFlowArea();
    // A segment without a record still counts with its length, volume and check valves; it just
    // adds no heat flow.
    if (segment->zirkRecord) {
      figures.heatFlow += segment->zirkRecord->betrieb.waermestrom;
      figures.heatFlowDesinfektion += segment->zirkRecord->desinfektion.waermestrom;
    }
    figures.checkValveCount += zirkZusammenfassungCheckValves(*segment);
  }
}

// The total loss of a pump's critical flow path (0 without one) as a number in the configured unit.
std::string zirkZusammenfassungPumpPressure(mvkNetFliessweg* path, bool disinfection) {
  double loss = 0;
  if (path) {
    // A path passed in must already have its calc record, because the sums are read from it
    // directly.
    const ZirkFliesswegDaten& sums = *path->getCalcRecord();
    loss = disinfection ? sums.desinfektion.dpGesamt : sums.betrieb.dpGesamt;
  }
  std::string text;
  // The -1 has to match the argument of getPressureUnitText in zirkZusammenfassungPump, otherwise
  // the number and the unit printed behind it could disagree.
  formatPressure(text, loss, -1);
  return text;
}

// Appends one pump's block in two sections, regular operation first, then disinfection. The flow
// comes from the component's own record, the pressure from the path belonging to the mode.
// Whichever is missing prints as 0, so the block keeps its shape.
void zirkZusammenfassungPump(std::vector<std::string>& lines, const mvkNetBauteil& component,
                             const std::string& normalHeading, const std::string& disinfectionHeading) {
  // Gives null for a component that is not a Pumpe; both pressures then print as 0.
  const auto* pump = dynamic_cast<const Pumpe*>(&component);
  const ZirkDaten* record = component.zirkRecord.get();
  const std::string unit = getUnitText("l/h");
  const std::string pressureUnit = getPressureUnitText(-1);
  lines.emplace_back();
  // The number is shown one higher than stored, so 0 prints as 1. The cast to long goes with %ld.
  lines.push_back(formatLangText("Zirkulationspumpe Nr. %ld:", static_cast<long>(component.getNumber()) + 1));
  lines.emplace_back();
  lines.push_back(normalHeading);
  // From m³/s to l/h: 1000 litres times 3600 seconds is 3600000, so 0.0001 m³/s prints as 360.00.
  lines.push_back(formatLangText("Pumpenförderstrom: %5.2f %s",
                                 record ? record->GetVolumenstrom() * 3600000.0 : 0.0, unit.c_str()));
  // The temporary strings behind c_str() live until the end of the full statement, which is long
  // enough for the formatting call.
  lines.push_back(
      formatLangText("Pumpendruck:       %s %s",
                     zirkZusammenfassungPumpPressure(pump ? pump->normalPath : nullptr, false).c_str(),
                     pressureUnit.c_str()));
  lines.emplace_back();
  lines.push_back(disinfectionHeading);
  lines.push_back(formatLangText("Pumpenförderstrom: %5.2f %s",
                                 record ? record->GetVolumenstromDesinfektion() * 3600000.0 : 0.0,
                                 unit.c_str()));
  lines.push_back(
      formatLangText("Pumpendruck:      %s %s",
                     zirkZusammenfassungPumpPressure(pump ? pump->disinfectionPath : nullptr, true).c_str(),
                     pressureUnit.c_str()));
}

// A heading, the separator line and the block's lines, after an empty line.
void zirkZusammenfassungBlock(std::vector<std::string>& lines, const char* heading,
                              std::initializer_list<std::string> block) {
  // The block's lines arrive already formatted and are appended as they are; only the heading is
  // still looked up through langText.
  lines.emplace_back();
  lines.push_back(langText(heading));
  lines.emplace_back(kZirkZusammenfassungSeparator);
  lines.insert(lines.end(), block);
}

}  // namespace

// Counts directly on the path list, so it does not depend on the figures having been computed.
int32_t countInlinerSystems(const mvkZirkAnlage& installation) {
  int32_t count = 0;
  for (const mvkNetFliessweg* path : installation.zirkFliesswege)
    if (path && path->inliner) ++count;
  return count;
}

void computeCirculationFigures(mvkZirkAnlage* installation) {
  if (!installation) return;
  ZirkKennzahlen& figures = installation->kennzahlen;
  // The totals below grow by +=, so without this a second run would add to the results of the
  // first.
  figures.Reset();
  // The extremes start at the far end of their range so that the first path or segment replaces
  // them: lengths of 12.5 and 40 end as 12.5 and 40.
  figures.minPathLength = std::numeric_limits<float>::max();
  figures.maxPathLength = std::numeric_limits<float>::min();
  figures.minSize = std::numeric_limits<int32_t>::max();
  figures.maxSize = std::numeric_limits<int32_t>::min();
  for (mvkNetFliessweg* path : installation->zirkFliesswege) {
    if (!path) continue;
    noteWorstZirkPath(figures, *path);
    const float length = path->getZirkLength();
    if (length < figures.minPathLength) figures.minPathLength = length;
    if (length > figures.maxPathLength) figures.maxPathLength = length;
  }
  figures.inlinerCount = countInlinerSystems(*installation);
  // The range of nominal sizes comes from the circulation segments alone; supply segments count
  // only in the sums further down.
  for (const mvkNetTeilstrecke* segment : installation->zirkTeilstrecken) {
    if (!segment) continue;
    if (segment->dimension.dn < figures.minSize) figures.minSize = segment->dimension.dn;
    if (segment->dimension.dn > figures.maxSize) figures.maxSize = segment->dimension.dn;
  }
  zirkZusammenfassungAddSegments(figures, installation->zirkTeilstrecken, &ZirkKennzahlen::zirkLength,
                                 &ZirkKennzahlen::zirkVolume);
  zirkZusammenfassungAddSegments(figures, installation->supplyTeilstrecken, &ZirkKennzahlen::hotLength,
                                 &ZirkKennzahlen::hotVolume);
  figures.temperatureDrop = getCirculationTemperatureDrop(*installation, false);
  figures.temperatureDropDesinfektion = getCirculationTemperatureDrop(*installation, true);
  // Without a water heater or its record, both heater flows keep the values Reset left in them.
  if (const mvkNetBauteil* heater = installation->getWassererwaermer(); heater && heater->zirkRecord) {
    figures.heaterFlow = heater->zirkRecord->GetVolumenstrom();
    figures.heaterFlowDesinfektion = heater->zirkRecord->GetVolumenstromDesinfektion();
  }
}

void writeCirculationSummary(mvkZirkAnlage* installation) {
  if (!installation) return;
  const ZirkKennzahlen& figures = installation->kennzahlen;
  const C1988Config& config = getC1988Config();
  // Refers to the installation's own list, so the text is built in place, and clearing it makes a
  // repeated call replace the old summary instead of extending it.
  std::vector<std::string>& lines = *installation->getTextList();
  lines.clear();
  const double hot = config.tempHotWater - kZirkZusammenfassungKelvin;
  const double hotTh = config.tempHotWaterTh - kZirkZusammenfassungKelvin;

  std::string name;
  installation->getName(name);
  lines.push_back(name);
  lines.emplace_back();
  lines.push_back(langText("Technische Daten:"));
  lines.emplace_back(kZirkZusammenfassungSeparator);
  lines.emplace_back();
  lines.push_back(langText("Netzaufbau") + ": " +
                  langText(installation->symmetric ? "Symmetrisches Netz" : "Unsymmetrisches Netz"));
  lines.emplace_back();
  // The second temperature is the hot water temperature less the configured drop: 60 with a drop
  // of 5 prints as 60.0/55.0°C.
  lines.push_back(formatLangText("Wärmestrom über Rohrwandung im regulären Betrieb mit %.1f/%.1f°C:", hot,
                                 hot - config.dtZirk));
  lines.push_back(formatLangText("Q = %.0f W", figures.heatFlow));
  lines.emplace_back();
  lines.push_back(formatLangText("Wärmestrom über Rohrwandung für thermische Desinfektion mit %.1f/%.1f°C:",
                                 hotTh, hotTh - config.dtZirkTh));
  lines.push_back(formatLangText("Q = %.0f W", figures.heatFlowDesinfektion));

  // Both headings are the same for each pump, so they are built once before the loop.
  const std::string normalHeading =
      formatLangText("Ergebnisse im regulären Betrieb mit %.1f/%.1f°C:", hot, hot - config.dtZirk);
  const std::string disinfectionHeading = formatLangText(
      "Ergebnisse für thermische Desinfektion mit %.1f/%.1f°C:", hotTh, hotTh - config.dtZirkTh);
  for (const mvkNetBauteil* pump : installation->pumpen)
    if (pump) zirkZusammenfassungPump(lines, *pump, normalHeading, disinfectionHeading);

  // The casts to int are needed because %d does not fit the size type of the lists.
  zirkZusammenfassungBlock(
      lines, "Die Zirkulationsanlage enthält insgesamt:",
      {formatLangText(" - %d Fließwege", static_cast<int>(installation->zirkFliesswege.size())),
       formatLangText(" - %d Teilstrecken", static_cast<int>(installation->zirkTeilstrecken.size())),
       formatLangText(" - %d Bauteile", static_cast<int>(installation->zirkBauteile.size()))});
  // The circulation length is contained in the first line too: 120 m of circulation and 80 m of
  // hot water pipe print as 200.0 and 120.0.
  zirkZusammenfassungBlock(
      lines, "Summe der Rohrlängen:",
      {formatLangText(" - WW und Zirkulation: %8.1f m", figures.zirkLength + figures.hotLength),
       formatLangText(" - Zirkulation: %8.1f m", figures.zirkLength)});
  zirkZusammenfassungBlock(
      lines, "min./max. Fließweglängen :",
      {formatLangText(" - von %.1f bis %.1f m", figures.minPathLength, figures.maxPathLength)});
  zirkZusammenfassungBlock(lines, "min. und max. Nennweiten:",
                           {formatLangText(" - von DN %d bis DN %d", figures.minSize, figures.maxSize)});
  zirkZusammenfassungBlock(
      lines, "Anzahl spezieller Bauteile",
      {formatLangText(" - Anzahl Pumpen: %d ", static_cast<int>(installation->pumpen.size())),
       formatLangText(" - Anzahl Strangregulierventile: %d",
                      static_cast<int>(installation->strangventile.size())),
       formatLangText(" - Anzahl Rückflussvehinderer: %d", figures.checkValveCount)});
  // Added right behind the block above without a heading, so it reads as its last entry; a block
  // inserted in between would take the line over.
  if (isInlinerZirkulation() && figures.inlinerCount > 0)
    lines.push_back(formatLangText(" - Anzahl Rohr-in-Rohr Systeme: %d", figures.inlinerCount));
  // Cubic metres times 1000 give litres: 0.012 for circulation and 0.030 for hot water print as
  // 42.0 and 12.0.
  zirkZusammenfassungBlock(
      lines, "Anlagenvolumen (Rohrleitungen)",
      {formatLangText(" - Volumen (WW/Z): %.1f Liter ", (figures.zirkVolume + figures.hotVolume) * 1000.0),
       formatLangText(" - Volumen (Z): %.1f Liter ", figures.zirkVolume * 1000.0)});
  // Without a worst path for regular operation the whole block is dropped, including the
  // disinfection line nested in it. Path numbers are printed as stored, unlike the pump number,
  // which is raised by one.
  if (figures.worstPath) {
    zirkZusammenfassungBlock(
        lines, "Ungünstigster Fließweg:", {formatLangText(" - Fließweg Nr. %d", figures.worstPath->number)});
    if (figures.worstPathDesinfektion)
      lines.push_back(
          formatLangText(" - Fließweg Nr. %d (th. Desinfektion)", figures.worstPathDesinfektion->number));
  }
}
