#pragma once
// The options of one riser: valves, temperatures and the main manifold's parts for a heating scheme
// (template 4005), the valves drawn for a drinking-water scheme (template 4010). Both edit working
// copies and write them back on OK; neither marks the scheme modified.

#include "SchemaData.h"
#include "ui/DialogUtils.h"

class CDlgStrangOptionsHeating : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 4005 };
  CDlgStrangOptionsHeating(SchemaData::tStrangData& riser, ui::CWnd* parent);

 protected:
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;

 private:
  SchemaData::tStrangData* riser_;
  int singleMixed_;
  double vlTemp_;
  double rlTemp_;
  int filter_;
  int valveType_;
  int controlValveType_;
  int pumpMedium_;
  ui::CComboBox valveCombo_;
  ui::CComboBox controlValveCombo_;
  ui::CComboBox pumpCombo_;
};

class CDlgStrangOptionsSanitary : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 4010 };
  CDlgStrangOptionsSanitary(SchemaData::tStrangData& riser, ui::CWnd* parent);

 protected:
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;

 private:
  SchemaData::tStrangData* riser_;
  std::string ventBlockName_;
  int valves_[3];
};
