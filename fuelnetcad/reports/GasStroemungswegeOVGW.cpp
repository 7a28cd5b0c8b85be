// "Druckbilanz Strömungswege ÖVGW": per flow path of the current installation the pressure balance of
// the segments of its selected way, each followed by its components.
#include "CtrString.h"
#include "Format.h"
#include "GasBerichtsrahmen.h"
#include "GasEigenschaften.h"
#include "ModulePaths.h"
#include "ReportData.h"
#include "mvkGasFliessweg.h"
#include "mvkGasTeilstrecke.h"

#include <array>
#include <vector>

namespace fuelnet {

namespace {

// The row values in the layout's order.
constexpr std::array<const char*, 14> kStroemungswegSpalten = {
    "NR", "DN", "BEZ", "LAE", "HOE", "Q", "DI", "V", "RE", "ZTA", "DPTOT", "DPH", "DPKIN", "DPSTAT"};
using StroemungswegZeile = std::array<std::string, kStroemungswegSpalten.size()>;

// Adds one row as a new child node, with values[i] stored under the column key at the same index.
// Both row builders fill the array by position, so a column inserted in kStroemungswegSpalten
// shifts the values in both of them and has to be matched there.
void StroemungswegZeileSchreiben(CDataTree& parent, const StroemungswegZeile& values) {
  CDataTree* row = parent.AddChild();
  for (size_t i = 0; i < values.size(); ++i) row->AddValue(kStroemungswegSpalten[i], values[i]);
}

// Row of the segment itself. n is the next segment of the way, or null for the last one; the loss
// and pressure-change calls take it as it is, while the kinetic part is asked for only when n
// exists and is 0.0 otherwise. The diameter is multiplied by 1000, so 0.0273 is printed as 27.3.
StroemungswegZeile StroemungswegStrecke(mvkGasTeilstrecke& s, const mvkGasTeilstrecke* n) {
  return {CStringFormat("%d", s.getNumber()),
          CStringFormat("%d", s.getNennweite()),
          CtrString::translate("Teilstrecke"),
          CStringFormat("%.1f", s.getPipeLength()),
          CStringFormat("%.1f", s.getHoehendifferenz()),
          CStringFormat("%.2f", s.getStreckenbelastung(3)),
          CStringFormat("%.1f", s.getInnendurchmesser() * 1000.0),
          CStringFormat("%.2f", s.w),
          CStringFormat("%.0f", s.reynolds),
          "-",
          CStringFormat("%.1f", s.getDruckverlust(n, 0)),
          CStringFormat("%.1f", s.getHoehendruck(0)),
          CStringFormat("%.1f", n ? s.getKinDruckaenderungFolge(n, 0) : 0.0),
          CStringFormat("%.1f", s.getDruckaenderung(n, 0))};
}

// Row of one component of segment s, built from the component's calculation record and filled up
// from the segment where the record has no value of its own. Size, diameter and velocity (row 1, 6
// and 7) come in three forms: a pair of both segments, the component's own diameter, or the
// segment's values.
StroemungswegZeile StroemungswegBauteil(const mvkNetBauteil& c, const mvkGasTeilstrecke& s,
                                        const mvkGasTeilstrecke* n) {
  GasCalcRecord r;
  c.getCalcRecord(&r);
  StroemungswegZeile row;
  row[0] = CStringFormat("%d/%d", s.getNumber(), c.getNumber());
  // Tees, crosses and components of more than two connections show both segments; at the end of a way
  // there is no following one and they take the plain form.
  const bool branch = isGasKlasse(&c, "mvkGasAbzweig") || isGasKlasse(&c, "mvkGasDoppelabzweig");
  // A diameter of 1e-10 or less counts as not given, and the row then shows the segment's size.
  const double d = r.innendurchmesser;
  // The test of n comes first because the pair reads the size, diameter and velocity of the
  // following segment.
  if (n && (c.getAnschlussAnzahl() > 2 || branch)) {
    row[1] = CStringFormat("%d/%d", s.getNennweite(), n->getNennweite());
    row[6] = CStringFormat("%.1f/%.1f", s.getInnendurchmesser() * 1000.0, n->getInnendurchmesser() * 1000.0);
    row[7] = CStringFormat("%.2f/%.2f", s.w, n->w);
  } else if (d > 1e-10) {
    row[1] = CStringFormat("%.0f", d * 1000.0);
    row[6] = CStringFormat("%.1f", d * 1000.0);
    // The velocity is worked out again for the component's own diameter, since s.w belongs to the
    // segment's.
    row[7] = CStringFormat("%.2f", GasStroemungsgeschwindigkeit(s.getVolumenstromSekunde(), d));
  } else {
    row[1] = CStringFormat("%d", s.getNennweite());
    row[6] = CStringFormat("%.1f", s.getInnendurchmesser() * 1000.0);
    row[7] = CStringFormat("%.2f", s.w);
  }
  double zeta = r.zeta;
  // A pipe's friction loss is turned into a coefficient by dividing it by the segment's dynamic
  // pressure: a loss of 12 at a dynamic pressure of 8 adds 1.5. The lower bound keeps a segment
  // without flow from dividing by zero.
  if (isGasKlasse(&c, "mvkGasRohr") && s.staudruck > 1e-10) zeta += r.reibung / s.staudruck;
  row[2] = c.getDisplayName();
  row[3] = row[4] = "-";
  row[5] = CStringFormat("%.2f", s.getStreckenbelastung(3));
  row[8] = CStringFormat("%.0f", r.reynolds > 0 ? r.reynolds : s.reynolds);
  row[9] = CStringFormat("%.2f", zeta);
  // The total is the sum of friction, both apparatus losses and the single loss. The three columns
  // after it are filled in segment rows only.
  row[10] = CStringFormat("%.1f", r.reibung + r.apparat1 + r.apparat2 + r.einzel);
  row[11] = row[12] = row[13] = "-";
  return row;
}

// Builds the tree as one header node, one child per flow path and, under that, the rows in the
// order of the way.
void StroemungswegeSchreiben(CDataTree& tree, mvkNetAnlage& anlage) {
  CDataTree* header = tree.AddChild();
  addProgramNameToReport(header, CtrString::translate("Dizozidarizberechnung"));
  header->AddValue("ANLAGE", anlage.getName());
  for (mvkNetFliessweg* path : anlage.flowPaths) {
    if (!path) continue;
    // A path that is no gas path or has no appliance still gets its node, with "?" in place of the
    // appliance's name.
    const auto* gasPath = dynamic_cast<const mvkGasFliessweg*>(path);
    const mvkNetBauteil* appliance = gasPath ? gasPath->getVerbraucher() : nullptr;
    CDataTree* node = header->AddChild();
    node->AddValue("FL", std::string(CStringFormat("%s %d, %s: %s", CtrString::translate("Fließweg"),
                                                   path->getNumber(), CtrString::translate("Verbraucher"),
                                                   appliance ? appliance->getDisplayName().c_str() : "?")));
    // The gas segments are gathered before any row is written, so that the "next" segment of each
    // row is the next gas segment and not some other kind in between.
    std::vector<mvkGasTeilstrecke*> way;
    for (mvkNetTeilstrecke* segment : path->selectedWay())
      if (auto* gas = dynamic_cast<mvkGasTeilstrecke*>(segment)) way.push_back(gas);
    for (size_t i = 0; i < way.size(); ++i) {
      mvkGasTeilstrecke& s = *way[i];
      const mvkGasTeilstrecke* n = i + 1 < way.size() ? way[i + 1] : nullptr;
      StroemungswegZeileSchreiben(*node, StroemungswegStrecke(s, n));
      for (mvkNetBauteil* component : s.components)
        if (component) StroemungswegZeileSchreiben(*node, StroemungswegBauteil(*component, s, n));
    }
  }
}

}  // namespace

// Hands the tree builder to the report frame as a callback; the unnamed int is not used.
void GasStroemungswegeOVGWFuellen(gfx::DC* dc, ui::CPrintInfo* info, int, int* pages) {
  GasBerichtFuellenRahmen(GasBerichtsart::kStroemungswegeOVGW, "%sStroemungswegeOVGW.prx", dc, info, pages,
                          StroemungswegeSchreiben);
}

// Takes its own text layout but passes the fill function above, so the rows come from the same
// tree builder.
bool GasStroemungswegeOVGWExport(const std::string& format, const std::string& path, int unused, int* pages) {
  return GasBerichtTextExport(GasBerichtsart::kStroemungswegeOVGW, "%sTXT_StroemungswegeOVGW.prx", format,
                              path, unused, pages, GasStroemungswegeOVGWFuellen);
}

}  // namespace fuelnet
