/*
 * Reads and writes single table cells, whose storage depends on the table type: one text line, an
 * array, or per key a single value, a run of values or a block of struct rows. A cell holds 32
 * bits: a number, the bits of a float, or the index of a text in the record, 0 meaning no text.
 * Getters fetch the bits through ReadRaw, and setters end in SetValue, which checks the record's
 * lock before it changes anything and marks the record modified on success. Values are loaded on
 * demand, so EnsureBody or EnsureValues has to run before they are touched.
 */
#include "MatModel.h"
#include "os/MessageBox.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool IsTextType(uint32_t type) {
  return type == MAT_STRING || type == MAT_UNISTRING;
}

// An entry's value is either the cell itself or the address of its cells, depending on the table.
// An entry that has no cells yet holds 0, which becomes a null pointer here, so callers test the
// result before reading.
uint32_t* Cells(uintptr_t value) {
  return reinterpret_cast<uint32_t*>(value);
}

// The raw 32-bit value of a cell; text-line tables hold a text that only MatGetString gives.
int ReadRaw(CMatTableBody* table, MATHANDLE key, int index, int column, uint32_t& out) {
  // A text line has no 32-bit value, so this branch always fails; the index just selects which
  // error is reported.
  if (table->type == MAT_STRLINE) {
    table->EnsureBody();
    return index > 0 ? MAT_NO_KEY : MAT_BAD_TYPE;
  }
  // This range check has to come before the cast, because the members used below belong to
  // CMatTable.
  if (table->type > MAT_UNISTRING || table->type < 0) return MAT_BAD_TYPE;
  CMatTable& t = static_cast<CMatTable&>(*table);
  t.EnsureValues();
  // Array tables are addressed by index alone; key and column are ignored.
  if (t.type == MAT_STRINGARRAY || t.type == MAT_DWORDARRAY) {
    if (index < 0 || static_cast<size_t>(index) >= t.elements.size()) return MAT_BAD_INDEX;
    out = t.elements[static_cast<size_t>(index)];
    return MAT_OK;
  }
  if (t.type == MAT_STRUCT) {
    uint32_t k = t.Columns();
    if (column < 0 || static_cast<uint32_t>(column) >= k) return MAT_BAD_COLUMN;
    CMatTable::Entry* entry = key ? t.Find(key) : nullptr;
    if (!entry) return MAT_NO_KEY;
    // A struct block starts with its row count, followed by the rows one after another, k cells
    // each. With k = 3, row 2 and column 1 the cell is block[1 + 2 * 3 + 1] = block[8]. A key
    // without a block has 0 rows, so an index that is not negative ends in MAT_BAD_INDEX.
    uint32_t* block = Cells(entry->value);
    uint32_t rows = block ? block[0] : 0;
    if (index < 0 || static_cast<uint32_t>(index) >= rows) return MAT_BAD_INDEX;
    out = block[1 + static_cast<uint32_t>(index) * k + static_cast<uint32_t>(column)];
    // A zero in a handle column is reported as an empty cell, while a zero in a number or text
    // column is returned with MAT_OK.
    if (out == 0 && t.ColumnType(static_cast<uint32_t>(column)) == MAT_COL_HANDLE) return MAT_EMPTY_CELL;
    return MAT_OK;
  }
  CMatTable::Entry* entry = key ? t.Find(key) : nullptr;
  if (!entry) return MAT_NO_KEY;
  // Here the output is set to 0 as well, whereas the other error returns above leave the caller's
  // variable as it was.
  if (index < 0 || index >= t.valuesPerKey) {
    out = 0;
    return MAT_BAD_INDEX;
  }
  // With one value per key the entry holds the cell directly; with more it holds the address of an
  // array, which is null until a first value is written and then reads as zeros.
  if (t.valuesPerKey == 1) {
    out = static_cast<uint32_t>(entry->value);
  } else {
    uint32_t* cells = Cells(entry->value);
    out = cells ? cells[index] : 0;
  }
  return MAT_OK;
}

// The type of what a cell holds: the table type, or for a struct table the column type as a table type.
int CellType(CMatTable& t, int column) {
  if (t.type != MAT_STRUCT) return t.type;
  // The -1 for a column outside the struct becomes MAT_BAD_COLUMN in SetValue and MAT_BAD_TYPE in
  // the string getters.
  if (column < 0 || static_cast<uint32_t>(column) >= t.Columns()) return -1;
  switch (t.ColumnType(static_cast<uint32_t>(column))) {
    case MAT_COL_HANDLE:
      return MAT_HANDLE;
    case MAT_COL_TEXT:
      return MAT_STRING;
    case MAT_COL_INT:
      return MAT_INT;
    case MAT_COL_FLOAT:
      return MAT_FLOAT;
    default:
      return MAT_INT;
  }
}

// Carries either a number or a text through SetValue. A text may be null, which clears the cell
// just as an empty one does.
struct ValueArg {
  bool isText;
  uint32_t number;
  const char* text;
};

// Stores a text in a cell: in place when the old text is at least as long, else as a new value text.
bool PutText(CMatDatenSatz& record, uint32_t& cell, const char* text) {
  if (!text || !*text) {
    cell = 0;
    return true;
  }
  size_t length = std::strlen(text);
  // Lengths are in bytes. An 8-byte old text is overwritten by a 6-byte one and the cell keeps its
  // index; a 15-byte text gets a new index.
  if (const char* old = record.ValueText(cell); old && record.ValueView(cell).size() >= length) {
    record.OverwriteValueText(cell, {text, length});
    return true;
  }
  uint32_t index = record.AddValueText(text);
  // The cell is changed after this test, so it keeps its old text when the new one could not be
  // stored.
  if (!record.ValueText(index)) return false;
  cell = index;
  return true;
}

int SetValue(const ValueArg& value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  if (!table) return MAT_NOT_FOUND;
  MatFrame& frame = MatFrame::Get();
  frame.SelectHandle(key);
  frame.MakeCurrent(table->record);
  CMatDatenSatz& record = *table->record;
  if (record.CheckLock(true)) return MAT_READ_ONLY;

  // The length is tested before the table is touched, so a refused text leaves the old content in
  // place. The user sees a message and the caller gets MAT_BAD_INDEX.
  if (value.isText && value.text && !record.FitsFile(value.text, table)) {
    const char* keyText = record.PoolText(key);
    MatReportTextTooLong(record, table, keyText ? keyText : "");
    return MAT_BAD_INDEX;
  }

  if (table->type == MAT_STRLINE) {
    // The number 0 counts as "no text" and empties the line; another number is refused. Key, index
    // and column play no part in where the text goes.
    if (!value.isText && value.number) return MAT_BAD_TYPE;
    table->EnsureBody();
    table->text = value.isText && value.text ? value.text : "";
    record.modified = true;
    return MAT_OK;
  }
  if (table->type < 0 || table->type > MAT_UNISTRING) return MAT_BAD_TYPE;
  CMatTable& t = static_cast<CMatTable&>(*table);
  t.EnsureValues();

  if (t.type == MAT_STRINGARRAY || t.type == MAT_DWORDARRAY) {
    bool textual = t.type == MAT_STRINGARRAY;
    if (index < 0) return MAT_BAD_INDEX;
    // A text array also takes the number 0, which clears the element. Other mixtures of text and
    // number are refused.
    if (value.isText != textual && !(textual && value.number == 0)) return MAT_BAD_TYPE;
    size_t i = static_cast<size_t>(index);
    // Writing past the end extends the array with zeros: index 5 in an array of 2 gives 6
    // elements, with 2 to 4 left at 0.
    if (t.elements.size() <= i) t.elements.resize(i + 1, 0);
    if (textual) {
      uint32_t cell = 0;
      if (value.text && *value.text) {
        cell = record.AddValueText(value.text);
        if (!record.ValueText(cell)) return MAT_BAD_INDEX;
      }
      t.elements[i] = cell;
    } else {
      t.elements[i] = value.number;
    }
    // The entry count of an array table follows its element count, so it must be renewed after
    // each write that may have grown the array.
    t.entryCount = static_cast<uint32_t>(t.elements.size());
    record.modified = true;
    return MAT_OK;
  }

  // For a struct this also proves that the table has at least one column, which the division by k
  // below depends on.
  int cellType = CellType(t, column);
  if (cellType < 0) return MAT_BAD_COLUMN;
  bool textCell = IsTextType(static_cast<uint32_t>(cellType));
  if (value.isText != textCell && !(textCell && value.number == 0)) return MAT_BAD_TYPE;

  if (t.type == MAT_STRUCT) {
    uint32_t k = t.Columns();
    // The row count and all rows must fit into one arena block. With a payload of 1024 bytes and 3
    // columns, for example, (256 - 1) / 3 = 85 rows would fit, so index 84 would be the last one
    // accepted.
    if (index < 0 || static_cast<uint32_t>(index) >= (MatArena::kBlockPayload / 4 - 1) / k)
      return MAT_BAD_INDEX;
    uint32_t rows = static_cast<uint32_t>(index) + 1;
    CMatTable::Entry* entry = t.Find(key);
    uint32_t* block = entry ? Cells(entry->value) : nullptr;
    uint32_t oldRows = block ? block[0] : 0;
    // Blocks grow to exactly the row asked for. The new block is zeroed first, so skipped rows and
    // the other cells of the new row read as 0 or empty.
    if (oldRows < rows) {
      size_t bytes = 4 * (1 + static_cast<size_t>(rows) * k);
      auto* grown = static_cast<uint32_t*>(record.arena.Allocate(bytes, true));
      if (!grown) return MAT_BAD_INDEX;
      std::memset(grown, 0, bytes);
      // The old rows are copied before their block goes back to the arena. The size given back is
      // worked out from the old row count, so block[0] must always match the allocated size.
      if (block) {
        std::memcpy(grown + 1, block + 1, 4 * static_cast<size_t>(oldRows) * k);
        record.arena.GiveBack(block, 4 * (1 + static_cast<size_t>(oldRows) * k));
      }
      grown[0] = rows;
      block = grown;
      if (entry)
        entry->value = reinterpret_cast<uintptr_t>(block);
      else
        t.Insert(key, reinterpret_cast<uintptr_t>(block));
    }
    // The reference is taken after the growth, since the old block no longer belongs to the entry.
    uint32_t& cell = block[1 + static_cast<uint32_t>(index) * k + static_cast<uint32_t>(column)];
    if (textCell) {
      // A struct text cell always takes a new copy.
      uint32_t fresh = 0;
      if (value.text && *value.text) {
        fresh = record.AddValueText(value.text);
        if (!record.ValueText(fresh)) return MAT_BAD_INDEX;
      }
      cell = fresh;
    } else {
      cell = value.number;
    }
    record.modified = true;
    return MAT_OK;
  }

  // A table of this type stores keys without values: the key is added if it is new and the number
  // passed in is dropped.
  if (t.type == MAT_VOID) {
    if (!t.Find(key)) t.Insert(key, 0);
    record.modified = true;
    return MAT_OK;
  }

  CMatTable::Entry* entry = t.Find(key);
  if (t.valuesPerKey > 1) {
    if (index < 0 || index >= t.valuesPerKey) return MAT_BAD_INDEX;
    uint32_t* cells = entry ? Cells(entry->value) : nullptr;
    // The array is made on the first write to a key. The entry may already exist without one, as
    // MatAddKey inserts keys with the value 0.
    if (!cells) {
      size_t bytes = 4 * static_cast<size_t>(t.valuesPerKey);
      cells = static_cast<uint32_t*>(record.arena.Allocate(bytes, true));
      if (!cells) return MAT_BAD_INDEX;
      std::memset(cells, 0, bytes);
      if (entry)
        entry->value = reinterpret_cast<uintptr_t>(cells);
      else
        entry = &t.Insert(key, reinterpret_cast<uintptr_t>(cells));
    }
    uint32_t& cell = cells[index];
    if (textCell) {
      if (!PutText(record, cell, value.text)) return MAT_BAD_INDEX;
    } else {
      cell = value.number;
    }
  } else {
    if (!entry) entry = &t.Insert(key, 0);
    if (textCell) {
      // PutText needs a 32-bit cell while the entry's value is pointer-sized, so the index goes
      // through a local and is written back on success.
      uint32_t cell = static_cast<uint32_t>(entry->value);
      if (!PutText(record, cell, value.text)) return MAT_BAD_INDEX;
      entry->value = cell;
    } else {
      entry->value = value.number;
    }
  }
  record.modified = true;
  return MAT_OK;
}

}  // namespace

void MatReportTextTooLong(CMatDatenSatz& record, CMatTableBody* table, std::string_view key) {
  std::string tableName = record.Id() + "\\";
  if (table) MatGetTableName(tableName, table);
  // A refused key may be the long text itself: its start names it.
  constexpr size_t kShown = 60;
  std::string shown(key);
  // The limit counts bytes, so the cut moves back over UTF-8 continuation bytes to avoid splitting
  // a character. If a two-byte "ü" takes bytes 59 and 60, the cut falls back from 60 to 59 and the
  // whole letter is dropped.
  if (shown.size() > kShown) {
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown = shown.substr(0, cut) + "...";
  }
  os::AfxMessageBox(MatFormat(MatTr("Der Text zum Schlüssel %s in der Tabelle %s ist zu lang und wurde nicht "
                                    "übernommen."),
                              shown, tableName),
                    os::MB_ICONEXCLAMATION);
}

int MatGetValue(uint32_t& value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  if (!table) return MAT_NOT_FOUND;
  MatFrame::Get().SelectHandle(key);
  return ReadRaw(table, key, index, column, value);
}

int MatGetValueFloat(float& value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  uint32_t raw = 0;
  int result = MatGetValue(raw, table, key, index, column);
  // The cell holds the float's bit pattern, so it is copied and not converted: 0x3F800000 becomes
  // 1.0. On failure the caller's value stays unchanged.
  if (result == MAT_OK) std::memcpy(&value, &raw, 4);
  return result;
}

int MatGetValueDouble(double& value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  float f = 0;
  int result = MatGetValueFloat(f, table, key, index, column);
  // Rounding to seven decimals removes the noise of widening a float: a stored 0.1 widens to about
  // 0.1000000015 and comes back as 0.1.
  if (result == MAT_OK) value = std::round(static_cast<double>(f) * 1e7) / 1e7;
  return result;
}

int MatGetStringPtr(const char*& text, CMatTableBody* table, MATHANDLE key, int index, int column) {
  if (!table) return MAT_NOT_FOUND;
  MatFrame::Get().SelectHandle(key);
  if (table->type == MAT_STRLINE) {
    table->EnsureBody();
    if (index > 0 || column > 0) return MAT_BAD_COLUMN;
    // This pointer leads into the table's own string and becomes invalid when that text changes.
    text = table->text.c_str();
    return MAT_OK;
  }
  CMatTable* full = static_cast<CMatTable*>(table);
  int cellType = full->type == MAT_STRINGARRAY ? MAT_STRING
                 : full->type == MAT_STRUCT    ? CellType(*full, column)
                                               : full->type;
  if (cellType < 0) return MAT_BAD_TYPE;
  if (!IsTextType(static_cast<uint32_t>(cellType))) return MAT_BAD_TYPE;
  uint32_t raw = 0;
  int result = ReadRaw(table, key, index, column, raw);
  if (result != MAT_OK) return result;
  // An empty cell returns MAT_OK without touching the pointer, so callers should set it
  // beforehand. The text is neither translated nor looked up in the language's sub-table, unlike
  // in MatGetString.
  if (raw) text = table->record->ValueText(raw);
  return MAT_OK;
}

int MatGetString(std::string& text, CMatTableBody* table, MATHANDLE key, int index, int column) {
  if (!table) return MAT_NOT_FOUND;
  MatFrame& frame = MatFrame::Get();
  frame.SelectHandle(key);
  if (table->type == MAT_STRLINE) {
    table->EnsureBody();
    if (index > 0 || column > 0) return MAT_BAD_COLUMN;
    text = table->text;
    return MAT_OK;
  }
  CMatTable* full = static_cast<CMatTable*>(table);
  int cellType = full->type == MAT_STRUCT ? CellType(*full, column) : full->type;
  if (cellType < 0 || !IsTextType(static_cast<uint32_t>(cellType))) return MAT_BAD_TYPE;
  // A sub-table for the data language takes precedence. If it is absent, or has no text for this
  // cell, the table's own text is used. The index found belongs to the sub-table's record and must
  // be resolved there.
  if (!frame.dataLanguage.empty()) {
    if (CMatTableBody* sub = table->FindSub(frame.dataLanguage); sub && sub->IsFull()) {
      uint32_t raw = 0;
      if (ReadRaw(sub, key, index, column, raw) == MAT_OK && raw) {
        if (const char* t = sub->record->ValueText(raw)) {
          text = MatTranslateValue(t);
          return MAT_OK;
        }
      }
    }
  }
  uint32_t raw = 0;
  int result = ReadRaw(table, key, index, column, raw);
  if (result != MAT_OK) return result;
  // For an empty cell the caller's string keeps its previous content although the result is
  // MAT_OK, so pass in a fresh or cleared string.
  if (raw == 0) return MAT_OK;
  const char* t = table->record->ValueText(raw);
  text = MatTranslateValue(t ? t : "");
  return MAT_OK;
}

int MatSetValue(uint32_t value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  return SetValue({false, value, nullptr}, table, key, index, column);
}

int MatSetValue(int32_t value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  // The bits are kept as they are, so -1 is stored as 0xFFFFFFFF.
  return MatSetValue(static_cast<uint32_t>(value), table, key, index, column);
}

int MatSetValue(const char* text, CMatTableBody* table, MATHANDLE key, int index, int column) {
  return SetValue({true, 0, text}, table, key, index, column);
}

int MatSetValueByType(uintptr_t value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  if (!table) return MAT_NOT_FOUND;
  // The table decides how the value is read: as the address of a zero-terminated text for text
  // cells, else as a number cut to 32 bits. IsFull is tested before the cast that CellType needs.
  bool text = table->type == MAT_STRLINE || table->type == MAT_STRINGARRAY ||
              (table->IsFull() &&
               IsTextType(static_cast<uint32_t>(CellType(static_cast<CMatTable&>(*table), column))));
  if (text) return MatSetValue(reinterpret_cast<const char*>(value), table, key, index, column);
  return MatSetValue(static_cast<uint32_t>(value), table, key, index, column);
}

int MatPutValueByType(CMatTableBody* table, MATHANDLE key, int index, int column, uintptr_t value) {
  return table && MatSetValueByType(value, table, key, index, column) == MAT_OK ? 1 : 0;
}

int MatSetValueFloat(double value, CMatTableBody* table, MATHANDLE key, int index, int column) {
  // The value is narrowed to float and its bits are stored like a number, which MatGetValueFloat
  // and MatGetValueDouble reverse.
  float f = static_cast<float>(value);
  uint32_t raw;
  std::memcpy(&raw, &f, 4);
  return MatSetValue(raw, table, key, index, column);
}

int MatPutValue(CMatTableBody* table, MATHANDLE key, int index, int column, uint32_t value) {
  return table && MatSetValue(value, table, key, index, column) == MAT_OK ? 1 : 0;
}

int MatPutValue(CMatTableBody* table, MATHANDLE key, int index, int column, const char* text) {
  return table && MatSetValue(text, table, key, index, column) == MAT_OK ? 1 : 0;
}

int MatAddKey(CMatTableBody* table, MATHANDLE key) {
  if (!table) return MAT_NOT_FOUND;
  CMatTable* full = MatFullTable(table);
  if (!full || full->type == MAT_STRINGARRAY || full->type == MAT_DWORDARRAY) return MAT_BAD_TYPE;
  if (full->record->CheckLock(true)) return MAT_READ_ONLY;
  full->EnsureValues();
  // An existing key keeps its value and the record is not marked modified. A new key in a struct
  // table has no rows until a cell is written.
  if (!full->Find(key)) {
    full->Insert(key, 0);
    full->record->modified = true;
  }
  return MAT_OK;
}

int MatHasKey(CMatTableBody* table, MATHANDLE key) {
  if (!table) return MAT_NOT_FOUND;
  CMatTable* full = MatFullTable(table);
  if (!full) return MAT_NO_KEY;
  full->EnsureValues();
  // The result is a status code, so compare it with MAT_OK instead of using it as true or false.
  return full->Find(key) ? MAT_OK : MAT_NO_KEY;
}

int MatDeleteKey(CMatTableBody* table, MATHANDLE key) {
  if (!table) return MAT_NOT_FOUND;
  CMatTable* full = MatFullTable(table);
  if (!full) return MAT_NO_KEY;
  if (full->record->CheckLock(true)) return MAT_READ_ONLY;
  full->EnsureValues();
  CMatTable::Entry* entry = full->Find(key);
  if (!entry) return MAT_NO_KEY;
  // The block must go back before the entry is erased, because the entry holds its address and the
  // block's first cell gives its size.
  if (full->type == MAT_STRUCT && entry->value) {
    uint32_t* block = Cells(entry->value);
    full->record->arena.GiveBack(block, 4 * (1 + static_cast<size_t>(block[0]) * full->Columns()));
  }
  full->Erase(key);
  full->record->modified = true;
  return MAT_OK;
}

MATPOS MatGetFirstKeyPos(CMatTableBody* table) {
  CMatTable* full = MatFullTable(table);
  if (!full || full->type == MAT_STRINGARRAY) return nullptr;
  full->EnsureValues();
  // A position is a one-based index disguised as a pointer, which leaves null free to mean the
  // end. Adding or deleting keys during a walk can make it stand for another entry.
  return full->entries.empty() ? nullptr : reinterpret_cast<MATPOS>(uintptr_t{1});
}

MATHANDLE MatGetNextKey(CMatTableBody* table, MATPOS& pos) {
  CMatTable* full = MatFullTable(table);
  size_t i = reinterpret_cast<uintptr_t>(pos);
  if (!full || i == 0 || i > full->entries.size()) {
    pos = nullptr;
    return 0;
  }
  MATHANDLE key = full->entries[i - 1].key;
  // The position moves on before the key is returned. With three entries it goes 1, 2, 3 and then
  // null, so loops test it before each call.
  pos = i < full->entries.size() ? reinterpret_cast<MATPOS>(i + 1) : nullptr;
  return key;
}

int MatGetTextField(std::string& text, CMatTableBody* table, MATHANDLE key, int index, int field,
                    char separator) {
  text.clear();
  if (!table) return MAT_NOT_FOUND;
  // Field 0 takes the part of the table's name after the first dash, "def" for "abc-def", and is
  // empty when there is no dash.
  if (field == 0) {
    const char* n = table->Name();
    std::string_view name = n ? n : "";
    size_t dash = name.find('-');
    if (dash != std::string_view::npos) text = name.substr(dash + 1);
    return MAT_OK;
  }
  std::string value;
  int result = MatGetString(value, table, key, index, 0);
  if (result != MAT_OK) return result;
  size_t start = 0;
  // Fields count from 1. For "a;b;c" with ';' and field 2 the loop leaves start at 2, the next
  // separator is at 3, and the result is "b". Asking for field 4 gives an empty text and still
  // MAT_OK.
  for (int i = 1; i < field; ++i) {
    start = value.find(separator, start);
    if (start == std::string::npos) return MAT_OK;
    ++start;
  }
  size_t end = value.find(separator, start);
  text = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return MAT_OK;
}

int MatGetKeyTextField(std::string& text, CMatTableBody* table, MATHANDLE key, int field, char separator) {
  return MatGetTextField(text, table, key, 0, field, separator);
}

int MatGetTextFieldInt(CMatTableBody* table, MATHANDLE key, int index, int field, char separator) {
  std::string text;
  if (MatGetTextField(text, table, key, index, field, separator) != MAT_OK) return 0;
  // Digits at the start are enough, so "12 mm" gives 12. A failed lookup and a text without a
  // number both give 0.
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

double MatGetTextFieldDouble(CMatTableBody* table, MATHANDLE key, int index, int field, char separator) {
  std::string text;
  if (MatGetTextField(text, table, key, index, field, separator) != MAT_OK) return 0;
  // A decimal comma is turned into a point before parsing, so "2,5" gives 2.5.
  for (char& c : text)
    if (c == ',') c = '.';
  return std::strtod(text.c_str(), nullptr);
}
