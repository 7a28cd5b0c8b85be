/*
 * Serves the scheme's storeys and risers from the project's element tree: an index is resolved to
 * an element, and the extension of that element holds the scheme data. Where no extension is
 * found, the getters return a shared default object, so callers can use the reference without a
 * check. Inserting and removing storeys changes the tree itself and keeps the storey numbers in
 * step. ConnectSymbols goes the other way and gives a drawn symbol a project element on its own
 * storey. SetModified passes changes on to the project, its views and the run state.
 */
#include "SchemeProvider.h"

#include "DeskParameters.h"
#include "ElementExtensions.h"
#include "SchemeRunState.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Modules.h"

#include "DeskApp.h"
#include "StringEx.h"

namespace desknet {

namespace {

// Renumbers the storeys from index on by delta; each name is set empty and back, so every view
// shows the new number.
void RenumberStoreys(gw::CElement& section, int from, int delta) {
  // The number comes from the position, not from the old number: with from 2 and delta 1, the
  // storeys at 2 and 3 become 3 and 4. The first missing index ends the loop.
  for (int i = from;; ++i) {
    gw::CElement* storey = gw::GetChildOfKind(section, gw::kProGeschoss, i);
    if (!storey) return;
    storey->number = i + delta;
    std::string name = std::move(storey->name);
    storey->name.clear();
    storey->name = std::move(name);
    gw::MarkModified(*storey);
  }
}

// The position among all children of the index-th child of a kind (the end when there is none).
int PositionOfKind(const gw::CElement& parent, int kind, int index) {
  // Only children of the kind are counted, because seen++ is reached only after the kind matches.
  // With children flat, storey, flat, storey, the storey index 1 gives position 3.
  int seen = 0;
  for (std::size_t at = 0; at < parent.children.size(); ++at)
    if (parent.children[at]->kind == kind && seen++ == index) return static_cast<int>(at);
  return -1;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return String::ToLower(a) == String::ToLower(b);
}

gw::CElement* ChildNamed(gw::CElement& parent, int kind, const std::string& name) {
  for (auto& child : parent.children)
    if (child->kind == kind && SameNameIgnoringCase(child->name, name)) return child.get();
  return nullptr;
}

}  // namespace

SchemaData::tStorey& CStrangSchemaBqImpl::DefaultStorey() {
  static SchemaData::tStorey storey;
  return storey;
}

SchemaData::tStrangData& CStrangSchemaBqImpl::DefaultStrang() {
  static SchemaData::tStrangData data;
  return data;
}

SchemaData::tStorey& CStrangSchemaBqImpl::GetStoreyData(int storey) {
  CElexGeschoss* extension = StoreyExtension(GetStoreyElement(storey));
  return extension ? extension->storey : DefaultStorey();
}

SchemaData::tStrangData& CStrangSchemaBqImpl::GetStrangData(int riser) {
  CElexStrang* extension = RiserExtension(GetRiserElement(riser));
  return extension ? extension->data : DefaultStrang();
}

int CStrangSchemaBqImpl::GetStoreyCount() {
  gw::CElement* section = GetBuildingSection();
  return section ? gw::CountChildrenOfKind(*section, gw::kProGeschoss) : 0;
}

int CStrangSchemaBqImpl::GetStrangCount() {
  gw::CElement* list = GetRiserList();
  return list ? gw::CountChildrenOfKind(*list, Desk().riserKind) : 0;
}

// The scheme is project data: its changes are the project's, so the close question, the auto-save and
// the recovery copies see them.
void CStrangSchemaBqImpl::SetModified(int) {
  SyncProjectElements(1);
  gw::RefreshProjectViews();
  RunState().SetModified();
  gw::SetProjectChanged();
}

// Without a building section one is created under the root first, and the call then starts again
// with the same index.
void CStrangSchemaBqImpl::InsertStorey(int index) {
  gw::CElement* section = GetBuildingSection();
  if (!section) {
    gw::CElement* root = gw::RootElement();
    if (!root) return;
    if (gw::InsertChildAt(*root, gw::NewElement(gw::kProBauabschnitt, "Bauabschnitt"))) InsertStorey(index);
    return;
  }
  // This must run before the insertion, while the later storeys still stand at their old indexes.
  // Inserting at 1 among 0, 1, 2 turns the last two into 2 and 3, and number 1 is free for the new
  // storey.
  RenumberStoreys(*section, index, 1);
  const int position = PositionOfKind(*section, gw::kProGeschoss, index);
  gw::CElement* storey = gw::InsertChildAt(*section, gw::NewElement(gw::kProGeschoss, ""), position);
  if (storey) {
    // The lowest storey starts at 0 with no copied data. A higher one takes over data, upper level
    // and name from the storey below and the next number after it.
    if (index == 0) {
      storey->number = 0;
    } else if (gw::CElement* below = gw::GetChildOfKind(*section, gw::kProGeschoss, index - 1)) {
      ProNodePtr data = gw::GetElementData(*below);
      gw::SetElementData(*storey, data.get());
      storey->upperLevel = below->upperLevel;
      storey->name = below->name;
      storey->number = below->number + 1;
    } else {
      storey->number = index;
    }
    gw::MarkModified(*storey);
  }
  gw::UpdateProject();
}

void CStrangSchemaBqImpl::RemoveStorey(int index) {
  gw::CElement* section = GetBuildingSection();
  if (!section) return;
  // The storey to remove is still in place here, so the ones above it begin at index + 1. Removing
  // index 1 from 0, 1, 2, 3 turns 2 and 3 into 1 and 2.
  for (int i = index + 1;; ++i) {
    gw::CElement* storey = gw::GetChildOfKind(*section, gw::kProGeschoss, i);
    if (!storey) break;
    storey->number -= 1;
    std::string name = std::move(storey->name);
    storey->name = std::move(name);
    gw::MarkModified(*storey);
  }
  if (gw::CElement* storey = gw::GetChildOfKind(*section, gw::kProGeschoss, index))
    gw::RemoveChild(*section, storey);
  gw::UpdateProject();
}

SchemaData::tStrangData& CStrangSchemaBqImpl::InsertStrang(int index) {
  gw::CElement* list = GetRiserList();
  if (!list) return DefaultStrang();
  const int position = PositionOfKind(*list, Desk().riserKind, index);
  gw::CElement* riser = gw::InsertChildAt(*list, gw::NewElement(Desk().riserKind, "Strang"), position);
  if (!riser) return DefaultStrang();
  // Riser numbers count from 1, the index from 0.
  riser->number = index + 1;
  CElexStrang* extension = RiserExtension(riser);
  if (!extension) return DefaultStrang();
  // With heating surfaces, the scheme data starts with the supply and return temperatures that the
  // new element carries.
  if (Desk().heatingSurfaces) {
    extension->data.VLTemp = riser->supplyTemp;
    extension->data.RLTemp = riser->returnTemp;
  }
  return extension->data;
}

void CStrangSchemaBqImpl::DeleteElement(int riser) {
  gw::CElement* element = GetRiserElement(riser);
  if (element && element->parent) gw::RemoveChild(*element->parent, element);
}

// Returns 1 only when the target symbol has received an element id in Pin. The source's element
// must lie directly in a room; a flat and a room of the same names are then found or created on
// the target's storey.
int CStrangSchemaBqImpl::ConnectSymbols(const SchemaData::tSymbolPos& from,
                                        const SchemaData::tSymbolPos& to) {
  CDeskApp* app = DeskApp();
  if (!app) return 0;
  CStrangSchema& scheme = app->scheme;
  SchemaData::tSymbol* source = scheme.FindSymbolPtr(from);
  SchemaData::tSymbol* target = scheme.FindSymbolPtr(to);
  gw::CElement* sourceStorey = GetStoreyElement(from.storey);
  gw::CElement* targetStorey = GetStoreyElement(to.storey);
  gw::CElement* linked = source ? gw::FindProjectElement(source->Pin) : nullptr;
  if (!target || !sourceStorey || !targetStorey || !linked || linked->kind == gw::kProVerteiler) return 0;
  gw::CElement* sourceRoom = linked->parent;
  if (!sourceRoom || sourceRoom->kind != gw::kProRaum) return 0;
  gw::CElement* sourceFlat = sourceRoom->parent;
  const std::string flatName = sourceFlat ? sourceFlat->name : std::string();
  gw::CElement* flat = ChildNamed(*targetStorey, gw::kProWohnung, flatName);
  if (!flat) {
    flat = gw::InsertChildAt(*targetStorey, gw::NewElement(gw::kProWohnung, flatName));
    flat->number = sourceFlat ? sourceFlat->number : 0;
  }
  gw::CElement* room = ChildNamed(*flat, gw::kProRaum, sourceRoom->name);
  if (!room) {
    room = gw::InsertChildAt(*flat, gw::NewElement(gw::kProRaum, sourceRoom->name));
    ProNodePtr data = gw::GetElementData(*sourceRoom);
    gw::SetElementData(*room, data.get());
    // Without heating surfaces the work ends with the flat and the room, and the result is 0
    // whether or not the room was new.
    room->number = sourceRoom->number;
  } else if (!Desk().heatingSurfaces) {
    return 0;
  }
  if (!Desk().heatingSurfaces) return 0;
  if (linked->kind == gw::kProHeizflaeche) {
    // A surface already in the room is preferred to a copy. GEBD 0 means that no symbol has taken
    // it yet, and setting it to 1 keeps the next call from binding the same one.
    for (auto& child : room->children)
      if (child->kind == gw::kProHeizflaeche && gw::GetAttribute(*child, gw::AttributeKey("GEBD")) == 0) {
        target->Pin = child->id;
        gw::SetAttribute(*child, gw::AttributeKey("GEBD"), 1);
        return 1;
      }
  }
  gw::CElement* link = gw::FirstChildOfKind(*linked, gw::kProStrangAnbindung);
  gw::CElement* riser = GetRiserElement(to.riser);
  if (!link || !riser) return 0;
  std::unique_ptr<gw::CElement> copy = gw::CopyElement(*linked);
  // Runs from the last child to the first, so an erase shifts only children already visited: with
  // links at 1 and 3, 3 goes first and 1 keeps its index. The copied links belong to the source's
  // riser and are replaced by one to the target's riser below.
  for (std::size_t i = copy->children.size(); i-- > 0;)
    if (copy->children[i]->kind == gw::kProStrangAnbindung)
      copy->children.erase(copy->children.begin() + static_cast<long>(i));
  copy->name = linked->name;
  gw::CElement* added = gw::InsertChildAt(*room, std::move(copy));
  gw::CElement* newLink = gw::InsertChildAt(*added, gw::NewElement(gw::kProStrangAnbindung, riser->name));
  newLink->linkedId = riser->id;
  target->Pin = added->id;
  return 1;
}

void CStrangSchemaBqImpl::SetElementName(int storey, const std::string& name) {
  gw::CElement* element = GetStoreyElement(storey);
  if (!element) return;
  // A name another storey has already (the bare "Obergeschoss" of the first upper floor) gives way
  // to the scheme's full name of the storey ("2. Obergeschoss"): the tree tells them apart.
  bool taken = false;
  // The storey itself is left out of the comparison; otherwise setting its present name again
  // would count as taken.
  if (element->parent)
    for (const auto& other : element->parent->children)
      taken = taken || (other.get() != element && other->kind == gw::kProGeschoss &&
                        SameNameIgnoringCase(other->name, name));
  const std::string& full = GetStoreyData(storey).Name;
  element->name = taken && !full.empty() ? full : name;
}

CStrangSchemaBqImpl& SchemeProvider() {
  static CStrangSchemaBqImpl provider;
  return provider;
}

}  // namespace desknet
