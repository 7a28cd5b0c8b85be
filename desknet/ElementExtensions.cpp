/*
 * Ties the desk's own data to the project's building, storey and riser elements and keeps the two
 * in step. RegisterElementExtensions registers a factory for each kind under the current desk's
 * key, so the desk must be chosen before. Storey and riser extensions hold their data themselves,
 * while the building extension reads and writes the application's scheme. SyncProjectElements then
 * visits storeys and risers: direction 0 copies from the project into the extensions, and other
 * values write back only riser names and, for heating, temperatures.
 */
#include "ElementExtensions.h"

#include "DeskApp.h"
#include "DeskParameters.h"
#include "SchemeRunState.h"
#include "StrangSchemaIO.h"
#include "VxUiInterface.h"

#include "MarvekLib.h"
#include "os/MessageBox.h"

#include <cmath>
#include <cstdio>

namespace desknet {

namespace {

// Null as long as there is no application object, so callers test it before use.
CStrangSchema* ModuleScheme() {
  CDeskApp* app = DeskApp();
  return app ? &app->scheme : nullptr;
}

// The child of the name read into a record; none leaves the record as it is.
template <typename Record, typename Reader>
bool ReadChild(const CProNodeBase* node, const char* name, Record& record, Reader read) {
  const CProNodeBase* child = node ? node->FindNode(name) : nullptr;
  return child && read(child, record);
}

}  // namespace

// The storey's own height in mm: the levels are absolute, so its upper level less the upper level of
// the storey beneath (0 below the lowest). Rounded: 5.3 - 2.5 is 2.7999... in binary.
int StoreyHeightMm(const gw::CElement& storey) {
  double lower = 0.0;
  if (storey.parent)
    for (const auto& sibling : storey.parent->children) {
      // Stops at the storey itself, which leaves the last storey listed before it in lower. The
      // children must therefore be ordered from the bottom up: with upper levels 2.5, 5.3 and 8.0
      // the third storey is 8.0 - 5.3, or 2700 mm.
      if (sibling.get() == &storey) break;
      if (sibling->kind == gw::kProGeschoss) lower = sibling->upperLevel;
    }
  return static_cast<int>(std::lround((storey.upperLevel - lower) * 1000.0));
}

CElexGebaeude::CElexGebaeude() : CProElex(Desk().key, Desk().module) {}

bool CElexGebaeude::ReadData(ProNodePtr node) {
  CStrangSchema* scheme = ModuleScheme();
  // Nothing to read counts as success and leaves the scheme as it is.
  if (!node || !scheme) return true;
  ReadChild(node.get(), "Settings", scheme->Settings, StrangSchemaIO::ReadSettingsNode);
  // The units are replaced only if the node holds at least one; a node without any leaves the
  // present list alone.
  if (Desk().consumUnits && node->FindNode("ConsumUnit")) {
    scheme->ConsumUnits.RemoveAll();
    CProNodeBase* at = nullptr;
    // The cursor carries the position from call to call, so each call finds the next unit until
    // null ends the loop. A unit that cannot be read is skipped.
    while (const CProNodeBase* unitNode = node->FindNode("ConsumUnit", &at)) {
      SchemaData::tConsumUnit unit;
      if (StrangSchemaIO::ReadConsumUnitNode(unitNode, unit)) scheme->ConsumUnits.Add(unit);
    }
  }
  return true;
}

ProNodePtr CElexGebaeude::WriteData() {
  // The node is returned even without a scheme, then with just its key.
  auto node = std::make_unique<CProNodeBase>(key);
  if (CStrangSchema* scheme = ModuleScheme()) {
    StrangSchemaIO::AddSettingsNode(node.get(), scheme->Settings);
    if (Desk().consumUnits)
      for (const SchemaData::tConsumUnit& unit : scheme->ConsumUnits)
        StrangSchemaIO::AddConsumUnitNode(node.get(), unit);
  }
  return node;
}

void CElexGebaeude::OnEvent(int event) {
  // Messages are held back while the project loads or closes, and the callback may be unset. The
  // base class gets the event in either case.
  if (!gw::IsProjectLoadingOrClosing() && event == 3 && RunState().postMessages) RunState().postMessages();
  CProElex::OnEvent(event);
}

CElexGeschoss::CElexGeschoss() : CProElex(Desk().key, Desk().module) {}

bool CElexGeschoss::ReadData(ProNodePtr node) {
  ReadChild(node.get(), "Storey", storey, StrangSchemaIO::ReadStoreyNode);
  return true;
}

ProNodePtr CElexGeschoss::WriteData() {
  auto node = std::make_unique<CProNodeBase>(key);
  StrangSchemaIO::AddStoreyNode(node.get(), storey);
  return node;
}

// A copied storey's symbols still carry the ids of the original's heating surfaces in Pin. Each is
// moved to the surface at the same position in the copy: if the source has surfaces 21, 22, 23 and
// the copy 31, 32, 33, Pin 22 is at position 1 and becomes 32.
void CElexGeschoss::RelinkCopiedStorey() {
  if (!element) return;
  // Collected in the same walking order that is used for the source below, since the two are
  // matched by position alone.
  std::vector<gw::CElement*> surfaces;
  for (const gw::CElement* at = nullptr; (at = gw::NextOfKind(*element, gw::kProHeizflaeche, at));)
    surfaces.push_back(const_cast<gw::CElement*>(at));
  CStrangSchema* scheme = ModuleScheme();
  gw::CElement* source = nullptr;
  bool sourceLooked = false;
  for (int riser = 0; riser < storey.Cells.GetSize(); ++riser)
    for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
      SchemaData::tStrangSide& side = storey.Cells[riser].GetSide(sideIndex);
      // The header has no increment: after RemoveAt the next symbol sits at i, and stepping on
      // would skip it.
      for (int i = 0; i < side.Symbols.GetSize();) {
        SchemaData::tSymbol& symbol = side.Symbols[i];
        // Symbols with no surface id are not tied to a radiator and stay as they are.
        if (symbol.Pin <= 0) {
          ++i;
          continue;
        }
        // The source storey is looked up once, from the first linked symbol, and then serves for
        // all others, so the linked symbols must come from one storey. The lookup has to precede
        // the change of Pin below, as it searches by the old id.
        if (!sourceLooked && scheme) {
          sourceLooked = true;
          SchemaData::tSymbolPos pos;
          if (CVxUiInterface::GetImplPtr()->FindSymbolByBqId(*scheme, symbol.Pin, pos))
            source = GetStoreyElement(pos.storey);
        }
        int j = -1;
        if (source) {
          int n = 0;
          for (const gw::CElement* at = nullptr; (at = gw::NextOfKind(*source, gw::kProHeizflaeche, at)); ++n)
            if (at->id == symbol.Pin) j = n;
        }
        // The copy can have fewer surfaces than the source, and the source may not be found at
        // all. A symbol without a counterpart is removed rather than left pointing at the
        // original's radiator.
        if (j >= 0 && j < static_cast<int>(surfaces.size())) {
          gw::SetAttribute(*surfaces[static_cast<std::size_t>(j)], gw::AttributeKey("GEBD"), 1);
          symbol.Pin = surfaces[static_cast<std::size_t>(j)]->id;
          ++i;
        } else {
          side.Symbols.RemoveAt(i);
        }
      }
    }
}

CElexStrang::CElexStrang() : CProElex(Desk().key, Desk().module) {}

bool CElexStrang::ReadData(ProNodePtr node) {
  ReadChild(node.get(), "StrangData", data, StrangSchemaIO::ReadStrangDataNode);
  return true;
}

ProNodePtr CElexStrang::WriteData() {
  auto node = std::make_unique<CProNodeBase>(key);
  StrangSchemaIO::AddStrangDataNode(node.get(), data);
  return node;
}

void RegisterElementExtensions() {
  const DeskParameters& desk = Desk();
  gw::RegisterElexClass(gw::kProGebaeude, desk.key, desk.module,
                        [] { return std::make_unique<CElexGebaeude>(); });
  gw::RegisterElexClass(gw::kProGeschoss, desk.key, desk.module,
                        [] { return std::make_unique<CElexGeschoss>(); });
  // The riser's element kind depends on the desk, unlike building and storey.
  gw::RegisterElexClass(desk.riserKind, desk.key, desk.module,
                        [] { return std::make_unique<CElexStrang>(); });
  // Elements already in the project take theirs too.
  for (int kind = 0; kind < gw::CProjekt::kRootKinds; ++kind)
    gw::AttachExtensions(gw::GetProjekt().Root(static_cast<gw::CProjekt::RootKind>(kind)), true);
}

gw::CElement* GetBuildingSection() {
  gw::CElement* root = gw::RootElement();
  // Only the first section under the root is used, so storey indexes count within that one.
  return root ? gw::FirstChildOfKind(*root, gw::kProBauabschnitt) : nullptr;
}

gw::CElement* GetRiserList() {
  return gw::GetRiserList(Desk().netType);
}

int GetElementIndex(const gw::CElement& element) {
  return gw::IndexAmongKind(element);
}

gw::CElement* GetStoreyElement(int index) {
  gw::CElement* section = GetBuildingSection();
  return section ? gw::GetChildOfKind(*section, gw::kProGeschoss, index) : nullptr;
}

gw::CElement* GetRiserElement(int index) {
  gw::CElement* list = GetRiserList();
  return list ? gw::GetChildOfKind(*list, Desk().riserKind, index) : nullptr;
}

CElexGeschoss* StoreyExtension(const gw::CElement* storey) {
  // The key selects the current desk's extension; one of another class gives null.
  return storey ? dynamic_cast<CElexGeschoss*>(gw::GetElex(*storey, Desk().key)) : nullptr;
}

CElexStrang* RiserExtension(const gw::CElement* riser) {
  return riser ? dynamic_cast<CElexStrang*>(gw::GetElex(*riser, Desk().key)) : nullptr;
}

void SyncProjectElements(int direction) {
  if (gw::CElement* section = GetBuildingSection())
    for (auto& child : section->children)
      if (child->kind == gw::kProGeschoss)
        if (CElexGeschoss* extension = StoreyExtension(child.get()))
          SyncFromStorey(*child, *extension, direction);
  if (gw::CElement* list = GetRiserList())
    for (auto& child : list->children)
      if (child->kind == Desk().riserKind)
        if (CElexStrang* extension = RiserExtension(child.get()))
          SyncFromRiser(*child, *extension, direction);
}

void SyncFromStorey(gw::CElement& element, CElexGeschoss& extension, int direction) {
  // Storeys go one way only: nothing is written back to the project's storey.
  if (direction != 0) return;
  SchemaData::tStorey& storey = extension.storey;
  char name[512];
  // A name that counts already ("2. Obergeschoss") is not counted again.
  const std::size_t digits = element.name.find_first_not_of("0123456789");
  // In "2. Obergeschoss" the digits end at 1 and ". " follows, so it counts as numbered. "1.OG"
  // lacks the blank and gets the number put in front. A name of digits alone gives npos, which
  // must be ruled out before compare.
  const bool counted =
      digits > 0 && digits != std::string::npos && element.name.compare(digits, 2, ". ") == 0;
  if (element.number > 0 && !counted)
    std::snprintf(name, sizeof name, "%i. %s", element.number, element.name.c_str());
  else
    std::snprintf(name, sizeof name, "%s", element.name.c_str());
  const int height = StoreyHeightMm(element);
  // Compared before the fields are overwritten, so a sync that changes neither name nor height
  // does not mark the scheme as modified.
  const bool changed = storey.Name != name || storey.Height != height;
  storey.Name = name;
  storey.Number = std::to_string(element.number);
  storey.Height = height;
  if (CStrangSchema* scheme = ModuleScheme()) {
    const int risers = scheme->GetStrangCount();
    // Cells are indexed by riser, so each storey needs exactly as many as the scheme has risers.
    if (storey.Cells.GetSize() != risers) storey.Cells.SetSize(risers);
  }
  if (changed) RunState().SetModified();
}

void SyncFromRiser(gw::CElement& element, CElexStrang& extension, int direction) {
  SchemaData::tStrangData& data = extension.data;
  const bool heating = Desk().heatingSurfaces;
  if (direction == 0) {
    // Empty MediumKeys mean the riser's data was not set up yet. InitStrang runs first, so that
    // the project's name and temperatures below have the last word.
    if (data.MediumKeys.GetSize() == 0)
      if (CStrangSchema* scheme = ModuleScheme()) scheme->InitStrang(GetElementIndex(element));
    data.Name = element.name;
    if (heating) {
      data.VLTemp = element.supplyTemp;
      data.RLTemp = element.returnTemp;
    }
    return;
  }
  if (data.Name != element.name) element.name = data.Name;
  if (!heating) return;
  // Both differences must be taken before the new values are copied, or they would be lost.
  const bool supplyChanged = element.supplyTemp != data.VLTemp;
  const bool returnChanged = element.returnTemp != data.RLTemp;
  element.supplyTemp = data.VLTemp;
  element.returnTemp = data.RLTemp;
  // One message at most: if both temperatures changed, only the supply warning appears. The
  // element already holds the new values by then, so the box informs and does not ask.
  if (supplyChanged)
    os::MessageBox(
        nullptr,
        DeskTr("Das Ändern der Vorlauftemperatur verändert die Massenströme bei allen Heizkörpern in "
               "dem aktuellen Strang. Bitte Heizkörper ggf. neu auslegen."),
        "", os::MB_OK | os::MB_ICONWARNING);
  else if (returnChanged)
    os::MessageBox(
        nullptr,
        DeskTr("Das Ändern der Rücklauftemperatur verändert die Auslastung bei allen Heizkörpern in "
               "dem aktuellen Strang. Bitte Heizkörper ggf. neu auslegen."),
        "", os::MB_OK | os::MB_ICONWARNING);
}

}  // namespace desknet
