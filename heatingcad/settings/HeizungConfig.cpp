/*
 * Keeps the heating configuration and moves it between its fields and the drawing's variables.
 * Load sets defaults, then goes through the key table, where a member pointer per key selects the
 * field and its type decides how it is read; Save goes through the same table to write. Afterwards
 * Load takes over older settings where needed and adjusts the state to the drawing type. The
 * published configuration is a plain pointer that others own and must withdraw before destroying
 * the object.
 */
#include "HeizungConfig.h"

#include "CadHelpers.h"
#include "CatalogList.h"
#include "HeatingCadApp.h"
#include "HeatingServices.h"
#include "HeizungConfigKeys.h"
#include "MarvekVars.h"

#include <algorithm>

namespace {

CHeizungConfig*& HeizungConfigPointer() {
  static CHeizungConfig* config = nullptr;
  return config;
}

// Reads one stored field from the drawing; a missing key is created with the field's default. True
// when the key was created.
bool HeizungConfigLoadKey(MARVEKVARS& vars, CHeizungConfig& config, const HzSettingKey& key) {
  // The visitor receives a pointer to a member, and the field's type picks the branch at compile
  // time. Types other than text, whole number and real number are treated as lists stored in one
  // text.
  return std::visit(
      [&](auto field) -> bool {
        using Field = std::remove_reference_t<decltype(config.*field)>;
        if constexpr (std::is_same_v<Field, std::string>) {
          if (vars.getString(key.name, &(config.*field), kVarsDrawing)) return false;
          return vars.addString(key.name, &(config.*field), kVarsDrawing) == 2;
        } else if constexpr (std::is_same_v<Field, int32_t>) {
          // The variables work with int, so the int32_t field goes through a local; it is changed
          // only when the key was found.
          int value = config.*field;
          if (vars.getInt(key.name, &value, kVarsDrawing)) {
            config.*field = value;
            return false;
          }
          return vars.addInt(key.name, &value, kVarsDrawing) == 2;
        } else if constexpr (std::is_same_v<Field, double>) {
          if (vars.getDouble(key.name, &(config.*field), kVarsDrawing)) return false;
          return vars.addDouble(key.name, &(config.*field), kVarsDrawing) == 2;
        } else {
          std::string text;
          if (vars.getString(key.name, &text, kVarsDrawing)) {
            if (key.triples)
              splitTripleList(text, config.*field);
            else
              splitToStringList(text, config.*field);
            return false;
          }
          // For a list the key is created with empty text, and the field itself is left as it was.
          return vars.addString(key.name, &text, kVarsDrawing) == 2;
        }
      },
      key.field);
}

// Overwrites the key with the field when the drawing holds it.
void HeizungConfigSaveKey(MARVEKVARS& vars, const CHeizungConfig& config, const HzSettingKey& key) {
  std::visit(
      [&](auto field) {
        using Field = std::remove_cv_t<std::remove_reference_t<decltype(config.*field)>>;
        if constexpr (std::is_same_v<Field, std::string>) {
          vars.setString(key.name, &(config.*field), kVarsDrawing, 0);
        } else if constexpr (std::is_same_v<Field, int32_t>) {
          const int value = config.*field;
          vars.setInt(key.name, &value, kVarsDrawing);
        } else if constexpr (std::is_same_v<Field, double>) {
          vars.setDouble(key.name, &(config.*field), kVarsDrawing);
        } else {
          const std::string text = joinStringList(config.*field);
          vars.setString(key.name, &text, kVarsDrawing, 0);
        }
      },
      key.field);
}

}  // namespace

CHeizungConfig* getHeizungConfig() {
  return HeizungConfigPointer();
}

// Takes no ownership. The module state publishes its configuration here and sets null again before
// the object ends.
void setHeizungConfig(CHeizungConfig* config) {
  HeizungConfigPointer() = config;
}

CHeizungConfig::CHeizungConfig() {
  SetDefaults();
}

CHeizungConfig::~CHeizungConfig() = default;

void CHeizungConfig::SetDefaults() {
  const mvkCatalogEntry& catalogue = getHzDefaultCatalog();
  // Assigning a fresh base object resets all the fields it declares at once, so a setting added
  // there needs no line here. Members outside that base are not affected.
  static_cast<CHeizungConfigFields&>(*this) = CHeizungConfigFields();
  manufacturer = catalogue.name;
  catalogueId = catalogue.id;
  stockList = getEditionProfile().stockListKey;
}

// Starting from the defaults keeps values of a former drawing from surviving where the new one
// lacks a key. Without variables the defaults stand and the result is still true.
bool CHeizungConfig::Load() {
  SetDefaults();
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return true;
  int recalc = alwaysRecalcMaterials;
  if (vars->getInt("ALWAYS_RECALCMAT", &recalc, kVarsConfig))
    alwaysRecalcMaterials = recalc;
  else
    vars->addInt("ALWAYS_RECALCMAT", &recalc, kVarsConfig);
  bool keysCreated = false;
  for (const HzSettingKey& key : hzSettingKeys()) {
    const bool created = HeizungConfigLoadKey(*vars, *this, key);
    // This one key stands for the whole set: if it had to be created, the drawing has not been
    // through this load before, and the legacy settings are imported. On the next load it is found
    // and the import is skipped.
    if (std::string(key.name) == "HZ_CALCMODE") keysCreated = created;
  }
  // The marker point of an older drawing stays in it: its settings are taken over only by the load
  // that creates the keys, so what is saved afterwards is kept.
  if (keysCreated) ImportLegacySettings();
  readDrawingType();
  return true;
}

void CHeizungConfig::Save() {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  const int recalc = alwaysRecalcMaterials;
  vars->setInt("ALWAYS_RECALCMAT", &recalc, kVarsDrawingFirst);
  for (const HzSettingKey& key : hzSettingKeys()) {
    // The pre-selection dialog writes this key itself.
    if (std::string(key.name) == "USE_ALLEVENTILE") {
      // Here the direction is reversed: the stored value is read into the field, so that an
      // outdated field cannot overwrite the dialog's choice.
      int value = useAllValves;
      if (vars->getInt(key.name, &value, kVarsDrawing)) useAllValves = value;
      continue;
    }
    HeizungConfigSaveKey(*vars, *this, key);
  }
}

void CHeizungConfig::SetValvePreselections(const std::string& thkv, const std::string& rlv) {
  auto desktopText = [](std::string text) {
    // The lists are split in the semicolon form, so "a:b:c" is turned into "a;b;c" first. The text
    // is taken by value, and the caller's string stays unchanged.
    std::replace(text.begin(), text.end(), ':', ';');
    return text;
  };
  splitTripleList(desktopText(thkv), thkvPreselection);
  splitTripleList(desktopText(rlv), rlvPreselection);
}

void CHeizungConfig::readDrawingType() {
  // Type 1 applies when the variables or the key are missing.
  int type = 1;
  if (MARVEKVARS* vars = getMarvekVars())
    type = vars->getIntValue("MCDB_ZEICHNUNGSTYP", kVarsDrawingFirst, 1);
  // A change of type sets the calculation back to the captured state, since results belong to the
  // former type; an unchanged type keeps them. Going from 1 to 2 resets calcState and moves
  // heightAxis from 1 to 2.
  if (type != drawingType) {
    drawingType = type;
    calcState = kCaptured;
  }
  // The axis is set on each call, even when the type is unchanged. Types outside 0 to 4 leave it
  // as it is.
  if (type == 1 || type == 3 || type == 4) heightAxis = 1;
  if (type == 0 || type == 2) heightAxis = 2;
}
