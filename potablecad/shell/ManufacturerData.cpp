/*
 * Prepares the manufacturer data once per session behind a wait message: module records, then the
 * catalogue list, then the drawing data and reports. It returns 1 when the module is ready, also
 * on repeated calls, and 0 when no catalogue was found.
 */
#include "ManufacturerData.h"

#include "CatalogList.h"
#include "DllDialog.h"
#include "DrawingData.h"
#include "NetModelHooks.h"
#include "PotableCadApp.h"
#include "PotableReportTree.h"
#include "PotableReports.h"
#include "ReportUtil.h"
#include "WaitMessage.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Cursor.h"

#include <string>

namespace {

void ManufacturerDataProgress(int percent) {
  mvkWaitMessageHolder::getInstance()->get()->SetProzent(percent);
}

}  // namespace

int initManufacturerData() {
  if (isModuleInitialised()) return 1;
  ui::CWaitCursor waitCursor;
  CWaitMessage* wait = mvkWaitMessageHolder::getInstance()->get();
  wait->SetText(langText("Herstellerdaten werden initialisiert..."));
  ManufacturerDataProgress(0);
  wait->Show(ui::AfxGetMainWnd());
  createModuleRecords();
  ManufacturerDataProgress(30);
  static mvkCatalogEntry defaultCatalog;
  buildCatalogList("DIN1988", "RS_TW", defaultCatalog);
  if (getCatalogList().empty()) {
    // The wait message is hidden before the box opens. The initialised flag stays unset on this
    // path, so a later call tries again.
    mvkWaitMessageHolder::getInstance()->hide();
    std::string text;
    mvkLoadString(text, kManufacturerDataNoCatalogText);
    mvkMessageBox(text, os::MB_ICONINFORMATION);
    return 0;
  }
  ManufacturerDataProgress(60);
  // Set before the drawing data is read, so code called from there already finds the module
  // initialised.
  setModuleInitialised(true);
  ManufacturerDataProgress(80);
  initDrawingData();
  installTwSpeicherReport();
  registerReportTree();
  ManufacturerDataProgress(100);
  mvkWaitMessageHolder::getInstance()->hide();
  return 1;
}
