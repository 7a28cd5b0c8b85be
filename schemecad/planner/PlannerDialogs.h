#pragma once
// The planner's modal dialogs as the assistant's commands run them: each within the module's language
// resources, on the scheme's data.

#include "FHManifoldRecord.h"
#include "SchemaData.h"

#include <string>
#include <vector>

class CStrangSchema;
namespace ui {
class CWnd;
}

// True when the copy was made.
bool RunCopyStoreyDialog(CStrangSchema& scheme, int storey, int riser, ui::CWnd* parent);
bool RunCopyStrangDialog(CStrangSchema& scheme, int riser, ui::CWnd* parent);
// The section of a riser (storey below 0; riserPart 1 its branch at the manifold), of a cell, or with
// riser below 0 of the symbol at CurrentSectionPos (set pos and part first). True when it ended with
// OK or changed a section.
bool RunSectionDialog(CStrangSchema& scheme, int storey, int riser, int riserPart, ui::CWnd* parent);
// The radiator dialog on the symbol's radiator data (the module's template when it has none); on OK
// the data go into the symbol.
bool RunRadiatorDialog(SchemaData::tSymbol& symbol, double flowTemp, double returnTemp, ui::CWnd* parent);
bool RunGasMeterDialog(SchemaData::tSymbol& symbol, ui::CWnd* parent);
bool RunHotWaterTankDialog(SchemaData::tSymbol& symbol, ui::CWnd* parent);
// The index of the manifold chosen, -1 when cancelled.
int RunManifoldListDialog(const std::vector<std::string>& names, ui::CWnd* parent);
// The floor-heating manifold dialog on a copy of the record with the design temperatures; on
// "Beenden" the edited record is handed back and the result is true.
bool OpenManifoldDialog(ui::CWnd* parent, FHManifoldRecord& record, double supplyTemp, double returnTemp);
