#pragma once
// The small dialogs of symbols that carry a record of their own: a radiator's dimensions and output
// (template 4019), a gas meter's design (4021), a hot-water tank's valve and pump (4011) and the choice
// of one manifold from a list (4018); with the texts of radiator buttons and the default records.

#include "RadiatorRecord.h"
#include "SchemaData.h"
#include "ui/DialogUtils.h"

#include <string>
#include <vector>

// The values of the radiator dialog between its uses; a new radiator symbol gets a copy.
RadiatorRecord& ModuleRadiatorTemplate();

class CDlgRadiatorBq : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 4019 };
  explicit CDlgRadiatorBq(ui::CWnd* parent);

  // Design temperatures (°C), set by the caller.
  double FlowTemp = 0.0;
  double ReturnTemp = 0.0;

 protected:
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
};

// Mass flow (kg/h), room index and water content (l) of the module's radiator template from its heat
// output and the temperatures; nothing when the water medium file cannot be read.
void ComputeRadiatorFlow(RadiatorRecord& radiator, double flowTemp, double returnTemp);

class CVxRnModuleExports;
// The gas exports object's answer; false without one or for another kind of object.
bool IsGasMethodOvgw(CVxRnModuleExports* exports);

class CDlgGasMeterOptions : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 4021 };
  CDlgGasMeterOptions(SchemaData::tSymbol& symbol, ui::CWnd* parent);

 protected:
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  void OnOK() override;

 private:
  bool CockAllowed() const;

  SchemaData::tSymbol* symbol_;
  int meterKind_;
  int safetyDevice_;
  int form_;
  int outletCock_;
};

class CDlgHotWaterTank : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 4011 };
  CDlgHotWaterTank(SchemaData::tHotWaterTank& tank, ui::CWnd* parent);

 protected:
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;

 private:
  SchemaData::tHotWaterTank* tank_;
  ui::CComboBox valveCombo_;
  ui::CComboBox pumpCombo_;
};

class CDlgFHManifoldList : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 4018 };
  explicit CDlgFHManifoldList(ui::CWnd* parent);

  std::vector<std::string> Names;  // filled by the caller
  int Chosen = -1;

 protected:
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  void OnOK() override;

 private:
  ui::CListBox list_;
};

// "<room number>\n<output>" of a radiator symbol's record.
std::string RadiatorButtonText(SchemaData::tSymbol& symbol);
// "Raum-Nr. <number>, <room>, <make model type>, <height>/<depth>/<length>, <output>W".
std::string RadiatorTooltip(SchemaData::tSymbol& symbol);
// A symbol without a record gets the module's radiator defaults (its connection system too).
void EnsureRadiatorRecord(SchemaData::tSymbol& symbol);
// A symbol without a record gets a manifold of 8 heating circuits.
void EnsureManifoldRecord(SchemaData::tSymbol& symbol);
