/*
 * Shows a modal dialog that sets the files of a working folder beside those of a backup folder and
 * copies them in a direction held per row. The grid stores no file data: it asks for each cell by
 * notification, and Serve answers from the shared list UsShownRows(), so code that changes rows,
 * filters or directions redraws the grid afterwards. OnInitDialog prepares controls and filters
 * and starts a timer; the folders are read when that timer fires. Button clicks reach OnCommand,
 * which hands the work to sync_ directly or through the methods above it.
 */
#include "UserStandardsManagerDlg.h"

#include "GridNotify.h"
#include "MainFrame.h"
#include "MarvekLib.h"
#include "Shell.h"
#include "WaitMessage.h"
#include "WndUtil.h"
#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/NamedBitmap.h"

#include <algorithm>
#include <cstring>

namespace dirur {

using namespace ui;

namespace {

constexpr const char* kImageBitmap = "IDB_IMGLIST_COPYMODE";
constexpr int kImageWidth = 15;
constexpr int kImageHeight = 14;

// The state texts of a file against the delivered version.
const char* const kStateTexts[] = {"@Dateizustand@Auslieferzustand", "@Dateidatum@neuer als Auslieferzustand",
                                   "@Dateidatum@älter als Auslieferzustand", "eigene neue Datei"};

bool Checked(HWND dialog, int id) {
  return ui::SendMessage(ui::GetDlgItem(dialog, id), BM_GETCHECK) == BST_CHECKED;
}

// Without a slash, find_last_of returns npos and npos + 1 wraps to 0, so the whole string is the
// name. "a/b.txt" gives "b.txt"; a path ending in a slash gives an empty name.
std::string FileName(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

// The library's progress window over the dialog while the files are copied.
class CCopyProgress : public IUsProgress {
 public:
  explicit CCopyProgress(CWnd* dialog) : dialog_(dialog) {}
  void Begin(int lower, int upper, const std::string& text) override {
    // Failing to create the window does not stop the copying; it only leaves range and text unset.
    // End tests the handle for the same reason.
    if (!window_.Create(dialog_)) return;
    window_.SetRange(lower, upper);
    window_.SetText(text);
    window_.Show(dialog_);
  }
  void Step() override { window_.SetPosition(++position_); }
  void End() override {
    if (window_.m_hWnd) window_.DestroyWindow();
  }

 private:
  CWnd* dialog_;
  CWaitMessage window_;
  // Begin does not reset this count, so one object serves one copy run;
  // CUserStandardsManagerDlg::Copy makes a new one each time.
  int position_ = 0;
};

}  // namespace

// The dialog keeps a pointer to the caller's backupFolder and writes the chosen folder back
// through it, so that string must outlive the dialog.
CUserStandardsManagerDlg::CUserStandardsManagerDlg(const std::string& workingFolder,
                                                   std::string& backupFolder, const std::string& revisionFile,
                                                   CWnd* parent)
    : ui::CDialogUtils(kTemplate, parent),
      backupText_(&backupFolder),
      sync_(workingFolder, backupFolder, revisionFile) {
  EnableLayout();
}

CUserStandardsManagerDlg::~CUserStandardsManagerDlg() = default;

void CUserStandardsManagerDlg::DoDataExchange(CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  DDX_Text(dx, static_cast<int>(kPathEdit), *backupText_);
}

BOOL CUserStandardsManagerDlg::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  if (HWND hwnd = ui::GetDlgItem(m_hWnd, static_cast<int>(kGrid))) grid_.SubclassGrid(hwnd);
  if (ui::CDialogLayout* layout = GetLayout()) {
    layout->AddAnchor(static_cast<int>(kGrid), ui::CDialogLayout::kGrow);
    for (UINT id : {kDirectionGroup, kFilterGroup, kChooseFolder, kPathEdit, kSetBackUp, kSetDistribute,
                    kSetNone, kWorkingVersion, kBackupVersion})
      layout->AddAnchor(static_cast<int>(id), ui::CDialogLayout::kLeft);
  }

  images_.Create(kImageWidth, kImageHeight);
  if (ui::LoadBitmap(getLanguageResourceHandle(), kImageBitmap, bitmap_))
    images_.Add(bitmap_, RGB(255, 0, 255));

  // Rows take the colours of their proposed direction; only this grid's colours change.
  const COLORREF colors[8] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(225, 225, 225),
                              RGB(0, 0, 0),       RGB(0, 128, 0),     RGB(0, 0, 255),     RGB(0, 0, 0)};
  std::copy(std::begin(colors), std::end(colors), grid_.GetGridData()->colors.begin());
  // The first pass adds name, date, state and direction, the second only name, date and state.
  // This order must agree with kColDirection and kColumnsPerSide, by which Serve turns a column
  // number into a side and a part.
  for (int side = 0; side < 2; ++side) {
    grid_.AddColumn(GK_TEXT, Tr("@Dateiname@Name").c_str(), nullptr, 25, GF_READONLY, 0);
    grid_.AddColumn(GK_TEXT, Tr("Datum").c_str(), nullptr, 15, GF_READONLY, 0);
    grid_.AddColumn(GK_TEXT, Tr("@Dateizustand (original/angepasst/neu)@Zustand").c_str(), nullptr, 8,
                    GF_READONLY, 0);
    if (side == 0) {
      grid_.AddColumn(GK_INT, Tr("<=>").c_str(), nullptr, 4, 0, 0);
      grid_.SetCellType(kColDirection, -1, imageLists_, 1);
    }
  }
  grid_.SetRowHeaderWidth(2);
  SetReadOnly(this, 1, {static_cast<int>(kPathEdit)});
  // The boxes must be set before ReadFilters copies them into sync_. At opening, rows without a
  // copy direction are the one group switched off.
  for (UINT id : {kFilterBackUp, kFilterDistribute, kFilterDelivered, kFilterChanged, kFilterOwn})
    ui::SendMessage(ui::GetDlgItem(m_hWnd, static_cast<int>(id)), BM_SETCHECK, BST_CHECKED);
  ui::SendMessage(ui::GetDlgItem(m_hWnd, static_cast<int>(kFilterNone)), BM_SETCHECK, BST_UNCHECKED);
  ReadFilters();
  // Both lists live outside the dialog. Emptying them keeps the grid from drawing rows of an
  // earlier run before Start has refreshed them.
  UsShownRows().clear();
  UsFileRows().clear();
  // Reading begins from the message loop after this method has returned, so the wait for the
  // folders does not hold up the dialog's initialization.
  SetTimer(kStartTimer, kStartDelayMs);
  return TRUE;
}

void CUserStandardsManagerDlg::OnTimer(UINT_PTR id) {
  if (id != kStartTimer) {
    ui::CDialogUtils::OnTimer(id);
    return;
  }
  // Stopped before Start, because Start may open a message box or the folder dialog, whose message
  // loops would deliver further ticks and run it again.
  KillTimer(kStartTimer);
  Start();
}

void CUserStandardsManagerDlg::Start() {
  CWaitCursor wait;
  sync_.ReadRevisionFiles();
  if (sync_.BackupFolderMissing()) AskForBackupFolder();
  // Needed after Cancel and when no question was asked. If a folder was just chosen,
  // ChooseBackupFolder has already refreshed and this repeats it.
  sync_.Refresh();
  UpdateControls();
}

void CUserStandardsManagerDlg::AskForBackupFolder() {
  if (os::AfxMessageBox(Tr(kUsChooseFolderFirst), os::MB_OKCANCEL | os::MB_ICONINFORMATION) == os::IDOK)
    ChooseBackupFolder();
}

void CUserStandardsManagerDlg::ChooseBackupFolder() {
  UpdateData(TRUE);
  CFolderDialog dialog(Tr("Verzeichnis wählen").c_str(), sync_.Folder(kUsBackup).c_str(), nullptr, 0x51);
  if (dialog.DoModal() != IDOK) return;
  // The caller's string then takes the folder as sync_ holds it, not the raw choice. That happens
  // before UpdateControls, whose UpdateData(FALSE) shows the string in the path field. The
  // revision files are read again because one of the two folders is now different.
  sync_.SetBackupFolder(dialog.m_chosenFolder);
  *backupText_ = sync_.Folder(kUsBackup);
  sync_.ReadRevisionFiles();
  sync_.Refresh();
  UpdateControls();
}

void CUserStandardsManagerDlg::Copy() {
  CCopyProgress progress(this);
  // Without a backup folder the user is asked for one, but the copy is not repeated; it takes
  // another press of the button.
  if (sync_.Copy(&progress) == CUserStandardsSync::CopyResult::NoBackupFolder) AskForBackupFolder();
  UpdateControls();
}

// Turns the grid's selection into a row range. If one end is negative it takes the other's value,
// so 3 and -1 become 3 and 3. If both are negative the current row is used, and when that is
// negative too, nothing changes.
void CUserStandardsManagerDlg::SetSelectedDirection(int32_t direction) {
  int anchor = -1, end = -1;
  grid_.GetSelColumns(&anchor, &end);
  // Without a block the current row is the selection.
  if (anchor < 0) anchor = end;
  if (end < 0) end = anchor;
  if (anchor < 0) anchor = end = grid_.GetCurRow();
  if (anchor < 0) return;
  sync_.SetDirection(anchor, end, direction);
  grid_.RedrawCells(-1, -1);
}

// Only copies the boxes into sync_.filter. The shown rows follow when OnCommand calls
// sync_.Filter().
void CUserStandardsManagerDlg::ReadFilters() {
  sync_.filter.backUp = Checked(m_hWnd, kFilterBackUp);
  sync_.filter.distribute = Checked(m_hWnd, kFilterDistribute);
  sync_.filter.none = Checked(m_hWnd, kFilterNone);
  sync_.filter.delivered = Checked(m_hWnd, kFilterDelivered);
  sync_.filter.changed = Checked(m_hWnd, kFilterChanged);
  sync_.filter.own = Checked(m_hWnd, kFilterOwn);
}

void CUserStandardsManagerDlg::UpdateControls() {
  SetDlgItemText(static_cast<int>(kWorkingVersion), sync_.VersionLabel(kUsWorking));
  SetDlgItemText(static_cast<int>(kBackupVersion), sync_.VersionLabel(kUsBackup));
  UpdateData(FALSE);
  grid_.RedrawCells(-1, -1);
}

BOOL CUserStandardsManagerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // Only clicks are handled here; other notification codes, and ids the switch does not list, go
  // to the base class.
  if (HIWORD(wParam) != BN_CLICKED) return ui::CDialogUtils::OnCommand(wParam, lParam);
  switch (id) {
    case kChooseFolder:
      ChooseBackupFolder();
      return TRUE;
    case kCopy:
      Copy();
      return TRUE;
    case kSetBackUp:
      SetSelectedDirection(kUsBackUp);
      return TRUE;
    case kSetDistribute:
      SetSelectedDirection(kUsDistribute);
      return TRUE;
    case kSetNone:
      SetSelectedDirection(kUsNoCopy);
      return TRUE;
    case kFilterBackUp:
    case kFilterDistribute:
    case kFilterNone:
    case kFilterDelivered:
    case kFilterChanged:
    case kFilterOwn:
      ReadFilters();
      sync_.Filter();
      grid_.RedrawCells(-1, -1);
      return TRUE;
    default:
      return ui::CDialogUtils::OnCommand(wParam, lParam);
  }
}

LRESULT CUserStandardsManagerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The grid's handle is tested as well, so that before subclassing a notification with a null
  // sender is not taken for the grid's.
  if (message == WM_NOTIFY && lParam && grid_.m_hWnd &&
      reinterpret_cast<NMHDR*>(lParam)->hwndFrom == grid_.m_hWnd) {
    // The window procedure returns 0 for each grid notification; the real reply travels back in
    // cell.answer.
    Serve(*reinterpret_cast<NMGRIDCELL*>(lParam));
    return 0;
  }
  return ui::CDialogUtils::WindowProc(message, wParam, lParam);
}

void CUserStandardsManagerDlg::Serve(NMGRIDCELL& cell) {
  const auto& shown = UsShownRows();
  // A filter change can shorten the list, so the row is checked against its present size before it
  // is used as an index.
  const bool inside = cell.row >= 0 && cell.row < static_cast<int>(shown.size());
  switch (static_cast<int>(cell.code)) {
    case GN_GETVALUE: {
      cell.answer = inside && cell.data ? 1 : 0;
      if (!cell.answer) return;
      const sUsFileStruct& row = *shown[static_cast<std::size_t>(cell.row)];
      auto* value = static_cast<CGrCellValue*>(cell.data);
      // The proposed direction is the colour number for both text and background; OnInitDialog
      // filled the grid's colour table to suit.
      cell.textColor = cell.backColor = static_cast<uint8_t>(row.proposedDirection);
      if (cell.column == kColDirection) {
        value->i = row.direction;
        // Folder rows have no direction to choose, so their cell is disabled whenever its value is
        // fetched.
        grid_.EnableCells(kColDirection, cell.row, row.IsFolderRow() ? FALSE : TRUE);
        return;
      }
      const int side = cell.column < kColumnsPerSide ? kUsWorking : kUsBackup;
      const int part = side == kUsWorking ? cell.column : cell.column - kColumnsPerSide;
      std::string text;
      if (row.IsFolderRow()) {
        if (part == kColName && side == kUsWorking) text = row.path[kUsWorking];
      } else if (part == kColName) {
        text = FileName(row.path[side]);
      } else if (part == kColDate) {
        text = row.date[side];
      } else if (part == kColState && row.Exists(side)) {
        // The clamp keeps the index within the four texts: -1 gives the first and 7 the last. A
        // file that does not exist on this side gets an empty state.
        text = Tr(kStateTexts[std::clamp(row.fileState[side], 0, 3)]);
      }
      // A heap copy is needed because text is destroyed on return.
      value->text = ::strdup(text.c_str());
      return;
    }
    case GN_VALUECHANGING:
      // The value entered is not read. A change in the direction column moves the row on through
      // StepDirection, and the cell is redrawn when that returns true.
      cell.answer = 1;
      if (cell.column == kColDirection && inside && sync_.StepDirection(cell.row))
        grid_.RedrawCells(kColDirection, cell.row);
      return;
    case GN_INSERTROW:
    case GN_DELETEROWS:
      cell.answer = 0;  // the rows are the folders' files
      return;
    default:
      return;
  }
}

int RunUserStandardsManager(CUserStandardsRequest& request) {
  // Opened before the dialog is built, so that the scope covers its construction and its whole
  // run.
  CLangResourceScope scope;
  CUserStandardsManagerDlg dialog(request.programFolder, request.backupFolder, request.revisionFile,
                                  request.parent);
  return static_cast<int>(dialog.DoModal());
}

}  // namespace dirur
