#pragma once
// Calculation pages of the gas component dialog: tee, cross, apparatus, outlet, regulator, inlet,
// flow monitor and bend. Each holds its own copies of the values it edits; the class's editor fills
// them before the dialog runs and takes them back after OK.

#include "GasBauteilDialog.h"

#include <string>
#include <vector>

namespace ui {
class CDataExchange;
}

namespace fuelnet {

// What the calculation pages share: the coefficient fields (read-only and unchecked under ÖVGW G11,
// whose tables give them), number fields with "," or "." and their ranges, the nominal-size combo.
class GasBerechnungsSeite : public GasBauteilSeite {
 public:
  using GasBauteilSeite::GasBauteilSeite;
  ui::BOOL OnInitDialog() override;

  int oevgw = 0;  // the network calculates by ÖVGW G11

 protected:
  // The page's coefficient controls.
  virtual std::vector<int> zetaControls() const { return {}; }
  void ddxZeta(ui::CDataExchange* dx, int id, double& value) const;
  static void ddxReal(ui::CDataExchange* dx, int id, double& value, double minValue, double maxValue);
  // The nominal-size combo (30361) with "DN <size>" selected (the first entry when there is none).
  void fillSizeCombo(int size);
  // A selection of the nominal-size combo into size; whether the command was the combo's.
  bool sizeComboCommand(int id, int code, int& size);
};

class GasRichtungsaenderungBerechnungDialog : public GasBerechnungsSeite {
 public:
  enum : int { IDD = 30027, kZeta = 21185 };
  explicit GasRichtungsaenderungBerechnungDialog(ui::CWnd* parent = nullptr)
      : GasBerechnungsSeite(IDD, parent) {}
  void DoDataExchange(ui::CDataExchange* dx) override;

  double zeta = 0.0;

 protected:
  std::vector<int> zetaControls() const override { return {kZeta}; }
};

// Tee: passage, branch and counter-current coefficients of separation and junction.
class GasAbzweigBerechnungDialog : public GasBerechnungsSeite {
 public:
  enum : int { IDD = 27244, kFirstZeta = 30131, kNotOevgw = 30397 };
  explicit GasAbzweigBerechnungDialog(ui::CWnd* parent = nullptr) : GasBerechnungsSeite(IDD, parent) {}
  void DoDataExchange(ui::CDataExchange* dx) override;

  double zeta[6] = {0, 0, 0, 0, 0, 0};  // TDT, TAT, TGT, TDV, TAV, TGV
  int arrangement = -1;                 // the flow case

 protected:
  std::vector<int> zetaControls() const override { return {30131, 30132, 30133, 30134, 30135, 30136}; }
  void updateControls() override;
};

// Cross: passage and branch coefficients of separation and junction.
class GasDoppelabzweigBerechnungDialog : public GasBerechnungsSeite {
 public:
  enum : int { IDD = 27261, kNotOevgw = 30397 };
  explicit GasDoppelabzweigBerechnungDialog(ui::CWnd* parent = nullptr) : GasBerechnungsSeite(IDD, parent) {}
  void DoDataExchange(ui::CDataExchange* dx) override;

  double zeta[4] = {0, 0, 0, 0};  // TDT, TAT, TDV, TAV
  int arrangement = -1;

 protected:
  std::vector<int> zetaControls() const override { return {30131, 30132, 30134, 30135}; }
  void updateControls() override;
};

class GasApparatBerechnungDialog : public GasBerechnungsSeite {
 public:
  enum : int {
    IDD = 30039,
    kSize = 30361,
    kZeta = 21185,
    kFlow1 = 21193,
    kLoss1 = 21192,
    kFlow2 = 21191,
    kLoss2 = 21190
  };
  explicit GasApparatBerechnungDialog(ui::CWnd* parent = nullptr) : GasBerechnungsSeite(IDD, parent) {}
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;

  int nominalSize = 0;  // the fixed size; -1 or 0: the segment's
  double zeta = 0.0;
  double flow1 = 0.0, loss1 = 0.0;  // m³/h gas, Pa
  double flow2 = 0.0, loss2 = 0.0;  // m³/h air, Pa

 protected:
  std::vector<int> zetaControls() const override { return {kZeta}; }
  bool onCommand(int id, int code) override { return sizeComboCommand(id, code, nominalSize); }
};

// Outlet: the height mode, the additional height and the linked inlet.
class GasAusgangBerechnungDialog : public GasBerechnungsSeite {
 public:
  enum : int {
    IDD = 30024,
    kFirstMode = 21043,
    kHeight = 30355,
    kLinked = 30346,
    kLink = 30354,
    kUnlink = 30356
  };
  explicit GasAusgangBerechnungDialog(ui::CWnd* parent = nullptr) : GasBerechnungsSeite(IDD, parent) {}
  void DoDataExchange(ui::CDataExchange* dx) override;

  int heightMode = 0;
  double height = 0.0;  // m
  std::string linkHandle;
  std::string linkName;

  // Asks for the inlet in the drawing; anything else (or no pick) gives the message and keeps the link.
  void pickLink();

 protected:
  void updateControls() override;
  bool onCommand(int id, int code) override;
};

class GasDruckreglerBerechnungDialog : public GasBerechnungsSeite {
 public:
  enum : int {
    IDD = 30028,
    kSize = 30361,
    kSetPressure = 30325,
    kDpm = 30326,
    kMonitor = 209,
    kNominalFlow = 30364,
    kLoad = 30128
  };
  explicit GasDruckreglerBerechnungDialog(ui::CWnd* parent = nullptr) : GasBerechnungsSeite(IDD, parent) {}
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;

  int nominalSize = 0;
  double setPressure = 23.0;  // mbar
  double dpm = 10.0;          // mbar
  int builtInMonitor = 0;
  double monitorNominalFlow = 0.0;  // m³/h
  double load = 0.0;                // m³/h

 protected:
  void updateControls() override;
  bool onCommand(int id, int code) override { return sizeComboCommand(id, code, nominalSize); }
};

class GasEingangBerechnungDialog : public GasBerechnungsSeite {
 public:
  enum : int { IDD = 30023, kPressure = 30127, kName = 30346 };
  explicit GasEingangBerechnungDialog(ui::CWnd* parent = nullptr) : GasBerechnungsSeite(IDD, parent) {}
  void DoDataExchange(ui::CDataExchange* dx) override;

  double pressure = 23.0;  // mbar
  std::string name = "Unbenannt";
};

// Flow monitor: the preset type; the results of the last calculation.
class GasGsBerechnungDialog : public GasBerechnungsSeite {
 public:
  enum : int {
    IDD = 30030,
    kType = 30326,
    kMeterCock = 30383,
    kRange = 30363,
    kPressure = 30127,
    kPosition = 21193,
    kPlace = 21192,
    kTypeSize = 30330,
    kOrientation = 30361,
    kNominalFlow = 30128,
    kClosingFactor = 21191
  };
  explicit GasGsBerechnungDialog(ui::CWnd* parent = nullptr) : GasBerechnungsSeite(IDD, parent) {}
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;

  int presetType = 0;  // 0 size it, 1 K, 2 M, 3 M/K
  int meterCock = 0;   // in a meter cock: fixed closing factor
  int type = 0;
  int sizeIndex = -1;
  int pressureRange = -1;
  int orientation = 0;
  double pressure = 0.0;  // Pa
  int behindRegulator = 1;
  double load = 0.0;  // m³/h
  int nominalSize = 0;
  int segmentSize = 0;

 protected:
  void updateControls() override;
  bool onCommand(int id, int code) override;
};

}  // namespace fuelnet
