#pragma once
// The base of the scheme planner's modeless windows. Such a dialog floats over the main window or sits
// inside a part window of the desktop ("DesktopPartWnd"); there it hands mouse input on its empty
// areas to the part window and stays open on Escape.

#include "ui/DialogUtils.h"

class CModelessDialog : public ui::CDialogUtils {
 public:
  // Uses the module's help contexts and position store.
  explicit CModelessDialog(ui::UINT templateId, ui::CWnd* parent = nullptr);

  ui::BOOL PreTranslateMessage(ui::MSG* msg) override;
  void OnCancel() override;

  // The part window that holds the dialog; null while floating or not looked up yet.
  ui::HWND GetHostPartWnd() const { return host_; }
  bool IsHostLookedUp() const { return hostLookedUp_; }

 private:
  void LookUpHost();
  // A point on the dialog itself, a disabled control or a plain static control.
  bool PassesThrough(ui::POINT screen) const;

  bool hostLookedUp_ = false;
  ui::HWND host_ = nullptr;
};
