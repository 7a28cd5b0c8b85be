// The gas network inlet and the outlet's own data: supply pressure, height difference to the linked
// inlet, connections from the segment and their label texts.
#include "mvkGasAusgang.h"
#include "mvkGasEingang.h"

#include "GasEigenschaften.h"
#include "GasMaterial.h"
#include "GasNetContainer.h"
#include "ModulePaths.h"
#include "mvkGasNetContainer.h"

#include "CtrString.h"
#include "EntityUtil.h"
#include "Format.h"
#include "MarvekLib.h"
#include "MarvekVars.h"

namespace fuelnet {

// Provides the network inlet with its supply pressure and the outlet with its link to a partner
// inlet. Both take their connections from their segment and write no article of their own, so
// determineMaterial only passes on the result of gasMaterialRahmen. The outlet derives the height
// difference to its partner from the drawing points and needs the container's view for that. Inlet
// and outlet each keep their own values in the record of kind 2.
const mvkRuntimeClass mvkGasEingang::classMvkGasEingang = {"mvkGasEingang", sizeof(mvkGasEingang),
                                                           &mvkGasEingang::CreateObject};

std::unique_ptr<mvkNetObject> mvkGasEingang::CreateObject() {
  return std::make_unique<mvkGasEingang>();
}

mvkGasEingang::mvkGasEingang() {
  resetCalcValues();
}

mvkGasEingang::~mvkGasEingang() = default;

namespace {

// Inlet and outlet size their connections from their segment and name no type.
int checkDesignFromSegment(mvkNetBauteil& component) {
  // Returns -1 without a segment, before any connection is changed, and 99 after the connections
  // have been set up.
  const mvkNetTeilstrecke* segment = gasSegmentOf(component);
  if (!segment) return -1;
  gasSetUpConnectionsFromSegment(component, *segment);
  return 99;
}

// The result is used as a divisor, so 0 is replaced by 1.0, as is a setting that can't be read.
double inletOutletDrawingUnit() {
  double factor = 1.0;
  if (MARVEKVARS* vars = getMarvekVars())
    if (!vars->getDouble("ZEICHNUNGSEINHEIT", &factor, kVarsDrawingFirst)) factor = 1.0;
  return factor != 0.0 ? factor : 1.0;
}

}  // namespace

int mvkGasEingang::checkDesign() {
  return checkDesignFromSegment(*this);
}

bool mvkGasEingang::determineMaterial() {
  return gasMaterialRahmen(*this);
}

double mvkGasEingang::getAnschlussdruck(int unit) const {
  return GasDruckInEinheit(anschlussdruck, unit);
}

bool mvkGasEingang::getAttributeValue(const std::string& tag, std::string& text) const {
  text.clear();
  if (tag == "NUM") return gasCommonAttribute(*this, tag, 0, nullptr, text);
  if (tag == "KBZ") {
    // One connection shows the supply pressure, two show the display name as a riser inlet. With
    // any other number the text stays empty although the result is true.
    if (getAnschlussAnzahl() == 1)
      text = CStringFormat("%s %.1f %s", CtrString::translate("Anschlussdruck"), getAnschlussdruck(1),
                           getUnitText("mbar"));
    else if (getAnschlussAnzahl() == 2)
      text = std::string(CtrString::translate("Strangeingang:")) + " " + getDisplayName();
    return true;
  }
  return mvkGasBauteil<mvkNetEingang>::getAttributeValue(tag, text);
}

void mvkGasEingang::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#PBE") anschlussdruck = gasTecReal(value);
}

void mvkGasEingang::readOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) filer.readDouble(anschlussdruck);
}

void mvkGasEingang::writeOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) filer.writeDouble(anschlussdruck);
}

// --- outlet

int mvkGasAusgang::checkDesign() {
  return checkDesignFromSegment(*this);
}

bool mvkGasAusgang::determineMaterial() {
  return gasMaterialRahmen(*this);
}

// Positive when the outlet lies higher than the inlet. Only modes 0 and 2 measure; the extra
// height of mode 2 is added at the very end, so without a usable partner the result is 0.0 in that
// mode too.
double mvkGasAusgang::getHoehenDifferenz() const {
  if (hoehenModus != 0 && hoehenModus != 2) return 0.0;
  const mvkNetBauteil* partner = getPartner();
  if (!partner || partner->getAnschlussAnzahl() < 2) return 0.0;
  // The partner is measured at its connection 1 and the outlet at its connection 0. The other
  // connection serves only if the preferred one is missing.
  const mvkNetAnschluss* inletPoint =
      partner->getAnschluss(1) ? partner->getAnschluss(1) : partner->getAnschluss(0);
  const mvkNetAnschluss* outletPoint = getAnschluss(0) ? getAnschluss(0) : getAnschluss(1);
  if (!inletPoint || !outletPoint) return 0.0;
  double difference = 0.0;
  // The container's capture view (drawing type); its default without a container.
  const mvkGasNetContainer* container = getActiveGasContainer();
  const int view = container ? container->drawingType : 1;
  // The view decides which axis is the vertical one: z for 0 and 2, y for 1.
  if (view == 0 || view == 2)
    difference = outletPoint->point.z - inletPoint->point.z;
  else if (view == 1)
    difference = outletPoint->point.y - inletPoint->point.y;
  else
    return 0.0;
  // A difference of 3000 with a drawing unit of 1.0 gives 3.0, and an extra height of 0.5 in mode
  // 2 makes it 3.5.
  difference = difference * 0.001 / inletOutletDrawingUnit();
  return hoehenModus == 2 ? difference + zusatzHoehe : difference;
}

bool mvkGasAusgang::getAttributeValue(const std::string& tag, std::string& text) const {
  text.clear();
  if (tag == "NUM") return gasCommonAttribute(*this, tag, 0, nullptr, text);
  if (tag == "KBZ") {
    // Three cases: a named partner, a stored handle without a name, shown as unnamed, and neither
    // of them, shown as not linked.
    const std::string name = getPartnerName();
    if (!name.empty())
      text = std::string(CtrString::translate("Verknüpft mit:")) + " " + name;
    else if (getPartnerHandle().empty())
      text = CtrString::translate("Nicht verknüpft");
    else
      text = std::string(CtrString::translate("Verknüpft mit:")) + " " + CtrString::translate("Unbenannt");
    return true;
  }
  return mvkGasBauteil<mvkNetAusgang>::getAttributeValue(tag, text);
}

void mvkGasAusgang::readOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() != 2) return;
  // The mode changes only after a successful read. The extra height follows it, as in
  // writeOwnData.
  int stored = hoehenModus;
  if (filer.readInt32(stored) == kFilerOk) hoehenModus = stored;
  filer.readDouble(zusatzHoehe);
}

void mvkGasAusgang::writeOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() != 2) return;
  filer.writeInt32(hoehenModus);
  filer.writeDouble(zusatzHoehe);
}

}  // namespace fuelnet
