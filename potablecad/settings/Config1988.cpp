/*
 * Holds the potable water settings in one C1988Config record and moves them between the record,
 * the drawing's variables, the configuration table and a colon-separated settings text. Tables of
 * key, kind and byte offset drive this, so loading, saving and the import of old settings need no
 * code per field. Load starts from the defaults, reads the stored keys, lets an old settings point
 * override them and derives the pressure unit and drawing type last. Callers reach the record
 * through getC1988Config. Whoever changes the method outside Load must call checkMethod before
 * Save, which writes the pressure unit as it stands.
 */
#include "Config1988.h"

#include "CadHelpers.h"
#include "CtrString.h"
#include "MarvekVars.h"
#include "XDataFiler.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Returns the static pointer by reference, so the getter reads and the setter overwrites the same
// slot. It is null until setC1988ConfigPtr has run.
C1988Config*& Config1988Pointer() {
  static C1988Config* config = nullptr;
  return config;
}

// A field of the record with its key: read into it, created with its default when missing, written.
struct Config1988Key {
  const char* key;
  // Selects the pointer type the field's address is cast to, so it must agree with the declared
  // type of the member: kInt for int, kReal for double, kText for std::string.
  enum Kind { kInt, kReal, kText } kind;
  // Byte distance of the member from the start of C1988Config; the helpers add it to the record's
  // address.
  std::size_t offset;
};

// The compiler does not check the kind against the member, because offsetof drops the type. Naming
// a double member in the INT macro would compile and then read and write the wrong bytes.
#define CONFIG1988_INT(key, field) \
  { key, Config1988Key::kInt, offsetof(C1988Config, field) }
#define CONFIG1988_REAL(key, field) \
  { key, Config1988Key::kReal, offsetof(C1988Config, field) }
#define CONFIG1988_TEXT(key, field) \
  { key, Config1988Key::kText, offsetof(C1988Config, field) }

// The drawing's keys in the order the record loads them.
const Config1988Key kConfig1988LoadKeys[] = {
    CONFIG1988_TEXT("HERSTELLER_STL1988", stockList),
    CONFIG1988_TEXT("HERSTELLER_DIN1988", catalogueName),
    CONFIG1988_TEXT("HERSTELLER_KATALOG1988", catalogueId),
    CONFIG1988_TEXT("DEAKTIVIERTE_ROHRE_1988", deactivatedPipes),
    CONFIG1988_REAL("TW_Z_MAXVENTILDP", zirkMaxValveDp),
    CONFIG1988_INT("TW_Z_HYDABGLEICH", zirkBalancing),
    CONFIG1988_INT("ZIRKULATION_AUTOVOLUMENSTROM", zirkAutoFlow),
    CONFIG1988_INT("ZUSCHLAG1988", surcharge),
    CONFIG1988_INT("TW_ZIRK_DELTA_T", zirkDeltaT),
    CONFIG1988_REAL("TW_ZIRK_GLOBALTAMB", zirkGlobalTamb),
    CONFIG1988_INT("INLINER_ZIRKULATION", inlinerZirkulation),
    CONFIG1988_REAL("MAXRUHEDRUCK", maxStaticPressure),
    CONFIG1988_INT("TW_ZIRKSIMULATION", zirkSimulation),
    CONFIG1988_REAL("MAXOHNEZIRK", maxVolumeWithoutZirk),
    CONFIG1988_REAL("TW_MAXVOLKALT", maxVolumeCold),
    CONFIG1988_INT("TW_RINGLEITUNG", ringMains),
    CONFIG1988_INT("TW_HERSTELLERZETA", manufacturerZeta),
    CONFIG1988_INT("TW_VERGLEICHSZETA", compareZeta),
    CONFIG1988_INT("TW_VERFAHREN", method),
    CONFIG1988_INT("TW_CONSIDER_NE", considerNe),
    CONFIG1988_INT("TW_ZIRK_ETA", zirkEta),
    CONFIG1988_REAL("TW_VZIRK", vZirk),
    CONFIG1988_REAL("TW_VZIRKINLINER", vZirkInliner),
    CONFIG1988_REAL("TW_TEMPERATUR_K", tempColdWater),
    CONFIG1988_REAL("TW_TEMPERATUR_WW", tempHotWater),
    CONFIG1988_REAL("TW_DTZIRK", dtZirk),
    CONFIG1988_REAL("TW_TEMPERATUR_WTH", tempHotWaterTh),
    CONFIG1988_REAL("TW_DTZIRK_TH", dtZirkTh),
    CONFIG1988_INT("TW_ZDNMIN", zirkDnMin),
    CONFIG1988_REAL("TW_PMINTOL", pMinTol),
    CONFIG1988_REAL("TW_VMAX1", vMax1),
    CONFIG1988_REAL("TW_VMAX2", vMax2),
    CONFIG1988_REAL("TW_VMAX3", vMax3),
    CONFIG1988_REAL("TW_VMAXD", vMaxD),
    CONFIG1988_REAL("TW_VMAXFLEX", vMaxFlex),
    CONFIG1988_INT("TW_DIMFALLEND", dimFalling),
    CONFIG1988_TEXT("TW_DEFAULTSTARR", defaultRigidPipe),
    CONFIG1988_TEXT("TW_DEFAULTFLEX", defaultFlexPipe),
    CONFIG1988_REAL("TW_VERTEILERSUCHRADIUS", manifoldSearchRadius),
    CONFIG1988_INT("TW_NELABEL", neLabel),
    CONFIG1988_INT("GEBAEUDE", buildingType),
    CONFIG1988_INT("TW_BTPARAMETER_CHOOSEALL", btParameterChooseAll),
    CONFIG1988_INT("TW_BTPARAMETER_COPYPAR", btParameterCopyPar),
    CONFIG1988_INT("TW_LAENGEN", useLengths),
    CONFIG1988_REAL("TW_LFAKTOR", lengthFactor),
    CONFIG1988_INT("TW_HOEHEN", useHeights),
    CONFIG1988_REAL("TW_HFAKTOR", heightFactor),
};

// The drawing's keys in the order the record saves them ("TW_DRUCKEINHEIT" written, never read); the
// fields are those of the load table.
const char* const kConfig1988SaveOrder[] = {"HERSTELLER_STL1988",
                                            "HERSTELLER_DIN1988",
                                            "HERSTELLER_KATALOG1988",
                                            "DEAKTIVIERTE_ROHRE_1988",
                                            "TW_Z_MAXVENTILDP",
                                            "TW_Z_HYDABGLEICH",
                                            "ZIRKULATION_AUTOVOLUMENSTROM",
                                            "ZUSCHLAG1988",
                                            "GEBAEUDE",
                                            "TW_ZIRKSIMULATION",
                                            "INLINER_ZIRKULATION",
                                            "MAXRUHEDRUCK",
                                            "MAXOHNEZIRK",
                                            "TW_MAXVOLKALT",
                                            "TW_RINGLEITUNG",
                                            "TW_HERSTELLERZETA",
                                            "TW_VERGLEICHSZETA",
                                            "TW_VERFAHREN",
                                            "TW_CONSIDER_NE",
                                            "TW_ZIRK_ETA",
                                            "TW_VZIRK",
                                            "TW_VZIRKINLINER",
                                            "TW_TEMPERATUR_K",
                                            "TW_TEMPERATUR_WW",
                                            "TW_DTZIRK",
                                            "TW_TEMPERATUR_WTH",
                                            "TW_DTZIRK_TH",
                                            "TW_ZDNMIN",
                                            "TW_PMINTOL",
                                            "TW_VMAX1",
                                            "TW_VMAX2",
                                            "TW_VMAX3",
                                            "TW_VMAXD",
                                            "TW_VMAXFLEX",
                                            "TW_DIMFALLEND",
                                            "TW_DEFAULTSTARR",
                                            "TW_DEFAULTFLEX",
                                            "TW_VERTEILERSUCHRADIUS",
                                            "TW_DRUCKEINHEIT",
                                            "TW_BTPARAMETER_CHOOSEALL",
                                            "TW_BTPARAMETER_COPYPAR",
                                            "TW_NELABEL",
                                            "TW_LAENGEN",
                                            "TW_LFAKTOR",
                                            "TW_HOEHEN",
                                            "TW_HFAKTOR"};

// The key of a name to save: the load table's, or the pressure unit the record only writes.
Config1988Key Config1988SaveKey(const char* name) {
  // Each name in the save order other than "TW_DRUCKEINHEIT" has to be spelled exactly as in the
  // load table. A name that is not found there ends in the fallback below and writes the pressure
  // unit instead of its own field.
  for (const Config1988Key& key : kConfig1988LoadKeys)
    if (std::strcmp(key.key, name) == 0) return key;
  return CONFIG1988_INT("TW_DRUCKEINHEIT", pressureUnit);
}

// Reads the key from the scope into the field; when missing, creates it there with the field's value.
// A stored value of another type leaves the field as it is (the stored value stays).
void Config1988Get(MARVEKVARS& vars, C1988Config& config, const Config1988Key& key, int scope) {
  // Offsets count in bytes, so the record's address is taken as char* before an offset is added.
  char* base = reinterpret_cast<char*>(&config);
  switch (key.kind) {
    case Config1988Key::kInt: {
      int* field = reinterpret_cast<int*>(base + key.offset);
      // The add comes first and carries the field's present value, which is why the field must
      // hold its default before the call. A result of 1 means the key is already there, and its
      // stored value is then read over the default.
      if (vars.addInt(key.key, field, scope) == 1) vars.getInt(key.key, field, scope);
      break;
    }
    case Config1988Key::kReal: {
      double* field = reinterpret_cast<double*>(base + key.offset);
      if (vars.addDouble(key.key, field, scope) == 1) vars.getDouble(key.key, field, scope);
      break;
    }
    case Config1988Key::kText: {
      std::string* field = reinterpret_cast<std::string*>(base + key.offset);
      if (vars.addString(key.key, field, scope) == 1) vars.getString(key.key, field, scope);
      break;
    }
  }
}

// The counterpart of Config1988Get: it picks the setter by kind and passes the address of the
// field, so the value in the record replaces the stored one in the given scope without a check for
// an existing key.
void Config1988Set(MARVEKVARS& vars, const C1988Config& config, const Config1988Key& key, int scope) {
  const char* base = reinterpret_cast<const char*>(&config);
  switch (key.kind) {
    case Config1988Key::kInt:
      vars.setInt(key.key, reinterpret_cast<const int*>(base + key.offset), scope);
      break;
    case Config1988Key::kReal:
      vars.setDouble(key.key, reinterpret_cast<const double*>(base + key.offset), scope);
      break;
    case Config1988Key::kText:
      vars.setString(key.key, reinterpret_cast<const std::string*>(base + key.offset), scope, 0);
      break;
  }
}

// Read from the drawing; when missing there from the configuration table (created there with the
// default when missing too); then created in the drawing with the value the field now holds.
void Config1988GetShared(MARVEKVARS& vars, C1988Config& config, const Config1988Key& key) {
  char* base = reinterpret_cast<char*>(&config);
  // Stays false for a key the drawing does not have, and that sends the call on to the
  // configuration table.
  bool inDrawing = false;
  switch (key.kind) {
    case Config1988Key::kInt:
      inDrawing = vars.getInt(key.key, reinterpret_cast<int*>(base + key.offset), kVarsDrawing);
      break;
    case Config1988Key::kText:
      inDrawing = vars.getString(key.key, reinterpret_cast<std::string*>(base + key.offset), kVarsDrawing);
      break;
    case Config1988Key::kReal:
      inDrawing = vars.getDouble(key.key, reinterpret_cast<double*>(base + key.offset), kVarsDrawing);
      break;
  }
  // The drawing's own value wins, and the configuration table is then neither read nor given the
  // key.
  if (inDrawing) return;
  // The order of these two calls matters, because the field carries the value from one scope to
  // the next. If the drawing lacks INLINER_MAXDN and the configuration table holds 40, the first
  // call sets the field to 40 and the second creates the key in the drawing with 40. Swapped, the
  // drawing would get the default.
  Config1988Get(vars, config, key, kVarsConfig);
  Config1988Get(vars, config, key, kVarsDrawing);
}

// Cuts a stored list at the semicolons. "A;B;;C" gives A and B, since the empty part ends the
// list; "A;" gives A alone, and a text that is empty or starts with a semicolon gives no parts.
std::vector<std::string> Config1988SplitList(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Parts from the first up to the first empty one.
  while (start < text.size()) {
    std::size_t semicolon = text.find(';', start);
    // Without a further semicolon the rest of the text is the last part, and the loop ends after
    // storing it.
    std::string part =
        text.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
    if (part.empty()) break;
    parts.push_back(part);
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  return parts;
}

// Puts a semicolon before each part but the first, so EG and OG become "EG;OG".
// Config1988SplitList gives the same list back only if no part is empty or contains a semicolon:
// A, an empty name and B would be stored as "A;;B" and read back as A.
std::string Config1988JoinList(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? ";" : "") + parts[i];
  return text;
}

// Ties a list key to its member through a member pointer, which the compiler checks against the
// type, unlike the offsets in the other tables.
struct Config1988ListKey {
  const char* key;
  std::vector<std::string> C1988Config::*list;
};
// Load, Save and ImportLegacySettings walk this one table, so a list added here is read, written
// and imported under the same key.
const Config1988ListKey kConfig1988Lists[] = {{"TW_BEZ_STRAENGE", &C1988Config::strangNames},
                                              {"TW_BEZ_GESCHOSSE", &C1988Config::geschossNames},
                                              {"TW_BEZ_RAEUME", &C1988Config::raumNames}};

// Names of an older drawing's settings and where they go.
struct Config1988LegacyItem {
  // The name as it stands in the old settings point; the comparison with it is case-sensitive.
  const char* name;
  enum Kind { kInt, kReal, kText, kList } kind;
  // The present key under which the imported value is stored in the drawing.
  const char* key;  // null for the lists, written at the end
  // As in Config1988Key, the kind decides the cast, so kInt, kReal, kText and kList must match
  // int, double, std::string and a vector of strings.
  std::size_t offset;
};
#define CONFIG1988_LEGACY(name, kind, key, field) \
  { name, Config1988LegacyItem::kind, key, offsetof(C1988Config, field) }
// The import takes the first row whose name matches, so a name may stand here once. Old and
// present names differ in more than the prefix: VMAX4 goes to TW_VMAXD and KTEMP to
// TW_TEMPERATUR_K.
const Config1988LegacyItem kConfig1988Legacy[] = {
    CONFIG1988_LEGACY("STRVALL", kInt, "TW_STRVMODE", strvMode),
    CONFIG1988_LEGACY("ALLEBAUTEILE", kInt, "TW_BTPARAMETER_CHOOSEALL", btParameterChooseAll),
    CONFIG1988_LEGACY("PARCOPY", kInt, "TW_BTPARAMETER_COPYPAR", btParameterCopyPar),
    CONFIG1988_LEGACY("LAENGEN", kInt, "TW_LAENGEN", useLengths),
    CONFIG1988_LEGACY("LFAKTOR", kReal, "TW_LFAKTOR", lengthFactor),
    CONFIG1988_LEGACY("HOEHEN", kInt, "TW_HOEHEN", useHeights),
    CONFIG1988_LEGACY("HFAKTOR", kReal, "TW_HFAKTOR", heightFactor),
    CONFIG1988_LEGACY("STRANG", kList, nullptr, strangNames),
    CONFIG1988_LEGACY("GESCHOSS", kList, nullptr, geschossNames),
    CONFIG1988_LEGACY("RAUM", kList, nullptr, raumNames),
    CONFIG1988_LEGACY("GEBAEUDE", kInt, "GEBAEUDE", buildingType),
    CONFIG1988_LEGACY("VZIRK", kReal, "TW_VZIRK", vZirk),
    CONFIG1988_LEGACY("VZIRKINLINER", kReal, "TW_VZIRKINLINER", vZirkInliner),
    CONFIG1988_LEGACY("KTEMP", kReal, "TW_TEMPERATUR_K", tempColdWater),
    CONFIG1988_LEGACY("WTEMP", kReal, "TW_TEMPERATUR_WW", tempHotWater),
    CONFIG1988_LEGACY("DTZIRK", kReal, "TW_DTZIRK", dtZirk),
    CONFIG1988_LEGACY("TH_WTEMP", kReal, "TW_TEMPERATUR_WTH", tempHotWaterTh),
    CONFIG1988_LEGACY("TH_DTZIRK", kReal, "TW_DTZIRK_TH", dtZirkTh),
    CONFIG1988_LEGACY("ZDNMIN", kInt, "TW_ZDNMIN", zirkDnMin),
    CONFIG1988_LEGACY("PMINTOL", kReal, "TW_PMINTOL", pMinTol),
    CONFIG1988_LEGACY("VMAX1", kReal, "TW_VMAX1", vMax1),
    CONFIG1988_LEGACY("VMAX2", kReal, "TW_VMAX2", vMax2),
    CONFIG1988_LEGACY("VMAX3", kReal, "TW_VMAX3", vMax3),
    CONFIG1988_LEGACY("VMAX4", kReal, "TW_VMAXD", vMaxD),
    CONFIG1988_LEGACY("VMAXFLEX", kReal, "TW_VMAXFLEX", vMaxFlex),
    CONFIG1988_LEGACY("DIMFALLEND", kInt, "TW_DIMFALLEND", dimFalling),
    CONFIG1988_LEGACY("ROHRDEFAULT", kText, "TW_DEFAULTSTARR", defaultRigidPipe),
    CONFIG1988_LEGACY("ROHRDEFAULTFLEXIBEL", kText, "TW_DEFAULTFLEX", defaultFlexPipe),
    CONFIG1988_LEGACY("VERTEILERABSTAND", kReal, "TW_VERTEILERSUCHRADIUS", manifoldSearchRadius),
};

// The value item of a legacy pair as number or text: a position carries it in x.
double Config1988LegacyNumber(const cad::ResBuf& value) {
  // The type held by the variant is tested before the matching accessor is called; what is neither
  // point, text nor real is read as an integer.
  if (std::holds_alternative<cad::Point3d>(value.value)) return value.asPoint().x;
  // strtod reads as far as the text is a number, so "1.5 m" gives 1.5 and a text without a leading
  // number gives 0.
  if (std::holds_alternative<std::string>(value.value)) return std::strtod(value.asText().c_str(), nullptr);
  if (std::holds_alternative<double>(value.value)) return value.asReal();
  return static_cast<double>(value.asInt());
}

// Takes text as it is and prints a number with %g, which drops trailing zeros and keeps six
// significant digits: 15.0 becomes "15" and 0.25 stays "0.25".
std::string Config1988LegacyText(const cad::ResBuf& value) {
  if (std::holds_alternative<std::string>(value.value)) return value.asText();
  char text[64];
  std::snprintf(text, sizeof text, "%g", Config1988LegacyNumber(value));
  return text;
}

// The result is tested for null by the callers here, which then work on the record alone or do
// nothing.
MARVEKVARS* Config1988Vars() {
  return getMarvekVars();
}
}  // namespace

// Returns null while no record is set; getC1988Config is the variant that yields a record in that
// case too.
C1988Config* getC1988ConfigPtr() {
  return Config1988Pointer();
}

// Stores the address and deletes nothing, neither the former record nor this one. The caller keeps
// the object alive until another pointer or null is set.
void setC1988ConfigPtr(C1988Config* config) {
  Config1988Pointer() = config;
}

// With no record set, callers share one static record that starts with the defaults. Changes made
// to it last, but they do not move to a record set later, and a reference taken earlier still
// points to the fallback.
C1988Config& getC1988Config() {
  if (C1988Config* config = Config1988Pointer()) return *config;
  static C1988Config fallback;
  return fallback;
}

// One set of command hooks for the whole program, created at the first call;
// installDrawingDataHooks assigns several of them.
PotableCommands& getPotableCommands() {
  static PotableCommands commands;
  return commands;
}

// Overwrites the whole record with a newly constructed one, so the default values belong to the
// class's construction. Whatever has to outlive the reset must be copied before, as
// ReadSettingsText does.
void C1988Config::SetDefaults() {
  *this = C1988Config();
}

// The defaults have to be in place before the first key is read, since a key that does not exist
// is created with the field's present value. Without a variable store the record keeps the
// defaults and the result is still true.
bool C1988Config::Load() {
  SetDefaults();
  MARVEKVARS* vars = Config1988Vars();
  if (!vars) return true;
  // A stored text that is no unit list leaves the list empty; the other settings are read all the same.
  usageUnits.load(*vars);
  Config1988Get(*vars, *this, CONFIG1988_INT("ALWAYS_RECALCMAT", alwaysRecalcMaterial), kVarsConfig);
  Config1988Get(*vars, *this, CONFIG1988_INT("ROHRSTUECKLISTE_EINZELN", pipeListSingle), kVarsConfig);
  Config1988GetShared(*vars, *this, CONFIG1988_TEXT("TW_ZETA_TO_SYSTEM", zetaToSystem));
  Config1988GetShared(*vars, *this, CONFIG1988_INT("INLINER_MAXDN", inlinerMaxDn));
  // A diameter below 25 is replaced in the record: 20 becomes 32, while 25 stays. The stored value
  // remains as it was until the next Save.
  if (inlinerMaxDn < 25) inlinerMaxDn = 32;
  for (const Config1988Key& key : kConfig1988LoadKeys) Config1988Get(*vars, *this, key, kVarsDrawing);
  for (const Config1988ListKey& list : kConfig1988Lists) {
    std::string text;
    // A list key that does not exist is created with an empty text, which splits into an empty
    // list.
    if (vars->addString(list.key, &text, kVarsDrawing) == 1) vars->getString(list.key, &text, kVarsDrawing);
    this->*list.list = Config1988SplitList(text);
  }
  // Runs after the keys and lists are read, so that old settings override them. It also writes the
  // three lists back, and they would go out empty if they had not been loaded before.
  ImportLegacySettings();
  // Derived from the method read above rather than taken from the drawing, so the two cannot
  // disagree after a load.
  pressureUnit = pressureUnitOfMethod(method);
  ApplyDrawingType();
  return true;
}

// Writes the record as it stands and does nothing without a variable store. The pressure unit is
// not derived again here.
void C1988Config::Save() {
  MARVEKVARS* vars = Config1988Vars();
  if (!vars) return;
  usageUnits.save(*vars);
  Config1988Set(*vars, *this, CONFIG1988_INT("ALWAYS_RECALCMAT", alwaysRecalcMaterial), kVarsConfig);
  Config1988Set(*vars, *this, CONFIG1988_INT("ROHRSTUECKLISTE_EINZELN", pipeListSingle), kVarsConfig);
  // The two shared settings go to both scopes. Config1988GetShared falls back to the configuration
  // table, so a drawing without these keys starts with the values saved last.
  Config1988Set(*vars, *this, CONFIG1988_TEXT("TW_ZETA_TO_SYSTEM", zetaToSystem), kVarsConfigAndDrawing);
  Config1988Set(*vars, *this, CONFIG1988_INT("INLINER_MAXDN", inlinerMaxDn), kVarsConfigAndDrawing);
  for (const char* name : kConfig1988SaveOrder)
    Config1988Set(*vars, *this, Config1988SaveKey(name), kVarsDrawing);
  for (const Config1988ListKey& list : kConfig1988Lists) {
    std::string text = Config1988JoinList(this->*list.list);
    vars->setString(list.key, &text, kVarsDrawing, 0);
  }
}

// Takes over the settings an old drawing kept at the point 3.4, 3.4, 3.4 under "MARVEK_1988", and
// returns false with nothing changed if it cannot be opened. Values go to the record and to the
// present keys in one pass, because the point is erased afterwards and the next Load has only the
// keys to read.
bool C1988Config::ImportLegacySettings() {
  mvkResbufReader reader;  // erases the point when it goes, after every pair is stored
  if (!reader.open(3.4, 3.4, 3.4, "MARVEK_1988")) return false;
  MARVEKVARS* vars = Config1988Vars();
  std::string name;
  const cad::ResBuf* value = nullptr;
  char* base = reinterpret_cast<char*>(this);
  while (reader.readNextItem(name, value)) {
    // A name without a row in the table matches nothing and is passed over.
    for (const Config1988LegacyItem& item : kConfig1988Legacy) {
      if (name != item.name) continue;
      switch (item.kind) {
        case Config1988LegacyItem::kInt: {
          // Cuts the fraction and keeps 16 bits: 3.7 becomes 3, and 65537 would become 1.
          const int number = static_cast<int16_t>(static_cast<long>(Config1988LegacyNumber(*value)));
          // This break leaves the switch before the assignment, so the building type read by Load
          // stays in the record and in the drawing.
          if (std::strcmp(item.name, "GEBAEUDE") == 0 && number == 99) break;  // no building type
          *reinterpret_cast<int*>(base + item.offset) = number;
          if (vars) vars->setInt(item.key, &number, kVarsDrawing);
          break;
        }
        case Config1988LegacyItem::kReal: {
          // Goes through float, so the double holds single precision: 0.1 arrives as about
          // 0.10000000149.
          const double number = static_cast<float>(Config1988LegacyNumber(*value));
          *reinterpret_cast<double*>(base + item.offset) = number;
          if (vars) vars->setDouble(item.key, &number, kVarsDrawing);
          break;
        }
        case Config1988LegacyItem::kText: {
          std::string& field = *reinterpret_cast<std::string*>(base + item.offset);
          field = Config1988LegacyText(*value);
          if (vars) vars->setString(item.key, &field, kVarsDrawing, 0);
          break;
        }
        // Sets just the member; the joined text is stored after the loop, together with the other
        // lists.
        case Config1988LegacyItem::kList:
          *reinterpret_cast<std::vector<std::string>*>(base + item.offset) =
              Config1988SplitList(Config1988LegacyText(*value));
          break;
      }
      // Ends the search through the table, not the reading of pairs.
      break;
    }
  }
  if (vars)
    for (const Config1988ListKey& list : kConfig1988Lists) {
      // The lists are written even if the point held none of them, with the values that are in the
      // record by then.
      std::string text = Config1988JoinList(this->*list.list);
      vars->setString(list.key, &text, kVarsDrawing, 0);
    }
  return true;
}

// Brings the record in line with the drawing's type, which is 1 without a variable store or
// without a stored type. A type that differs from the recorded one also sets the calculation stage
// to kCaptured.
void C1988Config::ApplyDrawingType() {
  int type = 1;
  if (MARVEKVARS* vars = Config1988Vars())
    type = vars->getIntValue("MCDB_ZEICHNUNGSTYP", kVarsDrawingFirst, 1);
  if (type != drawingType) {
    drawingType = type;
    calcLevel = kCaptured;
  }
  // Types 1, 3 and 4 give mode 1, types 0 and 2 give mode 2. A type outside 0 to 4 leaves the mode
  // as it was.
  if (drawingType == 1 || drawingType == 3 || drawingType == 4) componentHeightMode = 1;
  if (drawingType == 0 || drawingType == 2) componentHeightMode = 2;
}

// Fills the record from a settings text with up to 16 fields in the order WriteSettingsText uses.
// It touches neither the stored variables nor the pressure unit, so a new method in field 13 needs
// checkMethod afterwards.
void C1988Config::ReadSettingsText(const std::string& text) {
  setFromOutside = true;
  if (text.empty() || text[0] == '\n' || text[0] == '\r') {
    // The defaults, but the catalogue, the stage and the default pipe series stay.
    C1988Config keep = *this;
    SetDefaults();
    catalogueName = keep.catalogueName;
    catalogueId = keep.catalogueId;
    calcLevel = keep.calcLevel;
    defaultRigidPipe = keep.defaultRigidPipe;
    defaultFlexPipe = keep.defaultFlexPipe;
    // Needed a second time because SetDefaults has just replaced the whole record, flag included.
    setFromOutside = true;
    return;
  }
  const std::vector<std::string> fields = splitDesktopFields(text);
  // The two arrays belong together: for each index from 0 to 15 exactly one of them holds a
  // pointer. The loop dereferences the real pointer whenever the int pointer is null, so an index
  // that is null in both would crash.
  int* ints[] = {&buildingType, nullptr,         nullptr,           nullptr, nullptr,
                 nullptr,       nullptr,         nullptr,           nullptr, &alwaysRecalcMaterial,
                 &dimFalling,   &pipeListSingle, &manufacturerZeta, &method, nullptr,
                 nullptr};
  double* reals[] = {nullptr,
                     &tempColdWater,
                     &pMinTol,
                     &maxStaticPressure,
                     &vMax1,
                     &vMax2,
                     &vMax3,
                     &vMaxD,
                     &vMaxFlex,
                     nullptr,
                     nullptr,
                     nullptr,
                     nullptr,
                     nullptr,
                     &maxVolumeWithoutZirk,
                     &maxVolumeCold};
  // A shorter text leaves the remaining settings untouched, and fields after the sixteenth are
  // ignored.
  for (std::size_t i = 0; i < 16 && i < fields.size(); ++i) {
    const std::string& field = fields[i];
    // The method and the two limits keep their values for an empty field; the others become 0.
    if (field.empty() && i >= 13) continue;
    // With "2:10" index 0 puts 2 into buildingType, index 1 puts 10 into tempColdWater, and the
    // loop stops there.
    if (ints[i])
      *ints[i] = desktopFieldInt(fields, i);
    else
      *reals[i] = desktopFieldReal(fields, i);
  }
}

// Writes one integer, eight reals, five integers and two reals, 16 fields in all. The order has to
// match the index arrays in ReadSettingsText; a field inserted here shifts what is read after it.
std::string C1988Config::WriteSettingsText() const {
  std::string text = std::to_string(buildingType);
  for (double v : {tempColdWater, pMinTol, maxStaticPressure, vMax1, vMax2, vMax3, vMaxD, vMaxFlex})
    text += ":" + desktopRealText(v);
  for (int v : {alwaysRecalcMaterial, dimFalling, pipeListSingle, manufacturerZeta, method})
    text += ":" + std::to_string(v);
  for (double v : {maxVolumeWithoutZirk, maxVolumeCold}) text += ":" + desktopRealText(v);
  return text;
}

// ---- methods

std::string getMethodName(int method) {
  // The method number is the index, so the order of the entries is fixed.
  static const char* const names[] = {"DIN 1988-3", "Vewin Werkbladen 2.1", "", "DIN 1988-300/ EN 806",
                                      "SVGW W3"};
  // Numbers outside 0 to 4 and kNone return an empty name before the table or the translation is
  // used.
  if (method < 0 || method > 4 || method == C1988Config::kNone) return {};
  return CtrString::translate(names[method]);
}

std::string getMethodVolFile(int method) {
  static const char* const files[] = {"DIN_1988_3.vol", "Vewin_Werkblad_NL.vol", "", "DIN_1988_300.vol",
                                      "SVGW_W3.vol"};
  // Guards the array access; number 2 passes and yields the empty entry.
  if (method < 0 || method > 4) return {};
  return files[method];
}

// kVewin and kSvgw give 4, kDin1988_300 gives 5, and any other number, even one that is no method,
// gives 1.
int pressureUnitOfMethod(int method) {
  if (method == C1988Config::kVewin || method == C1988Config::kSvgw) return 4;
  if (method == C1988Config::kDin1988_300) return 5;
  return 1;
}

// Derives the unit again after the method was changed in the record. It works on the record
// getC1988Config returns, which is the fallback while none is set.
void checkMethod() {
  C1988Config& config = getC1988Config();
  config.pressureUnit = pressureUnitOfMethod(config.method);
}
