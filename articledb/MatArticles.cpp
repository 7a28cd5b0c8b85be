/*
 * Sets up the standard tables of the current data record and answers questions about single
 * articles: quantity unit, cost kind, picture file and membership in a set. The work runs through
 * the shared MatFrame: a record is made current or a handle is selected first, and tables are then
 * looked up by name alone, so that order matters. The picture search takes a name from the tables
 * and probes files near the record's folder. File access asks the fetchwell module where its entry
 * points are found and otherwise uses the local path.
 */
#include "MatArticles.h"

#include "MatArtikelSet.h"
#include "MatModel.h"
#include "fetchwell/LibraryFilesManager.h"
#include "os/FileSystem.h"
#include "os/Module.h"

#include <array>
#include <cmath>

namespace {

struct StandardTable {
  const char* name;
  int type;
  int valuesPerKey;
  bool standard;
  std::initializer_list<uint32_t> columns;  // struct column types
  const char* legend;
  bool list;
};

const StandardTable kStandardTables[] = {
    {"DATANORM_T", MAT_STRING, 1, true, {}, nullptr, false},
    {"DATANORM_E", MAT_STRING, 1, true, {}, nullptr, false},
    {"DATANORM_D", MAT_STRUCT, 1, true, {MAT_COL_TEXT, MAT_COL_HANDLE}, nullptr, false},
    {"GesammtText", MAT_STRING, 1, false, {}, nullptr, false},
    {"KurzText", MAT_STRING, 1, true, {}, nullptr, false},
    {"LangText", MAT_HANDLE, 1, true, {}, nullptr, false},
    {"Preis", MAT_FLOAT, 2, true, {}, nullptr, false},
    {"ArtikelInfo1",
     MAT_STRUCT,
     1,
     true,
     {MAT_COL_INT, MAT_COL_INT, MAT_COL_HANDLE, MAT_COL_HANDLE, MAT_COL_INT, MAT_COL_INT, MAT_COL_HANDLE,
      MAT_COL_HANDLE},
     kMatLegendArtikelInfo1,
     false},
    {"ArtikelInfo2",
     MAT_STRUCT,
     1,
     true,
     {MAT_COL_HANDLE, MAT_COL_HANDLE, MAT_COL_TEXT, MAT_COL_HANDLE, MAT_COL_HANDLE, MAT_COL_TEXT,
      MAT_COL_INT},
     kMatLegendArtikelInfo2,
     false},
    {"Rabattgruppen",
     MAT_STRUCT,
     1,
     true,
     {MAT_COL_INT, MAT_COL_FLOAT, MAT_COL_TEXT},
     kMatLegendRabattgruppen,
     true},
    {"MontageZeit", MAT_STRUCT, 1, true, {MAT_COL_FLOAT, MAT_COL_HANDLE}, nullptr, false},
    {"StringTable", MAT_STRING, 1, false, {}, nullptr, false},
    {"HauptWarenGruppen", MAT_VOID, 1, true, {}, nullptr, false},
    {"Matchcode", MAT_VOID, 1, true, {}, nullptr, false},
    {"AlternativNr", MAT_HANDLE, 1, true, {}, nullptr, false},
    {"UebersetzungEinheiten", MAT_HANDLE, 1, false, {}, nullptr, false},
};

const std::array<std::pair<const char*, const char*>, 15> kUnits = {{
    {"CMK", "cm²"},
    {"CMQ", "cm³"},
    {"CMT", "cm"},
    {"GRM", "g"},
    {"KGM", "kg"},
    {"KMT", "km"},
    {"LTR", "l"},
    {"MMT", "mm"},
    {"MTK", "m²"},
    {"MTQ", "m³"},
    {"MTR", "m"},
    {"PCE", "Stck"},
    {"SET", "Set"},
    {"TNE", "t"},
    {"STG", "Stg"},
}};

CMatTableBody* Top(const char* name) {
  CMatTableBody* table = nullptr;
  return MatGetTable(table, nullptr, name) == MAT_OK ? table : nullptr;
}

// The pool is searched before anything is added, so a repeated run reuses the existing handle.
// Callers still test the result for 0.
MATHANDLE PoolHandleOf(const char* text) {
  MATHANDLE handle = MatStringToHandle(text);
  return handle ? handle : MatAddString(text);
}

// The text of a handle cell of an article's row; empty when there is none.
std::string HandleText(const char* tableName, MATHANDLE article, int column, int* result = nullptr) {
  // Top passes nothing but a name, so the article has to be selected before the table is looked
  // up.
  MatFrame::Get().SelectHandle(article);
  CMatTableBody* table = Top(tableName);
  uint32_t handle = 0;
  int r = table ? MatGetValue(handle, table, article, 0, column) : MAT_NOT_FOUND;
  // The status is that of the cell read: a cell that holds handle 0 reports MAT_OK together with
  // an empty text.
  if (result) *result = r;
  if (r != MAT_OK || !handle) return {};
  const char* text = MatHandleToString(handle);
  return text ? text : "";
}

template <typename F>
F FetchwellEntry(const char* name) {
  // The cast checks nothing, so F must match the real signature of the exported function. Callers
  // test the pointer and take the local way when it is null.
  os::HMODULE module = os::GetModuleHandle(fetchwell::kModuleName);
  return module ? reinterpret_cast<F>(os::GetProcAddress(module, name)) : nullptr;
}

bool CandidateExists(const std::string& path) {
  // With downloads on and the entry present, its answer is final and the local file system is not
  // asked.
  if (MatFrame::Get().downloadSwitch) {
    using Access = bool (*)(const std::string&);
    if (auto access = FetchwellEntry<Access>("mvkFetchwellAccessFile")) return access(path);
  }
  return os::IsRegularFile(path);
}

std::string ParentFolder(const std::string& path) {
  // "/lib/data/a.dat" gives "/lib/data"; a path without a slash gives an empty string.
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int MatEnsureArticleTables() {
  CMatDatenSatz* record = MatFrame::Get().current;
  if (!record) return MAT_NOT_FOUND;
  bool unitsCreated = false;
  for (const StandardTable& spec : kStandardTables) {
    // Made current again on each pass, so that every table goes into the record the call began
    // with, whatever the previous pass left current.
    MatFrame::Get().MakeCurrent(record);
    CMatTableBody* table = Top(spec.name);
    if (!table) {
      table = MatCreateTable(nullptr, spec.name, spec.type, spec.valuesPerKey);
      if (!table) continue;  // write-protected
      if (spec.columns.size()) {
        // The definition starts with the number of columns: {MAT_COL_TEXT, MAT_COL_HANDLE} is
        // handed over as 2, MAT_COL_TEXT, MAT_COL_HANDLE. It is set on new tables only; existing
        // ones keep theirs.
        std::vector<uint32_t> definition{static_cast<uint32_t>(spec.columns.size())};
        definition.insert(definition.end(), spec.columns.begin(), spec.columns.end());
        MatSetStructDef(table, definition.data());
      }
      if (spec.list) MatChangeTableFlags(table, MAT_FLAG_LIST, 0);
      // Translations are written only for a table created in this call, so entries already kept in
      // an existing one are not overwritten.
      if (std::string_view(spec.name) == "UebersetzungEinheiten") unitsCreated = true;
    }
    if (spec.standard) MatChangeTableFlags(table, MAT_FLAG_STANDARD, 0);
    if (spec.legend) MatSetTableComment(table, spec.legend);
  }
  if (unitsCreated) MatWriteUnitTranslations();
  return MAT_OK;
}

int MatWriteUnitTranslations() {
  CMatDatenSatz* record = MatFrame::Get().current;
  if (!record) return MAT_NOT_FOUND;
  CMatTableBody* table = Top("UebersetzungEinheiten");
  if (!table) table = MatCreateTable(nullptr, "UebersetzungEinheiten", MAT_HANDLE, 1);
  if (!table) return MAT_READ_ONLY;
  for (const auto& [code, unit] : kUnits) {
    MatFrame::Get().MakeCurrent(record);
    MATHANDLE key = PoolHandleOf(code);
    MATHANDLE value = PoolHandleOf(unit);
    // A pair whose code or unit got no handle is skipped; the remaining pairs are still written.
    if (!key || !value) continue;
    MatSetValue(value, table, key, 0, 0);
  }
  return MAT_OK;
}

std::string MatGetCostKindName(int code) {
  switch (code) {
    case 90:
      return MatTr("Material");
    case 91:
      return MatTr("Hilfsstoffe");
    case 92:
      return MatTr("Lohnkosten Werkstatt");
    case 93:
      return MatTr("Lohnkosten Montage");
    case 94:
      return MatTr("Lohnkosten allgemein");
    case 95:
      return MatTr("Gerätekosten");
    case 98:
      return MatTr("Rüstung, Schalung, Verbau, Baustelleneinrichtungen");
    case 99:
      return MatTr("sonstiges");
    // Codes without a case, 96 and 97 among them, give an empty name.
    default:
      return {};
  }
}

int MatGetQuantityUnit(std::string& unit, MATHANDLE article) {
  int result = MAT_NOT_FOUND;
  std::string text = HandleText("ArtikelInfo1", article, 2, &result);
  // After a failed read the caller's text stays as it was.
  if (result == MAT_OK) unit = text;
  return result;
}

int MatGetArticlePictureName(std::string& name, std::string& description, MATHANDLE article) {
  MatFrame& frame = MatFrame::Get();
  frame.SelectHandle(article);
  MATHANDLE key = article;
  if (CMatTableBody* info = Top("ArtikelInfo2")) {
    uint32_t link = 0;
    // A link in column 3 replaces the article as key, so several articles can share one picture
    // entry.
    if (MatGetValue(link, info, article, 0, 3) == MAT_OK && link) key = link;
  }
  int result = MAT_OK;
  if (key) {
    frame.SelectHandle(key);
    if (CMatTableBody* pictures = Top("GRAFIK1A")) {
      result = MatGetString(name, pictures, key, 0, 0);
      MatGetString(description, pictures, key, 0, 1);
    } else {
      result = MAT_NOT_FOUND;
    }
  } else {
    name = "default.bmp";
  }
  // With no name found, the key's text up to its first dot is used: "4711.20" becomes "4711.BMP".
  // The result still reports the table lookup, so a usable name can come with an error code.
  if (name.empty()) {
    const char* text = MatHandleToString(key);
    std::string keyText = text ? text : "";
    if (!keyText.empty()) name = keyText.substr(0, keyText.find('.')) + ".BMP";
  }
  return result;
}

int MatGetArticlePicture(std::string& file, int, MATHANDLE article) {
  MatFrame& frame = MatFrame::Get();
  // On entry file holds the wanted name, or is empty to have one looked up; on return it holds a
  // path.
  std::string wanted = file;
  file.clear();
  if (wanted.empty()) {
    std::string description;
    MatGetArticlePictureName(wanted, description, article);
  }
  if (wanted.empty()) wanted = "default";
  // Strips an extension of exactly three characters, "4711.BMP" to "4711", because the search
  // appends its own. A longer one such as ".jpeg" stays part of the name.
  if (wanted.size() >= 4 && wanted[wanted.size() - 4] == '.') wanted.resize(wanted.size() - 4);
  frame.SelectHandle(article);
  CMatDatenSatz* record = frame.current;
  if (!record) return MAT_NOT_FOUND;
  // Two levels up from the record's file: for "/lib/data/a.dat" the pictures are searched in
  // "/lib/BMP".
  std::string base = ParentFolder(ParentFolder(os::ResolvePath(record->path)));
  const std::string& language = frame.dataLanguage;
  static constexpr const char* kExtensions[] = {".bmp", ".pcx", ".jpg", ".png"};

  int matchcodeResult = MAT_NOT_FOUND;
  std::string matchcode = HandleText("ArtikelInfo2", article, 0, &matchcodeResult);
  std::string longText = HandleText("LangText", article, 0);

  auto tryWithExtensions = [&](const std::string& stem) {
    for (const char* extension : kExtensions) {
      std::string candidate = stem + extension;
      if (CandidateExists(candidate)) {
        file = os::ResolvePath(candidate);
        return true;
      }
    }
    return false;
  };
  // The whole search runs for the wanted name first and for "default" second. Within a pass the
  // language folder comes before the common one, and the order of kExtensions decides between
  // files with the same stem.
  for (const std::string& name : {wanted, std::string("default")}) {
    if (!language.empty() && tryWithExtensions(base + "/BMP/" + language + "/" + name)) return MAT_OK;
    if (tryWithExtensions(base + "/BMP/" + name)) return MAT_OK;
    // Without a matchcode, a default.jpg in the base folder ends the search in the first pass. The
    // status of the matchcode read is returned, so file can be set although the result is not
    // MAT_OK.
    if (matchcode.empty() && CandidateExists(base + "/default.jpg")) {
      file = os::ResolvePath(base + "/default.jpg");
      return matchcodeResult;
    }
    if (!matchcode.empty()) {
      // Picture files carry dashes where the matchcode has dots: "12.5" is searched as "12-5".
      std::string dashed = matchcode;
      for (char& c : dashed)
        if (c == '.') c = '-';
      if (tryWithExtensions(base + "/BMP/" + dashed)) return MAT_OK;
    }
    if (!longText.empty() && tryWithExtensions(base + "/BMP/" + longText)) return MAT_OK;
  }
  // This path is not probed; MAT_NO_KEY tells the caller that no picture was found.
  file = base + "/BMP/default.bmp";
  return MAT_NO_KEY;
}

void MatEnableFileDownload() {
  // CandidateExists reads this switch; MatFetchLibraryFile tries the module without asking it.
  MatFrame::Get().downloadSwitch = true;
}

void MatFetchLibraryFile(std::string& local, const std::string& path) {
  using Get = bool (*)(const std::string&, std::string&);
  if (auto get = FetchwellEntry<Get>("mvkFetchwellGetFile")) {
    std::string fetched;
    if (get(path, fetched)) {
      local = fetched;
      return;
    }
  }
  // Without the entry, or after a failed fetch, the given path is passed on, so local is set in
  // every case.
  local = path;
}

bool MatIsArticleSetOf(MATHANDLE article, CMatTableBody* setTable) {
  // A given pointer may have outlived its record and is checked before use; null stands for the
  // ArtikelSetGruppen table.
  setTable = setTable ? MatLiveTable(setTable) : Top("ArtikelSetGruppen");
  return setTable && MatHasKey(setTable, article) == MAT_OK;
}

bool MatIsArticleSet(MATHANDLE article) {
  return MatIsArticleSetOf(article, nullptr);
}

// Interpolates linearly between values for 0 to 120 °C in steps of 10. Input above 200 is taken as
// Kelvin: 300 becomes 26.85 °C, which lies 0.685 of the way from 4183 to 4180 and gives about
// 4180.9. Temperatures outside the range use the value at its nearer end.
double GetWaterSpecificHeat(double t) {
  static constexpr double kCp[] = {4195, 4188, 4183, 4180, 4179, 4180, 4183,
                                   4188, 4195, 4205, 4216, 4230, 4246};
  if (t > 200) t -= 273.15;
  if (!(t > 0)) t = 0;  // NaN as well
  if (t > 120) t = 120;
  double step = t / 10;
  int below = static_cast<int>(std::floor(step));
  // At 120 °C there is no following entry to interpolate towards.
  if (below >= 12) return kCp[12];
  double fraction = step - below;
  if (fraction == 0) return kCp[below];
  return kCp[below] + (kCp[below + 1] - kCp[below]) * fraction;
}
