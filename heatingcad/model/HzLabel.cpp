// The heating module's label object and its labelling run.
#include "HzLabel.h"

#include "EditorStubs.h"
#include "HeatingModuleUi.h"
#include "HzNetModel.h"
#include "LabelPrintLanguage.h"
#include "LayerGruppe.h"
#include "cad/Status.h"
#include "os/MessageBox.h"

#include <list>
#include <string>

// Places labels on the heating network, using one shared label object that keeps its settings
// between runs. A run loads the label definitions, settles on a text layer, refreshes the labels
// already placed, gathers segments of the first flow path and hands them to the interactive
// placement. It returns 2 if the definitions or a layer are missing and 1 once the placement has
// run.
const mvkRuntimeClass mvkHzLabel::classMvkHzLabel = {"mvkHzLabel", sizeof(mvkHzLabel),
                                                     &mvkHzLabel::CreateObject};

const mvkRuntimeClass& mvkHzLabel::GetRuntimeClass() const {
  return classMvkHzLabel;
}

// Makes a fresh object for the runtime class, separate from the shared one of getInstance, so it
// does not carry that one's settings.
std::unique_ptr<mvkNetObject> mvkHzLabel::CreateObject() {
  return std::make_unique<mvkHzLabel>();
}

mvkHzLabel* mvkHzLabel::getInstance() {
  static mvkHzLabel* instance = new mvkHzLabel();  // never deleted: callers keep it to the end
  return instance;
}

int mvkHzLabel::editSettings(ui::CWnd*) {
  if (!loadLabelDefinitions()) return 2;
  // The three guards live until the method returns, so they cover the placement as well as the
  // layer search.
  CSysVarGuard echo("CMDECHO", cad::RTSHORT, 0);
  CSysVarGuard textSize("TEXTSIZE", cad::RTREAL, 0, 0.0);
  CSysVarGuard currentLayer("CLAYER", cad::RTSTR, 0, "");

  const std::string textLayer = composeLayerName("H", "TEXTE");
  mvkNetContainer* network = getHzNetContainer();
  std::list<std::string> candidates;
  if (network) {
    network->refreshTextLayerGroup();
    if (mvkNetLayerGruppe* texts = network->findLayerGroup("Texte")) texts->getLayerNames(candidates, true);
  }
  if (settings.lastSelectedLayer.empty() && !candidates.empty())
    settings.lastSelectedLayer = candidates.front();
  // The composed name is the last choice, after the layer used before and the first one of the
  // "Texte" group. The message below therefore appears only when all three are empty.
  if (settings.lastSelectedLayer.empty()) settings.lastSelectedLayer = textLayer;
  if (settings.lastSelectedLayer.empty()) {
    hzUi().message(heating::hzLang("Es ist kein Layer für Beschriftungen angegeben!"),
                   os::MB_OK | os::MB_ICONINFORMATION);
    return 2;
  }

  Segments segments;
  if (network) {
    // The labels already placed show the last calculation's values before new ones are placed.
    const mvkNetContainer::FliesswegLookup lookup(*network);
    // The entry at index 0 is left out here; it is the one whose segments are collected below.
    for (size_t i = 1; i < network->fliesswege.size(); ++i)
      if (heating::mvkNetBauteil* end = network->fliesswege[i]->endBauteil) end->updateLabelAttributes();
    if (!network->fliesswege.empty())
      for (heating::mvkNetTeilstrecke* segment : network->fliesswege.front()->teilstrecken)
        if (segment->calcValues.side == 1) segments.push_back(segment);
  }
  settings.lastSelectedLayer = textLayer;
  settings.mode = 0;
  settings.viewLabels = 0;
  settings.referenceLine = 1;
  settings.userBlock = 1;
  settings.filter = 0;

  CLabelPrintLanguage printLanguage;
  // The placement also runs with an empty segment list, for example when there is no network.
  placeLabelsInteractive(*this, segments, {});
  return 1;
}
