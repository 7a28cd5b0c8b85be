/*
 * Turns the circulation records into figures derived from them: volume flow, velocity, temperature
 * drop and a line-type code. The flow functions read whatever mass flows and temperatures the
 * record holds at the time, so their results change with each new distribution. The worst-path
 * figures build up over one call per path, starting from a reset.
 */
#include "ZirkValues.h"

#include "Config1988.h"
#include "Fliessweg.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "RingMains.h"
#include "RohrDimension.h"
#include "Teilstrecke.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include <algorithm>

// The density is taken at the mean of inlet and outlet temperature: 60 in and 56 out use the
// density at 58.
double ZirkDaten::GetVolumenstrom() const {
  return betrieb.massenstrom / waterDensity((betrieb.tEin + betrieb.tAus) / 2);
}

double ZirkDaten::GetVolumenstromDesinfektion() const {
  return desinfektion.massenstrom / waterDensity((desinfektion.tEin + desinfektion.tAus) / 2);
}

double ZirkDaten::GetGeschwindigkeitBetrieb(const RohrDimension& dimension) const {
  const double area = dimension.getFlowArea();
  return area > 0 ? GetVolumenstrom() / area : 0.0;
}

double getCirculationTemperatureDrop(const mvkZirkAnlage& installation, bool disinfection) {
  const mvkNetBauteil* heater = installation.getWassererwaermer();
  // A drop of 0 can therefore also mean that there is no heater or no record.
  if (!heater || !heater->zirkRecord) return 0;
  const C1988Config& config = getC1988Config();
  return disinfection ? config.tempHotWaterTh - heater->zirkRecord->desinfektion.tAus
                      : config.tempHotWater - heater->zirkRecord->betrieb.tAus;
}

bool isZirkSegmentOf(mvkNetFliessweg* path, const mvkNetTeilstrecke* segment) {
  if (!path) return false;
  const mvkNetZTeilstreckeIterator cursor(path);
  const auto& segments = cursor.getItems();
  return std::find(segments.begin(), segments.end(), segment) != segments.end();
}

bool netHasSystems() {
  const mvkNetContainer* network = getNetContainer();
  return network && !network->zirkAnlagen.empty();
}

std::string getZirkLineTypeCode(const mvkNetTeilstrecke* segment) {
  if (!segment || !segment->zirkRecord) return "?";
  const bool en = getC1988Config().method == C1988Config::kDin1988_300;
  // Circulation is tested first, so a segment with both flags gets the circulation code.
  if (segment->hasFlag(kTwZirkulation))
    return langText(en ? "@Zirkulation@PWH-C" : "@Zirkulation@Z") +
           (segment->zirkRecord->inliner ? "(i)" : "");
  if (segment->hasFlag(kTwWarm))
    return langText(en ? "@Warmwasser@PWH" : "@Warmwasser@W") +
           (segment->dimension.isInliner() ? "(i)" : "") + (findRingOfSegment(*segment) ? "-R" : "");
  // Neither flag set: an empty code, unlike the "?" for a segment without a record.
  return {};
}

void resetZirkResults(ZirkKennzahlen& figures) {
  figures.Reset();
}

void noteWorstZirkPath(ZirkKennzahlen& figures, mvkNetFliessweg& path) {
  const ZirkFliesswegDaten& sums = *path.getCalcRecord();
  // Strictly greater, so of equal losses the first path noted stays; normal operation and
  // disinfection can end up with different paths.
  if (sums.betrieb.dpGesamt > figures.worstLoss) {
    figures.worstLoss = sums.betrieb.dpGesamt;
    figures.worstPath = &path;
  }
  if (sums.desinfektion.dpGesamt > figures.worstLossDesinfektion) {
    figures.worstLossDesinfektion = sums.desinfektion.dpGesamt;
    figures.worstPathDesinfektion = &path;
  }
}
