#include "HzStammdaten.h"

#include "CtrString.h"
#include "HeatingModuleUi.h"
#include "HzNetModel.h"
#include "Localizer.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "MvkStrUtil.h"
#include "ReportUtil.h"
#include "TecFiles.h"
#include "TecLine.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

namespace {
constexpr int kHzStammdatenOk = 5100;
constexpr int kHzStammdatenFailed = -5001;
constexpr unsigned kHzNoMasterDataText = 25031;

constexpr TecTypePrefix kHzTecTypes[] = {
    {"Kess", 41}, {"Verb", 42}, {"Heiz", 42},     {"Vent", 43}, {"Absp", 43},       {"Pump", 44},
    {"T-St", 45}, {"TSt", 45},  {"KreuzTSt", 57}, {"Form", 46}, {"Eing", 47},       {"Ausg", 48},
    {"Stra", 49}, {"Vert", 51}, {"Misc", 52},     {"Diff", 53}, {"Enthalpiet", 50}, {"Abschluss", 56},
};

constexpr char kHzUnfinished[] = "    ( Bauteildaten nicht beendet)";
constexpr char kHzIncomplete[] = "    (Datensatz ist unvollständig)";
constexpr char kHzNoBlockName[] = "    (Kein Blockname angegeben)";

std::string hzStammdatenLang(const char* text) {
  const char* translated = getLangText(text);
  return translated ? translated : text;
}

// A faulty record, with its file and line, into the message list.
void hzStammdatenReport(mvkReportUtil* messages, const std::string& group, std::size_t line,
                        const char* problem) {
  if (!messages) return;
  // Filled here, not by a format, so a translation cannot bring other conversions.
  std::string text = hzStammdatenLang("Stammdatensatz: %s Fehler in Zeile: %ld");
  if (std::size_t at = text.find("%ld"); at != std::string::npos) text.replace(at, 3, std::to_string(line));
  if (std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, group);
  messages->addError(1, hzStammdatenLang("Fehler Stammdatensatz"), text + hzStammdatenLang(problem));
}

bool hzContainsNoCase(std::string_view text, std::string_view part) {
  return os::ToUpperUtf8(text).find(os::ToUpperUtf8(part)) != std::string::npos;
}

char hzAsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The pattern's leading ASCII characters before any wildcard must stand at the name's start (ASCII case
// ignored), as the full match asks: most records are refused here without decoding either text.
bool hzPatternPrefixFits(const std::string& pattern, const std::string& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '*' || c == '?' || static_cast<unsigned char>(c) >= 0x80) return true;
    if (i >= name.size() || hzAsciiLower(c) != hzAsciiLower(name[i])) return false;
  }
  return true;
}

bool hzPatternMatches(const std::string& pattern, const std::string& name) {
  return !pattern.empty() && hzPatternPrefixFits(pattern, name) &&
         mvkStrUtil::MatchesWildcardPattern(name.c_str(), pattern.c_str(), 0);
}

std::unique_ptr<HzStammdaten>& hzStammdatenStore() {
  static std::unique_ptr<HzStammdaten> store;
  return store;
}
}  // namespace

HzStammdaten* getHzStammdaten() {
  return hzStammdatenStore().get();
}

std::unique_ptr<HzStammdaten> setHzStammdaten(std::unique_ptr<HzStammdaten> store) {
  std::swap(store, hzStammdatenStore());
  return store;
}

const HzStammdatenAttribut* HzStammdatensatz::findAttribute(std::string_view tag) const {
  for (const HzStammdatenAttribut& attribute : attributes)
    if (tecTagIs(attribute.tag, tag)) return &attribute;
  return nullptr;
}

void HzStammdatensatz::addAttribute(std::string_view tag, std::string value) {
  attributes.push_back({std::string(tecPrefix(tag, 4)), std::move(value)});
}

int HzStammdatenDatei::read() {
  // The messages of the system being calculated; none without one.
  mvkNetContainer* network = getHzNetContainer();
  heating::mvkNetAnlage* system = network ? network->currentAnlage : nullptr;
  return read(system ? system->getReportList() : nullptr);
}

int HzStammdatenDatei::read(mvkReportUtil* messages) {
  std::string localized = CLocalizer::instance().GetLocalizedFile(path, 1);
  if (!localized.empty()) path = std::move(localized);
  std::vector<std::string> lines;
  records.clear();
  if (!mvkStrUtil::readStringlistFromFile(lines, path.c_str(), kCodePage1252Read, 0))
    return kHzStammdatenFailed;

  std::unique_ptr<HzStammdatensatz> open;
  std::string tag, value;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t lineNumber = i + 1;
    const std::string& line = lines[i];
    if (line.empty() || line[0] != '#') continue;
    splitTecLine(line, tag, value);
    if (tecTagIs(tag, "#NUM")) {
      if (open) hzStammdatenReport(messages, name, lineNumber, kHzUnfinished);
      open = std::make_unique<HzStammdatensatz>();
      open->groupName = name;
      open->number = value;
      open->materialDb = materialDb;
      open->addAttribute(tag, value);
      continue;
    }
    if (!open) {
      if (tecTagIs(tag, "#HER"))
        manufacturer = value;
      else if (tecTagIs(tag, "#MMD"))
        materialDb = value;
      continue;
    }
    if (tecTagIs(tag, "#END")) {
      if (open->number.empty() || open->blockName.empty() || open->description.empty()) {
        hzStammdatenReport(messages, name, lineNumber, kHzIncomplete);
      } else {
        if (open->materialText.empty() && !open->findAttribute("#MMT")) {
          open->materialText = open->description.substr(0, open->description.find(','));
          open->addAttribute("#MMT", open->description);
        }
        records.push_back(std::move(open));
      }
      open.reset();
      continue;
    }
    if (tecTagIs(tag, "#BLK")) {
      if (value.empty()) {
        hzStammdatenReport(messages, name, lineNumber, kHzNoBlockName);
        open.reset();
        continue;
      }
      open->blockName = value;
    } else if (tecTagIs(tag, "#BEZ")) {
      open->description = value;
    } else if (tecTagIs(tag, "#ALT")) {
      open->alternative = value;
    } else if (tecTagIs(tag, "#MMT")) {
      open->materialText = value;
    } else if (tecTagIs(tag, "#KEN")) {
      open->kindCode = std::string(tecPrefix(value, 4));
    } else if (tecTagIs(tag, "#DEF")) {
      open->defaultPattern = value;
    } else if (tecTagIs(tag, "#ZBM")) {
      open->accessoryFlag = 1;
    } else if (tecTagIs(tag, "#TYP")) {
      open->typeCode = tecTypeByPrefix(value, kHzTecTypes);
      if (open->typeCode == 0) {  // a component the module does not know: dropped without a message
        open.reset();
        continue;
      }
      if ((open->typeCode == 52 && hzContainsNoCase(value, "abzweig")) ||
          (open->typeCode == 53 && hzContainsNoCase(value, "geber")))
        open->variantFlag = 1;
    }
    open->addAttribute(tag, value);
  }
  if (open) hzStammdatenReport(messages, name, lines.size(), kHzUnfinished);
  return kHzStammdatenOk;
}

void HzStammdaten::clear() {
  files_.clear();
  loaded_ = false;
}

HzStammdatenDatei* HzStammdaten::addFile(const std::string& groupName, const std::string& path) {
  if (groupName.empty() || path.empty()) return nullptr;
  for (const auto& file : files_)
    if (os::EqualNoCaseUtf8(file->name, groupName)) return file.get();
  if (!os::FileExists(path)) return nullptr;
  CtrString::scanMiniWordBooks(path.c_str());
  files_.push_back(std::make_unique<HzStammdatenDatei>(groupName, path));
  files_.back()->read();  // a file that cannot be read stays listed without records
  return files_.back().get();
}

void HzStammdaten::load() {
  clear();
  for (const mvkTecFileRef& file : listTecFiles("TEC_HZ", "TecFile_HZ")) addFile(file.groupName, file.path);
  if (files_.empty()) {
    std::string text = hzUi().moduleString(kHzNoMasterDataText);
    const std::string folder = getModulePaths().supportFolder;
    if (std::size_t at = text.find("%s"); at != std::string::npos)
      text.replace(at, 2, folder);
    else
      text += (text.empty() ? "" : "\n") + folder;
    hzUi().message(text, os::MB_OK | os::MB_ICONINFORMATION);
    return;
  }
  loaded_ = true;
}

const HzStammdatensatz* HzStammdaten::findByBlockName(const std::string& blockName) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& file : files_)
      for (const auto& record : file->records)
        if (hzPatternMatches(record->defaultPattern, blockName)) return record.get();
    if (loaded_ || pass == 1) break;
    load();
  }
  for (const auto& file : files_)
    for (const auto& record : file->records)
      if (hzPatternMatches(record->blockName, blockName)) return record.get();
  return nullptr;
}

const HzStammdatensatz* HzStammdaten::findRecord(const std::string& groupName, const std::string& number) {
  if (groupName.empty() || number.empty()) return nullptr;
  auto findFile = [&]() -> const HzStammdatenDatei* {
    for (const auto& file : files_)
      if (os::EqualNoCaseUtf8(file->name, groupName)) return file.get();
    return nullptr;
  };
  const HzStammdatenDatei* file = findFile();
  if (!file && !loaded_) {
    load();
    file = findFile();
  }
  if (!file) return nullptr;
  for (const auto& record : file->records)
    if (record->number == number) return record.get();
  return nullptr;
}
