/*
 * Defines the program's settings with their defaults in three tables: for memory, configuration
 * and drawing. Register hands each row to the settings store by its kind. For a drawing there is a
 * second pass: values that cannot be read back are replaced, and the caller gets a list of them
 * for the check log. Drawing set-up also enters the application names the scheme needs, and
 * initDrawingVariables adds the drawing type, which is in none of the tables.
 */
#include "RegisteredSettings.h"

#include "CtrString.h"
#include "DrawingFiles.h"

#include <sstream>
#include <string>

namespace {

using Kind = MARVEKVARS::Kind;

// A row holds name, kind, number, text, translation mark and scope. Integers and reals take their
// default from the number, texts from the text; the other one is ignored. The six VERTEILER_ rows
// appear again in kConfigVariables with the same defaults, so a default changed in one table alone
// makes the two differ.
const RegisteredVariable kMemoryVariables[] = {
    {"LAST_PROPAGE", Kind::kInt, 0, "", false, 3},
    {"ROHR_DNIN", Kind::kInt, 100, "", false, 3},
    {"ROHR_DNOUT", Kind::kInt, 100, "", false, 3},
    {"ROHR_PNIN", Kind::kInt, 6, "", false, 3},
    {"ROHR_PNOUT", Kind::kInt, 6, "", false, 3},
    {"ROHR_BOGENTYP", Kind::kText, 0, "3D", false, 3},
    {"ROHR_ISO", Kind::kReal, 0, "", false, 3},
    {"ROHR_MODUS", Kind::kInt, 0, "", false, 3},
    {"VERTEILER_RESTHOEHE", Kind::kInt, 200, "", false, 3},
    {"VERTEILER_STUTZENABSTAND", Kind::kInt, 150, "", false, 3},
    {"VERTEILER_RANDABSTAND", Kind::kInt, 100, "", false, 3},
    {"VERTEILER_DICHTUNG", Kind::kReal, 2, "", false, 3},
    {"VERTEILER_SCHWEISSSPALT", Kind::kReal, 2, "", false, 3},
    {"VERTEILER_POSNUMMERN", Kind::kInt, 1, "", false, 3},
    {"STROMPFAD_TYP", Kind::kInt, 2, "", false, 3},
    {"STROMPFAD_ABSTAND", Kind::kReal, 3.75, "", false, 3},
    {"STROMPFAD_ANZAHL", Kind::kInt, 10, "", false, 3},
    {"NUM_XTYP", Kind::kInt, 1, "", false, 3},
    {"NUM_YTYP", Kind::kInt, 2, "", false, 3},
    {"NUM_XSTEP", Kind::kInt, 1, "", false, 3},
    {"NUM_YSTEP", Kind::kInt, 1, "", false, 3},
    {"NUM_XTOL", Kind::kReal, 0, "", false, 3},
    {"NUM_YTOL", Kind::kReal, 0, "", false, 3},
    {"NUM_TRENNER", Kind::kInt, 1, "", false, 3},
    {"NUM_XSTART", Kind::kText, 0, "1", false, 3},
    {"NUM_YSTART", Kind::kText, 0, "A", false, 3},
    {"NUM_ATT", Kind::kText, 0, "NR", false, 3},
    {"NUM_PREFIX", Kind::kText, 0, "", false, 3},
    {"LTKENNUNG", Kind::kText, 0, "", false, 3},
    {"SHOW_MARKIERUNG", Kind::kInt, 0, "", false, 3},
    {"FITKREUZTSTUECKE", Kind::kInt, 0, "", false, 3},
    {"FITBOEGEN", Kind::kInt, 1, "", false, 3},
    {"SYMBOLS_FILELIST_SUPPORT", Kind::kText, 0, "", false, 3},
    {"SYMBOLS_FILELIST_STANDARDS", Kind::kText, 0, "", false, 3},
    {"HZ_NEUERFASSEN", Kind::kInt, 0, "", false, 3},
};

// In KLAYER, LTYP_ACHSEN and LTYP_VERDECKT the text is not the default itself but a key that is
// translated on registration, which is what the true in those rows says. In the other rows the
// text is stored as it stands.
const RegisteredVariable kConfigVariables[] = {
    {"FITWARNING", Kind::kInt, 1, "", false, 1},
    {"TEXTLINIE_KNOTEN", Kind::kInt, 1, "", false, 1},
    {"TEXTLINIE_STRICH", Kind::kInt, 0, "", false, 1},
    {"TEXTLINIE_KNOTENMODUS", Kind::kInt, 1, "", false, 1},
    {"TEXTLINIE_SELECT_MEDIUMS", Kind::kInt, 0, "", false, 1},
    {"ANBINDEN_KNOTENSETZEN", Kind::kInt, 0, "", false, 1},
    {"ANBINDEN_SPRUNGSYMBOL", Kind::kInt, 0, "", false, 1},
    {"ANBINDEN_DURCHSCHLEIFEN", Kind::kInt, 0, "", false, 1},
    {"ANBINDEN_TOLERANZ", Kind::kReal, 10, "", false, 1},
    {"HK_TEXTG", Kind::kText, 0, "HK_TEXTG", false, 1},
    {"HK_TEXTS", Kind::kText, 0, "HK_TEXTS", false, 1},
    {"HK_EQUALSIZE", Kind::kInt, 0, "", false, 1},
    {"HK_FILLCOLOR", Kind::kInt, 7, "", false, 1},
    {"HK_FUELLEN", Kind::kInt, 0, "", false, 1},
    {"HK_DRAW_VALVE", Kind::kInt, 0, "", false, 1},
    {"HK_VALVE_BLOCK", Kind::kText, 0, "HkVentil", false, 1},
    {"HK_PUMP_BLOCK", Kind::kText, 0, "HkPump", false, 1},
    {"HK_PREVENTER_BLOCK", Kind::kText, 0, "HkRfv", false, 1},
    {"HK_LAST_USED_LABEL", Kind::kText, 0, "Heizung_Heizkoerper3", false, 1},
    {"VERTEILER_RESTHOEHE", Kind::kInt, 200, "", false, 1},
    {"VERTEILER_STUTZENABSTAND", Kind::kInt, 150, "", false, 1},
    {"VERTEILER_RANDABSTAND", Kind::kInt, 100, "", false, 1},
    {"VERTEILER_DICHTUNG", Kind::kReal, 2, "", false, 1},
    {"VERTEILER_SCHWEISSSPALT", Kind::kReal, 2, "", false, 1},
    {"VERTEILER_POSNUMMERN", Kind::kInt, 1, "", false, 1},
    {"FBH_HEIZKREISE", Kind::kInt, 0, "", false, 1},
    {"BKT_TEXT", Kind::kText, 0, "BKModul", false, 1},
    {"LEGENDE_ABSTANDHOR", Kind::kReal, 10, "", false, 1},
    {"LEGENDE_ABSTANDVER", Kind::kReal, 10, "", false, 1},
    {"LEGENDE_HOEHETITEL", Kind::kReal, 5, "", false, 1},
    {"LEGENDE_HOEHEZEILE", Kind::kReal, 2.5, "", false, 1},
    {"LEGENDE_COLTITEL", Kind::kInt, 7, "", false, 1},
    {"LEGENDE_COLZEILE", Kind::kInt, 7, "", false, 1},
    {"LEGENDE_SYMBOLFAKTOR", Kind::kReal, 1, "", false, 1},
    {"COLOR_018", Kind::kInt, 7, "", false, 1},
    {"COLOR_025", Kind::kInt, 7, "", false, 1},
    {"COLOR_035", Kind::kInt, 7, "", false, 1},
    {"COLOR_050", Kind::kInt, 7, "", false, 1},
    {"COLOR_070", Kind::kInt, 7, "", false, 1},
    {"COLOR_100", Kind::kInt, 7, "", false, 1},
    {"COLOR_140", Kind::kInt, 7, "", false, 1},
    {"COLOR_200", Kind::kInt, 7, "", false, 1},
    {"COLOR_FREI", Kind::kInt, 7, "", false, 1},
    {"COLOR_ACHSEN", Kind::kInt, 7, "", false, 1},
    {"COLOR_VERDECKT", Kind::kInt, 7, "", false, 1},
    {"LST_ACHSEN", Kind::kInt, 25, "", false, 1},
    {"LST_VERDECKT", Kind::kInt, 18, "", false, 1},
    {"LONGFILENAMES", Kind::kInt, 1, "", false, 1},
    {"TEILAEND_MODUS", Kind::kInt, 7, "", false, 1},
    {"TEILAEND_FARBE", Kind::kInt, 7, "", false, 1},
    {"TEILAEND_LAYER", Kind::kText, 0, "", false, 1},
    {"TEILAEND_LTYP", Kind::kText, 0, "", false, 1},
    {"TEILAEND_LSTAERKE", Kind::kReal, 0.25, "", false, 1},
    {"COPYDREHTEXTE", Kind::kInt, 0, "", false, 1},
    {"COPYBLOCKDREHUNG", Kind::kInt, 0, "", false, 1},
    {"SCHRAFFUR_NAME", Kind::kText, 0, "SOLID", false, 1},
    {"SCHRAFFUR_FAKTOR", Kind::kReal, 1, "", false, 1},
    {"SCHRAFFUR_WINKEL", Kind::kReal, 0, "", false, 1},
    {"KANAL2D_INNENRADIUS", Kind::kReal, 100, "", false, 1},
    {"KANAL2D_BOGENRADIUS", Kind::kReal, 1, "", false, 1},
    {"KANAL2D_ANLAENGUNG", Kind::kReal, 50, "", false, 1},
    {"KANAL2D_UEBERGANGSLAENGE", Kind::kReal, 500, "", false, 1},
    {"KANAL2D_BESCHRIFTEN", Kind::kInt, 1, "", false, 1},
    {"KANAL2D_TEXTHOEHE", Kind::kReal, 2.5, "", false, 1},
    {"KANAL2D_GERAETEFARBE", Kind::kInt, 254, "", false, 1},
    {"KANAL2D_FLEXWELLENABSTAND", Kind::kReal, 75, "", false, 1},
    {"KANAL2D_BLOCKNAMEEINBAUTEIL", Kind::kText, 0, "Gitter_u.dwg", false, 1},
    {"KANAL2D_REGENAUTO", Kind::kInt, 1, "", false, 1},
    {"FMBEREINIGMODUS", Kind::kInt, 0, "", false, 1},
    {"FMBEREINIGZHOEHE", Kind::kReal, 0, "", false, 1},
    {"GSCHNITT_LAENGE", Kind::kReal, 0, "", false, 1},
    {"TRASSENDEFINITION", Kind::kText, 0, "vlrl.trd", false, 1},
    {"KLAYER", Kind::kText, 0, "@Layername@Konstruktion", true, 1},
    {"LTYP_ACHSEN", Kind::kText, 0, "@ACAD-Linientyp@STRICHPUNKT", true, 1},
    {"LTYP_VERDECKT", Kind::kText, 0, "@ACAD-Linientyp@VERDECKT", true, 1},
    {"ACT_ANBINDESYSTEM", Kind::kText, 0, "", false, 1},
    {"SYMBOLE_MULTIPLE", Kind::kInt, 1, "", false, 1},
    {"SYMBOLE_MIRROR", Kind::kInt, 0, "", false, 1},
    {"SYMBOLE_USE_HELPLINE", Kind::kInt, 0, "", false, 1},
    {"SYMBOLE_PATH", Kind::kText, 0, "", false, 1},
    {"SYMBOLE_MARK_CORNER", Kind::kInt, 1, "", false, 1},
    {"SYMBOLE_USE_BUTTON_COLOR", Kind::kInt, 0, "", false, 1},
    {"SYMBOLE_BUTTON_COLOR", Kind::kInt, 16768220, "", false, 1},
    {"TRASSE_DEF_S", Kind::kText, 0, "0:S:TWK;100:S:TWW;100:S:SW", false, 1},
    {"TRASSE_DEF_H", Kind::kText, 0, "0:H:VL;100:H:RL", false, 1},
    {"TRASSE_DEF_E", Kind::kText, 0, "0:E:STR;100:E:KBR", false, 1},
    {"TRASSE_DEF_A", Kind::kText, 0, "", false, 1},
    {"TRASSE_DEF_L", Kind::kText, 0, "0:L:ABL;100:L:AUL:100:L:FOL", false, 1},
    {"TRASSE_DEF_G", Kind::kText, 0, "0:G:GAS", false, 1},
    {"TRASSE_DEF_K", Kind::kText, 0, "0:K:VLK;100:K:RLK", false, 1},
    {"TRASSE_DEF_B", Kind::kText, 0, "0:B:FEL", false, 1},
    {"ROHRMATERIALDATEN", Kind::kText, 0, "DIN2448.rmd", false, 1},
    {"ANBINDEN_PRESELECT_MEDIUM", Kind::kInt, 0, "", false, 1},
};

// Two scopes occur here, and the row's scope also decides where a damaged value gets its
// replacement, see TakeDefaultsForDamaged. EINBAUART_KZL and EINBAUART_CATALOGID are the settings
// from which the installation types restore their selection and catalogue, so renaming one here
// means renaming it there.
const RegisteredVariable kDrawingVariables[] = {
    {"STUTZENMODUS", Kind::kInt, 1, "", false, 0},
    {"FITSELECT", Kind::kInt, 0, "", false, 0},
    {"FITSTATE", Kind::kInt, 1, "", false, 0},
    {"FITOPTION", Kind::kInt, 0, "", false, 0},
    {"TEXTFARBE", Kind::kInt, 7, "", false, 0},
    {"TEXTMODUS", Kind::kInt, 0, "", false, 0},
    {"EIGWECHSMODUS", Kind::kInt, 15, "", false, 0},
    {"ELAYERMODUS", Kind::kInt, 0, "", false, 0},
    {"KNOTENMODUS", Kind::kInt, 1, "", false, 0},
    {"MATCHCASE", Kind::kInt, 0, "", false, 0},
    {"REPLACESELECT", Kind::kInt, 0, "", false, 0},
    {"SYMBOLE_USE_MEDIUM", Kind::kInt, 1, "", false, 0},
    {"SYMBOLE_BESCHRIFTEN", Kind::kInt, 0, "", false, 0},
    {"ANBINDEN_UEBERSPRUNG", Kind::kInt, 0, "", false, 0},
    {"ANBINDEN_NACHHINTEN", Kind::kInt, 0, "", false, 0},
    {"ANBINDEN_RICHTUNGSMODUS", Kind::kInt, 0, "", false, 0},
    {"ANBINDEN_ANSCHLUSS", Kind::kInt, 4, "", false, 0},
    {"KANAL2D_TYP", Kind::kInt, 0, "", false, 0},
    {"KANAL2D_WINKEL", Kind::kInt, 0, "", false, 0},
    {"KANAL2D_EINBAUEN", Kind::kInt, 0, "", false, 0},
    {"KANAL2D_FUELLEN", Kind::kInt, 1, "", false, 0},
    {"KANAL2D_BREITE", Kind::kReal, 500, "", false, 0},
    {"KANAL2D_HOEHE", Kind::kReal, 300, "", false, 0},
    {"KANAL2D_DURCHMESSER", Kind::kReal, 250, "", false, 0},
    {"KANAL2D_SCHUSSLAENGE", Kind::kReal, 2000, "", false, 0},
    {"KANAL2D_FLANSCHBREITE", Kind::kReal, 20, "", false, 0},
    {"KANAL2D_VERSATZ", Kind::kReal, 0, "", false, 0},
    {"SYMBOLE_FAKTOR", Kind::kReal, 0.5, "", false, 0},
    {"ANFASENABSTAND", Kind::kReal, 200, "", false, 0},
    {"ANRUNDENABSTAND", Kind::kReal, 200, "", false, 0},
    {"LDT_FASENFAKTOR", Kind::kReal, 1, "", false, 0},
    {"LEITUNGSTARTHOEHE", Kind::kReal, 0, "", false, 0},
    {"LEITUNGSSYMBOLGROESSE", Kind::kReal, 50, "", false, 5},
    {"FITSCALE", Kind::kReal, 20, "", false, 0},
    {"TEXTHOEHE", Kind::kReal, 3.5, "", false, 0},
    {"TEXTHOEHE_FREI", Kind::kReal, 3.5, "", false, 0},
    {"TEXTLSTAERKE", Kind::kReal, 0.35, "", false, 0},
    {"TEXTWINKEL", Kind::kReal, 0, "", false, 0},
    {"BRENNWEITE", Kind::kReal, 20, "", false, 0},
    {"KNOTENDURCHMESSER", Kind::kReal, 1, "", false, 0},
    {"KREUZUNGSBREITE", Kind::kReal, 3, "", false, 0},
    {"SYMBOLE_BRUCHBREITE", Kind::kReal, 0, "", false, 0},
    {"VERTEILERNAME", Kind::kText, 0, "", false, 0},
    {"ANBINDETYPEN", Kind::kText, 0, "Marvek.abt", false, 0},
    {"FMDATABASE", Kind::kText, 0, "", false, 0},
    {"FMATTRIBUTE", Kind::kText, 0, "Standard.fma", false, 0},
    {"SEARCHSTRING", Kind::kText, 0, "", false, 0},
    {"REPLACESTRING", Kind::kText, 0, "", false, 0},
    {"KLAYER_SAVED", Kind::kText, 0, "", false, 0},
    {"LTGSYMBOL_START", Kind::kText, 0, "", false, 0},
    {"LTGSYMBOL_ENDE", Kind::kText, 0, "", false, 0},
    {"HERSTELLER_ANBINDESYSTEME", Kind::kText, 0, "", false, 0},
    {"HK_TYPMOD", Kind::kInt, 4, "", false, 0},
    {"HK_OHNEZANTEIL", Kind::kInt, 0, "", false, 0},
    {"VLTEMP", Kind::kReal, 70, "", false, 0},
    {"RLTEMP", Kind::kReal, 55, "", false, 0},
    {"HK_QHK", Kind::kInt, 0, "", false, 0},
    {"HK_BH", Kind::kInt, 500, "", false, 0},
    {"HK_BT", Kind::kInt, 100, "", false, 0},
    {"HK_BL", Kind::kInt, 1000, "", false, 0},
    {"HK_BODENABSTAND", Kind::kReal, 100, "", false, 5},
    {"HK_WANDABSTAND", Kind::kReal, 30, "", false, 5},
    {"HK_MS", Kind::kReal, 0, "", false, 0},
    {"HK_WASSERINHALT", Kind::kReal, 0, "", false, 0},
    {"HK_RAUMNR", Kind::kText, 0, "", false, 0},
    {"HK_RAUMBEZ", Kind::kText, 0, "", false, 0},
    {"HK_HERSTELLER", Kind::kText, 0, "", false, 0},
    {"HK_MODELL", Kind::kText, 0, "", false, 0},
    {"HK_TYP", Kind::kText, 0, "", false, 0},
    {"HK_ANSCHLUSS", Kind::kText, 0, "HGU", false, 0},
    {"HK_TEXTMITHERSTELLER", Kind::kInt, 1, "", false, 5},
    {"FBHVLTEMP", Kind::kReal, 50, "", false, 0},
    {"FBHRLTEMP", Kind::kReal, 45, "", false, 0},
    {"LAYERMODUS", Kind::kInt, 1, "", false, 0},
    {"LAYERLEVELS", Kind::kInt, 5, "", false, 0},
    {"GEFAELLE_STARTHOEHE", Kind::kReal, 0, "", false, 5},
    {"GEFAELLE_TYP", Kind::kInt, 0, "", false, 5},
    {"GEFAELLE_PROZENT", Kind::kReal, 0, "", false, 5},
    {"ROHR_FUELLEN", Kind::kInt, 1, "", false, 5},
    {"TRASSE_DEF_VARNAME", Kind::kText, 0, "", false, 0},
    {"EINBAUART_KZL", Kind::kText, 0, "", false, 0},
    {"EINBAUART_CATALOGID", Kind::kText, 0, "TW_CORVALT", false, 5},
    {"DRUCKROHR_AUSLEGUNGSBELASTUNG", Kind::kInt, 80, "", false, 0},
    {"REGENSPENDE", Kind::kReal, 300, "", false, 0},
    {"JAHRHUNDERTREGEN", Kind::kReal, 500, "", false, 0},
};

// Works through the rows in table order and does not look at the store's answers, so one row that
// cannot be added does not hold up the rest. A null store is accepted and nothing happens.
void Register(MARVEKVARS* vars, std::span<const RegisteredVariable> table) {
  if (!vars) return;
  for (const RegisteredVariable& v : table) {
    // There is no default branch: a new kind needs a case here and another in
    // TakeDefaultsForDamaged, or its rows are passed over.
    switch (v.kind) {
      case Kind::kInt: {
        // The table keeps integers in the same field as reals, while the store wants the address
        // of an int, hence the local copy. Whole numbers of this size, such as 16768220, survive
        // the conversion exactly.
        int value = static_cast<int>(v.number);
        vars->addInt(v.name, &value, v.scope);
        break;
      }
      case Kind::kReal:
        vars->addDouble(v.name, &v.number, v.scope);
        break;
      case Kind::kText: {
        // Translated at this moment, so the default follows the language in use when the settings
        // are registered. The store takes the address of a std::string, which the table does not
        // hold.
        std::string value = v.translated ? CtrString::translate(v.text) : v.text;
        vars->addString(v.name, &value, v.scope);
        break;
      }
    }
  }
}

// A number as the check log names it: no trailing zeros.
std::string NumberText(double number) {
  // A stream in its default format writes up to six significant digits: 3.75 stays "3.75" and 20
  // becomes "20", where std::to_string would give "3.750000" and "20.000000". It is meant for
  // messages only: 1234567 would come out as "1.23457e+06".
  std::ostringstream text;
  text << number;
  return text.str();
}

// A drawing value that the drawing holds but that cannot be read as its type (damaged) takes the
// default, the configuration's value for one kept in both; each one taken is added to the list as
// "<name> = <value>". Without a drawing there is nothing to repair.
void TakeDefaultsForDamaged(MARVEKVARS* vars, std::span<const RegisteredVariable> table,
                            std::vector<std::string>& taken) {
  // The store is used without a null check, so the caller has to make sure there is one.
  if (!vars->getDatabase()) return;
  for (const RegisteredVariable& v : table) {
    // Rows of other scopes are passed over, as they keep no value in the drawing that could be
    // damaged.
    if (v.scope != kVarsDrawing && v.scope != kVarsConfigAndDrawing) continue;
    // For a value kept in the drawing alone there is no second place to ask, so the table's
    // default is final. For one kept in both, the configuration is read before the drawing is
    // written.
    const int from = v.scope == kVarsDrawing ? kVarsDrawing : kVarsConfig;
    switch (v.kind) {
      case Kind::kInt: {
        int value = static_cast<int>(v.number);
        // A value that can be read is left alone. The break leaves only the switch, and the loop
        // goes on with the next row.
        if (vars->getInt(v.name, &value, kVarsDrawing)) break;
        if (from != kVarsDrawing) vars->getInt(v.name, &value, from);
        // Listed only after the store has accepted it, so the list names no replacement that did
        // not take place.
        if (vars->setInt(v.name, &value, kVarsDrawing))
          taken.push_back(v.name + (" = " + std::to_string(value)));
        break;
      }
      case Kind::kReal: {
        // The same steps as for an integer, with NumberText for the message: FITSCALE set back to
        // its default is listed as "FITSCALE = 20".
        double value = v.number;
        if (vars->getDouble(v.name, &value, kVarsDrawing)) break;
        if (from != kVarsDrawing) vars->getDouble(v.name, &value, from);
        if (vars->setDouble(v.name, &value, kVarsDrawing))
          taken.push_back(v.name + (" = " + NumberText(value)));
        break;
      }
      case Kind::kText: {
        std::string value;
        if (vars->getString(v.name, &value, kVarsDrawing)) break;
        // Unlike the numbers, the default is filled in only after the failed read. That spares a
        // translation for every intact text and overwrites whatever the failed read may have left
        // in value.
        value = v.translated ? CtrString::translate(v.text) : v.text;
        if (from != kVarsDrawing) vars->getString(v.name, &value, from);
        // The list shows texts in quotes, so that their beginning and end can be seen:
        // HK_ANSCHLUSS set back to its default reads HK_ANSCHLUSS = "HGU".
        if (vars->setString(v.name, &value, kVarsDrawing, 0))
          taken.push_back(v.name + (" = \"" + value + "\""));
        break;
      }
    }
  }
}

}  // namespace

// Names for the drawing's APPID table. In AutoCAD drawings, extended data can be attached to an
// object only under an application name registered there. The array's size is part of its type: a
// further name needs a larger number here and in every declaration, and with a name too few the
// last entry would be null.
const std::array<const char*, 9> kSchemeApplications = {"MARVEK",     "MVK_TW_BT",    "MVK_TW_ANS",
                                                        "MVK_TW_MAT", "MVK_TW_TS",    "MVK_GAS_BT",
                                                        "MVK_GAS_TS", "MARVEK_12056", "MARVEK_DRE"};

// This and the next two functions give a read-only view of a constant table without copying it.
// The view stays valid for the whole run of the program.
std::span<const RegisteredVariable> memoryVariables() {
  return kMemoryVariables;
}

std::span<const RegisteredVariable> configVariables() {
  return kConfigVariables;
}

std::span<const RegisteredVariable> drawingVariables() {
  return kDrawingVariables;
}

// Registers only. Memory and configuration values do not go through the search for damaged ones,
// so there is no list to return.
void registerMemoryVariables(MARVEKVARS* vars) {
  Register(vars, kMemoryVariables);
}

void registerConfigVariables(MARVEKVARS* vars) {
  Register(vars, kConfigVariables);
}

// May be called again for the same drawing, as application names already present are not added
// twice. The returned list has one line per replaced value and is empty when nothing was replaced.
std::vector<std::string> registerDrawingVariables(MARVEKVARS* vars) {
  std::vector<std::string> taken;
  Register(vars, kDrawingVariables);
  // Must follow Register: a setting that was simply missing is defined by then, so a read that
  // still fails points to a damaged value. The null check belongs here because
  // TakeDefaultsForDamaged has none.
  if (vars) TakeDefaultsForDamaged(vars, kDrawingVariables, taken);
  // Does not depend on the settings store: the names are entered even when vars is null.
  for (const char* app : kSchemeApplications)
    if (!symbolTableHas("APPID", app)) addRegApp(app);
  return taken;
}

// Does all that registerDrawingVariables does and passes its list on, extended by one line if the
// drawing type had to be replaced as well.
std::vector<std::string> initDrawingVariables(MARVEKVARS* vars) {
  std::vector<std::string> taken = registerDrawingVariables(vars);
  // Even without a store the call above has entered the application names; only the drawing type
  // is left out.
  if (!vars) return taken;
  int drawingType = 1;
  // The order of the three conditions counts, as each is tried only if the one before holds. The
  // type is added first, then read back, and written again only if that read fails. A type that
  // can be read is therefore not overwritten, and a line is added to the list only when the write
  // has succeeded.
  if (vars->addInt("MCDB_ZEICHNUNGSTYP", &drawingType, kVarsDrawing) == 1 &&
      !vars->getInt("MCDB_ZEICHNUNGSTYP", &drawingType, kVarsDrawing) &&
      vars->setInt("MCDB_ZEICHNUNGSTYP", &drawingType, kVarsDrawing))
    taken.push_back("MCDB_ZEICHNUNGSTYP = " + std::to_string(drawingType));
  return taken;
}
