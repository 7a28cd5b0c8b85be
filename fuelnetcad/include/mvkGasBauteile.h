#pragma once
// The gas component classes beside house entry, inlet and outlet (mvkGasHAE.h, mvkGasEingang.h,
// mvkGasAusgang.h): their data, keywords and records. Each class's own calculation, dialog and
// material come with the class.

#include "mvkGasBauteil.h"

#include <memory>
#include <string>
#include <vector>

namespace fuelnet {

#define MVK_GAS_CLASS(name, cls)                            \
 public:                                                    \
  static const mvkRuntimeClass cls;                         \
  const mvkRuntimeClass& GetRuntimeClass() const override { \
    return cls;                                             \
  }                                                         \
  static std::unique_ptr<mvkNetObject> CreateObject();      \
  name();                                                   \
  ~name() override;

class mvkGasAbzweig : public mvkGasRechenBauteil<mvkNetAbzweig> {
  MVK_GAS_CLASS(mvkGasAbzweig, classMvkGasAbzweig)
  bool determineMaterial() override;
  void resetCalcValues() override;
  double getAnschlussDruckverlust(const mvkNetTeilstrecke* segment) const override;

  int32_t flowCase = -1;
  double ownZeta = 0.0;
  std::vector<branchDp> branchResults;
  uint8_t materialFlag = 1;
  uint8_t shortManifold = 0;
  double tdt = 0.0, tat = 0.0, tgt = 0.0;
  double tdv = 0.0, tav = 0.0, tgv = 0.0;
  int32_t manifold = 0;  // "#VTB"
  int32_t meterKind = 1;
  int32_t twoConnections = 0;
  int32_t meterConnectionSize = 0;
  int32_t manifoldMeterSize = 0;
  int32_t manifoldSize = 0;
  int32_t meterCount = 0;

  // A meter manifold piece needs two linked connections, any other tee three.
  bool hasEnoughConnections() const override;
  // The flow case from the directions and the tee's coefficients added to the segments beside it.
  void assignSegmentZetas();
  // Per-connection coefficients and losses under ÖVGW G11.
  void computeZetaOevgw();
  // The other pieces of the meter manifold for meters of this kind and the largest sizes of run and
  // meter side (at least 25, the run at least the meter side).
  void getVerteilerGroessen(std::vector<mvkGasAbzweig*>& pieces, int& manifoldRunSize, int& meterSideSize);
  void setAnschlussDimensionen(int meterSideSize, int manifoldRunSize);
  // The catalogue's manifold article for the meters; false (both untouched) when none fits.
  bool findVerteilerArtikel(double& quantity, std::string& article) const;
  // "für %d Einrohrzähler" of a manifold piece; empty for any other tee.
  std::string getVerteilerText() const;

 protected:
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void readKeyword(const std::string& key, const std::string& value) override;
  void computeLosses(mvkNetTeilstrecke& segment) override;
  void setUpConnections() override;
  void classDescriptionLines(std::vector<std::string>& lines) const override;
};

// Whether a key of the catalogue's manifolds (kind text, largest run size, meter-side size, meters per
// piece) fits the meters of a manifold, and how many pieces it takes.
bool GasVerteilerPasst(const std::string& kind, int runSize, int meterSide, int metersPerPiece,
                       const mvkGasAbzweig& tee, double& quantity);

class mvkGasDoppelabzweig : public mvkGasRechenBauteil<mvkNetDoppelabzweig> {
  MVK_GAS_CLASS(mvkGasDoppelabzweig, classMvkGasDoppelabzweig)
  bool determineMaterial() override;
  void resetCalcValues() override;
  double getAnschlussDruckverlust(const mvkNetTeilstrecke* segment) const override;

  int32_t flowCase = -1;
  double ownZeta = 0.0;
  std::vector<branchDp> branchResults;
  double tdt = 0.0, tat = 0.0, tdv = 0.0, tav = 0.0;

  void assignSegmentZetas();
  void computeZetaOevgw();

 protected:
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void readKeyword(const std::string& key, const std::string& value) override;
  void computeLosses(mvkNetTeilstrecke& segment) override;
  void setUpConnections() override;
};

class mvkGasApparat : public mvkGasRechenBauteil<mvkNetBauteil> {
  MVK_GAS_CLASS(mvkGasApparat, classMvkGasApparat)
  bool determineMaterial() override;
  void resetCalcValues() override;
  std::string getClassKey() const override { return "mvkGasApparat"; }
  bool getAttributeValue(const std::string& tag, std::string& text) const override;

  double zeta = 0.0;                                  // "#ZTA"
  double referenceFlow1 = 0.0, referenceFlow2 = 0.0;  // m³/h
  double referenceLoss1 = 0.0, referenceLoss2 = 0.0;  // Pa
  int32_t fixedSize = -1;
  int32_t variant = -1;

 protected:
  int fixedNominalSize() const override { return fixedSize; }
  int connectionVariant() const override { return variant; }
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void readKeyword(const std::string& key, const std::string& value) override;
  void computeLosses(mvkNetTeilstrecke& segment) override;
  void traceLines() const override;
};

// The pressure regulator keeps no calculation record.
class mvkGasDruckregler : public mvkGasBauteil<mvkNetBauteil> {
  MVK_GAS_CLASS(mvkGasDruckregler, classMvkGasDruckregler)
  bool determineMaterial() override;
  void resetCalcValues() override;
  std::string getClassKey() const override { return "mvkGasDruckregler"; }
  // The set pressure in unit 0 Pa, 1 mbar, 2 bar (other units Pa).
  double getReglerdruck(int unit) const override;
  bool hasGasstroemungswaechter() const override { return builtInMonitor != 0; }
  // The DPM value in the same units.
  double getDruckdifferenz(int unit) const;
  // -1 without segment; pressure and size of the segment (or the fixed size), the built-in monitor's
  // size for the segment's load and the connections; 99.
  int checkDesign() override;
  bool getAttributeValue(const std::string& tag, std::string& text) const override;
  // The description with the operating and the set pressure on one line.
  std::string getBeschreibung() const;

  int32_t monitorSizeIndex = -1;
  int32_t monitorType = 0;
  double monitorNominalFlow = 0.0;
  double closingFactor = 0.0;
  int32_t nennweite = 0;
  double betriebsdruck = 0.0;   // Pa
  double setPressure = 2300.0;  // Pa, "#PBA"
  double dpm = 1000.0;          // Pa, "#DPM"
  int32_t builtInMonitor = 0;   // "#GSW"
  int32_t fixedSize = 0;
  int32_t variant = -1;

 protected:
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void readKeyword(const std::string& key, const std::string& value) override;
  double descriptionPressure() const override { return betriebsdruck; }
};

class mvkGasGS : public mvkGasRechenBauteil<mvkNetBauteil> {
  MVK_GAS_CLASS(mvkGasGS, classMvkGasGS)
  bool determineMaterial() override;
  void resetCalcValues() override;
  std::string getClassKey() const override { return "mvkGasGS"; }

  double nominalFlow = 0.0;
  double closingFactor = 0.0;
  int32_t behindRegulator = 1;
  int32_t segmentSize = 0;
  int32_t inMeterCock = 0;  // "#ZAE"
  int32_t pressureRange = -1;
  int32_t orientation = 0;
  int32_t sizeIndex = -1;
  int32_t type = 0;
  uint8_t pipeConnected = 1;
  int32_t presetType = 0;
  int32_t meterCockKind = 0;  // "#GKH"
  int32_t angleForm = 0;      // "#ECK"
  int32_t variant = -1;
  std::string catalogue;
  std::string chosenArticle;

  // Nominal flow of the size (m³/h), closing factor of type and orientation, and their product.
  double getZaehlergroesse() const;
  double getSchliessfaktor() const;
  double getSchliessdurchfluss() const;
  // 0 rising, 1 horizontal, 2 falling, from connection 0 to connection 1 in the capture view.
  int getEinbaulage() const;
  bool getAttributeValue(const std::string& tag, std::string& text) const override;
  // The article candidates in a catalogue (the monitor's own catalogue is back afterwards).
  void getAdditionalData(const std::string& catalogueText, std::vector<std::string>& articles,
                         std::vector<std::string>& shortTexts);
  void findArtikel(std::vector<std::string>& articles, std::vector<std::string>& shortTexts) const;
  void findZaehlerhahnArtikel(std::vector<std::string>& articles, std::vector<std::string>& shortTexts) const;
  // The common description; in a meter cock in front of a meter it starts with the meter cock.
  std::string getBeschreibung() const;

 protected:
  int connectionVariant() const override { return variant; }
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void readKeyword(const std::string& key, const std::string& value) override;
  void computeLosses(mvkNetTeilstrecke& segment) override;
  void traceLines() const override;
  void setUpConnections() override;
  void classDescriptionLines(std::vector<std::string>& lines) const override;
};

class mvkGasHahn : public mvkGasRechenBauteil<mvkNetBauteil> {
  MVK_GAS_CLASS(mvkGasHahn, classMvkGasHahn)
  bool determineMaterial() override;
  void resetCalcValues() override;
  std::string getClassKey() const override { return "mvkGasHahn"; }
  bool getAttributeValue(const std::string& tag, std::string& text) const override;
  // A meter cock with its meter is described as one.
  std::string getBeschreibung() const;
  // Cocks of its form, variant and size, or in front of a meter the meter cocks that fit it; a cock
  // with "#FED" leaves the lists alone.
  void getAdditionalData(const std::string& catalogue, std::vector<std::string>& handles,
                         std::vector<std::string>& texts) override;

  double load = 0.0;  // m³/h
  int32_t meterCock = 0;
  int32_t sizeIndex = 0;
  uint8_t pipesOnly = 1;
  int32_t fixedSizeIndex = 0;
  int32_t angleForm = 0;  // "#ECK"
  int32_t fed = 0;        // "#FED"
  int32_t variantFlag = 0;
  double presetZeta = 0.0;  // "#ZTA"
  int32_t variant = -1;
  std::string catalogue;
  std::string chosenArticle;

 protected:
  int connectionVariant() const override { return variant; }
  void readKeyword(const std::string& key, const std::string& value) override;
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void computeLosses(mvkNetTeilstrecke& segment) override;
  void traceLines() const override;
  void setUpConnections() override;
};

class mvkGasSchieber : public mvkGasRechenBauteil<mvkNetBauteil> {
  MVK_GAS_CLASS(mvkGasSchieber, classMvkGasSchieber)
  bool determineMaterial() override;
  void resetCalcValues() override;
  std::string getClassKey() const override { return "mvkGasSchieber"; }
  bool getAttributeValue(const std::string& tag, std::string& text) const override;

  double presetZeta = 0.0;  // "#ZTA"
  double load = 0.0;
  int32_t sizeIndex = 0;
  int32_t fixedSizeIndex = 0;
  int32_t variant = -1;

 protected:
  int connectionVariant() const override { return variant; }
  void readKeyword(const std::string& key, const std::string& value) override;
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void computeLosses(mvkNetTeilstrecke& segment) override;
  void traceLines() const override;
  void classDescriptionLines(std::vector<std::string>& lines) const override;
};

class mvkGasTAE : public mvkGasRechenBauteil<mvkNetBauteil> {
  MVK_GAS_CLASS(mvkGasTAE, classMvkGasTAE)
  bool determineMaterial() override;
  void resetCalcValues() override;
  std::string getClassKey() const override { return "mvkGasTAE"; }
  bool getAttributeValue(const std::string& tag, std::string& text) const override;
  // A device at a meter is described as its meter cock.
  std::string getBeschreibung() const;
  // Devices of its form, variant and size, or at a meter the meter cocks with thermal shut-off.
  void getAdditionalData(const std::string& catalogue, std::vector<std::string>& handles,
                         std::vector<std::string>& texts) override;

  double load = 0.0;
  int32_t meterDevice = 0;
  int32_t sizeIndex = 0;
  uint8_t pipesOnly = 1;
  int32_t fixedSizeIndex = 0;
  int32_t gkh = 0;        // "#GKH"
  int32_t angleForm = 0;  // "#ECK"
  int32_t variantFlag = -1;
  double presetZeta = 0.0;  // "#ZTA"
  int32_t variant = -1;
  std::string catalogue;
  std::string chosenArticle;

 protected:
  int connectionVariant() const override { return variant; }
  void readKeyword(const std::string& key, const std::string& value) override;
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void computeLosses(mvkNetTeilstrecke& segment) override;
  void traceLines() const override;
  void setUpConnections() override;
};

class mvkGasRohr : public mvkGasRechenBauteil<mvkNetRohr> {
  MVK_GAS_CLASS(mvkGasRohr, classMvkGasRohr)
  bool determineMaterial() override;
  void resetCalcValues() override;

 protected:
  void computeLosses(mvkNetTeilstrecke& segment) override;
  void traceLines() const override;
  void setUpConnections() override;
};

class mvkGasRichtungsaenderung : public mvkGasRechenBauteil<mvkNetRichtungsaenderung> {
  MVK_GAS_CLASS(mvkGasRichtungsaenderung, classMvkGasRichtungsaenderung)
  bool determineMaterial() override;
  void resetCalcValues() override;

  // Both article lists as often as the count rounds to (none for 0 or less).
  bool getBillOfMaterials(StLList* own, StLList* connections, double count) override;

  int32_t angle = 90;       // degrees, "#WIN"
  double presetZeta = 0.0;  // "#ZTA"

 protected:
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void readKeyword(const std::string& key, const std::string& value) override;
  void computeLosses(mvkNetTeilstrecke& segment) override;
  void traceLines() const override;
  void setUpConnections() override;
};

class mvkGasUebergang : public mvkGasRechenBauteil<mvkNetUebergang> {
  MVK_GAS_CLASS(mvkGasUebergang, classMvkGasUebergang)
  bool determineMaterial() override;
  void resetCalcValues() override;

  uint8_t pipesOnly = 1;
  double presetZeta = 0.0;      // "#ZTA"
  double additionalLoss = 0.0;  // Pa, "#DPA"
  int32_t variant = -1;

 protected:
  int connectionVariant() const override { return variant; }
  void readKeyword(const std::string& key, const std::string& value) override;
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void computeLosses(mvkNetTeilstrecke& segment) override;
  void traceLines() const override;
  void setUpConnections() override;
};

class mvkGasVerbraucher : public mvkGasRechenBauteil<mvkNetEndbauteil> {
  MVK_GAS_CLASS(mvkGasVerbraucher, classMvkGasVerbraucher)
  bool determineMaterial() override;
  void resetCalcValues() override;
  std::string getClassKey() const override { return "mvkGasVerbraucher"; }
  double getNennbelastung() const override { return nominalLoad; }
  // False when the nominal load exceeds the maximum (0: no limit); a gas socket above 13 kW also gets
  // the socket's maximum of 13 kW.
  bool checkBelastung();
  bool hasNoBelastung() const { return nominalLoad <= 0.0; }
  bool isGassteckdoseMitTAE() const { return gasSocket != 0 && socketWithTae != 0; }
  // The block attribute "EINBAUART": surface- ("AP") or flush-mounted ("UP").
  void setEinbauart();
  bool getAttributeValue(const std::string& tag, std::string& text) const override;
  // The designation with the nominal load (and "TAE" for a socket with one) on its first lines.
  std::string getBeschreibung() const;
  // A gas socket offers its set and the sockets of its kind; another appliance its hoses unless it has
  // no material choice.
  void getAdditionalData(const std::string& catalogue, std::vector<std::string>& handles,
                         std::vector<std::string>& texts) override;
  void fillVerbraucherSets(std::vector<std::string>& handles, std::vector<std::string>& texts) const;
  void fillGassteckdosen(std::vector<std::string>& handles, std::vector<std::string>& texts) const;
  // Starts with "Kein Schlauchset verwenden" (an empty handle), then the hoses of its size.
  void fillGasschlaeuche(std::vector<std::string>& handles, std::vector<std::string>& texts) const;

  uint8_t pipesOnly = 1;
  int32_t simultaneityGiven = 0;
  double simultaneity = 1.0;
  double nominalLoad = 0.0;    // kW, "#QNB"
  double maximumLoad = 0.0;    // kW, "#QMX"
  double presetZeta = 0.0;     // "#ZTA"
  double applianceLoss = 0.0;  // Pa
  double hoseLength = 1.0;     // m
  std::string shortName;       // "#KBZ"
  int32_t sizeSetting = 0;
  int32_t variant = -1;
  std::string setKey;     // "#STD"
  int32_t noChoice = 0;   // "#KAP"
  int32_t gasSocket = 0;  // "#GSD"
  int32_t socketWithTae = 1;
  int32_t surfaceMounted = 1;
  std::string catalogue;
  std::string chosenArticle;

 protected:
  int fixedNominalSize() const override { return sizeSetting; }
  int connectionVariant() const override { return variant; }
  void readKeyword(const std::string& key, const std::string& value) override;
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void computeLosses(mvkNetTeilstrecke& segment) override;
  void traceLines() const override;
  void setUpConnections() override;
};

class mvkGasZaehler : public mvkGasRechenBauteil<mvkNetBauteil> {
  MVK_GAS_CLASS(mvkGasZaehler, classMvkGasZaehler)
  bool determineMaterial() override;
  void resetCalcValues() override;
  std::string getClassKey() const override { return "mvkGasZaehler"; }

  double load = 0.0;  // m³/h
  int32_t connectionSize = 0;
  int32_t meterType = 0;
  int32_t onePipe = 1;
  int32_t lossPreset = 0;
  double presetLoss = 0.0;  // Pa
  int32_t meterTypeSetting = 0;
  int32_t variant = -1;

  bool getAttributeValue(const std::string& tag, std::string& text) const override;

 protected:
  int connectionVariant() const override { return variant; }
  void readKeyword(const std::string& key, const std::string& value) override;
  void readOwnData(mvkDbXDataFiler& filer) override;
  void writeOwnData(mvkDbXDataFiler& filer) override;
  void computeLosses(mvkNetTeilstrecke& segment) override;
  void traceLines() const override;
  void setUpConnections() override;
  void classDescriptionLines(std::vector<std::string>& lines) const override;
};

#undef MVK_GAS_CLASS

}  // namespace fuelnet
