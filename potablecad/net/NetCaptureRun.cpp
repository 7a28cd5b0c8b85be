/*
 * Runs the capture of a drinking water network from the drawing up to a calculated model.
 * captureNetwork goes the full way: startCapture selects entities, reads components and links them
 * in the global capture, captureBuild turns that capture into segments, flow paths and an
 * installation in a new global container, and the calculation follows. The config's calcLevel
 * carries the progress between the steps: kNothing forces a new capture, kCaptured leads to the
 * calculation. startCapture must come before captureBuild, because buildNetwork reads the capture
 * left in the global slot.
 */
#include "CalcDriver.h"
#include "Config1988.h"
#include "DrawingData.h"
#include "EditorStubs.h"
#include "FlowPathBuild.h"
#include "InstallationBuild.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetConnections.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "NetSegmentBuild.h"
#include "PfeilEinstellung.h"
#include "PipeSystemRegistry.h"
#include "ReportUtil.h"
#include "Selection.h"
#include "TwSchemeLabels.h"
#include "os/MessageBox.h"

namespace {

constexpr int kCaptureBuiltTwiceText = 25013;
constexpr int kCaptureNothingOnLayersText = 25039;
constexpr int kCaptureCancelledText = 25045;
constexpr int kCaptureNoComponentText = 25046;
constexpr int kCaptureConnectionsCancelledText = 25048;
constexpr int kCaptureNoConnectionsText = 25049;
constexpr int kCaptureEmptyText = 25055;
constexpr int kCaptureBuildFailedText = 25067;
constexpr int kCaptureSelectAllQuestion = 25248;

// Has to run while the old container is still set, since the message list belongs to it.
void captureClearMarkers() {
  if (mvkPfeilEinstellung* arrows = mvkPfeilEinstellung::getInstance()) arrows->clearMarkers();
  if (mvkNetContainer* network = getNetContainer()) network->getReportList()->clear();
}

void captureShow(const std::string& message) {
  if (!message.empty()) mvkMessageBox(message, os::MB_OK | os::MB_ICONINFORMATION);
}

// Every entity of the network layers into the selection; false when there is none.
bool captureSelectAll(C1988Config& config, const std::vector<std::string>& layers) {
  config.captureSelection.clear();
  selectHandlesOnLayers(layers, config.captureSelection);
  return !config.captureSelection.empty();
}

// Builds a new captured network on the drawing capture; the messages of the connection search move
// into it so that the hints naming dropped components stay listed.
bool captureBuild() {
  // Parked in a local list first, because the list belongs to the container that setNetContainer
  // replaces.
  std::unique_ptr<mvkReportUtil> kept = std::make_unique<mvkReportUtil>();
  if (mvkNetContainer* old = getNetContainer()) kept->takeFrom(*old->getReportList());
  setNetContainer(std::make_unique<mvkNetContainer>());
  getNetContainer()->getReportList()->takeFrom(*kept);
  std::string message;
  if (getNetContainer()->buildNetwork(message) == kTwOk) return true;
  captureShow(message);
  // A failed build leaves no container behind, so later code finds no network instead of a partial
  // one. The capture itself stays set.
  setNetContainer(nullptr);
  return false;
}

}  // namespace

// Sets message for each result other than kTwOk. calcLevel stays at kNothing even on success;
// buildNetwork is the one that raises it.
int startCapture(std::string& message) {
  C1988Config& config = getC1988Config();
  config.calcLevel = C1988Config::kNothing;
  message.clear();
  captureClearMarkers();
  setNetContainer(nullptr);
  setNetErfassung(nullptr);
  setNetErfassung(std::make_unique<mvkNetErfassung>());
  // A container is needed before anything is built, because it holds the list for the messages of
  // the connection search, which captureBuild carries over.
  setNetContainer(std::make_unique<mvkNetContainer>());

  std::vector<std::string> layers;
  config.collectTwNetzLayer(layers);
  getPipeSystemRegistry().load();
  // With selectAllOnLayers the layers overwrite any earlier selection. Otherwise a selection that
  // is already there is used as it is, and the question comes up only when it is empty.
  if (config.selectAllOnLayers) {
    if (!captureSelectAll(config, layers)) {
      message = moduleResourceText(kCaptureNothingOnLayersText);
      return kTwFailed;
    }
  } else if (config.captureSelection.empty()) {
    const int answer = mvkMessageBox(moduleResourceText(kCaptureSelectAllQuestion), os::MB_YESNOCANCEL);
    bool picked = false;
    if (answer == os::IDYES) {
      // Stays set in the config after this capture, even if the layers turn out to be empty.
      config.selectAllOnLayers = 1;
      picked = captureSelectAll(config, layers);
    } else if (answer == os::IDNO) {
      // The pick needs the CAD editor, which the host does not offer.
      picked = selectHandlesOnLayersInteractive("", config.captureSelection, layers) &&
               !config.captureSelection.empty();
    }
    if (!picked) {
      message = moduleResourceText(answer == os::IDYES ? kCaptureNothingOnLayersText : kCaptureCancelledText);
      return kTwFailed;
    }
  }

  getLayerMediumCode(nullptr, true);

  mvkNetErfassung* capture = getNetErfassung();
  showCaptureWait("", 0);
  getDrawingUnit(true, kVarsDrawing);
  const int read = capture->erfasseBauteile(config.captureSelection);
  hideCaptureWait();
  if (read != kTwOk) {
    message = moduleResourceText(read == kTwCancelled ? kCaptureCancelledText : kCaptureNoComponentText);
    return read == kTwCancelled ? kTwCancelled : kTwFailed;
  }
  const int linked = findConnections(*capture);
  // findConnections opens the wait window itself and returns without closing it, so it is hidden
  // here for each outcome.
  hideCaptureWait();
  if (linked != kTwOk) {
    message = moduleResourceText(linked == kTwCancelled ? kCaptureConnectionsCancelledText
                                                        : kCaptureNoConnectionsText);
    return linked == kTwCancelled ? kTwCancelled : kTwFailed;
  }
  if (capture->getCount() == 0) {
    message = moduleResourceText(kCaptureEmptyText);
    return kTwFailed;
  }
  return kTwOk;
}

// Each step runs only while the result is kTwOk, and a failure in any of them drops calcLevel back
// to kNothing. The specific reason goes to the caller in message, the general failure text to the
// command line.
int mvkNetContainer::buildNetwork(std::string& message) {
  C1988Config& config = getC1988Config();
  config.calcLevel = C1988Config::kCaptured;
  mvkNetErfassung* capture = getNetErfassung();
  int result = kTwFailed;
  // A supply list that exists counts as an earlier build, so a container can be built once;
  // captureBuild makes a fresh one each time. A missing capture gives the same message.
  if (!capture || getSupplyList().exists())
    message = moduleResourceText(kCaptureBuiltTwiceText);
  else {
    showCaptureWait(langText("Teilstrecken werden erfasst..."), 30);
    result = buildSupplySegments(*this, *capture, message);
  }
  if (result == kTwOk) result = buildFlowPaths(*this, message);
  if (result == kTwOk) result = buildInstallation(*this, *capture, message);
  hideCaptureWait();
  if (result == kTwOk) {
    CadEditorCallStub("\nfertig.\n");  // the command line
    config.calcLevel = C1988Config::kCaptured;
    return kTwOk;
  }
  CadEditorCallStub(moduleResourceText(kCaptureBuildFailedText) + "\n");
  config.calcLevel = C1988Config::kNothing;
  return kTwFailed;
}

// The return value covers the version check, the capture and the build; the outcome of the
// calculation does not enter it.
bool captureNetwork() {
  if (!checkDataVersion()) return false;
  captureClearMarkers();
  C1988Config& config = getC1988Config();
  config.ApplyDrawingType();
  // An earlier capture can be reused. Yes drops the level to kNothing and leads to a new capture;
  // No at kCaptured goes straight to runCalculation, and No at a higher level skips that as well.
  if (config.calcLevel >= C1988Config::kCaptured && getNetErfassung()) {
    if (mvkMessageBox("Wurde die Geometrie des Trinkwassernetzes\nzwischenzeitlich verändert ?",
                      os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES)
      config.calcLevel = C1988Config::kNothing;
  } else {
    config.calcLevel = C1988Config::kNothing;
  }
  if (config.calcLevel <= C1988Config::kNothing) {
    std::string message;
    const int captured = startCapture(message);
    if (captured != kTwOk) {
      captureShow(message);
      // The connection search's messages stay with the network it made; nothing is sized.
      return false;
    }
    if (!captureBuild()) return false;
  }
  if (config.calcLevel == C1988Config::kCaptured)
    if (mvkNetContainer* network = getNetContainer()) network->runCalculation();
  if (config.alwaysRecalcMaterial != 0) runMaterialPass();
  // The scheme's symbol labels show what the calculation gave their components.
  if (const mvkNetContainer* network = getNetContainer()) fillTwSchemeLabels(*network);
  return true;
}

// Same capture and build as captureNetwork, but without the question about changed geometry and
// without the calculation. On success calcLevel is left at kCaptured, so a later captureNetwork
// can begin with the calculation.
bool analyzeNetworkGeometry() {
  getC1988Config().calcLevel = C1988Config::kNothing;
  captureClearMarkers();
  showCaptureWait(langText("Zeichnungselemente werden als Bauteile erkannt und Beziehungen untereinander "
                           "werden ermittelt.\nBitte warten..."),
                  0);
  std::string message;
  if (startCapture(message) != kTwOk) {
    // startCapture can fail before it reaches its own hideCaptureWait calls, for example on empty
    // layers, so the window opened above is closed here.
    hideCaptureWait();
    captureShow(message);
    return false;
  }
  showCaptureWait(langText("Geometrie des Netzes wird analysiert.\nBitte warten..."), 20);
  return captureBuild();
}
