#include "PumpenKatalog.h"

#include "DataTree.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "PumpenKatalogDlg.h"
#include "modelcore/CatalogManager.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Cursor.h"

#include <algorithm>

namespace {

constexpr char kPmpComment[] = "Hersteller-Pumpendaten mit Kennlinien, technischen Daten";
constexpr char kPreferredHersteller[] = "Corvalt";

std::unique_ptr<mvkPumpenKatalog>& processCatalogue() {
  static std::unique_ptr<mvkPumpenKatalog> catalogue;
  return catalogue;
}

PumpenKatalogDlgFactory& pumpDialogFactory() {
  static PumpenKatalogDlgFactory factory;
  return factory;
}

// Texts go through the multi-value escape, so a ':' in them survives the file.
void addPmpText(CNode& node, const char* name, const std::string& value) {
  CLeaf* leaf = node.AddLeaf(name, nullptr);
  leaf->SetOnlyValue(value.c_str(), ':');
}

void addPmpNumbers(CNode& node, const char* name, std::initializer_list<double> values) {
  CLeaf* leaf = node.AddLeaf(name, nullptr);
  bool first = true;
  for (double value : values) {
    if (first)
      leaf->SetFirstValue(value, "%f", ':');
    else
      leaf->SetNextValue(value, "%f");
    first = false;
  }
  leaf->ExitSetValues();
}

std::string firstPmpValue(const CNode& node, const char* name) {
  std::string value;
  if (const CLeaf* leaf = node.FindLeaf(name)) leaf->GetFirstValue(value, ':');
  return value;
}

// A manufacturer's name as part of a file name: no folder can be reached through it.
std::string pmpFileName(std::string name) {
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  if (name == "." || name == "..") name = "_";
  return name;
}

bool readPmpPump(const CNode& node, mvkPumpenSerie& serie) {
  static const char* const kRequired[] = {"BEZ", "ART", "BMP", "PDF", "REG", "DN", "DPZUL", "TZUL", "DAT"};
  for (const char* name : kRequired)
    if (!node.FindLeaf(name)) return false;
  mvkPumpe* pump = serie.addPump();
  pump->name = firstPmpValue(node, "BEZ");
  pump->orderNumber = firstPmpValue(node, "ART");
  pump->picture = firstPmpValue(node, "BMP");
  pump->dataSheet = firstPmpValue(node, "PDF");
  pump->setRegelungFromKey(firstPmpValue(node, "REG"));
  node.FindLeaf("DN")->GetFirstValue(pump->dn, ':', false);
  const CLeaf* dp = node.FindLeaf("DPZUL");
  dp->GetFirstValue(pump->dpMin, ':', false);
  dp->GetNextValue(pump->dpMax, false);
  const CLeaf* temperatures = node.FindLeaf("TZUL");
  temperatures->GetFirstValue(pump->tempMin, ':', false);
  temperatures->GetNextValue(pump->tempMax, false);
  temperatures->GetNextValue(pump->tempShortTerm, false);
  const CLeaf* data = node.FindLeaf("DAT");
  data->GetFirstValue(pump->pressureRating, ':', false);
  data->GetNextValue(pump->voltage);
  for (const CNode* line = node.FindChild("LINIE"); line; line = node.FindChild("LINIE", line)) {
    const CLeaf* curveData = line->FindLeaf("DAT");
    if (!curveData || !line->FindLeaf("VOL") || !line->FindLeaf("DPP")) continue;
    mvkPumpenKennlinie* curve = pump->addCurve();
    curveData->GetFirstValue(curve->number, ':', false);
    curveData->GetNextValue(curve->value1, false);
    curveData->GetNextValue(curve->value2, false);
    curveData->GetNextValue(curve->speed, false);
    curve->flows = firstPmpValue(*line, "VOL");
    curve->heads = firstPmpValue(*line, "DPP");
  }
  return true;
}

}  // namespace

void setPumpenKatalogDlgFactory(PumpenKatalogDlgFactory factory) {
  pumpDialogFactory() = std::move(factory);
}

// ---- manufacturer

mvkPumpenSerie* mvkPumpenHersteller::findSerie(const std::string& serieName) const {
  for (const auto& serie : series)
    if (serie->name == serieName) return serie.get();
  return nullptr;
}

mvkPumpenSerie* mvkPumpenHersteller::addSerie(const std::string& serieName) {
  series.push_back(std::make_unique<mvkPumpenSerie>(this));
  series.back()->name = serieName;
  return series.back().get();
}

std::unique_ptr<CNode> mvkPumpenHersteller::toPmpTree() const {
  auto root = std::make_unique<CNode>("PUMPEN");
  addPmpText(*root, "VERSION", "1");
  addPmpText(*root, "COMMENT", kPmpComment);
  addPmpText(*root, "HERSTELLER", name);
  addPmpText(*root, "MMD", mmdKey);
  for (const auto& serie : series) {
    CNode* serieNode = root->AddChild("SERIE");
    addPmpText(*serieNode, "BEZ", serie->name);
    for (const auto& pump : serie->pumps) {
      CNode* pumpNode = serieNode->AddChild("PUMPE");
      addPmpText(*pumpNode, "BEZ", pump->name);
      addPmpText(*pumpNode, "ART", pump->orderNumber);
      addPmpText(*pumpNode, "BMP", pump->picture);
      addPmpText(*pumpNode, "PDF", pump->dataSheet);
      addPmpText(*pumpNode, "REG", pump->getRegelungKey());
      CLeaf* dn = pumpNode->AddLeaf("DN", nullptr);
      dn->SetFirstValue(pump->dn, "%i", ':');
      dn->ExitSetValues();
      addPmpNumbers(*pumpNode, "DPZUL", {pump->dpMin, pump->dpMax});
      addPmpNumbers(*pumpNode, "TZUL", {pump->tempMin, pump->tempMax, pump->tempShortTerm});
      CLeaf* data = pumpNode->AddLeaf("DAT", nullptr);
      data->SetFirstValue(pump->pressureRating, "%f", ':');
      data->SetNextValue(pump->voltage.c_str());
      data->ExitSetValues();
      for (const auto& curve : pump->curves) {
        CNode* line = pumpNode->AddChild("LINIE");
        CLeaf* curveData = line->AddLeaf("DAT", nullptr);
        curveData->SetFirstValue(curve->number, "%i", ':');
        curveData->SetNextValue(curve->value1, "%f");
        curveData->SetNextValue(curve->value2, "%f");
        curveData->SetNextValue(curve->speed, "%i");
        curveData->ExitSetValues();
        addPmpText(*line, "VOL", curve->flows);
        addPmpText(*line, "DPP", curve->heads);
      }
    }
  }
  return root;
}

std::string mvkPumpenHersteller::pmpFilePath() const {
  if (!sourceFile.empty()) return sourceFile;
  return getModulePaths().userStandardsFolder + pmpFileName(name) + ".pmp";
}

std::string mvkPumpenHersteller::toPmpText(bool asText) const {
  std::unique_ptr<CNode> tree = toPmpTree();
  std::string text;
  if (asText)
    tree->WriteToString(text, false, true, true, 0, ':');
  else
    tree->WriteToFile(pmpFilePath().c_str(), false, true, true, 0, ':');
  return text;
}

// ---- catalogue

mvkPumpenKatalog* mvkPumpenKatalog::getInstance() {
  std::unique_ptr<mvkPumpenKatalog>& catalogue = processCatalogue();
  if (!catalogue) catalogue = std::make_unique<mvkPumpenKatalog>();
  return catalogue.get();
}

void releasePumpenKatalog() {
  processCatalogue().reset();
}

mvkPumpenHersteller* mvkPumpenKatalog::findHersteller(const std::string& name) const {
  for (const auto& manufacturer : manufacturers)
    if (manufacturer->name == name) return manufacturer.get();
  return nullptr;
}

bool mvkPumpenKatalog::readPmp(const std::string& fileName, const std::string& text) {
  std::unique_ptr<CNode> root;
  if (!fileName.empty()) {
    if (!TreeItems::ReadFromFile(fileName, root, 1)) return false;
  } else if (text.empty() || !TreeItems::ReadFromString(text, root, 1)) {
    return false;
  }
  if (!root || root->GetName() != "PUMPEN" || !root->FindLeaf("VERSION") || !root->FindLeaf("HERSTELLER") ||
      !root->FindLeaf("MMD"))
    return false;
  const std::string name = firstPmpValue(*root, "HERSTELLER");
  mvkPumpenHersteller* manufacturer = findHersteller(name);
  if (!manufacturer) {
    manufacturers.push_back(std::make_unique<mvkPumpenHersteller>());
    manufacturer = manufacturers.back().get();
    manufacturer->name = name;
    manufacturer->mmdKey = firstPmpValue(*root, "MMD");
    manufacturer->sourceFile = fileName;
  }
  for (const CNode* serieNode = root->FindChild("SERIE"); serieNode;
       serieNode = root->FindChild("SERIE", serieNode)) {
    if (!serieNode->FindLeaf("BEZ")) continue;
    const std::string serieName = firstPmpValue(*serieNode, "BEZ");
    mvkPumpenSerie* serie = manufacturer->findSerie(serieName);
    if (!serie) serie = manufacturer->addSerie(serieName);
    for (const CNode* pump = serieNode->FindChild("PUMPE"); pump; pump = serieNode->FindChild("PUMPE", pump))
      readPmpPump(*pump, *serie);
  }
  return true;
}

std::string mvkPumpenKatalog::toPmpText(bool firstOnly) const {
  if (firstOnly) return manufacturers.empty() ? std::string() : manufacturers.front()->toPmpText(true);
  for (const auto& manufacturer : manufacturers) manufacturer->toPmpText(false);
  return {};
}

void mvkPumpenKatalog::loadAll(const std::string& catalogKind) {
  ui::CWaitCursor wait;
  clear();
  mvkCatalogManager* manager = mvkCatalogManager::getInstance();
  std::vector<mvkCatalogInfo*> catalogs;
  manager->getCatalogList(catalogs, nullptr, catalogKind);
  for (const mvkCatalogInfo* catalog : catalogs) {
    const mvkInfoNode* info = catalog->getOrgInfoRootNode();
    if (!info) continue;
    manager->ensureMMDLoaded(catalog, catalogKind);
    for (const mvkInfoLeaf* leaf = info->FindLeaf(catalogKind); leaf;
         leaf = info->FindLeaf(catalogKind, leaf))
      readPmp(catalog->getStrRootPath() + leaf->GetFirstValue(':'), {});
  }
}

mvkPumpe* mvkPumpenKatalog::getFirstPump() const {
  if (manufacturers.empty() || manufacturers.front()->series.empty()) return nullptr;
  const auto& pumps = manufacturers.front()->series.front()->pumps;
  if (pumps.empty() || pumps.front()->curves.empty()) return nullptr;
  return pumps.front().get();
}

void mvkPumpenKatalog::assignPump(const mvkPumpe* pump) {
  // Taken over before the catalogue is emptied: the pump may be one of its own.
  std::unique_ptr<mvkPumpenHersteller> manufacturer;
  if (pump && !pump->curves.empty()) {
    manufacturer = std::make_unique<mvkPumpenHersteller>();
    if (pump->serie && pump->serie->manufacturer) {
      manufacturer->name = pump->serie->manufacturer->name;
      manufacturer->mmdKey = pump->serie->manufacturer->mmdKey;
      manufacturer->sourceFile = pump->serie->manufacturer->sourceFile;
    }
    mvkPumpenSerie* serie = manufacturer->addSerie(pump->getSerienName());
    serie->pumps.push_back(pump->copyFor(serie));
  }
  clear();
  if (manufacturer) manufacturers.push_back(std::move(manufacturer));
}

void mvkPumpenKatalog::preferHersteller() {
  auto preferred = std::find_if(manufacturers.begin(), manufacturers.end(),
                                [](const auto& m) { return m->name == kPreferredHersteller; });
  if (preferred != manufacturers.end() && preferred != manufacturers.begin())
    std::swap(*preferred, manufacturers.front());
}

mvkPumpe* mvkPumpenKatalog::selectPump(bool returnChoice, bool secondSwitch, const mvkPumpe* currentPump,
                                       const mvkPumpOperatingPoint& operatingPointA,
                                       const mvkPumpOperatingPoint& operatingPointB) {
  preferHersteller();
  if (!pumpDialogFactory()) return nullptr;
  CLangResourceScope scope;
  std::unique_ptr<CPumpenKatalogDlg> dialog = pumpDialogFactory()(ui::AfxGetMainWnd());
  if (!dialog) return nullptr;
  dialog->catalogue = this;
  dialog->operatingPointA = operatingPointA;
  dialog->operatingPointB = operatingPointB;
  dialog->currentPump = currentPump;
  dialog->returnChoice = returnChoice;
  dialog->secondSwitch = secondSwitch;
  if (dialog->DoModal() != os::IDOK || !returnChoice) return nullptr;
  return dialog->chosenPump;
}
