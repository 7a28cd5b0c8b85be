/*
 * Parses one component master data file into records. read() walks the lines once with at most one
 * record open: #NUM opens it, the following keys fill it, #END closes it, and the file's header
 * keys count only while none is open. Finished records gather in a local list that replaces the
 * object's records at the end, so a file that cannot be read leaves the earlier ones in place.
 * Problems in the data go to the network's message list and do not stop the reading.
 */
#include "BauteilStammdaten.h"
#include "Localizer.h"
#include "MarvekLib.h"
#include "ModuleHelpers.h"
#include "MvkStrUtil.h"
#include "NetModel.h"
#include "ReportUtil.h"
#include "TecLine.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr int kStammdatenUserOk = 5100;
constexpr int kStammdatenUserFailed = -5001;

// Whether the key is that four-character key: its first four characters without regard to case.
bool stammdatenUserKeyIs(std::string_view key, std::string_view wanted) {
  return tecTagIs(key, wanted);
}

// The component type of a "#TYP" value by its start (no regard to case; the first match wins); 0 for
// an unknown value.
uint16_t stammdatenUserType(std::string_view value) {
  // "Ventu" and "Venti" need five letters because their first four are the same: a value starting
  // with "Venti" gives 43, one starting with "Ventu" gives 66. Several prefixes may share a code,
  // as "Filt" and "mvkFilter" do with 56.
  static constexpr TecTypePrefix kTypes[] = {
      {"Haus", 41},
      {"Druc", 42},
      {"Ventu", 66},
      {"Venti", 43},
      {"Stra", 44},
      {"Pump", 45},
      {"Form", 46},
      {"T-St", 47},
      {"Vert", 48},
      {"Verb", 49},
      {"Eing", 50},
      {"Ausg", 51},
      {"Wass", 52},
      {"Absc", 53},
      {"Misc", 59},
      {"Zähl", 54},
      {"Filt", 56},
      {"Enth", 57},
      {"Dosi", 58},
      {"Dose", 55},
      {"Hydr", 60},
      {"mvkFilter", 56},
      {"mvkSysTrenner", 62},
      {"mvkRueckfluss", 63},
      {"mvkAbsperrVentil", 64},
      {"mvkAusdehnungsge", 65},
  };
  return tecTypeByPrefix(value, kTypes);
}

// A problem of a file, with its line, into the captured network's messages; dropped without one.
void stammdatenUserReport(const char* problem, const std::string& displayName, std::size_t line) {
  mvkReportUtil* messages = getNetReportList();
  if (!messages) return;
  // The texts carry "%s" and "%ld"; filled here so a translation cannot misuse other conversions.
  std::string text = getLangText(problem);
  if (std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, displayName);
  if (std::size_t at = text.find("%ld"); at != std::string::npos) text.replace(at, 3, std::to_string(line));
  messages->addError(1, getLangText("Fehler Datensatz"), text);
}

// These texts are also the keys passed to getLangText, so changing one here affects the lookup of
// its translation.
constexpr char kStammdatenOpenBlock[] = "Stammdatensatz: %s Fehler in Zeile %ld: Offener Datenblock";
constexpr char kStammdatenNoBlockName[] = "Stammdatensatz: %s Fehler in Zeile %ld: Kein Blockname angegeben!";
constexpr char kStammdatenUnfinished[] =
    "Stammdatensatz: %s Fehler in Zeile %ld: Bauteildaten nicht abgeschlossen!";
}  // namespace

BauteilStammdatenUser::BauteilStammdatenUser(std::string displayName, std::string path, std::string fileName)
    : displayName_(std::move(displayName)), path_(std::move(path)), fileName_(std::move(fileName)) {}

int BauteilStammdatenUser::read() {
  std::string lower = path_;
  // The cast to unsigned char matters: tolower is undefined for negative values, which bytes of
  // non-ASCII characters can have.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool fixture = lower.find(".vol") != std::string::npos;
  if (!fixture) {
    // The localized path replaces path_ for good, so a later read() starts from it.
    std::string localized = CLocalizer::instance().GetLocalizedFile(path_, 1);
    if (!localized.empty()) path_ = std::move(localized);
  }

  std::vector<std::string> lines;
  if (!mvkStrUtil::readStringlistFromFile(lines, path_.c_str(), kCodePage1252Read, 0))
    return kStammdatenUserFailed;

  manufacturer_.clear();
  materialDbId_.clear();
  std::vector<std::unique_ptr<BauteilStammdatensatz>> records;
  std::unique_ptr<BauteilStammdatensatz> open;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t lineNumber = i + 1;
    const std::string& line = lines[i];
    // Lines that do not start with # are skipped but still counted, so reported line numbers match
    // the file.
    if (line.empty() || line[0] != '#') continue;
    std::string key, value;
    SplitAtFirstBlank(line, key, value);

    if (stammdatenUserKeyIs(key, "#NUM")) {
      // Only reports; the assignment that follows destroys the unfinished record, which never
      // reaches the list.
      if (open) stammdatenUserReport(kStammdatenOpenBlock, displayName_, lineNumber);
      open = std::make_unique<BauteilStammdatensatz>();
      open->number = value;
      open->fileName = displayName_;
      // Takes the value of the last #MMD line so far, so a header line further down affects only
      // the records opened after it.
      open->materialDbId = materialDbId_;
      continue;
    }
    // After a record is dropped, its remaining lines also end up here and are ignored up to the
    // next #NUM, apart from #HER and #MMD, which are still taken as header values.
    if (!open) {
      if (os::EqualNoCaseUtf8(key, "#HER"))
        manufacturer_ = value;
      else if (os::EqualNoCaseUtf8(key, "#MMD"))
        materialDbId_ = value;
      continue;
    }

    if (stammdatenUserKeyIs(key, "#END")) {
      if (!fixture) {
        // A catalogue record needs both a block pattern and a designation, otherwise it is
        // reported and dropped. Fixture records are accepted without either.
        if (!open->blockPattern || !open->designation) {
          stammdatenUserReport(kStammdatenOpenBlock, displayName_, lineNumber);
          open.reset();
          continue;
        }
        if (!open->materialKey) {
          const std::string& designation = *open->designation;
          // Without a #MMT line the key is the designation up to its first comma: "Ventil DN 20,
          // PN 10" gives "Ventil DN 20". Without a comma the whole designation is used. The
          // attribute added next holds the uncut text.
          open->materialKey = designation.substr(0, designation.find(','));
          open->addAttribute("#MMT", designation);
        }
      }
      // Moving the record out leaves open null, which puts the loop back into the state between
      // records.
      records.push_back(std::move(open));
      continue;
    }

    if (stammdatenUserKeyIs(key, "#BLK")) {
      if (value.empty()) {
        stammdatenUserReport(kStammdatenNoBlockName, displayName_, lineNumber);
        open.reset();
        continue;
      }
      open->blockPattern = value;
    } else if (stammdatenUserKeyIs(key, "#BEZ")) {
      open->designation = value;
    } else if (stammdatenUserKeyIs(key, "#ALT")) {
      open->alternativeDesignation = value;
    } else if (stammdatenUserKeyIs(key, "#MMT")) {
      open->materialKey = value;
    } else if (stammdatenUserKeyIs(key, "#KEN")) {
      open->code = stammdatenPrefix(value, 4);
    } else if (stammdatenUserKeyIs(key, "#DEF")) {
      open->secondBlockPattern = value;
    } else if (stammdatenUserKeyIs(key, "#ZBM")) {
      // The presence of the key is enough; its value is kept only as an attribute.
      open->accessoryFlag = 1;
    } else if (stammdatenUserKeyIs(key, "#TYP")) {
      open->typeCode = stammdatenUserType(value);
      if (open->typeCode == 0) {  // an unknown component: dropped without a message
        open.reset();
        continue;
      }
    }
    // Comes last because it moves value away, after the branches above have copied what they need.
    // Keys without a branch are stored here as well, so no line of an open record is lost, while
    // #NUM and #END never become attributes.
    open->addAttribute(key, std::move(value));
  }
  // A record still open at the end of the file is reported with the last line's number and
  // discarded.
  if (open) stammdatenUserReport(kStammdatenUnfinished, displayName_, lines.size());

  for (auto& record : records) record->resetCursor();
  replaceRecords(std::move(records));
  return kStammdatenUserOk;
}
