/*
 * Edits the floor build-up and ceiling of one storey and the pipe position of one of its cells.
 * LoadData copies both out of the scheme by Pos, DoDataExchange moves the copies to and from the
 * controls, and Apply writes them back if something differs. Transfer works apart from this: it
 * puts the cell's pipe position straight into other cells of the scheme. The docked variant
 * replaces the modal run by two window messages, one to load a storey and one to apply.
 */
#include "DlgStoreyOptions.h"

#include "CmdLineInput.h"
#include "DialogServices.h"
#include "MarvekLib.h"
#include "StrangSchema.h"

using namespace SchemaData;

namespace {
constexpr int kStoreyFloorEdit = 2667;
constexpr int kStoreyCeilingEdit = 2666;
constexpr int kStoreyPipesBelow = 2670;
constexpr int kStoreyPipesAbove = 2669;
// The second button of this pair has the next id, see DoDataExchange.
constexpr int kStoreyOverCover = 2671;
constexpr int kStoreyHeightEdit = 2668;
constexpr int kStoreyTransfer = 2678;

// Maps a pair of radio buttons to 0 and 1. A value outside these checks neither button, and
// reading a pair with none checked leaves the value alone, so it survives the round trip.
void StoreyRadio(ui::CDataExchange* dx, int firstId, int secondId, int& value) {
  ui::HWND first = dx->PrepareCtrl(firstId);
  ui::HWND second = dx->PrepareCtrl(secondId);
  if (dx->m_bSaveAndValidate) {
    if (ui::SendMessage(first, ui::BM_GETCHECK) == ui::BST_CHECKED)
      value = 0;
    else if (ui::SendMessage(second, ui::BM_GETCHECK) == ui::BST_CHECKED)
      value = 1;
  } else {
    ui::SendMessage(first, ui::BM_SETCHECK, value == 0 ? ui::BST_CHECKED : 0);
    ui::SendMessage(second, ui::BM_SETCHECK, value == 1 ? ui::BST_CHECKED : 0);
  }
}
}  // namespace

CDlgStoreyOptions::CDlgStoreyOptions(CStrangSchema& scheme, ui::CWnd* parent)
    : CDlgStoreyOptions(IDD, scheme, parent) {
  useSchemeDialogServices(*this, "DlgStoreyOptions");
}

// The docked variant comes here directly and gets the services without the dialog name that the
// public constructor passes.
CDlgStoreyOptions::CDlgStoreyOptions(ui::UINT templateId, CStrangSchema& scheme, ui::CWnd* parent)
    : ui::CDialogUtils(templateId, parent), scheme_(&scheme) {
  SetServices(&schemeDialogServices());
}

bool CDlgStoreyOptions::ValidIndices() {
  return scheme_->IsValidStoreyIndex(Pos.storey) && scheme_->IsValidStrangIndex(Pos.riser);
}

bool CDlgStoreyOptions::LoadData() {
  if (!ValidIndices()) return false;
  // The copy includes the storey's whole cell list, while cell_ holds the edited cell a second
  // time; edits go to cell_ only.
  storey_ = scheme_->GetStorey(Pos.storey);
  cell_ = scheme_->GetStrang(Pos.storey, Pos.riser);
  // Before the window exists only the copies are filled; OnInitDialog loads again and shows them.
  if (m_hWnd) UpdateData(ui::FALSE);
  return true;
}

ui::BOOL CDlgStoreyOptions::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  if (!valueText.empty()) RestoreWndPos(0, 0, 0);
  LoadData();
  if (ui::CWnd* height = GetDlgItem(kStoreyHeightEdit)) height->EnableWindow(ui::FALSE);
  return ui::TRUE;
}

void CDlgStoreyOptions::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  // The sign of the height is dropped for the limit: -2800 allows 0 to 2800. A height of 0 gives
  // no usable limit, so the checks are left out then.
  const int limit = storey_.Height < 0 ? -storey_.Height : storey_.Height;
  ui::DDX_Text(dx, kStoreyFloorEdit, storey_.Bodenaufbau);
  if (storey_.Height != 0) ui::DDV_MinMaxInt(dx, storey_.Bodenaufbau, 0, limit);
  ui::DDX_Text(dx, kStoreyCeilingEdit, storey_.Abhangdecke);
  if (storey_.Height != 0) ui::DDV_MinMaxInt(dx, storey_.Abhangdecke, 0, limit);
  StoreyRadio(dx, kStoreyPipesBelow, kStoreyPipesAbove, cell_.PipesPos);
  StoreyRadio(dx, kStoreyOverCover, kStoreyOverCover + 1, cell_.PipesPosRelativeCover);
}

bool CDlgStoreyOptions::Apply() {
  if (!UpdateData(ui::TRUE)) return false;
  // An invalid position counts as success with nothing written, so OK can still close the dialog.
  if (!ValidIndices()) return true;
  tStorey& storey = scheme_->GetStorey(Pos.storey);
  tStrang& cell = scheme_->GetStrang(Pos.storey, Pos.riser);
  const bool same = storey.Bodenaufbau == storey_.Bodenaufbau && storey.Abhangdecke == storey_.Abhangdecke &&
                    storey.Height == storey_.Height && cell.PipesPos == cell_.PipesPos &&
                    cell.PipesPosRelativeCover == cell_.PipesPosRelativeCover;
  // Without a difference the scheme is not marked modified.
  if (same) return true;
  storey = storey_;
  // The storey copy carries the cells as they were when loaded: the edited one goes in afterwards.
  scheme_->GetStrang(Pos.storey, Pos.riser) = cell_;
  scheme_->SetModified(1);
  return true;
}

void CDlgStoreyOptions::OnOK() {
  // The window stays open while a value is refused.
  if (Apply()) ui::CDialogUtils::OnOK();
}

// Only existing cells change: a storey whose cells stop short of the riser is left as it is.
void CDlgStoreyOptions::ToAllCells(int storey, int riser) {
  CArrayEx<tStrang>& cells = scheme_->GetStorey(storey).Cells;
  if (riser >= cells.GetSize()) return;
  // Only the two pipe position values are passed on; floor build-up and ceiling stay each storey's
  // own.
  cells[riser].PipesPos = cell_.PipesPos;
  cells[riser].PipesPosRelativeCover = cell_.PipesPosRelativeCover;
}

void CDlgStoreyOptions::Transfer() {
  // Fetches the radio buttons as they stand now. The values then go into the scheme at once,
  // without waiting for OK.
  if (!UpdateData(ui::TRUE)) return;
  CCmdLineInput input;
  input.addMenuItem(1, getLangText("auf alle Geschosse im aktuellen Strang"), "_Strang", 0);
  input.addMenuItem(2, getLangText("auf alle Stränge in diesem Geschoss"), "_Storey", 0);
  input.addMenuItem(3, getLangText("auf alle Stränge und Geschosse"), "_Scheme", 0);
  const std::string choice = input.ShowMenuAtPointer();
  const int storeys = scheme_->GetStoreyCount();
  // The keywords are handed to the menu with a leading underscore but compared without it.
  if (choice == "Strang") {
    if (Pos.riser < 0) return;
    for (int s = 0; s < storeys; ++s) ToAllCells(s, Pos.riser);
  } else if (choice == "Storey") {
    if (!scheme_->IsValidStoreyIndex(Pos.storey)) return;
    const int cells = scheme_->GetStorey(Pos.storey).Cells.GetSize();
    for (int r = 0; r < cells; ++r) ToAllCells(Pos.storey, r);
  } else if (choice == "Scheme") {
    // The cell count is asked per storey, since storeys may hold different numbers of cells.
    for (int s = 0; s < storeys; ++s)
      for (int r = 0; r < scheme_->GetStorey(s).Cells.GetSize(); ++r) ToAllCells(s, r);
  } else {
    // No choice, or an unknown one, leaves the scheme unmarked.
    return;
  }
  scheme_->SetModified(1);
}

ui::BOOL CDlgStoreyOptions::OnCmdMsg(ui::UINT id, int code) {
  if (code == ui::BN_CLICKED && (id == kStoreyPipesBelow || id == kStoreyPipesAbove)) {
    if (UpdateData(ui::TRUE)) {
      // Choosing below or above also presets the position relative to the cover, 0 for below and 1
      // for above. The user can change it afterwards, as the cover buttons do not act back on this
      // pair.
      cell_.PipesPosRelativeCover = id == kStoreyPipesBelow ? 0 : 1;
      UpdateData(ui::FALSE);
    }
    return ui::TRUE;
  }
  if (code == ui::BN_CLICKED && id == kStoreyTransfer) {
    Transfer();
    return ui::TRUE;
  }
  return ui::CDialogUtils::OnCmdMsg(id, code);
}

CDlgStoreyOptionsBq::CDlgStoreyOptionsBq(CStrangSchema& scheme, ui::CWnd* parent)
    : CDlgStoreyOptions(IDD, scheme, parent) {}

ui::LRESULT CDlgStoreyOptionsBq::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == kMsgShowStorey) {
    // The message carries only the storey; the riser is the current one of the settings. Loading
    // replaces the working copies, so edits that should last have to be applied first.
    Pos.storey = static_cast<int>(wParam);
    Pos.riser = Scheme().Settings.ActualStrangInd;
    LoadData();
    return 0;
  }
  // Answers 0 only when a control's value is refused, so the sender can tell whether to stay on
  // this storey.
  if (message == kMsgApplyStoreyOptions) return Apply() ? 1 : 0;
  return CDlgStoreyOptions::WindowProc(message, wParam, lParam);
}
