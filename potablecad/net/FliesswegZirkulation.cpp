#include "Fliessweg.h"

#include "NetBauteil.h"
#include "Teilstrecke.h"
#include "ZirkDaten.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double kFliesswegZirkUnset = std::numeric_limits<double>::max();

// Adds a segment's values of one set to the path's sums.
void fliesswegZirkAddSegment(ZirkFliesswegWerte& sum, const ZirkWerte& segment, bool circulation,
                             const ZirkWerte* valve) {
  if (circulation && sum.massenstrom == kFliesswegZirkUnset) sum.massenstrom = segment.massenstrom;
  sum.dpArmaturen += segment.dpArmaturen;
  sum.dpEinzelwiderstaende += segment.dpEinzelwiderstaende;
  sum.dpRohr += segment.dpRohr;
  sum.dpVentil += segment.dpVentil;
  if (valve) sum.kv = zirkKvInSerie(sum.kv, valve->kv);
}

void fliesswegZirkClose(ZirkFliesswegWerte& sum) {
  if (sum.massenstrom == kFliesswegZirkUnset) sum.massenstrom = 0;
  sum.dpGesamt = sum.dpArmaturen + sum.dpEinzelwiderstaende + sum.dpRohr + sum.dpVentil;
}

}  // namespace

void mvkNetFliessweg::sumZirkValues() {
  resetZirkSums();
  ZirkFliesswegDaten& sums = *getCalcRecord();
  const bool regular = zirkModusBetriebAktiv();
  const bool disinfection = zirkModusDesinfektionAktiv();
  if (regular) sums.betrieb.massenstrom = kFliesswegZirkUnset;
  if (disinfection) sums.desinfektion.massenstrom = kFliesswegZirkUnset;
  // The cursor's order without its list: the parent path's segments, then the own ones against their
  // flow order. Both lists end at the first empty place.
  auto add = [&](const mvkNetTeilstrecke* segment) {
    if (!segment->zirkRecord) return;  // a segment without circulation data adds nothing
    const ZirkDaten& record = *segment->zirkRecord;
    const bool circulation = segment->hasFlag(kTwZirkulation);
    const mvkNetBauteil* valve = segment->findBauteil(kTwStrangventil);
    const ZirkDaten* valveRecord = valve ? valve->zirkRecord.get() : nullptr;
    sums.oeffnungsdruck += record.oeffnungsdruck;
    if (regular)
      fliesswegZirkAddSegment(sums.betrieb, record.betrieb, circulation,
                              valveRecord ? &valveRecord->betrieb : nullptr);
    if (disinfection)
      fliesswegZirkAddSegment(sums.desinfektion, record.desinfektion, circulation,
                              valveRecord ? &valveRecord->desinfektion : nullptr);
  };
  if (upstream)
    for (const mvkNetTeilstrecke* segment : upstream->teilstrecken) {
      if (!segment) break;
      add(segment);
    }
  const auto end = std::find(teilstrecken.begin(), teilstrecken.end(), nullptr);
  for (auto it = end; it != teilstrecken.begin();) add(*--it);
  if (regular) fliesswegZirkClose(sums.betrieb);
  if (disinfection) fliesswegZirkClose(sums.desinfektion);
}

double mvkNetFliessweg::getZirkPressureLossAfter(const mvkNetBauteil* component, double& disinfection) {
  double regular = 0;
  disinfection = 0;
  auto add = [&](mvkNetTeilstrecke* segment) {
    if (!segment->zirkRecord) return;
    segment->calcZirkPressureLoss();
    regular += segment->zirkRecord->betrieb.dpGesamt;
    disinfection += segment->zirkRecord->desinfektion.dpGesamt;
  };
  bool counting = component == nullptr;
  for (mvkNetTeilstrecke* segment : teilstrecken) {
    if (counting)
      add(segment);
    else if (segment->containsBauteil(component))
      counting = true;
  }
  if (upstream)
    for (mvkNetTeilstrecke* segment : upstream->teilstrecken) add(segment);
  return regular;
}
