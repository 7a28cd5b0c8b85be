// The gas labels: default blocks by load unit, and labelling the captured network.
#include "mvkGasLabel.h"

#include "GasModuleHooks.h"
#include "mvkGasNetContainer.h"

#include "LabelPrintLanguage.h"
#include "LayerGruppe.h"
#include "MarvekLib.h"
#include "NetLabelModel.h"
#include "ReportUtil.h"
#include "cad/Database.h"
#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"
#include "os/MessageBox.h"

#include <list>

namespace fuelnet {

namespace {

std::unique_ptr<mvkNetObject> createGasLabel() {
  return std::make_unique<mvkGasLabel>();
}

// A block name stored in the settings wins. Otherwise the m3h block is taken only when there is an
// active container whose leistungAnzeige is 1; without a container the choice falls to the kW
// block. The conditional operator binds more loosely than &&, so the whole test decides between
// the two names.
std::string gasLabelBlock(const std::string& stored, const char* kW, const char* m3h) {
  if (!stored.empty()) return stored;
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container && container->getEinstellungen().leistungAnzeige == 1 ? m3h : kW;
}

// "$OHNE$", "TEXTE" and "G" composed by the drawing's layer parts.
std::string gasTextLayerName() {
  // The layer parts are looked up in the working database, so the drawing being labelled must be
  // the working one when this is called.
  cad::Database* db = cad::workingDatabase();
  const cad::ObjectId medium = mvkMedienManager::instance()->getAtDictkuerzel("$OHNE$", db);
  const cad::ObjectId part = mvkKomponentenManager::instance()->getAtDictkuerzel("TEXTE", db);
  const mvkBaseLayerPartManager& trades = *mvkGewerkeManager::instance();
  const cad::ObjectId trade = trades.getAtDictkuerzel("G", db);
  return mvkFrameworkManager::getLayername(nullptr, nullptr, &trade, nullptr, &part, &medium, true, false);
}

// Every labelled segment writes its values into its label, in the print language.
void updateGasNetworkLabels(const mvkNetLabel::Segments& segments) {
  // The hooks may be unset, so each is tested before its call. Progress counts finished segments:
  // with three of them it reports 33, 66 and 100. With an empty list the loop body never runs, so
  // the division by the size is not reached.
  CLabelPrintLanguage printLanguage;
  GasWaitHooks& wait = gasWait();
  if (wait.show) wait.show(getLangText("Beschriftung wird aktualisiert..."));
  if (wait.progress) wait.progress(0);
  for (size_t i = 0; i < segments.size(); ++i) {
    segments[i]->updateLabelAttributes();
    if (wait.progress) wait.progress(static_cast<int>((i + 1) * 100 / segments.size()));
  }
  if (wait.hide) wait.hide();
}

}  // namespace

const mvkRuntimeClass mvkGasLabel::classMvkGasLabel = {"mvkGasLabel", sizeof(mvkGasLabel), &createGasLabel};

std::unique_ptr<mvkNetObject> mvkGasLabel::CreateObject() {
  return createGasLabel();
}

std::string mvkGasLabel::getBlockLeft() {
  return gasLabelBlock(settings.blockLeft, "GAS_TSDefaultL", "GAS_TSDefault2L");
}

std::string mvkGasLabel::getBlockRight() {
  return gasLabelBlock(settings.blockRight, "GAS_TSDefaultR", "GAS_TSDefault2R");
}

// Answers 2 when the label definitions cannot be loaded or no label layer is available, and 1 once
// the labels have been placed. Existing labels are refreshed before new ones are placed.
int mvkGasLabel::editSettings() {
  if (!loadLabelDefinitions()) return 2;
  const std::string textLayer = gasTextLayerName();
  mvkGasNetContainer* container = getActiveGasContainer();
  std::list<std::string> layers;
  if (container) {
    container->refreshLayerGroups();
    if (mvkNetLayerGruppe* texts = container->findLayerGruppe("Texte")) texts->getLayerNames(layers, true);
  }
  // The first layer of the group stands in for a missing choice so that the test below passes; the
  // layer used for placing is set further down.
  if (settings.lastSelectedLayer.empty() && !layers.empty()) settings.lastSelectedLayer = layers.front();
  // Without an active container the layer list stays empty, so the method also ends here in that
  // case.
  if (settings.lastSelectedLayer.empty() || layers.empty()) {
    mvkMessageBox(
        getLangText(
            "Es ist kein Layer für Beschriftungen angegeben!\nMuss in der Konfiguration eingestellt werden."),
        os::MB_OK | os::MB_ICONINFORMATION);
    return 2;
  }

  Segments segments;
  std::vector<mvkNetComponent*> components;
  if (container) {
    // Segments that are not mvkNetTeilstreckeBase objects, and null entries, fail the cast and are
    // left out.
    for (size_t i = 0; i < container->getTeilstreckeCount(); ++i)
      if (auto* segment = dynamic_cast<mvkNetTeilstreckeBase*>(container->getTeilstrecke(i)))
        segments.push_back(segment);
    for (size_t i = 0; i < container->getBauteilCount(); ++i) components.push_back(container->getBauteil(i));
  }
  loadSettings();
  updateGasNetworkLabels(segments);
  // These assignments have to follow loadSettings(), so that the fixed choices hold over whatever
  // it loads into the same fields.
  settings.lastSelectedLayer = textLayer;
  settings.mode = 0;
  settings.filter = 0;
  settings.viewLabels = 0;
  settings.referenceLine = 1;
  settings.userBlock = 1;

  // The print language object inside updateGasNetworkLabels() ended with that call, so placing the
  // labels needs one of its own, alive until the return.
  CLabelPrintLanguage printLanguage;
  placeLabels(segments, components);
  return 1;
}

}  // namespace fuelnet
