/*
 * Shared calculation and data handling for valve-like components, written as free functions so
 * that each class keeps its own fields. Master data pass through beginArmaturStammdaten, then
 * applyArmaturKey for each key, then completeArmaturStammdaten, in that order. For the design,
 * resetArmaturCalcRecord clears the old losses, chooseArmaturEntry picks a valve and armaturKvLoss
 * gives its loss, while the setArmaturZirk functions fill the operating and the disinfection state
 * of the circulation. The hint functions accept a null list, so callers need not check whether an
 * installation is current.
 */
#include "ArmaturBauteil.h"

#include "ArmaturListe.h"
#include "BauteilStammdaten.h"
#include "ComponentPattern.h"
#include "HydraulicFormulas.h"
#include "ModuleHelpers.h"
#include "MvkSubStr.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "WaterProperties.h"
#include "XDataFiler.h"
#include "ZirkDaten.h"

#include <algorithm>
#include <cmath>

// Tries the chosen size, then the entry that fits flow and limit, then the last one. A chosenDn
// missing from the series is no error but falls through to the flow. Null comes back for an empty
// series or a referenceDn below 1, even if a size was chosen.
CArmatur* chooseArmaturEntry(CArmaturListe& series, int chosenDn, double limitMbar, double flow,
                             int referenceDn) {
  if (series.entries.empty() || referenceDn < 1) return nullptr;
  // Reorders the caller's series. GetLast below, and callers that compare their result with it,
  // rely on this order.
  series.SortByDn();
  if (chosenDn > 0)
    if (CArmatur* chosen = series.FindByDn(chosenDn)) return chosen;
  if (CArmatur* fitting = series.FindForFlow(limitMbar, flow, referenceDn)) return fitting;
  return series.GetLast();
}

int armaturReferenceDn(const AnschlussDaten (&anschluss)[2]) {
  // The larger side counts: 50 and 40 give 50. It reads filledDn, the size taken from the
  // neighbour, and not dn.
  return std::max<int>(anschluss[0].filledDn, anschluss[1].filledDn);
}

// Takes m³/h and returns Pa, because kvs is the flow at a loss of 1 bar. A flow of 2 with kvs 4
// gives 2 * 2 * 100000 / 16 = 25000. Multiplying by the absolute value keeps the sign, so reversed
// flow gives a negative loss.
double armaturKvLoss(double flow, double kvs) {
  // Written as a negated comparison so that a NaN kvs is caught together with zero and negative
  // values.
  if (!(kvs > 0) || !std::isfinite(flow)) return 0;
  return flow * std::fabs(flow) * 100000 / (kvs * kvs);
}

// Flow per second, from the circulation when medium has that flag and a record exists, otherwise
// the peak flow; 0 if there is neither or the circulation value is not finite.
double armaturFlow(const mvkNetBauteil& component) {
  if ((component.medium & kTwZirkulation) && component.zirkRecord) {
    const double flow = component.zirkRecord->GetVolumenstrom();
    return std::isfinite(flow) ? flow : 0;
  }
  return component.calcRecord ? component.calcRecord->peakFlow : 0;
}

// Differs from armaturFlow in following ZirkModus: in disinfection mode it returns that state's
// flow.
double armaturDialogFlow(const mvkNetBauteil& component) {
  if ((component.medium & kTwZirkulation) && component.zirkRecord) {
    const bool disinfection = ZirkModus == ZirkModusDesinfektion;
    const double flow = disinfection ? component.zirkRecord->GetVolumenstromDesinfektion()
                                     : component.zirkRecord->GetVolumenstrom();
    return std::isfinite(flow) ? flow : 0;
  }
  return component.calcRecord ? component.calcRecord->peakFlow : 0;
}

mvkReportUtil* armaturInstallationReportList() {
  mvkNetContainer* network = getNetContainer();
  return network && network->currentAnlage ? network->currentAnlage->getReportList() : nullptr;
}

mvkReportUtil* armaturCirculationReportList() {
  // The circulation calculation makes the installation it calculates the current one.
  return armaturInstallationReportList();
}

void addArmaturHint(mvkReportUtil* list, mvkNetBauteil& component, const std::string& text) {
  if (!list) return;
  list->addHint(5, langText("Hinweis Armaturenauslegung"), text, 0, 0, &component, HUGE_VAL, HUGE_VAL,
                HUGE_VAL, true);
}

// False means there is no record and the caller must stop; by then the old series has already been
// emptied.
bool beginArmaturStammdaten(mvkNetBauteil& component, CArmaturListe& series,
                            const BauteilStammdatensatz* record, bool& apply) {
  component.stammdaten = record;
  series.RemoveAll();
  if (!record) return false;
  apply = stammdatenApply(component.readTypeXData());
  // Cleared so that #MMD, or else the completion step, supplies the material and no earlier one
  // survives.
  if (apply) component.materialText2.clear();
  return true;
}

// Requires a calcRecord. Returns the peak flow per hour, the unit armaturKvLoss expects.
double resetArmaturCalcRecord(mvkNetBauteil& component) {
  BerechnungsWerte& record = *component.calcRecord;
  record.mediumFlags = component.medium;
  record.zetaSum = 0;
  record.constantLoss = 0;
  record.additionalLoss = 0;
  return record.peakFlow * 3600;
}

// Compares whole keys and returns false for an unknown one, so a caller can tell which keys were
// not consumed.
bool applyArmaturKey(mvkNetBauteil& component, CArmaturListe& series, const std::string& key,
                     const std::string& value) {
  if (key == "#HER") {
    component.setSystemKey(value);
  } else if (key == "#MMD") {
    component.materialText2 = value;
  } else if (key == "#KVD") {
    series.SetKvs(value);
  } else if (key == "#ZTD") {
    series.SetZeta(value);
  } else if (key == "#ZPD") {
    series.SetPressureData(value);
  } else if (key == "#POD") {
    series.SetOpeningPressure(value);
  } else if (key == "#BSN") {
    series.SetBestellnummer(value);
  } else if (key == "#ANS" || key == "#AN1") {
    series.SetAnschluss(value);
  } else if (key == "#AN2") {
    series.SetBezeichnung(value);
  } else if (key == "#TMI" || key == "#TMA" || key == "#PMI" || key == "#PMA") {
    static const char* const kArmaturLimitKeys[] = {"#TMI", "#TMA", "#PMI", "#PMA"};
    // The position in the key table is the index in limits: #TMI goes to 0 and #PMA to 3.
    for (size_t i = 0; i < 4; ++i)
      if (key == kArmaturLimitKeys[i]) series.limits[i] = stammdatenNumber(value);
  } else {
    return false;
  }
  return true;
}

void completeArmaturStammdaten(mvkNetBauteil& component, CArmaturListe& series,
                               const BauteilStammdatensatz& record) {
  // The qualified call skips overrides. One that appends the size, as Absperrventil does, could
  // return text even though no name is set.
  if (component.mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(component, record);
  if (component.systemKey.empty()) component.systemKey = record.fileName;
  if (component.materialText2.empty())
    component.materialText2 = record.materialDbId.empty() ? std::string("USER") : record.materialDbId;
  // Copied after the defaults are in place, since the series would otherwise keep empty keys;
  // Validate then sees the completed series.
  series.shortKey = component.materialText2;
  series.manufacturer = component.systemKey;
  series.Validate();
}

bool armaturHasCatalogue(const CArmaturListe& series) {
  return series.HasKvs() && !series.shortKey.empty() && series.shortKey != "USER";
}

// Fills term for hand-entered values alone. Modus 2 gives zeta with the flow area, modus 0 gives
// kv and marks a valve; any other modus, or a series that supplies the loss itself, returns false
// and leaves term untouched.
bool armaturZirkLossTerm(const CArmaturListe& series, int modus, float zeta, double kv,
                         const RohrDimension& dimension, mvkNetBauteil::ZirkLossTerm& term) {
  if ((series.HasZeta() && modus == 1) || armaturHasCatalogue(series)) return false;
  if (modus == 2) {
    term.area = dimension.getFlowArea();
    term.zeta = zeta;
    return true;
  }
  if (modus != 0) return false;
  term.kv = kv;
  term.valve = true;
  return true;
}

namespace {
std::string armaturDnText(int dn) {
  return formatLangText("DN%d", dn);
}
}  // namespace

// Returns -4 without touching dimension unless both sides are attached. Otherwise the result is
// the common dn, or 0 for unequal sizes such as 50 and 40.
int takeArmaturDimensions(mvkNetBauteil& component, AnschlussDaten (&anschluss)[2], bool resourceText) {
  bool attached[2] = {false, false};
  if (!takeNeighbourSizes(component, anschluss, 2, resourceText ? formatDnText : armaturDnText, attached) ||
      !attached[0] || !attached[1])
    return -4;
  RohrDimension& dimension = component.dimension;
  dimension.dn = anschluss[0].dn == anschluss[1].dn ? anschluss[0].dn : 0;
  // Diameters come from the side opposite the inflow: inflow at connection 0 selects record 1, any
  // other value record 0.
  const AnschlussDaten& source = anschluss[component.inflowConnection == 0 ? 1 : 0];
  dimension.innerDiameter = source.innerDiameter * 0.001;
  dimension.outerDiameter = source.outerDiameter * 0.001;
  return dimension.dn;
}

// Two sizes are joined with a slash, but the return value is the first connection's dn alone, so
// 50 and 40 return 50.
int armaturConnectionText(const AnschlussDaten (&anschluss)[2], std::string& text) {
  text.clear();
  if (anschluss[0].dn == anschluss[1].dn) {
    if (anschluss[0].dn > 0) text = anschluss[0].dimensionText;
    return anschluss[0].dn;
  }
  if (anschluss[0].dn > 0) text = formatDnText(anschluss[0].dn);
  if (anschluss[1].dn > 0) text += "/" + formatDnText(anschluss[1].dn);
  return anschluss[0].dn;
}

AnschlussDaten* armaturAnschlussOf(mvkNetBauteil& component, AnschlussDaten (&anschluss)[2],
                                   const mvkNetBauteil* asker) {
  const int connection = findConnectionOf(component, asker);
  return connection == 0 || connection == 1 ? &anschluss[connection] : nullptr;
}

// "DP" gives the bare number and "DP+" adds the unit. Circulation components show the operating
// state, others the sum of three losses from calcRecord; without either record the loss is 0.
bool armaturLossAttribute(const mvkNetBauteil& component, const std::string& tag, std::string& value) {
  if (tag != "DP" && tag != "DP+") return false;
  double loss = 0;
  if (component.zirkRecord && (component.medium & kTwZirkulation))
    loss = component.zirkRecord->betrieb.dpEinzelwiderstaende + component.zirkRecord->betrieb.dpVentil;
  else if (component.calcRecord)
    loss = double{component.calcRecord->constantLoss} + component.calcRecord->additionalLoss +
           component.calcRecord->singleLoss;
  std::string number;
  formatPressure(number, loss, -1);
  value = tag == "DP+" ? number + " " + getPressureUnitText(-1) : number;
  return true;
}

namespace {
template <typename Fill>
void armaturZirkStates(mvkNetBauteil& component, Fill&& fill) {
  if (!component.zirkRecord) return;
  // Density is taken at the mean of inlet and outlet temperature, separately for each state: 60
  // and 55 give 57.5.
  for (ZirkWerte* state : {&component.zirkRecord->betrieb, &component.zirkRecord->desinfektion})
    fill(*state, waterDensity((state->tEin + state->tAus) / 2));
}
}  // namespace

void setArmaturZirkZeta(mvkNetBauteil& component, float zeta, double openingPressure) {
  armaturZirkStates(component, [&](ZirkWerte& state, double density) {
    state.dpEinzelwiderstaende = pressureLossFromZeta(zeta, density, state.massenstrom, component.dimension);
    // Kept apart from the zeta loss, so dpVentil holds the opening pressure's share alone.
    state.dpVentil = openingPressureLoss(state.massenstrom, openingPressure);
  });
}

// Here dpVentil holds the kv loss and the opening pressure's share together. The mass flow of both
// states has to be set beforehand.
void setArmaturZirkKv(mvkNetBauteil& component, double kv, double openingPressure) {
  armaturZirkStates(component, [&](ZirkWerte& state, double density) {
    state.kv = kv;
    state.dpVentil = pressureLossFromKv(kv, density, state.massenstrom) +
                     openingPressureLoss(state.massenstrom, openingPressure);
  });
}

// Reads all reals before the integers. After the first failure the remaining fields keep their
// values.
int readArmaturItems(mvkDbXDataFiler& filer, std::initializer_list<float*> reals,
                     std::initializer_list<int*> ints) {
  for (float* field : reals)
    if (filer.status() == kFilerOk) filer.readFloat(*field);
  for (int* field : ints)
    if (filer.status() == kFilerOk) filer.readInt32(*field);
  return filer.status();
}

// Counterpart of readArmaturItems; both lists need the same fields in the same order.
int writeArmaturItems(mvkDbXDataFiler& filer, std::initializer_list<float> reals,
                      std::initializer_list<int> ints) {
  for (float value : reals) filer.writeFloat(value);
  for (int value : ints) filer.writeInt32(value);
  return filer.status();
}

// The format must take a %ld and a %s. The number is shown one higher than stored, so component 0
// appears as 1.
void addArmaturNamedHint(mvkReportUtil* list, mvkNetBauteil& component, const char* format) {
  addArmaturHint(list, component,
                 formatLangText(format, static_cast<long>(component.getNumber()) + 1,
                                component.mvkNetBauteil::getDisplayName().c_str()));
}

// The format receives number, name, pressure and unit in this order, so its placeholders must
// match.
void addArmaturLossHint(mvkReportUtil* list, mvkNetBauteil& component, const char* format, double loss) {
  std::string pressure;
  formatPressure(pressure, loss, 0);
  addArmaturHint(list, component,
                 formatLangText(format, static_cast<long>(component.getNumber()) + 1,
                                component.mvkNetBauteil::getDisplayName().c_str(), pressure.c_str(),
                                getPressureUnitText(-1).c_str()));
}
