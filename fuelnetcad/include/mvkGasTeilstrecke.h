#pragma once
// A segment of a gas network: the loads it carries with their simultaneity, its nominal size from the
// pipe series of its first component, its operating pressure, its hydraulic results and its height
// difference; the hydraulic calculation of the segment and its sizing step.

#include "GasBauteilEditor.h"
#include "GasEigenschaften.h"
#include "GasNetTopology.h"

#include "NetLabelModel.h"

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

class StLList;

namespace fuelnet {

class mvkNetBauteilGasExt;
class mvkGasNetContainer;
class mvkGasZaehler;

// Whether the object is of the gas class of that run-time name (the calculation tests types by name).
bool isGasKlasse(const mvkNetObject* object, const char* className);

class mvkGasTeilstrecke : public mvkNetTeilstrecke, public mvkNetTeilstreckeBase {
 public:
  static const mvkRuntimeClass classMvkGasTeilstrecke;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkGasTeilstrecke; }
  static std::unique_ptr<mvkNetObject> CreateObject();
  mvkGasTeilstrecke* asGasStrecke() final { return this; }
  const mvkGasTeilstrecke* asGasStrecke() const final { return this; }
  explicit mvkGasTeilstrecke(mvkNetObject* owner = nullptr) { link = owner; }

  // Fixed size and bend counts live in the components' extensions: the segment takes the largest of
  // each after they were read, and hands its own to every component before they are written.
  // Length and undrawn bends, through the editor the module's windows registered (GasBauteilEditor.h).
  int edit(ui::CWnd* parent) override { return runGasEditor(*this, parent); }
  int readFromEntity(cad::Database* database, const std::vector<int>& kinds) override;
  int writeToEntity(cad::Database* database, const std::vector<int>& kinds) override;
  int writeData(mvkDbXDataFiler& filer) override;
  int readSegmentData();
  virtual int resetUserData();
  // The hydraulic calculation; 99.
  int checkDesign() override;
  // Sizes the segment to the gradient limit (Pa/m, < 0 none) and the velocity limit (m/s, <= 0 none);
  // false for a fixed size or when even the largest size is too fast.
  bool dimensionieren(int minDN, double rMax, double wMax, bool exact);

  // Loads (kW in, unit codes 0 W, 1 kW, 2 kg/h, 3 m³/h out, other codes kW).
  void resetBelastung();
  void addAnschlussbelastung(double load, bool separate);
  void berechneStreckenbelastung();
  void setStreckenbelastungOhneGleichzeitigkeit();
  void addStreckenbelastung(double value, double factor);
  double getAnschlussbelastung(int unit) const;
  double getStreckenbelastung(int unit) const;
  double getGleichzeitigkeit() const;
  // m³/h at the operating pressure (the container's fixed flow while its mode is on); per second.
  double getVolumenstrom() const;
  double getVolumenstromSekunde() const { return getVolumenstrom() / 3600.0; }

  // Losses in the unit; the following segment (null allowed) adds its transition loss and changes.
  double getRohrreibungsverlust(int unit) const { return GasDruckInEinheit(rohrreibung, unit); }
  double getApparateverlust(int unit) const { return GasDruckInEinheit(apparat, unit); }
  double getArmaturenverlust(int unit) const { return GasDruckInEinheit(armatur, unit); }
  double getHoehendruck(int unit) const { return GasDruckInEinheit(hoehendruck, unit); }
  double getEinzelwiderstandsverlust(const mvkGasTeilstrecke* next, int unit) const;
  double getDruckverlust(const mvkGasTeilstrecke* next, int unit) const;
  double getDruckaenderung(const mvkGasTeilstrecke* next, int unit) const;
  double getKinDruckaenderungFolge(const mvkGasTeilstrecke* next, int unit) const;
  double getBetriebsdruck(int unit) const override { return GasDruckInEinheit(betriebsdruck, unit); }
  void setBetriebsdruck(double value, int unit);
  // Mode 0 the zeta value of the single resistances, 1 their equivalent length in m; else 0.
  double getZetaOderAequivalenteLaenge(int mode) const;
  // Text of the segment kind (translated).
  std::string getArtText() const;
  // The articles of the undrawn 45° and 90° bends (bends of the first component's series); throws for
  // a segment without components.
  bool addBendsToPartsList(StLList& list);

  // Sizes through the first component's extension.
  int getNennweite() const override { return festeNennweite >= 1 ? festeNennweite : nennweite; }
  bool hasFesteNennweite() const { return festeNennweite > 0; }
  void clearFesteNennweite() { festeNennweite = 0; }
  int getKleinsteNennweite() const;
  bool getNaechsteNennweite(int& dn) const;
  bool isNennweiteVerfuegbar(int dn) const;
  bool setDimension(int dn);
  bool setStartDimension();
  void checkFesteNennweite();
  void applyRohrdaten();
  // The inner diameter; under ÖVGW G11 that of the reference table for the size.
  double getInnendurchmesser() const override;
  double getAussendurchmesser() const override { return aussendurchmesser; }
  double getDruckgefaelle() const override { return R; }
  int getRefZetaIndex() const;
  int getRohrreiheIndex() const;
  void setRohrreiheIndex(int index);
  void updateRohrreihe();
  // m, from the drawn heights of the components (cached), the outlet's and the extra height.
  double getHoehendifferenz();
  // The same with the active gas container already at hand (null: none).
  double getHoehendifferenz(const mvkGasNetContainer* container);

  // The label (GasTeilstreckeLabel.cpp): its handle on one pipe, its place (mode 0: the existing label's
  // first), the texts of its tags and the refresh of its attributes.
  std::string getLabelHandle() override;
  bool setLabelHandle(const std::string& handle, mvkNetBauteil* preferred) override;
  bool getLabelPosition(int mode, mvkBasePoint3d& point, double& angle) override;
  void updateLabels() override;
  bool getAttributeValue(const std::string& tag, std::string& value) const;
  // The first component's pipe series: first name, second name, short designation with the size's.
  std::string getRohrreiheName() const;
  std::string getRohrreiheBezeichnung() const;
  std::string getDimensionsBezeichnung() const;
  // The same as the framework's labels ask for them.
  std::string getPipeLabelText() override { return getLabelHandle(); }
  bool setPipeLabelText(const std::string& handle) override { return setLabelHandle(handle, nullptr); }
  void updateLabelAttributes() override { updateLabels(); }
  bool getLabelPoint(mvkBasePoint3d& point, double& rotation, bool centre) override {
    return getLabelPosition(centre ? 1 : 0, point, rotation);
  }
  void getBauteile(std::vector<mvkNetComponent*>& parts) const override;

  int32_t art = -1;          // 1 single feed ... 4 distribution line
  int32_t hinterRegler = 1;  // 1: behind the pressure regulator
  int32_t nennweite = 0;
  double innendurchmesser = 0.0;   // m
  double aussendurchmesser = 0.0;  // m
  std::string rohrreiheName;
  double kleineLasten = 0.0;  // kW, up to 40 kW each
  double grosseLasten = 0.0;
  double separateLasten = 0.0;
  int32_t lastAnzahl = 0;
  double streckenbelastung = 0.0;  // kW after simultaneity
  double reynolds = 0.0;
  double w = 0.0;  // m/s
  double lambda = 0.0;
  double R = 0.0;            // Pa/m
  double rauhigkeit = 0.0;   // m
  double rohrreibung = 0.0;  // Pa
  double apparat = 0.0;
  double armatur = 0.0;
  double einzel = 0.0;
  double betriebsdruck = 0.0;
  double zetaSummeFittings = 0.0;
  double staudruck = 0.0;
  double lambdaLd = 0.0;
  double hoehendruck = 0.0;
  double eingangsdruck = 0.0;
  double kinAenderung = 0.0;
  double uebergangsverlust = 0.0;
  int32_t festeNennweite = 0;
  int32_t bogen90 = 0;
  int32_t bogen45 = 0;
  double gezeichneteHoehe = DBL_MAX;  // drawing units; DBL_MAX: not yet computed
  double zusatzHoehe = 0.0;           // m
  double zetaSumme = 0.0;             // of the bends (and fittings) in the last calculation
  double gsVerlust = 0.0;             // Pa of its flow monitors in the last calculation
  double zaehlerVerlust = 0.0;        // Pa of its meters
  // The container's search number under which the results (with that extra height) and the height
  // were last computed.
  uint32_t reuseSearch = 0;
  double reuseZusatzHoehe = 0.0;
  uint32_t reuseHoeheSearch = 0;
  double reuseHoehe = 0.0;
  // The done mark (getFlagA) read once per search (number != 0): nothing marks segments during one.
  bool fertigInSuche(uint32_t search);
  uint32_t reuseFertigSearch = 0;
  bool reuseFertig = false;
  // The size its last calculation applied (what its components and pipes took).
  int32_t berechneteNennweite = 0;
  // Whether its calculation reads more than its own and its neighbouring segments' values (a component
  // of a class not known here, a meter manifold piece).
  bool liestUeberNachbarnHinaus() const;

 private:
  // Velocity, friction and dynamic pressure at an inner diameter and roughness (the load and the
  // operating pressure as they are).
  struct Stroemung {
    double density = 0.0, w = 0.0, viscosity = 0.0, lambda = 0.0, staudruck = 0.0, R = 0.0;
  };
  Stroemung stroemungBei(double d, double roughness) const;
  // Gradient and velocity of a size just set, as the calculation would give them, nothing else
  // calculated; false when the set size did not take.
  bool probeNachSetzen(double& gradient, double& velocity) const;
  // The inputs of the calculation as it would read them now, into `keyNeu_`; false when the segment
  // keeps nothing (no keeping pass, or a component that reads beyond its neighbours).
  bool eingabenLesen(const mvkGasNetContainer* container);
  void gelesenSammeln();
  uint32_t keptScope_ = 0;     // the keeping pass `keyAlt_` belongs to; 0 none
  uint32_t gelesenScope_ = 0;  // the pass `gelesen_` was collected in
  bool nieBehalten_ = false;
  std::vector<mvkGasTeilstrecke*> gelesen_;    // segments whose values the calculation reads
  std::vector<const mvkGasZaehler*> zaehler_;  // meters beside its components (cocks read their type)
  std::vector<double> keyAlt_, keyNeu_;
  mvkNetBauteilGasExt* firstExtension() const;
  void handToComponents();
  // Velocity and dynamic pressure from the load, operating pressure and inner diameter.
  void computeStaudruck();
  void addHint(const std::string& text);
};

}  // namespace fuelnet
