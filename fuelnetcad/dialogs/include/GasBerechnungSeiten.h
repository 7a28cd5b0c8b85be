#pragma once
// The calculation pages of house entries, cocks, gate valves, thermal shut-off devices, pipes,
// reducers, appliances, meters and segments. A page keeps its own copies of the values it edits; the
// component's edit fills them before the dialog runs and takes them back on OK.

#include "RollDlg.h"

#include "ui/Controls.h"

#include <functional>
#include <string>

namespace fuelnet {

class mvkNetBauteil;
struct GasGroessenZeile;

// What every calculation page shares: the component, the coefficient field and the re-evaluation of
// the enabling whenever an edit field loses the focus or a check box is clicked.
class GasBerechnungSeite : public mvkBauteilSubDialog {
 public:
  enum : int {
    kZeta = 21185,
    kNennweite = 30361,
    kGroesse = 30348,
    kAktuell = 30350,
    kLast = 30351,
    kDruck = 30127
  };

  GasBerechnungSeite(ui::UINT templateId, mvkNetBauteil* component);
  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;

  mvkNetBauteil* component = nullptr;
  // Under ÖVGW G11 the coefficient is read-only and not range-checked.
  bool oevgw = false;
  double zeta = 0.0;

 protected:
  // The coefficient (0 to 1000 unless read-only); zetaAlwaysChecked for pages that check in every method.
  void exchangeZeta(ui::CDataExchange* dx, bool alwaysChecked = false);
  // A number with ',' or '.' as decimal point, refused outside [min, max].
  void exchangeNumber(ui::CDataExchange* dx, int id, double& value, double min, double max);
  // The nominal-size combo: filled and the page's size selected when shown, the selection's size taken.
  void exchangeNennweite(ui::CDataExchange* dx, int& size);
  virtual void updateControls() {}
  // A selection or button of the page; true when handled.
  virtual bool onCommand(ui::UINT /*id*/, int /*code*/) { return false; }
  void enable(int id, bool on);
  void setText(int id, const std::string& text);

  ui::CComboBox nennweiteCombo_;
};

// The sized devices (cock, gate valve, thermal shut-off device): catalogue size and the info lines.
class GasGroessenSeite : public GasBerechnungSeite {
 public:
  GasGroessenSeite(ui::UINT templateId, mvkNetBauteil* component);
  // The size of an index of the device's table.
  virtual GasGroessenZeile zeile(int index) const = 0;
  // The text after "Aktuell: " of the size shown (the chosen index, or the calculated one while
  // "auslegen" is chosen); empty when the size has no air flow or loss.
  virtual std::string aktuellText() const;

  int fixedIndex = 0;  // 0: "auslegen"
  int currentIndex = 0;
  double load = 0.0;      // m³/h
  double pressure = 0.0;  // mbar

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool onCommand(ui::UINT id, int code) override;
  virtual void fillSizes();
  void showInfoLines();

  ui::CComboBox sizeCombo_;
};

class GasHAEBerechnungDialog : public GasBerechnungSeite {
 public:
  explicit GasHAEBerechnungDialog(mvkNetBauteil* component) : GasBerechnungSeite(30031, component) {}
  int nennweite = 0;
  double pressure = 25.0;  // mbar
  std::string name = "Unbenannt";
  bool nameAllowed = false;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  void updateControls() override { enable(30346, nameAllowed); }
};

class GasVentilBerechnungDialog : public GasGroessenSeite {
 public:
  explicit GasVentilBerechnungDialog(mvkNetBauteil* component) : GasGroessenSeite(30033, component) {}
  GasGroessenZeile zeile(int index) const override;
  int meterCock = 0;    // 30383
  int variantFlag = 0;  // 30384
  int angleForm = 0;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
};

class GasSchieberBerechnungDialog : public GasGroessenSeite {
 public:
  explicit GasSchieberBerechnungDialog(mvkNetBauteil* component) : GasGroessenSeite(30044, component) {}
  GasGroessenZeile zeile(int index) const override;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
};

class GasTAEBerechnungDialog : public GasGroessenSeite {
 public:
  explicit GasTAEBerechnungDialog(mvkNetBauteil* component) : GasGroessenSeite(30032, component) {}
  GasGroessenZeile zeile(int index) const override;
  int meterDevice = 0;  // 30383
  int variantFlag = 0;  // 30384
  int angleForm = 0;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
};

class GasZaehlerBerechnungDialog : public GasGroessenSeite {
 public:
  enum : int { kVorgabe = 30349, kVerlust = 30385 };
  explicit GasZaehlerBerechnungDialog(mvkNetBauteil* component) : GasGroessenSeite(30025, component) {}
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

class GasRohrBerechnungDialog : public GasBerechnungSeite {
 public:
  enum : int { kLaenge = 21176, kRauhigkeit = 21182, kZurueck = 21255 };
  explicit GasRohrBerechnungDialog(mvkNetBauteil* component) : GasBerechnungSeite(27242, component) {}
  double length = 0.0;       // m
  double roughness = 0.0;    // mm, shown only
  double marker = 0.0;       // the edited length; 0 for none
  double drawnLength = 0.0;  // m

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool onCommand(ui::UINT id, int code) override;
  void updateControls() override { enable(kZurueck, marker != 0.0); }
  double previous_ = 0.0;
};

class GasUebergangBerechnungDialog : public GasBerechnungSeite {
 public:
  explicit GasUebergangBerechnungDialog(mvkNetBauteil* component) : GasBerechnungSeite(30022, component) {}
  double additionalLoss = 0.0;  // Pa

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
};

class GasVerbraucherBerechnungDialog : public GasBerechnungSeite {
 public:
  enum : int {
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
  explicit GasVerbraucherBerechnungDialog(mvkNetBauteil* component) : GasBerechnungSeite(30026, component) {}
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
};

class GasTeilstreckeBerechnungDlg : public mvkBauteilSubDialog {
 public:
  enum : int { kLaenge = 21176, kGezeichnet = 21177, kZurueck = 21255 };
  GasTeilstreckeBerechnungDlg() : mvkBauteilSubDialog(30016, nullptr) {}
  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  double length = 0.0;       // m
  double drawnLength = 0.0;  // m

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  void updateControls();
};

class GasTeilstreckeMaterialDlg : public mvkBauteilSubDialog {
 public:
  GasTeilstreckeMaterialDlg() : mvkBauteilSubDialog(30015, nullptr) {}
  int bends90 = 0;
  int bends45 = 0;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
};

}  // namespace fuelnet
