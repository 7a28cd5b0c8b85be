// The settings older drawings kept as name/value pairs in the extended data of the application "LSE"
// on a point of layer "MARVEK" at (3.1, 3.1, 3.1).
#include "CadHelpers.h"
#include "HeizungConfig.h"
#include "MarvekVars.h"
#include "StoredFloat.h"
#include "XDataFiler.h"
#include "cad/ResBuf.h"

#include <variant>

namespace {

using LegacyFields = CHeizungConfigFields;

// How a legacy value is read: 16-bit integers (sign-extended or unsigned), integers whose 32-bit items
// count whole, reals taken through single precision or as read, texts.
enum class LegacyKind { kInt16, kUint16, kInt, kSingle, kReal, kText };

// One row per legacy name. The member pointer in `field` has to suit `kind`: int32_t for the three
// integer kinds, double for kSingle and kReal, string for kText. LegacyTakeScalar picks the
// alternative with std::get, which throws std::bad_variant_access when a row mixes them up.
struct LegacyScalar {
  const char* legacy;
  const char* key;
  LegacyKind kind;
  std::variant<int32_t LegacyFields::*, double LegacyFields::*, std::string LegacyFields::*> field;
  // Looked at for the real kinds alone; on an integer or text row it has no effect.
  bool positiveOnly = false;
};

// HK2RAUT and HK2RAUTMIN lead to the same field and key, so if a drawing holds both, the pair that
// comes later in its data wins. Names such as HK2RALL get as far as this table because a
// pre-selection name may be only one character longer than its family.
const LegacyScalar kLegacyScalars[] = {
    {"ALLEBAUTEILE", "HZ_BTPARAMETER_CHOOSEALL", LegacyKind::kInt16, &LegacyFields::chooseAllComponents},
    {"PARCOPY", "HZ_BTPARAMETER_COPYPAR", LegacyKind::kInt16, &LegacyFields::copyParameters},
    {"LAENGEN", "HZ_LAENGEN", LegacyKind::kInt16, &LegacyFields::lengthsFromDrawing},
    {"HOEHEN", "HZ_HOEHEN", LegacyKind::kInt16, &LegacyFields::heightsFromDrawing},
    {"ANNAHME", "HZ_CALCMODE", LegacyKind::kUint16, &LegacyFields::calcMode},
    {"SUCHRADIUS", "HZ_SUCHRADIUS", LegacyKind::kSingle, &LegacyFields::searchRadius, true},
    {"LFAKTOR", "HZ_LFAKTOR", LegacyKind::kSingle, &LegacyFields::lengthFactor},
    {"HFAKTOR", "HZ_HFAKTOR", LegacyKind::kSingle, &LegacyFields::heightFactor},
    {"RMAX", "HZ_RWERT", LegacyKind::kSingle, &LegacyFields::maxPressureGradient},
    {"VMAX", "HZ_WMAX", LegacyKind::kSingle, &LegacyFields::maxVelocity},
    {"VMAXHKANSCHLUSS", "HZ_WMAX_ANSCHLUSS", LegacyKind::kSingle, &LegacyFields::maxVelocityConnection},
    {"HK2RALL", "HZ_THKVALL", LegacyKind::kInt16, &LegacyFields::thkvAll},
    {"HK2RMODE", "HZ_THKVMODE", LegacyKind::kInt16, &LegacyFields::thkvMode},
    {"HK2RAUT", "HZ_THKVAUTMIN", LegacyKind::kReal, &LegacyFields::thkvAuthorityMin},
    {"HK2RAUTMIN", "HZ_THKVAUTMIN", LegacyKind::kReal, &LegacyFields::thkvAuthorityMin},
    {"HK2RAUTMAX", "HZ_THKVAUTMAX", LegacyKind::kReal, &LegacyFields::thkvAuthorityMax},
    {"HK2RDPMIN", "HZ_THKVDPMIN", LegacyKind::kInt, &LegacyFields::thkvDpMin},
    {"HK2RDPMAX", "HZ_THKVDPMAX", LegacyKind::kInt, &LegacyFields::thkvDpMax},
    {"RLVALL", "HZ_RLVALL", LegacyKind::kInt16, &LegacyFields::rlvAll},
    {"RLVOFFEN", "HZ_RLVOPEN", LegacyKind::kInt16, &LegacyFields::rlvOpen},
    {"SEARCHCOMBINATION", "HZ_SEARCHCOMBINATION", LegacyKind::kInt16, &LegacyFields::searchCombination},
    {"STRVALL", "HZ_STRVALL", LegacyKind::kInt16, &LegacyFields::strvAll},
    {"ASTRVALL", "HZ_ASTRVALL", LegacyKind::kInt16, &LegacyFields::astrvAll},
    {"STRVMODE", "HZ_STRVMODE", LegacyKind::kInt16, &LegacyFields::strvMode},
    {"STRVAUTMIN", "HZ_STRVAUTMIN", LegacyKind::kReal, &LegacyFields::strvAuthorityMin},
    {"STRVAUTMAX", "HZ_STRVAUTMAX", LegacyKind::kReal, &LegacyFields::strvAuthorityMax},
    {"STRVDPMIN", "HZ_STRVDPMIN", LegacyKind::kInt, &LegacyFields::strvDpMin},
    {"STRVDPMAX", "HZ_STRVDPMAX", LegacyKind::kInt, &LegacyFields::strvDpMax},
    {"ROHRDEFAULT", "HZ_DEFAULTSTARR", LegacyKind::kText, &LegacyFields::defaultRigidPipe},
    {"ROHRDEFAULTFLEXIBEL", "HZ_DEFAULTFLEX", LegacyKind::kText, &LegacyFields::defaultFlexPipe},
    {"VERTEILERSUCHRADIUS", "HZ_VERTEILERSUCHRADIUS", LegacyKind::kReal,
     &LegacyFields::distributorSearchRadius},
};

// A 16-bit item counts as 16 bits (sign-extended or unsigned), a 32-bit item whole.
bool LegacyInteger(const cad::Value& value, bool unsignedShort, int32_t& out) {
  if (const int16_t* v = std::get_if<int16_t>(&value)) {
    // The cast to uint16_t before widening keeps the sign from spreading: a stored -1 becomes
    // 65535 for kUint16 and stays -1 for the other kinds.
    out = unsignedShort ? static_cast<int32_t>(static_cast<uint16_t>(*v)) : *v;
    return true;
  }
  if (const int32_t* v = std::get_if<int32_t>(&value)) {
    out = *v;
    return true;
  }
  return false;
}

// Takes one scalar pair over into its field and key; an item of another type changes nothing.
void LegacyTakeScalar(CHeizungConfig& config, MARVEKVARS* vars, const LegacyScalar& row,
                      const cad::Value& value) {
  switch (row.kind) {
    case LegacyKind::kInt16:
    case LegacyKind::kUint16:
    case LegacyKind::kInt: {
      int32_t number = 0;
      if (!LegacyInteger(value, row.kind == LegacyKind::kUint16, number)) return;
      config.*std::get<int32_t LegacyFields::*>(row.field) = number;
      // `vars` may be null; the field is then set all the same and only the write to the key is
      // left out, as in the branches below.
      if (vars) vars->setInt(row.key, &number, kVarsDrawing);
      return;
    }
    case LegacyKind::kSingle:
    case LegacyKind::kReal: {
      const double* real = std::get_if<double>(&value);
      // The form !(x > 0) refuses NaN along with zero and negative numbers; field and key then
      // keep what they had.
      if (!real || (row.positiveOnly && !(*real > 0))) return;
      const double number = row.kind == LegacyKind::kSingle ? storedFloat(*real) : *real;
      config.*std::get<double LegacyFields::*>(row.field) = number;
      if (vars) vars->setDouble(row.key, &number, kVarsDrawing);
      return;
    }
    case LegacyKind::kText: {
      const std::string* text = std::get_if<std::string>(&value);
      if (!text) return;
      config.*std::get<std::string LegacyFields::*>(row.field) = *text;
      if (vars) vars->setString(row.key, text, kVarsDrawing, 0);
      return;
    }
  }
}

// A pre-selection pair: the family's own key empties the list first; the key with one more character
// adds too. False when the name is neither.
bool LegacyTakePreselection(std::vector<std::string>& list, const std::string& family,
                            const std::string& name, const cad::Value& value) {
  // With the family "HK2R", the name "HK2R" starts the list afresh and "HK2R1" appends to it,
  // while "HK2RALL" is three characters longer and is left to the scalar table.
  const bool own = name == family;
  if (!own && !(name.size() == family.size() + 1 && name.compare(0, family.size(), family) == 0))
    return false;
  // Emptied before the value is looked at, so the family's own key with an empty text or a value
  // of another type leaves an empty list.
  if (own) list.clear();
  if (const std::string* text = std::get_if<std::string>(&value); text && !text->empty())
    list.push_back(*text);
  // True even if nothing was added: the name is used up, and the caller must not try it on the
  // other families or the scalars.
  return true;
}

}  // namespace

// Walks the name/value pairs once, filling the fields and writing the scalar keys on the way, and
// writes the list keys at the end. False means that the reader could not open the stored data;
// true does not promise that a known name was found.
bool CHeizungConfig::ImportLegacySettings() {
  // The point stays: Load takes it over only while it creates the keys.
  mvkResbufReader reader(mvkResbufReader::PointAtEnd::kKeep);
  if (!reader.open(3.1, 3.1, 3.1, "LSE")) return false;
  MARVEKVARS* vars = getMarvekVars();
  // The item under the cursor is passed over and reading starts behind it. Group 1001 names an
  // application in extended data, so the next one begins foreign data and ends the walk.
  const cad::ResBuf* item = reader.Cursor() ? reader.Cursor()->next() : nullptr;
  while (item && item->restype != 1001) {
    const cad::ResBuf* value = item->next();
    const std::string* name = std::get_if<std::string>(&item->value);
    // A name must be a text with a value behind it in the same section. Otherwise the walk moves
    // on by one item instead of two, which lets it find the next pair after a stray item; a null
    // `value` ends the loop.
    if (!name || !value || value->restype == 1001) {
      item = value;  // no pair begins here
      continue;
    }
    if (*name == "STRANG" || *name == "GESCHOSS") {
      // The name is settled by the outer test, so a value that is no text is dropped here and
      // never reaches the tables below.
      if (const std::string* text = std::get_if<std::string>(&value->value))
        splitToStringList(*text, *name == "STRANG" ? strandNames : storeyNames);
    } else if (!LegacyTakePreselection(thkvPreselection, "HK2R", *name, value->value) &&
               !LegacyTakePreselection(rlvPreselection, "RLV", *name, value->value) &&
               !LegacyTakePreselection(strvPreselection, "STRV", *name, value->value)) {
      // The rows have distinct legacy names, so at most one matches; an unknown name matches none
      // and is skipped together with its value.
      for (const LegacyScalar& row : kLegacyScalars)
        if (*name == row.legacy) LegacyTakeScalar(*this, vars, row, value->value);
    }
    item = value->next();
  }
  // Lists are stored only now because several pairs can build one list. The five keys are written
  // even if the drawing had no such pair, with whatever the fields hold at that point.
  if (vars) {
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"HZ_GLOBAL_RLV", &rlvPreselection},
        {"HZ_GLOBAL_THKV", &thkvPreselection},
        {"HZ_GLOBAL_STRV", &strvPreselection},
        {"HZ_BEZ_STRAENGE", &strandNames},
        {"HZ_BEZ_GESCHOSSE", &storeyNames}};
    for (const auto& [key, list] : lists) {
      const std::string text = joinStringList(*list);
      vars->setString(key, &text, kVarsDrawing, 0);
    }
  }
  return true;
}
