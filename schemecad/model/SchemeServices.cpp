/*
 * Keeps the program-wide hooks of the scheme code: one module per net type, a sink for warnings
 * and one for the check log. They start out null and have to be registered before they have any
 * effect. Separately, it rebuilds the lists of drawn blocks that belong to each consumption unit.
 */
#include "SchemeServices.h"

#include "BqRnModuleExports.h"
#include "StrangSchema.h"

using namespace SchemaData;

namespace {

// Returns the slot by reference, so it serves both reading and writing. The index is not checked
// here; callers ask knownNetType first.
CBqRnModuleExports*& registeredModule(int netType) {
  static CBqRnModuleExports* modules[3] = {nullptr, nullptr, nullptr};
  return modules[netType];
}

bool knownNetType(int netType) {
  return netType >= 0 && netType < 3;
}

SchemeWarningSink& warningSink() {
  static SchemeWarningSink sink = nullptr;
  return sink;
}

SchemeCheckLogSink& checkLogSink() {
  static SchemeCheckLogSink sink = nullptr;
  return sink;
}

}  // namespace

void RegisterSchemeModule(CBqRnModuleExports* module, int netType) {
  // Only the pointer is kept, so the module has to live until it is replaced, for instance by
  // nullptr.
  if (knownNetType(netType)) registeredModule(netType) = module;
}

CBqRnModuleExports* RegisteredSchemeModule(int netType) {
  return knownNetType(netType) ? registeredModule(netType) : nullptr;
}

CVxRnModuleExports* RegisteredSchemeExports(int netType) {
  CBqRnModuleExports* module = RegisteredSchemeModule(netType);
  return module ? module->m_pExports : nullptr;
}

// Storeys in order, the cells each storey has in riser order, left side before right.
void AssignConsumUnitEntities(CStrangSchema& scheme) {
  // Emptied first, so that a repeated call does not add the same blocks twice.
  for (tConsumUnit& unit : scheme.ConsumUnits) unit.Entities.RemoveAll();
  for (int s = 0; s < scheme.GetStoreyCount(); ++s) {
    CArrayEx<tStrang>& cells = scheme.GetStorey(s).Cells;
    for (int r = 0; r < cells.GetSize(); ++r)
      for (int side : {kLeft, kRight})
        for (const tSymbol& symbol : cells[r].GetSide(side).Symbols) {
          // Skips symbols without a unit and symbols that have no block in the drawing.
          if (!symbol.ConsumUnitId || symbol.Drawing.BlockRefId.isNull()) continue;
          for (tConsumUnit& unit : scheme.ConsumUnits)
            if (unit.Id == symbol.ConsumUnitId) unit.Entities.Add(symbol.Drawing.BlockRefId);
        }
  }
}

void SetSchemeWarningSink(SchemeWarningSink sink) {
  warningSink() = sink;
}

void ShowSchemeWarning(const std::string& text) {
  // Without a sink the text is dropped.
  if (warningSink()) warningSink()(text);
}

void SetSchemeCheckLogSink(SchemeCheckLogSink sink) {
  checkLogSink() = sink;
}

SchemeCheckLogSink GetSchemeCheckLogSink() {
  return checkLogSink();
}

void PostSchemeCheckLog(const std::string& text) {
  if (checkLogSink()) checkLogSink()(text);
}
