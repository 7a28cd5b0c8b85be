#include "MatTextTable.h"

#include "MatTextCommon.h"
#include "MatTextReader.h"
#include "NumString.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <cstring>
#include <stdexcept>
#include <unordered_set>

namespace {

CMatTextReader& CurrentTextReader() {
  return *CMatTextReader::Current();
}

std::string TableName(CMatTableBody* table) {
  const char* name = table->Name();
  return name ? name : "";
}

// A single-valued bit set is written " 0x" and 32 binary digits; anything else reads as an integer.
uint32_t ReadBits(CMatTextReader& reader) {
  reader.SkipBlanks();
  if (reader.LooksAt("0x") || reader.LooksAt("0X")) {
    bool binary = true;
    for (size_t i = 0; i < 32 && binary; ++i) {
      char32_t c = reader.Peek(2 + i);
      binary = c == '0' || c == '1';
    }
    char32_t after = reader.Peek(34);
    bool hexAfter = (after >= '0' && after <= '9') || ((after | 0x20) >= 'a' && (after | 0x20) <= 'f');
    if (binary && !hexAfter) {
      uint32_t value = 0;
      for (size_t i = 0; i < 32; ++i) value = (value << 1) | static_cast<uint32_t>(reader.Peek(2 + i) - '0');
      reader.Skip(34);
      reader.SkipBlanks();
      if (reader.Peek() == ',') reader.Advance();
      return value;
    }
  }
  return static_cast<uint32_t>(reader.ReadInt());
}

uint32_t FloatBits(float value) {
  uint32_t raw;
  std::memcpy(&raw, &value, 4);
  return raw;
}

float BitsFloat(uint32_t raw) {
  float value;
  std::memcpy(&value, &raw, 4);
  return value;
}

std::string Bits(uint32_t value) {
  std::string out = " 0x";
  for (int bit = 31; bit >= 0; --bit) out += (value >> bit) & 1 ? '1' : '0';
  return out;
}

std::string Item(const char* text) {
  return std::string("(*") + (text ? text : "") + "*)";
}

// The "#include" of a table: the first run of non-blank characters behind the word.
std::string FirstRun(const std::string& rest) {
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  size_t end = rest.find_first_of(" \t", start);
  return rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class TableReader {
 public:
  TableReader(CMatTableBody* table, int depth) : table_(table), full_(MatFullTable(table)), depth_(depth) {}

  // 0 go on, 1 the block is closed, -1 failure.
  int Word(const std::string& word);
  bool Body(bool lineReady);

 private:
  int SubTable();
  int Include();
  void StrucDef();
  void HashTableSize();
  void KeyLine();
  void StructValue(MATHANDLE key, const std::string& keyText, CMatTable::Entry* existing);
  uint32_t ReadCell(int type, bool binaryBits, const std::string& keyText);
  MATHANDLE HandleOf(const std::string& text);
  // A text read for the table that the file cannot hold is refused with its message and emptied.
  void Measure(std::string& text, const std::string& keyText);

  CMatTableBody* table_;
  CMatTable* full_;
  int depth_;
  std::unordered_set<MATHANDLE> seen_;
};

bool TableReader::Body(bool lineReady) {
  CMatTextReader* reader = CMatTextReader::Current();
  for (bool first = true;; first = false) {
    if (!(first && lineReady)) reader->NextLine();
    if (reader->IsEndOfText()) return true;
    reader->SkipBlanks();
    if (reader->AtLineEnd() || reader->Peek() == ';') continue;
    int result = Word(reader->ReadWord());
    if (result == 1) return true;
    if (result < 0) return false;
    reader = CMatTextReader::Current();
  }
}

int TableReader::Word(const std::string& word) {
  CMatTextReader& reader = CurrentTextReader();
  CMatDatenSatz& record = *table_->record;
  if (word == "[MMTB]") return SubTable();
  if (word == "[Ende_MMTB]") {
    if (full_ && full_->defaultItem && !full_->Find(full_->defaultItem)) {
      const char* item = record.PoolText(full_->defaultItem);
      if (!table_->FindSub(item ? item : ""))
        MatShow(MatPrintf("Tabelle <%s> hat den defaultitem %s nicht", TableName(table_).c_str(),
                          item ? item : ""),
                os::MB_ICONINFORMATION);
    }
    return 1;
  }
  if (word == "[Ende]") {
    MatShow(MatPrintf("Tabelle <%s> ist nicht mit [Ende_MMTB] abgeschlossen", TableName(table_).c_str()),
            os::MB_ICONINFORMATION);
    return 1;
  }
  if (word == "#include") return Include();
  if (word == "#define") {
    std::string rest = reader.RestOfLine();
    std::string name = FirstRun(rest);
    size_t at = rest.find(name) + name.size();
    std::string text = FirstRun(rest.substr(at));
    if (!name.empty()) CNumString::DefineMacro(name.c_str(), text.c_str());
    return 0;
  }
  if (word == "#undef") {
    std::string name = reader.ReadWord();
    CNumString::UndefineMacro(name.c_str());
    return 0;
  }
  if (word == "#message") {
    MatShow(reader.ReadWord());
    return 0;
  }
  if (word == "#ifdef") {
    return MatRunConditional(true, [this](const std::string& inner) { return Word(inner); });
  }
  if (!full_) {  // a text-line table holds one item
    std::string text;
    reader.LoadString(text, true);
    Measure(text, TableName(table_));
    table_->text = text;
    record.modified = true;
    return 0;
  }
  if (word == "RegStr") {
    std::string* texts[] = {&full_->text1, &full_->text2, &full_->text3};
    for (std::string* text : texts) {
      reader.SkipBlanks();
      if (!reader.LooksAt("(*") && !reader.LooksAt("_TR(*") && !reader.LooksAt("_PTR(*")) break;
      reader.LoadString(*text, false);
      Measure(*text, word);
    }
    return 0;
  }
  if (word == "Comment") {
    reader.LoadString(full_->comment, true);
    Measure(full_->comment, word);
    return 0;
  }
  if (word == "StrucDef=") {
    if (full_->type == MAT_STRUCT) StrucDef();
    return 0;
  }
  if (word == "HashTableSize=") {
    HashTableSize();
    return 0;
  }
  if (word == "Defaultitem") {
    std::string item;
    reader.LoadString(item, false);
    full_->defaultItem = HandleOf(item);
    return 0;
  }
  KeyLine();
  return 0;
}

int TableReader::SubTable() {
  CMatTextReader& reader = CurrentTextReader();
  if (depth_ >= kMatMaxTableNesting) {
    MatShow(MatPrintf("Datei: %s, Zeile:%d Tabellen zu tief verschachtelt.", reader.FilePath().c_str(),
                      reader.LineNumber()));
    return -1;
  }
  MatTableHeader header;
  if (!MatReadTableHeader(header)) return 0;
  CMatDatenSatz& record = *table_->record;
  CMatTableBody* sub = nullptr;
  if (!header.name.empty()) {
    MATHANDLE handle = record.PoolHandle(header.name);
    for (auto& candidate : table_->subTables)
      if (handle && candidate->handle == handle) sub = candidate.get();
  }
  if (!sub && !header.name.empty())
    sub = MatCreateTable(table_, header.name.c_str(), header.type, header.count);
  if (!sub) {
    // Nothing to fill: the block is read over into a table of its own that is thrown away.
    CMatTable scratch(&record, MAT_VOID, 0, "", 1);
    TableReader skip(&scratch, depth_ + 1);
    return skip.Body(false) ? 0 : -1;
  }
  sub->EnsureBody();
  if (CMatTable* full = MatFullTable(sub)) full->EnsureValues();
  TableReader inner(sub, depth_ + 1);
  return inner.Body(false) ? 0 : -1;
}

int TableReader::Include() {
  CMatTextReader& reader = CurrentTextReader();
  std::string name = FirstRun(reader.RestOfLine());
  std::string path = MatJoinTextPath(MatTextWorkFolder(), name);
  std::string bytes;
  if (name.empty() || !MatReadIncludeBytes(path, bytes)) return 0;
  CMatTextReader included(bytes, path);
  included.outer = &reader;
  CMatTextReader::SetCurrent(&included);
  TableReader inner(table_, depth_);
  inner.seen_ = seen_;
  bool ok = inner.Body(true);
  CMatTextReader::SetCurrent(&reader);
  return ok ? 0 : -1;
}

void TableReader::StrucDef() {
  CMatTextReader& reader = CurrentTextReader();
  std::vector<uint32_t> def;
  int count = reader.ReadColumnType();
  while (!reader.AtLineEnd()) {
    int type = reader.ReadColumnType();
    if (def.size() >= 1024) break;
    def.push_back(static_cast<uint32_t>(type < 0 ? MAT_VOID : type));
    reader.SkipBlanks();
  }
  (void)count;  // the letters decide; a count that disagrees cannot describe the cells
  def.insert(def.begin(), static_cast<uint32_t>(def.size()));
  if (def[0] == 0) return;
  if (!full_->structDef.empty() || !full_->entries.empty()) {
    if (full_->structDef != def)
      MatShow(MatPrintf("%s: Zeile:%d Tabelle mit dem Typ Strukt. Unterschiedliche strukturdefinition",
                        reader.FilePath().c_str(), reader.LineNumber()));
    return;
  }
  full_->structDef = def;
}

void TableReader::HashTableSize() {
  CMatTextReader& reader = CurrentTextReader();
  int size = reader.ReadInt();
  if (!full_->entries.empty()) {
    if (!(full_->flags & MAT_FLAG_LIST))
      MatShow(MatPrintf("Tabelle <%s> HashTableSize=n, Wird ignoriert da Tabelle nicht leer ist",
                        TableName(table_).c_str()));
    return;
  }
  if (size == 1) {
    full_->flags |= MAT_FLAG_LIST;
    full_->listMode = true;
  } else {
    full_->flags &= ~MAT_FLAG_LIST;
    full_->listMode = false;
  }
}

void TableReader::KeyLine() {
  CMatTextReader& reader = CurrentTextReader();
  CMatDatenSatz& record = *table_->record;
  CMatTable& t = *full_;
  std::string keyText;
  if (t.type == MAT_STRINGARRAY || t.type == MAT_DWORDARRAY) {
    if (!reader.LoadString(keyText, t.type == MAT_STRINGARRAY)) return;
    if (t.type == MAT_STRINGARRAY) {
      Measure(keyText, TableName(table_));
      t.elements.push_back(keyText.empty() ? 0 : record.AddValueText(keyText));
    } else {
      t.elements.push_back(static_cast<uint32_t>(std::strtoul(keyText.c_str(), nullptr, 10)));
    }
    t.entryCount = static_cast<uint32_t>(t.elements.size());
    record.modified = true;
    return;
  }
  if (!reader.LoadString(keyText, false) || keyText.empty()) return;
  MATHANDLE key = HandleOf(keyText);
  if (!key) return;
  if (!seen_.insert(key).second) {
    MatShow(MatPrintf("In der Tabelle (*%s*) wird der Handle:(*%s*) mehrfach eingelesen (Zeile #%d)",
                      TableName(table_).c_str(), keyText.c_str(), reader.LineNumber()));
    return;
  }
  CMatTable::Entry* existing = t.Find(key);
  if (t.type == MAT_STRUCT) {
    StructValue(key, keyText, existing);
    return;
  }
  int n = t.valuesPerKey;
  std::vector<uint32_t> cells(static_cast<size_t>(n), 0);
  for (uint32_t& cell : cells) cell = ReadCell(t.type, n == 1, keyText);
  uintptr_t value = 0;
  if (n == 1) {
    value = cells[0];
  } else {
    auto* block = static_cast<uint32_t*>(record.arena.Allocate(4 * cells.size(), true));
    if (!block) return;
    std::memcpy(block, cells.data(), 4 * cells.size());
    value = reinterpret_cast<uintptr_t>(block);
  }
  if (existing)
    existing->value = value;
  else
    t.Insert(key, value);
  record.modified = true;
}

MATHANDLE TableReader::HandleOf(const std::string& text) {
  if (text.empty()) return 0;
  CMatDatenSatz& record = *table_->record;
  if (MATHANDLE handle = record.PoolHandle(text)) return handle;
  if (!record.FitsFile(text, nullptr)) {
    MatReportTextTooLong(record, table_, text);
    return 0;
  }
  return record.AddString(text);
}

void TableReader::Measure(std::string& text, const std::string& keyText) {
  if (table_->record->FitsFile(text, table_)) return;
  MatReportTextTooLong(*table_->record, table_, keyText);
  text.clear();
}

uint32_t TableReader::ReadCell(int type, bool binaryBits, const std::string& keyText) {
  CMatTextReader& reader = CurrentTextReader();
  switch (type) {
    case MAT_HANDLE: {
      std::string text;
      reader.LoadString(text, false);
      return HandleOf(text);
    }
    case MAT_STRING:
    case MAT_UNISTRING: {
      std::string text;
      reader.LoadString(text, true);
      Measure(text, keyText);
      return text.empty() ? 0 : table_->record->AddValueText(text);
    }
    case MAT_INT:
      return static_cast<uint32_t>(reader.ReadInt());
    case MAT_FLOAT:
      return FloatBits(reader.ReadFloat());
    case MAT_BIT:
      return binaryBits ? ReadBits(reader) : static_cast<uint32_t>(reader.ReadInt());
    default:  // nothing, or an empty item
      reader.SkipBlanks();
      if (reader.LooksAt("(*")) {
        std::string ignored;
        reader.LoadString(ignored, false);
      }
      return 0;
  }
}

void TableReader::StructValue(MATHANDLE key, const std::string& keyText, CMatTable::Entry* existing) {
  CMatTextReader& reader = CurrentTextReader();
  CMatDatenSatz& record = *table_->record;
  reader.SkipBlanks();
  char32_t open = reader.Peek();
  int rows = 1;
  bool block = false;
  if (open == '[') {
    reader.Advance();
    rows = reader.ReadInt();
    reader.SkipBlanks();
    if (reader.Peek() == ']') reader.Advance();
  } else if (open == '{') {
    rows = reader.ReadBlock();
    block = true;
  } else {
    MatShow(MatPrintf("Zeile:%d in <%s>\nTabelle mit dem Typ Strukt. Anzahl Zeilen '[x]' nicht vorhanden",
                      reader.LineNumber(), reader.FilePath().c_str()));
  }
  uint32_t k = full_->Columns();
  if (k == 0) {
    MatShow(MatPrintf("Zeile:%d Tabelle (%s) mit dem Typ Strukt. <StrucDef...> ist aber nicht angegeben.",
                      reader.LineNumber(), TableName(table_).c_str()));
    if (block)
      for (int i = 0; i < rows; ++i) reader.NextLine();
    return;
  }
  // The rows must fit one block of the record's memory.
  const int maxRows = static_cast<int>((MatArena::kBlockPayload / 4 - 1) / k);
  std::vector<uint32_t> cells;
  int read = 0;
  for (int row = 0; row < rows; ++row) {
    if (reader.IsEndOfText()) break;
    if (row < maxRows) {
      for (uint32_t c = 0; c < k; ++c)
        cells.push_back(ReadCell(static_cast<int>(full_->ColumnType(c)), true, keyText));
      ++read;
    }
    reader.SkipBlanks();
    if (reader.LooksAt("<br>"))
      reader.Skip(4);
    else if (row + 1 < rows)
      reader.NextLine();
  }
  if (block) {
    reader.NextLine();
    reader.SkipBlanks();
    if (reader.Peek() != '}') {
      MatShow(MatPrintf("Klammerung nicht richtig geschlossen in Zeile #%d", reader.LineNumber()));
      reader.NextLine();
    }
  }
  if (read == 0) return;
  size_t bytes = 4 * (1 + cells.size());
  auto* value = static_cast<uint32_t*>(record.arena.Allocate(bytes, true));
  if (!value) return;
  value[0] = static_cast<uint32_t>(read);
  std::memcpy(value + 1, cells.data(), 4 * cells.size());
  if (existing) {
    if (auto* old = reinterpret_cast<uint32_t*>(existing->value))
      record.arena.GiveBack(old, 4 * (1 + static_cast<size_t>(old[0]) * k));
    existing->value = reinterpret_cast<uintptr_t>(value);
  } else {
    full_->Insert(key, reinterpret_cast<uintptr_t>(value));
  }
  record.modified = true;
}

// The lines of one table block.
void Write(CMatTableBody* table, std::vector<std::string>& lines) {
  table->EnsureBody();
  CMatDatenSatz& record = *table->record;
  CMatTable* t = MatFullTable(table);
  if (t) t->EnsureValues();
  lines.push_back("[MMTB]");
  std::string parent = table->parent ? TableName(table->parent) : std::string();
  int count = t ? t->valuesPerKey : 1;
  lines.push_back(MatPrintf("(*%s*)(*%s*)%c,%d", TableName(table).c_str(), parent.c_str(),
                            MatTypeLetter(table->type), count));
  auto text = [&](uint32_t index) -> std::string {
    if (index == 0) return " (**)";
    const char* value = record.ValueText(index);
    if (!value) throw std::invalid_argument("string index beyond the record's string list");
    return " " + Item(value);
  };
  auto handle = [&](uint32_t h) -> std::string { return h ? " " + Item(record.PoolText(h)) : " (**)"; };
  if (!t) {
    lines.push_back(Item(table->text.c_str()));
  } else {
    lines.push_back("RegStr" + Item(t->text1.c_str()));
    lines.push_back("Comment" + Item(t->comment.c_str()));
    if (!t->structDef.empty()) {
      std::string def = MatPrintf("StrucDef=%u", t->structDef[0]);
      for (uint32_t c = 0; c < t->Columns(); ++c)
        def += MatPrintf(",%c", MatTypeLetter(static_cast<int>(t->ColumnType(c))));
      lines.push_back(def);
    }
    if (t->flags & MAT_FLAG_LIST) lines.push_back("HashTableSize=1");
    if (t->defaultItem) lines.push_back("Defaultitem" + Item(record.PoolText(t->defaultItem)));
  }
  for (auto& sub : table->subTables) Write(sub.get(), lines);
  if (t && (t->type == MAT_STRINGARRAY || t->type == MAT_DWORDARRAY)) {
    for (uint32_t element : t->elements) {
      if (t->type == MAT_STRINGARRAY)
        lines.push_back(element ? Item(record.ValueText(element)) : "(**)");
      else
        lines.push_back(MatPrintf("(*%u*)", element));
    }
  } else if (t) {
    int n = t->valuesPerKey;
    for (const CMatTable::Entry& entry : t->entries) {
      std::string line = Item(record.PoolText(entry.key));
      auto cell = [&](int i) -> uint32_t {
        if (n == 1) return static_cast<uint32_t>(entry.value);
        auto* cells = reinterpret_cast<const uint32_t*>(entry.value);
        return cells ? cells[i] : 0;
      };
      switch (t->type) {
        case MAT_HANDLE:
          for (int i = 0; i < n; ++i) line += handle(cell(i));
          break;
        case MAT_STRING:
        case MAT_UNISTRING:
          for (int i = 0; i < n; ++i) line += text(cell(i));
          break;
        case MAT_INT:
          for (int i = 0; i < n; ++i)
            line += MatPrintf(n == 1 ? " %d" : " %d ", static_cast<int32_t>(cell(i)));
          break;
        case MAT_FLOAT:
          for (int i = 0; i < n; ++i) line += MatPrintf(" %g", static_cast<double>(BitsFloat(cell(i))));
          break;
        case MAT_BIT:
          if (n == 1)
            line += Bits(cell(0));
          else
            for (int i = 0; i < n; ++i) line += MatPrintf(" %d ", static_cast<int32_t>(cell(i)));
          break;
        case MAT_STRUCT: {
          auto* block = reinterpret_cast<const uint32_t*>(entry.value);
          uint32_t rows = block ? block[0] : 0;
          uint32_t k = t->Columns();
          if (rows == 0 || k == 0) continue;
          line += MatPrintf("[%u]  ", rows);
          for (uint32_t r = 0; r < rows; ++r) {
            if (r > 0) {
              lines.push_back(line);
              line = "      ";
            }
            for (uint32_t c = 0; c < k; ++c) {
              uint32_t v = block[1 + r * k + c];
              switch (t->ColumnType(c)) {
                case MAT_HANDLE:
                  line += handle(v);
                  break;
                case MAT_STRING:
                case MAT_UNISTRING:
                  line += text(v);
                  break;
                case MAT_INT:
                  line += MatPrintf(" %d", static_cast<int32_t>(v));
                  break;
                case MAT_FLOAT:
                  line += MatPrintf(" %g ", static_cast<double>(BitsFloat(v)));
                  break;
                case MAT_BIT:
                  line += Bits(v);
                  break;
                default:
                  line += " (**)";
                  break;
              }
            }
          }
          break;
        }
        default:
          break;
      }
      lines.push_back(line);
    }
  }
  lines.push_back("[Ende_MMTB]");
  lines.push_back("");
  lines.push_back("");
}

}  // namespace

char MatTypeLetter(int type) {
  static constexpr char kLetters[] = "HCIFSBVADLU";
  return type >= 0 && type <= MAT_UNISTRING ? kLetters[type] : 'V';
}

bool MatReadTableHeader(MatTableHeader& header) {
  CMatTextReader& reader = CurrentTextReader();
  for (;;) {
    reader.NextLine();
    if (reader.IsEndOfText()) return false;
    reader.SkipBlanks();
    if (!reader.AtLineEnd() && reader.Peek() != ';') break;
  }
  reader.LoadString(header.name, false);
  reader.LoadString(header.parent, false);
  int type = reader.ReadColumnType();
  header.type = type < 0 || type > MAT_UNISTRING ? MAT_VOID : type;
  int count = reader.ReadInt();
  header.count = count < 1 ? 1 : count > kMatMaxValuesPerKey ? kMatMaxValuesPerKey : count;
  if (header.type == MAT_STRLINE) header.count = 1;
  if (header.name.find('.') != std::string::npos)
    MatShow(MatPrintf(MatTr("Tabelle <%s> enthält das '.' Zeichen. Das ist Bei TabellenNamen nicht erlaubt"),
                      header.name.c_str()));
  return true;
}

bool MatReadTableBody(CMatTableBody* table, bool lineReady) {
  if (!table || !CMatTextReader::Current()) return false;
  table->EnsureBody();
  if (CMatTable* full = MatFullTable(table)) full->EnsureValues();
  TableReader reader(table, 0);
  return reader.Body(lineReady);
}

void WriteTableText(CMatTableBody* table, std::vector<std::string>& lines) {
  if (table) Write(table, lines);
}

int MatRunConditional(bool enclosingActive, const MatLineHandler& handler) {
  CMatTextReader* reader = CMatTextReader::Current();
  std::string name = reader->ReadWord();
  int ifdefLine = reader->LineNumber();
  bool active = enclosingActive && CNumString::IsMacroDefined(name.c_str());
  int elseLine = 0;
  // Words behind the name on the "#ifdef" line belong to the block.
  reader->SkipBlanks();
  bool sameLine = !reader->AtLineEnd() && reader->Peek() != ';';
  for (;;) {
    if (!sameLine) {
      reader->NextLine();
      if (reader->IsEndOfText()) {
        MatShow(MatPrintf("Kein <#endif> gefunden für <#ifdef> aus Zeile %d in der Datei <%s>", ifdefLine,
                          reader->FilePath().c_str()));
        return -1;
      }
      reader->SkipBlanks();
      if (reader->AtLineEnd() || reader->Peek() == ';') continue;
    }
    sameLine = false;
    std::string word = reader->ReadWord();
    if (word == "#ifdef") {
      int result = MatRunConditional(active, handler);
      if (result != 0) return result;
    } else if (word == "#else") {
      if (elseLine) {
        MatShow(MatPrintf("<#else> schon in Zeile %d gefunden  in der Datei <%s>", elseLine,
                          reader->FilePath().c_str()));
        return -1;
      }
      elseLine = reader->LineNumber();
      if (enclosingActive) active = !active;
    } else if (word == "#endif") {
      return 0;
    } else if (word == "[Ende]") {
      MatShow(MatPrintf("Kein <#endif> gefunden für <#ifdef> aus Zeile %d in der Datei <%s>", ifdefLine,
                        reader->FilePath().c_str()));
      return -1;
    } else if (active) {
      int result = handler(word);
      if (result != 0) return result;
    }
    reader = CMatTextReader::Current();
  }
}

bool MatReadIncludeBytes(const std::string& path, std::string& bytes) {
  int depth = 0;
  std::string resolved = os::ResolvePath(path);
  for (CMatTextReader* r = CMatTextReader::Current(); r; r = r->outer) {
    ++depth;
    if (os::ResolvePath(r->FilePath()) == resolved || depth >= kMatMaxIncludeDepth) {
      MatShow(MatPrintf(MatTr("#include <%s>: die Datei wird schon gelesen oder ist zu tief verschachtelt."),
                        path.c_str()));
      return false;
    }
  }
  if (!CMatTextReader::ReadFileBytes(path, bytes)) {
    MatShow(MatPrintf(MatTr("%s wurde nicht gefunden."), path.c_str()), os::MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}
