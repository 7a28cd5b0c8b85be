#include "AnschlussDialog.h"

#include "ArticleDbImport.h"
#include "MarvekLib.h"
#include "RohrNetzSystem.h"

#include <set>

namespace {

constexpr int kKindList = 3;
constexpr int kVariantList = 1413;
constexpr int kDescriptionText = 1417;
constexpr int kHelpButton = 9;

CMatTableBody* anschlussTable(const char* name) {
  CMatTableBody* table = nullptr;
  return matdb::MatGetTable(table, nullptr, name) == MAT_OK ? table : nullptr;
}

std::string anschlussKeyText(MATHANDLE handle) {
  const char* text = handle ? matdb::MatHandleToString(handle) : nullptr;
  return text ? text : "";
}

// The connections of a ring from its start, each once: the walk ends where a lookup fails, where it
// meets a connection it listed already, and after kMaxRingWalk connections.
std::vector<MATHANDLE> anschlussRing(CMatTableBody* next, MATHANDLE start) {
  std::vector<MATHANDLE> ring;
  std::set<MATHANDLE> listed;
  for (MATHANDLE current = start; current && ring.size() < static_cast<size_t>(kMaxRingWalk);) {
    if (!listed.insert(current).second) break;
    ring.push_back(current);
    uint32_t following = 0;
    if (matdb::MatGetValue(following, next, current, 0, 0) != MAT_OK) break;
    current = following;
  }
  return ring;
}

}  // namespace

int chooseAnschluesse(const std::string& componentName, std::vector<AnschlussAuswahl>& records,
                      bool perConnection, ui::CWnd* parent) {
  if (records.empty()) return 2;
  if (perConnection) {
    CMAnschlussDialog dialog(parent);
    for (AnschlussAuswahl& record : records) dialog.records.push_back(&record);
    dialog.componentName = componentName;
    return dialog.DoModal() == ui::IDOK ? 1 : 2;
  }
  CAnschlussDialog dialog(parent);
  dialog.anschluss = records.front();
  dialog.componentName = componentName;
  if (dialog.DoModal() != ui::IDOK) return 2;
  records.front() = dialog.anschluss;
  return 1;
}

std::string anschlussKind(const std::string& key) {
  if (size_t mark = key.find('!'); mark != std::string::npos) return key.substr(0, mark);
  if (key.find("IG") != std::string::npos) return "IG";
  if (key.find("AG") != std::string::npos) return "AG";
  return key;
}

CAnschlussDialog::CAnschlussDialog(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CAnschlussDialog::OnInitDialog() {
  CDllDialog::OnInitDialog();
  kinds.SubclassDlgItem(kKindList, this);
  variants.SubclassDlgItem(kVariantList, this);
  SetWindowText(std::string(getLangText("Anschlüsse für")) + " " + getLangText(componentName.c_str()));
  CMatTableBody* kindTable = anschlussTable("Anschlussvarianten");
  CMatTableBody* next = anschlussTable("NextAnschluss");
  if (!kindTable || !next || !anschlussTable("Dimensionkurzel")) {
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  std::string& key = anschluss.key;
  if (!key.empty()) {
    key = key.substr(0, key.find(';'));
    if (!handle) handle = matdb::MatStringToHandle(key.c_str());
  }
  const std::string kind = anschlussKind(key);
  int selection = -1;
  for (MATPOS pos = matdb::MatGetFirstKeyPos(kindTable); pos;) {
    MATHANDLE entry = matdb::MatGetNextKey(kindTable, pos);
    std::string text;
    matdb::MatGetString(text, kindTable, entry, 0, 0);
    int index = kinds.AddString(text);
    kinds.SetItemData(index, entry);
    if (!key.empty() && anschlussKind(anschlussKeyText(entry)) == kind) selection = index;
  }
  // A kind not named in the key: the kind whose ring holds it.
  if (!key.empty() && selection < 0)
    if (MATHANDLE wanted = matdb::MatStringToHandle(kind.c_str()))
      for (int i = 0; i < kinds.GetCount() && selection < 0; ++i)
        for (MATHANDLE member : anschlussRing(next, static_cast<MATHANDLE>(kinds.GetItemData(i))))
          if (member == wanted) selection = i;
  kinds.SetCurSel(selection);
  FillVariants();
  description = anschluss.description;
  SetDlgItemText(kDescriptionText, description);
  return ui::TRUE;
}

void CAnschlussDialog::FillVariants() {
  CMatTableBody* next = anschlussTable("NextAnschluss");
  if (!next) return;
  CMatTableBody* shortTexts = anschlussTable("Dimensionkurzel");
  enableDlgItem(this, ui::IDOK, false);
  variants.ResetContent();
  int kind = kinds.GetCurSel();
  if (kind < 0) return;
  for (MATHANDLE connection : anschlussRing(next, static_cast<MATHANDLE>(kinds.GetItemData(kind)))) {
    std::string text;
    matdb::MatGetString(text, shortTexts, connection, 0, 0);
    int index = variants.AddString(text);
    variants.SetItemData(index, connection);
    if (connection == handle) {
      variants.SetCurSel(index);
      enableDlgItem(this, ui::IDOK, true);
    }
  }
}

ui::BOOL CAnschlussDialog::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  int id = ui::LOWORD(wParam), code = ui::HIWORD(wParam);
  if (id == kKindList && code == ui::LBN_SELCHANGE) {
    FillVariants();
    return ui::TRUE;
  }
  if (id == kVariantList && code == ui::LBN_SELCHANGE) {
    enableDlgItem(this, ui::IDOK, variants.GetCurSel() >= 0);
    return ui::TRUE;
  }
  if (id == kHelpButton) return ui::TRUE;
  return CDllDialog::OnCommand(wParam, lParam);
}

void CAnschlussDialog::OnOK() {
  int chosen = variants.GetCurSel();
  if (chosen < 0) return;
  handle = static_cast<MATHANDLE>(variants.GetItemData(chosen));
  anschluss.key = anschlussKeyText(handle);
  EndDialog(ui::IDOK);
}
