// The heat consumer's dialog as the engine sees it: the values it shows and what OK takes over.
#include "ArticleDbImport.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzSubsystem12.h"
#include "HzWaermeverbraucher.h"
#include "MatArtikelSet.h"
#include "NameRegistry.h"
#include "XDataFiler.h"
#include "os/MessageBox.h"

#include <cmath>
#include <utility>

namespace heating {
namespace {

// Lets the user edit a heat consumer through dialogs this code does not know itself. For the main
// dialog a replaceable function pointer, held in one static, gets a struct of values: edit fills
// it from the members, hands it over and takes it back only on result 1. editConnections goes
// through the dialog services instead and writes the accepted set back with accessValue. Both
// return 2 when there is nothing that could show the dialog.
HzConsumerEditor& consumerEditor() {
  static HzConsumerEditor editor = nullptr;
  return editor;
}

}  // namespace

// After the swap the parameter holds the editor that was installed before, so a caller can put it
// back later. Setting null is allowed and makes edit return 2.
HzConsumerEditor setHzConsumerEditor(HzConsumerEditor editor) {
  std::swap(editor, consumerEditor());
  return editor;
}

int Waermeverbraucher::edit(ui::CWnd* parent) {
  // This runs before the editor is looked up, so it has happened even when edit then returns 2.
  // The dialog values are copied afterwards and show its outcome.
  if (hasDecentralPump())
    operatePump(-1);
  else
    balance();
  const HzConsumerEditor editor = consumerEditor();
  if (!editor) return 2;
  HzConsumerDialogValues values;
  fillDialogValues(values);
  const int result = editor(*this, values, parent);
  // With any other result the edited values are dropped together with the local struct.
  if (result == 1) applyDialogValues(values);
  return result;
}

void Waermeverbraucher::fillDialogValues(HzConsumerDialogValues& values) const {
  values.roomNumber = roomNumber;
  values.roomName = roomName;
  values.designation = designation;
  values.modelText = modelText;
  values.modelName = modelName;
  values.connectionCode = connectionCode;
  values.roomTemperature = roomTemperature;
  values.heatOutput = heatOutput;
  values.height = height;
  values.depth = depth;
  values.length = length;
  values.sections = sections;
  // The dialog works with the amount only. As applyDialogValues also stores the absolute value, a
  // flow of -120 is shown as 120 and is 120 after OK.
  values.massFlow = std::fabs(massFlow);
  values.waterContent = waterContent;
  values.apparatusDp = apparatusDp;
  values.zeta = zeta;
  values.lossMode = (inputFlags & kUsesApparatusDp) ? 1 : 0;
  values.flowMode = (inputFlags & kMassFlowGiven) ? 1 : 0;
  // The flag says fixed while the dialog says automatic, so the value is inverted here and again
  // in applyDialogValues. The return fitting below does the same.
  values.valveAutomatic = (fittingFlags & kValveFixed) ? 0 : 1;
  values.hasReturnFitting = (fittingFlags & kHasReturnFitting) ? 1 : 0;
  values.returnAutomatic = (fittingFlags & kReturnFittingFixed) ? 0 : 1;
  values.pumpMode = hasDecentralPump() ? 1 : 0;
  values.connectionSetIndex = connectionSetIndex;
  values.pump.assignPump(hasDecentralPump() ? pumpData.getFirstPump() : nullptr);
}

void Waermeverbraucher::applyDialogValues(const HzConsumerDialogValues& values) {
  roomNumber = values.roomNumber;
  roomName = values.roomName;
  roomTemperature = values.roomTemperature;
  designation = values.designation;
  // The key follows the designation, so changing the one in the dialog always changes the other.
  systemKey = designation;
  modelText = values.modelText;
  modelName = values.modelName;
  connectionCode = values.connectionCode;
  connectionSetIndex = values.connectionSetIndex;
  massFlow = std::fabs(values.massFlow);
  height = values.height;
  depth = values.depth;
  length = values.length;
  sections = values.sections;
  heatOutput = values.heatOutput;
  // Needs both inputs already taken over above. With neither flow nor output the consumer has no
  // load, and results of an earlier calculation must not stay behind.
  if (massFlow == 0 && heatOutput == 0) calcValues->massFlow = calcValues->heatFlow = 0;
  waterContent = values.waterContent;
  apparatusDp = values.apparatusDp;
  zeta = values.zeta;
  // The flags are built anew, so other bits do not survive. One of mass flow and heat output is
  // marked as given: flowMode 1 means the flow, and every other value means the output.
  inputFlags = (values.lossMode == 1 ? kUsesApparatusDp : 0u) |
               (values.flowMode == 1 ? kMassFlowGiven : kHeatOutputGiven);
  fittingFlags = 0;
  if (!values.valveAutomatic) fittingFlags |= kValveFixed;
  if (values.hasReturnFitting)
    fittingFlags |= kHasReturnFitting;
  else
    returnFitting.Clear();
  if (!values.returnAutomatic) fittingFlags |= kReturnFittingFixed;
  if (values.pumpMode == 1) fittingFlags |= kHasPump;
  storeRecord();
  const CHeizungConfig* settings = getHeizungConfig();
  if (settings && settings->calcState > 1) updateLabelAttributes();
  // The same condition sets kHasPump above, so flag and pump data agree. Null stands for no pump.
  takePump(values.pumpMode == 1 ? values.pump.getFirstPump() : nullptr);
  writeToEntity();
}

int Waermeverbraucher::editConnections(ui::CWnd*) {
  if (!pipeSystem) {
    hzUi().message(hzLang("Kein Rohrsystem gefunden !"), os::MB_ICONINFORMATION);
    return 2;
  }
  CHeizungConfig* settings = getHeizungConfig();
  const std::string stockKey = settings ? settings->stockList : std::string();
  // The stored record is read only into an empty set, so articles already held are not mixed with
  // it.
  if (!matdb::MatSet_GetHeadPosition(articles->get()) && xdata && !stockKey.empty())
    readArticleRecord(xdata.get(), articles->get(), stockKey.c_str(), 1);
  // Lowered before the dialog opens, so the state stays at 1 even if the user cancels.
  if (settings && settings->calcState > 1) settings->calcState = 1;
  HzDialogServices* services = getHzDialogServices();
  if (!services) return 2;
  HzAnschlussSetRequest request;
  request.title = hzLang("Heizkörper-Anschlüsse");
  request.setName = connectionSetName() + articleGroupTag;
  request.side = articleGroupTag;
  request.count = articleCount;
  // The dialog gets the consumer's own article set, not a copy made here.
  request.articles = articles->get();
  request.connectionCode = connectionCode;
  const int result = services->runAnschlussSetDialog(request);
  if (result != 1) return result;
  // connectionSetName finds the name by an index in this same registry, so the chosen name has to
  // be registered first to get one.
  int32_t index = getHzConnectionSystemRegistry().findOrAdd(request.setName);
  accessValue(40, &index, 0);
  accessValue(42, &request.connectionCode, 0);
  storeConnectionSetRecord();
  writeArticleValues();
  return result;
}

}  // namespace heating
