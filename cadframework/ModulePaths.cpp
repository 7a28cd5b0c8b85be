#include "ModulePaths.h"

#include "CtrString.h"
#include "EditorStubs.h"
#include "MarvekLib.h"
#include "ReportData.h"

#include <array>
#include <cstring>

void mvkModulePaths::init(os::HINSTANCE module) {
  std::string path = module ? os::GetModuleFileName(module) : std::string();
  initFromPath(path);
}

void mvkModulePaths::initFromPath(const std::string& pathIn) {
  *this = mvkModulePaths();
  if (pathIn.empty()) return;
  std::string path = pathIn;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.size() > 260) path.resize(260);
  modulePath = path;

  size_t slash = path.rfind('/');
  moduleName = slash == std::string::npos ? path : path.substr(slash + 1);
  if (size_t dot = moduleName.rfind('.'); dot != std::string::npos && dot >= 1) moduleName.resize(dot);
  size_t underscore = moduleName.find('_');
  moduleStem =
      underscore != std::string::npos && underscore >= 1 ? moduleName.substr(0, underscore) : moduleName;

  if (slash == std::string::npos) return;
  std::string folder = path.substr(0, slash);
  moduleFolder = folder + "/";
  supportFolder = folder + "/Support/";
  userStandardsFolder = folder + "/User-Standards/";

  slash = folder.rfind('/');
  if (slash == std::string::npos) return;
  std::string parent = folder.substr(0, slash);
  parentFolder = parent + "/";
  parentSupportFolder = parent + "/Support/";
  parentUserStandardsFolder = parent + "/User-Standards/";

  slash = parent.rfind('/');
  if (slash == std::string::npos) {
    grandparentSupportFolder = parentSupportFolder;
    grandparentUserStandardsFolder = parentUserStandardsFolder;
    return;
  }
  std::string grandparent = parent.substr(0, slash);
  grandparentFolder = grandparent + "/";
  grandparentSupportFolder = grandparent + "/Support/";
  grandparentUserStandardsFolder = grandparent + "/User-Standards/";
}

const std::string& mvkModulePaths::entry(int number) const {
  static const std::string none;
  const std::array<const std::string*, 12> entries{&moduleName,
                                                   &moduleStem,
                                                   &moduleFolder,
                                                   &modulePath,
                                                   &parentFolder,
                                                   &grandparentFolder,
                                                   &supportFolder,
                                                   &userStandardsFolder,
                                                   &parentSupportFolder,
                                                   &parentUserStandardsFolder,
                                                   &grandparentSupportFolder,
                                                   &grandparentUserStandardsFolder};
  return number >= 1 && number <= 12 ? *entries[static_cast<size_t>(number - 1)] : none;
}

mvkModulePaths& getModulePaths() {
  static mvkModulePaths paths;
  return paths;
}

namespace {

struct UnitRow {
  const char* units;  // abbreviations of one row, separated by "|"
  const char* text;
};

// Abbreviations compare exactly; the text is a translatable "@category@unit".
const UnitRow kUnits[] = {
    {"mm", "@Längeneinheit@mm"},
    {"cm", "@Längeneinheit@cm"},
    {"dm", "@Längeneinheit@dm"},
    {"m", "@Längeneinheit@m"},
    {"km", "@Längeneinheit@km"},
    {"in", "@Längeneinheit@in"},
    {"ft", "@Längeneinheit@ft"},
    {"yd", "@Längeneinheit@yd"},
    {"mm²", "@Flächeneinheit@mm²"},
    {"mm2|mm^2", "@Flächeneinheit@mm2"},
    {"cm²", "@Flächeneinheit@cm²"},
    {"cm2|cm^2", "@Flächeneinheit@cm2"},
    {"dm²", "@Flächeneinheit@dm²"},
    {"dm2|dm^2", "@Flächeneinheit@dm2"},
    {"m²", "@Flächeneinheit@m²"},
    {"m2|m^2", "@Flächeneinheit@m2"},
    {"km²", "@Flächeneinheit@km²"},
    {"km2|km^2", "@Flächeneinheit@km2"},
    {"ha", "@Flächeneinheit@ha"},
    {"mm³", "@Volumeneinheit@mm³"},
    {"mm3|mm^3", "@Volumeneinheit@mm3"},
    {"cm³", "@Volumeneinheit@cm³"},
    {"cm3|cm^3", "@Volumeneinheit@cm3"},
    {"dm³", "@Volumeneinheit@dm³"},
    {"dm3|dm^3", "@Volumeneinheit@dm3"},
    {"m³", "@Volumeneinheit@m³"},
    {"m3|m^3", "@Volumeneinheit@m3"},
    {"km³", "@Volumeneinheit@km³"},
    {"km3|km^3", "@Volumeneinheit@km3"},
    {"l", "@Volumeneinheit@l"},
    {"ms", "@Zeiteinheit@ms"},
    {"s", "@Zeiteinheit@s"},
    {"min", "@Zeiteinheit@min"},
    {"h", "@Zeiteinheit@h"},
    {"d", "@Zeiteinheit@d"},
    {"a", "@Zeiteinheit@a"},
    {"Pa", "@Druckeinheit@Pa"},
    {"kPa", "@Druckeinheit@kPa"},
    {"MPa", "@Druckeinheit@MPa"},
    {"mbar", "@Druckeinheit@mbar"},
    {"hPa", "@Druckeinheit@hPa"},
    {"bar", "@Druckeinheit@bar"},
    {"mm WS", "@Druckeinheit@mm WS"},
    {"Pa/m", "@Druckgradient@Pa/m"},
    {"kPa/m", "@Druckgradient@kPa/m"},
    {"MPa/m", "@Druckgradient@MPa/m"},
    {"hPa/m", "@Druckgradient@hPa/m"},
    {"mbar/m", "@Druckgradient@mbar/m"},
    {"bar/m", "@Druckgradient@bar/m"},
    {"m/s", "@GeschwindEinheit@m/s"},
    {"cm/s", "@GeschwindEinheit@cm/s"},
    {"mm/s", "@GeschwindEinheit@mm/s"},
    {"km/s", "@GeschwindEinheit@km/s"},
    {"m/h", "@GeschwindEinheit@m/h"},
    {"cm/h", "@GeschwindEinheit@cm/h"},
    {"mm/h", "@GeschwindEinheit@mm/h"},
    {"km/h", "@GeschwindEinheit@km/h"},
    {"mm/m", "@GefälleEinheit@mm/m"},
    {"cm/m", "@GefälleEinheit@cm/m"},
    {"dm/m", "@GefälleEinheit@dm/m"},
    {"m/m", "@GefälleEinheit@m/m"},
    {"l/(s*ha)|l/(s ha)", "@GefälleEinheit@l/(s ha)"},
    {"l/s", "@Volstromeinheit@l/s"},
    {"l/min", "@Volstromeinheit@l/min"},
    {"l/h", "@Volstromeinheit@l/h"},
    {"m³/s", "@Volstromeinheit@m³/s"},
    {"m3/s|m^3/s", "@Volstromeinheit@m3/s"},
    {"m³/h", "@Volstromeinheit@m³/h"},
    {"m3/h|m^3/h", "@Volstromeinheit@m3/h"},
    {"m³/min", "@Volstromeinheit@m³/min"},
    {"m3/min|m^3/min", "@Volstromeinheit@m3/min"},
    {"g/s", "@Massstromeinheit@g/s"},
    {"g/h", "@Massstromeinheit@g/h"},
    {"kg/s", "@Massstromeinheit@kg/s"},
    {"kg/h", "@Massstromeinheit@kg/h"},
    {"kg/min", "@Massstromeinheit@kg/min"},
    {"t/s", "@Massstromeinheit@t/s"},
    {"t/h", "@Massstromeinheit@t/h"},
    {"mW", "@Leistungeinheit@mW"},
    {"W", "@Leistungeinheit@W"},
    {"kW", "@Leistungeinheit@kW"},
    {"MW", "@Leistungeinheit@MW"},
    {"Wh", "@Leistungeinheit@Wh"},
    {"kWh", "@Leistungeinheit@kWh"},
    {"W/m", "@Leistungeinheit je Länge@W/m"},
    {"%%", "@Prozenteinheit@%%"},
    {"%", "@Prozenteinheit@%"},
    {"W/(mK)", "@LeitfähigkeitEinheit@W/(mK)"},
    {"°C", "@TempEinheit@°C"},
    {"K", "@TempEinheit@K"},
};

const char* FindUnitText(const char* unit) {
  size_t len = std::strlen(unit);
  for (const UnitRow& row : kUnits) {
    const char* p = row.units;
    while (true) {
      const char* bar = std::strchr(p, '|');
      size_t n = bar ? static_cast<size_t>(bar - p) : std::strlen(p);
      if (n == len && std::strncmp(p, unit, n) == 0) return row.text;
      if (!bar) break;
      p = bar + 1;
    }
  }
  return nullptr;
}

}  // namespace

const char* getUnitText(const char* unit, bool translate) {
  static std::string buffer;
  if (!unit || !*unit || std::strcmp(unit, "1") == 0) {
    buffer.clear();
  } else if (const char* text = FindUnitText(unit)) {
    const char* translated = translate ? CtrString::translate(text) : getLangText(text);
    buffer = translated ? translated : "";
  } else {
    buffer = unit;
  }
  return buffer.c_str();
}

void waitForReturn() {
  CadEditorCallStub(128, "?");
  CadEditorCallStub("\n");
  std::string answer;
  CadEditorCallStub(getLangText("Berechnung fortsetzen mit <RETURN>:"), answer);
  CadEditorCallStub("\n");
}

std::string getDwgName() {
  CSysVarGuard name("DWGNAME", cad::RTSTR, 0);
  return name.stringValue();
}

void addProgramNameToReport(CDataTree* node, const std::string& title) {
  if (!node) return;
  // A module title that already names the program (the heating one does) is the line as it is.
  static const std::string kProgram = "Marvek";
  const bool named = title == kProgram || title.starts_with(kProgram + " ");
  node->AddValue("PROGRAM", named ? title : kProgram + " " + title);
}
