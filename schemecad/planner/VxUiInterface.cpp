/*
 * Passes the desktop modules' calls on to the planner: opening its windows, drawing the scheme,
 * finding symbols and taking over radiator data. A module has to be registered under its net type
 * before the assistant can open, because OpenSchemeAssistant first asks GetExports for it. Opening
 * the assistant also records the net type that CurrentSchemeNetType reports. The symbol queries
 * share one walk over storeys, risers and sides, so they agree on which match comes first.
 */
#include "VxUiInterface.h"

#include "BqRnModuleExports.h"
#include "DataTree.h"
#include "DlgSchemaAssistent.h"
#include "DlgSchemaOptions.h"
#include "DlgStoreyOptions.h"
#include "DrawContext.h"
#include "Heizkoerper.h"
#include "MarvekLib.h"
#include "SchemeEntityUtils.h"
#include "SchemeServices.h"
#include "StrangSchema.h"

using namespace SchemaData;

namespace {

int& currentNetType() {
  static int netType = -1;
  return netType;
}

// Storeys in order, the cells each storey has in riser order, left side before right; stops when
// visit answers true.
template <class Visit>
bool visitSides(CStrangSchema& scheme, Visit visit) {
  for (int s = 0; s < scheme.GetStoreyCount(); ++s) {
    // The cell count is taken per storey, so storeys may have different numbers of risers.
    CArrayEx<tStrang>& cells = scheme.GetStorey(s).Cells;
    for (int r = 0; r < cells.GetSize(); ++r)
      for (int side : {kLeft, kRight})
        if (visit(s, r, side, cells[r].GetSide(side))) return true;
  }
  return false;
}

// Clears the position before searching, so a miss leaves it cleared. The first match in visiting
// order ends the walk, and the position takes the symbol's own Slot, not its index in the list.
template <class Match>
int findSymbol(CStrangSchema& scheme, SchemaData::tSymbolPos& pos, Match match) {
  pos.Clear();
  return visitSides(scheme, [&](int storey, int riser, int side, tStrangSide& symbols) {
    for (const tSymbol& symbol : symbols.Symbols)
      if (match(symbol)) {
        pos.Set(storey, riser, side, symbol.Slot);
        return true;
      }
    return false;
  });
}

}  // namespace

int CurrentSchemeNetType() {
  return currentNetType();
}

std::string LabelAttributeText(const std::string& text) {
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a full CR LF pair turns into a blank; a lone CR or LF inside the text stays.
    // "Haus\r\nWest \r\n" becomes "Haus West" once the two blanks at the end are cut.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      line += ' ';
      ++i;
    } else {
      line += text[i];
    }
  }
  const size_t end = line.find_last_not_of(" \t\r\n\v\f");
  // A text of nothing but white space has no last character to keep and becomes empty.
  line.erase(end == std::string::npos ? 0 : end + 1);
  return line;
}

// Never freed: desktop modules still unregister while the process ends.
CVxUiInterface* CVxUiInterface::GetImplPtr() {
  static CVxUiInterface* const instance = new CVxUiInterface();
  return instance;
}

CVxUiInterface::~CVxUiInterface() = default;

// The caller owns the window made.
CModelessDialog* CVxUiInterface::OpenSchemeAssistant(CStrangSchema& scheme, ui::CWnd* parent) {
  if (!GetExports(scheme.GetNetType())) return nullptr;
  // Declared before the dialog, so it spans construction and Create and ends only after a failed
  // dialog has been destroyed.
  CLangResourceScope resources;
  auto dialog = std::make_unique<CDlgSchemaAssistent>(scheme, parent);
  // Set before Create, so that code running while the window is made already sees the new net
  // type.
  currentNetType() = scheme.GetNetType();
  if (!dialog->Create(CDlgSchemaAssistent::IDD, parent)) return nullptr;
  // Ownership passes to the caller only once the window exists; until then the unique_ptr deletes
  // the dialog on failure.
  return dialog.release();
}

// The docked options of the scheme's net type; the caller owns the window.
CModelessDialog* CVxUiInterface::OpenSchemeOptions(CStrangSchema& scheme, ui::CWnd* parent) {
  CLangResourceScope resources;
  std::unique_ptr<CDlgSchemaOptionsBase> dialog(MakeSchemeOptionsDialog(scheme, true, parent));
  if (!dialog || !dialog->Create(dialog->GetTemplateId(), parent)) return nullptr;
  return dialog.release();
}

ui::CDialogUtils* CVxUiInterface::OpenStoreyOptions(CStrangSchema& scheme, ui::CWnd* parent) {
  CLangResourceScope resources;
  auto dialog = std::make_unique<CDlgStoreyOptionsBq>(scheme, parent);
  if (!dialog->Create(CDlgStoreyOptionsBq::IDD, parent)) return nullptr;
  return dialog.release();
}

// The desktop never asks for a placement.
int CVxUiInterface::DrawScheme(CStrangSchema& scheme, int labelSymbols, int titleArgument) {
  return DrawRiserScheme(&scheme, labelSymbols, 0, titleArgument) ? 1 : 0;
}

int CVxUiInterface::UpdateSchemeExtents() {
  return ClearSchemeDrawing() ? 1 : 0;
}

int CVxUiInterface::FindSymbolOfType(CStrangSchema& scheme, int type, tSymbolPos& pos) {
  return findSymbol(scheme, pos, [type](const tSymbol& symbol) { return symbol.Type == type; }) ? 1 : 0;
}

int CVxUiInterface::FindSymbolByBqId(CStrangSchema& scheme, int id, tSymbolPos& pos) {
  // A negative id is refused, since the search would otherwise match a symbol whose Pin holds the
  // same negative value.
  if (id < 0) {
    pos.Clear();
    return 0;
  }
  return findSymbol(scheme, pos, [id](const tSymbol& symbol) { return symbol.Pin == id; }) ? 1 : 0;
}

int CVxUiInterface::CollectSchemeEntities(cad::ObjectId id, tSymbolPos& pos) {
  // The leading :: selects the free function; without it the method would call itself without end.
  // PrepareDrawing relies on the same.
  return ::CollectSchemeEntities(id, pos) ? 1 : 0;
}

int CVxUiInterface::Reserved() {
  return 0;
}

// On the title block the driver drew last.
int CVxUiInterface::SetLabelAttribute(const std::string& tag, const std::string& text) {
  return SetAttributeText(drawContext().titleBlock, tag, LabelAttributeText(text)) ? 1 : 0;
}

int CVxUiInterface::RegisterModule(CBqRnModuleExports* module, int netType) {
  RegisterSchemeModule(module, netType);
  // Returned whether or not the net type was accepted, so the result does not report success.
  return netType;
}

CBqRnModuleExports* CVxUiInterface::GetModule(int netType) {
  return RegisteredSchemeModule(netType);
}

CVxRnModuleExports* CVxUiInterface::GetExports(int netType) {
  CBqRnModuleExports* module = GetModule(netType);
  return module ? module->m_pExports : nullptr;
}

void CVxUiInterface::CollectRadiatorIds(CStrangSchema& scheme, CArrayEx<int>& ids) {
  visitSides(scheme, [&ids](int, int, int, tStrangSide& side) {
    // Radiators whose Pin is 0 or negative are passed over. The visitor answers false on each side
    // so that the walk covers the whole scheme.
    for (const tSymbol& symbol : side.Symbols)
      if (symbol.Type == Symbol::kRadiator && symbol.Pin > 0) ids.Add(symbol.Pin);
    return false;
  });
}

void CVxUiInterface::ReadRadiatorData(tSymbol& symbol, CNode* node) {
  if (!node) return;
  CHeizkoerper radiator;
  CHeizkoerper::ReadFromNode(*node, radiator);
  if (radiator.connection.empty()) radiator.connection = "MNU";
  RadiatorRecord record;
  // Called for its effect on symbol.Extra, which the next line reads; the returned pointer is not
  // needed.
  symbol.RadiatorBytes();
  record.FromBytes(symbol.Extra);
  // The record was filled from the symbol's present bytes first, so fields this conversion does
  // not set keep their values.
  CHeizkoerper::ToRadiatorRecord(radiator, record);
  symbol.Extra = record.ToBytes();
  // This is the id that FindSymbolByBqId and CollectRadiatorIds work with later.
  symbol.Pin = radiator.elementId;
  symbol.ConnSetName = radiator.connectionSet;
}

void CVxUiInterface::SetProjectInfo(unsigned a, unsigned b, unsigned c) {
  // The three values are read back by ProjectMessage with index 0, 1 and 2.
  messages_[0] = a;
  messages_[1] = b;
  messages_[2] = c;
}

void CVxUiInterface::SetCheckLog(SchemeCheckLogSink sink) {
  SetSchemeCheckLogSink(sink);
}

SchemeCheckLogSink CVxUiInterface::CheckLog() const {
  return GetSchemeCheckLogSink();
}

int CVxUiInterface::PrepareDrawing() {
  ::PrepareDrawing();
  return 1;
}

void CVxUiInterface::AssignDrawnEntities(CStrangSchema& scheme) {
  AssignConsumUnitEntities(scheme);
}
