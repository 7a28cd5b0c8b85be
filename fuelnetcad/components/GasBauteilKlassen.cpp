// The gas component classes: creation by name, reset values, the keywords of their master data and
// the items of their records.
#include "mvkGasBauteile.h"

#include "GasEigenschaften.h"
#include "GasTecListe.h"
#include "mvkGasAusgang.h"
#include "mvkGasEingang.h"
#include "mvkGasHAE.h"

namespace fuelnet {

// Gives the gas component classes their creation by name, their reset state and the reading and
// writing of their own data. The macro generates the runtime class entry, factory, constructor and
// destructor of thirteen classes, and registerGasComponentClasses hands these and three further
// classes to registerClass. Each generated constructor runs resetCalcValues, which also clears
// values that come from keywords or records, so a reset has to come before readKeyword and
// readOwnData, not after them. The readOwnData and writeOwnData pairs carry no item names, so both
// sides must keep the same record kinds and the same item order.
#define MVK_GAS_CLASS_IMPL(name, cls)                                           \
  const mvkRuntimeClass name::cls = {#name, sizeof(name), &name::CreateObject}; \
  std::unique_ptr<mvkNetObject> name::CreateObject() {                          \
    return std::make_unique<name>();                                            \
  }                                                                             \
  name::name() {                                                                \
    resetCalcValues();                                                          \
  }                                                                             \
  name::~name() = default;

// The class name is turned into the registered string, so renaming a class also renames it for
// creation by name. During construction the call to resetCalcValues runs this class's version,
// even when the object being built is of a derived class.
MVK_GAS_CLASS_IMPL(mvkGasAbzweig, classMvkGasAbzweig)
MVK_GAS_CLASS_IMPL(mvkGasDoppelabzweig, classMvkGasDoppelabzweig)
MVK_GAS_CLASS_IMPL(mvkGasApparat, classMvkGasApparat)
MVK_GAS_CLASS_IMPL(mvkGasDruckregler, classMvkGasDruckregler)
MVK_GAS_CLASS_IMPL(mvkGasGS, classMvkGasGS)
MVK_GAS_CLASS_IMPL(mvkGasHahn, classMvkGasHahn)
MVK_GAS_CLASS_IMPL(mvkGasSchieber, classMvkGasSchieber)
MVK_GAS_CLASS_IMPL(mvkGasTAE, classMvkGasTAE)
MVK_GAS_CLASS_IMPL(mvkGasRohr, classMvkGasRohr)
MVK_GAS_CLASS_IMPL(mvkGasRichtungsaenderung, classMvkGasRichtungsaenderung)
MVK_GAS_CLASS_IMPL(mvkGasUebergang, classMvkGasUebergang)
MVK_GAS_CLASS_IMPL(mvkGasVerbraucher, classMvkGasVerbraucher)
MVK_GAS_CLASS_IMPL(mvkGasZaehler, classMvkGasZaehler)

#undef MVK_GAS_CLASS_IMPL

void registerGasComponentClasses() {
  // This list is kept apart from the macro calls above. A class added there but not here gets its
  // entry and factory but is not handed to registerClass.
  for (const mvkRuntimeClass* cls :
       {&mvkGasVerbraucher::classMvkGasVerbraucher, &mvkGasZaehler::classMvkGasZaehler,
        &mvkGasAbzweig::classMvkGasAbzweig, &mvkGasDoppelabzweig::classMvkGasDoppelabzweig,
        &mvkGasRichtungsaenderung::classMvkGasRichtungsaenderung, &mvkGasRohr::classMvkGasRohr,
        &mvkGasUebergang::classMvkGasUebergang, &mvkGasEingang::classMvkGasEingang,
        &mvkGasAusgang::classMvkGasAusgang, &mvkGasDruckregler::classMvkGasDruckregler,
        &mvkGasGS::classMvkGasGS, &mvkGasHAE::classMvkGasHAE, &mvkGasTAE::classMvkGasTAE,
        &mvkGasHahn::classMvkGasHahn, &mvkGasApparat::classMvkGasApparat,
        &mvkGasSchieber::classMvkGasSchieber})
    registerClass(*cls);
}

// --- tee and cross

void mvkGasAbzweig::resetCalcValues() {
  // The own coefficient belongs to the coefficient assignment, not to the reset.
  flowCase = -1;
  // Assigning a fresh record drops all earlier results at once, so a field added to GasCalcRecord
  // needs no line of its own here.
  calc = GasCalcRecord();
  betriebsdruck = 0.0;
  nennweite = 0;
  branchResults.clear();
  // Starts at 1 because determineMaterial takes 0 on a manifold piece to mean that another piece
  // already lists the manifold's articles.
  materialFlag = 1;
  shortManifold = 0;
  // These six come from the keywords and the record, not from a calculation. A reset after loading
  // loses them.
  tdt = tat = tgt = tdv = tav = tgv = 0.0;
  manifold = 0;
  meterKind = 1;
  twoConnections = meterConnectionSize = manifoldMeterSize = manifoldSize = meterCount = 0;
}

// Keys are compared exactly, including the leading #. An unknown key changes nothing and is not
// reported.
void mvkGasAbzweig::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#TDT")
    tdt = gasTecReal(value);
  else if (key == "#TAT")
    tat = gasTecReal(value);
  else if (key == "#TGT")
    tgt = gasTecReal(value);
  else if (key == "#TDV")
    tdv = gasTecReal(value);
  else if (key == "#TAV")
    tav = gasTecReal(value);
  else if (key == "#TGV")
    tgv = gasTecReal(value);
  else if (key == "#VTB")
    manifold = gasTecInt(value);
}

// Only kind 2 carries data of the tee: six reals, then the manifold number. Other kinds return
// before anything is taken from the filer.
void mvkGasAbzweig::readOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() != 2) return;
  for (double* value : {&tdt, &tat, &tgt, &tdv, &tav, &tgv}) filer.readDouble(*value);
  // The number goes through a local and is taken over only on kFilerOk, so a failed read leaves
  // manifold as it was.
  int stored = manifold;
  if (filer.readInt32(stored) == kFilerOk) manifold = stored;
}

void mvkGasAbzweig::writeOwnData(mvkDbXDataFiler& filer) {
  // Kind and item order mirror readOwnData. A new item belongs at the same place in both,
  // otherwise every later value lands in the wrong member.
  if (filer.recordKind() != 2) return;
  for (double value : {tdt, tat, tgt, tdv, tav, tgv}) filer.writeDouble(value);
  filer.writeInt32(manifold);
}

void mvkGasDoppelabzweig::resetCalcValues() {
  calc = GasCalcRecord();
  betriebsdruck = 0.0;
  nennweite = 0;
  branchResults.clear();
  // The cross has four values where the tee has six, and no manifold number, so the two record
  // layouts are not interchangeable.
  tdt = tat = tdv = tav = 0.0;
}

void mvkGasDoppelabzweig::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#TDT")
    tdt = gasTecReal(value);
  else if (key == "#TAT")
    tat = gasTecReal(value);
  else if (key == "#TDV")
    tdv = gasTecReal(value);
  else if (key == "#TAV")
    tav = gasTecReal(value);
}

void mvkGasDoppelabzweig::readOwnData(mvkDbXDataFiler& filer) {
  // Four reals in the order that writeOwnData uses. Other kinds leave the filer untouched.
  if (filer.recordKind() == 2)
    for (double* value : {&tdt, &tat, &tdv, &tav}) filer.readDouble(*value);
}

void mvkGasDoppelabzweig::writeOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2)
    for (double value : {tdt, tat, tdv, tav}) filer.writeDouble(value);
}

// --- apparatus and regulator

void mvkGasApparat::resetCalcValues() {
  calc = GasCalcRecord();
  betriebsdruck = 0.0;
  nennweite = 0;
  zeta = referenceFlow1 = referenceFlow2 = referenceLoss1 = referenceLoss2 = 0.0;
  // Both -1 values mark a choice not yet made, as 0 could be mistaken for a stored value.
  fixedSize = -1;
  variant = -1;
}

void mvkGasApparat::readKeyword(const std::string& key, const std::string& value) {
  // Only the coefficient has a keyword. The reference flows and losses arrive through the record
  // of kind 2.
  if (key == "#ZTA") zeta = gasTecReal(value);
}

// Two record kinds belong to the apparatus: kind 2 holds five reals and the fixed size, kind 8
// holds nothing but the variant.
void mvkGasApparat::readOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) {
    for (double* value : {&zeta, &referenceFlow1, &referenceFlow2, &referenceLoss1, &referenceLoss2})
      filer.readDouble(*value);
    int stored = fixedSize;
    if (filer.readInt32(stored) == kFilerOk) fixedSize = stored;
  } else if (filer.recordKind() == 8) {
    gasReadVariant(filer, variant);
  }
}

void mvkGasApparat::writeOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) {
    for (double value : {zeta, referenceFlow1, referenceFlow2, referenceLoss1, referenceLoss2})
      filer.writeDouble(value);
    filer.writeInt32(fixedSize);
  } else if (filer.recordKind() == 8) {
    filer.writeInt32(variant);
  }
}

void mvkGasDruckregler::resetCalcValues() {
  // The operating pressure stays: it is the pressure at the regulator's segment.
  monitorSizeIndex = -1;
  // Type, nominal flow and closing factor stay empty only until checkDesign, which fills them from
  // the segment.
  monitorType = 0;
  monitorNominalFlow = closingFactor = 0.0;
  nennweite = 0;
  // Pressures are held in pascal: the label multiplies by 0.01, so 2300.0 appears as 23.0 mbar.
  setPressure = 2300.0;
  dpm = 1000.0;
  // With 0 the label shows the set pressure alone, without the monitor part.
  builtInMonitor = 0;
  // A value of 0 leaves the size to the segment. checkDesign prefers fixedSize only when it is
  // above 0.
  fixedSize = 0;
  variant = -1;
}

void mvkGasDruckregler::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#GSW")
    builtInMonitor = gasTecInt(value);
  else if (key == "#PBA")
    setPressure = gasTecReal(value);
  else if (key == "#DPM")
    dpm = gasTecReal(value);
}

// The two integers stand between the two reals, so dpm must be read last. Each integer replaces
// its member only after a successful read.
void mvkGasDruckregler::readOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) {
    filer.readDouble(setPressure);
    int stored = builtInMonitor;
    if (filer.readInt32(stored) == kFilerOk) builtInMonitor = stored;
    // The local is primed again with the next member, so the monitor flag just read cannot carry
    // over into the size.
    stored = fixedSize;
    if (filer.readInt32(stored) == kFilerOk) fixedSize = stored;
    filer.readDouble(dpm);
  } else if (filer.recordKind() == 8) {
    gasReadVariant(filer, variant);
  }
}

void mvkGasDruckregler::writeOwnData(mvkDbXDataFiler& filer) {
  if (filer.recordKind() == 2) {
    filer.writeDouble(setPressure);
    filer.writeInt32(builtInMonitor);
    filer.writeInt32(fixedSize);
    filer.writeDouble(dpm);
  } else if (filer.recordKind() == 8) {
    filer.writeInt32(variant);
  }
}

// --- flow monitor

void mvkGasGS::resetCalcValues() {
  calc = GasCalcRecord();
  nominalFlow = closingFactor = betriebsdruck = 0.0;
  // The same value that computeLosses falls back to when the segment is no gas segment.
  behindRegulator = 1;
  nennweite = segmentSize = inMeterCock = 0;
  // Here and for the size index, -1 is the code that the text functions show as not defined.
  // GasGsDruckbereich also returns it for pressures below 1500.
  pressureRange = -1;
  orientation = 0;
  sizeIndex = -1;
  type = 0;
  pipeConnected = 1;
  // A preset type of 0 leaves the choice open, and computeLosses then takes type 1.
  presetType = meterCockKind = angleForm = 0;
  variant = -1;
  // A flow monitor always ends a segment.
  tecData.flag = 1;
}

// #ZAE can place the monitor in a meter cock from the start. computeLosses may later set the same
// flag itself when it finds a meter.
void mvkGasGS::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#ECK")
    angleForm = gasTecInt(value);
  else if (key == "#ZAE")
    inMeterCock = gasTecInt(value);
  else if (key == "#GKH")
    meterCockKind = gasTecInt(value);
}

// Kind 2 holds the two presets, kind 8 the variant and kind 9 the catalogue with the chosen
// article, which determineMaterial uses for its choice.
void mvkGasGS::readOwnData(mvkDbXDataFiler& filer) {
  int stored = 0;
  switch (filer.recordKind()) {
    case 2:
      // One local serves both integers. That is sound because it is copied only after its own read
      // has succeeded.
      if (filer.readInt32(stored) == kFilerOk) presetType = stored;
      if (filer.readInt32(stored) == kFilerOk) meterCockKind = stored;
      break;
    case 8:
      gasReadVariant(filer, variant);
      break;
    case 9:
      filer.readString(catalogue);
      filer.readString(chosenArticle);
      break;
    default:
      break;
  }
}

void mvkGasGS::writeOwnData(mvkDbXDataFiler& filer) {
  switch (filer.recordKind()) {
    case 2:
      filer.writeInt32(presetType);
      filer.writeInt32(meterCockKind);
      break;
    case 8:
      filer.writeInt32(variant);
      break;
    case 9:
      filer.writeString(catalogue);
      filer.writeString(chosenArticle);
      break;
    default:
      break;
  }
}

// --- shut-off devices, pipes, bends, reducers, appliance, meter: reset values and keywords

void mvkGasHahn::resetCalcValues() {
  // Like the other devices here, the cock loses its presets as well as its results, so #ECK, #FED
  // and #ZTA have to be read afterwards.
  calc = GasCalcRecord();
  betriebsdruck = load = 0.0;
  nennweite = meterCock = sizeIndex = 0;
  pipesOnly = 1;
  fixedSizeIndex = angleForm = fed = variantFlag = 0;
  presetZeta = 0.0;
  variant = -1;
}

void mvkGasHahn::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#ECK")
    angleForm = gasTecInt(value);
  else if (key == "#FED")
    fed = gasTecInt(value);
  else if (key == "#ZTA")
    presetZeta = gasTecReal(value);
}

void mvkGasSchieber::resetCalcValues() {
  calc = GasCalcRecord();
  presetZeta = betriebsdruck = load = 0.0;
  nennweite = sizeIndex = fixedSizeIndex = 0;
  variant = -1;
}

void mvkGasSchieber::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#ZTA") presetZeta = gasTecReal(value);
}

void mvkGasTAE::resetCalcValues() {
  calc = GasCalcRecord();
  betriebsdruck = load = 0.0;
  meterDevice = nennweite = sizeIndex = 0;
  pipesOnly = 1;
  fixedSizeIndex = gkh = angleForm = 0;
  // Starts at -1, while the cock's field of the same name starts at 0. The two resets can't simply
  // be merged.
  variantFlag = -1;
  presetZeta = 0.0;
  variant = -1;
}

void mvkGasTAE::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#GKH")
    gkh = gasTecInt(value);
  else if (key == "#ECK")
    angleForm = gasTecInt(value);
  else if (key == "#ZTA")
    presetZeta = gasTecReal(value);
}

void mvkGasRohr::resetCalcValues() {
  // The pipe clears just its results and pressure. Its other data survives a reset.
  calc = GasCalcRecord();
  betriebsdruck = 0.0;
}

void mvkGasRichtungsaenderung::resetCalcValues() {
  // A bend without #WIN counts as a right angle.
  angle = 90;
  calc = GasCalcRecord();
  betriebsdruck = presetZeta = 0.0;
}

void mvkGasRichtungsaenderung::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#ZTA")
    presetZeta = gasTecReal(value);
  else if (key == "#WIN")
    angle = gasTecInt(value);
}

void mvkGasUebergang::resetCalcValues() {
  calc = GasCalcRecord();
  betriebsdruck = 0.0;
  // Lets determineMaterial use the tables of the pipe system, provided the container's
  // manufacturer catalogue is also the system catalogue.
  pipesOnly = 1;
  presetZeta = additionalLoss = 0.0;
  variant = -1;
}

void mvkGasUebergang::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#ZTA")
    presetZeta = gasTecReal(value);
  else if (key == "#DPA")
    additionalLoss = gasTecReal(value);
}

void mvkGasVerbraucher::resetCalcValues() {
  nennweite = 0;
  calc = GasCalcRecord();
  betriebsdruck = 0.0;
  pipesOnly = 1;
  simultaneityGiven = 0;
  // A neutral factor: 1.0 leaves a load unchanged when multiplied, where 0.0 would remove it.
  simultaneity = 1.0;
  nominalLoad = maximumLoad = presetZeta = applianceLoss = 0.0;
  hoseLength = 1.0;
  shortName.clear();
  sizeSetting = 0;
  variant = -1;
  setKey.clear();
  // With noChoice at 0, determineMaterial works with article candidates and also writes the
  // description. Any other value makes it search by the type of the connected pipe.
  noChoice = gasSocket = 0;
  socketWithTae = surfaceMounted = 1;
}

// #KBZ and #STD are taken over as plain text, the other keys are converted to numbers first.
void mvkGasVerbraucher::readKeyword(const std::string& key, const std::string& value) {
  if (key == "#QNB")
    nominalLoad = gasTecReal(value);
  else if (key == "#QMX")
    maximumLoad = gasTecReal(value);
  else if (key == "#ZTA")
    presetZeta = gasTecReal(value);
  else if (key == "#KBZ")
    shortName = value;
  else if (key == "#STD")
    setKey = value;
  else if (key == "#GSD")
    gasSocket = gasTecInt(value);
  else if (key == "#KAP")
    noChoice = gasTecInt(value);
}

void mvkGasZaehler::resetCalcValues() {
  calc = GasCalcRecord();
  betriebsdruck = load = 0.0;
  connectionSize = meterType = 0;
  // The monitor in a meter cock reads this flag for its description and for its article search,
  // where one-pipe is 1 and two-pipe is 2.
  onePipe = 1;
  lossPreset = 0;
  presetLoss = 0.0;
  meterTypeSetting = 0;
  variant = -1;
  // A meter always ends a segment.
  tecData.flag = 1;
}

}  // namespace fuelnet
