#pragma once
// Calculation pages of house entries, cocks, gate valves, thermal shut-off devices, pipes, reducers,
// appliances, meters and segments (the common base: GasBerechnungsSeiten.h).

#include "GasBerechnungsSeiten.h"

#include "ui/Controls.h"

#include <string>

namespace fuelnet {

class mvkGasTeilstrecke;
struct GasGroessenZeile;

// The sized devices (cock, gate valve, thermal shut-off device): catalogue size and the info lines.
class GasGroessenSeite : public GasBerechnungsSeite {
 public:
  enum : int { kZeta = 21185, kGroesse = 30348, kAktuell = 30350, kLast = 30351, kDruck = 30127 };
  explicit GasGroessenSeite(ui::UINT templateId) : GasBerechnungsSeite(templateId, nullptr) {}
  // The size of an index of the device's table.
  virtual GasGroessenZeile zeile(int index) const = 0;
  // The text after "Aktuell: " of the size shown (the chosen index, or the calculated one while
  // "auslegen" is chosen); empty when the size has no air flow or loss.
  virtual std::string aktuellText() const;

  double zeta = 0.0;
  int fixedIndex = 0;  // 0: "auslegen"
  int currentIndex = 0;
  double load = 0.0;      // m³/h
  double pressure = 0.0;  // mbar

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool onCommand(int id, int code) override;
  virtual void fillSizes();
  void showInfoLines();
  std::vector<int> zetaControls() const override { return {kZeta}; }

  ui::CComboBox sizeCombo_;
};

class GasHAEBerechnungDialog : public GasBerechnungsSeite {
 public:
  enum : int { kDruck = 30127, kName = 30346 };
  GasHAEBerechnungDialog() : GasBerechnungsSeite(30031, nullptr) {}
  int nennweite = 0;
  double pressure = 25.0;  // mbar
  std::string name = "Unbenannt";
  bool nameAllowed = false;

  ui::BOOL OnInitDialog() override;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  void updateControls() override { enable(kName, nameAllowed); }
  bool onCommand(int id, int code) override { return sizeComboCommand(id, code, nennweite); }
};

class GasVentilBerechnungDialog : public GasGroessenSeite {
 public:
  GasVentilBerechnungDialog() : GasGroessenSeite(30033) {}
  GasGroessenZeile zeile(int index) const override;
  int meterCock = 0;    // 30383
  int variantFlag = 0;  // 30384
  int angleForm = 0;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
};

class GasSchieberBerechnungDialog : public GasGroessenSeite {
 public:
  GasSchieberBerechnungDialog() : GasGroessenSeite(30044) {}
  GasGroessenZeile zeile(int index) const override;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
};

class GasTAEBerechnungDialog : public GasGroessenSeite {
 public:
  GasTAEBerechnungDialog() : GasGroessenSeite(30032) {}
  GasGroessenZeile zeile(int index) const override;
  int meterCock = 0;    // 30383: at a meter
  int variantFlag = 0;  // 30384
  int angleForm = 0;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
};

class GasZaehlerBerechnungDialog : public GasGroessenSeite {
 public:
  enum : int { kVorgabe = 30349, kVerlust = 30385 };
  GasZaehlerBerechnungDialog() : GasGroessenSeite(30025) {}
  // Meter types as sizes: their maximum flow at no reference loss, the nominal size.
  GasGroessenZeile zeile(int index) const override;
  std::string aktuellText() const override;
  int lossPreset = 0;
  double presetLoss = 0.0;  // Pa

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  void fillSizes() override;
  void updateControls() override;
};

class GasRohrBerechnungDialog : public GasBerechnungsSeite {
 public:
  enum : int { kLaenge = 21176, kRauhigkeit = 21182, kZurueck = 21255 };
  GasRohrBerechnungDialog() : GasBerechnungsSeite(27242, nullptr) {}
  double length = 0.0;       // m
  double roughness = 0.0;    // mm, shown only
  double marker = 0.0;       // the edited length; 0 for none
  double drawnLength = 0.0;  // m

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool onCommand(int id, int code) override;
  void updateControls() override { enable(kZurueck, marker != 0.0); }
  double previous_ = 0.0;
};

class GasUebergangBerechnungDialog : public GasBerechnungsSeite {
 public:
  enum : int { kZeta = 21185, kZusatz = 21189 };
  GasUebergangBerechnungDialog() : GasBerechnungsSeite(30022, nullptr) {}
  double zeta = 0.0;
  double additionalLoss = 0.0;  // Pa

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  std::vector<int> zetaControls() const override { return {kZeta}; }
};

class GasVerbraucherBerechnungDialog : public GasBerechnungsSeite {
 public:
  enum : int {
    kZeta = 21185,
    kVerlust = 21189,
    kProzent = 21190,
    kSchlauch = 21191,
    kLast = 30324,
    kGleichzeitig = 21053,
    kMitTae = 21052,
    kAufputz = 21054,
    kBezeichnung = 209,
    kKurz = 30325,
    kEinheit = 30399
  };
  GasVerbraucherBerechnungDialog() : GasBerechnungsSeite(30026, nullptr) {}
  ui::BOOL OnInitDialog() override;
  double zeta = 0.0;
  int nennweite = 0;
  double applianceLoss = 0.0;  // Pa
  double percent = 100.0;
  double hoseLength = 0.0;   // m
  double nominalLoad = 0.0;  // kW
  int simultaneityGiven = 0;
  int socketWithTae = 0;
  int surfaceMounted = 0;
  std::string designation;
  std::string shortName;
  bool gasSocket = false;
  bool noChoice = false;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  void updateControls() override;
  bool onCommand(int id, int code) override { return sizeComboCommand(id, code, nennweite); }
  std::vector<int> zetaControls() const override { return {kZeta}; }
};

class GasTeilstreckeBerechnungDlg : public GasBauteilSeite {
 public:
  enum : int { kLaenge = 21176, kGezeichnet = 21177, kZurueck = 21255 };
  GasTeilstreckeBerechnungDlg() : GasBauteilSeite(30016, nullptr) {}
  double length = 0.0;       // m
  double drawnLength = 0.0;  // m

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool onCommand(int id, int code) override;
  void updateControls() override;
};

// Its template is not 30015: every module's language module carries the framework's layer choice there.
class GasTeilstreckeMaterialDlg : public GasBauteilSeite {
 public:
  GasTeilstreckeMaterialDlg() : GasBauteilSeite(30017, nullptr) {}
  int bends90 = 0;
  int bends45 = 0;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
};

// Registers (and removes) the editors of house entry, cock, gate valve, thermal shut-off device, pipe,
// reducer, appliance, meter and segment (GasBauteilEditor.h); installGasBauteilEditoren calls it.
void installGasBerechnungEditoren();
void removeGasBerechnungEditoren();

}  // namespace fuelnet
