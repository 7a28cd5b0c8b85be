/*
 * Edits the height of a closure: the dialog starts with its mode and given height, and the
 * callback passed to runComponentDialog stores both back.
 */
#include "AbschlussDlg.h"

#include "Abschluss.h"
#include "ComponentDialogs.h"

int editAbschluss(Abschluss& closure, ui::CWnd* parent) {
  CAbschlussDlg dialog(componentDialogParent(parent));
  dialog.title = componentDialogTitle(closure.getDisplayName());
  dialog.setHeightFrom(closure, closure.heightMode, closure.givenHeight);
  return runComponentDialog(closure, dialog,
                            [&] { dialog.storeHeight(closure.heightMode, closure.givenHeight); });
}
