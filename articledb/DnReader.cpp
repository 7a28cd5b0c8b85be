/*
 * Reads DATANORM version 4 and 5 files into the tables of the current data record. Load brings the
 * bytes into memory, splits them into lines, decides the version from the header and sends each
 * accepted line through ReadFields to the handler for its record type. Handlers turn texts into
 * pool handles and write cells through SetNumber, SetFloat and SetText, which take a direct path
 * where the table allows it. Line position, cursor, last main group and several look-up caches are
 * shared between handlers, so record order matters. Group texts are filled in last, and a separate
 * preview parses just the header.
 */
#include "DnReader.h"

#include "MatTextCommon.h"
#include "MatTextReader.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

using DnField = CDnReader::Field;
using K = CDnReader::Kind;

// Size of the arrays in Values. The longest table, kA5, has 27 entries; ReadFields stops at this
// limit, so a longer table would lose its tail.
constexpr size_t kMaxFields = 32;

// The record tables: fields after the record type and the processing flag.
constexpr DnField kA4[] = {{K::kTextBoth, 15}, {K::kText, 2},   {K::kText, 128}, {K::kText, 128},
                           {K::kNumber, 1},    {K::kNumber, 4}, {K::kText, 32},  {K::kNumber, 8},
                           {K::kTextLeft, 32}, {K::kText, 13},  {K::kText, 32}};
// RecordA addresses these entries by position. The kSkip entries store nothing but must stay:
// without the one at 11, the alternative number would no longer be read at position 12.
constexpr DnField kA5[] = {
    {K::kTextBoth, 15}, {K::kText, 128}, {K::kText, 128}, {K::kText, 4},  {K::kNumber, 1}, {K::kNumber, 6},
    {K::kNumber, 10},   {K::kText, 4},   {K::kText, 3},   {K::kText, 23}, {K::kText, 15},  {K::kSkip, 13},
    {K::kText, 40},     {K::kSkip, 13},  {K::kSkip, 13},  {K::kSkip, 13}, {K::kText, 15},  {K::kTextBoth, 15},
    {K::kNumber, 5},    {K::kText, 31},  {K::kText, 13},  {K::kText, 32}, {K::kNumber, 2}, {K::kSkip, 13},
    {K::kSkip, 13},     {K::kSkip, 13},  {K::kSkip, 13}};
constexpr DnField kB4[] = {{K::kTextBoth, 132}, {K::kText, 132}, {K::kText, 140}, {K::kText, 8},
                           {K::kChar, 1},       {K::kNumber, 3}, {K::kNumber, 6}, {K::kText, 15},
                           {K::kText, 32},      {K::kText, 10},  {K::kNumber, 2}, {K::kNumber, 5},
                           {K::kSkip, 4},       {K::kSkip, 17}};
constexpr DnField kC4[] = {
    {K::kText, 10}, {K::kTextBoth, 20}, {K::kNumber, 1}, {K::kNumber, 1}, {K::kNumber, 8}};
constexpr DnField kC5[] = {{K::kText, 10},  {K::kTextBoth, 20}, {K::kNumber, 1},
                           {K::kNumber, 1}, {K::kNumber, 8},    {K::kText, 40}};
constexpr DnField kG[] = {{K::kTextBoth, 260}, {K::kNumber, 2}, {K::kText, 80},
                          {K::kText, 80},      {K::kText, 80},  {K::kText, 80}};
constexpr DnField kR[] = {{K::kTextBoth, 15}, {K::kNumber, 1}, {K::kNumber, 4}, {K::kText, 120}};
constexpr DnField kS4[] = {{K::kTextBoth, 15}, {K::kText, 40}, {K::kTextBoth, 15}, {K::kText, 40}};
constexpr DnField kS5[] = {{K::kTextBoth, 15}, {K::kTextBoth, 15}, {K::kText, 40}};
// D: the article number, then per line one (v4: two) description lines.
constexpr DnField kDHead[] = {{K::kTextBoth, 15}};
constexpr DnField kDLine4[] = {{K::kNumber, 2}, {K::kChar, 1}, {K::kText, 8}, {K::kText, 64}};
// Text and reference swap places against version 4: here the text is field 2 and the reference
// field 3, there the text is field 3 and the reference field 2. RecordD picks them accordingly.
constexpr DnField kDLine5[] = {{K::kNumber, 2}, {K::kChar, 1}, {K::kText, 64}, {K::kText, 15}};
// E and T: the text number, then per line the text fields.
constexpr DnField kTHead4[] = {{K::kText, 32}};
constexpr DnField kTHead5[] = {{K::kText, 15}};
constexpr DnField kTLine4[] = {
    {K::kSkip, 32}, {K::kNumber, 2}, {K::kSkip, 132}, {K::kText, 128}, {K::kNumber, 2}};
// Continues on the same line where kTLine4 stopped. It is read when the last number of kTLine4 is
// above zero, which announces a second text.
constexpr DnField kTLine4Second[] = {{K::kSkip, 9}, {K::kText, 128}};
constexpr DnField kTLine5[] = {{K::kChar, 1}, {K::kNumber, 2}, {K::kText, 128}};

template <size_t N>
constexpr size_t Count(const DnField (&)[N]) {
  return N;
}

// Adds the text to the pool of the current record when it is not there yet, so a call can grow the
// pool. A current record must exist. Where an unknown text must not create anything, PoolHandle is
// used instead, as in RecordB.
MATHANDLE DnHandleOf(std::string_view text) {
  return MatFrame::Get().current->PoolHandleOrAdd(text);
}

// The pool texts of a record are looked up one after another: their slots load together first.
void PrefetchPoolTexts(const std::string_view (&texts)[kMaxFields], std::initializer_list<size_t> fields) {
  const MatTextIndex& index = MatFrame::Get().current->textToId;
  for (size_t i : fields)
    if (!texts[i].empty()) index.Prefetch(texts[i]);
}

bool IsStruct(CMatTableBody* table) {
  return table->type == MAT_STRUCT;
}

// Direct writes for the bulk of an import: one look-up per key and table instead of one per value.
// Only cells whose type matches are written here; everything else goes through MatSetValue.
bool TextType(int type) {
  return type == MAT_STRING || type == MAT_UNISTRING;
}

// The last struct row written per table: an article's columns are written one after another.
struct LastRow {
  const CMatTable* table = nullptr;
  MATHANDLE key = 0;
  // A raw pointer to the row's block, so it is valid only while that block stays in place in the
  // record's memory.
  uint32_t* block = nullptr;
};
LastRow g_lastRows[4];

// The cache is shared by all readers and holds table and block addresses. Load clears it before
// its first write and after its last, so that no address from one import is used in the next,
// possibly for another record.
void ForgetLastRows() {
  for (LastRow& row : g_lastRows) row = {};
}

// The cell of a key's value at an index (struct tables: row 0); created when missing. Null when the
// table has no such cell.
uint32_t* CellOf(CMatTable& t, MATHANDLE key, int index) {
  CMatDatenSatz& record = *t.record;
  if (t.type == MAT_STRUCT) {
    // A struct value is a block of 32-bit words: the row count first, then the columns of row 0.
    // With 7 columns a one-row block takes 4 * 8 = 32 bytes, and column 6 is word 7.
    uint32_t k = t.Columns();
    if (static_cast<uint32_t>(index) >= k) return nullptr;
    LastRow* last = nullptr;
    // A slot that already belongs to this table wins over a free one, even if the free one comes
    // first. When neither exists, an occupied slot is overwritten, which costs a new look-up later
    // but loses no data.
    for (LastRow& row : g_lastRows)
      if (row.table == &t || (!last && !row.table)) last = &row;
    if (!last) last = &g_lastRows[reinterpret_cast<uintptr_t>(&t) % 4];
    if (last->table == &t && last->key == key && last->block) return last->block + 1 + index;
    CMatTable::Entry* entry = t.Find(key);
    auto* block = entry ? reinterpret_cast<uint32_t*>(entry->value) : nullptr;
    // A block with a row count of 0 has no cells to write to, so it is replaced by a zeroed block
    // with one row. The old block consists of its count word, hence the 4 bytes given back.
    if (!block || block[0] == 0) {
      size_t bytes = 4 * (1 + static_cast<size_t>(k));
      auto* fresh = static_cast<uint32_t*>(record.arena.Allocate(bytes, true));
      if (!fresh) return nullptr;
      std::memset(fresh, 0, bytes);
      fresh[0] = 1;
      if (block) record.arena.GiveBack(block, 4);
      block = fresh;
      if (entry)
        entry->value = reinterpret_cast<uintptr_t>(block);
      else
        t.Insert(key, reinterpret_cast<uintptr_t>(block));
    }
    *last = {&t, key, block};
    return block + 1 + index;
  }
  CMatTable::Entry* entry = t.Find(key);
  // Here a key owns an array of valuesPerKey cells. Tables with a single value keep it in the
  // entry itself and are handled in PutDirect before this function is reached.
  if (t.valuesPerKey <= 1 || index >= t.valuesPerKey) return nullptr;
  auto* cells = entry ? reinterpret_cast<uint32_t*>(entry->value) : nullptr;
  if (!cells) {
    size_t bytes = 4 * static_cast<size_t>(t.valuesPerKey);
    cells = static_cast<uint32_t*>(record.arena.Allocate(bytes, true));
    if (!cells) return nullptr;
    std::memset(cells, 0, bytes);
    if (entry)
      entry->value = reinterpret_cast<uintptr_t>(cells);
    else
      t.Insert(key, reinterpret_cast<uintptr_t>(cells));
  }
  return cells + index;
}

// The result -1 marks a column the struct does not have; PutDirect then refuses and leaves the
// write to the general function.
int CellType(const CMatTable& t, int index) {
  if (t.type != MAT_STRUCT) return t.type;
  return static_cast<uint32_t>(index) < t.Columns()
             ? static_cast<int>(t.ColumnType(static_cast<uint32_t>(index)))
             : -1;
}

// Writes a raw number or a text index; false when the direct way does not apply.
bool PutDirect(CMatTableBody* table, MATHANDLE key, int index, uint32_t raw, bool text) {
  CMatTable* t = MatFullTable(table);
  // Array, void and bit tables do not keep one 32-bit cell per value in the way written below, and
  // values that are not loaded yet cannot be changed in memory. These cases go back to the caller,
  // which uses MatSetValue.
  if (!t || !t->valuesLoaded || t->type == MAT_STRINGARRAY || t->type == MAT_DWORDARRAY ||
      t->type == MAT_VOID || t->type == MAT_BIT || index < 0)
    return false;
  int type = CellType(*t, index);
  // A text cell holds an index of a stored text, not a number. Mixing the two would make a plain
  // number be read as a text index, so the kind of the cell must agree with the kind of the value.
  if (type < 0 || TextType(type) != text) return false;
  if (t->type != MAT_STRUCT && t->valuesPerKey == 1) {
    if (index != 0) return false;
    if (CMatTable::Entry* entry = t->Find(key))
      entry->value = raw;
    else
      t->Insert(key, raw);
  } else {
    uint32_t* cell = CellOf(*t, key, index);
    if (!cell) return false;
    *cell = raw;
  }
  t->record->modified = true;
  return true;
}

// A key of a void table.
void AddKey(CMatTableBody* table, MATHANDLE key) {
  CMatTable* t = MatFullTable(table);
  if (!t || !key) return;
  if (t->type != MAT_VOID || !t->valuesLoaded) {
    MatAddKey(table, key);
    return;
  }
  // In a void table the presence of the key is the whole information. The look-up before Insert
  // keeps a repeated key from being entered twice.
  if (!t->Find(key)) t->Insert(key, 0);
  t->record->modified = true;
}

// A value at an index: the column of row 0 in a struct table, the value index elsewhere.
void SetNumber(CMatTableBody* table, MATHANDLE key, int index, uint32_t value) {
  // A missing table or a zero key is ignored without a message. The record handlers rely on this
  // and pass optional tables without testing them first.
  if (!table || !key) return;
  if (PutDirect(table, key, index, value, false)) return;
  if (IsStruct(table))
    MatSetValue(value, table, key, 0, index);
  else
    MatSetValue(value, table, key, index, 0);
}

void SetFloat(CMatTableBody* table, MATHANDLE key, int index, double value) {
  if (!table || !key) return;
  float f = static_cast<float>(value);
  uint32_t raw;
  std::memcpy(&raw, &f, 4);
  // PutDirect tells text from non-text but not float from integer. Without the MAT_FLOAT test the
  // bit pattern of the float would land in an integer cell; other types are converted by
  // MatSetValueFloat.
  if (CMatTable* t = MatFullTable(table);
      t && CellType(*t, index) == MAT_FLOAT && PutDirect(table, key, index, raw, false))
    return;
  if (IsStruct(table))
    MatSetValueFloat(value, table, key, 0, index);
  else
    MatSetValueFloat(value, table, key, index, 0);
}

void SetText(CMatTableBody* table, MATHANDLE key, int index, std::string_view text) {
  if (!table || !key) return;
  // A single-byte code page never needs more bytes than UTF-8: short texts need no length check.
  if (text.size() <= kMatMaxTextBytes / 2) {
    // Empty text is stored as index 0. For other text the index is looked up again before it is
    // written, so a text that could not be stored falls through to MatSetValue below.
    uint32_t cell = text.empty() ? 0 : table->record->AddValueText(text);
    if ((text.empty() || table->record->ValueText(cell)) && PutDirect(table, key, index, cell, true)) return;
  }
  // The view is part of a longer line and has no terminating zero, which the C string parameter of
  // MatSetValue needs.
  const std::string copy(text);
  if (IsStruct(table))
    MatSetValue(copy.c_str(), table, key, 0, index);
  else
    MatSetValue(copy.c_str(), table, key, index, 0);
}

// Finds or creates a sub-table. A table of that name found under a different parent does not
// count, because entries would then go to the wrong group; a new one is created instead.
CMatTableBody* Sub(CMatTableBody* parent, const std::string& name, int type) {
  if (!parent) return nullptr;
  CMatTableBody* table = nullptr;
  if (MatGetTable(table, parent, name.c_str()) == MAT_OK && table && table->parent == parent) return table;
  return MatCreateTable(parent, name.c_str(), type, 1);
}

std::string TrimRight(std::string_view s) {
  size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return std::string(s.substr(0, end));
}

// The characters of a decoded line by code point (for the fixed positions of the header).
std::u32string Chars(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the length, and 0x7F >> n keeps its payload bits. The bytes C3 A4 give n
    // = 2, 0xC3 & 0x1F = 3, then 3 << 6 | 0x24 = 0xE4, one character. A sequence cut off at the
    // end of the text yields what its present bytes give.
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    out += c;
    i += n;
  }
  return out;
}

// Both ends are inclusive, so 2 to 5 gives four characters. Positions behind the end read as
// spaces, which lets a short header produce blanks instead of an invalid access.
std::string Range(const std::u32string& chars, size_t from, size_t to) {
  std::u32string part;
  for (size_t i = from; i <= to; ++i) part += i < chars.size() ? chars[i] : U' ';
  return MatToUtf8(part);
}

// What a header that is neither version 4 nor 5 holds where version 4 has its "04" (columns 124 and
// 125), and where a "04" behind the info text stands instead, for the message that refuses it.
std::string DnVersionFound(const std::u32string& chars) {
  if (chars.size() < 125)
    return MatPrintf(MatTr("Die Kopfzeile hat %d Zeichen; DATANORM 4 trägt \"04\" in Spalte 124 und 125."),
                     static_cast<int>(chars.size()));
  std::string found =
      MatPrintf(MatTr("Spalte 124 und 125 der Kopfzeile: \"%s\"; DATANORM 4 trägt dort \"04\"."),
                Range(chars, 123, 124).c_str());
  // The info text fills positions 8 to 87, so the search starts at 88 and a "04" inside the info
  // text is not reported. Positions count from 0 but the message counts columns from 1: a hit at
  // 125 is shown as columns 126 and 127.
  for (size_t at = 88; at + 1 < chars.size() && at < 1000; ++at)
    if (at != 123 && chars[at] == '0' && chars[at + 1] == '4') {
      found += MatPrintf(MatTr(" \"04\" steht in Spalte %d und %d."), static_cast<int>(at + 1),
                         static_cast<int>(at + 2));
      break;
    }
  return found;
}

// The code page a DATANORM file without byte-order mark is read in.
int DnCodePage(bool oem) {
  int page = oem ? os::kOemCodePage : os::kAnsiCodePage;
  std::string language = MatFrame::Get().dataLanguage;
  // A data language other than German overrides the OEM or ANSI choice, provided a code page is
  // known for it. Otherwise the page chosen by the flag stays.
  if (!language.empty() && !MatEqualNoCase(language, "de")) {
    int languagePage = MatLanguageCodePage(language);
    if (languagePage > 0) page = languagePage;
  }
  return page;
}

// Lines end at CR, LF or CR LF: the line from p ends before the first '\r' or '\n' (lineEnd); returns
// where the next line begins. One pass of 16 bytes at a time finds the end and whether the line is
// ASCII; it reads nothing past end (the file's mapping may end there).
const char* NextDnLine(const char* p, const char* end, const char*& lineEnd, bool& ascii) {
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  unsigned high = 0;
  const char* q = p;
  bool found = false;
  for (; end - q >= 16; q += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const auto stops = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    const auto top = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    if (stops) {
      const int at = __builtin_ctz(stops);
      // Only bytes before the line end count. With the stop at byte 5 the mask is 31, bits 0 to 4;
      // a non-ASCII byte behind the stop belongs to the next line and must not force this one
      // through decoding.
      high |= top & ((1u << at) - 1);
      q += at;
      found = true;
      break;
    }
    high |= top;
  }
  // Handles the last bytes, fewer than 16, for which a full load would read past end.
  if (!found)
    for (; q < end && *q != '\r' && *q != '\n'; ++q) high |= static_cast<unsigned char>(*q) & 0x80u;
  ascii = high == 0;
  lineEnd = q;
  if (q == end) return end;
  // CR LF is skipped as one line end. Two CR in a row are two line ends with an empty line between
  // them, and the main loop of Load stops at an empty line.
  return q + (*q == '\r' && q + 1 < end && q[1] == '\n' ? 2 : 1);
}

}  // namespace

// Holds the fields of the last ReadFields call. The texts are views into the line's storage, so
// they are valid only while Load keeps its lines. A new call overwrites the entries from 0 on, and
// whatever is needed longer must be taken out first.
struct CDnReader::Values {
  std::string_view text[kMaxFields];
  uint32_t number[kMaxFields] = {};
  char character[kMaxFields] = {};
  std::string Text(size_t i) const { return std::string(text[i]); }
};

CDnReader::CDnReader() {
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = frame.current;
  if (!record) return;
  // Looks up a top-level table in the record that was current at the start. A missing table stays
  // null, and the values meant for it are later dropped; GesammtText is the exception and is
  // created.
  auto top = [&](const char* name) -> CMatTableBody* {
    frame.MakeCurrent(record);
    CMatTableBody* table = nullptr;
    return MatGetTable(table, nullptr, name) == MAT_OK ? table : nullptr;
  };
  t_ = top("DATANORM_T");
  e_ = top("DATANORM_E");
  d_ = top("DATANORM_D");
  gesammt_ = top("GesammtText");
  if (!gesammt_) gesammt_ = MatCreateTable(nullptr, "GesammtText", MAT_STRING, 1);
  kurz_ = top("KurzText");
  lang_ = top("LangText");
  preis_ = top("Preis");
  info1_ = top("ArtikelInfo1");
  info2_ = top("ArtikelInfo2");
  rabatt_ = top("Rabattgruppen");
  montage_ = top("MontageZeit");
  strings_ = top("StringTable");
  groups_ = top("HauptWarenGruppen");
  matchcode_ = top("Matchcode");
  alternative_ = top("AlternativNr");
  units_ = top("UebersetzungEinheiten");
  const std::string& language = frame.dataLanguage;
  // With a data language set, texts go into sub-tables named after the language instead of the
  // main tables. From here on the five members point to those sub-tables, so the handlers need not
  // know about languages.
  if (!language.empty()) {
    auto languageSub = [&](CMatTableBody* parent, bool structure) -> CMatTableBody* {
      if (!parent) return nullptr;
      CMatTableBody* sub = parent->FindSub(language);
      if (sub && sub->parent == parent) return sub;
      sub = MatCreateTable(parent, language.c_str(), structure ? MAT_STRUCT : MAT_STRING, 1);
      if (!sub) return nullptr;
      // The description table needs one text and one handle column, because RecordD writes a text
      // to column 0 and a reference handle to column 1.
      if (structure) {
        const uint32_t def[] = {2, MAT_COL_TEXT, MAT_COL_HANDLE};
        MatSetStructDef(sub, def);
      }
      MatChangeTableFlags(sub, MAT_FLAG_STANDARD, 0);
      return sub;
    };
    t_ = languageSub(t_, false);
    e_ = languageSub(e_, false);
    kurz_ = languageSub(kurz_, false);
    strings_ = languageSub(strings_, false);
    d_ = languageSub(d_, true);
  }
}

namespace {

// The next ';' from a position, or the line's end: fields are a few bytes, a loop beats a call.
inline size_t NextSemicolon(std::string_view line, size_t from) {
  while (from < line.size() && line[from] != ';') ++from;
  return from;
}

}  // namespace

void CDnReader::ReadFields(const Field* fields, size_t count, Values& values) {
  const std::string_view line = line_;
  auto passField = [&] {
    size_t semicolon = NextSemicolon(line, cursor_);
    // At the end of the line the cursor stays there, so the remaining fields of a short line come
    // out empty or zero. Otherwise it moves behind the semicolon to the start of the next field.
    cursor_ = semicolon == line.size() ? semicolon : semicolon + 1;
  };
  for (size_t i = 0; i < count && i < kMaxFields; ++i) {
    const Field& field = fields[i];
    values.text[i] = {};
    values.number[i] = 0;
    values.character[i] = 0;
    switch (field.kind) {
      case K::kChar:
        if (cursor_ < line.size() && line[cursor_] != ';') values.character[i] = line[cursor_];
        passField();
        break;
      case K::kNumber: {
        uint32_t value = 0;
        // Reads digits up to the field width and stops at the first other character; passField
        // then skips the rest. "12,5" gives 12, and an empty field or one with a leading space
        // gives 0.
        for (size_t n = 0;
             n < field.width && cursor_ < line.size() && line[cursor_] >= '0' && line[cursor_] <= '9';
             ++n, ++cursor_)
          value = value * 10 + static_cast<uint32_t>(line[cursor_] - '0');
        values.number[i] = value;
        passField();
        break;
      }
      default: {
        size_t start = std::min(cursor_, line.size());
        size_t semicolon = NextSemicolon(line, start);
        size_t p = semicolon;
        // At most width characters: a field of no more bytes than that needs no counting.
        if (semicolon - start > field.width) {
          p = start;
          // Counts characters, not bytes: a step takes one byte plus the UTF-8 continuation bytes
          // (10xxxxxx) behind it, so a cut does not split a character.
          for (size_t n = 0; n < field.width && p < semicolon; ++n) {
            ++p;
            while (p < line.size() && (static_cast<unsigned char>(line[p]) & 0xC0) == 0x80) ++p;
          }
        }
        std::string_view text = line.substr(start, p - start);
        // The cursor moves behind the semicolon even if the text was cut at its width. Surplus
        // characters are dropped and do not shift the following fields.
        cursor_ = semicolon == line.size() ? semicolon : semicolon + 1;
        if (field.kind == K::kSkip) break;
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        if (field.kind == K::kTextBoth || field.kind == K::kTextLeft)
          while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        values.text[i] = text;
        break;
      }
    }
  }
}

bool DnFileBytes::Read(const std::string& path) {
  Clear();
  // Mapping the file avoids a copy; reading it into memory is the fallback when mapping fails.
  return mapped_.Map(path, SIZE_MAX) || read_.Read(path);
}

void DnFileBytes::Clear() {
  mapped_.Clear();
  read_.Clear();
}

// Returns 1 once the lines have been processed and 0 when nothing was imported: no record, a
// locked record, an unreadable or empty file, or a header that is not accepted. A wrong header is
// reported to the user, an unreadable file is not.
int CDnReader::Load(const std::string& path, bool oem) {
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = frame.current;
  if (!record || record->CheckLock(true)) return 0;
  if (!bytes_.Read(path) || bytes_.empty()) return 0;
  const std::string_view bytes = bytes_.view();
  // A byte-order mark decides, else the code page. Text in a code page is decoded line by line, and
  // only where it is not ASCII (line ends are ASCII in every code page read here).
  bool unicode = false;
  int page = 0;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    unicode = true;
    // The mark FF FE means UTF-16 with the low byte first. The whole text is converted to UTF-8 at
    // once, because line ends are searched byte by byte.
    text_ = MatToUtf8(MatDecodeText(bytes, 0));
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    unicode = true;
    text_ = os::ToUtf8(bytes.substr(3), 65001);
  } else {
    page = DnCodePage(oem);
  }
  // The converted copy in text_ now carries the lines, so the file's bytes can go. Without a
  // byte-order mark they must stay until the end, since ASCII lines are views straight into them.
  if (unicode) bytes_.Clear();
  lines_.clear();
  decodedLines_.clear();
  const std::string_view text = unicode ? std::string_view(text_) : bytes;
  const char* const end = text.data() + text.size();
  // Records are rarely shorter than this: the list of lines is made once, not doubled step by step.
  lines_.reserve(text.size() / 48 + 16);
  for (const char* p = text.data(); p < end;) {
    const char* lineEnd;
    bool ascii;
    const char* next = NextDnLine(p, end, lineEnd, ascii);
    std::string_view line(p, static_cast<size_t>(lineEnd - p));
    // lines_ keeps a view of the string added here. The container must therefore not move its
    // elements when it grows, or earlier views would point to released or moved text.
    if (!unicode && !ascii) line = decodedLines_.emplace_back(os::ToUtf8(line, page));
    lines_.push_back(line);
    p = next;
  }
  if (lines_.empty()) return 0;
  std::string_view header = lines_[0];
  if (header.empty() || header[0] != 'V') {
    MatShow(MatPrintf(MatTr("Keine Datanorm Datei! %s"), path.c_str()));
    return 0;
  }
  std::u32string chars = Chars(header.substr(0, 1024));
  // Version 5 is known by the start of the line, version 4 by "04" at positions 123 and 124
  // counted from 0. A header with neither stops the import before the record is changed.
  if (header.compare(0, 5, "V;050") == 0)
    version_ = 5;
  else if (chars.size() > 124 && chars[123] == '0' && chars[124] == '4')
    version_ = 4;
  else {
    MatShow(MatPrintf(MatTr("DATANORM Version 3 ???. Datei <%s> Laden abgebrochen"), path.c_str()) + "\n" +
            DnVersionFound(chars));
    return 0;
  }
  frame.MakeCurrent(record);
  // Room for the texts and keys to come, so the pool and the big tables do not grow step by step.
  record->textToId.reserve(record->textToId.size() + lines_.size());
  record->idToText.reserve(record->idToText.size() + lines_.size());
  size_t articles = 0;
  // Lines that start with 'A' serve as an estimate of the articles to come. It is used for
  // reserving room only, so a line that is skipped later does no harm.
  for (std::string_view line : lines_) articles += !line.empty() && line[0] == 'A';
  for (CMatTableBody* table : {kurz_, info1_, info2_, preis_, lang_, gesammt_})
    if (CMatTable* t = MatFullTable(table)) {
      t->entries.reserve(t->entries.size() + articles);
      t->index.reserve(t->index.size() + articles);
    }
  // Handles and table pointers belong to the record and to the state of its tables, so caches
  // filled by an earlier Load must not be used again.
  handles_.clear();
  mainTables_.clear();
  for (Recent& recent : recent_) recent = {};
  ForgetLastRows();
  Header(header);
  lastMainGroup_.clear();
  haveArticle_ = false;
  Values values;
  // position_ is the index of the next unread line. The loop has no step of its own because
  // handlers for D, E and T records may consume further lines through ContinuedLines.
  for (position_ = 1; position_ < lines_.size();) {
    line_ = lines_[position_++];
    // 0x1A is the end-of-file character of DOS text files. It ends the import, and so does the
    // first empty line.
    if (line_.empty() || line_[0] == '\x1A') break;
    cursor_ = 0;
    static constexpr Field kChar[] = {{K::kChar, 1}};
    ReadFields(kChar, 1, values);
    char type = values.character[0];
    // In version 5 these three types have no processing flag; their first data field follows the
    // type directly. Reading a flag here would swallow that field, so 'N' is assumed.
    if (version_ == 5 && (type == 'E' || type == 'S' || type == 'R')) {
      flag_ = 'N';
    } else {
      ReadFields(kChar, 1, values);
      flag_ = values.character[0];
    }
    // Records are imported when their flag is 'N' or empty. Lines with other flags are passed over
    // without a message.
    if (flag_ != 0 && flag_ != 'N') continue;
    // The handlers get their handles through the current record, so it is set again before each
    // dispatch.
    frame.MakeCurrent(record);
    switch (type) {
      case 'A':
        if (version_ == 4)
          ReadFields(kA4, Count(kA4), values);
        else
          ReadFields(kA5, Count(kA5), values);
        RecordA(values);
        break;
      case 'B':
        if (version_ != 4) break;
        ReadFields(kB4, Count(kB4), values);
        RecordB(values);
        break;
      case 'C':
        if (version_ == 4)
          ReadFields(kC4, Count(kC4), values);
        else
          ReadFields(kC5, Count(kC5), values);
        RecordC(values);
        break;
      case 'D':
        RecordD(line_);
        break;
      case 'E':
        if (version_ == 4) RecordText(line_, true);
        break;
      case 'T':
        RecordText(line_, false);
        break;
      case 'G':
        ReadFields(kG, Count(kG), values);
        RecordG(values);
        break;
      case 'R':
        ReadFields(kR, Count(kR), values);
        RecordR(values);
        break;
      case 'S':
        if (version_ == 4)
          ReadFields(kS4, Count(kS4), values);
        else
          ReadFields(kS5, Count(kS5), values);
        RecordS(values);
        break;
      default:
        break;
    }
  }
  ForgetLastRows();
  frame.MakeCurrent(record);
  Finish(unicode);
  // The views go first, then the strings and bytes they point to.
  lines_.clear();
  decodedLines_.clear();
  text_.clear();
  bytes_.Clear();
  return 1;
}

void CDnReader::Header(std::string_view line) {
  std::string date, info, currency, shortName;
  if (version_ == 4) {
    std::u32string chars = Chars(line.substr(0, 1024));
    auto at = [&](size_t i) -> char32_t { return i < chars.size() ? chars[i] : U' '; };
    // Day and month are copied, and the tens digit of the year selects the century. A header
    // starting "V 150399" gives 15031999 because '9' is not below '8'; "V 010605" gives 01062005.
    date = Range(chars, 2, 5) + (at(6) >= '8' ? "19" : "20") + Range(chars, 6, 7);
    info = TrimRight(Range(chars, 8, 87));
    currency = TrimRight(Range(chars, 125, 127));
  } else {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
      size_t semicolon = line.find(';', start);
      fields.push_back(line.substr(
          start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start));
      if (semicolon == std::string_view::npos) break;
      start = semicolon + 1;
    }
    auto field = [&](size_t i, size_t width) {
      return i < fields.size() ? TrimRight(fields[i].substr(0, width)) : std::string();
    };
    std::string ymd = field(3, 8);
    // Version 5 has the year first: 20050601 is turned into 01062005, the same order as in version
    // 4. A value that does not have 8 characters leaves the date empty.
    if (ymd.size() == 8) date = ymd.substr(6, 2) + ymd.substr(4, 2) + ymd.substr(0, 4);
    currency = field(4, 8);
    info = field(5, 40) + "\r\n" + field(6, 40) + "\r\n";
    shortName = field(7, 100);
  }
  auto put = [&](const char* key, const std::string& value) {
    MatSetValue(value.c_str(), strings_, DnHandleOf(key), 0, 0);
  };
  if (!strings_) return;
  put("DATANORM_DATUM", date);
  put("DATANORM_INFO", info);
  std::string existing;
  // A currency already present in the record is kept, while date and info are replaced with each
  // file.
  if (MatGetString(existing, strings_, DnHandleOf("WAEHRUNG"), 0, 0) != MAT_OK || existing.empty())
    put("WAEHRUNG", currency);
  if (version_ == 5 && !shortName.empty()) put("HERSTELLERKURZEL", shortName);
}

CMatTableBody* CDnReader::MainGroupTable(const std::string& main) {
  if (CMatTableBody* const* known = mainTables_.Find(main)) return *known;
  CMatTableBody* table = Sub(groups_, "HWG_" + main, MAT_STRING);
  // Bounds the memory of the cache. It is emptied as a whole, which is harmless because a missing
  // entry is just looked up again. A table that could not be created is not remembered, so the
  // next call tries again.
  if (mainTables_.size() > 10000) mainTables_.clear();
  if (table) mainTables_.Emplace(main, table);
  return table;
}

CMatTableBody* CDnReader::GroupTable(const std::string& main, CMatTableBody* mainTable,
                                     const std::string& group) {
  // The separator keeps pairs apart: main "1" with group "23" and main "12" with group "3" would
  // otherwise share the key "123". It also lets these keys live in the same cache as the main
  // groups.
  std::string key = main + '\x1F' + group;
  if (CMatTableBody* const* known = mainTables_.Find(key)) return *known;
  CMatTableBody* table = Sub(mainTable, "WG_" + group, MAT_VOID);
  if (mainTables_.size() > 10000) mainTables_.clear();
  if (table) mainTables_.Emplace(key, table);
  return table;
}

// Avoids a pool look-up for numbers that were just used. Slots with handle 0 are unused and do not
// match, even for an empty text.
MATHANDLE CDnReader::Recalled(std::string_view text) const {
  for (const Recent& recent : recent_)
    if (recent.handle && recent.text == text) return recent.handle;
  return 0;
}

// RecordA puts the article number in slot 0 and the long-text key in slot 1. A following B record
// finds the first again, a following T record the second.
void CDnReader::Remember(size_t slot, std::string_view text, MATHANDLE handle) {
  recent_[slot].text.assign(text);
  recent_[slot].handle = handle;
}

MATHANDLE CDnReader::Cached(std::string_view text) {
  // Handle 0 stands for no text, so an empty field does not add an empty entry to the pool.
  if (text.empty()) return 0;
  if (const MATHANDLE* known = handles_.Find(text)) return *known;
  MATHANDLE handle = DnHandleOf(text);
  if (handles_.size() > 10000) handles_.clear();
  handles_.Emplace(text, handle);
  return handle;
}

void CDnReader::EnterGroups(MATHANDLE article, const std::string& main, const std::string& group,
                            const std::string& groupText, bool withText) {
  if (main.empty()) return;
  CMatTableBody* mainTable = MainGroupTable(main);
  if (!mainTable) return;
  if (!group.empty()) {
    if (CMatTableBody* groupTable = GroupTable(main, mainTable, group)) AddKey(groupTable, article);
  }
  // The main-group table holds one text per article. Version 4 passes no text, so the entry is
  // made empty here and may be filled by FillGroupTexts at the end.
  SetText(mainTable, article, 0, withText ? groupText : std::string());
  SetNumber(info2_, article, 1, Cached("HWG_" + main));
}

void CDnReader::RecordA(Values& v) {
  if (version_ == 4)
    PrefetchPoolTexts(v.text, {0, 10});
  else
    PrefetchPoolTexts(v.text, {0, 10, 12, 17, 21});
  MATHANDLE article = DnHandleOf(v.text[0]);
  Remember(0, v.text[0], article);
  if (!article) return;
  haveArticle_ = true;
  bool v4 = version_ == 4;
  // The two versions order their fields differently; these positions refer to kA4 or kA5. The
  // lines up to the discount group can then serve both versions.
  size_t s1 = v4 ? 2 : 1, s2 = v4 ? 3 : 2, unit = v4 ? 6 : 3, flag = 4, priceUnit = 5, price = v4 ? 7 : 6,
         discount = v4 ? 8 : 7;
  shortText_.assign(v.text[s1]);
  if (!v.text[s2].empty()) shortText_.append("\r\n").append(v.text[s2]);
  SetText(kurz_, article, 0, shortText_);
  SetNumber(info1_, article, 0, v.number[flag]);
  uint32_t priceUnitValue = v.number[priceUnit];
  // Version 4 carries a code from 0 to 3 that stands for 1, 10, 100 or 1000; an unknown code
  // counts as 1. Version 5 carries the quantity itself.
  if (v4)
    priceUnitValue = priceUnitValue == 1 ? 10 : priceUnitValue == 2 ? 100 : priceUnitValue == 3 ? 1000 : 1;
  SetNumber(info1_, article, 1, priceUnitValue);
  MATHANDLE unitHandle = Cached(v.text[unit]);
  // If the record has a translation for the unit, its handle replaces the one from the file;
  // otherwise the unit is stored as read.
  if (unitHandle && units_) {
    uint32_t translated = 0;
    if (MatGetValue(translated, units_, unitHandle, 0, 0) == MAT_OK && translated) unitHandle = translated;
  }
  SetNumber(info1_, article, 2, unitHandle);
  // Prices come as whole hundredths: 1250 is stored as 12.5. A price of 0 is not written, so a
  // price already in the record survives.
  if (v.number[price] > 0 && preis_) SetFloat(preis_, article, 0, v.number[price] / 100.0);
  SetNumber(info1_, article, 3, Cached(v.text[discount]));
  if (v4) {
    SetNumber(info2_, article, 6, static_cast<uint32_t>(std::atoi(v.Text(1).c_str())));
    std::string main = v.Text(9);
    // An article without a main group is filed under its discount group. The name is kept in
    // lastMainGroup_ because the group itself arrives with the following B record, which does not
    // name a main group.
    if (main.empty()) main = v.Text(discount);
    lastMainGroup_ = main;
    EnterGroups(article, main, {}, {}, false);
    std::string longKey = v.Text(10);
    // The key counts only if it starts with a printable character. A field with leading blanks is
    // ignored because kText fields are trimmed on the right only.
    if (!longKey.empty() && static_cast<unsigned char>(longKey[0]) > ' ' && lang_) {
      MATHANDLE text = DnHandleOf(longKey);
      Remember(1, longKey, text);
      SetNumber(lang_, article, 0, text);
    }
  } else {
    std::string matchcode = v.Text(10);
    if (!matchcode.empty()) {
      MATHANDLE code = DnHandleOf(matchcode);
      SetNumber(info2_, article, 0, code);
      AddKey(matchcode_, code);
      SetNumber(info1_, article, 6, code);
    }
    std::string alternative = v.Text(12);
    // Version 5 links the alternative number to the article in one direction; RecordB writes both
    // directions.
    if (!alternative.empty() && alternative_) SetNumber(alternative_, DnHandleOf(alternative), 0, article);
    if (!v.text[16].empty()) SetText(info2_, article, 2, v.text[16]);
    if (!v.text[17].empty()) SetNumber(info2_, article, 3, DnHandleOf(v.Text(17)));
    // An empty or zero field becomes 1.
    SetNumber(info1_, article, 5, std::max<uint32_t>(1, v.number[18]));
    if (!v.text[19].empty()) SetText(info2_, article, 5, v.text[19]);
    SetNumber(info2_, article, 6, static_cast<uint32_t>(std::atoi(v.Text(20).c_str())));
    std::string longKey = v.Text(21);
    if (!longKey.empty() && static_cast<unsigned char>(longKey[0]) > ' ' && lang_) {
      MATHANDLE text = DnHandleOf(longKey);
      Remember(1, longKey, text);
      SetNumber(lang_, article, 0, text);
    }
    SetNumber(info1_, article, 4, v.number[22]);
    EnterGroups(article, v.Text(8), v.Text(9), v.Text(19), true);
  }
  // Removes the article's entry in GesammtText, so a text kept there from before does not outlast
  // the new article data.
  if (gesammt_) MatDeleteKey(gesammt_, article);
}

void CDnReader::RecordB(Values& v) {
  if (!haveArticle_) return;
  PrefetchPoolTexts(v.text, {0, 1, 2, 8});
  MATHANDLE article = Recalled(v.text[0]);
  // PoolHandle does not add the number. A B record for an unknown number is therefore skipped
  // instead of creating a key without an article.
  if (!article) article = MatFrame::Get().current->PoolHandle(v.text[0]);
  if (!article) return;
  std::string matchcode = v.Text(1);
  if (!matchcode.empty()) {
    MATHANDLE code = DnHandleOf(matchcode);
    SetNumber(info2_, article, 0, code);
    AddKey(matchcode_, code);
    SetNumber(info1_, article, 6, code);
  }
  std::string alternative = v.Text(2);
  if (!alternative.empty() && alternative_) {
    MATHANDLE alt = DnHandleOf(alternative);
    SetNumber(alternative_, article, 0, alt);
    SetNumber(alternative_, alt, 0, article);
  }
  if (!v.text[3].empty()) SetText(info2_, article, 5, v.text[3]);
  if (!v.text[7].empty()) SetText(info2_, article, 2, v.text[7]);
  std::string picture = v.Text(8);
  // The file extension is cut off regardless of case: "4711.tif" becomes "4711". Other extensions
  // stay part of the name.
  if (picture.size() >= 4 && MatEqualNoCase(std::string_view(picture).substr(picture.size() - 4), ".TIF"))
    picture.resize(picture.size() - 4);
  if (!picture.empty()) SetNumber(info2_, article, 3, DnHandleOf(picture));
  std::string group = v.Text(9);
  // The group is placed under the main group of the last A record, so a B record must come after
  // its own A record and before the next one.
  if (!group.empty() && !lastMainGroup_.empty()) {
    if (CMatTableBody* mainTable = MainGroupTable(lastMainGroup_))
      if (CMatTableBody* groupTable = GroupTable(lastMainGroup_, mainTable, group))
        AddKey(groupTable, article);
    SetNumber(info2_, article, 4, Cached(group));
  }
  // These two are written even when the fields are empty, in which case existing values become 0.
  SetNumber(info1_, article, 4, v.number[10]);
  SetNumber(info1_, article, 5, v.number[11]);
}

void CDnReader::RecordC(Values& v) {
  std::string code = v.Text(0);
  bool known = version_ == 4 ? code == "ARBEIT-1" : (code == "ARBS" || code == "ARBA");
  if (!known || v.number[2] != 2 || !montage_) return;
  MATHANDLE article = DnHandleOf(v.Text(1));
  if (!article) return;
  double value = v.number[4];
  uint32_t unit = v.number[3];
  // Converts to minutes by unit code. Code 1 turns 250 into 250 / 10 * 0.6 = 15, code 3 turns 1500
  // into 1500 / 1000 * 60 = 90, and other codes turn 150 into 15. value is a double, so no digits
  // are lost in the divisions.
  double minutes = unit == 1 ? value / 10 * 0.6 : unit == 3 ? value / 1000 * 60 : value / 10;
  SetFloat(montage_, article, 0, minutes);
  SetNumber(montage_, article, 1, version_ == 5 ? DnHandleOf(v.Text(5)) : 0);
}

// Collects the first line and the lines directly behind it that repeat its start up to the cursor,
// for example "D;N;4711;". The caller must have read the head fields so that the cursor stands
// behind them. The result is a shared buffer, valid until the next call.
const std::vector<std::string_view>& CDnReader::ContinuedLines(std::string_view first) {
  std::vector<std::string_view>& lines = continued_;
  lines.assign(1, first);
  std::string_view prefix = first.substr(0, cursor_);
  // If the line ends with the number, no semicolon closes the prefix. "D;N;4711" would then also
  // match a line for article 47110, so nothing is collected.
  if (prefix.empty() || prefix.back() != ';') return lines;
  while (position_ < lines_.size()) {
    std::string_view next = lines_[position_];
    if (next.empty() || next[0] == '\x1A' || next.compare(0, prefix.size(), prefix) != 0) break;
    lines.push_back(next);
    // Moves the main loop past the line as well, so that it is not handled a second time.
    ++position_;
  }
  return lines;
}

void CDnReader::RecordD(std::string_view first) {
  // position_ already points behind the current line, which makes it the line's number counted
  // from 1. It must be taken before ContinuedLines moves on.
  size_t lineNumber = position_;
  Values v;
  ReadFields(kDHead, Count(kDHead), v);
  std::string number = v.Text(0);
  MATHANDLE article = DnHandleOf(number);
  size_t prefixEnd = cursor_;
  const std::vector<std::string_view>& lines = ContinuedLines(first);
  struct SatzD {
    uint32_t line;
    char kind;
    std::string text;
    std::string reference;
  };
  std::vector<SatzD> items;
  for (std::string_view line : lines) {
    line_ = line;
    cursor_ = prefixEnd;
    if (version_ == 4) {
      ReadFields(kDLine4, Count(kDLine4), v);
      items.push_back({v.number[0], v.character[1], v.Text(3), v.Text(2)});
      // A version 4 line can hold two items. If the number behind the first item is above 0, it is
      // the line number of the second, and the rest of that item follows.
      static constexpr Field kNumber2[] = {{K::kNumber, 2}};
      ReadFields(kNumber2, 1, v);
      if (v.number[0] > 0) {
        uint32_t second = v.number[0];
        static constexpr Field kRest[] = {{K::kChar, 1}, {K::kText, 8}, {K::kText, 64}};
        ReadFields(kRest, Count(kRest), v);
        items.push_back({second, v.character[0], v.Text(2), v.Text(1)});
      }
    } else {
      ReadFields(kDLine5, Count(kDLine5), v);
      items.push_back({v.number[0], v.character[1], v.Text(2), v.Text(3)});
    }
  }
  if (!article || !d_) return;
  std::vector<std::pair<std::string, MATHANDLE>> rows;
  for (size_t i = 0; i < items.size();) {
    const SatzD& item = items[i++];
    // A 'T' item becomes a row without text whose handle refers to the text number.
    if (item.kind == 'T') {
      rows.push_back({std::string(), DnHandleOf(item.reference)});
    } else if (item.kind == 'E') {
      std::string text = item.text;
      uint32_t last = item.line;
      // 'E' items are joined without a line break as long as the reference stays the same and the
      // line numbers rise. A number that does not rise starts a new row.
      while (i < items.size() && items[i].kind == 'E' && items[i].line > last &&
             items[i].reference == item.reference) {
        text += items[i].text;
        last = items[i++].line;
      }
      rows.push_back({text, DnHandleOf(item.reference)});
    } else {
      std::string text = item.text + "\r\n";
      uint32_t last = item.line;
      // Free text is joined with line breaks: 'F' items numbered 1, 2, 3 make one row, and another
      // item numbered 1 behind them starts the next. A row of this sort has handle 0.
      while (i < items.size() && items[i].kind == 'F' && items[i].line > last) {
        text += items[i].text + "\r\n";
        last = items[i++].line;
      }
      rows.push_back({text, 0});
    }
  }
  // An article's rows are one block of the record's memory.
  size_t maxRows =
      (MatArena::kBlockPayload / 4 - 1) / static_cast<size_t>(std::max(1, MatGetColumnCount(d_, 0)));
  // The limit reserves one word for the row count and one word per column of each row. Rows beyond
  // it are cut off and the user is told, with the line number of the first D line.
  if (rows.size() > maxRows) {
    MatShow(
        MatPrintf(MatTr("Zeile %zu: Der Artikel %s hat %zu Textzeilen, übernommen werden die ersten %zu."),
                  lineNumber, number.c_str(), rows.size(), maxRows));
    rows.resize(maxRows);
  }
  for (size_t row = 0; row < rows.size(); ++row) {
    MatSetValue(rows[row].first.c_str(), d_, article, static_cast<int>(row), 0);
    MatSetValue(rows[row].second, d_, article, static_cast<int>(row), 1);
  }
}

void CDnReader::RecordText(std::string_view first, bool e) {
  Values v;
  if (version_ == 4)
    ReadFields(kTHead4, Count(kTHead4), v);
  else
    ReadFields(kTHead5, Count(kTHead5), v);
  // The view is kept because ReadFields overwrites v.text[0] for each following line. It still
  // points into the first line, which stays in memory during Load.
  const std::string_view number = v.text[0];
  size_t prefixEnd = cursor_;
  const std::vector<std::string_view>& lines = ContinuedLines(first);
  std::string& text = textBuffer_;
  text.clear();
  for (std::string_view line : lines) {
    line_ = line;
    // The lines share their head up to this position, so reading starts behind it.
    cursor_ = prefixEnd;
    if (version_ == 4) {
      ReadFields(kTLine4, Count(kTLine4), v);
      text.append(v.text[3]).append("\r\n");
      if (v.number[4] > 0) {
        ReadFields(kTLine4Second, Count(kTLine4Second), v);
        text.append(v.text[1]).append("\r\n");
      }
    } else {
      ReadFields(kTLine5, Count(kTLine5), v);
      std::string_view part = v.text[2];
      // Version 5 lines whose first character is '0' are limited to 70 characters; others keep the
      // full field width.
      if (v.character[0] == '0' && part.size() > 70) {
        // Cut after 70 characters, not bytes.
        size_t p = 0;
        for (size_t n = 0; n < 70 && p < part.size(); ++n) {
          ++p;
          while (p < part.size() && (static_cast<unsigned char>(part[p]) & 0xC0) == 0x80) ++p;
        }
        part = part.substr(0, p);
      }
      text.append(part).append("\r\n");
    }
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) text.pop_back();
  CMatTableBody* table = e ? e_ : t_;
  MATHANDLE key = Recalled(number);
  if (!key) key = DnHandleOf(number);
  if (table && key) SetText(table, key, 0, text);
}

void CDnReader::RecordG(Values& v) {
  MATHANDLE article = DnHandleOf(v.Text(0));
  if (!article) return;
  std::string kind = v.Text(2);
  // The kind selects the table: "2" leads to GRAFIK2, and an empty kind to GRAFIK1A.
  std::string name = kind.empty() ? "GRAFIK1A" : "GRAFIK" + kind;
  CMatDatenSatz* record = MatFrame::Get().current;
  CMatTableBody* table = record->FindTop(name);
  if (!table) {
    table = MatCreateTable(nullptr, name.c_str(), MAT_STRUCT, 1);
    if (!table) return;
    const uint32_t def[] = {2, MAT_COL_TEXT, MAT_COL_TEXT};
    MatSetStructDef(table, def);
    MatChangeTableFlags(table, MAT_FLAG_STANDARD, 0);
    MatSetTableComment(table, "[0] Dateiname\r\n[1] Kurzbezeichnung");
  }
  // A table of that name with another type cannot take the two columns, so the record is dropped
  // and the table stays as it is.
  if (table->type != MAT_STRUCT) return;
  std::string file = v.Text(3);
  std::string extension = v.Text(4);
  // Appends the extension unless the name already ends with it: "4711" with "tif" becomes
  // "4711.tif", and "4711.tif" stays. An empty extension matches any name and adds nothing.
  if (file.size() < extension.size() ||
      file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
    file += "." + extension;
  MatSetValue(file.c_str(), table, article, 0, 0);
  MatSetValue(v.Text(5).c_str(), table, article, 0, 1);
}

void CDnReader::RecordR(Values& v) {
  MATHANDLE group = DnHandleOf(v.Text(0));
  if (!group || !rabatt_) return;
  uint32_t kind = v.number[1];
  double value = v.number[2];
  // Kind 1 is a discount in hundredths of a percent: 2550 means 25.5 % and gives the factor 1 -
  // 0.255 = 0.745. Other kinds are factors in thousandths, so 800 gives 0.8.
  double factor = kind == 1 ? 1 - (value / 100) / 100 : value / 1000;
  SetNumber(rabatt_, group, 0, kind);
  SetFloat(rabatt_, group, 1, factor);
  if (!v.text[3].empty()) SetText(rabatt_, group, 2, v.text[3]);
}

void CDnReader::RecordS(Values& v) {
  std::string main = v.Text(0), mainText, group, groupText;
  if (version_ == 4) {
    mainText = v.Text(1);
    group = v.Text(2);
    groupText = v.Text(3);
  } else {
    // A version 5 record describes either a main group or a group and has one text. An empty group
    // field makes it the main group's text.
    group = v.Text(1);
    (group.empty() ? mainText : groupText) = v.Text(2);
  }
  if (main.empty()) return;
  CMatTableBody* mainTable = MainGroupTable(main);
  if (groupText.empty()) {
    if (!mainText.empty() && strings_)
      MatSetValue(mainText.c_str(), strings_, DnHandleOf("HWG_" + main), 0, 0);
    return;
  }
  if (mainTable && !group.empty()) Sub(mainTable, "WG_" + group, MAT_VOID);
  if (strings_) MatSetValue(groupText.c_str(), strings_, DnHandleOf("WG_" + group), 0, 0);
}

// Main-group entries without text take column 5 of their article's "ArtikelInfo2" row.
static void FillGroupTexts(CMatTableBody* groups, CMatTableBody* info2Body) {
  CMatTable* info2 = MatFullTable(info2Body);
  // Copying needs a text column 5 in a struct table; with a different layout block[1 + 5] below
  // would be a foreign value or lie outside the row.
  if (!groups || !info2 || info2->type != MAT_STRUCT || info2->Columns() <= 5 ||
      info2->ColumnType(5) != MAT_COL_TEXT)
    return;
  info2->EnsureValues();
  CMatDatenSatz& record = *info2->record;
  std::vector<const uint32_t*> rows;
  for (auto& sub : groups->subTables) {
    CMatTable* mainTable = MatFullTable(sub.get());
    // In these tables the entry's value is itself the text index, which is what the loops below
    // read and replace. Other sub-tables are passed over.
    if (!mainTable || mainTable->type != MAT_STRING || mainTable->valuesPerKey != 1) continue;
    mainTable->EnsureValues();
    // The rows are found first, their index slots fetched a few keys ahead, then their blocks read
    // a few rows ahead: each look-up is a cache miss otherwise.
    std::vector<CMatTable::Entry>& entries = mainTable->entries;
    constexpr size_t kAhead = 16;
    // The vector is reused between groups, and assign resets it. A null stays where an entry
    // already has a text or the article has no row.
    rows.assign(entries.size(), nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i + kAhead < entries.size()) info2->Prefetch(entries[i + kAhead].key);
      const char* text = record.ValueText(static_cast<uint32_t>(entries[i].value));
      if (text && *text) continue;
      if (CMatTable::Entry* row = info2->Find(entries[i].key))
        rows[i] = reinterpret_cast<const uint32_t*>(row->value);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i + kAhead < entries.size() && rows[i + kAhead]) __builtin_prefetch(rows[i + kAhead]);
      CMatTable::Entry& entry = entries[i];
      const uint32_t* block = rows[i];
      // A block without rows has no column to read.
      if (!block || block[0] == 0) continue;
      uint32_t page = block[1 + 5];
      const char* pageText = record.ValueText(page);
      if (pageText && *pageText) {
        entry.value = record.AddValueText(pageText);  // a copy: cells never share a text
        record.modified = true;
      }
    }
  }
}

void CDnReader::Finish(bool unicode) {
  CMatDatenSatz* record = MatFrame::Get().current;
  // Set when the file had a byte-order mark; it is not reset by later files.
  if (unicode) record->newerFormat = true;
  FillGroupTexts(groups_, info2_);
}

bool DnPreviewHeader(const std::string& path, std::string& date, std::string& info) {
  // The defaults stay in place when the function returns false, so the dialog shows the error text
  // without further checks.
  date = "??.??.??";
  info = MatTr("Keine DATANORM-Datei oder beschädigt");
  std::string bytes;
  if (!os::ReadFile(path, bytes)) return false;
  std::u32string chars;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    // The 258 bytes are the 2-byte mark and 128 UTF-16 units, the length the preview looks at.
    chars = MatDecodeText(bytes.substr(0, 258), 0);
  } else {
    int page = 1252;
    std::string language = MatFrame::Get().dataLanguage;
    if (!language.empty() && MatLanguageCodePage(language) > 0) page = MatLanguageCodePage(language);
    chars = MatDecodeText(bytes.substr(0, 512), page);
  }
  if (chars.size() > 128) chars.resize(128);
  size_t end = chars.find_first_of(U"\r\n");
  if (end != std::u32string::npos) chars.resize(end);
  auto at = [&](size_t i) { return i < chars.size() ? chars[i] : U' '; };
  if (chars.size() >= 8 && chars[0] == 'V' && chars[1] == ' ') {
    // Shows the two-digit year as it stands: "V 150399" becomes 15.03.99.
    date = MatToUtf8(std::u32string{at(2), at(3), '.', at(4), at(5), '.', at(6), at(7)});
    info = TrimRight(MatToUtf8(chars.substr(8, 80)));  // the header's info field
    return true;
  }
  if (chars.compare(0, 5, U"V;050") == 0 && chars.size() >= 16) {
    // Works on fixed positions: in "V;050;A;20050601;" the date begins at position 8, which gives
    // 01.06.2005.
    date = MatToUtf8(std::u32string{at(14), at(15), '.', at(12), at(13), '.', at(8), at(9), at(10), at(11)});
    std::u32string field;
    size_t n = 0, i = 0;
    // Skips five semicolons to reach field 5 counted from 0, the one Header uses as the first info
    // line.
    for (; i < chars.size() && n < 5; ++i)
      if (chars[i] == ';') ++n;
    for (; i < chars.size() && chars[i] != ';'; ++i) field += chars[i];
    info = MatToUtf8(field);
    return true;
  }
  return false;
}

void MatImportDatanormFiles(MATHANDLE handle, const char* path, int option) {
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = frame.SelectHandle(handle);
  if (!record || !path) return;
  if (record->CheckLock(true)) {
    MatShow(MatTr("MMD ist Schreibgeschützt."));
    return;
  }
  std::string base(path);
  // The last three characters are taken as the extension: "DATANORM.001" leaves "DATANORM.", from
  // which the WRG and RAB names are built. Either file may be absent, as Load then returns 0
  // without a message.
  std::string stem = base.size() >= 3 ? base.substr(0, base.size() - 3) : std::string();
  for (const std::string& file : {stem + "WRG", stem + "RAB", base}) {
    frame.MakeCurrent(record);
    CDnReader reader;
    reader.Load(file, option != 0);
  }
  frame.MakeCurrent(record);
  // Runs once more over the record after the files. It also covers the case where the last file
  // was not loaded and its reader did not get as far as Finish.
  FillGroupTexts(record->FindTop("HauptWarenGruppen"), record->FindTop("ArtikelInfo2"));
}

std::vector<std::string> DnImportFiles(const std::string& chosen) {
  std::string resolved = os::ResolvePath(chosen);
  std::string folder = MatFolderOf(resolved);
  std::string name = resolved.substr(folder.size());
  size_t dot = name.find_last_of('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  std::vector<std::string> first, rest;
  std::error_code error;
  // The error_code form makes a folder that cannot be opened give an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    std::string candidate = entry.path().filename().string();
    // Accepts names made of the same stem, a dot and three more characters, ignoring case in the
    // stem. For "DATANORM.001" this takes DATANORM.002 but not DATANORM2.001.
    if (candidate.size() != stem.size() + 4 || candidate[stem.size()] != '.' ||
        !MatEqualNoCase(std::string_view(candidate).substr(0, stem.size()), stem))
      continue;
    std::string extension = candidate.substr(stem.size() + 1);
    (MatEqualNoCase(extension, "wrg") ? first : rest).push_back(folder + candidate);
  }
  // The order of a directory listing is unspecified, so both lists are sorted. The WRG file comes
  // first, for example DATANORM.WRG, DATANORM.001, DATANORM.002, DATANORM.RAB.
  std::sort(first.begin(), first.end());
  std::sort(rest.begin(), rest.end());
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}
