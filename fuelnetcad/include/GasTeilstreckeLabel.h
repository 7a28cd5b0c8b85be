#pragma once
// The segment's side of the labels: which pipe keeps the label's handle, where a new label goes, the
// texts of the label tags and the refresh of the label's attributes. The gas segment answers the label
// machinery (mvkNetTeilstreckeBase) and its label operations through these.

#include "GasNetTopology.h"

#include "BasePoint.h"

#include <functional>
#include <string>

namespace fuelnet {

// What a segment label can show, in the units the tags take them.
struct GasSegmentLabelValues {
  int number = 0;
  double anschlussbelastungKW = 0.0;
  double streckenbelastungKW = 0.0;
  double streckenbelastungW = 0.0;
  double anschlussbelastungM3h = 0.0;
  double streckenbelastungM3h = 0.0;
  double gleichzeitigkeit = 0.0;
  double geschwindigkeit = 0.0;  // m/s
  int nennweite = 0;
  double aussendurchmesser = 0.0;  // m
  double innendurchmesser = 0.0;   // m
  double druckverlust = 0.0;       // Pa, without a following segment
  double einzelverlust = 0.0;      // Pa
  double reibungsverlust = 0.0;    // Pa
  double apparateverlust = 0.0;    // Pa
  double armaturenverlust = 0.0;   // Pa
  double zetaSumme = 0.0;
  double druckgefaelle = 0.0;       // Pa/m
  double rohrlaenge = 0.0;          // m
  double aequivalenteLaenge = 0.0;  // m
  std::string artText;
  std::string rohrreiheName;
  std::string rohrreiheBezeichnung;
  std::string dimensionsBezeichnung;
};

// The handle of the label entity held by the first pipe whose handle still resolves; stale handles are
// cleared on the way. Empty when none.
std::string gasSegmentLabelHandle(mvkNetTeilstrecke& segment);
// The preferred pipe (else the first pipe) keeps the handle, every other pipe none; false for a handle
// that does not resolve or a segment without pipe.
bool gasSegmentSetLabelHandle(mvkNetTeilstrecke& segment, const std::string& handle,
                              mvkNetBauteil* preferred);
// Mode 0: the existing label's place first; else the centre of the pipe in the middle of the segment.
bool gasSegmentLabelPosition(mvkNetTeilstrecke& segment, int mode, mvkBasePoint3d& point, double& angle);
// The text of one label tag; false (value unchanged) for a tag the segment does not show.
bool gasSegmentAttributeValue(const GasSegmentLabelValues& values, const std::string& tag,
                              std::string& value);
// The components' own blocks, then the label's attributes: tags the segment does not know are dropped.
void gasSegmentUpdateLabels(mvkNetTeilstrecke& segment,
                            const std::function<bool(const std::string&, std::string&)>& attributeValue);
// The pipe series of the first component: first name, second name, short designation and the selected
// size's designation; empty without component, extension or series.
std::string gasSegmentRohrreiheName(const mvkNetTeilstrecke& segment);
std::string gasSegmentRohrreiheBezeichnung(const mvkNetTeilstrecke& segment);
std::string gasSegmentDimensionsBezeichnung(const mvkNetTeilstrecke& segment);

// The values of a gas segment through its accessors (loads in unit 0 W, 1 kW, 3 m³/h; losses in Pa
// without a following segment; zeta sum and equivalent length by mode 0 and 1).
template <class Segment>
GasSegmentLabelValues gasSegmentLabelValues(const Segment& s) {
  GasSegmentLabelValues v;
  v.number = s.getNumber();
  v.anschlussbelastungKW = s.getAnschlussbelastung(1);
  v.streckenbelastungKW = s.getStreckenbelastung(1);
  v.streckenbelastungW = s.getStreckenbelastung(0);
  v.anschlussbelastungM3h = s.getAnschlussbelastung(3);
  v.streckenbelastungM3h = s.getStreckenbelastung(3);
  v.gleichzeitigkeit = s.getGleichzeitigkeit();
  v.geschwindigkeit = s.w;
  v.nennweite = s.getNennweite();
  v.aussendurchmesser = s.getAussendurchmesser();
  v.innendurchmesser = s.getInnendurchmesser();
  v.druckverlust = s.getDruckverlust(nullptr, 0);
  v.einzelverlust = s.getEinzelwiderstandsverlust(nullptr, 0);
  v.reibungsverlust = s.getRohrreibungsverlust(0);
  v.apparateverlust = s.getApparateverlust(0);
  v.armaturenverlust = s.getArmaturenverlust(0);
  v.zetaSumme = s.getZetaOderAequivalenteLaenge(0);
  v.druckgefaelle = s.getDruckgefaelle();
  v.rohrlaenge = s.getPipeLength();
  v.aequivalenteLaenge = s.getZetaOderAequivalenteLaenge(1);
  v.artText = s.getArtText();
  v.rohrreiheName = gasSegmentRohrreiheName(s);
  v.rohrreiheBezeichnung = gasSegmentRohrreiheBezeichnung(s);
  v.dimensionsBezeichnung = gasSegmentDimensionsBezeichnung(s);
  return v;
}

}  // namespace fuelnet
