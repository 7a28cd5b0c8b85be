// The gas settings of a container in the drawing: every key is read, and added with the container's
// value when the drawing lacks it; the save pass only overwrites keys that exist.
#include "GasModulEinstellungen.h"

#include "GasModuleServices.h"
#include "mvkDisplayColor.h"
#include "mvkGasNetContainer.h"

#include "MarvekVars.h"
#include "NetLabel.h"

namespace fuelnet {

namespace {

// The scope applies to reading only; a missing key is always added to the drawing. The read goes
// into a copy, so the field keeps its value when the key is not found.
void gasLoadInt(MARVEKVARS& vars, const char* key, int& field, int scope = kVarsDrawing) {
  int value = field;
  if (vars.getInt(key, &value, scope))
    field = value;
  else
    vars.addInt(key, &field, kVarsDrawing);
}

void gasLoadReal(MARVEKVARS& vars, const char* key, double& field) {
  double value = field;
  if (vars.getDouble(key, &value, kVarsDrawing))
    field = value;
  else
    vars.addDouble(key, &field, kVarsDrawing);
}

void gasLoadText(MARVEKVARS& vars, const char* key, std::string& field, int scope = kVarsDrawing) {
  std::string value = field;
  if (vars.getString(key, &value, scope))
    field = value;
  else
    vars.addString(key, &field, kVarsDrawing);
}

// Switches are stored as integers. Any value other than 0 reads as on, and a missing key is added
// as 1 or 0.
void gasLoadSwitch(MARVEKVARS& vars, const char* key, bool& field) {
  int value = field ? 1 : 0;
  gasLoadInt(vars, key, value);
  field = value != 0;
}

void gasSaveInt(MARVEKVARS& vars, const char* key, int value, int scope) {
  vars.setInt(key, &value, scope);
}

void gasSaveReal(MARVEKVARS& vars, const char* key, double value, int scope) {
  vars.setDouble(key, &value, scope);
}

void gasSaveText(MARVEKVARS& vars, const char* key, const std::string& value, int scope) {
  vars.setString(key, &value, scope, 0);
}

// Null without an application, without an active label or when the active label is of another
// type; load and save then leave the label out.
mvkNetLabel* gasActiveLabel() {
  mvkNetApplication* application = mvkNetApplication::getInstance();
  return application ? dynamic_cast<mvkNetLabel*>(application->getActiveLabel()) : nullptr;
}

mvkDisplayColor* gasActiveDisplayColor() {
  mvkNetApplication* application = mvkNetApplication::getInstance();
  return application ? dynamic_cast<mvkDisplayColor*>(application->getActiveDisplayColor()) : nullptr;
}

// Loads straight into the container and its settings record, so a key the drawing lacks takes over
// whatever the container holds at this moment.
void gasLoadValues(MARVEKVARS& vars, mvkGasNetContainer& c) {
  GasEinstellungen& s = c.getEinstellungen();
  gasLoadInt(vars, "GAS_GASVERFAHREN", s.verfahren);
  gasLoadInt(vars, "GAS_LAMBDAMODELL", s.lambdaModell);
  gasLoadInt(vars, "GAS_EINZELWIDERSTANDANZEIGE", s.einzelwiderstandAnzeige);
  gasLoadInt(vars, "GAS_DRUCKVERLUSTANZEIGE", s.druckverlustAnzeige);
  gasLoadInt(vars, "GAS_LEISTUNGANZEIGE", s.leistungAnzeige);
  gasLoadInt(vars, "GAS_RECALCMAT", s.recalcMat);
  gasLoadInt(vars, "GAS_RECALCEDIT", s.recalcEdit);
  gasLoadInt(vars, "GAS_GSABGLEICH", s.gsAbgleich);
  // GAS_WMAX carries the switch wmaxPruefen and GAS_USEWMAX the limit wmax. gasSaveSettings uses
  // the same pairing; changing only one side would mix up the two in existing drawings.
  gasLoadInt(vars, "GAS_WMAX", s.wmaxPruefen);
  gasLoadReal(vars, "GAS_USEWMAX", s.wmax);
  gasLoadReal(vars, "GAS_ZULDP", s.zulDruckverlust);
  gasLoadReal(vars, "GAS_NORMDICHTE", s.normDichte);
  gasLoadReal(vars, "GAS_NORMHEIZWERT", s.normHeizwert);
  gasLoadReal(vars, "GAS_VISKOSITAET", s.viskositaet);
  gasLoadText(vars, "GAS_FLUIDBEZEICHNUNG", s.fluidBezeichnung);
  gasLoadReal(vars, "GAS_HOEHENLAGE", s.hoehenlage);
  gasLoadInt(vars, "GAS_KINDRUCK", s.kinDruck);
  gasLoadInt(vars, "GAS_SCHWEREDRUCK", s.schwereDruck);
  // Written by other modules: read only.
  vars.getInt("MCDB_ZEICHNUNGSTYP", &c.drawingType, kVarsDrawingFirst);
  gasLoadReal(vars, "GAS_SUCHRADIUS", c.searchRadius);
  gasLoadReal(vars, "GAS_LFAKTOR", c.lengthFactor);
  gasLoadReal(vars, "GAS_HFAKTOR", c.heightFactor);
  gasLoadInt(vars, "GAS_HOEHEN", c.heightFactorSwitch);
  gasLoadSwitch(vars, "GAS_LAENGEN", c.lengthFactorSwitch);
  // Set before the read, so a drawing without these keys gets 1 and not the choice made in a
  // drawing loaded earlier.
  c.btParameterChooseAll = c.btParameterSetAnschluss = c.btParameterSetBerechnung = c.btParameterSetMaterial =
      1;
  gasLoadInt(vars, "GAS_BTPARAMETER_CHOOSEALL", c.btParameterChooseAll);
  gasLoadInt(vars, "GAS_BTPARAMETER_SETANSCHLUSS", c.btParameterSetAnschluss);
  gasLoadInt(vars, "GAS_BTPARAMETER_SETBERECHNUNG", c.btParameterSetBerechnung);
  gasLoadInt(vars, "GAS_BTPARAMETER_SETMATERIAL", c.btParameterSetMaterial);
  if (mvkNetLabel* label = gasActiveLabel()) label->loadSettings();
  if (mvkDisplayColor* colour = gasActiveDisplayColor()) colour->loadSettings();

  // The configuration tables may hold the deactivated sizes for every drawing.
  gasLoadText(vars, "GAS_DEAKTIVIERTE_ROHRE", c.deaktivierteRohre, kVarsDrawingFirst);
  // The pipe series are reached only through accessors, so they are loaded by way of local texts
  // that start with the container's values.
  std::string rigid = c.getRohrDefaultStarr(), flexible = c.getRohrDefaultFlexibel();
  gasLoadText(vars, "GAS_ROHR_DEFAULTSTARR", rigid);
  gasLoadText(vars, "GAS_ROHR_DEFAULTFLEXIBEL", flexible);
  c.setRohrDefaultStarr(rigid);
  c.setRohrDefaultFlexibel(flexible);
  gasLoadText(vars, "GAS_HERSTELLER", c.hersteller);
  gasLoadText(vars, "GAS_HERSTELLER_KATALOG", c.herstellerKatalog);
  // Starts empty, so a missing key is added as an empty text and not with the container's present
  // list.
  std::string systems;
  gasLoadText(vars, "GAS_HERSTELLER_ADDITIONALROHRSYSTEME", systems);
  GasListeAusText(systems, c.additionalPipeSystems);
  // The assignment of loss-coefficient tables is the installation's: the drawing keeps a copy only.
  vars.addString("GAS_ZETA_TO_SYSTEM", &c.zetaToSystem, kVarsDrawing);
  // The configuration's value replaces the container's. Where the configuration has none yet, it
  // is given the container's value.
  if (!vars.getString("GAS_ZETA_TO_SYSTEM", &c.zetaToSystem, kVarsConfig))
    vars.addString("GAS_ZETA_TO_SYSTEM", &c.zetaToSystem, kVarsConfig);
}

}  // namespace

// Loads the values first and sets up pipe tables and default series afterwards. That second part
// also runs when the variable service is absent, so the container is usable with the values it
// already has.
void gasLoadSettings(mvkGasNetContainer& c) {
  if (MARVEKVARS* vars = getMarvekVars()) gasLoadValues(*vars, c);
  // Layer groups are set up once; a later load leaves existing groups alone.
  if (c.layerGroups.empty()) {
    c.setupLayerGroups();
    c.setupTextLayerGroup();
  }
  c.initPipeTables();
  c.updateDefaultSeries();
}

// Writes the container back under the keys that gasLoadValues reads, and does nothing without the
// variable service. The scope differs from key to key, so a new key needs a deliberate choice.
// MCDB_ZEICHNUNGSTYP is left out because it belongs to other modules.
void gasSaveSettings(mvkGasNetContainer& c) {
  MARVEKVARS* service = getMarvekVars();
  if (!service) return;
  MARVEKVARS& vars = *service;
  const GasEinstellungen& s = c.getEinstellungen();
  gasSaveInt(vars, "GAS_GASVERFAHREN", s.verfahren, kVarsDrawingFirst);
  gasSaveInt(vars, "GAS_LAMBDAMODELL", s.lambdaModell, kVarsDrawingFirst);
  gasSaveInt(vars, "GAS_EINZELWIDERSTANDANZEIGE", s.einzelwiderstandAnzeige, kVarsDrawingFirst);
  gasSaveInt(vars, "GAS_DRUCKVERLUSTANZEIGE", s.druckverlustAnzeige, kVarsDrawingFirst);
  gasSaveInt(vars, "GAS_LEISTUNGANZEIGE", s.leistungAnzeige, kVarsDrawingFirst);
  gasSaveInt(vars, "GAS_RECALCMAT", s.recalcMat, kVarsDrawingFirst);
  gasSaveInt(vars, "GAS_RECALCEDIT", s.recalcEdit, kVarsDrawingFirst);
  gasSaveInt(vars, "GAS_GSABGLEICH", s.gsAbgleich, kVarsDrawingFirst);
  gasSaveInt(vars, "GAS_WMAX", s.wmaxPruefen, kVarsDrawingFirst);
  gasSaveReal(vars, "GAS_USEWMAX", s.wmax, kVarsDrawingFirst);
  gasSaveReal(vars, "GAS_ZULDP", s.zulDruckverlust, kVarsDrawingFirst);
  gasSaveReal(vars, "GAS_NORMDICHTE", s.normDichte, kVarsDrawing);
  gasSaveReal(vars, "GAS_NORMHEIZWERT", s.normHeizwert, kVarsDrawing);
  gasSaveReal(vars, "GAS_VISKOSITAET", s.viskositaet, kVarsDrawing);
  gasSaveText(vars, "GAS_FLUIDBEZEICHNUNG", s.fluidBezeichnung, kVarsDrawing);
  gasSaveReal(vars, "GAS_HOEHENLAGE", s.hoehenlage, kVarsDrawing);
  gasSaveInt(vars, "GAS_KINDRUCK", s.kinDruck, kVarsDrawing);
  gasSaveInt(vars, "GAS_SCHWEREDRUCK", s.schwereDruck, kVarsDrawing);
  gasSaveReal(vars, "GAS_SUCHRADIUS", c.searchRadius, kVarsDrawingFirst);
  gasSaveReal(vars, "GAS_LFAKTOR", c.lengthFactor, kVarsDrawingFirst);
  gasSaveReal(vars, "GAS_HFAKTOR", c.heightFactor, kVarsDrawingFirst);
  gasSaveInt(vars, "GAS_HOEHEN", c.heightFactorSwitch, kVarsDrawingFirst);
  gasSaveInt(vars, "GAS_LAENGEN", c.lengthFactorSwitch ? 1 : 0, kVarsDrawingFirst);
  gasSaveInt(vars, "GAS_BTPARAMETER_CHOOSEALL", c.btParameterChooseAll, kVarsDrawing);
  gasSaveInt(vars, "GAS_BTPARAMETER_SETANSCHLUSS", c.btParameterSetAnschluss, kVarsDrawing);
  gasSaveInt(vars, "GAS_BTPARAMETER_SETBERECHNUNG", c.btParameterSetBerechnung, kVarsDrawing);
  gasSaveInt(vars, "GAS_BTPARAMETER_SETMATERIAL", c.btParameterSetMaterial, kVarsDrawing);
  if (mvkNetLabel* label = gasActiveLabel()) label->saveSettings();
  if (mvkDisplayColor* colour = gasActiveDisplayColor()) colour->saveSettings();
  gasSaveText(vars, "GAS_DEAKTIVIERTE_ROHRE", c.deaktivierteRohre, kVarsDrawing);
  gasSaveText(vars, "GAS_ROHR_DEFAULTSTARR", c.getRohrDefaultStarr(), kVarsDrawing);
  gasSaveText(vars, "GAS_ROHR_DEFAULTFLEXIBEL", c.getRohrDefaultFlexibel(), kVarsDrawing);
  gasSaveText(vars, "GAS_HERSTELLER_ADDITIONALROHRSYSTEME", GasListeAlsText(c.additionalPipeSystems),
              kVarsDrawing);
  gasSaveText(vars, "GAS_HERSTELLER", c.hersteller, kVarsDrawingFirst);
  gasSaveText(vars, "GAS_HERSTELLER_KATALOG", c.herstellerKatalog, kVarsDrawingFirst);
  // The one key written to both places, which keeps the drawing's copy in step with the
  // configuration.
  gasSaveText(vars, "GAS_ZETA_TO_SYSTEM", c.zetaToSystem, kVarsConfigAndDrawing);
}

// A changed drawing type sets calcState back to 1. mvkGasAnlage::checkDesign then no longer
// returns its earlier result, and mvkGasAusgang reads its partner from the drawing again. An
// unchanged type leaves everything as it is.
void gasUpdateZeichnungstyp(mvkGasNetContainer& c) {
  // Type 1 is assumed when the variable service is absent.
  int type = 1;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getInt("MCDB_ZEICHNUNGSTYP", &type, kVarsDrawingFirst);
  if (type == c.drawingType) return;
  c.drawingType = type;
  c.calcState = 1;
}

// Remembers the container's settings at the start of an edit, to be followed by restore or accept.
// The container is held by reference and must outlive this object.
GasKonfigSicherung::GasKonfigSicherung(mvkGasNetContainer& c)
    : container_(c),
      settings_(c.getEinstellungen()),
      lengthFactorSwitch_(c.lengthFactorSwitch),
      lengthFactor_(c.lengthFactor),
      heightFactorSwitch_(c.heightFactorSwitch),
      heightFactor_(c.heightFactor),
      searchRadius_(c.searchRadius),
      captureAll_(c.captureAll),
      furtherFlag_(c.furtherFlag),
      drawingType_(c.drawingType) {}

// Puts back the remembered values in memory only. Neither the drawing nor calcState is changed.
void GasKonfigSicherung::restore() {
  mvkGasNetContainer& c = container_;
  c.getEinstellungen() = settings_;
  c.lengthFactorSwitch = lengthFactorSwitch_;
  c.lengthFactor = lengthFactor_;
  c.heightFactorSwitch = heightFactorSwitch_;
  c.heightFactor = heightFactor_;
  c.searchRadius = searchRadius_;
  c.captureAll = captureAll_;
  c.furtherFlag = furtherFlag_;
  c.drawingType = drawingType_;
}

// Takes over the edited record and saves it together with the container's other values.
void GasKonfigSicherung::accept(const GasEinstellungen& record) {
  container_.getEinstellungen() = record;
  // The comparison is with the remembered settings, since the container's own were just
  // overwritten. A difference lowers calcState to 6 at most: 10 becomes 6, while 4 stays 4. Below
  // 10 checkDesign no longer takes its early return and calculates again.
  if (!record.sameStoredValues(settings_) && container_.calcState > 6) container_.calcState = 6;
  gasSaveSettings(container_);
}

// Reports true even when no gas container is active and nothing was loaded; GasSaveSettings does
// the same.
bool GasLoadSettings() {
  if (mvkGasNetContainer* container = getActiveGasContainer()) gasLoadSettings(*container);
  return true;
}

bool GasSaveSettings() {
  if (mvkGasNetContainer* container = getActiveGasContainer()) gasSaveSettings(*container);
  return true;
}

void GasUpdateZeichnungstyp() {
  if (mvkGasNetContainer* container = getActiveGasContainer()) gasUpdateZeichnungstyp(*container);
}

}  // namespace fuelnet
