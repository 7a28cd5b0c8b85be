/*
 * Runs a text-form database script against the current record. MatImportTextFileFrom sets a reader
 * and the work folder for the file, then LoadTextDatabase checks the first line and hands the
 * first word of each following line to RunScriptCommand. An "#include" enters the same loop again
 * with a nested reader, so reader and folder must be put back afterwards. The current reader, the
 * work folder and g_stopped are shared by all levels of one load.
 */
#include "MatTextDatabase.h"

#include "DnReader.h"
#include "MatExcelImport.h"
#include "MatTextCommon.h"
#include "MatTextReader.h"
#include "MatTextTable.h"
#include "NumString.h"
#include "os/Clock.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <ctime>

namespace {

// Stays null until MatSetScriptVdiImport is called; until then "#importvdi" reads its path and
// does nothing more.
MatScriptImport g_vdiImport = nullptr;
// A manufacturer mismatch stops every file of the load, included ones and their includers.
bool g_stopped = false;

CMatTextReader& Reader() {
  return *CMatTextReader::Current();
}

// Resolves against the file being read now, so a name inside an included file is relative to that
// file and not to the outermost one.
std::string ScriptPath(const std::string& name) {
  return MatJoinTextPath(MatFolderOf(Reader().FilePath()), name);
}

CMatTableBody* StringTableOf(CMatDatenSatz* record) {
  CMatTableBody* table = record->FindTop("StringTable");
  if (!table) {
    table = MatCreateTable(nullptr, "StringTable", MAT_STRING, 1);
  }
  return table;
}

// Reuses the pool handle of the key and adds the key only when it is missing; the handle then
// addresses the row.
void SetStringValue(CMatDatenSatz* record, const char* key, const std::string& value) {
  CMatTableBody* table = StringTableOf(record);
  if (!table) return;
  MATHANDLE handle = record->PoolHandle(key);
  if (!handle) handle = record->AddString(key);
  MatSetValue(value.c_str(), table, handle, 0, 0);
}

// Day, month and year without separators: 5 March 2024 gives "05032024".
std::string Today() {
  std::tm local{};
  os::LocalTime(os::GetSystemTime(), local);
  char text[16];
  std::strftime(text, sizeof text, "%d%m%Y", &local);
  return text;
}

// Returns true even when the header can't be read, so one bad table doesn't end the load.
bool TopTable() {
  CMatTextReader& reader = Reader();
  MatTableHeader header;
  if (!MatReadTableHeader(header)) return true;
  CMatTableBody* table = nullptr;
  // An existing table is filled as it is; type and count from the header serve only to create a
  // new one.
  if (!header.name.empty() && MatGetTable(table, nullptr, header.name.c_str()) != MAT_OK)
    table = MatCreateTable(nullptr, header.name.c_str(), header.type, header.count);
  if (!table) {
    // A block no table can take is read over.
    CMatDatenSatz* record = MatFrame::Get().current;
    // The body has to be consumed all the same, or the load loop would take its rows for script
    // commands.
    CMatTable scratch(record, MAT_VOID, 0, "", 1);
    MatReadTableBody(&scratch);
    return true;
  }
  (void)reader;
  MatReadTableBody(table);
  return true;
}

// Empties the record but carries the manufacturer's name and logo over; both are copied out before
// Reset and written back to a new string table, as empty texts if they were not there.
void DeleteAllTables(CMatDatenSatz* record) {
  std::string name, logo;
  if (CMatTableBody* strings = record->FindTop("StringTable")) {
    MATHANDLE nameKey = record->PoolHandle("HERSTELLERNAME");
    MATHANDLE logoKey = record->PoolHandle("HERSTELLERLOGO");
    if (nameKey) MatGetString(name, strings, nameKey, 0, 0);
    if (logoKey) MatGetString(logo, strings, logoKey, 0, 0);
  }
  // Read before Reset so that a lock held until now can be taken again afterwards.
  bool locked = record->lockHeld;
  record->Reset();
  if (locked) record->CheckLock(true);
  record->modified = true;
  MatFrame::Get().MakeCurrent(record);
  CMatTableBody* strings = MatCreateTable(nullptr, "StringTable", MAT_STRING, 1);
  if (!strings) return;
  // The keys are added anew; the handles looked up before Reset are not used again.
  MatSetValue(name.c_str(), strings, record->AddString("HERSTELLERNAME"), 0, 0);
  MatSetValue(logo.c_str(), strings, record->AddString("HERSTELLERLOGO"), 0, 0);
  record->stringTable = strings;
  record->modified = true;
}

// An empty name or an unreadable file is passed over. The result of the nested load is ignored
// too: only g_stopped ends the including file, so "[Ende]" in an included file ends just that
// file.
bool Include(const std::string& name) {
  std::string path = ScriptPath(name);
  std::string bytes;
  if (name.empty() || !MatReadIncludeBytes(path, bytes)) return true;
  CMatTextReader* outer = CMatTextReader::Current();
  CMatTextReader included(bytes, path);
  // Marks the nested load as not outermost, which keeps LoadTextDatabase from clearing g_stopped.
  included.outer = outer;
  CMatTextReader::SetCurrent(&included);
  std::string previousFolder = MatTextWorkFolder();
  MatTextWorkFolder() = MatFolderOf(path);
  LoadTextDatabase();
  MatTextWorkFolder() = previousFolder;
  CMatTextReader::SetCurrent(outer);
  return !g_stopped;
}

}  // namespace

void MatSetScriptVdiImport(MatScriptImport import) {
  g_vdiImport = import;
}

// Returns true to go on with the next line and false to end the current file. Arguments are read
// from the current reader, which stands just behind the command word.
bool RunScriptCommand(const std::string& word) {
  CMatTextReader& reader = Reader();
  CMatDatenSatz* record = MatFrame::Get().current;
  if (!record) return false;
  // ReadWord stops behind the "=", so the four id characters are next and are only peeked at; the
  // loop's NextLine drops them.
  if (word == "HerstellerID=") {
    bool same = true;
    for (size_t i = 0; i < 4; ++i) {
      char32_t c = reader.Peek(i);
      if (static_cast<char>(c & 0xFF) != record->id[i] || c == CMatTextReader::kEndMark) same = false;
    }
    if (same) return true;
    MatShow(MatPrintf(
        MatTr("Hersteller ID [%c%c%c%c] aus der Textdatei passt nicht mit aktuellen Satz.\nDas Laden "
              "wird nicht forgesetzt"),
        record->id[0], record->id[1], record->id[2], record->id[3]));
    g_stopped = true;
    return false;
  }
  if (word == "[MMTB]") return TopTable();
  if (word == "#delalltabs") {
    DeleteAllTables(record);
    return true;
  }
  if (word == "#deltabelle") {
    std::string name = reader.ReadWord();
    CMatTableBody* table = nullptr;
    if (!name.empty() && MatGetTable(table, nullptr, name.c_str()) == MAT_OK) MatDeleteTable(table);
    return true;
  }
  if (word == "#importxls") {
    std::string path = ScriptPath(reader.ReadWord());
    ImportArticleWorkbook(path.c_str(), nullptr);
    return true;
  }
  if (word == "#importvdi") {
    std::string path = ScriptPath(reader.ReadWord());
    if (g_vdiImport) g_vdiImport(path.c_str());
    return true;
  }
  if (word == "#importdn") {
    std::string path = ScriptPath(reader.ReadWord());
    CDnReader datanorm;
    datanorm.Load(path, true);
    return true;
  }
  if (word == "#include") return Include(reader.ReadWord());
  if (word == "#define") {
    std::string name = reader.ReadWord();
    std::string text = reader.ReadWord();
    if (!name.empty()) CNumString::DefineMacro(name.c_str(), text.c_str());
    return true;
  }
  if (word == "#message") {
    MatShow(reader.ReadWord());
    return true;
  }
  // The callback turns "go on" into 0 and "stop" into -1; any result but 0 ends this file.
  if (word == "#ifdef") {
    return MatRunConditional(true,
                             [](const std::string& inner) { return RunScriptCommand(inner) ? 0 : -1; }) == 0;
  }
  if (word == "#undef") {
    CNumString::UndefineMacro(reader.ReadWord().c_str());
    return true;
  }
  if (word == "[Ende]") return false;
  // An unknown command is reported with its line, but the load goes on.
  MatShow(MatPrintf(MatTr("Unbekannter Scriptbefehl <%s> in Zeile %d"), word.c_str(), reader.LineNumber()));
  return true;
}

// Expects the current reader on its first line. False means the load did not start: no reader, no
// record, a write-protected record or no "[MMD1]". A script ended early by "[Ende]" or by a wrong
// manufacturer id still returns true.
bool LoadTextDatabase() {
  CMatTextReader* reader = CMatTextReader::Current();
  if (!reader) return false;
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = frame.current;
  if (!record) {
    record = frame.AddRecord();
    if (!record) return false;
    // The record is saved as a database file beside the text, never over it.
    std::string path = reader->FilePath();
    // A dot counts as the start of an extension only behind the last slash: "x/list.txt" becomes
    // "x/list.mmd", while "a.b/list" becomes "a.b/list.mmd".
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    record->path = path + ".mmd";
    frame.MakeCurrent(record);
  }
  if (record->CheckLock(true)) {
    MatShow(MatTr("Aktueller Datensatz ist Schreibgeschützt"));
    return false;
  }
  if (reader->FromUtf16()) record->newerFormat = true;
  if (reader->CurrentLine().compare(0, 6, "[MMD1]") != 0) {
    MatShow(
        MatPrintf(MatTr("In der Datei %s\r\nfehlt in der ersten Zeile... '[MMD1]', laden wird abgebrochen"),
                  reader->FilePath().c_str()));
    return false;
  }
  bool outermost = reader->outer == nullptr;
  // Only the outermost load clears the flag; an included one doing so would let its includers run
  // on after a mismatch.
  if (outermost) g_stopped = false;
  reader->NextLine();
  while (!reader->IsEndOfText() && !g_stopped) {
    reader->SkipBlanks();
    // Empty lines and lines starting with ";" are skipped.
    if (!reader->AtLineEnd() && reader->Peek() != ';') {
      std::string word = reader->ReadWord();
      if (!word.empty() && !RunScriptCommand(word)) break;
      reader = CMatTextReader::Current();
    }
    reader->NextLine();
  }
  // Commands may have changed the current record, so the date goes to the one that is current now.
  record = frame.current ? frame.current : record;
  SetStringValue(record, "LASTUPDATE_DATUM", Today());
  if (outermost) g_stopped = false;
  return true;
}

// Returns 1 when the script ran and 0 otherwise. A handle other than 0 selects its record first;
// with no current record, LoadTextDatabase adds one.
int MatImportTextFileFrom(MATHANDLE handle, const char* path) {
  MatFrame& frame = MatFrame::Get();
  if (handle) frame.SelectHandle(handle);
  if (frame.current && frame.current->CheckLock(false)) {
    MatShow("Aktueller Datensatz ist Schreibgeschützt");
    return 0;
  }
  std::string bytes;
  if (!path || !CMatTextReader::ReadFileBytes(path, bytes)) {
    MatShow(MatPrintf(MatTr("%s wurde nicht gefunden."), path ? path : ""), os::MB_ICONEXCLAMATION);
    return 0;
  }
  CMatTextReader reader(bytes, path);
  CMatTextReader::SetCurrent(&reader);
  std::string previousFolder = MatTextWorkFolder();
  MatTextWorkFolder() = MatFolderOf(path);
  bool ran = LoadTextDatabase();
  MatTextWorkFolder() = previousFolder;
  // The reader is a local object, so the global pointer must be cleared before it goes out of
  // scope.
  CMatTextReader::SetCurrent(nullptr);
  if (frame.current) frame.current->modified = true;
  CNumString::deleteContents();
  return ran ? 1 : 0;
}
