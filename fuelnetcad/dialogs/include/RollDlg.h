#pragma once
// Rolling sections of the gas dialogs: a section button (CRollDlgButton) rolls its page (CRollDlg)
// open below its header and moves the controls after it; an on/off button (COnOffButton) for the
// dialogs' pin and centre switches.

#include "DllDialog.h"
#include "ui/Controls.h"
#include "ui/Defs.h"
#include "ui/Gdi.h"

#include <cstdint>
#include <string>

namespace fuelnet {

enum : ui::UINT {
  WM_ROLLDLG_OPEN = ui::WM_USER + 305,     // to a section button: open when closed
  WM_ROLLDLG_CLOSE = ui::WM_USER + 306,    // to a section button: close when open
  WM_EXDIALOG_GROW = ui::WM_USER + 307,    // to the dialog: grow by wParam x lParam pixels
  WM_EXDIALOG_SHRINK = ui::WM_USER + 308,  // to the dialog: shrink by wParam x lParam pixels
};

// A toggle button: a press switches it on, a press and release on an on button switch it off; every
// release posts the button's command to the parent.
class COnOffButton : public ui::CButton {
 public:
  void setBitmap(int id);
  void setOn(int state);
  int isOn() const { return on; }
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // The face in the on colour with a sunken frame while on, raised while off; its bitmap and caption.
  void OnPaint(ui::CDC* dc) override;

  int pressed = 0;
  int on = 0;
  int releaseTurnsOff = 0;
  int sound = 0;  // no dialog of the module sets it; nothing is played
  uint32_t onColor = 170 | 170 << 8 | 255u << 16;
  ui::UINT lastDrawState = 0;
  int bitmapId = 0;
};

class CRollDlg;

// A section button: its header toggles its page.
class CRollDlgButton : public ui::CButton {
 public:
  // False while open; otherwise the page is measured and becomes the section's page.
  bool setPage(CRollDlg* page);
  CRollDlg* getPage() const { return page; }
  // The page's size from its template: width into pageWidth, height into extraHeight (0 x 0 when the
  // template cannot be found).
  void measurePage();
  bool rollOpen();
  bool rollClose();
  bool isOpen() const { return open != 0; }
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // The header: a 3D frame, the caption and the arrow of the section's state (none while disabled).
  void OnPaint(ui::CDC* dc) override;

  int firstPaint = 1;
  int pressed = 0;
  int pressedOnHeader = 0;
  int open = 0;
  int headerHeight = 20;
  int widthBeforeOpening = 0;
  int pageWidth = 0;
  int extraHeight = 0;
  int rolledHeight = 0;
  int unused = 20;
  CRollDlg* page = nullptr;  // not owned
  int widenToPage = 0;
  int sound = 0;  // no dialog of the module sets it; nothing is played

 private:
  // The header height from the button's first paint.
  void settleHeader();
  void moveFollowingSiblings(int dy);
  bool inHeader(ui::LPARAM point) const;
};

// A section page, made as a hidden child of its section button.
class CRollDlg : public CDllDialog {
 public:
  CRollDlg(const std::string& templateName, ui::CWnd* parent, os::HINSTANCE resourceModule);
  CRollDlg(ui::UINT templateId, ui::CWnd* parent, os::HINSTANCE resourceModule);

  ui::BOOL Create(ui::CWnd* owner);
  ui::BOOL OnInitDialog() override;
  void OnCancel() override;
  ui::BOOL PreTranslateMessage(ui::MSG* msg) override;
  ui::UINT getTemplateId() const { return templateId; }
  const std::string& getTemplateName() const { return templateName; }
  os::HINSTANCE getResourceModule() const { return resourceModule; }

 protected:
  std::string templateName;
  ui::UINT templateId = 0;
  ui::CWnd* owner = nullptr;
  os::HINSTANCE resourceModule = nullptr;
  int spare = 0;
};

// The base of the gas dialogs' section pages: its data go to the controls when it opens and back to
// its members when its window ends, so a closed section keeps what was entered.
class mvkBauteilSubDialog : public CRollDlg {
 public:
  mvkBauteilSubDialog(ui::UINT templateId, ui::CWnd* parent) : CRollDlg(templateId, parent, nullptr) {}
  ui::BOOL OnInitDialog() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  int value = 0;
};

}  // namespace fuelnet
