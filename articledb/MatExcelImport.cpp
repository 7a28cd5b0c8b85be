/*
 * Fills the current record's tables from Excel workbooks in two layouts. ImportArticleWorkbook
 * drives Excel itself and reads a fixed layout: group sheets 2 to 4 first, then the articles on
 * sheet 1, with both sides building the same prefixed keys so that they meet. MatImportTableSheet
 * reads a keyword-driven sheet in which MMTB and ENDE_MMTB enclose tables that may nest, and a
 * TableSheetReader handles each table. Both take the record's edit lock before they write and
 * leave it held on return. Pool handles come from the frame's current record, so the target record
 * is made current before handles are made. An import that stops early keeps what it has already
 * written.
 */
#include "MatExcelImport.h"
#include "os/AsciiCase.h"

#include "MSExcel.h"
#include "MatTextCommon.h"
#include "NumString.h"
#include "office/DispatchIds.h"
#include "os/Error.h"
#include "os/MessageBox.h"

#include <cmath>
#include <cstring>
#include <unordered_set>

using office::COleDispatchDriver;
using office::COleDispatchException;
using office::COleVariant;
using office::VARIANT;

namespace {

// Looks among the top tables of the current record. Without create a missing table gives null, and
// callers then leave out that part of the import.
CMatTableBody* Top(const char* name, bool create, int type) {
  CMatTableBody* table = nullptr;
  if (MatGetTable(table, nullptr, name) == MAT_OK) return table;
  return create ? MatCreateTable(nullptr, name, type, 1) : nullptr;
}

// Finds the sub-table by its exact name or creates it with one value per key. A null parent gives
// null, so calls can be chained without a check between them.
CMatTableBody* SubOf(CMatTableBody* parent, const std::string& name, int type) {
  if (!parent) return nullptr;
  for (auto& sub : parent->subTables) {
    const char* n = sub->Name();
    if (n && name == n) return sub.get();
  }
  return MatCreateTable(parent, name.c_str(), type, 1);
}

// A full text as the tables keep it: CR before every bare LF, "<br>" as CR LF.
std::string FullText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 4, "<br>") == 0) {
      out += "\r\n";
      // Together with the loop's own step this passes the four characters of "<br>".
      i += 3;
      continue;
    }
    // The test looks at the input, not at out, so an existing CR LF stays as it is while "a\nb"
    // becomes "a\r\nb".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The article workbook's reading: sheets through CMSExcel2k.
class ArticleWorkbook {
 public:
  // Only references are kept: the Excel object and the sheet list have to outlive this reader.
  ArticleWorkbook(CMSExcel2k& excel, COleDispatchDriver& sheets) : excel_(excel), sheets_(sheets) {}

  // Text, Value and HeaderRow read through the cursor set here, so a sheet must be selected before
  // they are used.
  bool SelectSheet(int index) {
    cursor_.worksheet.AttachDispatch(excel_.GetSheet(sheets_, index));
    return static_cast<bool>(cursor_.worksheet);
  }
  // A cell that Excel refuses to deliver reads as empty, so a single bad cell does not stop the
  // import.
  std::string Text(int column, int row) {
    std::string text;
    try {
      excel_.GetCellText(cursor_, text, column, row);
    } catch (const COleDispatchException&) {
      text.clear();
    }
    return text;
  }
  VARIANT Value(int column, int row) {
    VARIANT value;
    try {
      excel_.GetCellVariant(cursor_, value, column, row);
    } catch (const COleDispatchException&) {
      value = {};
    }
    return value;
  }
  // The header row: the first of rows 0 to 9 whose column 0 reads "data"; -1 (after the message)
  // when it is row 0 or missing.
  int HeaderRow(const char* message) {
    for (int row = 0; row < 10; ++row) {
      if (os::AsciiUpper(Text(0, row)) == "DATA") {
        if (row == 0) break;
        return row;
      }
    }
    MatShow(MatTr(message));
    return -1;
  }

 private:
  CMSExcel2k& excel_;
  COleDispatchDriver& sheets_;
  CMSExcelSheet cursor_;
};

constexpr int kTextColumns = 256;

// Reads one group sheet: column 0 holds the key and each further column with a header holds texts,
// usually one language. The kind is the sheet's number: 2 for main groups, 3 for groups, 4 for
// discount groups.
void GroupSheet(ArticleWorkbook& book, int header, int kind, CMatTableBody* strings,
                CMatTableBody* discounts) {
  std::vector<std::pair<int, CMatTableBody*>> columns;
  for (int column = 1; column < kTextColumns; ++column) {
    std::string name = os::AsciiUpper(book.Text(column, header));
    if (name.empty()) continue;
    // A header that starts with "DEFAULT" writes to the string table itself, another name to a
    // sub-table with that name in capitals. Without a string table no column is kept.
    CMatTableBody* table = name.compare(0, 7, "DEFAULT") == 0 ? strings : SubOf(strings, name, MAT_STRING);
    if (table) columns.push_back({column, table});
  }
  int empty = 0;
  // Blank keys are skipped, and ten in a row end the sheet. The count starts again at each filled
  // key, so shorter gaps do no harm.
  for (int row = header + 1; empty < 10; ++row) {
    std::string key = book.Text(0, row);
    if (key.empty()) {
      ++empty;
      continue;
    }
    empty = 0;
    // The prefixes keep equal numbers of different group kinds apart: key "12" becomes "HWG_12" on
    // sheet 2 and "WG_12" on sheet 3. The article sheet builds its references with the same
    // prefixes, so both must change together.
    std::string keyText = kind == 2 ? "HWG_" + key : kind == 3 ? "WG_" + key : key;
    MATHANDLE handle = MatFrame::Get().current->PoolHandleOrAdd(keyText);
    // A discount group gets a row in its own table even when its text cells are empty; the text
    // follows in column 2 of that row.
    if (kind == 4 && discounts) {
      MatSetValue(2, discounts, handle, 0, 0);
      MatSetValueFloat(1.0, discounts, handle, 0, 1);
    }
    for (auto& [column, table] : columns) {
      std::string text = book.Text(column, row);
      if (text.empty()) continue;
      MatSetValue(text.c_str(), table, handle, 0, 0);
      if (kind == 4 && discounts) MatSetValue(text.c_str(), discounts, handle, 0, 2);
    }
  }
}

// Numbers lose their fraction (2.9 gives 2) and texts are read up to the first character that is
// no digit ("12 pcs" gives 12). Empty cells and other cell types give 0.
int WholeNumber(const VARIANT& value) {
  if (value.vt == office::VT_R8) return static_cast<int>(value.dblVal);
  if (value.vt == office::VT_BSTR) return std::atoi(value.bstrVal.c_str());
  return 0;
}

}  // namespace

// Serves both the type cell of an MMTB row and the column types of a STRUCDEF row. Case does not
// matter, and an unknown or empty name gives MAT_VOID, a table of keys without values.
int TableTypeFromName(const std::string& name) {
  struct Name {
    const char* text;
    int type;
  };
  static const Name kNames[] = {{"HDL", 0},     {"HANDLE", 0},    {"STRING", 1},      {"CHAR", 1},
                                {"INT", 2},     {"INTEGER", 2},   {"FLOAT", 3},       {"STRUCT", 4},
                                {"BIT", 5},     {"VOID", 6},      {"STRINGARRAY", 7}, {"DWORDARRAY", 8},
                                {"STRLINE", 9}, {"UNISTRING", 10}};
  std::string upper = os::AsciiUpper(name);
  for (const Name& n : kNames)
    if (upper == n.text) return n.type;
  return MAT_VOID;
}

// A language sends the default texts to sub-tables of that name; without one they go to the text
// tables themselves. A missing header row ends the import at that sheet, with the earlier sheets
// already taken over.
void ImportArticleWorkbook(const char* path, const char* language) {
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = frame.current;
  if (!record || !path) return;
  // Passing true takes the lock instead of only testing it, and a true result means that it could
  // not be had. Taking it may read the record again after a change by another process, so the
  // tables are looked up only afterwards.
  if (record->CheckLock(true)) {
    MatShow(MatTr("Aktueller Datensatz ist schreibgeschützt"));
    return;
  }
  CMSExcel2k excel;
  if (!excel.Start()) {
    MatShow(MatTr("Excel konnte nicht gestartet werden!"));
    return;
  }
  COleDispatchDriver sheets;
  try {
    std::vector<VARIANT> args{COleVariant(std::string(path))};
    // The call passes thirteen arguments by position: the path and twelve marked as left out, for
    // which Excel uses its defaults.
    for (int i = 0; i < 12; ++i) args.push_back(COleVariant::Omitted());
    VARIANT book = excel.workbooks.InvokeHelper(office::dispid::kOpen, office::DISPATCH_METHOD, args);
    excel.workbook.AttachDispatch(book.vt == office::VT_DISPATCH ? book.pdispVal : nullptr);
    VARIANT list = excel.workbook.GetProperty(office::dispid::kSheets);
    sheets.AttachDispatch(list.vt == office::VT_DISPATCH ? list.pdispVal : nullptr);
  } catch (const COleDispatchException&) {
    MatShow(MatPrintf(MatTr("Datei \"%s\" konnte nicht mit MS Excel 2000 geöffnet werden..."), path),
            os::MB_ICONERROR);
    return;
  }
  // Top names no record and so works on the frame's current one.
  frame.MakeCurrent(record);
  // Tables asked for without create may be null here, and each use below checks for that. The two
  // text tables and the group tree are created when missing.
  CMatTableBody* info1 = Top("ArtikelInfo1", false, 0);
  CMatTableBody* info2 = Top("ArtikelInfo2", false, 0);
  CMatTableBody* alternative = Top("AlternativNr", false, 0);
  CMatTableBody* shortTexts = Top("KurzText", true, MAT_STRING);
  CMatTableBody* fullTexts = Top("GesammtText", true, MAT_STRING);
  CMatTableBody* prices = Top("Preis", false, 0);
  CMatTableBody* strings = Top("StringTable", false, 0);
  CMatTableBody* discounts = Top("Rabattgruppen", false, 0);
  CMatTableBody* groups = Top("HauptWarenGruppen", true, MAT_VOID);
  if (language && *language) {
    shortTexts = SubOf(shortTexts, language, MAT_STRING);
    fullTexts = SubOf(fullTexts, language, MAT_STRING);
  }
  ArticleWorkbook book(excel, sheets);
  static const char* const kMessages[] = {
      "Eine Zeile mit Spalte(0) = 'data' wurde nicht gefunden in der Hauptwarengruppentabelle!",
      "Eine Zeile mit Spalte(0) = 'data' wurde nicht gefunden in der Warengruppentabelle!",
      "Eine Zeile mit Spalte(0) = 'data' wurde nicht gefunden in der Rabattgruppentabelle!"};
  // The sheet number also serves as the kind in GroupSheet and, less 2, as the index of the
  // message.
  for (int sheet = 2; sheet <= 4; ++sheet) {
    if (!book.SelectSheet(sheet)) {
      MatShow(MatTr(kMessages[sheet - 2]));
      return;
    }
    int header = book.HeaderRow(kMessages[sheet - 2]);
    if (header < 0) return;
    GroupSheet(book, header, sheet, strings, discounts);
  }
  const char* kArticleMessage = "Eine Zeile mit Spalte(0) = 'data' wurde nicht gefunden!";
  if (!book.SelectSheet(1)) {
    MatShow(MatTr(kArticleMessage));
    return;
  }
  int header = book.HeaderRow(kArticleMessage);
  if (header < 0) return;
  // Column 5 holds the prices, and its header cell names their currency.
  std::string currency = book.Text(5, header);
  if (strings && !currency.empty())
    MatSetValue(currency.c_str(), strings, MatFrame::Get().current->PoolHandleOrAdd("WAEHRUNG"), 0, 0);
  // Three neighbouring columns for one language: two lines of short text, then the full text.
  struct TextGroup {
    int column;
    CMatTableBody* shortTable;
    CMatTableBody* fullTable;
  };
  std::vector<TextGroup> textGroups;
  std::string first = book.Text(13, header);
  // The first group starts at column 13 and counts as the default texts when its header is empty
  // or starts with "DEFAULT"; another header names a sub-table.
  if (os::AsciiUpper(first).compare(0, 7, "DEFAULT") == 0 || first.empty())
    textGroups.push_back({13, shortTexts, fullTexts});
  else
    textGroups.push_back({13, SubOf(shortTexts, first, MAT_STRING), SubOf(fullTexts, first, MAT_STRING)});
  // Further groups start at columns 16, 19, 22 and so on until a header is empty. The bound of 16
  // + 3 * 256 = 784 ends the search even if headers never run out.
  for (int column = 16;; column += 3) {
    std::string name = book.Text(column, header);
    if (name.empty() || column > 16 + 3 * kTextColumns) break;
    textGroups.push_back({column, SubOf(shortTexts, name, MAT_STRING), SubOf(fullTexts, name, MAT_STRING)});
  }
  int empty = 0;
  // Rows without an article number are skipped, and eleven in a row end the sheet.
  for (int row = header + 1; empty < 11; ++row) {
    VARIANT number = book.Value(0, row);
    // A numeric cell is written without decimals, so 4711.0 becomes "4711". A text cell is taken
    // as it stands, which keeps leading zeros such as "00471".
    std::string articleText = number.vt == office::VT_R8     ? MatPrintf("%.0f", number.dblVal)
                              : number.vt == office::VT_BSTR ? number.bstrVal
                                                             : std::string();
    if (articleText.empty()) {
      ++empty;
      continue;
    }
    empty = 0;
    frame.MakeCurrent(record);
    MATHANDLE article = MatFrame::Get().current->PoolHandleOrAdd(articleText);
    if (alternative)
      MatSetValue(MatFrame::Get().current->PoolHandleOrAdd(book.Text(1, row)), alternative, article, 0, 0);
    int priceFlag = WholeNumber(book.Value(2, row));
    if (info1) {
      // An empty or zero flag is stored as 1. The number fields of this table are written for each
      // article, so an empty cell there stores 0.
      MatSetValue(priceFlag == 0 ? 1 : priceFlag, info1, article, 0, 0);
      MatSetValue(WholeNumber(book.Value(3, row)), info1, article, 0, 1);
      MatSetValue(MatFrame::Get().current->PoolHandleOrAdd(book.Text(4, row)), info1, article, 0, 2);
      MatSetValue(MatFrame::Get().current->PoolHandleOrAdd(book.Text(6, row)), info1, article, 0, 3);
      MatSetValue(std::atoi(book.Text(10, row).c_str()), info1, article, 0, 5);
    }
    VARIANT price = book.Value(5, row);
    double priceValue = price.vt == office::VT_R8 ? price.dblVal : 0;
    // Prices typed as text go through CNumString; a cell that is neither number nor text gives 0.
    if (price.vt == office::VT_BSTR) {
      CNumString text;
      text = price.bstrVal;
      priceValue = text.Value();
    }
    if (prices) MatSetValueFloat(priceValue, prices, article, 0, 0);
    std::string main = book.Text(7, row), group = book.Text(8, row);
    // Unlike the fields of ArtikelInfo1, these are written only when their cell is filled, so an
    // empty cell leaves an earlier value in place.
    if (info2) {
      if (!main.empty())
        MatSetValue(MatFrame::Get().current->PoolHandleOrAdd("HWG_" + main), info2, article, 0, 1);
      if (!group.empty())
        MatSetValue(MatFrame::Get().current->PoolHandleOrAdd("WG_" + group), info2, article, 0, 4);
      std::string connection = book.Text(9, row);
      if (!connection.empty())
        MatSetValue(MatFrame::Get().current->PoolHandleOrAdd(connection), info2, article, 0, 3);
      std::string page = book.Text(11, row);
      if (!page.empty()) MatSetValue(page.c_str(), info2, article, 0, 5);
    }
    for (const TextGroup& texts : textGroups) {
      std::string shortText = book.Text(texts.column, row);
      std::string second = book.Text(texts.column + 1, row);
      // The second line is joined with CR LF even when the first is empty; the text then begins
      // with the line break.
      if (!second.empty()) shortText += "\r\n" + second;
      if (texts.shortTable && !shortText.empty())
        MatSetValue(shortText.c_str(), texts.shortTable, article, 0, 0);
      std::string full = FullText(book.Text(texts.column + 2, row));
      if (texts.fullTable && !full.empty()) MatSetValue(full.c_str(), texts.fullTable, article, 0, 0);
    }
    // The tree goes from HauptWarenGruppen to "HWG_" and then "WG_" tables, with the article as a
    // key on both levels. A group without a main group adds nothing to the tree.
    if (!main.empty()) {
      CMatTableBody* mainTable = SubOf(groups, "HWG_" + main, MAT_VOID);
      if (mainTable) MatAddKey(mainTable, article);
      if (!group.empty())
        if (CMatTableBody* groupTable = SubOf(mainTable, "WG_" + group, MAT_VOID))
          MatAddKey(groupTable, article);
    }
  }
}

void MatImportExcelFile(const char* path) {
  ImportArticleWorkbook(path, nullptr);
}

namespace {

struct SheetRow {
  std::string keyword, key;
};

// Reads the rows of one table and makes a new reader for each nested one, so depth and the keys
// already seen belong to a single table.
class TableSheetReader {
 public:
  TableSheetReader(CMSExcelFile& file, int depth) : file_(file), depth_(depth) {}
  bool Read(CMatTableBody* table, int& row, bool* ended);

 private:
  std::string Cell(int column, int row) {
    std::string text;
    file_.GetCellText(text, column, row);
    return text;
  }
  // Takes row by reference because a struct value may run over several rows; on return it stands
  // on the last row used.
  void KeyRow(CMatTable& table, const std::string& key, int& row);

  CMSExcelFile& file_;
  int depth_;
  // Keys met by this reader only: a key the table held before the import is overwritten without a
  // message.
  std::unordered_set<MATHANDLE> seen_;
};

int32_t IntOf(const std::string& text) {
  if (text.empty()) return 0;
  CNumString number;
  number = text;
  double value = number.Value();
  // Values that do not fit are turned to 0 before the conversion, since rounding them into 32 bits
  // would have no defined result. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (!std::isfinite(value) || std::fabs(value) > 2147483647.0) return 0;
  return static_cast<int32_t>(std::lround(value));
}

float FloatOf(const std::string& text) {
  if (text.empty()) return 0;
  CNumString number;
  number = text;
  return number.Float();
}

// Starts at the row after the table's header and returns with row on the closing row, so the
// caller's own step moves past it. False means the nesting is too deep and stops the whole import;
// ended tells the caller that ENDE closed the sheet.
bool TableSheetReader::Read(CMatTableBody* table, int& row, bool* ended) {
  table->EnsureBody();
  // A text-line table has no keys or values: full stays null, and only its nested tables are read.
  CMatTable* full = table->IsFull() ? static_cast<CMatTable*>(table) : nullptr;
  // Values are loaded from the record's file on first use. They have to be in memory before the
  // checks on entries and Find below, which would otherwise see an empty table.
  if (full) full->EnsureValues();
  CMatDatenSatz& record = *table->record;
  int emptyRun = 0;
  for (;; ++row) {
    std::string keyword = Cell(0, row);
    std::string key = Cell(1, row);
    if (keyword.empty() && key.empty()) {
      if (++emptyRun >= kMatSheetEmptyRunEnd) return true;
      continue;
    }
    emptyRun = 0;
    // A semicolon at the start of column 0 makes the row a remark.
    if (!keyword.empty() && keyword[0] == ';') continue;
    std::string word = os::AsciiUpper(keyword);
    if (word == "MMTB") {
      if (depth_ >= 256) return false;
      int type = TableTypeFromName(Cell(2, row));
      int count = std::atoi(Cell(3, row).c_str());
      // Kept within 1 to 8191: an empty cell gives 1 and 9000 gives 8191.
      count = count < 1 ? 1 : std::min(count, 8191);
      CMatTableBody* sub = nullptr;
      for (auto& candidate : table->subTables)
        if (const char* n = candidate->Name(); n && key == n) sub = candidate.get();
      // Type and count from the sheet apply only to a new table; an existing one keeps its own.
      if (!sub && !key.empty()) sub = MatCreateTable(table, key.c_str(), type, count);
      if (!sub) continue;
      TableSheetReader inner(file_, depth_ + 1);
      ++row;
      bool innerEnded = false;
      if (!inner.Read(sub, row, &innerEnded)) return false;
      // ENDE inside a nested table ends the sheet, so the flag is handed up through each level.
      if (innerEnded) {
        if (ended) *ended = true;
        return true;
      }
      continue;
    }
    if (word == "ENDE_MMTB") {
      // The default item may be a key of the table or the name of one of its sub-tables. When it
      // is neither, only a message appears and the item stays.
      if (full && full->defaultItem && !full->Find(full->defaultItem)) {
        const char* item = record.PoolText(full->defaultItem);
        if (!table->FindSub(item ? item : ""))
          MatShow(MatPrintf("Tabelle <%s> hat den defaultitem %s nicht", table->Name(), item ? item : ""),
                  os::MB_ICONINFORMATION);
      }
      return true;
    }
    if (word == "ENDE") {
      MatShow(MatPrintf("Tabelle <%s> ist nicht mit Ende_MMTB abgeschlossen", table->Name()),
              os::MB_ICONINFORMATION);
      if (ended) *ended = true;
      return true;
    }
    if (!full) continue;
    if (word == "COMMENT") {
      full->comment = key;
      continue;
    }
    if (word == "STRUCDEF") {
      // Element 0 holds the number of columns and the types follow: HANDLE, INT, FLOAT gives {3,
      // 0, 2, 3}. The first empty cell ends the list.
      std::vector<uint32_t> def{0};
      for (int column = 2; column < 2 + 1024; ++column) {
        std::string name = Cell(column, row);
        if (name.empty()) break;
        def.push_back(static_cast<uint32_t>(TableTypeFromName(name)));
      }
      def[0] = static_cast<uint32_t>(def.size() - 1);
      // Stored struct values are laid out by the definition, so a table that has one, or has
      // entries, keeps it. A differing row in the sheet only brings a message.
      if (!full->structDef.empty() || !full->entries.empty()) {
        if (full->structDef != def)
          MatShow(MatPrintf("%s: Zeile:%d Tabelle mit dem Typ Strukt. Unterschiedliche strukturdefinition",
                            file_.GetFileName().c_str(), row + 1));
      } else if (def[0] > 0) {
        full->structDef = def;
      }
      continue;
    }
    // These keywords are accepted but have no effect; without this line such a row with a filled
    // column 1 would be read as a key.
    if (word == "REGSTR" || word == "HASHTABLESIZE" || word == "DEFAULTITEM" || word == "INCLUDE" ||
        word == "DEFINE")
      continue;
    if (key.empty()) continue;
    KeyRow(*full, key, row);
  }
}

void TableSheetReader::KeyRow(CMatTable& t, const std::string& keyText, int& row) {
  CMatDatenSatz& record = *t.record;
  MatFrame::Get().MakeCurrent(&record);
  MATHANDLE key = MatFrame::Get().current->PoolHandleOrAdd(keyText);
  if (!key) return;
  // The first row of a key wins; a repeated one is reported and its values are left out.
  if (!seen_.insert(key).second) {
    MatShow(MatPrintf("In der Tabelle (*%s*) wird der Handle:(*%s*) mehrfach eingelesen (Zeile #%d)",
                      t.Name(), keyText.c_str(), row));
    return;
  }
  // The values stand side by side from column 2 on, so three values per key take columns 2 to 4.
  int n = t.valuesPerKey;
  switch (t.type) {
    case MAT_HANDLE:
      for (int i = 0; i < n; ++i)
        MatSetValue(MatFrame::Get().current->PoolHandleOrAdd(Cell(2 + i, row)), &t, key, i, 0);
      break;
    case MAT_STRING:
    case MAT_UNISTRING:
      for (int i = 0; i < n; ++i) MatSetValue(Cell(2 + i, row).c_str(), &t, key, i, 0);
      break;
    case MAT_INT:
      for (int i = 0; i < n; ++i) MatSetValue(IntOf(Cell(2 + i, row)), &t, key, i, 0);
      break;
    case MAT_FLOAT:
      for (int i = 0; i < n; ++i) MatSetValueFloat(FloatOf(Cell(2 + i, row)), &t, key, i, 0);
      break;
    case MAT_VOID:
      MatAddKey(&t, key);
      break;
    case MAT_STRUCT: {
      uint32_t k = t.Columns();
      if (k == 0) {
        MatShow(MatPrintf("Zeile:%d Tabelle (%s) mit dem Typ Strukt. <StrucDef...> ist aber nicht angegeben.",
                          row, t.Name()));
        return;
      }
      // A value must fit one arena block: one cell for the row count, then k cells of four bytes
      // for each row. Rows beyond that are still stepped over, so they are not taken for something
      // else, but they are not stored.
      const int maxRows = static_cast<int>((MatArena::kBlockPayload / 4 - 1) / k);
      std::vector<uint32_t> cells;
      int rows = 0;
      for (;;) {
        if (rows < maxRows) {
          for (uint32_t c = 0; c < k; ++c) {
            std::string text = Cell(2 + static_cast<int>(c), row);
            uint32_t cell = 0;
            switch (t.ColumnType(c)) {
              case MAT_HANDLE:
                cell = MatFrame::Get().current->PoolHandleOrAdd(text);
                break;
              case MAT_STRING:
              case MAT_UNISTRING:
                // An empty or overlong text leaves the cell at 0.
                if (!text.empty() && text.size() <= kMatMaxTextBytes) cell = record.AddValueText(text);
                break;
              case MAT_INT:
              case MAT_BIT:
                cell = static_cast<uint32_t>(IntOf(text));
                break;
              case MAT_FLOAT: {
                float f = FloatOf(text);
                // Cells are plain 32-bit words, so the float's bits are copied unchanged instead
                // of its value being converted.
                std::memcpy(&cell, &f, 4);
                break;
              }
              default:
                break;
            }
            cells.push_back(cell);
          }
          ++rows;
        }
        // Further rows of the value: column 0 and 1 empty, column 2 filled.
        if (!Cell(0, row + 1).empty() || !Cell(1, row + 1).empty() || Cell(2, row + 1).empty()) break;
        ++row;
      }
      // The block starts with the row count and the cells follow row by row, the layout that
      // reading and saving the record's file expect. With three columns, row 1, column 2 lies at
      // index 1 + 3 + 2 = 6.
      auto* value = static_cast<uint32_t*>(record.arena.Allocate(4 * (1 + cells.size()), true));
      if (!value) return;
      value[0] = static_cast<uint32_t>(rows);
      std::memcpy(value + 1, cells.data(), 4 * cells.size());
      if (CMatTable::Entry* existing = t.Find(key))
        existing->value = reinterpret_cast<uintptr_t>(value);
      else
        t.Insert(key, reinterpret_cast<uintptr_t>(value));
      // The entry is set here directly, so the record has to be marked too; MatSaveModified passes
      // over records without this mark.
      record.modified = true;
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool ReadTableSheet(CMatTableBody* table, CMSExcelFile& workbook, int& row, bool* ended) {
  if (!table) return false;
  TableSheetReader reader(workbook, 0);
  return reader.Read(table, row, ended);
}

// The workbook is checked before anything is written: a HERSTELLERID in row 1 must match the
// record, and only then is the edit lock taken. A sheet without that label is read unchecked.
void MatImportTableSheet(const char* path) {
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = frame.current;
  if (!path) return;
  CMSExcelFile file;
  CMatFileException cause;
  if (!file.Open(path, CMSExcelFile::kExisted, nullptr, &cause)) {
    if (cause.m_cause != CMatFileException::none) {
      // Turned into Windows error codes for the message text: 2 for a missing file, 5 for denied
      // access, 31 for any other failure.
      uint32_t code = cause.m_cause == CMatFileException::fileNotFound   ? 2u
                      : cause.m_cause == CMatFileException::accessDenied ? 5u
                                                                         : 31u;
      MatShow(MatPrintf(MatTr("Kann die Datei nicht öffnen\n%s"), os::SystemErrorText(code).c_str()));
    }
    return;
  }
  if (!file.SelectSheet(1)) return;
  if (!record) return;
  std::string text;
  file.GetCellText(text, 0, 1);
  if (os::AsciiUpper(text) == "HERSTELLERID") {
    std::string id;
    file.GetCellText(id, 1, 1);
    // Only the first four characters count, compared with exact case; a shorter ID never matches.
    if (id.size() < 4 || std::memcmp(id.data(), record->id, 4) != 0) {
      std::string detail = MatPrintf("MMD=%c%c%c%c, Excel=%s", record->id[0], record->id[1], record->id[2],
                                     record->id[3], id.c_str());
      MatShow(MatPrintf(
          MatTr("Hersteller ID passt nicht mit aktuellen Satz.\n%s\nDas Laden wird nicht forgesetzt"),
          detail.c_str()));
      return;
    }
  }
  if (record->CheckLock(true)) {
    MatShow(MatTr("Aktueller Datensatz ist schreibgeschützt"));
    return;
  }
  int emptyRun = 0;
  // Rows 0 and 1 are left to the title and the ID. Outside a table only MMTB and ENDE matter, and
  // a long enough run of empty cells in column 0 ends the sheet.
  for (int row = 2; emptyRun < kMatSheetEmptyRunEnd; ++row) {
    std::string keyword;
    if (!file.GetCellText(keyword, 0, row)) return;
    if (keyword.empty()) {
      ++emptyRun;
      continue;
    }
    emptyRun = 0;
    std::string word = os::AsciiUpper(keyword);
    if (word == "ENDE") return;
    if (word != "MMTB") continue;
    std::string name, type, count;
    file.GetCellText(name, 1, row);
    file.GetCellText(type, 2, row);
    file.GetCellText(count, 3, row);
    frame.MakeCurrent(record);
    CMatTableBody* table = nullptr;
    // A table already in the record is filled further with its own type and count; the sheet's are
    // used only to create a missing one.
    if (!name.empty() && MatGetTable(table, nullptr, name.c_str()) != MAT_OK) {
      int n = std::atoi(count.c_str());
      table = MatCreateTable(nullptr, name.c_str(), TableTypeFromName(type), n < 1 ? 1 : std::min(n, 8191));
    }
    if (!table) continue;
    // The reader expects the first row after the header. It comes back on the table's last row,
    // and the loop then steps on.
    ++row;
    bool ended = false;
    if (!ReadTableSheet(table, file, row, &ended) || ended) return;
  }
}
