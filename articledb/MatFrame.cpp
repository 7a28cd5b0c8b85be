/*
 * Stores the texts of material records and keeps the process-wide list of those records. MatArena
 * carves pieces out of fixed-size blocks; a record keeps its pooled strings and value texts there
 * and hands out handles or indexes instead of pointers. A handle carries slot + 1 in its top byte
 * and an id in the lower 24 bits, so a top byte of 0 means no record. MatFrame finds records by
 * that byte and tracks the current one, which the free functions at the end select or query.
 * Clearing an arena invalidates every pointer into it, so Reset empties the pointer lists with it.
 */
#include "MatModel.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------------
// Arena

void* MatArena::Allocate(size_t size, bool align) {
  if (size > kBlockPayload) {
    os::AfxMessageBox(MatTr("Speicherblockanforderung ist zu groß!!!!"));
    return nullptr;
  }
  // Pieces given back, of exactly this size.
  if (!free_.empty())
    if (auto it = free_.find(size); it != free_.end()) {
      auto& pieces = it->second;
      // Searches from the piece given back last; misaligned pieces stay listed for requests that
      // need no alignment.
      for (size_t i = pieces.size(); i-- > 0;) {
        std::byte* piece = pieces[i];
        if (align && reinterpret_cast<uintptr_t>(piece) % 4 != 0) continue;
        pieces.erase(pieces.begin() + static_cast<ptrdiff_t>(i));
        if (pieces.empty()) free_.erase(it);
        return piece;
      }
    }
  // The newest block whose room is more than the request (an aligned one counts the room after its
  // padding, a multiple of 4 as the payload is): a request that would exactly fill the rest goes on.
  const size_t need = align ? ((size + 4) & ~size_t{3}) - 1 : size;
  // runRoom_ holds one upper bound for the room in each kRun consecutive blocks. Taking a piece
  // doesn't lower it, so it may be too high but not too low: a skipped run really has no fitting
  // block.
  for (size_t run = runRoom_.size(); run-- > 0;) {
    if (runRoom_[run] <= need) continue;
    const size_t first = run * kRun;
    uint32_t most = 0;
    for (size_t b = std::min(blocks_.size(), first + kRun); b-- > first;) {
      const uint32_t room = static_cast<uint32_t>(kBlockPayload) - used_[b];
      if (room > need) {
        uint32_t used = used_[b];
        // For an aligned request of 5 bytes at used 13, the piece starts at 16 and used becomes
        // 21. The three padding bytes are lost.
        if (align) used = (used + 3) & ~3u;
        std::byte* block = blocks_[b].get();
        uint32_t grown = used + static_cast<uint32_t>(size);
        // The block's first four bytes repeat its used count, which leaves out those four bytes
        // themselves; used_ holds the same number.
        std::memcpy(block, &grown, 4);
        used_[b] = grown;
        return block + 4 + used;
      }
      most = std::max(most, room);
    }
    runRoom_[run] = most;  // every block of the run was read: the bound is exact
  }
  std::unique_ptr<std::byte[]> block(new (std::nothrow) std::byte[kBlockSize]);
  if (!block) return nullptr;
  uint32_t used = static_cast<uint32_t>(size);
  std::memcpy(block.get(), &used, 4);
  std::byte* piece = block.get() + 4;
  // The lists grow together or not at all.
  blocks_.reserve(blocks_.size() + 1);
  used_.reserve(blocks_.size() + 1);
  runRoom_.reserve(blocks_.size() / kRun + 1);
  // A fresh block also takes a request of exactly kBlockPayload, leaving room 0. Its first piece
  // needs no padding, as it starts 4 bytes into the allocation.
  const auto room = static_cast<uint32_t>(kBlockPayload - size);
  if (blocks_.size() % kRun == 0)
    runRoom_.push_back(room);
  else
    runRoom_.back() = std::max(runRoom_.back(), room);
  blocks_.push_back(std::move(block));
  used_.push_back(used);
  return piece;
}

// Files the piece under its size for a later Allocate of the same size; the block's used count
// doesn't shrink. The size must be the one originally requested. The first four bytes are
// overwritten with it, so pieces below 4 bytes are not kept.
void MatArena::GiveBack(void* piece, size_t size) {
  if (!piece || size < 4) return;
  uint32_t count = static_cast<uint32_t>(size);
  std::memcpy(piece, &count, 4);
  free_[size].push_back(static_cast<std::byte*>(piece));
}

char* MatArena::CopyText(std::string_view text) {
  auto* copy = static_cast<char*>(Allocate(text.size() + 1, false));
  if (!copy) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = 0;
  return copy;
}

void MatArena::Clear() {
  blocks_.clear();
  used_.clear();
  free_.clear();
  runRoom_.clear();
}

// Linear search for the block whose payload contains the address; -1 if it lies in none, and a
// block's four count bytes don't match either.
int MatArena::BlockOf(const void* piece) const {
  auto* p = static_cast<const std::byte*>(piece);
  for (size_t b = 0; b < blocks_.size(); ++b)
    if (p >= blocks_[b].get() + 4 && p < blocks_[b].get() + kBlockSize) return static_cast<int>(b);
  return -1;
}

// ---------------------------------------------------------------------------------------------------
// Record basics and string pool

CMatDatenSatz::CMatDatenSatz(uint32_t slotIndex) : idToText((slotIndex + 1) << 24), slot(slotIndex) {
  // Ids are incremented before use, so the first one handed out is 2. The base given to idToText
  // is 0x01000000 for slot 0.
  nextId = 1;
}

CMatDatenSatz::~CMatDatenSatz() {
  ReleaseLock();
}

// Empties the record for reuse in the same slot; id, path and folder stay. stringTable and
// setTable are nulled because the tables they could point to are gone.
void CMatDatenSatz::Reset() {
  tables.clear();
  deletedTables.clear();
  textToId.clear();
  idToText.clear();
  poolOrder.clear();
  valueTexts.clear();
  arena.Clear();
  nextId = 1;
  active = 1;
  modified = false;
  disabled = false;
  changeWatch.Close();
  stringTable = nullptr;
  setTable = nullptr;
  topIndex.dirty = true;
  ReleaseLock();
  lockHeld = false;
}

// Compares at most four characters and stops at the first zero, so "ABCDE" matches the id ABCD,
// while "AB" needs a zero as the id's third byte.
bool CMatDatenSatz::HasId(std::string_view prefix) const {
  for (size_t i = 0; i < 4; ++i) {
    char given = i < prefix.size() ? prefix[i] : 0;
    if (id[i] != given) return false;
    if (given == 0) break;
  }
  return true;
}

// Makes a new handle even if the text is already pooled; PoolHandleOrAdd reuses one. Returns 0 on
// failure, and the id is only used up once the copy exists.
MATHANDLE CMatDatenSatz::AddString(std::string_view text) {
  if (nextId >= 0xFFFFFF) return 0;  // ids are never reused
  if (!FitsFile(text, nullptr)) {
    MatReportTextTooLong(*this, nullptr, text);
    return 0;
  }
  char* copy = arena.CopyText(text);
  if (!copy) return 0;
  ++nextId;
  MATHANDLE handle = SlotByte() | nextId;
  PoolPut(handle, copy);
  return handle;
}

void CMatDatenSatz::PoolPut(MATHANDLE handle, const char* text) {
  auto [held, added] = idToText.TryEmplace(handle, text);
  if (!added) {
    // The handle had another text: its old index entry must go before the pointer is replaced,
    // since the old text is the key. The handle keeps its place in poolOrder.
    textToId.Erase(*held, handle);
    *held = text;
  } else {
    poolOrder.push_back(handle);
  }
  // Equal texts: the newest wins, and the key is its own copy, so cutting an older copy to empty
  // never changes a key of the index.
  textToId.Put(text, handle);
}

MATHANDLE CMatDatenSatz::PoolHandleOrAdd(std::string_view text) {
  if (text.empty()) return 0;
  char* clash = nullptr;
  // The callback supplies handle and copy for a text not yet indexed; returning nullptr adds
  // nothing.
  MATHANDLE handle = textToId.FindOrAdd(text, [&](MATHANDLE& made) -> const char* {
    // As AddString: ids are never reused.
    if (nextId >= 0xFFFFFF) return nullptr;
    char* copy = arena.CopyText(text);
    if (!copy) return nullptr;
    made = SlotByte() | ++nextId;
    if (!idToText.TryEmplace(made, copy).second) {
      clash = copy;  // the id is in the pool already (a file's ids beyond its next id)
      return nullptr;
    }
    poolOrder.push_back(made);
    return copy;
  });
  // The taken id is handled only after FindOrAdd has returned, because PoolPut changes textToId
  // itself. nextId was already raised, so it still names that id, whose old text is replaced.
  if (clash) {
    handle = SlotByte() | nextId;
    PoolPut(handle, clash);
  }
  return handle;
}

const char* CMatDatenSatz::PoolText(MATHANDLE handle) const {
  return idToText.Find(handle);
}

MATHANDLE CMatDatenSatz::PoolHandle(std::string_view text) const {
  return textToId.Find(text);
}

// The text is needed as key for textToId, so idToText is erased last. poolOrder keeps the handle,
// so a handle listed there may have no text.
void CMatDatenSatz::PoolRemove(MATHANDLE handle) {
  const char* text = idToText.Find(handle);
  if (!text) return;
  textToId.Erase(text, handle);
  idToText.Erase(handle);
}

uint32_t CMatDatenSatz::AddValueText(std::string_view text, bool mayHoldZero) {
  // The length (up to a zero byte, as the C text reads) stands in the four bytes before the text.
  const void* zero = mayHoldZero && !text.empty() ? std::memchr(text.data(), 0, text.size()) : nullptr;
  const auto length =
      static_cast<uint32_t>(zero ? static_cast<const char*>(zero) - text.data() : text.size());
  char* copy = nullptr;
  // For "ab", a zero byte and "cd", the length stored is 2, but all five bytes are copied: 4 + 5 +
  // 1 = 10 bytes. The piece is unaligned, hence memcpy for the length.
  if (auto* block = static_cast<char*>(arena.Allocate(4 + text.size() + 1, false))) {
    std::memcpy(block, &length, 4);
    copy = block + 4;
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
  }
  // A failed copy is stored as null, so the index returned is still valid and reads as empty.
  // Indexes start at 1; 0 stands for no text.
  valueTexts.push_back(copy);
  return static_cast<uint32_t>(valueTexts.size());
}

std::string_view CMatDatenSatz::ValueView(uint32_t index) const {
  if (index == 0 || index > valueTexts.size() || !valueTexts[index - 1]) return {};
  const char* text = valueTexts[index - 1];
  uint32_t length;
  std::memcpy(&length, text - 4, 4);
  return {text, length};
}

// Writes in place without any check: index must name a text that was stored, and the new text must
// fit in the old one's space.
void CMatDatenSatz::OverwriteValueText(uint32_t index, std::string_view text) {
  char* old = valueTexts[index - 1];
  if (!text.empty()) std::memcpy(old, text.data(), text.size());
  old[text.size()] = 0;
  const auto length = static_cast<uint32_t>(text.size());
  std::memcpy(old - 4, &length, 4);
}

const char* CMatDatenSatz::ValueText(uint32_t index) const {
  if (index == 0 || index > valueTexts.size()) return nullptr;
  return valueTexts[index - 1];
}

CMatTableBody* CMatDatenSatz::FindTop(std::string_view tableName) {
  return topIndex.Find(tables, tableName);
}

CMatTableBody* CMatDatenSatz::FindTopById(MATHANDLE h) {
  for (auto& table : tables)
    if (table->handle == h) return table.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Process-wide record list

MatFrame& MatFrame::Get() {
  static MatFrame frame;
  return frame;
}

CMatDatenSatz* MatFrame::AddRecord() {
  if (records.size() >= kMaxRecords) {
    os::AfxMessageBox(MatTr("Es können nicht mehr als 255 Materialmanagement-Dateien geladen werden."));
    return nullptr;
  }
  // The slot is the position in the list. Slot 254 gives top byte 255, the highest that fits in a
  // handle.
  records.push_back(std::make_unique<CMatDatenSatz>(static_cast<uint32_t>(records.size())));
  records.back()->folder = defaultFolder;
  return records.back().get();
}

void MatFrame::Clear() {
  // Dropped first so that current doesn't point to a destroyed record.
  current = nullptr;
  while (!records.empty()) records.pop_back();  // last slot first
}

MatFrame::~MatFrame() {
  Clear();
}

void MatFrame::MakeCurrent(CMatDatenSatz* record) {
  if (current == record) return;  // it did not become current now
  current = record;
  if (!record || record->stringTable) return;
  // Select without loading: a record read from its file finds its tables on first lookup.
  if (record->idToText.empty() && !record->path.empty()) return;
  CMatTableBody* table = record->FindTop("StringTable");
  if (table && !dataLanguage.empty()) {
    // Without a sub-table for the data language, StringTable itself is used.
    if (CMatTableBody* sub = table->FindSub(dataLanguage)) table = sub;
  }
  record->stringTable = table;
}

// If the handle names no record, the current one stays selected and null is returned.
CMatDatenSatz* MatFrame::SelectHandle(MATHANDLE handle) {
  uint32_t top = handle >> 24;
  if (top == 0) return nullptr;
  CMatDatenSatz* record = Slot(top - 1);
  if (record) MakeCurrent(record);
  return record;
}

CMatDatenSatz* MatFrame::FindActiveId(std::string_view recordId) const {
  for (auto& record : records)
    if (record && record->active && record->HasId(recordId)) return record.get();
  return nullptr;
}

bool MatFrame::AnyRecord() const {
  for (auto& record : records)
    if (record) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Frame functions

CMatScope::CMatScope() = default;
CMatScope::~CMatScope() = default;

// A disabled record still becomes current and its handle is still filled in; only the return code
// tells. On MAT_NO_RECORD, recordHandle is left untouched.
int MatGetRecordOfHandle(MATHANDLE& recordHandle, MATHANDLE handle) {
  MatFrame& frame = MatFrame::Get();
  uint32_t top = handle >> 24;
  if (top == 0) return MAT_NO_RECORD;
  CMatDatenSatz* found = nullptr;
  for (auto& record : frame.records)
    if (record && (record->nextId | record->SlotByte()) >> 24 == top) {
      found = record.get();
      break;
    }
  if (!found) found = frame.Slot(top - 1);
  if (!found) return MAT_NO_RECORD;
  frame.MakeCurrent(found);
  recordHandle = found->RecordHandle();
  return found->disabled ? MAT_DISABLED : MAT_OK;
}

int MatGetRecordOfTable(MATHANDLE& recordHandle, CMatTableBody* table) {
  if (!table) return MAT_NOT_FOUND;
  return MatGetRecordOfHandle(recordHandle, table->record->RecordHandle());
}

// Returns the handle of whichever record is current afterwards; for an unknown handle that is the
// one selected before.
MATHANDLE MatSelectRecordOf(MATHANDLE handle) {
  MatFrame& frame = MatFrame::Get();
  if (!frame.AnyRecord()) return 0;
  frame.SelectHandle(handle);
  return frame.current ? frame.current->RecordHandle() : 0;
}

MATHANDLE MatSelectRecordOfTable(CMatTableBody* table) {
  if (!table) return 0;
  return MatSelectRecordOf(table->record->RecordHandle());
}

int MatSelectRecordHandle(MATHANDLE recordHandle, bool respectDisabled) {
  MatFrame& frame = MatFrame::Get();
  uint32_t top = recordHandle >> 24;
  CMatDatenSatz* record = top ? frame.Slot(top - 1) : nullptr;
  if (!record) return MAT_NO_RECORD;
  // Refused before MakeCurrent, so the previous selection survives.
  if (record->disabled && respectDisabled) return MAT_DISABLED;
  frame.MakeCurrent(record);
  return MAT_OK;
}

// n counts active records from 0 and is not a slot: with slot 1 of three inactive, n = 1 gives
// slot 2. Disabled records count as long as they are active.
MATHANDLE MatGetRecordHandle(int n) {
  if (n < 0) return 0;
  for (auto& record : MatFrame::Get().records) {
    if (!record || !record->active) continue;
    if (n-- == 0) return record->RecordHandle();
  }
  return 0;
}

void MatSetRecordListFlag() {
  MatFrame::Get().recordListFlag = true;
}
