#pragma once

// The model behind ArticleDb's interface: the per-record arena, tables, records and the process-wide
// record list.

#include "ArticleDb.h"
#include "os/FileLock.h"
#include "os/FileSystem.h"
#include "os/FolderWatch.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CMatDatenSatz;

// Memory of a record's texts and values: blocks of 32768 bytes whose first 4 bytes count the bytes
// used after them. Pieces go all at once with the arena; struct blocks may be given back for reuse.
class ARTICLEDB_API MatArena {
 public:
  static constexpr size_t kBlockSize = 32768;
  static constexpr size_t kBlockPayload = kBlockSize - 4;

  // Null for a request above kBlockPayload (after the message) or when the heap is exhausted.
  void* Allocate(size_t size, bool align);
  void GiveBack(void* piece, size_t size);
  // A copy of a text with its terminating zero; null when it does not fit a block.
  char* CopyText(std::string_view text);
  void Clear();
  size_t BlockCount() const { return blocks_.size(); }
  // The block holding a piece, counted from the oldest (0); -1 when none does.
  int BlockOf(const void* piece) const;

 private:
  std::vector<std::unique_ptr<std::byte[]>> blocks_;  // oldest first
  // Each block's count of used bytes beside its own: the search for room reads one small array
  // instead of a cache line of every block.
  std::vector<uint32_t> used_;
  std::map<size_t, std::vector<std::byte*>> free_;
  // At least the free room of every block of each run of kRun blocks: the search for room skips a run
  // that cannot take the request instead of reading each of its blocks.
  static constexpr size_t kRun = 64;
  std::vector<uint32_t> runRoom_;
};

// Case-insensitive index of a table list by name: the first visible table of each name.
struct MatNameIndex {
  bool dirty = true;
  std::unordered_map<std::string, CMatTableBody*> byName;
  // The visible table of the list with the name in any case; the index is rebuilt first when dirty.
  CMatTableBody* Find(const std::vector<std::unique_ptr<CMatTableBody>>& tables, std::string_view name);
};

using MatTableList = std::vector<std::unique_ptr<CMatTableBody>>;

// What every table has; text-line tables (type 9) are this class alone.
class ARTICLEDB_API CMatTableBody {
 public:
  CMatTableBody(CMatDatenSatz* owner, int tableType, MATHANDLE nameHandle);
  virtual ~CMatTableBody();
  CMatTableBody(const CMatTableBody&) = delete;
  CMatTableBody& operator=(const CMatTableBody&) = delete;

  // The name text: the table's own copy, or the pool's text of its handle.
  virtual const char* Name() const;
  bool IsFull() const { return type != MAT_STRLINE; }

  // Reads what is still in the file: a text-line table's record, a table's values.
  void EnsureBody();
  virtual void EnsureValues() {}

  CMatTableBody* FindSub(std::string_view name);  // case-insensitive, hidden and unnamed skipped
  void IndexChanged() { subIndex.dirty = true; }

  int type;
  MATHANDLE handle;
  uint32_t flags = 0;
  int64_t filePos = 0;    // where the values (text line: the record) lie in the file; 0: nothing to read
  int64_t valuesEnd = 0;  // end of the values in the file
  bool bodyLoaded = true;
  std::string text;                // text-line tables
  std::vector<uint32_t> elements;  // types 7 (value-text indexes) and 8
  CMatTableBody* parent = nullptr;
  MatTableList subTables;
  CMatDatenSatz* record;
  MatNameIndex subIndex;
};

// Key -> position of a table's entries: open addressing over one array, far cheaper to fill and
// search than a node-based map for the hundreds of thousands of keys of an import.
class ARTICLEDB_API MatKeyIndex {
 public:
  size_t size() const { return count_; }
  // Forgets every key and keeps the room.
  void clear() {
    for (Slot& slot : slots_) slot.pos = kEmpty;
    count_ = 0;
  }
  // Room for n keys without growing.
  void reserve(size_t n) {
    if (n > Capacity()) Grow(n);
  }
  // The position of a key; null when absent.
  const uint32_t* find(MATHANDLE key) const {
    if (count_ == 0) return nullptr;
    size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.pos == kEmpty) return nullptr;
      if (slot.key == key) return &slot.pos;
    }
  }
  // Asks the memory for the slot where a key's search begins.
  void Prefetch(MATHANDLE key) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Hash(key) & (slots_.size() - 1)]);
  }
  // Adds a key that is absent; a present key keeps its position.
  void emplace(MATHANDLE key, uint32_t pos) {
    if (count_ + 1 > Capacity()) Grow(count_ + 1);
    size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.pos == kEmpty) {
        slot = {key, pos};
        ++count_;
        return;
      }
      if (slot.key == key) return;
    }
  }

 private:
  struct Slot {
    MATHANDLE key;
    uint32_t pos;
  };
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  // Fibonacci hashing: the top bits of the product, so handles counting up spread evenly.
  size_t Hash(MATHANDLE key) const { return (static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_; }
  // At most half the slots in use.
  size_t Capacity() const { return slots_.size() / 2; }
  void Grow(size_t n) {
    size_t want = 16;
    int bits = 4;
    while (want / 2 < n) {
      want *= 2;
      ++bits;
    }
    shift_ = 64 - bits;
    std::vector<Slot> old(want, Slot{0, kEmpty});
    old.swap(slots_);
    size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.pos == kEmpty) continue;
      size_t i = Hash(slot.key) & mask;
      while (slots_[i].pos != kEmpty) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
  int shift_ = 60;
};

// The pool's texts to their handles: a flat table with linear probing, at most half full, 16 bytes a
// slot. A key is the zero-terminated copy of the handle it maps to, compared by content; equal texts
// map to the newest handle. One look-up per text, whatever is done with it.
class ARTICLEDB_API MatTextIndex {
 public:
  MATHANDLE Find(std::string_view text) const;
  // The text maps to handle; the key becomes this copy.
  void Put(const char* text, MATHANDLE handle);
  // Removes the text's entry when it maps to handle.
  void Erase(std::string_view text, MATHANDLE handle);
  // The handle of text, or else makes one with add(): a copy of the text (null: nothing added) and
  // its handle, entered where the look-up ended.
  template <typename Add>
  MATHANDLE FindOrAdd(std::string_view text, Add add) {
    if (count_ + 1 > slots_.size() / 2) Grow(count_ + 1);
    const uint32_t hash = Hash(text);
    const size_t i = Probe(text, hash);
    if (slots_[i].text) return slots_[i].handle;
    MATHANDLE handle = 0;
    const char* copy = add(handle);
    if (!copy) return 0;
    slots_[i] = {copy, hash, handle};
    ++count_;
    return handle;
  }
  // Starts loading the slot a look-up of text begins at: a few look-ups of a record then wait for
  // memory together rather than one after the other.
  void Prefetch(std::string_view text) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Hash(text) & (slots_.size() - 1)]);
  }
  void reserve(size_t n) {
    if (n > slots_.size() / 2) Grow(n);
  }
  void clear() {
    slots_.clear();
    count_ = 0;
  }
  size_t size() const { return count_; }

 private:
  struct Slot {
    const char* text = nullptr;  // null: empty; else zero-terminated
    uint32_t hash = 0;
    MATHANDLE handle = 0;
  };
  static uint32_t Hash(std::string_view text);
  // The slot holding text, or the empty slot where it would go.
  size_t Probe(std::string_view text, uint32_t hash) const;
  void Grow(size_t n);
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

// The pool's handles to their texts: by id for the record's own handles (their ids count up from 1),
// in a map for any other and for an own id far beyond the texts there are.
class ARTICLEDB_API MatIdTexts {
 public:
  explicit MatIdTexts(MATHANDLE slotByte) : slotByte_(slotByte) {}
  const char* Find(MATHANDLE handle) const;
  // Adds handle -> text (not null) unless the handle has a text: where its text stands, and whether
  // it was added.
  std::pair<const char**, bool> TryEmplace(MATHANDLE handle, const char* text);
  void Erase(MATHANDLE handle);
  void reserve(size_t n) { byId_.reserve(n); }
  void clear();
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  bool Own(MATHANDLE handle) const { return (handle & 0xFF000000u) == slotByte_; }
  static constexpr size_t kDenseIds = 4096;
  MATHANDLE slotByte_;
  std::vector<const char*> byId_;  // null: no text
  std::unordered_map<MATHANDLE, const char*> others_;
  size_t count_ = 0;
};

// Every table of a type other than 9.
class ARTICLEDB_API CMatTable : public CMatTableBody {
 public:
  struct Entry {
    MATHANDLE key;
    uintptr_t value;  // n = 1: the value; n > 1: array of n cells; struct: block {rows, cells...}
  };

  CMatTable(CMatDatenSatz* owner, int tableType, MATHANDLE nameHandle, std::string_view tableName,
            int perKey);

  const char* Name() const override { return name.c_str(); }
  void EnsureValues() override;

  Entry* Find(MATHANDLE key);
  // Asks the memory for where Find of a key begins: a walk that finds keys a few steps ahead.
  void Prefetch(MATHANDLE key);
  Entry& Insert(MATHANDLE key, uintptr_t value);  // appends; the key must be absent
  bool Erase(MATHANDLE key);
  void ClearValues();  // forgets every key and element (kept in the file: read again on next use)
  uint32_t Columns() const { return structDef.empty() ? 0 : structDef[0]; }
  uint32_t ColumnType(uint32_t column) const { return structDef[1 + column]; }

  std::string name;
  std::string comment;
  std::string text1, text2, text3, text4;
  int carriedFlag = 1;
  MATHANDLE defaultItem = 0;
  int valuesPerKey;
  bool listMode = false;  // stored as a list: flag 0x10 or at most 128 keys when read
  bool valuesLoaded = true;
  // Keys in list order; hashed tables keep their insertion order too, so every order is deterministic.
  std::vector<Entry> entries;
  MatKeyIndex index;  // key -> position, for more than kLinearKeys keys
  uint32_t entryCount = 0;
  std::vector<uint32_t> structDef;  // k, then k column types; empty for none

 private:
  static constexpr size_t kLinearKeys = 128;
  void RebuildIndex();
  // No key above it was ever inserted: handles count up, so a fresh one is known absent at once.
  MATHANDLE maxKey_ = 0;
  size_t indexed_ = 0;  // entries the index holds, from the first
};

// One loaded database.
// The table as one with rows, or null for a text-line table (or none).
inline CMatTable* MatFullTable(CMatTableBody* table) {
  return table && table->IsFull() ? static_cast<CMatTable*>(table) : nullptr;
}

class ARTICLEDB_API CMatDatenSatz {
 public:
  explicit CMatDatenSatz(uint32_t slotIndex);
  ~CMatDatenSatz();
  CMatDatenSatz(const CMatDatenSatz&) = delete;
  CMatDatenSatz& operator=(const CMatDatenSatz&) = delete;

  MATHANDLE RecordHandle() const { return (slot + 1) << 24; }
  MATHANDLE SlotByte() const { return (slot + 1) << 24; }
  void Reset();
  bool HasId(std::string_view prefix) const;
  std::string Id() const { return std::string(id, strnlen(id, 4)); }

  // String pool.
  MATHANDLE AddString(std::string_view text);  // no blank skipping, no empty check
  void PoolPut(MATHANDLE handle, const char* text);
  const char* PoolText(MATHANDLE handle) const;
  MATHANDLE PoolHandle(std::string_view text) const;
  // The handle of a text, added as AddString adds it when the pool lacks it (0 for an empty text).
  MATHANDLE PoolHandleOrAdd(std::string_view text);
  void PoolRemove(MATHANDLE handle);
  // Value texts: 1-based indexes, 0 for none.
  // A reader that knows its text holds no zero byte says so: it is not looked for then.
  uint32_t AddValueText(std::string_view text, bool mayHoldZero = true);
  const char* ValueText(uint32_t index) const;
  // The same with its length (up to a zero byte, as the C text reads), kept with it for the save.
  std::string_view ValueView(uint32_t index) const;
  // Asks the memory for where a value text lies, or (once that is fetched) for its first bytes.
  void PrefetchValueText(uint32_t index, bool bytes) const {
    if (index == 0 || index > valueTexts.size()) return;
    if (!bytes)
      __builtin_prefetch(&valueTexts[index - 1]);
    else if (const char* text = valueTexts[index - 1])
      __builtin_prefetch(text - 4);
  }
  // Puts a text of at most the old one's length in place.
  void OverwriteValueText(uint32_t index, std::string_view text);

  CMatTableBody* FindTop(std::string_view name);
  CMatTableBody* FindTopById(MATHANDLE handle);

  // The file.
  bool Load();  // false when the file is missing or damaged
  // Asks for a path when there is none; false (after a message) when nothing was written: no path
  // chosen, the edit lock held elsewhere, a text too long, a file error (the old file kept).
  bool Save();
  // The file made by fill in a temporary file beside the record's path, which it then replaces; the
  // old file becomes the backup. False from fill (or a failed write) keeps the old file.
  bool WriteFile(const std::function<bool(os::AtomicFileWriter&)>& fill);
  bool CheckLock(bool take);  // true: read-only for this process
  void ReleaseLock();
  // What a writer that ended without letting go left: its temporary files, its lock file and the
  // lock's write protection (the file gets back the mode the lock file kept). True when such a lock
  // was cleared; false when there was none or a live process holds it.
  bool ClearDeadWriter();
  std::string LockPath() const;
  void ReadTableValues(CMatTable& table);
  void ReadTextLine(CMatTableBody& table);
  void CheckChangedByOthers();
  void ReportDamage();
  // The code page of a table's texts in the older format; pool and extra text use that of no language.
  int TableCodePage(const CMatTableBody* table) const;
  // Bytes a text takes in the file, for a table (null: pool).
  size_t EncodedLength(std::string_view text, const CMatTableBody* table) const;
  // The longest text the file holds for a table (null: pool): 8,320 bytes, 65,535 for the plain
  // text of a text-line table in the older format.
  size_t TextLimit(const CMatTableBody* table) const;
  bool FitsFile(std::string_view text, const CMatTableBody* table) const;

  std::string name;
  std::string path;
  std::string folder;
  os::FolderWatch changeWatch;
  os::FileLock lockFile;
  MatTableList tables;
  MatTableList deletedTables;
  MatTextIndex textToId;
  MatIdTexts idToText;
  std::vector<MATHANDLE> poolOrder;  // ids in the order they came; removed ones are skipped
  std::vector<char*> valueTexts;     // each after its length (AddValueText)
  os::FileStatus fileStatus;
  uint32_t nextId = 1;
  bool modified = false;
  bool lockHeld = false;
  uint32_t lockMode = 0;  // the file's permission bits before the edit lock protected it
  bool disabled = false;
  char id[5] = {'H', 's', 'I', 'D', 0};
  uint32_t slot;
  std::string extraText;
  MatArena arena;
  CMatTableBody* stringTable = nullptr;
  CMatTableBody* setTable = nullptr;
  std::vector<std::pair<std::string, std::string>> aliases;
  int active = 1;
  bool newerFormat = false;
  uint32_t layoutVersion = 2;
  MatNameIndex topIndex;
  bool damageReported = false;
  bool restoreWriteOnRelease = false;
};

// The process-wide state of the library.
// Reads a record that has a file but was not read yet (a disabled record stays unread).
inline void MatEnsureLoaded(CMatDatenSatz* record) {
  if (record && record->idToText.empty() && !record->path.empty() && !record->disabled) record->Load();
}

class ARTICLEDB_API MatFrame {
 public:
  static MatFrame& Get();
  MatFrame() = default;
  ~MatFrame();
  MatFrame(const MatFrame&) = delete;
  MatFrame& operator=(const MatFrame&) = delete;
  static constexpr size_t kMaxRecords = 255;

  // A new empty record in the next slot; null (after a message) when 255 records exist.
  CMatDatenSatz* AddRecord();
  // Removes every record (the library's unloading).
  void Clear();
  CMatDatenSatz* Slot(uint32_t slot) const { return slot < records.size() ? records[slot].get() : nullptr; }
  // Step 1 of every call with a handle: its record becomes current; null when its slot is empty.
  CMatDatenSatz* SelectHandle(MATHANDLE handle);
  void MakeCurrent(CMatDatenSatz* record);
  CMatDatenSatz* FindActiveId(std::string_view id) const;
  bool AnyRecord() const;

  // Made in this order when the library is loaded and destroyed in reverse; the destructor empties
  // the record list first.
  std::vector<std::unique_ptr<CMatDatenSatz>> records;
  std::string defaultFolder;
  std::deque<std::string> languageStack;
  std::string dataLanguage;
  bool recordListFlag = false;
  CMatDatenSatz* current = nullptr;
  bool downloadSwitch = false;
};

// Fills the "$" runs of a text block from a fill-in text.
ARTICLEDB_API std::string MatFillTextBlock(std::string_view block, std::string_view fill);
// The build number of a compile date such as "May 20 2014".
ARTICLEDB_API uint32_t MatBuildNumberOf(const char* date);
// Adds milliseconds to a stop watch.
ARTICLEDB_API void AddStopWatchTime(int slot, uint32_t ms);

// Services of the foundation that this library reaches through one place.
const char* MatTr(const char* text);                   // translation of a German source text
std::string MatTranslateValue(std::string_view text);  // a value text's translation or default part
int MatLanguageCodePage(std::string_view language);    // below 1 for an unknown code
int MatInterfaceCodePage();
std::string MatRegisteredOwner();
std::string MatFormat(const char* format, const std::string& a);
std::string MatFormat(const char* format, const std::string& a, const std::string& b);
bool MatEqualNoCase(std::string_view a, std::string_view b);
std::string MatLower(std::string_view text);

// The save dialog for a record without a path: the chosen path becomes its path (another loaded record
// of that path is disabled) and goes on the recent list; false when the user cancels.
bool MatAskRecordPath(CMatDatenSatz& record);

// The message of a text refused for its length: the key it was given for (shortened) and the table
// (null: the record's string pool).
void MatReportTextTooLong(CMatDatenSatz& record, CMatTableBody* table, std::string_view key);

// The one-byte mask of every stored text, in both formats.
inline constexpr unsigned char kMatTextMask = 0xB7;
// The longest text a file can hold, in stored bytes.
inline constexpr size_t kMatMaxTextBytes = 8320;
