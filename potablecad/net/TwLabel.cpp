/*
 * Chooses label blocks and data keys by the calculation method and places the labels of a
 * network's segments. showLabelSettingsDialog loads the stored settings of the one shared label,
 * lets editSettings fill in the layer, collect the segments and place the labels, and saves the
 * settings only after success. Stored block names and keys take precedence over those derived from
 * the method.
 */
#include "TwLabel.h"

#include "Config1988.h"
#include "EditorStubs.h"
#include "Fliessweg.h"
#include "LabelPrintLanguage.h"
#include "LayerGruppe.h"
#include "MarvekLib.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModel.h"
#include "ReportUtil.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"
#include "cad/ResBuf.h"
#include "os/MessageBox.h"

#include <list>
#include <memory>

namespace {

// The method's variant of a default label block; the framework's default for the other methods.
std::string twLabelBlock(const std::string& stored, const std::string& side, const std::string& fallback) {
  // A stored name wins. Otherwise side L with the kVewin method gives TW_TSDefaultL_Vewin.
  if (!stored.empty()) return stored;
  switch (getC1988Config().method) {
    case C1988Config::kVewin:
      return "TW_TSDefault" + side + "_Vewin";
    case C1988Config::kDin1988_300:
      return "TW_TSDefault" + side + "_300";
    case C1988Config::kSvgw:
      return "TW_TSDefault" + side + "_W3";
    default:
      return fallback;
  }
}

}  // namespace

// The runtime class carries a factory, so a label can be created from its class entry alone.
const mvkRuntimeClass mvkTwLabel::classMvkTwLabel = {
    "mvkTwLabel", sizeof(mvkTwLabel), []() -> std::unique_ptr<mvkNetObject> { return createTwLabel(); }};

const mvkRuntimeClass& mvkTwLabel::GetRuntimeClass() const {
  return classMvkTwLabel;
}

std::string mvkTwLabel::getMediumKey() {
  if (!settings.dataKey.empty()) return settings.dataKey;
  const int method = getC1988Config().method;
  if (method == C1988Config::kVewin) return "Tw_Vewin";
  // These two methods share one key, although their default blocks differ.
  if (method == C1988Config::kDin1988_300 || method == C1988Config::kSvgw) return "Tw_300";
  return "Tw";
}

std::string mvkTwLabel::getBlockLeft() {
  return twLabelBlock(settings.blockLeft, "L", mvkNetLabel::getBlockLeft());
}

std::string mvkTwLabel::getBlockRight() {
  return twLabelBlock(settings.blockRight, "R", mvkNetLabel::getBlockRight());
}

// Returns 1 once the labels are placed and 2 when the definitions or a layer are missing. The
// parent window is not used.
int mvkTwLabel::editSettings(ui::CWnd*) {
  if (!loadLabelDefinitions()) return 2;
  // The guard lives until the function returns, so it covers the label placing too.
  CSysVarGuard echo("CMDECHO", cad::RTSHORT, 0);

  // The text layer's name; with a captured network its "Texte" group follows the drawing's parts.
  const std::string defaultLayer = getTextLayerName();
  mvkNetContainer* network = getNetContainer();
  std::list<std::string> candidates;
  if (network)
    if (mvkNetLayerGruppe* texts = network->findLayerGruppe("Texte")) texts->getLayerNames(candidates, true);
  std::string layer = settings.lastSelectedLayer;
  // The last layer used comes first, then the first one of the group, then the text layer's name.
  if (layer.empty() && !candidates.empty()) layer = candidates.front();
  if (layer.empty()) layer = defaultLayer;
  if (layer.empty()) {
    mvkMessageBox(getLangText("Es ist kein Layer für Beschriftungen angegeben!"),
                  os::MB_OK | os::MB_ICONINFORMATION);
    return 2;
  }

  Segments segments;
  if (network) {
    mvkNetFliesswegIterator paths(network, 0);
    // The end components refresh their block attributes before any label is placed.
    for (mvkNetFliessweg* path = paths.first(); path; path = paths.next())
      if (path->endBauteil) path->endBauteil->updateBlockAttributes();
    mvkNetTeilstreckeIterator all(network);
    for (mvkNetTeilstrecke* segment = all.first(); segment; segment = all.next()) segments.push_back(segment);
    // The circulation installations keep their segments in lists of their own, so these are
    // appended to those of the iterator.
    for (const std::unique_ptr<mvkZirkAnlage>& installation : network->zirkAnlagen) {
      if (!installation) continue;
      for (mvkNetTeilstrecke* segment : installation->supplyTeilstrecken) segments.push_back(segment);
      for (mvkNetTeilstrecke* segment : installation->zirkTeilstrecken) segments.push_back(segment);
    }
  }

  // The remaining settings are set to fixed values on each run, overwriting what was loaded; this
  // must happen before placeLabels.
  settings.lastSelectedLayer = layer;
  settings.mode = 0;
  settings.filter = 0;
  settings.viewLabels = 0;
  settings.referenceLine = 1;
  settings.userBlock = 1;

  CLabelPrintLanguage printLanguage;
  // Without a network the list is empty, and the call is still made.
  placeLabels(segments, {});
  return 1;
}

mvkTwLabel& getTwLabel() {
  // Created at the first call and shared from then on, so changed settings stay in memory even
  // when they are not saved.
  static mvkTwLabel label;
  return label;
}

std::unique_ptr<mvkTwLabel> createTwLabel() {
  return std::make_unique<mvkTwLabel>();
}

int showLabelSettingsDialog(ui::CWnd* parent) {
  mvkTwLabel& label = getTwLabel();
  label.loadSettings();
  const int result = label.editSettings(parent);
  // After a result of 2 the stored settings remain as they were.
  if (result == 1) label.saveSettings();
  return result;
}
