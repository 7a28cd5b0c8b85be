// The network capture as the module's commands call it: with the module's wait message and the wait
// cursor; the capture itself shows nothing.
#include "NetCapture.h"

#include "MarvekLib.h"
#include "ReportUtil.h"
#include "WaitMessage.h"
#include "cad/Database.h"
#include "ui/App.h"
#include "ui/Cursor.h"

int mvkNetErfassung::erfasseBauteile(const std::vector<std::string>& handles) {
  if (handles.empty()) return erfasseBauteile(handles, {});
  CWaitMessage* wait = mvkWaitMessageHolder::getInstance()->get();
  wait->SetText(getLangText("Bauteile erfassen..."));
  wait->Show(ui::AfxGetMainWnd());
  return erfasseBauteile(handles, [wait](int percent) { wait->SetProzent(percent); });
}

bool mvkNetErfassung::writeAllToDrawing() {
  ui::CWaitCursor wait;
  return writeAllToDrawing(cad::workingDatabase());
}
