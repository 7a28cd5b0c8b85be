#include "MarvekLib.h"
#include "MatKonfigPage.h"
#include "MatModel.h"
#include "MatRecordList.h"
#include "WndUtil.h"

namespace {

constexpr int kRecordListId = 1084;
constexpr int kDetailListId = 1042;
constexpr int kPathId = 2018;
constexpr int kToggleId = 2019;
constexpr int kRecordOff = 0;
constexpr int kRecordOn = 1;
constexpr int kRecordLocked = 2;

std::string& PageTitle() {
  static std::string title;
  return title;
}

std::unique_ptr<ui::CMFCPropertyPage> CreateKonfigPage() {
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

CMatDatenSatz* RecordOf(MATHANDLE handle) {
  return handle ? MatFrame::Get().Slot((handle >> 24) - 1) : nullptr;
}

}  // namespace

const CKonfigPageClass* MatGetKonfigPageClass(const char* title) {
  PageTitle() = title ? title : "";
  return &kClass;
}

CKonfigPage::CKonfigPage() : ui::CMFCPropertyPage(IDD), title(PageTitle()) {
  m_strCaption = title;
  // The template is the library's whatever resources the host's sheet has when it makes the page.
  CLangResourceScope scope;
  indirect_ = TemplateBytes();
}

CKonfigPage::~CKonfigPage() = default;

void CKonfigPage::AddColumn(ui::CListCtrl& list, const std::string& heading) {
  if (!list.m_hWnd) return;
  list.InsertColumn(0, heading);
  FitColumn(list);
}

// The column takes the list's width, less a scroll bar's when the list shows one.
void CKonfigPage::FitColumn(ui::CListCtrl& list) {
  ui::RECT client;
  list.GetClientRect(&client);
  int width = client.right - client.left;
  if (list.GetStyle() & ui::WS_VSCROLL) width -= ui::GetSystemMetrics(ui::SM_CXVSCROLL);
  list.SetColumnWidth(0, width);
}

ui::BOOL CKonfigPage::OnInitDialog() {
  CLangResourceScope scope;
  ui::CMFCPropertyPage::OnInitDialog();
  SetWindowText(title);
  recordList.SubclassDlgItem(kRecordListId, this);
  detailList.SubclassDlgItem(kDetailListId, this);
  images.Create(kImagesId, 15, 1, ui::RGB(255, 255, 255));
  recordList.SetImageList(&images, ui::LVSIL_SMALL);
  detailList.SetImageList(&images, ui::LVSIL_SMALL);
  AddColumn(recordList, MatTr("Hersteller"));
  FillRecords();
  if (recordList.m_hWnd) FitColumn(recordList);
  AddColumn(detailList, MatTr("Info/Module"));
  SetChildsHelpIds(this, static_cast<int>(kHelpBase));
  return ui::TRUE;
}

void CKonfigPage::FillRecords() {
  if (!recordList.m_hWnd) return;
  recordList.DeleteAllItems();
  MatFrame& frame = MatFrame::Get();
  int line = 0;
  for (auto& record : frame.records) {
    if (!record) continue;
    std::string text;
    int image = kRecordOff;
    if (record->active) {
      frame.MakeCurrent(record.get());
      std::string name;
      if (MatGetStringTableText(name, "HERSTELLERNAME") == MAT_OK) record->name = name;
      text = record->name;
      image = MatCheckReadOnly(false) ? kRecordLocked : kRecordOn;
    } else {
      text = record->name + " " + MatTr("ungeladen") + " (" + record->Id() + ")";
    }
    recordList.InsertItem(ui::LVIF_TEXT | ui::LVIF_IMAGE | ui::LVIF_PARAM, line++, text, 0, 0, image,
                          static_cast<ui::LPARAM>(record->RecordHandle()));
  }
}

void CKonfigPage::SelectRecord(int index) {
  if (!recordList.m_hWnd || index < 0 || index >= recordList.GetItemCount()) return;
  CLangResourceScope scope;
  MATHANDLE handle = static_cast<MATHANDLE>(recordList.GetItemData(index));
  SetDlgItemText(kPathId, MatGetRecordPath(handle));
  detailList.DeleteAllItems();
  CMatDatenSatz* record = RecordOf(handle);
  if (!record || !record->active) return;
  MatFrame::Get().MakeCurrent(record);
  int line = 0;
  auto add = [&](const std::string& text) {
    detailList.InsertItem(ui::LVIF_TEXT | ui::LVIF_IMAGE, line++, text, 0, 0, kRecordOn, 0);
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
  for (auto [table, text] : kModules)
    if (record->FindTop(table)) add(MatTr(text));
}

void CKonfigPage::Toggle() {
  if (!recordList.m_hWnd) return;
  int marked = recordList.GetSelectionMark();
  if (marked < 0 || marked >= recordList.GetItemCount()) return;
  MATHANDLE handle = static_cast<MATHANDLE>(recordList.GetItemData(marked));
  CMatDatenSatz* record = RecordOf(handle);
  if (!record) return;
  MatSetRecordActive(handle, record->active == 0);
  FillRecords();
  for (int i = 0; i < recordList.GetItemCount(); ++i)
    if (static_cast<MATHANDLE>(recordList.GetItemData(i)) == handle) marked = i;
  marked = std::min(marked, recordList.GetItemCount() - 1);
  if (marked < 0) return;
  recordList.SetItemState(marked, ui::LVIS_SELECTED | ui::LVIS_FOCUSED, ui::LVIS_SELECTED | ui::LVIS_FOCUSED);
  recordList.SetSelectionMark(marked);
  recordList.EnsureVisible(marked, ui::FALSE);
}

ui::LRESULT CKonfigPage::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_NOTIFY && lParam) {
    const auto& change = *reinterpret_cast<const ui::NMLISTVIEW*>(lParam);
    if (recordList.m_hWnd && change.hdr.hwndFrom == recordList.m_hWnd &&
        change.hdr.code == ui::LVN_ITEMCHANGED && (change.uNewState & ui::LVIS_SELECTED) &&
        !(change.uOldState & ui::LVIS_SELECTED)) {
      SelectRecord(change.iItem);
      return 0;
    }
  }
  return ui::CMFCPropertyPage::WindowProc(message, wParam, lParam);
}

ui::BOOL CKonfigPage::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  if (ui::LOWORD(wParam) == kToggleId && ui::HIWORD(wParam) == ui::BN_CLICKED) {
    Toggle();
    return ui::TRUE;
  }
  return ui::CMFCPropertyPage::OnCommand(wParam, lParam);
}
