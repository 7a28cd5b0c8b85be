#pragma once
// The base of every dialog of a CAD module: the module's language resources are current while it runs,
// and its context help ids come from its template id. Helpers for strings and dialog controls.

#include "ModuleStrings.h"
#include "ui/Dialog.h"

#include <string>

class CDllDialog : public ui::CDialog {
 public:
  // The help id is the template id.
  explicit CDllDialog(ui::UINT templateId, ui::CWnd* parent = nullptr);

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  intptr_t DoModal() override;

 protected:
  // The program's help for the dialog (its help button, F1): the program's context help (command 9
  // to the main window), which shows the topic of the dialog's help id or the help file's page that
  // says there is none.
  void ShowProgramHelp();
};

// Nothing happens when the dialog has no control of that id.
void showDlgItem(ui::CWnd* dialog, int id, bool show);
void enableDlgItem(ui::CWnd* dialog, int id, bool enable);
void setDlgItemReadOnly(ui::CWnd* dialog, int id, bool readOnly);
