#pragma once
// The road from the planned scheme to a calculation: drawing the scheme into the module's hosted
// drawing through SchemeCad, asking for the component data the calculation needs, the CAD module's
// calculation and its messages in the check log.

#include "SchemaData.h"
#include "groundwork/Groundwork.h"

#include <string>

class CVxUiInterface;
namespace ui {
class CWnd;
}

namespace desknet {

// The link of one check-log entry back to the scheme symbol or project element.
struct CBqRnReportExt : gw::CAusPageInfo {
  explicit CBqRnReportExt(int message) : index(message) {}
  SchemaData::tSymbolPos pos;
  int elementId = 0;  // 0 until found
  int index = -1;
};

// SchemeCad's service object the road uses (tests set their own; null: SchemeCad's).
CVxUiInterface& SchemeUi();
void SetSchemeUi(CVxUiInterface* ui);

// Makes the module's hosted drawing current (created on first use).
void MakeDrawingCurrent();

// Non-zero when the scheme was drawn; 0 for an empty scheme or a failed drawing.
int DrawScheme(bool labels, bool keepProportion);
// The CAD module's result flag; 0 when the preparation stopped (the flag stays as it was).
int CalculateScheme(ui::CWnd* mainWindow);
// The CAD module's messages as check-log entries.
void PostSchemeMessages();
// SchemeCad's line for the check log (a warning), as the desktop module hands it SchemeCad.
void PostSchemeCheckLogLine(const std::string& text);
// A message text as the check log shows it.
std::string CleanMessageText(std::string text);
// Erases the drawn scheme, clears the CAD module's reports and all three flags.
void ResetSchemeRun();

// Wires the road into the run state (the recalculation prompt draws and calculates through it).
void InstallSchemeRoad();

}  // namespace desknet
