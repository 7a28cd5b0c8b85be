/*
 * Runs each modal dialog in the same steps: enter the language resource scope, build the dialog,
 * hand over its input, and turn the result of DoModal into a plain return value. The scope is
 * declared before the dialog, so it is left only after the dialog has been destroyed. Some dialogs
 * work directly on the caller's data, while the radiator and manifold data are written back here
 * after OK.
 */
#include "PlannerDialogs.h"

#include "DlgCopyStorey.h"
#include "DlgCopyStrang.h"
#include "DlgFbhVerteiler.h"
#include "DlgSectionData.h"
#include "DlgSymbolData.h"
#include "MarvekLib.h"

#include <span>

bool RunCopyStoreyDialog(CStrangSchema& scheme, int storey, int riser, ui::CWnd* parent) {
  CLangResourceScope resources;
  CDlgCopyStorey dialog(scheme, parent);
  dialog.SourceStorey = storey;
  dialog.Riser = riser;
  return dialog.DoModal() == ui::IDOK;
}

bool RunCopyStrangDialog(CStrangSchema& scheme, int riser, ui::CWnd* parent) {
  CLangResourceScope resources;
  CDlgCopyStrang dialog(scheme, parent);
  dialog.SourceStrang = riser;
  return dialog.DoModal() == ui::IDOK;
}

bool RunSectionDialog(CStrangSchema& scheme, int storey, int riser, int riserPart, ui::CWnd* parent) {
  CLangResourceScope resources;
  CDlgSectionData dialog(scheme, parent);
  dialog.Storey = storey;
  dialog.Strang = riser;
  dialog.StrangPart = riserPart;
  const bool ok = dialog.DoModal() == ui::IDOK;
  // Sections changed before a cancel still count, so the caller learns of them.
  return ok || dialog.Modified;
}

bool RunRadiatorDialog(SchemaData::tSymbol& symbol, double flowTemp, double returnTemp, ui::CWnd* parent) {
  CLangResourceScope resources;
  // This is the shared template itself, not a copy: values loaded from a symbol stay in it after
  // the dialog, even on cancel.
  RadiatorRecord& radiator = ModuleRadiatorTemplate();
  // Data of any other size, including none, is not read, and the dialog starts from the template's
  // values.
  if (symbol.Extra.size() == RadiatorRecord::kSize) radiator.FromBytes(symbol.Extra);
  CDlgRadiatorBq dialog(parent);
  dialog.FlowTemp = flowTemp;
  dialog.ReturnTemp = returnTemp;
  if (dialog.DoModal() != ui::IDOK) return false;
  const std::vector<uint8_t> bytes = radiator.ToBytes();
  std::copy(bytes.begin(), bytes.end(), symbol.RadiatorBytes());
  return true;
}

bool RunGasMeterDialog(SchemaData::tSymbol& symbol, ui::CWnd* parent) {
  CLangResourceScope resources;
  // The dialog works on the symbol itself, so nothing is copied back after OK.
  CDlgGasMeterOptions dialog(symbol, parent);
  return dialog.DoModal() == ui::IDOK;
}

bool RunHotWaterTankDialog(SchemaData::tSymbol& symbol, ui::CWnd* parent) {
  CLangResourceScope resources;
  CDlgHotWaterTank dialog(symbol.HotWaterTank(), parent);
  return dialog.DoModal() == ui::IDOK;
}

int RunManifoldListDialog(const std::vector<std::string>& names, ui::CWnd* parent) {
  CLangResourceScope resources;
  CDlgFHManifoldList dialog(parent);
  dialog.Names = names;
  return dialog.DoModal() == ui::IDOK ? dialog.Chosen : -1;
}

bool OpenManifoldDialog(ui::CWnd* parent, FHManifoldRecord& record, double supplyTemp, double returnTemp) {
  CLangResourceScope resources;
  CFbhVerteiler dialog(parent);
  dialog.Record = record;
  dialog.SupplyTemp = supplyTemp;
  dialog.ReturnTemp = returnTemp;
  // Returning before the assignment below leaves the caller's record untouched on cancel.
  if (dialog.DoModal() != ui::IDOK) return false;
  record = dialog.Record;
  return true;
}
