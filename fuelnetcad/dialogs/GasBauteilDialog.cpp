// The gas component dialog with its connections and material pages.
#include "GasBauteilDialog.h"

#include "CatalogList.h"
#include "GasDialogUtils.h"
#include "GasMaterial.h"
#include "MarvekLib.h"
#include "cad/Database.h"
#include "mvkGasNetContainer.h"
#include "ui/App.h"
#include "ui/Wnd.h"

#include <cstdio>

namespace fuelnet {

namespace {

// "%s" of a translated format filled with the text.
std::string gasFormatText(const char* format, const std::string& text) {
  // Just the first "%s" is replaced, and the text goes in literally, so a percent sign inside it
  // is not interpreted. A translation without the placeholder comes back as it is and the text is
  // dropped.
  std::string result = getLangText(format);
  if (const size_t at = result.find("%s"); at != std::string::npos) result.replace(at, 2, text);
  return result;
}

}  // namespace

// ---- GasBauteilExDialog

GasBauteilExDialog::GasBauteilExDialog(ui::CWnd* parent) : mvkBauteilExDialog(parent) {}

// Reads the input of the pages into their members before the base class ends the dialog. A page
// without a window is skipped and keeps the values its editor filled in. A failing UpdateData
// returns early, so the dialog stays open.
void GasBauteilExDialog::OnOK() {
  for (int i = 0; i < 3; ++i) {
    CRollDlg* page = getSection(i).getPage();
    if (page && page->m_hWnd && !page->UpdateData(ui::TRUE)) return;
  }
  mvkBauteilExDialog::OnOK();
}

// ---- GasBauteilSeite

ui::BOOL GasBauteilSeite::OnInitDialog() {
  mvkBauteilSubDialog::OnInitDialog();
  updateControls();
  return ui::TRUE;
}

// Offers each command to the page's onCommand first; what that handles goes no further. Otherwise
// an edit field losing focus or a clicked check box triggers a full exchange, so dependent
// controls follow the input at once.
ui::LRESULT GasBauteilSeite::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && m_hWnd) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (onCommand(id, code)) return 0;
    const ui::HWND control = ui::GetDlgItem(m_hWnd, id);
    // The low four bits of a button's style hold its type. Push buttons are excluded, because
    // their click changes no value and has to reach the base class.
    const bool checkBox = code == ui::BN_CLICKED && control &&
                          (ui::GetWindowLong(control, ui::GWL_STYLE) & 0xF) != ui::BS_PUSHBUTTON &&
                          (ui::GetWindowLong(control, ui::GWL_STYLE) & 0xF) != ui::BS_DEFPUSHBUTTON;
    if (code == ui::EN_KILLFOCUS || checkBox) {
      // The order matters: members take the typed values, updateControls works from them, and the
      // last call shows the result. If reading fails, nothing is written back and the user's text
      // stays in place for correction.
      if (UpdateData(ui::TRUE)) {
        updateControls();
        UpdateData(ui::FALSE);
      }
      return 0;
    }
  }
  return mvkBauteilSubDialog::WindowProc(message, wParam, lParam);
}

void GasBauteilSeite::enable(int id, bool on) {
  if (ui::CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
}

// Writes only when the text differs, because setting an edit field again would move its caret and
// send change notifications.
void GasBauteilSeite::setText(int id, const std::string& text) {
  if (GetDlgItem(id) && GetDlgItemText(id) != text) SetDlgItemText(id, text);
}

// ---- GasMaterialDialog

ui::BOOL GasMaterialDialog::OnInitDialog() {
  GasBauteilSeite::OnInitDialog();
  if (!component) return ui::TRUE;
  // The window checks here and at the tooltip keep a second initialisation from attaching or
  // creating a control twice.
  if (!list.m_hWnd) list.SubclassDlgItem(kMaterialList, this);
  if (!catalogues.m_hWnd) catalogues.SubclassDlgItem(kCatalogue, this);
  if (!resetButton.m_hWnd) resetButton.SubclassDlgItem(kReset, this);
  catalogues.EnableWindow(catalogueEnabled != 0);
  fillCatalogues();
  fillMaterials();
  resetButton.SetBitmapId(26177, nullptr, 0xF00);
  if (!tooltip.m_hWnd) tooltip.Create(this);
  addToolTip(&tooltip, &resetButton, nullptr, getLangText("Auswahl zurücksetzen"));
  return ui::TRUE;
}

void GasMaterialDialog::fillCatalogues() {
  if (!catalogues.m_hWnd) return;
  catalogues.ResetContent();
  catalogueIds_.clear();
  const mvkGasNetContainer* container = getActiveGasContainer();
  catalogues.AddString(gasFormatText("Voreinstellung (%s)", container ? container->hersteller : ""));
  catalogues.SetItemData(0, 0);
  for (const mvkCatalogEntry& entry : getCatalogList()) {
    const int at = catalogues.AddString(entry.name);
    catalogueIds_.push_back(entry.id);
    // Item data is the one-based position in catalogueIds_, and 0 stands for the preset. The first
    // catalogue gets 1 and is read back as catalogueIds_[0].
    catalogues.SetItemData(at, catalogueIds_.size());
  }
  // The page's own catalogue (the network's once a material was chosen under the preset).
  int selected = catalogueId.empty() ? 0 : -1;
  // The preset occupies row 0, so catalogue i is row i + 1. An id that is not listed leaves -1,
  // which clears the selection but keeps catalogueId.
  for (size_t i = 0; selected < 0 && i < catalogueIds_.size(); ++i)
    if (catalogueIds_[i] == catalogueId) selected = static_cast<int>(i) + 1;
  catalogues.SetCurSel(selected);
}

void GasMaterialDialog::fillMaterials() {
  if (!list.m_hWnd || !component) return;
  list.ResetContent();
  shortTexts.clear();
  articleIds.clear();
  component->getAdditionalData(catalogueId, articleIds, shortTexts);
  // Texts and ids are parallel arrays; with different lengths a row could not be matched to its
  // article, so the list stays empty.
  if (shortTexts.size() != articleIds.size()) return;
  if (articleIds.empty()) {
    list.AddString(getLangText("Keine Daten verfügbar"));
    // Item data 0 marks the placeholder row, so clicking it yields an empty materialId in
    // onCommand.
    list.SetItemData(0, 0);
    list.SetCurSel(-1);
    return;
  }
  int selected = -1;
  for (size_t i = 0; i < articleIds.size(); ++i) {
    const int at = list.AddString(shortTexts[i]);
    list.SetItemData(at, i + 1);
    if (selected < 0 && articleIds[i] == materialId) selected = at;
  }
  list.SetCurSel(selected);
}

bool GasMaterialDialog::onCommand(int id, int code) {
  if (id == kMaterialList && code == ui::LBN_SELCHANGE) {
    const int at = list.GetCurSel();
    const size_t item = at >= 0 ? list.GetItemData(at) : 0;
    // Undoes the one-based item data with a range check; no selection and the placeholder both end
    // as an empty id.
    materialId = item > 0 && item <= articleIds.size() ? articleIds[item - 1] : std::string();
    // A material chosen under the preset is tied to the network's current catalogue, so the stored
    // pair names a definite catalogue. The combo box is refilled to show that; the material list
    // stays as it is.
    if (!materialId.empty() && catalogueId.empty()) {
      if (const mvkGasNetContainer* container = getActiveGasContainer())
        catalogueId = container->herstellerKatalog;
      fillCatalogues();
    }
    return true;
  }
  if (id == kCatalogue && code == ui::CBN_SELENDOK) {
    const int at = catalogues.GetCurSel();
    if (at < 0) return true;
    const size_t item = catalogues.GetItemData(at);
    catalogueId = item > 0 && item <= catalogueIds_.size() ? catalogueIds_[item - 1] : std::string();
    // The list is rebuilt for the new catalogue and selects materialId again if an article there
    // has that id.
    fillMaterials();
    return true;
  }
  if (id == kReset && code == ui::BN_CLICKED) {
    materialId.clear();
    list.SetCurSel(-1);
    return true;
  }
  // Returning false lets WindowProc go on with its own focus and check box handling.
  return false;
}

void gasMaterialSeiteFuellen(GasMaterialDialog& page, const std::string& article,
                             const std::string& catalogue) {
  page.materialId = article;
  page.catalogueId = catalogue;
}

// The article and catalogue references have to be fields of the given component. The page works on
// copies, so the fields stay untouched until an editor calls this after OK.
void gasMaterialSeiteUebernehmen(mvkNetBauteil& component, const GasMaterialDialog& page,
                                 std::string& article, std::string& catalogue) {
  gasUebernehmen(component, article, page.materialId);
  gasUebernehmen(component, catalogue, page.catalogueId);
}

// ---- GasAnschluesseDialog

void GasAnschluesseDialog::offerKinds(int variant) {
  // Has to run before the dialog opens, since OnInitDialog enables and fills the combo box only
  // for a positive kindCount. A variant missing from the list stays in selectedKind until the user
  // picks another.
  GasAnschlussArtenListe(kindCodes, kindTexts);
  kindCount = static_cast<int>(kindCodes.size());
  selectedKind = variant;
}

ui::BOOL GasAnschluesseDialog::OnInitDialog() {
  GasBauteilSeite::OnInitDialog();
  if (!component) return ui::TRUE;
  if (!list.m_hWnd) list.SubclassDlgItem(kList, this);
  if (!kinds.m_hWnd) kinds.SubclassDlgItem(kKind, this);
  const bool offered = kindCount > 0;
  kinds.EnableWindow(offered);
  enable(kKindLabel, offered);
  if (offered) {
    kinds.ResetContent();
    int selected = -1;
    for (int i = 0;
         i < kindCount && i < static_cast<int>(kindTexts.size()) && i < static_cast<int>(kindCodes.size());
         ++i) {
      const int at = kinds.AddString(kindTexts[i]);
      // The item data holds the kind code itself, not an index. Widening through intptr_t keeps
      // the sign, so a negative code survives the way back in onCommand.
      kinds.SetItemData(at, static_cast<uintptr_t>(static_cast<intptr_t>(kindCodes[i])));
      if (kindCodes[i] == selectedKind) selected = at;
    }
    kinds.SetCurSel(selected);
  }
  fillConnections();
  return ui::TRUE;
}

std::string GasAnschluesseDialog::connectionLine(int index) const {
  const mvkNetAnschluss* connection = component ? component->getAnschluss(index) : nullptr;
  if (!connection) return {};
  char line[160];
  if (component->isPipe()) {
    // The diameters are stored in metres: an inner value of 0.0273 is shown as 27.30 mm.
    std::snprintf(line, sizeof line, "DN %d (di = %.2f mm, da = %.2f mm)", connection->calcSize,
                  connection->calcInner * 1000.0, connection->calcOuter * 1000.0);
    return line;
  }
  std::string type = GasFlanschBezeichnung(connection->calcSize, selectedKind);
  if (component->getRohrsystemDaten()) type = GasAnschlussTypAnzeige(component, type);
  // The type appears only if kinds are offered and a designation was found; otherwise the line is
  // reduced to, say, "DN 25".
  if (kindCount > 0 && !type.empty())
    std::snprintf(line, sizeof line, "DN %d (%s)", connection->calcSize, type.c_str());
  else
    std::snprintf(line, sizeof line, "DN %d", connection->calcSize);
  return line;
}

void GasAnschluesseDialog::fillConnections() {
  if (!list.m_hWnd || !component) return;
  list.ResetContent();
  for (int i = 0; i < component->getAnschlussAnzahl(); ++i)
    if (component->getAnschluss(i)) list.AddString(connectionLine(i));
  list.SetCurSel(list.GetCount() > 0 ? 0 : -1);
}

bool GasAnschluesseDialog::onCommand(int id, int code) {
  if (id == kKind && code == ui::CBN_SELCHANGE) {
    const int at = kinds.GetCurSel();
    if (at >= 0) {
      // The connection lines contain the designation of the selected kind, so they are rebuilt
      // after each choice.
      selectedKind = static_cast<int>(static_cast<intptr_t>(kinds.GetItemData(at)));
      fillConnections();
    }
    return true;
  }
  return id == kList;
}

// ---- running

int gasBauteilDialogZeigen(mvkNetBauteil& component, ui::CWnd* parent, GasBauteilSeite* calculation,
                           GasAnschluesseDialog* connections, GasMaterialDialog* material) {
  GasBauteilExDialog dialog(parent ? parent : ui::AfxGetMainWnd());
  dialog.component = &component;
  // Both casts are needed because a braced list must have a single element type. The component is
  // set before DoModal, since the pages' OnInitDialog stops early without it.
  for (GasBauteilSeite* page :
       {calculation, static_cast<GasBauteilSeite*>(connections), static_cast<GasBauteilSeite*>(material)})
    if (page) page->component = &component;
  dialog.setPages(calculation, connections, material);
  return static_cast<int>(dialog.DoModal());
}

void gasBauteilSchreiben(mvkNetBauteil& component, const std::vector<int>& kinds) {
  component.writeToEntity(cad::workingDatabase(), kinds);
}

}  // namespace fuelnet
