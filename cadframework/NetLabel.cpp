/*
 * Builds the text formats of label items, applies them to values and keeps the label settings in
 * the drawing's variables. formatValue turns the definition under a key into a printf-like format;
 * the formatLabelValue functions parse that format and convert the value themselves, so text from
 * a definition never reaches snprintf as its format. loadSettings fills the settings, the getters
 * fall back to names made from the prefix where a field is empty, and saveSettings writes back
 * under the variable names loadSettings reads.
 */
#include "NetLabel.h"

#include "MarvekVars.h"
#include "ModulePaths.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Text that goes into a format shows as it is: each '%' doubled, an existing "%%" kept.
std::string netLabelLiteral(const std::string& text) {
  // "50%" becomes "50%%" and "50%%" stays, so text that is already escaped is not escaped twice. A
  // pair counts as one sign: "%%%" comes out as "%%%%".
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] != '%') continue;
    out += '%';
    if (i + 1 < text.size() && text[i + 1] == '%') ++i;
  }
  return out;
}

// The one conversion of a label format and the text around it.
struct NetLabelConversion {
  std::string before, after;
  bool left = false;
  int precision = -1;  // none
  char type = 0;       // 'f', 'l' (ld), 'd' or 's'
};

// Accepts exactly one conversion: an optional '-', an optional precision of one to three digits,
// then f, d, ld or s. A width, a second conversion or a lone '%' at the end gives false, with
// conversion perhaps partly filled.
bool parseNetLabelFormat(const std::string& format, NetLabelConversion& conversion) {
  bool seen = false;
  for (size_t i = 0; i < format.size(); ++i) {
    std::string& literal = seen ? conversion.after : conversion.before;
    if (format[i] != '%') {
      literal += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      literal += '%';
      ++i;
      continue;
    }
    if (seen) return false;
    seen = true;
    size_t p = i + 1;
    if (p < format.size() && format[p] == '-') conversion.left = true, ++p;
    if (p < format.size() && format[p] == '.') {
      ++p;
      int digits = 0, value = 0;
      while (p < format.size() && format[p] >= '0' && format[p] <= '9' && digits < 3)
        value = value * 10 + (format[p++] - '0'), ++digits;
      if (digits == 0 || (p < format.size() && format[p] >= '0' && format[p] <= '9')) return false;
      conversion.precision = value;
    }
    // p equals the length when the format ends in '%'; compare accepts that position and finds no
    // match, so the parse ends in false.
    if (format.compare(p, 2, "ld") == 0) {
      conversion.type = 'l';
      p += 2;
    } else if (p < format.size() && (format[p] == 'f' || format[p] == 'd' || format[p] == 's')) {
      conversion.type = format[p++];
    } else {
      return false;
    }
    i = p - 1;
  }
  return seen;
}

// Cuts the fraction toward zero: 2.9 gives 2 and -2.9 gives -2. The limits lie just inside the
// range of long long, about 9.22e18, because casting a double from outside that range is
// undefined.
long long netLabelInteger(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9.2e18) return std::numeric_limits<long long>::max();
  if (value <= -9.2e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(value);
}

std::string netLabelNumber(const NetLabelConversion& c, double value) {
  // A precision beyond what a double holds would only pad zeros.
  const int precision = c.precision < 0 ? -1 : std::min(c.precision, 99);
  // The longest case fits: the largest double has 309 digits before the point, which with sign,
  // point and 99 decimals makes 410 characters.
  char buffer[512];
  if (c.type == 'f')
    std::snprintf(buffer, sizeof buffer, "%.*f", precision < 0 ? 6 : precision, value);
  else if (c.type == 's')
    std::snprintf(buffer, sizeof buffer, "%g", value);
  else if (precision < 0)
    std::snprintf(buffer, sizeof buffer, "%lld", netLabelInteger(value));
  else
    std::snprintf(buffer, sizeof buffer, "%.*lld", precision, netLabelInteger(value));
  return buffer;
}

template <class T>
void netLabelVariable(MARVEKVARS* vars, const std::string& name, T& field, const T& def) {
  // The default goes in first, so the field has a value even without a variable store. A variable
  // the drawing lacks is added with the default.
  field = def;
  if (!vars) return;
  if constexpr (std::is_same_v<T, double>) {
    if (!vars->getDouble(name, &field, kVarsDrawing)) vars->addDouble(name, &def, kVarsDrawing);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!vars->getString(name, &field, kVarsDrawing)) vars->addString(name, &def, kVarsDrawing);
  } else {
    int value = def;
    if (vars->getInt(name, &value, kVarsDrawing))
      field = value;
    else
      vars->addInt(name, &def, kVarsDrawing);
  }
}

}  // namespace

// out is cleared before the format is read, so it must not be the same string as format; after a
// false return it is empty.
bool formatLabelValue(const std::string& format, double value, std::string& out) {
  out.clear();
  NetLabelConversion c;
  if (!parseNetLabelFormat(format, c)) return false;
  out = c.before + netLabelNumber(c, value) + c.after;
  return true;
}

// A numeric conversion reads the text with strtod, which takes the leading number and gives 0 when
// there is none: "12.7 m" under "%d" shows as "12". With 's' the precision limits the bytes shown.
bool formatLabelValue(const std::string& format, const std::string& value, std::string& out) {
  out.clear();
  NetLabelConversion c;
  if (!parseNetLabelFormat(format, c)) return false;
  std::string shown = value;
  if (c.type != 's') {
    shown = netLabelNumber(c, std::strtod(value.c_str(), nullptr));
  } else if (c.precision >= 0 && static_cast<size_t>(c.precision) < shown.size()) {
    // Steps back over UTF-8 continuation bytes. "Rür" with precision 2 would end inside the
    // two-byte ü; cut goes from 2 to 1 and leaves "R".
    size_t cut = c.precision;  // whole characters only
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown.resize(cut);
  }
  out = c.before + shown + c.after;
  return true;
}

mvkNetLabel::mvkNetLabel() = default;
mvkNetLabel::~mvkNetLabel() = default;

int mvkNetLabel::labelNetwork(ui::CWnd*) {
  return 0;
}

std::string mvkNetLabel::getPrefix() const {
  return getNetMediumKey();
}

std::string mvkNetLabel::getMediumKey() {
  return settings.dataKey.empty() ? getPrefix() : settings.dataKey;
}

std::string mvkNetLabel::getBlockLeft() {
  return settings.blockLeft.empty() ? getPrefix() + "_TSDefaultL" : settings.blockLeft;
}

std::string mvkNetLabel::getBlockRight() {
  return settings.blockRight.empty() ? getPrefix() + "_TSDefaultR" : settings.blockRight;
}

// Returns false with an empty format when there are no definitions, and false with "%s" for an
// unknown key. On duplicate keys the first item wins. factor is written only when a unit is shown,
// so the caller has to set its start value.
bool mvkNetLabel::formatValue(const std::string& key, std::string& format, double* factor) {
  format.clear();
  if (!definitions) return false;
  const LabelItem* item = nullptr;
  for (const auto& candidate : *definitions)
    if (candidate->key == key) {
      item = candidate.get();
      break;
    }
  if (!item) {
    format = "%s";
    return false;
  }
  std::string conversion = "s";  // a type of no known name shows the value as text
  if (item->typeName == "float" || item->typeName == "double")
    conversion = "." + std::to_string(std::max(item->decimals, 0)) + "f";
  else if (item->typeName == "long")
    conversion = "ld";
  else if (item->typeName == "int")
    conversion = "d";
  // A float item with 2 decimals, unit text "m" and prefix "L=" gives "%.2f", then "%.2f m", then
  // "L=%.2f m"; a suffix comes after the unit. The added texts are escaped because the result is
  // parsed as a format.
  format = (item->alignment == 1 ? "%-" : "%") + conversion;
  if (item->showUnit && item->unitIndex >= 0 && static_cast<size_t>(item->unitIndex) < item->units.size()) {
    const LabelEinheit& unit = item->units[item->unitIndex];
    format += " " + netLabelLiteral(getUnitText(unit.name.c_str()));
    if (factor) *factor = unit.factor;
  }
  if (!item->prefix.empty()) format = netLabelLiteral(item->prefix) + format;
  if (!item->suffix.empty()) format += netLabelLiteral(item->suffix);
  return true;
}

void mvkNetLabel::loadSettings() {
  MARVEKVARS* vars = getMarvekVars();
  const std::string p = getPrefix();
  const mvkLabelSettings d;
  netLabelVariable(vars, p + "_LABEL_ANSICHTBESCHRIFTEN", settings.viewLabels, d.viewLabels);
  netLabelVariable(vars, p + "_LABEL_BEZUGSLINIE", settings.referenceLine, d.referenceLine);
  netLabelVariable(vars, p + "_LABEL_USERBLOCK", settings.userBlock, d.userBlock);
  netLabelVariable(vars, p + "_LABEL_FILTER", settings.filter, d.filter);
  netLabelVariable(vars, p + "_LABEL_MODE", settings.mode, d.mode);
  netLabelVariable(vars, p + "_LABEL_LASTSELLAYER", settings.lastSelectedLayer, d.lastSelectedLayer);
  netLabelVariable(vars, p + "_LABEL_BLOCKL", settings.blockLeft, d.blockLeft);
  netLabelVariable(vars, p + "_LABEL_BLOCKR", settings.blockRight, d.blockRight);
  netLabelVariable(vars, p + "_LABEL_DATAPATH", settings.dataKey, d.dataKey);
  // This name has no prefix, so labels with different prefixes share one text height in the
  // drawing.
  netLabelVariable(vars, std::string("RN_LABEL_TEXTHEIGHT"), settings.textHeight, d.textHeight);
}

void mvkNetLabel::saveSettings() {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  const std::string p = getPrefix();
  vars->setInt(p + "_LABEL_ANSICHTBESCHRIFTEN", &settings.viewLabels, kVarsDrawing);
  vars->setInt(p + "_LABEL_BEZUGSLINIE", &settings.referenceLine, kVarsDrawing);
  vars->setInt(p + "_LABEL_USERBLOCK", &settings.userBlock, kVarsDrawing);
  vars->setInt(p + "_LABEL_FILTER", &settings.filter, kVarsDrawing);
  vars->setInt(p + "_LABEL_MODE", &settings.mode, kVarsDrawing);
  vars->setString(p + "_LABEL_LASTSELLAYER", &settings.lastSelectedLayer, kVarsDrawing, 0);
  vars->setString(p + "_LABEL_BLOCKL", &settings.blockLeft, kVarsDrawing, 0);
  vars->setString(p + "_LABEL_BLOCKR", &settings.blockRight, kVarsDrawing, 0);
  vars->setString(p + "_LABEL_DATAPATH", &settings.dataKey, kVarsDrawing, 0);
  vars->setDouble("RN_LABEL_TEXTHEIGHT", &settings.textHeight, kVarsDrawing);
}
