#include "LayerDialogScaffex.h"

#include "LayerGruppe.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "cad/Database.h"
#include "cad/Objects.h"
#include "sketchport/Sketchport.h"

CLayerDialogScaffex::CLayerDialogScaffex(ui::CWnd* parent)
    : CDllDialog(IDD, parent), title(getLangText("Layer wählen")) {}

void CLayerDialogScaffex::stringListToArray(const std::list<std::string>& names) {
  automaticLayers.assign(names.begin(), names.end());
}

void CLayerDialogScaffex::splitToStringArray(const std::string& text) {
  for (std::string& field : splitLayerFields(text)) automaticLayers.push_back(std::move(field));
}

ui::BOOL CLayerDialogScaffex::OnInitDialog() {
  CDllDialog::OnInitDialog();
  if (!automaticButton.m_hWnd) automaticButton.SubclassDlgItem(kAutomaticButton, this);
  automaticButton.SetBitmapId(26132, nullptr, 0xF00);
  std::string value;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getString(settingsKey, &value, kVarsDrawingFirst);
  if (!value.empty()) {
    automatic = false;
    manualLayers = splitLayerFields(value);
  }
  fillLayerList();
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CLayerDialogScaffex::DoDataExchange(ui::CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate) updateCaption();
  if (!layerList.m_hWnd) ui::DDX_Control(dx, kLayerList, layerList);
  if (!automaticButton.m_hWnd) ui::DDX_Control(dx, kAutomaticButton, automaticButton);
}

void CLayerDialogScaffex::updateCaption() {
  SetWindowText(title + " " + getLangText(automatic ? "<Automatisch>" : "<Manuell>"));
}

void CLayerDialogScaffex::fillLayerList() {
  if (!layerList.m_hWnd) layerList.SubclassDlgItem(kLayerList, this);
  layerList.SendMessage(ui::WM_SETREDRAW, ui::FALSE);
  layerList.ResetContent();
  for (cad::ObjectId id : mvkLayerUtil::getAllMatchingLayers("*", cad::workingDatabase())) {
    cad::ObjectPointer<cad::LayerTableRecord> rec(id, cad::OpenMode::kForRead);
    if (rec) layerList.AddString(rec->getName());
  }
  for (const std::string& name : automatic ? automaticLayers : manualLayers) {
    int index = layerList.FindStringExact(-1, name);
    if (index != ui::LB_ERR) layerList.SetSel(index, ui::TRUE);
  }
  layerList.SendMessage(ui::WM_SETREDRAW, ui::TRUE);
}

void CLayerDialogScaffex::onSelChangeLayerList() {
  automatic = false;
  updateCaption();
}

void CLayerDialogScaffex::onAutomatic() {
  UpdateData(ui::TRUE);
  manualLayers.clear();
  automatic = true;
  fillLayerList();
  updateCaption();
}

ui::BOOL CLayerDialogScaffex::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  int id = ui::LOWORD(wParam), code = ui::HIWORD(wParam);
  if (id == kLayerList && code == ui::LBN_SELCHANGE) {
    onSelChangeLayerList();
    return ui::TRUE;
  }
  if (id == kAutomaticButton && code == ui::BN_CLICKED) {
    onAutomatic();
    return ui::TRUE;
  }
  if (id == kHelpButton && code == ui::BN_CLICKED) return ui::TRUE;  // no help
  return CDllDialog::OnCommand(wParam, lParam);
}

ui::LRESULT CLayerDialogScaffex::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_HELP) return ui::TRUE;
  return CDllDialog::WindowProc(message, wParam, lParam);
}

void CLayerDialogScaffex::OnOK() {
  std::string value;
  if (!automatic) {
    int selected[1024];
    int count = layerList.GetSelItems(1024, selected);
    for (int i = 0; i < count; ++i) {
      if (i > 0) value += ';';
      value += layerList.GetText(selected[i]);
    }
  }
  // Only overwritten: a setting that does not exist stays missing.
  if (MARVEKVARS* vars = getMarvekVars()) vars->setString(settingsKey, &value, kVarsDrawingFirst, 0);
  EndDialog(ui::IDOK);
}
