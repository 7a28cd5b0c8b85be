/*
 * Lets the user pick a version of a fitting through three dependent lists: manufacturer, model and
 * version. Each list item carries a pointer to an object of the catalogue, which must therefore
 * outlive the dialog and keep those objects in place. A choice in one list refills the lists below
 * it and selects their first lines, then text and buttons follow. chooseArmatur() hands in the
 * previous names as a preselection and takes names and version pointer back only after OK.
 */
#include "ArmaturWahlDlg.h"

#include "ArmaturInfoDlg.h"
#include "ArticleDbImport.h"
#include "ImageWnd.h"
#include "MarvekLib.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "mvkArmaturenContainer.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Dialog.h"

#include <cctype>

namespace {

int ArmaturWahlAdd(ui::HWND list, const std::string& text, const void* data) {
  const int item = static_cast<int>(
      ui::SendMessage(list, ui::LB_ADDSTRING, 0, reinterpret_cast<ui::LPARAM>(text.c_str())));
  // A negative result means the line was not added, so there is no item to attach the pointer to.
  if (item >= 0)
    ui::SendMessage(list, ui::LB_SETITEMDATA, static_cast<ui::WPARAM>(item),
                    reinterpret_cast<ui::LPARAM>(data));
  return item;
}

std::string ArmaturWahlItemText(ui::HWND list, int item) {
  const auto length = ui::SendMessage(list, ui::LB_GETTEXTLEN, static_cast<ui::WPARAM>(item), 0);
  if (length < 0) return {};
  // LB_GETTEXT also writes a terminating null, so the buffer has one character more than the
  // length reported; the resize below drops it again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ui::SendMessage(list, ui::LB_GETTEXT, static_cast<ui::WPARAM>(item),
                  reinterpret_cast<ui::LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

bool ArmaturWahlStartsWith(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The list box's prefix search from the top, without regard to case; selects the item found.
bool ArmaturWahlSelectPrefix(ui::HWND list, const std::string& prefix) {
  const int count = static_cast<int>(ui::SendMessage(list, ui::LB_GETCOUNT, 0, 0));
  // An empty prefix matches every text, so it selects the first line if the list has one.
  for (int i = 0; i < count; ++i)
    if (ArmaturWahlStartsWith(ArmaturWahlItemText(list, i), prefix)) {
      ui::SendMessage(list, ui::LB_SETCURSEL, static_cast<ui::WPARAM>(i), 0);
      return true;
    }
  return false;
}

void ArmaturWahlAddModels(ui::HWND list, const mvkArmaturenHersteller& manufacturer, int kind) {
  // Only models of the requested kind are listed, so a manufacturer can be selected and still
  // leave the model list empty.
  for (const auto& model : manufacturer.modelle)
    if (model->art == kind) ArmaturWahlAdd(list, model->name, model.get());
}

void ArmaturWahlAddVersions(ui::HWND list, const mvkArmaturenModell& model) {
  for (const auto& version : model.ausfuehrungen) ArmaturWahlAdd(list, version->name, version.get());
}

}  // namespace

CArmaturWahlDlg::CArmaturWahlDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

CArmaturWahlDlg::~CArmaturWahlDlg() = default;

void* CArmaturWahlDlg::selected(int listId) const {
  ui::HWND list = ui::GetDlgItem(m_hWnd, listId);
  // Null stands for a missing list as well as for no selection, so callers need a single test.
  if (!list) return nullptr;
  const auto item = ui::SendMessage(list, ui::LB_GETCURSEL, 0, 0);
  if (item < 0) return nullptr;
  return reinterpret_cast<void*>(ui::SendMessage(list, ui::LB_GETITEMDATA, static_cast<ui::WPARAM>(item), 0));
}

void CArmaturWahlDlg::enableChoice(bool enable) {
  enableDlgItem(this, kInformation, enable);
  enableDlgItem(this, ui::IDOK, enable);
}

ui::BOOL CArmaturWahlDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  const bool empty = !katalog || katalog->hersteller.empty();
  SetWindowText(
      langText(empty ? "Armatur wählen <Es sind noch keine Armaturen hinzugefügt!>" : "Armatur wählen"));
  if (ui::GetDlgItem(m_hWnd, kPicture)) {
    picture_ = std::make_unique<CmvkImageWnd>();
    picture_->SubclassDlgItem(kPicture, this);
    picture_->SetEraseMode(ERASE_BACKGROUND);
    picture_->SetStretchMode(4);
    picture_->SetFrameColor(ui::GetSysColor(ui::COLOR_BTNFACE));
  }
  // Both buttons start disabled and are released only once a version is selected.
  enableChoice(false);
  ui::HWND manufacturers = ui::GetDlgItem(m_hWnd, kManufacturers);
  ui::HWND models = ui::GetDlgItem(m_hWnd, kModels);
  ui::HWND versions = ui::GetDlgItem(m_hWnd, kVersions);
  if (katalog)
    for (const auto& manufacturer : katalog->hersteller)
      ArmaturWahlAdd(manufacturers, manufacturer->name, manufacturer.get());
  // Each search that succeeds has also set the selection, so selected() returns the object found
  // and can be dereferenced. A name that is not found ends the chain and leaves the lists below it
  // empty.
  if (ArmaturWahlSelectPrefix(manufacturers, hersteller)) {
    ArmaturWahlAddModels(models, *static_cast<mvkArmaturenHersteller*>(selected(kManufacturers)), kind);
    if (ArmaturWahlSelectPrefix(models, modell)) {
      ArmaturWahlAddVersions(versions, *static_cast<mvkArmaturenModell*>(selected(kModels)));
      if (ArmaturWahlSelectPrefix(versions, ausfuehrung)) enableDlgItem(this, ui::IDOK, true);
    }
  }
  updateSelectionText();
  updatePicture();
  // While this flag is set, WindowProc passes commands on to the base class, so notifications
  // caused by the exchange do not start the selection handlers.
  exchanging_ = true;
  UpdateData(ui::FALSE);
  exchanging_ = false;
  return ui::TRUE;
}

void CArmaturWahlDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  // The text only goes out to the dialog; selectionText is built from the lists and never read
  // back.
  if (!dx->m_bSaveAndValidate) SetDlgItemText(kSelection, selectionText);
}

void CArmaturWahlDlg::OnManufacturerChanged() {
  UpdateData(ui::TRUE);
  if (auto* manufacturer = static_cast<mvkArmaturenHersteller*>(selected(kManufacturers))) {
    ui::HWND models = ui::GetDlgItem(m_hWnd, kModels);
    ui::SendMessage(models, ui::LB_RESETCONTENT, 0, 0);
    // The versions are cleared together with the models, since they hang on the model that is
    // about to disappear from the list.
    ui::SendMessage(ui::GetDlgItem(m_hWnd, kVersions), ui::LB_RESETCONTENT, 0, 0);
    enableChoice(false);
    ArmaturWahlAddModels(models, *manufacturer, kind);
    if (ui::SendMessage(models, ui::LB_GETCOUNT, 0, 0) > 0) {
      // LB_SETCURSEL sends no LBN_SELCHANGE, so the handler for the next list is called by hand.
      // This carries one choice of a manufacturer down to the first version.
      ui::SendMessage(models, ui::LB_SETCURSEL, 0, 0);
      OnModelChanged();
    }
  }
  updatePicture();
  updateSelectionText();
  updateButtons();
  UpdateData(ui::FALSE);
}

void CArmaturWahlDlg::OnModelChanged() {
  UpdateData(ui::TRUE);
  if (auto* model = static_cast<mvkArmaturenModell*>(selected(kModels))) {
    ui::HWND versions = ui::GetDlgItem(m_hWnd, kVersions);
    ui::SendMessage(versions, ui::LB_RESETCONTENT, 0, 0);
    enableChoice(false);
    ArmaturWahlAddVersions(versions, *model);
    // A model without versions leaves the choice disabled, as set by enableChoice(false) above.
    if (ui::SendMessage(versions, ui::LB_GETCOUNT, 0, 0) > 0) {
      ui::SendMessage(versions, ui::LB_SETCURSEL, 0, 0);
      OnVersionChanged();
    }
  }
  updateSelectionText();
  updateButtons();
  UpdateData(ui::FALSE);
}

void CArmaturWahlDlg::OnVersionChanged() {
  UpdateData(ui::TRUE);
  updateSelectionText();
  updateButtons();
  UpdateData(ui::FALSE);
}

// Builds the text from the top list down. A manufacturer alone gives "A", all three give "A; B;
// C", but a manufacturer and model without a version give an empty text.
void CArmaturWahlDlg::updateSelectionText() {
  selectionText.clear();
  auto listText = [&](int id) {
    ui::HWND list = ui::GetDlgItem(m_hWnd, id);
    return ArmaturWahlItemText(list, static_cast<int>(ui::SendMessage(list, ui::LB_GETCURSEL, 0, 0)));
  };
  auto hasSelection = [&](int id) {
    return ui::SendMessage(ui::GetDlgItem(m_hWnd, id), ui::LB_GETCURSEL, 0, 0) >= 0;
  };
  if (!hasSelection(kManufacturers)) return;
  selectionText = listText(kManufacturers);
  if (!hasSelection(kModels)) return;
  selectionText += "; " + listText(kModels);
  if (hasSelection(kVersions)) {
    selectionText += "; " + listText(kVersions);
    enableChoice(true);
  } else {
    selectionText.clear();
  }
}

void CArmaturWahlDlg::updateButtons() {
  enableChoice(selected(kManufacturers) && selected(kModels) && selected(kVersions));
}

void CArmaturWahlDlg::updatePicture() {
  const auto* manufacturer = static_cast<const mvkArmaturenHersteller*>(selected(kManufacturers));
  std::string source = manufacturer ? manufacturer->quelle : std::string();
  std::string file;
  // The article picture is asked for only if the manufacturer's record can be selected; a negative
  // result leaves file empty and leads to the default picture.
  if (manufacturer && matdb::MatSelectRecord(manufacturer->mmd.c_str()) >= 0)
    matdb::MatGetArticlePicture(file, 0, 0);
  if (file.empty() || !os::FileExists(file)) {
    // The folder above the file's "mmd" folder holds the default picture; the search ignores case,
    // the path keeps its own (the file system may tell case apart).
    std::string lower = source;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t at = lower.find("\\mmd");
    if (at == std::string::npos) at = lower.find("/mmd");
    // For "C:\Data\MMD\x.mmd" the first match is at 7, so the part up to and including that
    // separator is kept and the result is "C:\Data\bmp\default.bmp". The separator found is used
    // again, and a source without such a folder gives an empty path.
    file = at == std::string::npos ? std::string()
                                   : source.substr(0, at + 1) + "bmp" + source[at] + "default.bmp";
  }
  if (picture_) picture_->Load(file);
}

void CArmaturWahlDlg::OnInformation() {
  UpdateData(ui::TRUE);
  if (auto* version = static_cast<mvkArmaturenAusf*>(selected(kVersions))) {
    CArmaturInfoDlg info(this);
    info.ausfuehrung = version;
    info.DoModal();
  } else {
    mvkMessageBox("Keine gültige Ausführung gewählt!", os::MB_ICONINFORMATION);
  }
  UpdateData(ui::FALSE);
}

void CArmaturWahlDlg::OnOK() {
  UpdateData(ui::TRUE);
  auto* manufacturer = static_cast<mvkArmaturenHersteller*>(selected(kManufacturers));
  auto* model = static_cast<mvkArmaturenModell*>(selected(kModels));
  auto* version = static_cast<mvkArmaturenAusf*>(selected(kVersions));
  // With an incomplete choice the dialog stays open and its results stay as they were.
  if (!manufacturer || !model || !version) return;
  hersteller = manufacturer->name;
  modell = model->name;
  ausfuehrung = version->name;
  gewaehlt = version;
  EndDialog(ui::IDOK);
}

ui::LRESULT CArmaturWahlDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && !exchanging_) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::LBN_SELCHANGE && id == kManufacturers) {
      OnManufacturerChanged();
      return 0;
    }
    if (code == ui::LBN_SELCHANGE && id == kModels) {
      OnModelChanged();
      return 0;
    }
    if (code == ui::LBN_SELCHANGE && id == kVersions) {
      OnVersionChanged();
      return 0;
    }
    // A double click on a version does the same as the information button.
    if ((code == ui::BN_CLICKED && id == kInformation) || (code == ui::LBN_DBLCLK && id == kVersions)) {
      OnInformation();
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int chooseArmatur(mvkArmaturenContainer* katalog, ui::CWnd* parent, std::string& hersteller,
                  std::string& modell, std::string& ausfuehrung, mvkArmaturenAusf*& gewaehlt, int kind) {
  // Cleared first, so that the caller gets null on every way out except OK. The pointer refers
  // into the catalogue and passes no ownership.
  gewaehlt = nullptr;
  CLangResourceScope resources;
  CArmaturWahlDlg dialog(parent ? parent : ui::AfxGetMainWnd());
  dialog.hersteller = hersteller;
  dialog.modell = modell;
  dialog.ausfuehrung = ausfuehrung;
  dialog.kind = kind;
  dialog.katalog = katalog;
  // The caller's names are still unchanged here, so cancelling keeps them. The result is 1 for OK
  // and 2 for anything else.
  if (dialog.DoModal() != ui::IDOK) return 2;
  hersteller = dialog.hersteller;
  modell = dialog.modell;
  ausfuehrung = dialog.ausfuehrung;
  gewaehlt = dialog.gewaehlt;
  return 1;
}
