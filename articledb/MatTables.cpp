#include "MatModel.h"
#include "VdiData.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------------
// Table objects

CMatTableBody::CMatTableBody(CMatDatenSatz* owner, int tableType, MATHANDLE nameHandle)
    : type(tableType), handle(nameHandle), record(owner) {}

CMatTableBody::~CMatTableBody() {
  // Record trees and compiled functions of VDI products point at their tables.
  MatVdiForgetTable(this);
}

const char* CMatTableBody::Name() const {
  return record->PoolText(handle);
}

void CMatTableBody::EnsureBody() {
  if (!bodyLoaded && filePos) record->ReadTextLine(*this);
}

CMatTableBody* MatNameIndex::Find(const MatTableList& tables, std::string_view name) {
  if (dirty) {
    byName.clear();
    for (auto& table : tables) {
      const char* n = table->Name();
      if ((table->flags & MAT_FLAG_HIDDEN) || !n || !*n) continue;
      byName.try_emplace(MatLower(n), table.get());
    }
    dirty = false;
  }
  auto it = byName.find(MatLower(name));
  return it == byName.end() ? nullptr : it->second;
}

CMatTableBody* CMatTableBody::FindSub(std::string_view subName) {
  EnsureBody();
  return subIndex.Find(subTables, subName);
}

CMatTable::CMatTable(CMatDatenSatz* owner, int tableType, MATHANDLE nameHandle, std::string_view tableName,
                     int perKey)
    : CMatTableBody(owner, tableType, nameHandle), name(tableName), valuesPerKey(perKey < 1 ? 1 : perKey) {}

void CMatTable::EnsureValues() {
  if (!valuesLoaded && filePos) record->ReadTableValues(*this);
  valuesLoaded = true;
}

CMatTable::Entry* CMatTable::Find(MATHANDLE key) {
  if (key > maxKey_) return nullptr;
  if (entries.size() <= kLinearKeys) {
    for (Entry& entry : entries)
      if (entry.key == key) return &entry;
    return nullptr;
  }
  if (indexed_ != entries.size()) RebuildIndex();
  const uint32_t* pos = index.find(key);
  return pos ? &entries[*pos] : nullptr;
}

void CMatTable::Prefetch(MATHANDLE key) {
  if (key > maxKey_ || entries.size() <= kLinearKeys) return;
  if (indexed_ != entries.size()) RebuildIndex();
  index.Prefetch(key);
}

CMatTable::Entry& CMatTable::Insert(MATHANDLE key, uintptr_t value) {
  // The index follows on the next look-up that needs it: a bulk import of fresh keys never waits
  // for it.
  entries.push_back({key, value});
  maxKey_ = std::max(maxKey_, key);
  entryCount = static_cast<uint32_t>(entries.size());
  return entries.back();
}

bool CMatTable::Erase(MATHANDLE key) {
  Entry* entry = Find(key);
  if (!entry) return false;
  entries.erase(entries.begin() + (entry - entries.data()));
  index.clear();  // positions moved; built again on the next look-up
  indexed_ = 0;
  entryCount = static_cast<uint32_t>(entries.size());
  return true;
}

// Adds the entries appended since the last look-up; the first of equal keys wins.
void CMatTable::RebuildIndex() {
  if (indexed_ > entries.size()) {
    index.clear();
    indexed_ = 0;
  }
  index.reserve(entries.size());
  for (; indexed_ < entries.size(); ++indexed_)
    index.emplace(entries[indexed_].key, static_cast<uint32_t>(indexed_));
}

void CMatTable::ClearValues() {
  entries.clear();
  index.clear();
  indexed_ = 0;
  maxKey_ = 0;
  elements.clear();
  entryCount = 0;
}

namespace {

MatTableList& ListOf(CMatDatenSatz* record, CMatTableBody* parent) {
  return parent ? parent->subTables : record->tables;
}

void IndexChanged(CMatDatenSatz* record, CMatTableBody* parent) {
  if (parent)
    parent->IndexChanged();
  else
    record->topIndex.dirty = true;
}

// A record with a file whose pool is still empty is read on first use.
bool Lookup(CMatDatenSatz* record, CMatTableBody* start, std::string_view name, CMatTableBody*& out,
            int depth) {
  CMatTableBody* currentTable = start;
  bool matched = false;
  size_t pos = 0;
  bool first = true;
  while (pos <= name.size()) {
    size_t dot = name.find('.', first ? 1 : pos);  // a "." at the very start does not separate
    if (dot == std::string_view::npos) dot = name.size();
    std::string_view segment = name.substr(pos, dot - pos);
    first = false;
    pos = dot + 1;
    if (segment.empty()) {
      matched = false;
      if (dot == name.size()) break;
      continue;
    }
    matched = false;
    if (depth < 16) {
      for (const auto& [alias, target] : record->aliases) {
        if (alias != segment) continue;
        CMatTableBody* found = nullptr;
        if (Lookup(record, currentTable, target, found, depth + 1)) {
          currentTable = found;
          matched = true;
        }
        break;
      }
    }
    if (!matched) {
      CMatTableBody* found = currentTable ? currentTable->FindSub(segment) : record->FindTop(segment);
      if (found) {
        currentTable = found;
        matched = true;
      }
    }
    if (dot == name.size()) break;
  }
  if (!matched) return false;
  out = currentTable;
  return true;
}

MATPOS PosOf(size_t index, size_t size) {
  return index < size ? reinterpret_cast<MATPOS>(index + 1) : nullptr;
}

CMatTableBody* NextOf(MATPOS& pos, const MatTableList& list) {
  size_t i = reinterpret_cast<uintptr_t>(pos);
  if (i == 0 || i > list.size()) {
    pos = nullptr;
    return nullptr;
  }
  CMatTableBody* table = list[i - 1].get();
  pos = PosOf(i, list.size());
  return table;
}

// Takes a table out of its list; null when it is in none.
std::unique_ptr<CMatTableBody> Detach(MatTableList& list, CMatTableBody* table) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == table) {
      std::unique_ptr<CMatTableBody> owned = std::move(*it);
      list.erase(it);
      return owned;
    }
    if (auto found = Detach((*it)->subTables, table)) {
      (*it)->IndexChanged();
      return found;
    }
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Finding and walking tables

int MatGetTable(CMatTableBody*& out, CMatTableBody* parent, const char* name) {
  out = nullptr;
  if (parent) parent->EnsureBody();
  MatFrame& frame = MatFrame::Get();
  if (!frame.AnyRecord()) return MAT_NO_ID;
  std::string_view rest = name ? name : "";
  size_t slash = rest.find('\\');
  if (slash != std::string_view::npos && slash > 0) {
    CMatDatenSatz* record = frame.FindActiveId(rest.substr(0, slash));
    if (!record) return MAT_NO_ID;
    frame.MakeCurrent(record);
    if (record->disabled) return MAT_DISABLED;
    rest = rest.substr(slash + 1);
  } else if (parent) {
    frame.MakeCurrent(parent->record);
  }
  CMatDatenSatz* record = frame.current;
  if (!record) return MAT_NOT_FOUND;
  MatEnsureLoaded(record);
  return Lookup(record, parent, rest, out, 0) ? MAT_OK : MAT_NOT_FOUND;
}

MATPOS MatGetFirstTablePos(CMatTableBody* table) {
  if (table) {
    table->EnsureBody();
    return PosOf(0, table->subTables.size());
  }
  CMatDatenSatz* record = MatFrame::Get().current;
  if (!record) return nullptr;
  MatEnsureLoaded(record);
  return PosOf(0, record->tables.size());
}

CMatTableBody* MatGetNextTable(MATPOS& pos, CMatTableBody* table) {
  if (table) return NextOf(pos, table->subTables);
  CMatDatenSatz* record = MatFrame::Get().current;
  if (!record) {
    pos = nullptr;
    return nullptr;
  }
  return NextOf(pos, record->tables);
}

MATPOS MatGetSubTablePos(CMatTableBody* table) {
  return MatGetFirstTablePos(table);
}

CMatTableBody* MatGetNextSubTable(MATPOS& pos, CMatTableBody* table) {
  return MatGetNextTable(pos, table);
}

int MatGetEntryCount(CMatTableBody* table, bool subTables) {
  if (!table) return 0;
  if (subTables) {
    table->EnsureBody();
    return static_cast<int>(table->subTables.size());
  }
  CMatTable* full = MatFullTable(table);
  if (!full) return 0;
  full->EnsureValues();
  return static_cast<int>(full->entryCount);
}

CMatTableBody* MatGetParentTable(CMatTableBody* table) {
  return table ? table->parent : nullptr;
}

MATHANDLE MatGetTableHandle(CMatTableBody* table) {
  return table ? table->handle : 0;
}

const char* MatGetTableNameStr(CMatTableBody* table) {
  return table ? table->record->PoolText(table->handle) : nullptr;
}

int MatGetTableName(std::string& name, CMatTableBody* table) {
  if (!table) return MAT_NOT_FOUND;
  std::vector<const char*> parts;
  for (CMatTableBody* t = table; t; t = t->parent) parts.push_back(t->Name());
  name = table->record->Id() + "\\";
  for (size_t i = parts.size(); i-- > 0;) {
    if (parts[i]) name += parts[i];
    if (i) name += '.';
  }
  return MAT_OK;
}

const char* MatGetTableComment(CMatTableBody* table) {
  CMatTable* full = MatFullTable(table);
  return full ? full->comment.c_str() : nullptr;
}

void MatSetTableComment(CMatTableBody* table, const char* comment) {
  CMatTable* full = MatFullTable(table);
  if (!full) return;
  std::string text = comment ? comment : "";
  if (full->comment == text || full->record->CheckLock(true)) return;
  if (!full->record->FitsFile(text, full)) {
    MatReportTextTooLong(*full->record, full, "Comment");
    return;
  }
  full->comment = text;
  full->record->modified = true;
}

int MatGetTableTexts(std::string& text1, std::string& text2, std::string& text3, CMatTableBody* table,
                     int** carriedFlag) {
  CMatTable* full = MatFullTable(table);
  if (!full) {
    text1.clear();
    return MAT_NOT_FOUND;
  }
  text1 = full->text1;
  text2 = full->text2;
  text3 = full->text3;
  if (carriedFlag) *carriedFlag = &full->carriedFlag;
  return MAT_OK;
}

int MatGetDefaultItem(MATHANDLE& item, CMatTableBody* table) {
  if (!table) return MAT_NOT_FOUND;
  CMatTable* full = MatFullTable(table);
  if (!full || !full->defaultItem) return MAT_NO_VALUE;
  item = full->defaultItem;
  return MAT_OK;
}

int MatGetDefaultSubTable(CMatTableBody*& sub, CMatTableBody* table) {
  sub = nullptr;
  if (!table) return MAT_NOT_FOUND;
  table->EnsureBody();
  if (CMatTable* full = MatFullTable(table); full && full->defaultItem) {
    for (auto& s : table->subTables)
      if (s->handle == full->defaultItem) {
        sub = s.get();
        return MAT_OK;
      }
  }
  for (auto& s : table->subTables)
    if (s->flags & MAT_FLAG_DEFAULT_SUB) {
      sub = s.get();
      return MAT_OK;
    }
  if (!table->subTables.empty()) sub = table->subTables.front().get();
  return MAT_NO_KEY;
}

int MatGetTableDisplayName(std::string& name, CMatTableBody* table) {
  if (!table) return MAT_NO_KEY;
  for (CMatTableBody* up = table->parent; up; up = up->parent) {
    if (CMatTableBody* texts = up->FindSub("Texte")) {
      std::string text;
      if (MatGetString(text, texts, table->handle, 0, 0) == MAT_OK && !text.empty()) {
        name = text;
        return MAT_OK;
      }
      break;
    }
  }
  std::string own;
  if (MatFullTable(table) && MatGetString(own, table, table->handle, 0, 0) == MAT_OK && !own.empty()) {
    name = own;
    return MAT_OK;
  }
  const char* n = table->Name();
  name = n ? n : "";
  return MAT_NO_KEY;
}

int MatGetParentText(std::string& text, CMatTableBody* table) {
  if (!table || !table->parent) return MAT_NOT_FOUND;
  return MatGetString(text, table->parent, table->handle, 0, 0);
}

int MatGetTableType(CMatTableBody* table) {
  return table ? table->type : 2;
}

bool MatIsStructTable(CMatTableBody* table) {
  return table && table->type == MAT_STRUCT;
}

int MatGetValuesPerKey(CMatTableBody* table) {
  if (!table) return 0;
  CMatTable* full = MatFullTable(table);
  return full ? full->valuesPerKey : 1;
}

const uint32_t* MatGetStructDef(CMatTableBody* table) {
  CMatTable* full = MatFullTable(table);
  return full && !full->structDef.empty() ? full->structDef.data() : nullptr;
}

void MatSetStructDef(CMatTableBody* table, const uint32_t* definition) {
  CMatTable* full = MatFullTable(table);
  if (!full || full->record->CheckLock(true)) return;
  std::vector<uint32_t> next;
  if (definition) next.assign(definition, definition + 1 + definition[0]);
  if (next == full->structDef) return;
  full->structDef = std::move(next);
  full->record->modified = true;
}

int MatGetColumnCount(CMatTableBody* table, MATHANDLE key) {
  CMatTable* full = MatFullTable(table);
  if (!full || full->type != MAT_STRUCT) return 0;
  if (key == 0) return static_cast<int>(full->Columns());
  return MatGetRowCount(table, key);
}

int MatGetColumnType(CMatTableBody* table, int column) {
  CMatTable* full = MatFullTable(table);
  if (!full || full->structDef.empty() || column < 0 || static_cast<uint32_t>(column) >= full->Columns())
    return MAT_NOT_FOUND;
  return static_cast<int>(full->ColumnType(static_cast<uint32_t>(column)));
}

int MatGetColumnTypeOf(CMatTableBody* table, int column) {
  if (!table) return 2;
  if (table->type == MAT_STRUCT) return MatGetColumnType(table, column);
  return table->type;
}

int MatGetRowCount(CMatTableBody* table, MATHANDLE key) {
  if (!table) return 0;
  CMatTable* full = MatFullTable(table);
  // Only a struct table's values are row blocks; a damaged file may give another table a definition.
  if (!full || full->type != MAT_STRUCT || full->structDef.empty()) return 1;
  full->EnsureValues();
  CMatTable::Entry* entry = full->Find(key);
  if (!entry) return 0;
  auto* block = reinterpret_cast<const uint32_t*>(entry->value);
  return block ? static_cast<int>(block[0]) : 0;
}

uint32_t MatGetTableFlags(CMatTableBody* table) {
  return table ? table->flags : 0;
}

uint32_t MatChangeTableFlags(CMatTableBody* table, uint32_t set, uint32_t clear) {
  if (!table) return 0;
  uint32_t flags = (table->flags | set) & ~clear;
  if (flags != table->flags) {
    if (table->record->CheckLock(true)) return table->flags;
    table->flags = flags;
    table->record->modified = true;
    IndexChanged(table->record, table->parent);
    if (CMatTable* full = MatFullTable(table); full && (flags & MAT_FLAG_LIST)) full->listMode = true;
  }
  return flags;
}

bool MatIsStandardTable(CMatTableBody* table) {
  return table && (table->flags & MAT_FLAG_STANDARD);
}

int MatTableFlag2Clear(CMatTableBody* table) {
  return table && !(table->flags & MAT_FLAG_2) ? 1 : 0;
}

void MatHideTable(CMatTableBody* table) {
  if (!table) return;
  table->flags |= MAT_FLAG_HIDDEN;
  IndexChanged(table->record, table->parent);
}

void MatAddTableAlias(const char* alias, const char* target) {
  CMatDatenSatz* record = MatFrame::Get().current;
  if (!record || !alias || !target) return;
  record->aliases.emplace_back(alias, target);
}

CMatTableBody* MatCreateTable(CMatTableBody* parent, const char* name, int type, int valuesPerKey) {
  MatFrame& frame = MatFrame::Get();
  if (parent) frame.MakeCurrent(parent->record);
  CMatDatenSatz* record = frame.current;
  if (!record || !name || !*name || type < 0 || type > MAT_UNISTRING) return nullptr;
  if (record->CheckLock(true)) return nullptr;
  record->modified = true;
  MATHANDLE handle = MatStringToHandle(name);
  if (!handle) handle = MatAddString(name);
  if (!handle) return nullptr;
  std::unique_ptr<CMatTableBody> table;
  if (type == MAT_STRLINE)
    table = std::make_unique<CMatTableBody>(record, type, handle);
  else
    table = std::make_unique<CMatTable>(record, type, handle, record->PoolText(handle), valuesPerKey);
  table->parent = parent;
  MatTableList& list = ListOf(record, parent);
  list.push_back(std::move(table));
  IndexChanged(record, parent);
  return list.back().get();
}

int MatDeleteTable(CMatTableBody* table) {
  if (!table) return MAT_NOT_FOUND;
  CMatDatenSatz* record = table->record;
  if (record->CheckLock(true)) return MAT_READ_ONLY;
  auto owned = Detach(record->tables, table);
  if (!owned) return MAT_NOT_FOUND;
  IndexChanged(record, nullptr);
  if (record->stringTable == table || (record->stringTable && record->stringTable->parent == table))
    record->stringTable = nullptr;
  if (record->setTable == table) record->setTable = nullptr;
  record->deletedTables.push_back(std::move(owned));
  record->modified = true;
  return MAT_OK;
}

int MatUndeleteTable(CMatTableBody* table) {
  if (!table) return MAT_NOT_FOUND;
  CMatDatenSatz* record = table->record;
  if (record->CheckLock(true)) return MAT_READ_ONLY;
  for (auto it = record->deletedTables.begin(); it != record->deletedTables.end(); ++it) {
    if (it->get() != table) continue;
    std::unique_ptr<CMatTableBody> owned = std::move(*it);
    record->deletedTables.erase(it);
    ListOf(record, table->parent).push_back(std::move(owned));
    IndexChanged(record, table->parent);
    record->modified = true;
    return MAT_OK;
  }
  if (CMatTable* full = MatFullTable(table)) {
    full->EnsureValues();
    full->ClearValues();
  }
  table->subTables.clear();
  table->IndexChanged();
  record->modified = true;
  return MAT_OK;
}

int MatRenameTable(CMatTableBody* table, const char* name) {
  if (!table || !name) return MAT_NOT_FOUND;
  CMatDatenSatz* record = table->record;
  MatFrame::Get().MakeCurrent(record);
  if (record->CheckLock(true)) return MAT_READ_ONLY;
  // The new name first: a name the pool refuses leaves the table its old one.
  MATHANDLE handle = record->AddString(name);
  if (!handle) return MAT_NOT_FOUND;
  record->PoolRemove(table->handle);
  table->handle = handle;
  if (CMatTable* full = MatFullTable(table)) full->name = name;
  IndexChanged(record, table->parent);
  record->modified = true;
  return MAT_OK;
}
