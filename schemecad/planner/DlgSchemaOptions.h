#pragma once
// The scheme options: the settings record of a riser scheme for the three net types, docked in the
// desktop's scheme settings view (driven by 2359 reload and 2360 apply) or run modally by the scheme
// assistant. A working copy is edited and assigned to the scheme on Apply.

#include "ModelessDialog.h"
#include "SchemaData.h"
#include "ui/Controls.h"

class CStrangSchema;

class CDlgSchemaOptionsBase : public CModelessDialog {
 public:
  enum : ui::UINT { kMsgReload = 2359, kMsgApply = 2360 };
  CDlgSchemaOptionsBase(CStrangSchema& scheme, ui::UINT templateId, ui::CWnd* parent);

  // Nothing to do while unmodified; false (the dialog stays) when a control value is refused.
  bool Apply();
  void Reload();
  int IsModified() const { return modified_; }
  ui::UINT GetTemplateId() const { return templateId_; }
  const SchemaData::tSchemeSettings& WorkingCopy() const { return settings_; }

  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  // The variant's own buttons and notifications; true when handled.
  virtual bool OnOptionCommand(ui::UINT id, int code);

  CStrangSchema* scheme_;
  SchemaData::tSchemeSettings settings_;
  int modified_ = 0;
};

// Docked drinking-water options (4014).
class CDlgSchemaOptionsSanitaryBq : public CDlgSchemaOptionsBase {
 public:
  enum : ui::UINT { IDD = 4014 };
  CDlgSchemaOptionsSanitaryBq(CStrangSchema& scheme, ui::CWnd* parent);
  ui::BOOL OnInitDialog() override;

 protected:
  CDlgSchemaOptionsSanitaryBq(CStrangSchema& scheme, ui::UINT templateId, ui::CWnd* parent);
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnOptionCommand(ui::UINT id, int code) override;
  void ExchangeInstallationType(ui::CDataExchange* dx);

  ui::CComboBox installation_;
};

// Modal drinking-water options of the assistant (4004): the installation types are read after the
// window shows, by a 20 ms timer.
class CDlgSchemaOptionsSanitary : public CDlgSchemaOptionsSanitaryBq {
 public:
  enum : ui::UINT { IDD = 4004, kFillTimer = 1024 };
  CDlgSchemaOptionsSanitary(CStrangSchema& scheme, ui::CWnd* parent);
  ui::BOOL OnInitDialog() override;
  void OnTimer(ui::UINT_PTR id) override;

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnOptionCommand(ui::UINT id, int code) override;
};

class CDlgSchemaOptionsHeating : public CDlgSchemaOptionsBase {
 public:
  enum : ui::UINT { IDD = 4015 };
  CDlgSchemaOptionsHeating(CStrangSchema& scheme, ui::CWnd* parent);

 protected:
  bool OnOptionCommand(ui::UINT id, int code) override;
};

class CDlgSchemaOptionsGas : public CDlgSchemaOptionsBase {
 public:
  enum : ui::UINT { IDD = 4016 };
  CDlgSchemaOptionsGas(CStrangSchema& scheme, ui::CWnd* parent);
};

// The manufacturer choice: sets the scheme's catalogue at once on OK.
class CDlgCatalogSelection : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 4022 };
  CDlgCatalogSelection(CStrangSchema& scheme, ui::CWnd* parent);
  ui::BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CStrangSchema* scheme_;
  ui::CComboBox combo_;
};

// The riser material of an options dialog's working copy.
class CDlgStrangSection : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 4020 };
  CDlgStrangSection(int netType, SchemaData::tSchemeSettings& settings, ui::CWnd* parent);
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;

  int changed = 0;
  const SchemaData::tSection& Section() const { return section_; }
  const std::string& MaterialText() const { return materialText_; }

 protected:
  void DoDataExchange(ui::CDataExchange* dx) override;

 private:
  void RefreshMaterialText();
  void ChooseMaterial();

  int netType_;
  SchemaData::tSchemeSettings* settings_;
  SchemaData::tSection section_;
  std::string materialText_;
};

// The options dialog of the scheme's net type: the docked form, or the assistant's modal one.
CDlgSchemaOptionsBase* MakeSchemeOptionsDialog(CStrangSchema& scheme, bool docked, ui::CWnd* parent);
