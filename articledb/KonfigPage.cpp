#include "MarvekLib.h"
#include "MatKonfigPage.h"
#include "MatModel.h"
#include "MatRecordList.h"

namespace {

constexpr int kRecordListId = 1084;
constexpr int kDetailListId = 1042;
constexpr int kPathId = 2018;
constexpr int kToggleId = 2019;

std::string& PageTitle() {
  static std::string title;
  return title;
}

std::unique_ptr<CKonfigPage> CreateKonfigPage() {
  return std::make_unique<CKonfigPage>();
}

const CKonfigPageClass kClass{"CKonfigPage", &CreateKonfigPage};

std::string StringTableText(const char* key) {
  std::string text;
  MatGetStringTableText(text, key);
  return text;
}

// "ddmmyy" reads "dd.mm.yy".
std::string DottedDate(std::string date) {
  for (size_t at : {size_t{2}, size_t{5}})
    if (at <= date.size()) date.insert(at, ".");
  return date;
}

}  // namespace

const CKonfigPageClass* MatGetKonfigPageClass(const char* title) {
  PageTitle() = title ? title : "";
  return &kClass;
}

CKonfigPage::CKonfigPage() : ui::CDialog(IDD, nullptr), title(PageTitle()) {}

CKonfigPage::~CKonfigPage() = default;

ui::BOOL CKonfigPage::CreatePage(ui::CWnd* sheet) {
  CLangResourceScope scope;
  return Create(IDD, sheet);
}

ui::BOOL CKonfigPage::OnInitDialog() {
  CLangResourceScope scope;
  ui::CDialog::OnInitDialog();
  SetWindowText(title);
  if (ui::HWND hwnd = ui::GetDlgItem(m_hWnd, kRecordListId)) recordList.Attach(hwnd);
  if (ui::HWND hwnd = ui::GetDlgItem(m_hWnd, kDetailListId)) detailList.Attach(hwnd);
  recordColumn = MatTr("Hersteller");
  detailColumn = MatTr("Info/Module");
  FillRecords();
  SetWindowContextHelpId(kHelpBase);
  for (ui::HWND child = ui::GetWindow(m_hWnd, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT))
    ui::SetWindowContextHelpId(child, kHelpBase + static_cast<ui::DWORD>(ui::GetDlgCtrlID(child)));
  return ui::TRUE;
}

void CKonfigPage::FillRecords() {
  records.clear();
  if (recordList.m_hWnd) recordList.SendMessage(ui::LVM_DELETEALLITEMS);
  MatFrame& frame = MatFrame::Get();
  for (auto& record : frame.records) {
    if (!record) continue;
    Line line;
    line.record = record->RecordHandle();
    if (record->active) {
      frame.MakeCurrent(record.get());
      std::string name;
      if (MatGetStringTableText(name, "HERSTELLERNAME") == MAT_OK) record->name = name;
      line.text = record->name;
      line.image = MatCheckReadOnly(false) ? 2 : 1;
    } else {
      line.text = record->name + " " + MatTr("ungeladen") + " (" + record->Id() + ")";
      line.image = 0;
    }
    if (recordList.m_hWnd) recordList.InsertItem(static_cast<int>(records.size()), line.text, line.record);
    records.push_back(line);
  }
}

void CKonfigPage::SelectRecord(int index) {
  if (index < 0 || index >= static_cast<int>(records.size())) return;
  marked = index;
  MATHANDLE handle = records[static_cast<size_t>(index)].record;
  SetDlgItemText(kPathId, MatGetRecordPath(handle));
  details.clear();
  if (detailList.m_hWnd) detailList.SendMessage(ui::LVM_DELETEALLITEMS);
  CMatDatenSatz* record = MatFrame::Get().Slot((handle >> 24) - 1);
  if (!record || !record->active) return;
  MatFrame::Get().MakeCurrent(record);
  auto add = [this](const std::string& text) {
    if (detailList.m_hWnd) detailList.InsertItem(static_cast<int>(details.size()), text);
    details.push_back(Line{text, 1, 0});
  };
  add(MatFormat(MatTr("Datanorm: %s"), DottedDate(StringTableText("DATANORM_DATUM"))));
  add(MatFormat(MatTr("Währung: %s"), StringTableText("WAEHRUNG")));
  static constexpr std::pair<const char*, const char*> kModules[] = {
      {"FBHSystemGruppen", "Fußbodenheizungssystemgruppen"},
      {"FBHSysteme", "Fußbodenheizungssysteme"},
      {"Heizung", "Daten für Heizungsrohrnetzberechnung"},
      {"DIN1988", "Daten für Trinkwasserrohrnetzberechnung"},
      {"VDI-Waermeerzeuger", "VDI-Waermeerzeugerdaten"},
      {"VDI-Heizkoerper", "VDI-Heizkörperdaten"},
  };
  for (auto [table, line] : kModules)
    if (record->FindTop(table)) add(MatTr(line));
}

void CKonfigPage::Toggle() {
  if (marked < 0 || marked >= static_cast<int>(records.size())) return;
  MATHANDLE handle = records[static_cast<size_t>(marked)].record;
  CMatDatenSatz* record = MatFrame::Get().Slot((handle >> 24) - 1);
  if (!record) return;
  MatSetRecordActive(handle, record->active == 0);
  FillRecords();
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].record == handle) marked = static_cast<int>(i);
  if (recordList.m_hWnd && marked >= 0) recordList.SetItemState(marked, ui::LVIS_SELECTED, ui::LVIS_SELECTED);
}

ui::BOOL CKonfigPage::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  if (ui::LOWORD(wParam) == kToggleId && ui::HIWORD(wParam) == ui::BN_CLICKED) {
    Toggle();
    return ui::TRUE;
  }
  return ui::CDialog::OnCommand(wParam, lParam);
}
