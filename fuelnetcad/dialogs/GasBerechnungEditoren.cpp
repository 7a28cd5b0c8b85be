// The dialogs of house entries, shut-off devices, pipes, reducers, appliances, meters and segments:
// what each class fills into its pages and takes back after OK.
#include "GasBauteilEditor.h"
#include "GasBauteilEditoren.h"
#include "GasBerechnungSeiten.h"
#include "GasNetContainer.h"
#include "mvkGasBauteile.h"
#include "mvkGasHAE.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"
#include "MainWnd.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "MvkSubStr.h"
#include "cad/Database.h"
#include "ui/App.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fuelnet {

namespace {

// A pressure shown in mbar taken back in Pa; what the display rounded away is no change.
bool editorDruckAnders(double pascal, double mbar) {
  // The tolerance is relative, with a floor of 1e-6 for small pressures. For 2300 Pa it is 0.0023
  // Pa: 23.0 mbar counts as unchanged, while 23.1 mbar differs by 10 Pa and is taken. Zero against
  // zero is no change either.
  return std::fabs(pascal - mbar * 100.0) > 1e-6 * std::max(1.0, std::fabs(pascal));
}

// The zeta shown: the calculated one under ÖVGW, the preset one otherwise.
template <class Page, class Component>
void editorZetaFuellen(Page& page, const Component& component, double preset) {
  // The page keeps the method chosen here, and the editors test that flag after OK to decide
  // whether the coefficient may be stored.
  page.oevgw = gasMethodOevgw();
  page.zeta = page.oevgw ? component.calc.zeta : preset;
}

// The size pages of the shut-off devices.
template <class Page, class Component>
void editorGroesseFuellen(Page& page, const Component& component) {
  // The index in use and the fixed index travel separately, so the page can tell the present size
  // from a size the user has set. Load and pressure are not taken back by the editors.
  page.currentIndex = component.sizeIndex;
  page.fixedIndex = component.fixedSizeIndex;
  page.load = component.load;
  page.pressure = component.betriebsdruck * 0.01;
}

int editGasHAE(mvkGasHAE& entry, ui::CWnd* parent) {
  GasHAEBerechnungDialog calculation;
  GasAnschluesseDialog connections;
  mvkNetAnlage* installation = nullptr;
  // The installation is looked up only from calculation state 6 on. It is the one with the same
  // handle as the entry, and getAnlage returning null ends the loop.
  if (mvkNetContainer* container = getNetContainer(); container && container->calcState >= 6)
    for (size_t i = 0; mvkNetAnlage* candidate = container->getAnlage(i); ++i)
      if (candidate->getHandle() == entry.getHandle()) {
        installation = candidate;
        break;
      }
  if (entry.anschlussdruck <= 0.0)
    if (MARVEKVARS* vars = getMarvekVars()) {
      const int open = 1;
      if (!vars->setInt("EXPAND_BERECHNUNG", &open, kVarsDrawingFirst))
        vars->addInt("EXPAND_BERECHNUNG", &open, kVarsDrawing);
    }
  // This value is in mbar, as the comparison and the factor of 100 after OK show, while the field
  // holds Pa.
  calculation.pressure = entry.getAnschlussdruck(1);
  calculation.name =
      installation ? installation->getName() : std::string(getLangText("Anlage muss erst erfasst werden"));
  // Without an installation the name field shows a hint instead of a name, and this flag tells the
  // page that naming is not possible.
  calculation.nameAllowed = installation != nullptr;
  calculation.nennweite = entry.nennweiteVorgabe;
  connections.offerKinds(entry.variant);
  const int result = gasBauteilDialogZeigen(entry, parent, &calculation, &connections, nullptr);
  // 1 is the result of OK. With any other result the function leaves before a field is touched.
  if (result != 1) return result;
  // The field is written only for a real change, so the rounding of the display does not alter the
  // stored pressure.
  if (editorDruckAnders(entry.anschlussdruck, calculation.pressure))
    gasUebernehmen(entry, entry.anschlussdruck, calculation.pressure * 100.0);
  // The name belongs to the installation, not to the entry, so the installation is written
  // separately. The null check also keeps the hint text from being stored as a name.
  if (installation && calculation.name != installation->getName()) {
    installation->setName(calculation.name);
    installation->writeToEntity(cad::workingDatabase(), {8});
  }
  gasUebernehmen(entry, entry.nennweiteVorgabe, calculation.nennweite);
  gasUebernehmen(entry, entry.variant, connections.selectedKind);
  gasBauteilSchreiben(entry, {2, 8});
  return result;
}

// Cock and thermal shut-off device: size, meter flag and variant flag, connections and material.
template <class Page, class Device>
int editorArmatur(Device& device, ui::CWnd* parent, double shownZeta, int meterFlag) {
  Page calculation;
  GasAnschluesseDialog connections;
  GasMaterialDialog material;
  calculation.oevgw = gasMethodOevgw();
  // The caller chooses the coefficient to show: the cock passes its calculated one under ÖVGW, the
  // thermal device its preset in every method.
  calculation.zeta = shownZeta;
  editorGroesseFuellen(calculation, device);
  // The meter flag and the angle form are passed in for display; unlike the variant flag they are
  // not taken back below.
  calculation.meterCock = meterFlag;
  calculation.variantFlag = device.variantFlag;
  calculation.angleForm = device.angleForm;
  connections.offerKinds(device.variant);
  gasMaterialSeiteFuellen(material, device.chosenArticle, device.catalogue);
  const int result = gasBauteilDialogZeigen(device, parent, &calculation, &connections, &material);
  if (result != 1) return result;
  // Under ÖVGW the preset stays as it was, whatever the page shows. Sizes, variant flag, kind and
  // material are taken back in either method.
  if (!calculation.oevgw) gasUebernehmen(device, device.presetZeta, calculation.zeta);
  gasUebernehmen(device, device.sizeIndex, calculation.currentIndex);
  gasUebernehmen(device, device.fixedSizeIndex, calculation.fixedIndex);
  gasUebernehmen(device, device.variantFlag, calculation.variantFlag);
  gasUebernehmen(device, device.variant, connections.selectedKind);
  gasMaterialSeiteUebernehmen(device, material, device.chosenArticle, device.catalogue);
  gasBauteilSchreiben(device, {2, 8, 9});
  return result;
}

int editGasHahn(mvkGasHahn& cock, ui::CWnd* parent) {
  // Only the page type has to be named; the device type is deduced from the argument.
  return editorArmatur<GasVentilBerechnungDialog>(
      cock, parent, gasMethodOevgw() ? cock.calc.zeta : cock.presetZeta, cock.meterCock);
}

// The device shows its preset coefficient in every method.
int editGasTAE(mvkGasTAE& device, ui::CWnd* parent) {
  return editorArmatur<GasTAEBerechnungDialog>(device, parent, device.presetZeta, device.meterDevice);
}

int editGasSchieber(mvkGasSchieber& valve, ui::CWnd* parent) {
  GasSchieberBerechnungDialog calculation;
  GasAnschluesseDialog connections;
  // Fills the coefficient and sets the method flag that is tested after OK. The next call adds
  // sizes, load and pressure, so both are needed before the dialog opens.
  editorZetaFuellen(calculation, valve, valve.presetZeta);
  editorGroesseFuellen(calculation, valve);
  connections.offerKinds(valve.variant);
  const int result = gasBauteilDialogZeigen(valve, parent, &calculation, &connections, nullptr);
  if (result != 1) return result;
  if (!calculation.oevgw) gasUebernehmen(valve, valve.presetZeta, calculation.zeta);
  gasUebernehmen(valve, valve.sizeIndex, calculation.currentIndex);
  gasUebernehmen(valve, valve.fixedSizeIndex, calculation.fixedIndex);
  gasUebernehmen(valve, valve.variant, connections.selectedKind);
  gasBauteilSchreiben(valve, {2, 8});
  return result;
}

int editGasRohr(mvkGasRohr& pipe, ui::CWnd* parent) {
  GasRohrBerechnungDialog calculation;
  GasAnschluesseDialog connections;
  // Runs on the pipe itself before its values are read, so its effect remains even if the dialog
  // is cancelled.
  pipe.updateRohrreihe();
  calculation.length = pipe.getLength();
  calculation.marker = pipe.fixedLength;
  // The roughness is shown a thousandfold and is not taken back, so no inverse factor is needed
  // below.
  calculation.roughness = pipe.roughness * 1000.0;
  calculation.drawnLength = pipe.getComputedLength();
  const int result = gasBauteilDialogZeigen(pipe, parent, &calculation, &connections, nullptr);
  if (result != 1) return result;
  // A length that is the drawn one again fixes nothing.
  pipe.fixedLength = roundToDecimals(calculation.length, 2) == roundToDecimals(pipe.getComputedLength(), 2)
                         ? 0.0
                         : calculation.marker;
  // The flag is cleared after every OK, even if the length is the same as before.
  pipe.clearFlagB();
  gasBauteilSchreiben(pipe, {2, 8});
  return result;
}

int editGasUebergang(mvkGasUebergang& reducer, ui::CWnd* parent) {
  GasUebergangBerechnungDialog calculation;
  GasAnschluesseDialog connections;
  editorZetaFuellen(calculation, reducer, reducer.presetZeta);
  calculation.additionalLoss = reducer.additionalLoss;
  const int result = gasBauteilDialogZeigen(reducer, parent, &calculation, &connections, nullptr);
  if (result != 1) return result;
  if (!calculation.oevgw) gasUebernehmen(reducer, reducer.presetZeta, calculation.zeta);
  // The additional loss is independent of the method, so it is taken back under ÖVGW as well.
  gasUebernehmen(reducer, reducer.additionalLoss, calculation.additionalLoss);
  gasBauteilSchreiben(reducer, {2});
  return result;
}

int editGasVerbraucher(mvkGasVerbraucher& appliance, ui::CWnd* parent) {
  GasVerbraucherBerechnungDialog calculation;
  GasAnschluesseDialog connections;
  GasMaterialDialog material;
  editorZetaFuellen(calculation, appliance, appliance.presetZeta);
  calculation.nominalLoad = appliance.nominalLoad;
  // The designation is shown translated. After OK it is compared with the same translation, so
  // opening and confirming the dialog in another language does not turn the translated text into a
  // type name.
  calculation.designation = CtrString::translate(appliance.getTec().texts[4].c_str());
  calculation.simultaneityGiven = appliance.simultaneityGiven;
  calculation.percent = appliance.simultaneity * 100.0;
  calculation.applianceLoss = appliance.applianceLoss;
  calculation.shortName = appliance.shortName;
  calculation.nennweite = appliance.sizeSetting;
  calculation.gasSocket = appliance.gasSocket != 0;
  calculation.socketWithTae = appliance.socketWithTae;
  calculation.surfaceMounted = appliance.surfaceMounted;
  calculation.noChoice = appliance.noChoice != 0;
  calculation.hoseLength = appliance.hoseLength;
  // Evaluated once before the dialog and used again after it. Without offerKinds the page's
  // selectedKind was never set from this appliance, so taking it back would replace the variant
  // with an unrelated value.
  const bool kinds = !appliance.gasSocket && !appliance.noChoice;
  if (kinds) connections.offerKinds(appliance.variant);
  gasMaterialSeiteFuellen(material, appliance.chosenArticle, appliance.catalogue);
  const int result = gasBauteilDialogZeigen(appliance, parent, &calculation, &connections, &material);
  if (result != 1) return result;
  if (!calculation.oevgw) gasUebernehmen(appliance, appliance.presetZeta, calculation.zeta);
  gasUebernehmen(appliance, appliance.hoseLength, calculation.hoseLength);
  // Converting to percent and back can leave rounding noise, which must not count as an edit. A
  // stored 0.57 against a shown 57 stays as it is; an entry of 60 is stored as 0.6.
  if (std::fabs(appliance.simultaneity * 100.0 - calculation.percent) > 1e-9)
    gasUebernehmen(appliance, appliance.simultaneity, calculation.percent / 100.0);
  gasUebernehmen(appliance, appliance.simultaneityGiven, calculation.simultaneityGiven);
  if (calculation.designation != CtrString::translate(appliance.getTec().texts[4].c_str())) {
    appliance.setTypeName(calculation.designation);
    appliance.clearFlagB();
  }
  gasUebernehmen(appliance, appliance.shortName, calculation.shortName);
  // The tolerance again separates a real entry from floating-point noise.
  if (std::fabs(appliance.nominalLoad - calculation.nominalLoad) > 1e-9)
    gasUebernehmen(appliance, appliance.nominalLoad, calculation.nominalLoad);
  gasUebernehmen(appliance, appliance.applianceLoss, calculation.applianceLoss);
  gasUebernehmen(appliance, appliance.socketWithTae, calculation.socketWithTae);
  gasUebernehmen(appliance, appliance.sizeSetting, calculation.nennweite);
  gasUebernehmen(appliance, appliance.surfaceMounted, calculation.surfaceMounted);
  if (kinds) gasUebernehmen(appliance, appliance.variant, connections.selectedKind);
  gasMaterialSeiteUebernehmen(appliance, material, appliance.chosenArticle, appliance.catalogue);
  // A gas socket sets its way of installation anew from here, after the dialog's values have
  // arrived in the appliance and before it is written. The drawing is then redrawn.
  if (appliance.gasSocket) {
    appliance.setEinbauart();
    redrawDrawing();
  }
  gasBauteilSchreiben(appliance, {2, 8, 9});
  return result;
}

int editGasZaehler(mvkGasZaehler& meter, ui::CWnd* parent) {
  GasZaehlerBerechnungDialog calculation;
  GasAnschluesseDialog connections;
  calculation.oevgw = gasMethodOevgw();
  // The coefficient is shown only under ÖVGW, otherwise 0, and it is never taken back.
  calculation.zeta = calculation.oevgw ? meter.calc.zeta : 0.0;
  // The setting and the meter type in use are separate fields; only the setting returns to the
  // meter.
  calculation.fixedIndex = meter.meterTypeSetting;
  calculation.currentIndex = meter.meterType;
  calculation.lossPreset = meter.lossPreset;
  calculation.presetLoss = meter.presetLoss;
  calculation.load = meter.load;
  calculation.pressure = meter.betriebsdruck * 0.01;
  connections.offerKinds(meter.variant);
  const int result = gasBauteilDialogZeigen(meter, parent, &calculation, &connections, nullptr);
  if (result != 1) return result;
  gasUebernehmen(meter, meter.meterTypeSetting, calculation.fixedIndex);
  gasUebernehmen(meter, meter.lossPreset, calculation.lossPreset);
  gasUebernehmen(meter, meter.presetLoss, calculation.presetLoss);
  gasUebernehmen(meter, meter.variant, connections.selectedKind);
  gasBauteilSchreiben(meter, {2, 8});
  return result;
}

// The order fixes which slot of the remembered array belongs to which section.
const char* const kSegmentExpandKeys[] = {"EXPAND_BERECHNUNG", "EXPAND_ANSCHLUESSE", "EXPAND_MATERIAL"};

int editGasTeilstrecke(mvkGasTeilstrecke& segment, ui::CWnd* parent) {
  // Every section open for the segment; the user's choice is back afterwards.
  MARVEKVARS* vars = getMarvekVars();
  int remembered[3] = {0, 0, 0};
  if (vars)
    for (int i = 0; i < 3; ++i) {
      // The old value has to be read before it is overwritten. If the variable does not exist, the
      // slot presumably keeps its initial 0, and the add below creates the variable.
      vars->getInt(kSegmentExpandKeys[i], &remembered[i], kVarsDrawingFirst);
      const int open = 1;
      if (!vars->setInt(kSegmentExpandKeys[i], &open, kVarsDrawingFirst))
        vars->addInt(kSegmentExpandKeys[i], &open, kVarsDrawing);
    }
  int result = 2;
  {
    // The block ends the language resource scope and destroys the dialog and its pages before the
    // section states are restored.
    CLangResourceScope scope;
    GasBauteilExDialog dialog(parent ? parent : ui::AfxGetMainWnd());
    GasTeilstreckeBerechnungDlg calculation;
    GasTeilstreckeMaterialDlg material;
    // The segment runs its dialog directly, without the shared function, so no component is
    // attached and there is no connections page.
    dialog.setPages(&calculation, nullptr, &material);
    dialog.title = CtrString::translate("Teilstrecke");
    calculation.length = roundToDecimals(segment.getPipeLength(), 2);
    calculation.drawnLength = roundToDecimals(segment.getComputedPipeLength(), 2);
    material.bends90 = segment.bogen90;
    material.bends45 = segment.bogen45;
    result = static_cast<int>(dialog.DoModal());
    if (result == 1) {
      // A length equal to the drawn one at two decimals is passed as 0.0, so the drawing stays
      // decisive. With 12.34 drawn, an entry of 12.34 gives 0.0 and one of 12.50 gives 12.50.
      segment.setLength(roundToDecimals(calculation.length, 2) == roundToDecimals(calculation.drawnLength, 2)
                            ? 0.0
                            : calculation.length);
      segment.clearFlagB();
      if (material.bends90 != segment.bogen90) {
        segment.bogen90 = material.bends90;
        segment.clearFlagB();
      }
      if (material.bends45 != segment.bogen45) {
        segment.bogen45 = material.bends45;
        segment.clearFlagB();
      }
      segment.writeToEntity(cad::workingDatabase(), {3});
    }
  }
  if (vars)
    for (int i = 0; i < 3; ++i) vars->setInt(kSegmentExpandKeys[i], &remembered[i], kVarsDrawingFirst);
  return result;
}

// The classes with a dialog of this file, each by its editor.
template <typename F>
void gasBerechnungEditorenDurchlaufen(F&& with) {
  // The editors of this file, walked for both installing and removing; a class missing here would
  // be neither registered nor removed.
  with(editGasHAE);
  with(editGasHahn);
  with(editGasSchieber);
  with(editGasTAE);
  with(editGasRohr);
  with(editGasUebergang);
  with(editGasVerbraucher);
  with(editGasZaehler);
  with(editGasTeilstrecke);
}

}  // namespace

void installGasBerechnungEditoren() {
  // Called at the end of installGasBauteilEditoren, so one call there registers the editors of
  // both groups.
  gasBerechnungEditorenDurchlaufen([](auto edit) { setGasEditor(edit); });
}

void removeGasBerechnungEditoren() {
  // The template lambda deduces the component class from the editor's signature. Only its type id
  // is needed to clear the entry, so the pointer stays unnamed.
  gasBerechnungEditorenDurchlaufen(
      []<typename T>(int (*)(T&, ui::CWnd*)) { setGasEditor(typeid(T), nullptr); });
}

}  // namespace fuelnet
