/*
 * Sizes the ring mains fed through a Venturi nozzle, checks them against the nozzle's limits of
 * use and brings their segments into the circulation calculation. In that calculation the nozzle's
 * circulation record stands for the whole ring: the pressure losses of the segments are summed
 * into it, while its mass flows and inlet temperatures are handed to the segments and the final
 * outlet temperatures and heat flows written back. The records must exist first, which
 * prepareVenturiRingCirculation sees to. Ring and nozzle find each other through the components of
 * the ring's first segment.
 */
#include "VenturiRings.h"

#include "Config1988.h"
#include "Fliessweg.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "RingMains.h"
#include "Teilstrecke.h"
#include "VenturiDuese.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace {

// Used from both sides: the sizing raises smaller segments to this DN, and the limit check accepts
// no segment above it.
constexpr int kVenturiRingsMinSize = 12;
constexpr double kVenturiRingsMaxVolume = 4.0;    // l
// Also the velocity at which getVenturiRingValues works out the pipe friction.
constexpr double kVenturiRingsMinVelocity = 0.1;  // m/s
constexpr int kVenturiRingsMaxBranches = 2;

void venturiRingsSelectAndCalculate(mvkNetTeilstrecke& segment) {
  segment.selectPipeSize();
  segment.calculate();
}

// Raises a segment that is not fixed to the minimum size: 0, 3 or 4.
int venturiRingsMinimumSize(mvkNetTeilstrecke& segment) {
  // A fixed segment, or one already large enough, is neither resized nor recalculated here.
  if (segment.dimension.fixed || segment.dimension.dn >= kVenturiRingsMinSize) return kRingDone;
  int size = 0;
  if (!segment.getDefaultPipeSize(size)) return kRingNoDefaultSize;
  // Growth starts at the default size, not at the present one. If the pipe table ends below DN 12,
  // the segment stays at the last size reached and the caller gets kRingNoLargerSize.
  segment.setPipeSize(size, false);
  venturiRingsSelectAndCalculate(segment);
  while (segment.dimension.dn < kVenturiRingsMinSize) {
    if (!segment.increasePipeSize()) return kRingNoLargerSize;
    venturiRingsSelectAndCalculate(segment);
  }
  return kRingDone;
}

std::string venturiRingsLimitText(int largestSize, int branchCount, double ringVelocity) {
  std::string text =
      langText("Die Einsatzgrenzen der Einpressdüse innerhalb der Ringleitung wurden überschritten.") + "\n";
  char number[64];
  // Each detail line appears only when its own limit is broken: DN 15 with 2 branches at 0.1 m/s
  // adds the size line alone.
  if (largestSize > kVenturiRingsMinSize) {
    std::snprintf(number, sizeof number, " %s %d", langText("DN").c_str(), largestSize);
    text += "\n " + langText("-Größte Nennweite:") + number;
  }
  if (branchCount > kVenturiRingsMaxBranches) {
    std::snprintf(number, sizeof number, " %d", branchCount);
    text += "\n " + langText("-Anzahl Verbraucher:") + number;
  }
  if (ringVelocity < kVenturiRingsMinVelocity)
    text += "\n " +
            langText(
                "-Der Druckverlust in der Ringleitung verhindert die Ausbildung eines hygienischen "
                "Mindestvolumenstroms.") +
            "\n  " +
            langText(
                "Abhilfe: Reduzierung der Leitungslänge/ Druckverluste führt zur Wirksamkeit der "
                "Einpressdüse.");
  return text;
}

void venturiRingsSetMassFlows(ZirkDaten& record, const ZirkDaten& from) {
  record.betrieb.massenstrom = from.betrieb.massenstrom;
  record.desinfektion.massenstrom = from.desinfektion.massenstrom;
}

}  // namespace

mvkNetBauteil* findRingVenturi(mvkNetFliessweg* ring) {
  if (!ring || ring->teilstrecken.empty()) return nullptr;
  // Only the first segment is searched, and the first nozzle met among its components' neighbours
  // wins.
  for (const mvkNetBauteil* component : ring->teilstrecken.front()->bauteile)
    for (mvkNetBauteil* attached : component->neighbours)
      if (attached && attached->getType() == kTwVenturiDuese) return attached;
  return nullptr;
}

mvkNetFliessweg* findRingOfVenturi(const mvkNetBauteil* nozzle) {
  // Without this test a null nozzle would match the first ring that has none, since
  // findRingVenturi returns null there too.
  if (!nozzle) return nullptr;
  for (mvkNetFliessweg* ring : getRingMains())
    if (findRingVenturi(ring) == nozzle) return ring;
  return nullptr;
}

// All outputs are zeroed first, so a null ring yields zeros. Friction and single losses of the
// ring are gathered into one loss coefficient, from which the velocity follows.
void getVenturiRingValues(mvkNetFliessweg* ring, double& length, int& largestSize, int& branchCount,
                          int& bendCount, double& waterVolume, double& ringVelocity) {
  length = 0;
  largestSize = 0;
  branchCount = 0;
  bendCount = 0;
  waterVolume = 0;
  ringVelocity = 0;
  if (!ring) return;
  const double temperature = getC1988Config().tempHotWater;
  const double viscosity = waterViscosity(temperature);
  const double density = waterDensity(temperature);
  const double velocity = kVenturiRingsMinVelocity;
  // About 5 Pa for water near 1000 kg/m³ at 0.1 m/s.
  const double dynamic = density * 0.5 * velocity * velocity;
  int bends45 = 0, bends90 = 0, fittings = 0;
  double zeta = 0;
  // A set, because a branch component listed in two adjoining segments must count once.
  std::unordered_set<const mvkNetBauteil*> branches;
  for (const mvkNetTeilstrecke* segment : ring->teilstrecken) {
    const double segmentLength = segment->getLength();
    length += segmentLength;
    largestSize = std::max<int>(largestSize, segment->dimension.dn);
    int b45 = 0, b90 = 0;
    segment->getBendCounts(b45, b90);
    bends45 += b45;
    bends90 += b90;
    for (const mvkNetBauteil* component : segment->bauteile) {
      if (component->getConnectionCount() > 2) branches.insert(component);
      if (component->getType() == kTwFormstueck) ++fittings;
    }
    // Area in m² times length in m, times 1000, gives litres: a 13 mm bore over 30 m holds about
    // 3.98 l.
    waterVolume += segment->dimension.getFlowArea() * segmentLength * 1000.0;
    const double gradient = pressureGradient(velocity, viscosity, density, segment->dimension);
    // Dividing the friction loss by the dynamic pressure turns it into an equivalent coefficient:
    // 20 Pa/m over 10 m at 5 Pa gives 40, to which the segment's own zetaSum is added.
    zeta += gradient * segmentLength / dynamic + segment->calcRecord.zetaSum;
  }
  branchCount = static_cast<int>(branches.size());
  // Two 45° bends count as one, an odd one is dropped: three 45° bends, two 90° bends and one
  // fitting give 1 + 2 + 1 = 4.
  bendCount = bends45 / 2 + bends90 + fittings;
  // A coefficient of 92.4 gives sqrt(462 / 46200) = 0.1 m/s, just the lower limit; any higher
  // coefficient falls below it. A sum of zero gives 0 instead of a division by zero.
  ringVelocity = zeta > 0 ? std::sqrt(462.0 / (500.0 * zeta)) : 0;
}

// Raises the segments to the minimum size, recalculates the ring, then reports on its nozzle. The
// first segment that cannot be raised ends the run with its code, before any hint; the hints
// themselves do not change the result.
int sizeVenturiRing(mvkNetFliessweg* ring) {
  if (!ring) return kRingDone;
  for (mvkNetTeilstrecke* segment : ring->teilstrecken) {
    if (segment->hasFlag(kTwRing)) {
      segment->calcRecord.peakFlow = 0;
      for (mvkNetBauteil* component : segment->bauteile)
        if (component->calcRecord) component->calcRecord->peakFlow = 0;
    }
    const int result = venturiRingsMinimumSize(*segment);
    if (result != kRingDone) return result;
  }
  // Second pass over the whole ring, as the first one leaves out segments that were fixed or
  // already large enough.
  for (mvkNetTeilstrecke* segment : ring->teilstrecken) venturiRingsSelectAndCalculate(*segment);

  auto* nozzle = dynamic_cast<VenturiDuese*>(findRingVenturi(ring));
  mvkReportUtil* list = getRingReportList();
  if (!nozzle || !list) return kRingDone;
  if (nozzle->hasManufacturerData(1)) {
    double length = 0, volume = 0, velocity = 0;
    int largest = 0, branches = 0, bends = 0;
    getVenturiRingValues(ring, length, largest, branches, bends, volume, velocity);
    // The volume is compared as rounded to a tenth: 4.04 l counts as 4.0 and passes, 4.06 l counts
    // as 4.1 and fails. The small addend absorbs floating-point error.
    const bool within = std::floor(volume * 10.0 + 0.5) / 10.0 <= kVenturiRingsMaxVolume + 1e-9 &&
                        largest <= kVenturiRingsMinSize && velocity >= kVenturiRingsMinVelocity &&
                        branches <= kVenturiRingsMaxBranches;
    if (!within)
      list->addHint(4, langText("Hinweis Cleanflow+ Einpressdüse"),
                    venturiRingsLimitText(largest, branches, velocity), ring->number);
  } else if (nozzle->hasManufacturerData(0)) {
    list->addHint(1, langText("Hinweis Venturidüse"),
                  langText("Beim Einsatz einer neutralen Venturidüse ist beim Hersteller der\n"
                           "Widerstandsbeiwert zu erfragen und am Bauteil einzutragen."),
                  0, 0, nozzle, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  }
  return kRingDone;
}

void checkVenturiNozzles() {
  for (mvkNetFliessweg* ring : getRingMains())
    if (auto* nozzle = dynamic_cast<VenturiDuese*>(findRingVenturi(ring))) nozzle->checkRingMain();
}

// Two sweeps keep the ring's order within each group: segments a, b, c with only b flagged kTwRing
// come out as a, c, b. The list is cleared even for a null ring.
void getRingSegmentsClosureLast(mvkNetFliessweg* ring, std::vector<mvkNetTeilstrecke*>& segments) {
  segments.clear();
  if (!ring) return;
  for (mvkNetTeilstrecke* segment : ring->teilstrecken)
    if (!segment->hasFlag(kTwRing)) segments.push_back(segment);
  for (mvkNetTeilstrecke* segment : ring->teilstrecken)
    if (segment->hasFlag(kTwRing)) segments.push_back(segment);
}

// Works from venturiDuesen, so nothing is appended until prepareZirkDaten has filled that list.
void mvkZirkAnlage::appendVenturiRingSegments(mvkNetZTeilstreckeIterator& cursor) {
  for (const mvkNetBauteil* nozzle : venturiDuesen)
    if (mvkNetFliessweg* ring = findRingOfVenturi(nozzle))
      for (mvkNetTeilstrecke* segment : ring->teilstrecken) cursor.append(segment);
}

// Runs at the end of prepareZirkDaten, after the installations' segments got their records: a ring
// whose nozzle has no circulation record is skipped.
void prepareVenturiRingCirculation() {
  for (mvkNetFliessweg* ring : getRingMains()) {
    const mvkNetBauteil* nozzle = findRingVenturi(ring);
    if (!nozzle || !nozzle->zirkRecord) continue;
    // The ring's segments are carried by the nozzle: linked to their ring, they take no share of the
    // circulation flow and add no heat loss to the segments before them.
    for (mvkNetTeilstrecke* segment : ring->teilstrecken) {
      segment->forceZirkRecord = true;
      // The first segment is the partner of every segment in the ring, itself included.
      segment->ringPartner = ring->teilstrecken.front();
      segment->createZirkDaten();
    }
  }
}

bool calcVenturiRingPressureLoss(mvkNetBauteil* nozzle) {
  if (!nozzle || !nozzle->zirkRecord) return false;
  ZirkDaten& record = *nozzle->zirkRecord;
  // The losses below are added up, so the record must start afresh or repeated calls would
  // accumulate.
  record.Reset();
  mvkNetFliessweg* ring = findRingOfVenturi(nozzle);
  if (!ring) return false;
  std::vector<mvkNetTeilstrecke*> segments;
  getRingSegmentsClosureLast(ring, segments);
  for (mvkNetTeilstrecke* segment : segments) {
    segment->calcZirkPressureLoss();
    if (segment->zirkRecord) record.addPressureLosses(*segment->zirkRecord);
  }
  return true;
}

// Treats the ring as one run of pipe in series: every segment carries the nozzle's mass flow, and
// each outlet temperature is the next inlet. Returns false without a nozzle record, a ring or a
// segment record.
bool calcVenturiRingTemperatures(mvkNetBauteil* nozzle) {
  if (!nozzle || !nozzle->zirkRecord) return false;
  mvkNetFliessweg* ring = findRingOfVenturi(nozzle);
  if (!ring) return false;
  ZirkDaten& record = *nozzle->zirkRecord;
  std::vector<mvkNetTeilstrecke*> segments;
  getRingSegmentsClosureLast(ring, segments);
  // The flows go onto all segments and components before the first enthalpy calculation.
  for (mvkNetTeilstrecke* segment : segments) {
    if (segment->zirkRecord) venturiRingsSetMassFlows(*segment->zirkRecord, record);
    for (mvkNetBauteil* component : segment->bauteile)
      if (component->zirkRecord) venturiRingsSetMassFlows(*component->zirkRecord, record);
  }
  const bool normal = zirkModusBetriebAktiv();
  const bool disinfection = zirkModusDesinfektionAktiv();
  double t1 = record.betrieb.tEin, t2 = record.desinfektion.tEin;
  double h1 = 0, h2 = 0;
  for (mvkNetTeilstrecke* segment : segments) {
    // Leaves with the nozzle's outlet temperatures and heat flows untouched, though earlier
    // segments are already calculated.
    if (!segment->zirkRecord) return false;
    ZirkDaten& own = *segment->zirkRecord;
    // With an inlet of 60 °C and drops of 0.2 and 0.3 K in two segments, the second starts at 59.8
    // and the nozzle's outlet becomes 59.5 °C.
    if (normal) own.betrieb.tEin = t1;
    if (disinfection) own.desinfektion.tEin = t2;
    segment->calcZirkEnthalpy();
    if (normal) {
      t1 = own.betrieb.tAus;
      h1 += own.betrieb.waermestrom;
    }
    if (disinfection) {
      t2 = own.desinfektion.tAus;
      h2 += own.desinfektion.waermestrom;
    }
  }
  // Both sets are written. One that is not active was never carried along, so its outlet equals
  // its inlet and its heat flow is 0.
  record.betrieb.tAus = t1;
  record.desinfektion.tAus = t2;
  record.betrieb.waermestrom = h1;
  record.desinfektion.waermestrom = h2;
  return true;
}
