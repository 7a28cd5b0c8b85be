/*
 * Serves the desk module's calls on the project: elements are found by id, or by riser and storey
 * index, and their attributes and data are read, changed or turned into CNode trees.
 * StrangSchemaIO converts between the project's ProNode data and those trees, which are built in a
 * unique_ptr and released to the caller at the end. The caller therefore owns each tree it
 * receives, and a false result leaves its pointer untouched. Riser and storey indexes go through
 * GetRiserElement and GetStoreyElement, so they count in the net of the current desk.
 */
#include "DeskExports.h"

#include "DeskParameters.h"
#include "DeskPaths.h"
#include "ElementExtensions.h"
#include "StrangSchemaIO.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectData.h"
#include "groundwork/ProjectFile.h"
#include "groundwork/Services.h"

#include "DataTree.h"

#include <cstdio>

namespace desknet {

namespace {

// RelinkCopiedStorey sets the same key to 1 on the surfaces it links, so both places must keep the
// same four letters.
constexpr uint32_t kLinkFlag = gw::AttributeKey("GEBD");
constexpr uint32_t kSplitFlag = gw::AttributeKey("SPLT");
constexpr uint32_t kPartCount = 0x7A7A7A94;
constexpr uint32_t kElementState = 0x7A7A7AAC;
// The project's radiator valve preselection: the desktop runs it when this value is asked for.
constexpr uint32_t kRadiatorValvePreselection = 0x7A7A7AAF;

// A real as the data tree writes it ("%f", trailing zeros cut).
std::string TreeNumber(double value) {
  // A scratch node formats the number, so text put together by hand matches a real leaf: 2.8 gives
  // "2.8", not "2.800000".
  CNode scratch;
  return scratch.AddLeaf("", value, true)->GetRawData();
}

std::string FirstField(const std::string& text) {
  // Without a colon find returns npos and the whole text comes back; "17:4" gives "17".
  return text.substr(0, text.find(':'));
}

}  // namespace

int DeskBaseOperations::SelectProjectElement() {
  return gw::SelectProjectElementInTree();
}

int DeskBaseOperations::ShowElement(int elementId) {
  return gw::PostShowElement(Desk().module, elementId) ? 1 : 0;
}

std::string& DeskBaseOperations::GetProjectPath(std::string& path) {
  path = gw::GetProjectPath();
  return path;
}

std::string DeskBaseOperations::GetPrintLayoutFolder() {
  const std::string setting = gw::GetPrintLayoutSetting();
  // An absolute setting is used as it is. Of a relative one just the file name counts, so a folder
  // part in it is dropped and the file is looked for directly in PrintLayouts.
  if (IsAbsolutePath(setting)) return setting;
  return JoinPath(JoinPath(gw::GetDataFolder(), "PrintLayouts\\"), GetFileNameWithExt(setting));
}

void CBqHeatingDeskImpl::LinkElementToRiser(int elementId, int riser) {
  gw::CElement* element = gw::FindProjectElement(elementId);
  gw::CElement* link = element ? gw::FirstChildOfKind(*element, gw::kProStrangAnbindung) : nullptr;
  gw::CElement* riserElement = GetRiserElement(riser);
  // The link holds the riser's element id, not its index, so it still points to the same riser
  // when others are inserted before it. If the riser or the connection child is missing, nothing
  // changes.
  if (link && riserElement) link->linkedId = riserElement->id;
}

void CBqHeatingDeskImpl::SetBuildingFlag(int elementId, int value) {
  gw::CElement* element = gw::FindProjectElement(elementId);
  if (!element) return;
  // With more than one part the split flag becomes -1 whatever value is passed, so clearing the
  // flag with 0 sets it too.
  if (gw::GetAttribute(*element, kPartCount) > 1) gw::SetAttribute(*element, kSplitFlag, -1);
  gw::SetAttribute(*element, kLinkFlag, value);
}

int CBqHeatingDeskImpl::GetBuildingFlag(const gw::CElement* element) {
  return element && element->kind == gw::kProHeizflaeche ? gw::GetAttribute(*element, kLinkFlag) : 0;
}

bool CBqHeatingDeskImpl::GetElementTree(const gw::CElement* element, CNode*& tree) {
  if (!element || element->kind != gw::kProHeizflaeche) return false;
  ProNodePtr node = gw::GetElementData(*element);
  std::unique_ptr<CNode> converted = StrangSchemaIO::ConvertToTreeItems(node.get());
  // Data that gives no tree is replaced by a bare node with the element's name, so a true result
  // comes with a tree for each heating surface.
  if (!converted) converted = std::make_unique<CNode>(element->name.c_str());
  const gw::CElement* room = element->parent;
  // Just the direct parent is looked at: a surface that hangs under anything but a room gets no
  // "Room" leaf.
  if (room && room->kind == gw::kProRaum) {
    ProNodePtr roomData = gw::GetElementData(*room);
    double value = 0.0;
    if (roomData)
      if (const CProAttBase* att = roomData->FindAtt("Wert")) value = std::atof(att->value.c_str());
    // Number, name and value, with 0 as the value if the room has no "Wert": room 3, "Bad", 20.5
    // gives "3:Bad:20.5".
    const std::string text = std::to_string(room->number) + ":" + room->name + ":" + TreeNumber(value);
    converted->AddLeaf("Room", text.c_str(), true);
  }
  tree = converted.release();
  return true;
}

namespace {
// An element's "ProEl" leaf as a building file writes it: number, id, a reserved 0 and the name.
void AddProEl(CNode& node, const gw::CElement& element) {
  // Element 2 with id 17 and the name "Bad" gives "2:17:0:Bad". The name comes last, so a colon in
  // it does not shift the other fields.
  const std::string text =
      std::to_string(element.number) + ":" + std::to_string(element.id) + ":0:" + element.name;
  node.AddLeaf("ProEl", text.c_str(), true);
}

// The building of the project as a building file holds it: the risers with their temperatures, each
// storey with its height and, by flat and room, the radiators' own data.
std::unique_ptr<CNode> BuildingTree(const gw::CElement& project) {
  const gw::CElement* building = gw::FirstChildOfKind(project, gw::kProGebaeude);
  // Null makes GetPlainElementTree return false instead of handing out an empty project.
  if (!building) return nullptr;
  auto root = std::make_unique<CNode>("Projekt");
  root->AddLeaf("VERSION", 8, true);
  CNode* out = root->AddChild("GEBAEUDE");
  CNode* rootWarm = out->AddChild("RootWarm");
  // Net type 1 is fixed here and is the heating row of the desk table, so the risers written do
  // not depend on the current desk.
  if (const gw::CElement* risers = gw::GetRiserList(1))
    for (const auto& riser : risers->children) {
      if (riser->kind != gw::kProStrang) continue;
      CNode* node = rootWarm->AddChild("STRANG");
      AddProEl(*node, *riser);
      // Supply temperature first, then return: 70.5 and 55.5 become "70.5:55.5".
      node->AddLeaf("GD", (TreeNumber(riser->supplyTemp) + ":" + TreeNumber(riser->returnTemp)).c_str(),
                    true);
    }
  for (const auto& section : building->children) {
    if (section->kind != gw::kProBauabschnitt) continue;
    CNode* sectionNode = out->AddChild("BAUABSCHNITT");
    for (const auto& storey : section->children) {
      if (storey->kind != gw::kProGeschoss) continue;
      CNode* storeyNode = sectionNode->AddChild("GESCHOSS");
      AddProEl(*storeyNode, *storey);
      // StoreyHeightMm gives millimetres and the file takes metres: 2800 is written as 2.8.
      storeyNode->AddLeaf("GD", TreeNumber(StoreyHeightMm(*storey) / 1000.0).c_str(), true);
      for (const auto& flat : storey->children) {
        if (flat->kind != gw::kProWohnung) continue;
        CNode* flatNode = storeyNode->AddChild("WOHNUNG");
        for (const auto& room : flat->children) {
          if (room->kind != gw::kProRaum) continue;
          CNode* roomNode = flatNode->AddChild("RAUM");
          for (const auto& surface : room->children)
            if (surface->kind == gw::kProHeizflaeche) {
              ProNodePtr data = gw::GetElementData(*surface);
              // A surface without convertible data is left out, but its RAUM node stays, so the
              // rooms keep their places within the flat.
              if (std::unique_ptr<CNode> converted = StrangSchemaIO::ConvertToTreeItems(data.get()))
                roomNode->AddChild(std::move(converted));
            }
        }
      }
    }
  }
  return root;
}
}  // namespace

// The project's own data when it has any, else its building as a building file holds it.
bool CBqHeatingDeskImpl::GetPlainElementTree(const gw::CElement* element, CNode*& tree) {
  if (!element || element->kind != gw::kProProjekt) return false;
  ProNodePtr node = gw::GetElementData(*element);
  std::unique_ptr<CNode> converted = StrangSchemaIO::ConvertToTreeItems(node.get());
  if (!converted) converted = BuildingTree(*element);
  if (!converted) return false;
  tree = converted.release();
  return true;
}

bool CBqHeatingDeskImpl::GetStoreyIndex(const gw::CElement* element, int& index) {
  if (!element || element->kind != gw::kProHeizflaeche) return false;
  const gw::CElement* storey = element->parent;
  while (storey && storey->kind != gw::kProGeschoss) storey = storey->parent;
  if (!storey) return false;
  // The index counts storeys only, not other children of the section. It can be negative when the
  // result is false, so callers must go by the result before using it.
  index = GetElementIndex(*storey);
  return index >= 0;
}

bool CBqHeatingDeskImpl::QueryElementState(int elementId) {
  if (gw::CElement* element = gw::FindProjectElement(elementId))
    (void)gw::GetAttribute(*element, kElementState);
  return true;
}

// Asks the "CreateDefHk" service for a radiator in the storey's first room and returns the first
// field of its answer as text. An unknown storey or riser, or an answer without a leaf, gives an
// empty string.
std::string CBqHeatingDeskImpl::CreateDefaultRadiator(int storey, int riser, int a, int b, int c, int d,
                                                      double value) {
  gw::CElement* storeyElement = GetStoreyElement(storey);
  if (!storeyElement) return {};
  gw::CElement* flat = gw::FirstChildOfKind(*storeyElement, gw::kProWohnung);
  // The request names a room by id, so a storey without a flat or room gets one before the request
  // is built.
  if (!flat) flat = gw::InsertChildAt(*storeyElement, gw::NewElement(gw::kProWohnung, "Wohnung"));
  gw::CElement* room = gw::FirstChildOfKind(*flat, gw::kProRaum);
  if (!room) room = gw::InsertChildAt(*flat, gw::NewElement(gw::kProRaum, "Raum"));
  gw::CElement* riserElement = GetRiserElement(riser);
  if (!riserElement) return {};
  char fields[128];
  // The service reads the fields by position, and their order is not that of the parameters. Room
  // 12, riser id 40, a=1, b=2, c=3, d=4 and value 0.5 give "12:40:4:2:1:3:0.5". Six ints with
  // their colons take at most 72 characters, so the buffer holds them.
  std::snprintf(fields, sizeof fields, "%i:%i:%i:%i:%i:%i:", room->id, riserElement->id, d, b, a, c);
  CNode request("Request");
  request.AddLeaf("", (fields + TreeNumber(value)).c_str(), true);
  ProNodePtr node = StrangSchemaIO::ConvertToProNode(&request);
  ProNodePtr answer = node ? gw::CallService("CreateDefHk", *node) : nullptr;
  std::unique_ptr<CNode> answerTree = StrangSchemaIO::ConvertToTreeItems(answer.get());
  CLeaf* leaf = answerTree ? answerTree->GetLeaf(0) : nullptr;
  return leaf ? FirstField(leaf->GetRawData()) : std::string();
}

void CBqHeatingDeskImpl::GetVerteilerTrees(int riser, CArrayEx<CNode*>& trees) {
  gw::CElement* riserElement = GetRiserElement(riser);
  if (!riserElement) return;
  // Distributors without data, or whose data gives no tree, are skipped, so positions in the array
  // need not match the riser's children. The trees are appended to what the array holds, and the
  // caller must free them.
  for (auto& child : riserElement->children)
    if (child->kind == gw::kProVerteiler && child->data)
      if (std::unique_ptr<CNode> tree = StrangSchemaIO::ConvertToTreeItems(child->data.get()))
        trees.Add(tree.release());
}

void CBqHeatingDeskImpl::SetElementText(int elementId, const std::string& text) {
  if (gw::CElement* element = gw::FindProjectElement(elementId)) element->name = text;
}

bool CBqHeatingDeskImpl::EditRadiatorValvePreselection() {
  // The read itself starts the preselection, so it must not be cached or dropped as a plain query.
  return gw::GetAttribute(gw::ProjectElement(), kRadiatorValvePreselection) != 0;
}

}  // namespace desknet
