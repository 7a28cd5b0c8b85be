/*
 * Shows the scheme in a resizable preview dialog from which it can be plotted or saved as a
 * drawing. The page count and the proportion check box belong to the owning CSchemeView:
 * DoDataExchange moves them between it and the controls, and both plotting and closing wait for
 * that transfer to succeed. OnInitDialog puts the view control over the frame item, sets the
 * anchors and restores the last window place, which WindowProc stores when the window is
 * destroyed.
 */
#include "DlgCadView.h"

#include "DeskApp.h"
#include "DeskParameters.h"
#include "SchemeView.h"
#include "WndUtil.h"
#include "viewkit/GsCtrl.h"

#include "MarvekLib.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "os/Registry.h"
#include "ui/App.h"
#include "ui/DialogBuilder.h"
#include "ui/FileDialog.h"

namespace desknet {

// The owner is kept by reference and written to on closing, so it must outlive the dialog.
CDlgCadView::CDlgCadView(CSchemeView& owner) : ui::CDialogUtils(0, &owner), owner_(owner) {
  EnableLayout();
}

CDlgCadView::~CDlgCadView() {
  // The view comes from createInstance and so goes back through destroyInstance, not through
  // delete.
  mvkGsCtrl::destroyInstance(view_);
}

std::vector<uint8_t> CDlgCadView::Template() {
  using ui::DialogItemTemplate;
  // Shared by the visible items. The save button spells out its style without WS_VISIBLE and so
  // starts hidden.
  const ui::DWORD child = ui::WS_CHILD | ui::WS_VISIBLE;
  ui::DialogTemplate layout;
  layout.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_THICKFRAME | ui::DS_SETFONT;
  layout.cx = 463;
  layout.cy = 300;
  layout.title = DeskTr("Plot-Voransicht");
  layout.pointSize = 8;
  layout.face = "MS Shell Dlg";
  layout.items = {
      DialogItemTemplate{child | ui::WS_TABSTOP, 0, 8, 5, 47, 14, kPlot, "Button", DeskTr("Plotten...")},
      DialogItemTemplate{child | ui::WS_TABSTOP | ui::BS_AUTOCHECKBOX, 0, 64, 5, 125, 14, kKeepProportion,
                         "Button", DeskTr("DIN-Seitenverhältnis beibehalten")},
      DialogItemTemplate{child | ui::SS_RIGHT, 0, 217, 5, 65, 14, kSplitLabel, "Static",
                         DeskTr("Druck aufteilen:")},
      DialogItemTemplate{child | ui::WS_TABSTOP | ui::WS_BORDER | ui::ES_NUMBER, 0, 287, 6, 19, 13, kPages,
                         "Edit", ""},
      DialogItemTemplate{child, 0, 309, 5, 55, 14, kPagesLabel, "Static", DeskTr("Seite(n)")},
      DialogItemTemplate{ui::WS_CHILD | ui::WS_TABSTOP, 0, 410, 5, 47, 14, kSave, "Button",
                         DeskTr("Speichern...")},
      DialogItemTemplate{child, 0, 0, 23, 463, 276, kFrame, "Static", ""},
  };
  return ui::BuildDialogTemplate(layout);
}

std::string CDlgCadView::PositionKey() {
  CDeskApp* app = DeskApp();
  std::string key = app ? app->settingsKey : std::string();
  // "<settings>\<module>\..\WindowPlacement": beside the module's own key.
  while (!key.empty() && key.back() == '\\') key.pop_back();
  // Cuts the last part off the key: "Software\Desk\Heating\" becomes "Software\Desk\" and then
  // "Software\Desk\WindowPlacement". The trailing backslashes must go first, or only an empty part
  // would be cut. Without an app the key is just "WindowPlacement".
  const size_t last = key.rfind('\\');
  key = last == std::string::npos ? std::string() : key.substr(0, last + 1);
  return key + "WindowPlacement";
}

ui::BOOL CDlgCadView::OnInitDialog() {
  CDialogUtils::OnInitDialog();
  // The view control takes the frame's place.
  view_ = mvkGsCtrl::createInstance(kFrame + 100, this);
  if (view_) {
    const ui::RECT frame = GetItemRect(kFrame);
    view_->MoveWindow(&frame);
  }
  // The anchors are set once the view has its place and before the window is moved further down.
  // The view gets the same anchor value as the frame it covers, so both resize alike.
  if (ui::CDialogLayout* layout = GetLayout()) {
    layout->Capture();
    layout->SetItemAnchor(kFrame, 16);
    for (ui::UINT id : {kSplitLabel, kPagesLabel, kPages}) layout->SetItemAnchor(static_cast<int>(id), 5);
    if (view_) layout->SetAnchor(view_->m_hWnd, 16);
  }
  // Without a stored place the dialog lies inside the main window, 10 pixels in at the sides and
  // 15 at top and bottom. A main window of 0,0,800,600 gives 10,15,790,585, and the same rectangle
  // stands in when there is no main window.
  if (!RestoreWndPosition(this, os::HKEY_CURRENT_USER, PositionKey().c_str(), kPositionValue, 0)) {
    ui::RECT main{0, 0, 800, 600};
    if (ui::CWnd* frame = ui::AfxGetMainWnd(); frame && frame->m_hWnd) frame->GetWindowRect(&main);
    const int width = main.right - main.left - 20, height = main.bottom - main.top - 30;
    const ui::RECT placed{main.left + 10, main.top + 15, main.left + 10 + width, main.top + 15 + height};
    MoveWindow(&placed);
  }
  if (view_) {
    view_->disableViewOptions(-1, 3, false);
    view_->setViewpoint(-1, 0, false);
    view_->setViewStyle(-1, 5, false);
    view_->updateViews();
  }
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CDlgCadView::DoDataExchange(ui::CDataExchange* dx) {
  CDialogUtils::DoDataExchange(dx);
  ui::DDX_Check(dx, kKeepProportion, owner_.keepProportion);
  ui::DDX_Text(dx, kPages, owner_.pageCount);
  // The check follows the exchange of the same field. A count of 0 or 100 makes UpdateData fail,
  // which stops plotting and keeps the dialog open.
  ui::DDV_MinMaxInt(dx, owner_.pageCount, 1, 99);
}

void CDlgCadView::OnPlot() {
  // Printing reads the owner's fields, so the controls must be taken over first.
  if (!UpdateData(ui::TRUE)) return;
  owner_.OnFilePrint();
}

void CDlgCadView::OnSaveDrawing() {
  // Runs before the file dialog, so the drawing is brought up to date even if the user then
  // cancels.
  owner_.StoreSchemeInDrawing();
  const std::string key = Desk().key;
  ui::CFileDialog dialog(ui::FALSE, "dwg", key + ".dwg",
                         ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY | ui::OFN_ENABLESIZING,
                         DeskTr("Zeichnungsdateien|*.dwg;*.dwt|"), this);
  dialog.m_title = DeskTr("Zeichnung speichern");
  if (dialog.DoModal() != ui::IDOK) return;
  // The desk key serves twice: as the name of the hosted drawing and, with ".dwg", as the
  // suggested file name.
  if (!SaveHostedDrawing(key, dialog.GetPathName()))
    os::MessageBox(nullptr, DeskTr("Ein Fehler ist aufgetreten!"), "", os::MB_OK | os::MB_ICONERROR);
}

void CDlgCadView::OnOK() {
  // OK takes the cancel path, so both ways out store the controls and both are refused while the
  // page count is invalid.
  OnCancel();
}

void CDlgCadView::OnCancel() {
  // The controls go into the owner before the dialog ends (its controls go before its own window);
  // a page count out of range keeps it open.
  if (UpdateData(ui::TRUE)) CDialogUtils::OnCancel();
}

ui::BOOL CDlgCadView::OnCmdMsg(ui::UINT id, int code) {
  if (id == kPlot) return OnPlot(), ui::TRUE;
  if (id == kSave) return OnSaveDrawing(), ui::TRUE;
  return CDialogUtils::OnCmdMsg(id, code);
}

ui::LRESULT CDlgCadView::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The place is kept for next time.
  if (message == ui::WM_DESTROY)
    StoreWndPosition(this, os::HKEY_CURRENT_USER, PositionKey().c_str(), kPositionValue);
  // The base call comes last: at WM_DESTROY the window still has the rectangle that is to be
  // stored.
  return CDialogUtils::WindowProc(message, wParam, lParam);
}

bool SaveHostedDrawing(const std::string& name, const std::string& path) {
  using SaveDb = bool (*)(const char*, const char*);
  // GetModuleHandle finds a module that is already loaded and does not load one. Without the host
  // or its export the result is false, as for a failed save. SaveDb must match the export's
  // signature, since the cast checks nothing.
  os::HMODULE host = os::GetModuleHandle("HostRunner_2k3x32.so");
  auto save = host ? reinterpret_cast<SaveDb>(os::GetProcAddress(host, "saveDbToDwg")) : nullptr;
  return save && save(name.c_str(), path.c_str());
}

}  // namespace desknet
