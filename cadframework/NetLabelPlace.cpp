// The labelling command: the label blocks made sure of, then the segments labelled by mode.
#include "DrawingFiles.h"
#include "EditorStubs.h"
#include "EntityUtil.h"
#include "Localizer.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "NetLabel.h"
#include "NetLabelDrawing.h"
#include "NetLabelModel.h"
#include "NetModel.h"
#include "PfeilEinstellung.h"
#include "RegUtil.h"
#include "ReportUtil.h"
#include "Selection.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A full turn in radians, the unit of the label angles in this file.
constexpr double kNetLabelTwoPi = 2 * std::numbers::pi;

// The translated text with its "%s" replaced (the argument is no format).
std::string netLabelPlaceText(const char* text, const std::string& argument) {
  // Only the first "%s" is replaced. A text without one comes back unchanged and the argument is
  // not shown.
  std::string out = getLangText(text);
  if (size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, argument);
  return out;
}

// A component's block: the drawing's language variant, else the first file of three that exists.
std::string netLabelComponentBlock(const std::string& name, const std::string& side,
                                   const std::string& folderA, const std::string& folderB,
                                   std::string& lastTried) {
  std::string language;
  // Without a print language the suffix is just the underscore: name "X" with side "L" is then
  // looked up as "XL_", and with language "de" as "XL_DE".
  if (!CRegUtil::getPrintLanguage(language, true)) language.clear();
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which letters outside ASCII can have.
  for (char& c : language) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (netlabel::hasBlock(name + side + "_" + language)) return name + side + "_" + language;
  // The order is the preference: the side's own file in the first folder, then the file without a
  // side in the second folder, then the one without a side in the first.
  const std::string files[] = {folderA + "/" + name + side + ".dwg", folderB + "/" + name + ".dwg",
                               folderA + "/" + name + ".dwg"};
  // After a failed search lastTried holds the last candidate, which the caller shows in its
  // message. The empty result is the sign of failure.
  for (const std::string& file : files) {
    lastTried = CLocalizer::instance().GetLocalizedFile(file, 1);
    if (os::FileExists(drawingFilePath(lastTried))) return lastTried;
  }
  return {};
}

}  // namespace

// Prepares both label blocks before any segment is chosen, so each labelling path below can rely
// on their names. Old markers are cleared even when the missing definitions then end the command.
void mvkNetLabel::placeLabels(const Segments& segments, const std::vector<mvkNetComponent*>& components) {
  mvkPfeilEinstellung::getInstance()->clearMarkers();
  if (!definitions) return;
  MARVEKVARS* vars = getMarvekVars();
  // Without a variables object the type is 1, which leads to labelSegmentsLayout at the end.
  const int drawingType = vars ? vars->getIntValue("MCDB_ZEICHNUNGSTYP", kVarsDrawingFirst, 1) : 1;
  // The editor's variables and layer commands: served by the editor stand-ins.
  CadEditorCallStub("._-LAYER", "_THAW", "0", "_UNLOCK", "0", settings.lastSelectedLayer);

  // The user plane and the view plane are the world XY plane in the host.
  mvkBasePoint3d viewOrigin, viewNormal;
  CadEditorViewPlane(viewOrigin, viewNormal);
  const double viewRotation = settings.viewLabels ? kNetLabelTwoPi - 0.0 : 0.0;
  const mvkBasePoint3d normal = viewNormal;

  const mvkModulePaths& paths = getModulePaths();
  const std::string folderA = paths.userStandardsFolder + "Labels";
  const std::string folderB = paths.parentUserStandardsFolder + "Labels";
  // The text height enters the scale only for user blocks. With unit 1, scale 50 and text height
  // 2.5, a user block gets 125 and a built block 50.
  const double scale = getDrawingUnit() * getMassstab() * (settings.userBlock ? settings.textHeight : 1.0);

  std::string leftBlock, rightBlock;
  if (settings.userBlock) {
    leftBlock = getBlockLeft();
    rightBlock = getBlockRight();
  } else {
    buildLabelBlock(leftBlock, false);
    buildLabelBlock(rightBlock, true);
  }
  // A block already in the drawing is used as it is; otherwise it is loaded from the first label
  // folder. A name starting with '*' is an anonymous block of the drawing, which has no file to
  // load, so the command ends without a message.
  for (const std::string& block : {leftBlock, rightBlock}) {
    if (netlabel::hasBlock(block)) continue;
    if (!block.empty() && block[0] == '*') return;
    const std::string file = folderA + "/" + block;
    cad::ObjectId blockId;
    loadBlockDefinition(blockId, file, block);
    // Success is judged by asking for the block again, not by an answer of the load call.
    if (netlabel::hasBlock(block)) continue;
    mvkMessageBox(netLabelPlaceText("Die Datei konnte nicht geladen werden!\n%s", file),
                  os::MB_ICONINFORMATION);
    return;
  }

  Segments chosen;
  // Mode 0 takes all segments that pass the filter, mode 1 those owning a part the user selected
  // on the network layers, and mode 2 labels one pick at a time. Other values do nothing.
  if (settings.mode == 0) {
    for (mvkNetTeilstreckeBase* segment : segments)
      if (segment && passesFilter(segment)) chosen.push_back(segment);
  } else if (settings.mode == 1) {
    const std::vector<std::string> layers = getNetLayerNames();
    CadEditorCallStub("\n%s-", getLangText("Teilstrecken"));
    std::vector<std::string> handles;
    selectHandlesOnLayersInteractive("", handles, layers);
    std::vector<mvkNetComponent*> parts;
    for (mvkNetTeilstreckeBase* segment : segments) {
      if (!segment) continue;
      segment->getBauteile(parts);
      for (mvkNetComponent* part : parts)
        if (part && std::find(handles.begin(), handles.end(), part->getHandle()) != handles.end() &&
            passesFilter(segment))
          chosen.push_back(segment);
    }
  } else if (settings.mode == 2) {
    // This mode inserts its labels itself while the user picks, so it returns before the batch
    // labelling below.
    pickLabels(segments, components, leftBlock, rightBlock, normal, scale, viewRotation);
    return;
  } else {
    return;
  }
  if (drawingType == 1)
    labelSegmentsLayout(leftBlock, rightBlock, normal, scale, viewRotation, chosen);
  else
    labelSegmentsSimple(leftBlock, rightBlock, normal, scale, viewRotation, chosen);
}

// Each round handles one pick, one position and one direction. Cancelling at any of these prompts
// ends the command, while another failed input at position or direction starts again with a new
// pick.
void mvkNetLabel::pickLabels(const Segments& segments, const std::vector<mvkNetComponent*>& components,
                             const std::string& leftBlock, const std::string& rightBlock,
                             const mvkBasePoint3d& normal, double scale, double viewRotation) {
  const std::string prompt = "\n" + std::string(getLangText("Teilstrecke/Bauteil wählen:"));
  const mvkModulePaths& paths = getModulePaths();
  const std::string folderA = paths.userStandardsFolder + "Labels";
  const std::string folderB = paths.parentUserStandardsFolder + "Labels";
  for (;;) {
    std::string handle;
    mvkBasePoint3d picked;
    const int status = pickEntity(prompt, handle, picked);
    CadEditorCallStub("\n");
    if (status == cad::RTCAN || !getNetContainer()) return;
    if (status != cad::RTNORM) {
      CadEditorCallStub("\n", getLangText("Teilstrecke in aktuellem Netz nicht gefunden."));
      return;
    }
    mvkNetTeilstreckeBase* segment = nullptr;
    mvkNetComponent* component = nullptr;
    std::vector<mvkNetComponent*> parts;
    // Looks for the picked handle among the parts of each segment, so that segment and component
    // are set together. The list of parts is filled anew for each candidate.
    for (mvkNetTeilstreckeBase* candidate : segments) {
      if (!candidate) continue;
      candidate->getBauteile(parts);
      for (mvkNetComponent* part : parts)
        if (part && part->getHandle() == handle) segment = candidate, component = part;
      if (segment) break;
    }
    // A component outside the segments is still accepted from the general list, but segment then
    // stays null.
    if (!segment)
      for (mvkNetComponent* part : components)
        if (part && part->getHandle() == handle) component = part;
    if (!component) {
      CadEditorCallStub(getLangText("Bauteil gehört nicht zum aktuellen Netz."), "\n");
      continue;
    }
    if (CadEditorCallStub("_NEA", picked) != cad::RTNORM) continue;
    mvkBasePoint3d position;
    int input = CadEditorCallStub(getLangText("Blockposition:"), position);
    if (input == cad::RTCAN) return;
    if (input != cad::RTNORM) continue;
    double angle = 0;
    input = CadEditorCallStub(getLangText("Richtung:"), position, angle);
    if (input == cad::RTCAN) return;
    if (input != cad::RTNORM) continue;
    // Rounding noise around zero, such as -1e-12, becomes exactly 0.
    if (std::fabs(angle) < 1e-10) angle = 0;
    // With viewLabels set, viewRotation is one full turn, which the loop below takes off again:
    // 1.0 becomes about 7.28 and then 1.0.
    if (settings.viewLabels) angle += viewRotation;
    while (angle >= kNetLabelTwoPi) angle -= kNetLabelTwoPi;
    // The isRohr branch attaches its label to a segment, so a component without one cannot go on.
    if (component->isRohr() && !segment) continue;

    std::string label;
    if (component->isRohr()) {
      // This must come before the insertion, because the call may also turn the angle by half a
      // turn, and block and angle have to match.
      const bool left = labelReadsFromLeft(angle);
      label = netlabel::insertLabelBlock(left ? leftBlock : rightBlock, position, angle, scale, normal,
                                         settings.lastSelectedLayer);
      attachLabelToSegment(label, segment, component, true);
    } else {
      const std::string name = component->getStammdatenCategory();
      if (name.empty()) {
        mvkMessageBox(getLangText("Dieses Bauteil läßt sich nicht beschriften!"), os::MB_ICONINFORMATION);
        continue;
      }
      const bool left = labelReadsFromLeft(angle);
      std::string lastTried;
      const std::string block = netLabelComponentBlock(name, left ? "L" : "R", folderA, folderB, lastTried);
      if (block.empty()) {
        mvkMessageBox(netLabelPlaceText("Blockname %s wurde nicht gefunden.", lastTried),
                      os::MB_ICONINFORMATION);
        continue;
      }
      // Computed per component: here usesLabelScale decides whether the text height counts, not
      // the user block setting that shaped the scale parameter.
      const double componentScale =
          getDrawingUnit() * getMassstab() * (component->usesLabelScale() ? settings.textHeight : 1.0);
      // The name found is either a block already in the drawing or a file; the file way yields an
      // object id, which is turned into the handle that attaching needs.
      if (netlabel::hasBlock(block)) {
        label = netlabel::insertLabelBlock(block, position, angle, componentScale, normal,
                                           settings.lastSelectedLayer);
      } else {
        cad::ObjectId id;
        insertFileBlockReference(id, block, settings.lastSelectedLayer, position, angle,
                                 {componentScale, componentScale, componentScale}, normal, nullptr);
        if (!id.isNull()) label = objectIdToHandle(id);
      }
      attachLabelToComponent(label, component, true);
    }
    // Reached only after a label was handled, since each refused input has already left this
    // round. The line joins the picked point to the block position.
    if (settings.referenceLine) drawLeaderLine(picked, position, settings.lastSelectedLayer);
  }
}

// Turns upside-down labels by half a turn and tells whether it did so. An angle of pi becomes 0,
// and 0.6 pi becomes -0.4 pi and then 1.6 pi. The lower limit of 0.51 pi leaves a vertical label
// at 0.5 pi unturned despite small rounding errors, while 1.5 pi still counts as turned and
// becomes 0.5 pi.
bool labelReadsFromLeft(double& angle) {
  if (angle <= 0.51 * std::numbers::pi || angle > 1.5 * std::numbers::pi) return false;
  angle -= std::numbers::pi;
  if (angle < 0) angle += kNetLabelTwoPi;
  return true;
}
