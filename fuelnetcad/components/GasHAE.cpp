// The house service entry: supply pressure in three units, its keyword and records, its connections
// sized from the segment or the user's size, and its label texts.
#include "mvkGasHAE.h"

#include "GasEigenschaften.h"
#include "ModulePaths.h"

#include "CtrString.h"
#include "Format.h"
#include "MarvekLib.h"

namespace fuelnet {

// Models a net entry that takes its pressure and size from the segment it sits on. checkDesign
// copies the segment's operating pressure, settles the size and hands it with the variant to the
// shared connection set-up. The pressure is held in one internal unit that keyword, record and
// design code write directly, while the accessors and the label text convert it. The size is not
// stored, so checkDesign has to run after loading before it is valid.
const mvkRuntimeClass mvkGasHAE::classMvkGasHAE = {"mvkGasHAE", sizeof(mvkGasHAE), &mvkGasHAE::CreateObject};

std::unique_ptr<mvkNetObject> mvkGasHAE::CreateObject() {
  return std::make_unique<mvkGasHAE>();
}

mvkGasHAE::mvkGasHAE() {
  resetCalcValues();
}

mvkGasHAE::~mvkGasHAE() = default;

void mvkGasHAE::resetCalcValues() {
  nennweite = 0;
  anschlussdruck = 0.0;
  nennweiteVorgabe = 0;
  variant = -1;
}

double mvkGasHAE::getAnschlussdruck(int unit) const {
  return GasDruckInEinheit(anschlussdruck, unit);
}

// Dividing by what 1.0 internal unit amounts to in the given unit undoes the getter's conversion.
// This holds as long as that conversion is a plain factor without an offset.
void mvkGasHAE::setAnschlussdruck(double value, int unit) {
  anschlussdruck = value / GasDruckInEinheit(1.0, unit);
}

int mvkGasHAE::checkDesign() {
  mvkNetTeilstrecke* segment = gasSegmentOf(*this);
  if (!segment) return -1;
  anschlussdruck = segment->getBetriebsdruck(0);
  // A user size below 1 means none was given: 0 on a segment of size 25 gives 25, while 32 gives
  // 32.
  nennweite = nennweiteVorgabe >= 1 ? nennweiteVorgabe : segment->getNennweite();
  gasSetUpConnections(*this, nennweite, variant);
  return 99;
}

bool mvkGasHAE::getAttributeValue(const std::string& tag, std::string& text) const {
  text.clear();
  if (tag == "NUM") return gasCommonAttribute(*this, tag, 0, nullptr, text);
  if (tag == "KBZ") {
    text = CStringFormat(getLangText("%s %.1f %s"), CtrString::translate("Anschlussdruck"),
                         getAnschlussdruck(1), getUnitText("mbar"));
    return true;
  }
  return mvkGasBauteil<mvkNetEingang>::getAttributeValue(tag, text);
}

void mvkGasHAE::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#PBE") anschlussdruck = gasTecReal(value);
}

void mvkGasHAE::readOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) {
    filer.readDouble(anschlussdruck);
    int stored = nennweiteVorgabe;
    // A failed read keeps the size already set. The read order must match writeOwnData.
    if (filer.readInt32(stored) == kFilerOk) nennweiteVorgabe = stored;
  } else if (filer.recordKind() == 8) {
    gasReadVariant(filer, variant);
  }
}

void mvkGasHAE::writeOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) {
    filer.writeDouble(anschlussdruck);
    filer.writeInt32(nennweiteVorgabe);
  } else if (filer.recordKind() == 8) {
    filer.writeInt32(variant);
  }
}

}  // namespace fuelnet
