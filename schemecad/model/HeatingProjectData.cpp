/*
 * Loads heating data from two sources: a project file's node tree and the variables and extended
 * data of the drawing. Reading a file empties the shared manifold list, checks the format version
 * and then walks the tree, which refills the list and hands the valve defaults to the live heating
 * desk, if there is one. The radiator and catalogue settings come from the drawing's variables
 * instead, and a manifold record is decoded from a block reference's extended data.
 */
#include "HeatingProjectData.h"

#include "DataTree.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "VxHeatingDesk.h"
#include "XDataBinary.h"
#include "cad/Database.h"
#include "cad/Objects.h"
#include "os/MessageBox.h"
#include "sketchport/Sketchport.h"

#include <memory>
#include <utility>
#include <vector>

CArrayEx<CFBHVerteiler> ProjectManifolds;
std::string ValveListDefault;
std::string ReturnValveListDefault;
std::string HeatingPartsCatalog;
std::string HeatingCatalogName;

namespace {

// Handing the last match back to FindChild continues the search behind it, in both loops, until
// null ends them. Manifolds are appended in tree order, with no check for duplicates.
void appendManifoldsOfRisers(CNode& parent) {
  for (CNode* riser = parent.FindChild("STRANG"); riser; riser = parent.FindChild("STRANG", riser)) {
    for (CNode* node = riser->FindChild("FBHVERTEILER"); node;
         node = riser->FindChild("FBHVERTEILER", node)) {
      CFBHVerteiler manifold;
      CFBHVerteiler::ReadFromNode(*node, manifold);
      ProjectManifolds.Add(manifold);
    }
  }
}

// Without a variable store the result is empty, and longer text is cut to maxChars; npos as the
// limit means no cut.
std::string drawingText(MARVEKVARS* vars, const char* name, size_t maxChars) {
  std::string value;
  if (vars) vars->getString(name, &value, kVarsDrawingFirst);
  if (value.size() > maxChars) value.resize(maxChars);
  return value;
}

}  // namespace

// The manifold list is emptied before the file is opened, so after a failed read it is empty
// rather than holding the previous project's entries.
bool readProjectFile(const std::string& path) {
  clearProjectHeatingData();
  std::unique_ptr<CNode> root;
  if (!TreeItems::ReadFromFile(path, root, 0) || !root) return false;
  const CLeaf* version = root->FindLeaf("VERSION");
  // Stays 0 when there is no VERSION leaf, so such a file is refused just like one of version 4.
  int number = 0;
  if (version) version->GetFirstValue(number, ':', true);
  if (number < 5) {
    os::AfxMessageBox(getLangText("Unbekanntes Dateiformat!\nPRO-Dateien werden ab Version 4.0 erkannt."),
                      os::MB_OK | os::MB_ICONERROR);
    return false;
  }
  return readProjectHeatingTree(*root);
}

// Adds to the manifold list without emptying it, so a caller that does not come through
// readProjectFile has to clear it first or entries pile up. Missing nodes are no error: a tree
// without building or boiler still gives true.
bool readProjectHeatingTree(CNode& root) {
  if (CNode* building = root.FindChild("GEBAEUDE")) {
    readValveDefaults(*building);
    applyValveDefaults();
    if (CNode* warm = building->FindChild("RootWarm")) appendManifoldsOfRisers(*warm);
  }
  for (CNode* boiler = root.FindChild("KESSEL"); boiler; boiler = root.FindChild("KESSEL", boiler))
    appendManifoldsOfRisers(*boiler);
  return true;
}

void clearProjectHeatingData() {
  ProjectManifolds.RemoveAll();
}

// Both lists are cleared first so that a building without these leaves does not inherit the
// defaults of the project read before. One list with content is enough for true.
bool readValveDefaults(CNode& building) {
  ValveListDefault.clear();
  ReturnValveListDefault.clear();
  if (const CNode* design = building.FindChild("HKAUSLEGUNG")) {
    if (const CLeaf* leaf = design->FindLeaf("hkVentil")) ValveListDefault = leaf->GetRawData();
    if (const CLeaf* leaf = design->FindLeaf("hkRlv")) ReturnValveListDefault = leaf->GetRawData();
  }
  return !ValveListDefault.empty() || !ReturnValveListDefault.empty();
}

void applyValveDefaults() {
  // With both lists empty the desk is left untouched; with only one filled, the empty one is
  // passed on too.
  if (ValveListDefault.empty() && ReturnValveListDefault.empty()) return;
  if (CVxHeatingDesk* desk = getHeatingDesk()) {
    desk->ReloadSettings();
    desk->SetSystemLists(ValveListDefault, ReturnValveListDefault);
  }
}

// The desk is found by its run-time type among the live module exports; the first match wins, and
// callers must expect null.
CVxHeatingDesk* getHeatingDesk() {
  for (CVxRnModuleExports* exports : CVxRnModuleExports::LiveObjects())
    if (auto* desk = dynamic_cast<CVxHeatingDesk*>(exports)) return desk;
  return nullptr;
}

void readRadiatorDefaults(RadiatorRecord& record, std::string& connectionSystem) {
  MARVEKVARS* vars = getMarvekVars();
  auto number = [vars](const char* name) {
    // The 0 is the answer when there is no variable store.
    int value = 0;
    if (vars) vars->getInt(name, &value, kVarsDrawingFirst);
    return value;
  };
  auto real = [vars](const char* name) {
    double value = 0;
    if (vars) vars->getDouble(name, &value, kVarsDrawingFirst);
    return value;
  };
  schemerecord::setText(record.roomNumber, drawingText(vars, "HK_RAUMNR", 15));
  schemerecord::setText(record.roomName, drawingText(vars, "HK_RAUMBEZ", 63));
  record.roomIndex = 0;
  record.heatOutput = number("HK_QHK");
  schemerecord::setText(record.manufacturer, drawingText(vars, "HK_HERSTELLER", 63));
  schemerecord::setText(record.type, drawingText(vars, "HK_TYP", 63));
  schemerecord::setText(record.model, drawingText(vars, "HK_MODELL", 63));
  record.height = number("HK_BH");
  record.depth = number("HK_BT");
  record.length = number("HK_BL");
  record.massFlow = real("HK_MS");
  record.waterContent = real("HK_WASSERINHALT");
  schemerecord::setText(record.connection, drawingText(vars, "HK_ANSCHLUSS", 4), 4);
  schemerecord::setText(record.further, "");
  // Covers a missing, zero or negative output: 0 becomes 1000, while 850 stays.
  if (record.heatOutput <= 0) record.heatOutput = 1000;
  connectionSystem = drawingText(vars, "ACT_ANBINDESYSTEM", std::string::npos);
}

void readHeatingCatalogSettings() {
  MARVEKVARS* vars = getMarvekVars();
  HeatingPartsCatalog = drawingText(vars, "MMDCATALOGS_STLHEIZUNG", std::string::npos);
  HeatingCatalogName = drawingText(vars, "MMDCATALOGS_KATALOGNAME", std::string::npos);
  // One empty setting is enough to enter, but each key is then judged by itself, so a filled one
  // is not overwritten.
  if (vars && (HeatingPartsCatalog.empty() || HeatingCatalogName.empty())) {
    for (auto [key, value] : {std::pair{"MMDCATALOGS_STLHEIZUNG", kDefaultHeatingPartsCatalog},
                              std::pair{"MMDCATALOGS_KATALOGNAME", kDefaultHeatingCatalogName}}) {
      const std::string text = value;
      vars->addString(key, &text, kVarsDrawing);
      // A setting the drawing holds empty takes the default as well; one with a value keeps it.
      if (drawingText(vars, key, std::string::npos).empty()) vars->setString(key, &text, kVarsDrawing, 0);
    }
  }
}

// The record is changed only when the entity opens, its data has exactly the record's size and the
// read succeeds; otherwise the caller's values stay, with no error reported.
void readManifoldXData(cad::ObjectId blockReference, FHManifoldRecord& record) {
  cad::ObjectPointer<cad::Entity> entity(blockReference, cad::OpenMode::kForRead);
  if (!entity) return;
  // The binary readers take the extended data behind its -3 marker, as an entity's data list holds it.
  auto marker = std::make_unique<cad::ResBuf>(-3, std::monostate{});
  marker->rbnext = entity->xData("MARVEK");
  RESBUFCLASS data(std::move(marker));
  // The exact comparison keeps data of another length from being decoded into the wrong fields.
  if (getXDataBinaryLength(&data, "MARVEK") != static_cast<int>(FHManifoldRecord::kSize)) return;
  std::vector<uint8_t> bytes(FHManifoldRecord::kSize);
  if (getXDataBinary(&data, static_cast<int16_t>(bytes.size()), bytes.data(), "MARVEK", 1) == 1)
    record.FromBytes(bytes);
}
