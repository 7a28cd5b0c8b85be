#include "SchemeRoad.h"

#include "BqRnModuleExports.h"
#include "DataTree.h"
#include "DeskApp.h"
#include "DeskCad.h"
#include "DeskParameters.h"
#include "DeskPaths.h"
#include "ElementExtensions.h"
#include "SchemeRunState.h"
#include "VxUiInterface.h"
#include "groundwork/Modules.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectData.h"
#include "groundwork/ProjectFile.h"

#include "MarvekLib.h"
#include "os/DebugOutput.h"
#include "os/Module.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace desknet {

namespace {

CVxUiInterface*& InstalledUi() {
  static CVxUiInterface* ui = nullptr;
  return ui;
}

CVxRnModuleExports* BoundExports() {
  CDeskCad* cad = DeskCad();
  return cad ? cad->Cast() : nullptr;
}

// Copies the project's storeys and risers into the scheme; 0 for an empty scheme.
// Every radiator symbol on the building section's storeys whose surface element still exists.
void ForEachLinkedRadiator(const std::function<void(SchemaData::tSymbol&, const gw::CElement&)>& visit) {
  gw::CElement* section = GetBuildingSection();
  if (!section) return;
  for (auto& storey : section->children)
    if (CElexGeschoss* extension = storey->kind == gw::kProGeschoss ? StoreyExtension(storey.get()) : nullptr)
      for (SchemaData::tStrang& cell : extension->storey.Cells)
        for (SchemaData::tStrangSide& side : cell.Sides)
          for (SchemaData::tSymbol& symbol : side.Symbols) {
            if (!symbol.Is(Symbol::kRadiator) || symbol.Pin <= 0) continue;
            if (const gw::CElement* surface = gw::FindProjectElement(symbol.Pin)) visit(symbol, *surface);
          }
}

int PrepareSchemeData(CStrangSchema& scheme) {
  if (scheme.IsEmpty()) return 0;
  MakeDrawingCurrent();
  SyncProjectElements(0);
  // The heating scheme draws each radiator with what its surface element holds now.
  if (Desk().heatingSurfaces)
    if (auto* desk = dynamic_cast<CBqHeatingDesk*>(SchemeUi().GetModule(Desk().netType)))
      ForEachLinkedRadiator([&](SchemaData::tSymbol& symbol, const gw::CElement& surface) {
        CNode* raw = nullptr;
        if (!desk->GetElementTree(&surface, raw) || !raw) return;
        std::unique_ptr<CNode> tree(raw);
        SchemeUi().ReadRadiatorData(symbol, tree.get());
      });
  return 1;
}

// The title block's texts from the project.
void FillTitleBlock(const CDeskApp& app) {
  const gw::CProjectMasterData& data = gw::GetProjectData();
  CVxUiInterface& ui = SchemeUi();
  ui.SetLabelAttribute("PROJEKT", gw::GetProjectName());
  ui.SetLabelAttribute("GEWERK", app.shortTitle);
  ui.SetLabelAttribute("FIRMA", data.address[1][gw::CProjectMasterData::kName]);
  ui.SetLabelAttribute("GEZ_NAME", gw::GetLibraryUserName());
  ui.SetLabelAttribute("GEZ_DAT", data.date);
}

// The first component symbol of the build's types, when one is drawn.
SchemaData::tSymbol* FindComponentSymbol(CStrangSchema& scheme, SchemaData::tSymbolPos& pos) {
  for (int type : Desk().requiredSymbols)
    if (SchemeUi().FindSymbolOfType(scheme, type, pos)) return scheme.FindSymbolPtr(pos);
  return nullptr;
}

// The module that keeps the project's heating systems (not one of the desktop network modules).
constexpr int kHeatingSystemsModule = 96;

// A node's radiator-valve and return-fitting systems; a missing one stays empty.
std::pair<std::string, std::string> ValveSystemsOf(const CProNodeBase& node) {
  auto text = [&node](const char* name) {
    const CProAttBase* att = node.FindAtt(name);
    return att ? att->value : std::string();
  };
  return {text("hkVentil"), text("hkRlv")};
}

// The heating module sizes with the project's valve systems and each drawn radiator's own.
void PassValveSystems(CDeskCad& cad) {
  if (gw::CProElex* systems = gw::GetElexOfModule(gw::ProjectElement(), kHeatingSystemsModule))
    if (ProNodePtr node = systems->WriteData()) {
      const auto [thkv, rlv] = ValveSystemsOf(*node);
      cad.SetSystemLists(thkv, rlv);
    }
  ForEachLinkedRadiator([&](SchemaData::tSymbol& symbol, const gw::CElement& surface) {
    if (ProNodePtr data = gw::GetElementData(surface)) {
      const auto [thkv, rlv] = ValveSystemsOf(*data);
      cad.WriteComponentData(symbol.Drawing.BlockRefId, thkv, rlv);
    }
  });
}

// Asks for the component data the calculation needs; 0 when the user cancelled.
int PrepareCalculation(CStrangSchema& scheme, CDeskCad& cad, CVxRnModuleExports& exports, ui::CWnd* main) {
  MakeDrawingCurrent();
  SchemaData::tSymbolPos pos;
  SchemaData::tSymbol* symbol = FindComponentSymbol(scheme, pos);
  if (symbol && symbol->xData.empty()) {
    // A generator drawn exploded has no reference of its own: its body carries the data.
    const cad::ObjectId ref = SchemaData::ComponentEntity(*symbol);
    cad.PrepareComponent(ref, scheme.GetStrangData(pos.riser));
    void* tree = nullptr;
    if (!exports.EditComponent(ref, &tree, main ? 1 : 0)) return 0;
    std::unique_ptr<CNode> owned(static_cast<CNode*>(tree));
    if (owned) {
      std::string text;
      owned->WriteToString(text, false, false, false, 0, ':');
      symbol->xData = text;
      gw::RefreshProjectViews();
    }
  }
  if (Desk().heatingSurfaces) PassValveSystems(cad);
  return 1;
}

// The symbol a drawn object belongs to.
bool PositionOf(cad::ObjectId id, SchemaData::tSymbolPos& pos) {
  return !id.isNull() && SchemeUi().CollectSchemeEntities(id, pos) && pos.IsValid();
}

}  // namespace

CVxUiInterface& SchemeUi() {
  return InstalledUi() ? *InstalledUi() : *CVxUiInterface::GetImplPtr();
}

void SetSchemeUi(CVxUiInterface* ui) {
  InstalledUi() = ui;
}

void MakeDrawingCurrent() {
  // The host is the program's: found where the program loaded it, else not there (tests).
  using SetCurDb = bool (*)(const char*, bool);
  os::HMODULE host = os::GetModuleHandle("HostRunner_2k3x32.so");
  if (auto setCurDb = host ? reinterpret_cast<SetCurDb>(os::GetProcAddress(host, "setCurDb")) : nullptr)
    setCurDb(Desk().key, true);
}

int DrawScheme(bool labels, bool keepProportion) {
  CDeskApp* app = DeskApp();
  if (!app || !PrepareSchemeData(app->scheme)) return 0;
  SchemeRunState& state = RunState();
  if (state.drawn) SchemeUi().UpdateSchemeExtents();
  const int drawn = SchemeUi().DrawScheme(app->scheme, labels ? 1 : 0, keepProportion ? 1 : 0);
  state.drawn = drawn != 0;
  os::OutputDebugString(std::string(Desk().key) + (drawn ? ": scheme drawn\n" : ": scheme not drawn\n"));
  if (!drawn) return 0;
  state.modified = false;
  state.calculated = false;
  state.proportional = keepProportion;
  if (app->scheme.Settings.DrawSheetFormat) FillTitleBlock(*app);
  return drawn;
}

int CalculateScheme(ui::CWnd* mainWindow) {
  CDeskApp* app = DeskApp();
  CDeskCad* cad = DeskCad();
  CVxRnModuleExports* exports = BoundExports();
  if (!app || !exports) return 0;
  exports->ClearReports();
  if (!PrepareCalculation(app->scheme, *cad, *exports, mainWindow)) {
    // The line says the calculation did not run; the module's log says why.
    os::OutputDebugString(FormatString("%s: calculated 0\n", Desk().key));
    return 0;
  }
  exports->Calculate();
  RunState().calculated = exports->calculated != 0;
  os::OutputDebugString(FormatString("%s: calculated %d\n", Desk().key, exports->calculated));
  return exports->calculated;
}

std::string CleanMessageText(std::string text) {
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  // A short first line (a heading) joins the next; the count runs from the line feed before.
  size_t previous = 0;
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    if (at - previous < 32) text[at] = ' ';
    previous = at;
  }
  for (size_t at = text.find("  "); at != std::string::npos; at = text.find("  ")) {
    if (text.compare(at, 8, "        ") == 0)
      text.erase(at, 7);
    else
      text.erase(at, 1);
  }
  if (size_t at = text.find(",\n"); at != std::string::npos) text[at + 1] = ' ';
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text;
}

void PostSchemeMessages() {
  CDeskApp* app = DeskApp();
  CVxRnModuleExports* exports = BoundExports();
  if (!app || !exports) return;
  int posted[2] = {0, 0};
  for (int i = 0; i < exports->reports.GetSize(); ++i) {
    const VxRnModule::tReport& report = exports->reports[i];
    if (report.kind != 1 && report.kind != 2) continue;
    auto link = std::make_shared<CBqRnReportExt>(i);
    if (!report.objectId.isNull()) {
      if (PositionOf(report.objectId, link->pos))
        if (const SchemaData::tSymbol* symbol = app->scheme.FindSymbolPtr(link->pos))
          if (symbol->Pin > 0 && gw::FindProjectElement(symbol->Pin)) link->elementId = symbol->Pin;
    } else {
      for (int k = 0; k < report.extraCount && report.extraIds; ++k)
        if (PositionOf(report.extraIds[k], link->pos)) break;
    }
    if (!link->pos.IsValid()) link->pos.Clear();
    ++posted[report.kind - 1];
    // The entry's title line, for whoever watches the debugger output (the demo run's test).
    os::OutputDebugString(FormatString("%s: posted %s: %s\n", Desk().key,
                                       report.kind == 1 ? "error" : "warning",
                                       report.text.substr(0, report.text.find('\n')).c_str()));
    gw::GetCentralObject().OutputEntry(app->moduleNumber, report.kind == 1 ? 0 : 1, link->elementId,
                                       CleanMessageText(report.text), link);
  }
  os::OutputDebugString(
      FormatString("%s: %d errors, %d warnings posted\n", Desk().key, posted[0], posted[1]));
}

void PostSchemeCheckLogLine(const std::string& text) {
  gw::GetCentralObject().OutputText(1, text);
}

void ResetSchemeRun() {
  SchemeRunState& state = RunState();
  if (state.drawn) SchemeUi().UpdateSchemeExtents();
  if (CVxRnModuleExports* exports = BoundExports()) exports->ClearReports();
  state.modified = state.drawn = state.calculated = false;
}

void InstallSchemeRoad() {
  SchemeRunState& state = RunState();
  state.draw = [] { return DrawScheme(false, true) != 0; };
  state.calculate = [] { CalculateScheme(nullptr); };
  state.postMessages = [] { PostSchemeMessages(); };
}

}  // namespace desknet
