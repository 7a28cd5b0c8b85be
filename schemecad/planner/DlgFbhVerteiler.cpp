/*
 * Edits one floor heating manifold on two tab pages, a form for its values and a list of the
 * manifolds read from a project file. Both pages work on the owner's Record: selecting a row
 * converts that manifold into it and refills the form, and the form writes its fields back on
 * validation. The form also converts between mass flow and heat output, using the owner's supply
 * and return temperatures. The current page and row are kept in function statics, so they outlast
 * the dialog.
 */
#include "DlgFbhVerteiler.h"

#include "DialogServices.h"
#include "GridCell.h"
#include "GridNotify.h"
#include "HeatingProjectData.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NumberExchange.h"
#include "WaterMedium.h"
#include "os/MessageBox.h"
#include "ui/FileDialog.h"
#include "ui/Panes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kFbhTabs = 1861;
constexpr int kFbhPageFrame = 1862;
constexpr int kFbhSupplyEdit = 1904;
constexpr int kFbhReturnEdit = 1810;
constexpr int kFbhDegrees = 1649;
constexpr int kFbhNumber = 1759;
constexpr int kFbhName = 1411;
constexpr int kFbhPressureLoss = 1587;
constexpr int kFbhMassFlow = 1753;
constexpr int kFbhHeatOutput = 1786;
constexpr int kFbhCircuits = 2012;
constexpr int kFbhWaterContent = 1911;
constexpr int kFbhGrid = 1718;
constexpr int kFbhLoad = 1719;
constexpr int kFbhClear = 1574;
constexpr double kFbhDefaultPressureLoss = 25000.0;

// A text the grid takes over and frees.
char* FbhGridText(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}
}  // namespace

// Callers assign through the reference; the next dialog opens on the page stored here.
int& FbhCurrentPage() {
  static int page = 0;
  return page;
}

// -1 stands for no row. The value can outlive the list it was chosen from, so it has to be checked
// against the present size before use.
int& FbhSelectedRow() {
  static int row = -1;
  return row;
}

// ---- the dialog

CFbhVerteiler::CFbhVerteiler(ui::CWnd* parent) : ui::CDialogUtils(IDD, parent) {
  useSchemeDialogServices(*this, "FbhVerteiler");
  // The 4 circuits are set after the reset, because ResetRecord replaces the whole record. They
  // are the start value of a new dialog only; a later reset from the list page leaves the record's
  // own default.
  ResetRecord();
  Record.circuits = 4;
}

CFbhVerteiler::~CFbhVerteiler() = default;

void CFbhVerteiler::ResetRecord() {
  Record = FHManifoldRecord();
  Record.dataFlag = 1;
  Record.pressureLoss = kFbhDefaultPressureLoss;
}

ui::BOOL CFbhVerteiler::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  RestoreWndPos(0, 0, 0);
  // The tab strip stands over the page frame; the pages fill the frame below it.
  ui::RECT area = GetItemRect(kFbhPageFrame);
  area.top -= ui::CMFCTabCtrl::kStripHeight;
  tabs_ = std::make_unique<ui::CMFCTabCtrl>();
  tabs_->Create(ui::CMFCTabCtrl::STYLE_3D, area, this, kFbhTabs, ui::CMFCTabCtrl::LOCATION_TOP);
  single_ = std::make_unique<CFbhvEinzeln>(*this);
  list_ = std::make_unique<CFbhvListe>(*this);
  // The tab control is the parent of both pages, so it has to exist before them, and the pages
  // need their windows before they are added as tabs. The order of the AddTab calls fixes the
  // indices: 0 is the form, 1 the list.
  single_->Create(CFbhvEinzeln::IDD, tabs_.get());
  list_->Create(CFbhvListe::IDD, tabs_.get());
  tabs_->AddTab(single_.get(), getLangText("@TabCtrl@Einzeln"), static_cast<ui::UINT>(-1), ui::FALSE);
  tabs_->AddTab(list_.get(), getLangText("@TabCtrl@Liste"), static_cast<ui::UINT>(-1), ui::FALSE);
  ShowPage(FbhCurrentPage());
  UpdateData(ui::FALSE);
  EnableItems(ui::FALSE, {1917, 1410, 1669, 1926});
  SetDlgItemText(ui::IDOK, getLangText("OK"));
  for (int id : {kFbhSupplyEdit, kFbhReturnEdit, kFbhDegrees})
    if (ui::CWnd* item = GetDlgItem(id)) item->SendMessage(ui::EM_SETREADONLY, ui::TRUE);
  return ui::TRUE;
}

void CFbhVerteiler::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  ui::DDX_Text(dx, kFbhSupplyEdit, SupplyTemp);
  ui::DDX_Text(dx, kFbhReturnEdit, ReturnTemp);
}

void CFbhVerteiler::ShowPage(int page) {
  // Every value other than 0 counts as the list page, so the stored page is 0 or 1.
  page = page == 0 ? 0 : 1;
  FbhCurrentPage() = page;
  // Changing the tab can report back through WindowProc and enter this method again. Once the page
  // is the active one, the comparison keeps SetActiveTab from being called a second time.
  if (tabs_ && tabs_->GetActiveTab() != page)
    tabs_->SetActiveTab(page);
  else if (ui::CWnd* shown = tabs_ ? tabs_->GetTabWnd(page) : nullptr)
    shown->ShowWindow(ui::SW_SHOWNA);
  if (page == 0 && single_) single_->Fill();
  // The temperature fields belong to the dialog, not to the form page, so they do not vanish with
  // it and have to be hidden by hand while the list is shown.
  ShowItems(page == 0 ? ui::SW_SHOW : ui::SW_HIDE, {kFbhSupplyEdit, kFbhReturnEdit, kFbhDegrees});
}

ui::LRESULT CFbhVerteiler::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // wParam carries the index of the tab that is now active.
  if (message == ui::AFX_WM_CHANGE_ACTIVE_TAB) {
    ShowPage(static_cast<int>(wParam));
    return 0;
  }
  return ui::CDialogUtils::WindowProc(message, wParam, lParam);
}

// "Beenden": the settings keep the temperatures and the circuits only when the edit is taken.
void CFbhVerteiler::OnOK() {
  // The dialog's own fields come first, then the form's. If either is rejected, the dialog stays
  // open and no setting is written.
  if (!UpdateData(ui::TRUE) || (single_ && !single_->TakeValues())) return;
  if (MARVEKVARS* vars = getMarvekVars()) {
    vars->setDouble("FBHVLTEMP", &SupplyTemp, kVarsDrawingFirst);
    vars->setDouble("FBHRLTEMP", &ReturnTemp, kVarsDrawingFirst);
    int circuits = Record.circuits;
    vars->setInt("FBH_HEIZKREISE", &circuits, kVarsConfig);
  }
  EndDialog(ui::IDOK);
}

// ---- the page "Einzeln"

CFbhvEinzeln::CFbhvEinzeln(CFbhVerteiler& owner) : CModelessDialog(IDD, &owner), owner_(&owner) {
  enterMovesFocus = 1;
}

ui::BOOL CFbhvEinzeln::OnInitDialog() {
  CModelessDialog::OnInitDialog();
  const std::string path = WaterMediumPath();
  // The page opens even when the medium file could not be loaded; the message names the path that
  // was tried.
  if (!LoadWaterMedium(water_, path)) {
    char text[1200];
    std::snprintf(text, sizeof text, getLangText("Mediendatei '%s' konnte nicht geladen werden!"),
                  path.c_str());
    os::MessageBox(m_hWnd, text, "", os::MB_OK | os::MB_ICONEXCLAMATION);
  }
  Fill();
  return ui::TRUE;
}

void CFbhvEinzeln::DoDataExchange(ui::CDataExchange* dx) {
  CModelessDialog::DoDataExchange(dx);
  // The exchange runs on local copies in both directions. Record is written only below the return,
  // after all fields have been read and the circuits checked against 0 to 15.
  FHManifoldRecord& record = owner_->Record;
  std::string number = schemerecord::text(record.number);
  std::string name = schemerecord::text(record.name);
  double pressureLoss = record.pressureLoss, massFlow = record.massFlow, heatOutput = record.heatOutput;
  double waterContent = record.waterContent;
  int circuits = record.circuits;
  ui::DDX_Text(dx, kFbhNumber, number);
  ui::DDX_Text(dx, kFbhName, name);
  ui::DDX_Text(dx, kFbhPressureLoss, pressureLoss);
  DDX_BFText(dx, kFbhMassFlow, massFlow);
  DDX_BFText(dx, kFbhHeatOutput, heatOutput);
  ui::DDX_Text(dx, kFbhCircuits, circuits);
  ui::DDV_MinMaxInt(dx, circuits, 0, 15);
  ui::DDX_Text(dx, kFbhWaterContent, waterContent);
  if (!dx->m_bSaveAndValidate) return;
  schemerecord::setText(record.number, number);
  schemerecord::setText(record.name, name);
  record.pressureLoss = pressureLoss;
  record.massFlow = massFlow;
  record.heatOutput = heatOutput;
  record.circuits = circuits;
  record.waterContent = waterContent;
  // The total is derived and has to follow each change of the circuits: 3 further outlets and 4
  // circuits give 7.
  record.totalOutlets = record.furtherOutlets + record.circuits;
}

void CFbhvEinzeln::Fill() {
  if (!m_hWnd) return;
  // Setting the text of an edit field raises EN_CHANGE. Without the flag, OnCmdMsg would start
  // Convert in the middle of the fill and read fields that are not filled yet.
  filling_ = true;
  UpdateData(ui::FALSE);
  filling_ = false;
}

bool CFbhvEinzeln::TakeValues() {
  // A page without a window has nothing to take in and counts as success, so it does not hold up
  // OnOK.
  return !m_hWnd || UpdateData(ui::TRUE);
}

ui::BOOL CFbhvEinzeln::OnCmdMsg(ui::UINT id, int code) {
  if ((id == kFbhMassFlow || id == kFbhHeatOutput) && code == ui::EN_CHANGE) {
    if (!filling_) Convert(static_cast<int>(id));
    return ui::TRUE;
  }
  return CModelessDialog::OnCmdMsg(id, code);
}

// A number being typed ("12." or "1,50") is converted only once it is complete.
void CFbhvEinzeln::Convert(int changed) {
  const std::string text = GetDlgItemText(changed);
  if (text.empty() || text.back() == '.' || text.back() == ',') return;
  // A zero after a decimal separator may be followed by more digits: "1,0" on the way to "1,05" is
  // left alone, while "100" is converted at once. The test is for the mass flow only.
  if (changed == kFbhMassFlow && text.back() == '0' && text.find_first_of(".,") != std::string::npos) return;
  // All fields are taken in, not just the changed one, because the Fill below writes the whole
  // record back and would otherwise undo what was typed elsewhere.
  if (!TakeValues()) return;
  FHManifoldRecord& record = owner_->Record;
  const double spread = owner_->SupplyTemp - owner_->ReturnTemp;
  // The heat capacity is read at the mean of the two temperatures: 40 and 30 give a spread of 10
  // and a lookup at 35.
  const double c = WaterHeatCapacityAt(water_, owner_->SupplyTemp - spread / 2.0);
  // Dividing by 3600 turns kg/h into kg/s. With c = 4200 and a spread of 10, 100 kg/h give
  // 1166.67, which is cut down to 1166.
  if (changed == kFbhMassFlow) {
    record.heatOutput = std::floor(record.massFlow / 3600.0 * c * spread);
  } else if (c * spread != 0.0) {
    // The way back rounds to two decimals: 1166 gives 99.94 kg/h, not the 100 it came from, so
    // only the field not being typed in is recalculated. Where c or the spread is zero, the mass
    // flow stays as it is instead of being divided by zero.
    record.massFlow = std::round(record.heatOutput / (c * spread) * 3600.0 * 100.0) / 100.0;
  }
  // The field being typed in keeps its caret when its text stays.
  ui::DWORD start = 0, end = 0;
  const ui::HWND edit = ui::GetDlgItem(m_hWnd, changed);
  // Selection and text have to be read before Fill rewrites the fields. If Fill changes the text,
  // the old offsets may no longer fit it and are not restored.
  ui::SendMessage(edit, ui::EM_GETSEL, reinterpret_cast<ui::WPARAM>(&start),
                  reinterpret_cast<ui::LPARAM>(&end));
  const std::string typed = ui::GetWindowText(edit);
  Fill();
  if (ui::GetWindowText(edit) == typed)
    ui::SendMessage(edit, ui::EM_SETSEL, start, static_cast<ui::LPARAM>(end));
}

// ---- the page "Liste"

CFbhvListe::CFbhvListe(CFbhVerteiler& owner) : CModelessDialog(IDD, &owner), owner_(&owner) {}

ui::BOOL CFbhvListe::OnInitDialog() {
  CModelessDialog::OnInitDialog();
  if (ui::HWND control = ui::GetDlgItem(m_hWnd, kFbhGrid)) grid_.SubclassGrid(control);
  // The order of these calls fixes the column numbers 0 to 5 that OnGridNotify answers for; a
  // column added or moved here needs its case changed there.
  grid_.AddColumn(GK_CHECK, "", nullptr, 2, GF_DISABLED, 0);
  grid_.AddColumn(GK_INT, getLangText("Nr."), nullptr, 5, GF_DISABLED, 0);
  grid_.AddColumn(GK_TEXT, getLangText("Bezeichnung"), nullptr, 30, GF_DISABLED, 0);
  grid_.AddColumn(GK_REAL, getLangText("@Massenstrom@M\nkg/h"), nullptr, 8, GF_DISABLED, 0);
  grid_.AddColumn(GK_INT, getLangText("@Druckverlust@dp\nPa"), nullptr, 7, GF_DISABLED, 0);
  grid_.AddColumn(GK_INT, getLangText("@Anschlußzahl@An"), nullptr, 5, GF_DISABLED, 0);
  Redraw();
  // The remembered row may come from an earlier dialog and a longer list, so it is used only if it
  // still exists.
  if (FbhSelectedRow() >= 0 && FbhSelectedRow() < ProjectManifolds.GetSize())
    grid_.SetCurCell(0, FbhSelectedRow());
  return ui::TRUE;
}

void CFbhvListe::Redraw() {
  if (!grid_.m_hWnd) return;
  // The grid gets only the number of rows from here. It asks for the cell values through
  // GN_GETVALUE, so this has to be called whenever ProjectManifolds changes.
  grid_.SetRowCount(ProjectManifolds.GetSize());
  grid_.RedrawCells(-1, -1);
}

ui::BOOL CFbhvListe::OnCmdMsg(ui::UINT id, int code) {
  if (code == ui::BN_CLICKED && id == kFbhLoad) {
    Load();
    return ui::TRUE;
  }
  if (code == ui::BN_CLICKED && id == kFbhClear) {
    Clear();
    return ui::TRUE;
  }
  return CModelessDialog::OnCmdMsg(id, code);
}

void CFbhvListe::Load() {
  ui::CFileDialog dialog(ui::TRUE, "pro", "*.pro", ui::OFN_HIDEREADONLY,
                         getLangText("Werkraum-Projekt (*.pro)|*.pro|"), this);
  if (dialog.DoModal() != ui::IDOK) return;
  // After a failed read the old row may no longer match the list, so the selection is dropped and
  // the grid redrawn before leaving.
  if (!readProjectFile(dialog.GetPathName())) {
    FbhSelectedRow() = -1;
    Redraw();
    return;
  }
  FbhSelectedRow() = -1;
  Redraw();
  // A project that was read but holds no manifold keeps the selection at -1 and is reported;
  // otherwise the first row becomes the current one.
  if (ProjectManifolds.GetSize() > 0) {
    FbhSelectedRow() = 0;
    grid_.SetCurCell(0, 0);
  } else {
    os::MessageBox(m_hWnd, getLangText("Projekt enthält keinen Fußbodenheizungs-Verteiler!"), "",
                   os::MB_OK | os::MB_ICONWARNING);
  }
}

void CFbhvListe::Clear() {
  // The project data goes first, so that Redraw sees the emptied list. The record is reset before
  // Fill, which would otherwise show the old manifold again.
  clearProjectHeatingData();
  FbhSelectedRow() = -1;
  Redraw();
  owner_->ResetRecord();
  if (CFbhvEinzeln* single = owner_->SinglePage()) single->Fill();
}

ui::LRESULT CFbhvListe::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The sender is compared before lParam is read as a grid cell, because notifications of other
  // controls carry other structures. The answer goes back both in the structure and as the return
  // value.
  if (message == ui::WM_NOTIFY && lParam && grid_.m_hWnd &&
      reinterpret_cast<const ui::NMHDR*>(lParam)->hwndFrom == grid_.m_hWnd) {
    NMGRIDCELL& cell = *reinterpret_cast<NMGRIDCELL*>(lParam);
    cell.answer = OnGridNotify(cell);
    return cell.answer;
  }
  return CModelessDialog::WindowProc(message, wParam, lParam);
}

int CFbhvListe::OnGridNotify(NMGRIDCELL& cell) {
  const int count = ProjectManifolds.GetSize();
  // Value requests, changes and selections outside the list are not carried out, which also covers
  // an empty list.
  const bool inList = cell.row >= 0 && cell.row < count;
  switch (static_cast<int>(cell.code)) {
    case GN_GETVALUE: {
      if (!inList || !cell.data) return 0;
      const CFBHVerteiler& manifold = ProjectManifolds[cell.row];
      auto* value = static_cast<CGrCellValue*>(cell.data);
      switch (cell.column) {
        case 0:
          value->i = manifold.mark;
          break;
        case 1:
          value->i = manifold.number;
          break;
        case 2:
          // The grid frees this text, so it gets a heap copy of its own; a pointer into the
          // manifold's name must not be handed over.
          value->text = FbhGridText(manifold.name);
          break;
        case 3:
          value->d = manifold.massFlow;
          break;
        case 4:
          // The column holds whole numbers, so the fraction is cut off: 25000.7 shows as 25000.
          value->i = static_cast<int>(manifold.pressureLoss);
          break;
        case 5:
          value->i = manifold.circuits;
          break;
        default:
          return 0;
      }
      return 1;
    }
    case GN_VALUECHANGING:
      // The change is agreed to, but nothing is written into the manifold; the redraw fetches the
      // stored values again.
      if (!inList) return 0;
      Redraw();
      return 1;
    case GN_ROWBACKWARD:
    case GN_ROWFORWARD:
      return 1;
    case GN_ROWSELECTED:
      if (inList) {
        // Record has to be converted before Fill runs, since the form reads its fields from there.
        CFBHVerteiler::ToManifoldRecord(ProjectManifolds[cell.row], owner_->Record);
        FbhSelectedRow() = cell.row;
        // The single page's fields are taken in at the end: they show the manifold taken.
        if (CFbhvEinzeln* single = owner_->SinglePage()) single->Fill();
      }
      return 1;
    default:
      return 0;
  }
}
