// The network capture and the driver that runs it before a calculation.
#include "HzCapture.h"

#include "HeatingDrawingSettings.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzConnectionSearch.h"
#include "HzNetModel.h"
#include "MarvekVars.h"
#include "NameRegistry.h"
#include "NetCapture.h"
#include "NetLabelModel.h"
#include "PfeilEinstellung.h"
#include "ReportUtil.h"
#include "Selection.h"
#include "cad/Status.h"
#include "os/MessageBox.h"

#include <utility>

namespace {

// The empty parts of a build are the container's own steps.
HzNetworkBuild captureCompleteBuild(HzNetworkBuild build) {
  // An empty std::function throws when called, and captureAndBuildNetwork calls both parts without
  // a test. Filling the gaps here makes any build in the slot callable.
  if (!build.analyseGeometry)
    build.analyseGeometry = [](mvkNetContainer& network, mvkNetErfassung&) {
      return network.analyseGeometry();
    };
  if (!build.prepareNetwork)
    build.prepareNetwork = [](mvkNetContainer& network) { return network.prepareNetwork(); };
  return build;
}

// The slot is built on first use with the container's own steps, so a build is there even if
// setHzNetworkBuild has not run yet.
HzNetworkBuild& captureBuildSlot() {
  static HzNetworkBuild build = captureCompleteBuild({});
  return build;
}

void captureClearMarkers() {
  if (mvkPfeilEinstellung* arrows = mvkPfeilEinstellung::getInstance()) arrows->clearMarkers();
}

// The list belongs to the current container. Fetch it anew after the container has been replaced
// instead of keeping the pointer.
mvkReportUtil* captureMessages() {
  mvkNetContainer* network = getHzNetContainer();
  return network ? network->getReportList() : nullptr;
}

// Shows the container's messages when there are any (the wait message goes first).
bool captureShowMessages() {
  // Showing does not empty the list; a caller that goes on must clear it, or the same messages
  // come up again with the next ones.
  mvkReportUtil* messages = captureMessages();
  if (!messages || messages->getCount() == 0) return false;
  hzUi().hideWait();
  hzShowMessages(*messages);
  return true;
}

// The handles to capture; false with the text of the empty or cancelled choice.
bool captureChooseEntities(CHeizungConfig& config, const std::vector<std::string>& layers,
                           std::vector<std::string>& handles, std::string& message) {
  // The choice is remembered in the configuration: a chosen "all" or a successful pick answers the
  // question for later captures, while a cancelled or empty pick leaves it open and the question
  // returns.
  handles.clear();
  if (!config.chooseAllComponents && config.chosenHandles.empty()) {
    const int answer = hzUi().message(hzUi().moduleString(kHzCaptureChooseAllQuestion),
                                      os::MB_YESNOCANCEL | os::MB_ICONQUESTION);
    if (answer == os::IDYES) {
      config.chooseAllComponents = 1;
    } else if (answer == os::IDNO) {
      // The pick needs the CAD editor; the hosted drawing offers none and picks nothing.
      selectHandlesOnLayersInteractive("", handles, layers);
      if (handles.empty()) {
        message = hzUi().moduleString(kHzCaptureSelectionEmptyText);
        return false;
      }
      config.chosenHandles = handles;
      return true;
    } else {
      message = hzUi().moduleString(kHzCaptureSelectionCancelledText);
      return false;
    }
  }
  if (config.chooseAllComponents) {
    // Without layers nothing is selected, so the handles stay empty and the capture ends with the
    // text for an empty choice.
    if (!layers.empty()) selectHandlesOnLayers(layers, handles);
    if (handles.empty()) {
      message = hzUi().moduleString(kHzCaptureSelectionEmptyText);
      return false;
    }
    config.chosenHandles = handles;
    return true;
  }
  handles = config.chosenHandles;
  return true;
}

}  // namespace

void setHzNetworkBuild(HzNetworkBuild build) {
  // The whole build is replaced. A part left empty goes back to the container's step; it does not
  // keep the one set before.
  captureBuildSlot() = captureCompleteBuild(std::move(build));
}

const HzNetworkBuild& getHzNetworkBuild() {
  return captureBuildSlot();
}

void hzShowMessages(const mvkReportUtil& messages) {
  if (messages.getCount() == 0) return;
  std::string text;
  for (size_t i = 0; i < messages.getCount(); ++i) {
    // The line break goes before an entry, so the text has none at its end.
    if (!text.empty()) text += "\n";
    text += messages.getAt(i).text;
  }
  hzUi().message(text, os::MB_OK | (messages.hasErrors() ? os::MB_ICONEXCLAMATION : os::MB_ICONINFORMATION));
}

int captureNetwork(std::string& message) {
  CHeizungConfig* config = getHeizungConfig();
  message.clear();
  if (!config) return heating::kHzFailed;
  // The state falls back before anything can fail, so an aborted capture is not taken for a usable
  // one at the next calculation.
  config->calcState = CHeizungConfig::kNothing;
  captureClearMarkers();

  // From here the former network is gone, even when the choice of entities below is cancelled.
  setHzNetContainer(nullptr);
  setHzNetErfassung(nullptr);
  setHzNetErfassung(std::make_unique<mvkNetErfassung>());
  // The container must exist before the search: searchConnections writes its hints and errors to
  // the container's report list and drops them when there is none.
  setHzNetContainer(std::make_unique<mvkNetContainer>());

  getDrawingUnit(true);
  std::vector<std::string> layers;
  collectHzNetzLayer(layers);
  getHzPipeSystemRegistry().load();
  getHzConnectionSystemRegistry().load();

  std::vector<std::string> handles;
  if (!captureChooseEntities(*config, layers, handles, message)) return heating::kHzFailed;

  mvkNetErfassung& capture = *getHzNetErfassung();
  const int read = capture.erfasseBauteile(handles, [](int percent) { hzUi().setWaitProgress(percent); });
  message = hzCaptureStatusText(false, read, capture.getCount());
  if (read == cad::RTERROR || read == cad::RTCAN) return read;
  const int linked = heating::searchConnections(capture);
  // This replaces the text of the reading step; an empty text tells the caller that there is
  // nothing to show.
  message = hzCaptureStatusText(true, linked, capture.getCount());
  if (linked == cad::RTERROR || linked == cad::RTCAN) return linked;
  return capture.getCount() == 0 ? heating::kHzFailed : heating::kHzOk;
}

std::string hzCaptureStatusText(bool linking, int status, size_t captured) {
  if (!linking) {
    if (status == cad::RTCAN) return heating::hzLang("Erfassung abgebrochen.");
    if (status == cad::RTERROR) return heating::hzLang("Erfassung wurde wegen Fehler abgebrochen.");
    return {};
  }
  if (status == cad::RTERROR) return heating::hzLang("Verbinden wurde wegen Fehler abgebrochen.");
  // A cancelled search gives no text, and neither does a finished one that left components in the
  // capture.
  if (status == cad::RTCAN || captured != 0) return {};
  return heating::hzLang("Kein Netz erfaßt.");
}

bool captureAndBuildNetwork() {
  captureClearMarkers();
  CHeizungConfig* config = getHeizungConfig();
  if (!config) return false;
  if (MARVEKVARS* vars = getMarvekVars()) {
    // The request counts for one run: it is set back to 0 at once, otherwise every later
    // calculation would capture again.
    int renew = 0;
    if (vars->getInt("HZ_NEUERFASSEN", &renew, kVarsMemory) && renew != 0) {
      config->calcState = CHeizungConfig::kNothing;
      const int cleared = 0;
      vars->setInt("HZ_NEUERFASSEN", &cleared, kVarsMemory);
    }
  }
  config->readDrawingType();
  // The question comes only when an earlier capture could be reused. "Yes" lowers the state and so
  // leads into the capture below; "No" keeps the present network.
  if (config->calcState >= CHeizungConfig::kCaptured && getHzNetErfassung() &&
      hzUi().message(heating::hzLang("Wurde die Geometrie des Rohrnetzes\nzwischenzeitlich verändert ?"),
                     os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES)
    config->calcState = CHeizungConfig::kNothing;

  if (config->calcState < CHeizungConfig::kCaptured) {
    hzUi().showWait(
        heating::hzLang("Zeichnungselemente werden als Bauteile erkannt und Beziehungen "
                        "untereinander werden ermittelt..."));
    std::string message;
    if (captureNetwork(message) != heating::kHzOk) {
      hzUi().hideWait();
      if (!message.empty()) hzUi().message(message, os::MB_OK | os::MB_ICONINFORMATION);
      captureShowMessages();
      return false;
    }
    captureShowMessages();
    const HzNetworkBuild& build = getHzNetworkBuild();
    hzUi().showWait(heating::hzLang("Geometrie des Netzes wird analysiert..."));
    if (!build.analyseGeometry(*getHzNetContainer(), *getHzNetErfassung())) {
      // The messages live in the container, so they have to be shown before it is dropped two
      // lines below.
      captureShowMessages();
      hzUi().hideWait();
      setHzNetContainer(nullptr);
      captureClearMarkers();
      return false;
    }
    // Messages already shown are cleared, so those of the following steps appear without them.
    if (captureShowMessages()) captureMessages()->clear();
    config->saved = 0;
    // A fresh capture makes later results outdated: a higher state is lowered to captured, a lower
    // one stays as it is.
    if (config->calcState > CHeizungConfig::kCaptured) config->calcState = CHeizungConfig::kCaptured;
    hzUi().showWait(heating::hzLang("Das Rohrnetz wird berechnet.\nBitte warten..."));
    hzUi().setWaitProgress(0);
    heating::mvkNetAnlage* current = build.prepareNetwork(*getHzNetContainer());
    hzUi().setWaitProgress(100);
    // A null result leaves the container's current system unchanged.
    if (current) getHzNetContainer()->currentAnlage = current;
  }
  hzUi().hideWait();
  // This is also reached when the earlier capture is reused, hence the test that a container
  // exists.
  return getHzNetContainer() != nullptr;
}
