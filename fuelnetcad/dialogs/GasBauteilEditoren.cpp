// What the component dialog shows of each gas class and what it takes back after OK.
#include "GasBauteilEditoren.h"

#include "GasBauteilEditor.h"
#include "GasBerechnungSeiten.h"
#include "GasBerechnungsSeiten.h"
#include "MarvekVars.h"
#include "MvkSubStr.h"
#include "mvkGasAusgang.h"
#include "mvkGasBauteile.h"
#include "mvkGasEingang.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"
#include "ui/Defs.h"

#include <algorithm>
#include <limits>

namespace fuelnet {

namespace {

// The segment's load in m³/h to one decimal; 0 without segment.
double gasSegmentLoad(const mvkNetBauteil& component) {
  // A component without a segment and a segment that is no gas segment both end in 0.0.
  const mvkNetTeilstrecke* segment = gasSegmentOf(component);
  const mvkGasTeilstrecke* gasSegment = segment ? segment->asGasStrecke() : nullptr;
  return gasSegment ? roundToDecimals(gasSegment->getStreckenbelastung(3), 1) : 0.0;
}

// The tee's coefficients under ÖVGW: its per-connection results by flow case (separation: run and
// branch; counter-current separation: the largest outflow), a value no result reached shows 0.
void gasAbzweigOevgwWerte(const mvkGasAbzweig& tee, double zeta[6]) {
  // lowest() marks a slot no result has reached. Zero could not serve, because it is a possible
  // coefficient, and max() needs a start below every real value.
  const double none = std::numeric_limits<double>::lowest();
  double shown[3] = {none, none, none};
  const int count = tee.getAnschlussAnzahl();
  // Results are used only if there is exactly one per connection; otherwise all six values become
  // 0.
  if (static_cast<int>(tee.branchResults.size()) == count) {
    for (int i = 0; i < count; ++i) {
      const mvkNetAnschluss* connection = tee.getAnschluss(i);
      // The record's kind holds the flow direction: 1 flows out.
      if (!connection || connection->kind != 1) continue;
      const double value = tee.branchResults[i].zeta;
      // Case 1 keeps the largest outflow value in slot 2. In case 0 a tee with three connections
      // puts connection 1 in slot 1 and the others in slot 0. Outflows of 1.3 at connection 1 and
      // 0.3 at connection 2 therefore give 0.3, 1.3, 0, 0, 0, 0.
      if (tee.flowCase == 1)
        shown[2] = std::max(shown[2], value);
      else if (tee.flowCase == 0)
        shown[count == 3 && i != 1 ? 0 : 1] = value;
    }
  }
  for (int i = 0; i < 3; ++i) zeta[i] = shown[i] == none ? 0.0 : shown[i];
  for (int i = 3; i < 6; ++i) zeta[i] = 0.0;
}

}  // namespace

int editGasRichtungsaenderung(mvkGasRichtungsaenderung& bend, ui::CWnd* parent) {
  GasRichtungsaenderungBerechnungDialog page;
  page.oevgw = gasMethodOevgw();
  // The page gets the calculated coefficient under ÖVGW and the editable preset otherwise. The
  // method is remembered in the page, so the decision after OK matches what was shown.
  page.zeta = page.oevgw ? bend.calc.zeta : bend.presetZeta;
  GasAnschluesseDialog connections;
  const int result = gasBauteilDialogZeigen(bend, parent, &page, &connections, nullptr);
  if (result == ui::IDOK) {
    // Under ÖVGW the tables give the coefficient; the shown one is not kept.
    if (!page.oevgw) gasUebernehmen(bend, bend.presetZeta, page.zeta);
    gasBauteilSchreiben(bend, {2, 8});
  }
  return result;
}

int editGasAbzweig(mvkGasAbzweig& tee, ui::CWnd* parent) {
  GasAbzweigBerechnungDialog page;
  page.oevgw = gasMethodOevgw();
  page.arrangement = tee.flowCase;
  // One pointer table serves both filling and taking back, so index i means the same field in both
  // directions. Its order has to match the page's zeta array.
  double* fields[6] = {&tee.tdt, &tee.tat, &tee.tgt, &tee.tdv, &tee.tav, &tee.tgv};
  if (page.oevgw)
    gasAbzweigOevgwWerte(tee, page.zeta);
  else
    for (int i = 0; i < 6; ++i) page.zeta[i] = *fields[i];
  GasAnschluesseDialog connections;
  GasMaterialDialog material;
  const int result = gasBauteilDialogZeigen(tee, parent, &page, &connections, &material);
  if (result == ui::IDOK) {
    // Under ÖVGW the page showed values derived from branchResults; storing them would overwrite
    // the user's own coefficients.
    if (!page.oevgw)
      for (int i = 0; i < 6; ++i) gasUebernehmen(tee, *fields[i], page.zeta[i]);
    gasBauteilSchreiben(tee, {2, 8, 9});
  }
  return result;
}

int editGasDoppelabzweig(mvkGasDoppelabzweig& cross, ui::CWnd* parent) {
  GasDoppelabzweigBerechnungDialog page;
  page.oevgw = gasMethodOevgw();
  page.arrangement = cross.flowCase;
  double* fields[4] = {&cross.tdt, &cross.tat, &cross.tdv, &cross.tav};
  // Fixed coefficients shown under ÖVGW, in the order of the fields table. They are never copied
  // into the cross.
  static constexpr double kOevgw[4] = {0.3, 1.5, 0.0, 0.0};
  for (int i = 0; i < 4; ++i) page.zeta[i] = page.oevgw ? kOevgw[i] : *fields[i];
  GasAnschluesseDialog connections;
  const int result = gasBauteilDialogZeigen(cross, parent, &page, &connections, nullptr);
  if (result == ui::IDOK) {
    if (!page.oevgw)
      for (int i = 0; i < 4; ++i) gasUebernehmen(cross, *fields[i], page.zeta[i]);
    gasBauteilSchreiben(cross, {2, 8});
  }
  return result;
}

int editGasApparat(mvkGasApparat& apparatus, ui::CWnd* parent) {
  GasApparatBerechnungDialog page;
  page.oevgw = gasMethodOevgw();
  page.nominalSize = apparatus.fixedSize;
  page.zeta = apparatus.zeta;
  page.flow1 = apparatus.referenceFlow1;
  page.loss1 = apparatus.referenceLoss1;
  page.flow2 = apparatus.referenceFlow2;
  page.loss2 = apparatus.referenceLoss2;
  GasAnschluesseDialog connections;
  // Puts the current variant into selectedKind, so an untouched combo box hands the same variant
  // back after OK.
  connections.offerKinds(apparatus.variant);
  GasMaterialDialog material;
  const int result = gasBauteilDialogZeigen(apparatus, parent, &page, &connections, &material);
  if (result == ui::IDOK) {
    gasUebernehmen(apparatus, apparatus.fixedSize, page.nominalSize);
    // The coefficient is the one value tied to the method; size, kind and both pairs of reference
    // flow and loss are taken back in either case.
    if (!page.oevgw) gasUebernehmen(apparatus, apparatus.zeta, page.zeta);
    gasUebernehmen(apparatus, apparatus.referenceFlow1, page.flow1);
    gasUebernehmen(apparatus, apparatus.referenceLoss1, page.loss1);
    gasUebernehmen(apparatus, apparatus.referenceFlow2, page.flow2);
    gasUebernehmen(apparatus, apparatus.referenceLoss2, page.loss2);
    gasUebernehmen(apparatus, apparatus.variant, connections.selectedKind);
    gasBauteilSchreiben(apparatus, {2, 8, 9});
  }
  return result;
}

int editGasAusgang(mvkGasAusgang& outlet, ui::CWnd* parent) {
  GasAusgangBerechnungDialog page;
  page.heightMode = outlet.hoehenModus;
  page.height = outlet.zusatzHoehe;
  // The link is filled in only if the partner object is found, so handle and name on the page
  // belong together.
  if (outlet.getPartner()) {
    page.linkHandle = outlet.getPartnerHandle();
    page.linkName = outlet.getPartnerName();
  }
  const int result = gasBauteilDialogZeigen(outlet, parent, &page, nullptr, nullptr);
  if (result == ui::IDOK) {
    gasUebernehmen(outlet, outlet.hoehenModus, page.heightMode);
    gasUebernehmen(outlet, outlet.zusatzHoehe, page.height);
    // The partner is set only when the handle really changed, because a new link also sets back
    // the calculation state of the whole network.
    if (page.linkHandle != outlet.getPartnerHandle()) {
      outlet.setPartner(page.linkHandle);
      outlet.clearFlagB();
      // Another inlet: the network must be captured again.
      if (mvkGasNetContainer* container = getActiveGasContainer()) container->calcState = 1;
    }
    gasBauteilSchreiben(outlet, {2, 8, 9});
  }
  return result;
}

int editGasEingang(mvkGasEingang& inlet, ui::CWnd* parent) {
  // An inlet without supply pressure opens with its calculation section expanded.
  if (inlet.anschlussdruck <= 0.0)
    if (MARVEKVARS* vars = getMarvekVars()) {
      const int open = 1;
      // setInt is tried first, and the variable is added only if that reports failure. This has to
      // happen before the dialog opens to affect its sections.
      if (!vars->setInt("EXPAND_BERECHNUNG", &open, kVarsDrawing))
        vars->addInt("EXPAND_BERECHNUNG", &open, kVarsDrawing);
    }
  GasEingangBerechnungDialog page;
  // The page works with a hundredth of the stored pressure: 2300 is shown as 23 and multiplied
  // back to 2300 after OK.
  page.pressure = inlet.anschlussdruck * 0.01;
  page.name = inlet.getDisplayName();
  const int result = gasBauteilDialogZeigen(inlet, parent, &page, nullptr, nullptr);
  if (result == ui::IDOK) {
    gasUebernehmen(inlet, inlet.anschlussdruck, page.pressure * 100.0);
    // Comparing with the display name keeps an unedited name from being stored as a type name of
    // the inlet's own.
    if (page.name != inlet.getDisplayName()) {
      inlet.setTypeName(page.name);
      inlet.clearFlagB();
    }
    gasBauteilSchreiben(inlet, {2});
  }
  return result;
}

int editGasDruckregler(mvkGasDruckregler& regulator, ui::CWnd* parent) {
  GasDruckreglerBerechnungDialog page;
  page.nominalSize = regulator.fixedSize;
  // Both pressures are scaled by 0.01 for the page and by 100 on the way back. The two factors
  // have to be changed together.
  page.setPressure = regulator.setPressure * 0.01;
  page.dpm = regulator.dpm * 0.01;
  // The monitor values and the load only inform the page; the block after OK does not take them
  // back.
  page.builtInMonitor = regulator.builtInMonitor;
  page.monitorNominalFlow = regulator.monitorNominalFlow;
  page.load = gasSegmentLoad(regulator);
  GasAnschluesseDialog connections;
  connections.offerKinds(regulator.variant);
  const int result = gasBauteilDialogZeigen(regulator, parent, &page, &connections, nullptr);
  if (result == ui::IDOK) {
    gasUebernehmen(regulator, regulator.setPressure, page.setPressure * 100.0);
    gasUebernehmen(regulator, regulator.dpm, page.dpm * 100.0);
    gasUebernehmen(regulator, regulator.fixedSize, page.nominalSize);
    gasUebernehmen(regulator, regulator.variant, connections.selectedKind);
    gasBauteilSchreiben(regulator, {2, 8});
  }
  return result;
}

int editGasGS(mvkGasGS& monitor, ui::CWnd* parent) {
  GasGsBerechnungDialog page;
  // Of these values only presetType returns to the monitor, together with the connection kind and
  // the material choice. The others are input for the page's display, so a change made to them
  // there has no effect on the component.
  page.presetType = monitor.presetType;
  page.meterCock = monitor.inMeterCock;
  page.type = monitor.type;
  page.sizeIndex = monitor.sizeIndex;
  page.pressureRange = monitor.pressureRange;
  page.orientation = monitor.orientation;
  page.pressure = monitor.betriebsdruck;
  page.behindRegulator = monitor.behindRegulator;
  page.load = gasSegmentLoad(monitor);
  page.nominalSize = monitor.nennweite;
  page.segmentSize = monitor.segmentSize;
  GasAnschluesseDialog connections;
  connections.offerKinds(monitor.variant);
  GasMaterialDialog material;
  // Has to precede the dialog, because the material page selects its catalogue and article from
  // these values while initialising.
  gasMaterialSeiteFuellen(material, monitor.chosenArticle, monitor.catalogue);
  const int result = gasBauteilDialogZeigen(monitor, parent, &page, &connections, &material);
  if (result == ui::IDOK) {
    gasUebernehmen(monitor, monitor.presetType, page.presetType);
    gasUebernehmen(monitor, monitor.variant, connections.selectedKind);
    gasMaterialSeiteUebernehmen(monitor, material, monitor.chosenArticle, monitor.catalogue);
    gasBauteilSchreiben(monitor, {2, 8, 9});
  }
  return result;
}

namespace {
// The classes with a dialog of this file, each by its editor.
template <typename F>
void gasEditorenDurchlaufen(F&& with) {
  // Installing and removing both walk this one list, so they cover the same classes. A new editor
  // in this file needs an entry here, or its class gets no dialog.
  with(editGasAbzweig);
  with(editGasApparat);
  with(editGasAusgang);
  with(editGasDoppelabzweig);
  with(editGasDruckregler);
  with(editGasEingang);
  with(editGasGS);
  with(editGasRichtungsaenderung);
}

template <typename T>
void gasEditorEntfernen(int (*)(T&, ui::CWnd*)) {
  // The function pointer serves only to deduce T. Passing nullptr for that type replaces the
  // registered editor.
  setGasEditor(typeid(T), nullptr);
}
}  // namespace

void installGasBauteilEditoren() {
  gasEditorenDurchlaufen([](auto edit) { setGasEditor(edit); });
  installGasBerechnungEditoren();
}

void removeGasBauteilEditoren() {
  // The generic lambda is needed because each editor has its own pointer type; every call deduces
  // another component class.
  gasEditorenDurchlaufen([](auto edit) { gasEditorEntfernen(edit); });
  removeGasBerechnungEditoren();
}

}  // namespace fuelnet
