#include "CtrString.h"
#include "MatModel.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace {

// The temporary file a save writes before it replaces the file: the path with its last character "$".
std::string MmdSaveTemp(const std::string& target) {
  return target.substr(0, target.size() - 1) + "$";
}

std::string MmdBackupName(const std::string& target) {
  return target.size() >= 3 ? target.substr(0, target.size() - 3) + "bak" : target + ".bak";
}

// Gives a file the mode it had before its edit lock; without a known mode, the write bits a new file
// gets.
void RestoreMmdMode(const std::string& target, uint32_t mode) {
  if ((mode & 0222) == 0 || ::chmod(target.c_str(), static_cast<mode_t>(mode & 07777)) != 0)
    os::SetWriteProtected(target, false);
}

// Anything in a file that does not hold together.
struct MmdDamage {};

// Reads a file through a buffer; every read is checked against the end of the file (or of the part
// being read).
class MmdReader {
 public:
  explicit MmdReader(int fd) : fd_(fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) throw MmdDamage{};
    end_ = static_cast<uint64_t>(st.st_size);
    // A reader is made for every table read lazily: its buffer is no larger than the file, and not
    // cleared first.
    buffer_ = std::make_unique_for_overwrite<char[]>(
        std::max<size_t>(1, static_cast<size_t>(std::min<uint64_t>(kBufferSize, end_))));
  }

  uint64_t Tell() const { return pos_; }
  uint64_t Remaining() const { return end_ - pos_; }
  void Seek(uint64_t pos) {
    if (pos > end_) throw MmdDamage{};
    pos_ = pos;
  }
  void Limit(uint64_t end) {
    if (end < end_) end_ = end;
  }
  void Skip(uint64_t n) {
    if (n > Remaining()) throw MmdDamage{};
    pos_ += n;
  }

  void Read(void* out, size_t n) {
    if (n > Remaining()) throw MmdDamage{};
    auto* dest = static_cast<char*>(out);
    if (pos_ >= bufferStart_ && pos_ + n <= bufferStart_ + bufferLength_) {
      std::memcpy(dest, buffer_.get() + (pos_ - bufferStart_), n);
    } else if (n >= kBufferSize) {
      PRead(dest, n, pos_);
    } else {
      bufferStart_ = pos_;
      bufferLength_ = static_cast<size_t>(std::min<uint64_t>(kBufferSize, end_ - pos_));
      PRead(buffer_.get(), bufferLength_, bufferStart_);
      std::memcpy(dest, buffer_.get(), n);
    }
    pos_ += n;
  }

  uint32_t U32() {
    unsigned char b[4];
    Read(b, 4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  }
  uint16_t U16() {
    unsigned char b[2];
    Read(b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  // A count of items that take at least minBytes each: more than the rest of the file can hold is damage.
  uint32_t Count(size_t minBytes) {
    uint32_t n = U32();
    if (static_cast<uint64_t>(n) * minBytes > Remaining()) throw MmdDamage{};
    return n;
  }
  // A stored text; codePage 0 means UTF-8.
  std::string Text(int codePage) {
    std::string text;
    Text(codePage, text);
    return text;
  }
  void Text(int codePage, std::string& text) {
    uint16_t n = U16();
    if (n > kMatMaxTextBytes) throw MmdDamage{};
    text.resize(n);
    Read(text.data(), n);
    // The smallest byte tells whether there is a zero byte, in the same pass (a code page's
    // conversion makes no zero byte of others).
    unsigned char least = 0xFF;
    for (char& c : text) {
      c = static_cast<char>(c ^ kMatTextMask);
      least = std::min(least, static_cast<unsigned char>(c));
    }
    zeroInText_ = n && least == 0;
    if (codePage && n) text = os::ToUtf8(text, codePage);
  }
  // Whether the last text read holds a zero byte.
  bool ZeroInText() const { return zeroInText_; }
  bool Tag(char tag[4]) {
    if (Remaining() < 4) return false;
    Read(tag, 4);
    return true;
  }

 private:
  static constexpr size_t kBufferSize = 1 << 16;

  void PRead(char* out, size_t n, uint64_t at) {
    size_t done = 0;
    while (done < n) {
      ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(at + done));
      if (got <= 0) throw MmdDamage{};
      done += static_cast<size_t>(got);
    }
  }

  int fd_;
  uint64_t end_ = 0;
  uint64_t pos_ = 0;
  std::unique_ptr<char[]> buffer_;
  uint64_t bufferStart_ = 0;
  size_t bufferLength_ = 0;
  bool zeroInText_ = false;
};

// An open file descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool TagIs(const char tag[4], const char* name) {
  return std::memcmp(tag, name, 4) == 0;
}

// Smallest sizes of the records, for checking counts against the file.
constexpr size_t kMinTableRecord = 22;
constexpr int kMaxDepth = 256;

// Collects what the record's reader needs besides the file.
class RecordReader {
 public:
  RecordReader(CMatDatenSatz& record, MmdReader& in) : r_(record), in_(in) {}

  void ReadRecord() {
    // Tables already in memory are matched by id only when the record is read again; a first read
    // only appends, so catalogues with many sibling tables open in linear time.
    bool merge = !r_.tables.empty();
    char magic[4];
    in_.Read(magic, 4);
    bool newer = TagIs(magic, "MMD3");
    if (!newer && !TagIs(magic, "MMD2")) throw MmdDamage{};
    char recordId[4];
    in_.Read(recordId, 4);
    std::memcpy(r_.id, recordId, 4);
    r_.id[4] = 0;
    os::GetFileStatus(r_.path, r_.fileStatus);
    r_.layoutVersion = in_.U32();
    r_.nextId = in_.U32() & 0xFFFFFF;
    r_.newerFormat = newer;
    if (newer) r_.extraText = in_.Text(0);
    int poolPage = r_.TableCodePage(nullptr);

    uint32_t count = in_.Count(6);
    r_.poolOrder.reserve(r_.poolOrder.size() + count);
    r_.idToText.reserve(r_.idToText.size() + count);
    r_.textToId.reserve(r_.textToId.size() + count);
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
      MATHANDLE id = in_.U32() & 0xFFFFFF;
      in_.Text(poolPage, text);
      if (text.empty()) continue;
      char* copy = r_.arena.CopyText(text);
      if (!copy) throw MmdDamage{};
      r_.PoolPut(r_.SlotByte() | id, copy);
    }

    char tag[4];
    bool pending = false;
    while (pending || in_.Tag(tag)) {
      pending = false;
      if (TagIs(tag, "MMta")) {
        uint32_t tables = in_.Count(kMinTableRecord);
        for (uint32_t i = 0; i < tables; ++i) {
          if (!in_.Tag(tag)) break;
          if (TagIs(tag, "MMtb")) {
            ReadTable(nullptr, 0, merge);
          } else if (TagIs(tag, "MMtm")) {
            ReadLineHeader(nullptr, merge);
          } else {
            pending = true;  // ends the section; the tag is the next section's
            break;
          }
        }
      } else if (TagIs(tag, "chks")) {
        in_.U32();  // kept in the file for others; never a reason to refuse it
      }
    }
    r_.topIndex.dirty = true;
    if (!r_.setTable) r_.setTable = r_.FindTop("ArtikelSetGruppen");
  }

  // The sub-records of a table, after their count.
  void ReadSubRecords(CMatTableBody* parent, int depth, bool merge) {
    uint32_t subs = in_.Count(kMinTableRecord);
    for (uint32_t i = 0; i < subs; ++i) {
      char tag[4];
      in_.Read(tag, 4);
      if (TagIs(tag, "MMtb"))
        ReadTable(parent, depth + 1, merge);
      else if (TagIs(tag, "MMtm"))
        ReadLineHeader(parent, merge);
      else
        throw MmdDamage{};
    }
    if (parent) parent->IndexChanged();
  }

  // Header of an "MMtb" record, after its tag.
  void ReadTable(CMatTableBody* parent, int depth, bool merge) {
    if (depth > kMaxDepth) throw MmdDamage{};
    MATHANDLE handle = r_.SlotByte() | (in_.U32() & 0xFFFFFF);
    in_.U32();  // parent id: nesting follows from where the record stands
    uint32_t type = in_.U32();
    uint32_t perKey = in_.U32();
    uint32_t flags = in_.U32();
    if (type > MAT_UNISTRING || type == MAT_STRLINE || perKey == 0 || perKey > MatArena::kBlockPayload / 4)
      throw MmdDamage{};

    MatTableList& list = parent ? parent->subTables : r_.tables;
    CMatTable* table = nullptr;
    if (merge) {
      for (auto& t : list)
        if (t->handle == handle && t->IsFull()) {
          table = static_cast<CMatTable*>(t.get());
          break;
        }
    }
    bool found = table != nullptr;
    const char* name = r_.PoolText(handle);
    if (table) {
      table->ClearValues();
      table->type = static_cast<int>(type);
      table->valuesPerKey = static_cast<int>(perKey);
      table->name = name ? name : "";
    } else {
      auto fresh = std::make_unique<CMatTable>(&r_, static_cast<int>(type), handle, name ? name : "",
                                               static_cast<int>(perKey));
      fresh->parent = parent;
      table = fresh.get();
      list.push_back(std::move(fresh));
    }
    table->flags = flags;
    uint32_t item = r_.layoutVersion >= 2 ? in_.U32() & 0xFFFFFF : 0;
    table->defaultItem = item ? (r_.SlotByte() | item) : 0;
    int page = r_.TableCodePage(table);
    table->text1 = in_.Text(page);
    table->text2 = in_.Text(page);
    table->text3 = in_.Text(page);
    if (r_.newerFormat) table->text4 = in_.Text(page);
    if (table->text1.empty()) table->carriedFlag = 0;
    table->comment = in_.Text(page);
    uint32_t k = in_.Count(4);
    if (k > MatArena::kBlockPayload / 4) throw MmdDamage{};
    table->structDef.clear();
    if (k) {
      table->structDef.resize(k + 1);
      table->structDef[0] = k;
      for (uint32_t c = 0; c < k; ++c) table->structDef[c + 1] = in_.U32();
    }
    ReadSubRecords(table, depth, found);
    table->entryCount = in_.U32();
    uint32_t size = in_.U32();
    if (size < 4 || size - 4 > in_.Remaining()) throw MmdDamage{};
    uint64_t minEntry = type == MAT_STRINGARRAY ? 2 : 4;
    if (table->entryCount * minEntry > size - 4) throw MmdDamage{};
    table->filePos = static_cast<int64_t>(in_.Tell());
    table->valuesEnd = table->filePos + (size - 4);
    table->valuesLoaded = table->entryCount == 0;
    in_.Skip(size - 4);
  }

  // An "MMtm" record at opening: only its place is kept.
  void ReadLineHeader(CMatTableBody* parent, bool merge) {
    uint64_t sizePos = in_.Tell();
    uint32_t size = in_.U32();
    if (size < 8 || size - 4 > in_.Remaining()) throw MmdDamage{};
    MATHANDLE handle = r_.SlotByte() | (in_.U32() & 0xFFFFFF);
    MatTableList& list = parent ? parent->subTables : r_.tables;
    CMatTableBody* table = nullptr;
    if (merge) {
      for (auto& t : list)
        if (t->handle == handle && !t->IsFull()) {
          table = t.get();
          break;
        }
    }
    if (!table) {
      auto fresh = std::make_unique<CMatTableBody>(&r_, MAT_STRLINE, handle);
      fresh->parent = parent;
      table = fresh.get();
      list.push_back(std::move(fresh));
    }
    table->text.clear();
    table->bodyLoaded = false;
    table->filePos = static_cast<int64_t>(sizePos);
    table->valuesEnd = static_cast<int64_t>(sizePos + size);
    in_.Seek(sizePos + size);
  }

  // The rest of an "MMtm" record, read on first use.
  void ReadLine(CMatTableBody& table) {
    in_.Seek(static_cast<uint64_t>(table.filePos));
    in_.Limit(static_cast<uint64_t>(table.valuesEnd));
    in_.U32();
    in_.U32();
    table.flags = in_.U32();
    if (r_.newerFormat) {
      table.text = in_.Text(0);
    } else {
      uint16_t m = in_.U16();
      std::string bytes(m, '\0');
      in_.Read(bytes.data(), m);
      table.text = os::ToUtf8(bytes, os::kAnsiCodePage);
    }
    ReadSubRecords(&table, 0, !table.subTables.empty());
  }

  void ReadValues(CMatTable& table) {
    in_.Seek(static_cast<uint64_t>(table.filePos));
    in_.Limit(static_cast<uint64_t>(table.valuesEnd));
    int page = r_.TableCodePage(&table);
    uint32_t count = table.entryCount;
    if (table.type == MAT_STRINGARRAY || table.type == MAT_DWORDARRAY) {
      table.elements.reserve(count);
      for (uint32_t i = 0; i < count; ++i)
        table.elements.push_back(table.type == MAT_DWORDARRAY ? in_.U32() : AddText(in_.Text(page)));
      table.entryCount = count;
      return;
    }
    table.listMode = (table.flags & MAT_FLAG_LIST) || count <= 128;
    table.entries.reserve(count);
    uint32_t n = static_cast<uint32_t>(table.valuesPerKey);
    uint32_t k = table.Columns();
    for (uint32_t i = 0; i < count; ++i) {
      MATHANDLE key = Id(in_.U32());
      uintptr_t value = 0;
      switch (table.type) {
        case MAT_HANDLE:
        case MAT_STRING:
        case MAT_UNISTRING:
        case MAT_INT:
        case MAT_FLOAT: {
          uint32_t* cells = n > 1 ? Cells(n) : nullptr;
          for (uint32_t v = 0; v < n; ++v) {
            uint32_t cell = table.type == MAT_HANDLE ? Id(in_.U32())
                            : (table.type == MAT_STRING || table.type == MAT_UNISTRING)
                                ? AddText(in_.Text(page))
                                : in_.U32();
            if (cells)
              cells[v] = cell;
            else
              value = cell;
          }
          if (cells) value = reinterpret_cast<uintptr_t>(cells);
          break;
        }
        case MAT_STRUCT: {
          uint32_t rows = in_.U32();
          if (rows && (k == 0 || static_cast<uint64_t>(rows) * k * 2 > in_.Remaining())) throw MmdDamage{};
          if (4 * (1 + static_cast<uint64_t>(rows) * k) > MatArena::kBlockPayload) throw MmdDamage{};
          uint32_t* block = Cells(1 + rows * k);
          block[0] = rows;
          for (uint32_t c = 0; c < rows * k; ++c) {
            uint32_t columnType = table.ColumnType(c % k);
            block[1 + c] = columnType == MAT_COL_HANDLE ? Id(in_.U32())
                           : columnType == MAT_COL_TEXT ? AddText(in_.Text(page))
                                                        : in_.U32();
          }
          value = reinterpret_cast<uintptr_t>(block);
          break;
        }
        default:  // bit and void: the key is the information
          break;
      }
      if (CMatTable::Entry* entry = table.Find(key))
        entry->value = value;
      else
        table.Insert(key, value);
    }
  }

 private:
  MATHANDLE Id(uint32_t stored) const { return stored ? (r_.SlotByte() | (stored & 0xFFFFFF)) : 0; }

  uint32_t AddText(const std::string& text) {
    uint32_t index = r_.AddValueText(text, in_.ZeroInText());
    if (!r_.ValueText(index)) throw MmdDamage{};
    return index;
  }

  uint32_t* Cells(uint32_t n) {
    auto* cells = static_cast<uint32_t*>(r_.arena.Allocate(4 * static_cast<size_t>(n), true));
    if (!cells) throw MmdDamage{};
    std::memset(cells, 0, 4 * static_cast<size_t>(n));
    return cells;
  }

  CMatDatenSatz& r_;
  MmdReader& in_;
};

// Makes a file in one pass through a window of a few megabytes written out as it fills; a size
// field is filled in after its part, in the window or, where the window has gone out, in the file.
class MmdWriter {
 public:
  struct TooLong {};

  explicit MmdWriter(os::AtomicFileWriter& file) : file_(file) {}

  void U32(uint32_t v) {
    char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                 static_cast<char>(v >> 24)};
    Raw({b, 4});
  }
  void U16(uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    Raw({b, 2});
  }
  void Tag(const char* tag) { Raw({tag, 4}); }
  void Raw(std::string_view bytes) {
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    Made(bytes.size());
  }
  size_t Placeholder() {
    size_t pos = Position();
    U32(0);
    return pos;
  }
  // The size field at pos: bytes from it to the end so far.
  void PatchSize(size_t pos) { Patch(pos, static_cast<uint32_t>(Position() - pos)); }
  void Patch(size_t pos, uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    if (pos >= written_)
      std::memcpy(window_.get() + (pos - written_), b, 4);
    else
      ok_ = ::pwrite(file_.Descriptor(), b, 4, static_cast<off_t>(pos)) == 4 && ok_;
  }
  // The rest written; false when any of the file's writes failed.
  bool Finish() {
    Flush();
    return ok_;
  }

  // The text masked into the file, its masked bytes in groups of four (little-endian, the last one
  // padded with zeros) added to the sum; written in place, without a copy of its own.
  void Text(std::string_view utf8, int codePage) {
    if (codePage && !(AsciiSame(codePage) && IsAscii(utf8))) {
      converted_ = os::FromUtf8(utf8, codePage);
      utf8 = converted_;
    }
    if (utf8.size() > kMatMaxTextBytes) throw TooLong{};
    U16(static_cast<uint16_t>(utf8.size()));
    const size_t n = utf8.size();
    char* bytes = Room(n);
    if (n) std::memcpy(bytes, utf8.data(), n);  // an empty text's view may have no data
    constexpr uint32_t kMask4 = 0x01010101u * kMatTextMask;
    uint32_t total = sum;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      uint32_t group;
      std::memcpy(&group, bytes + i, 4);
      group ^= kMask4;
      std::memcpy(bytes + i, &group, 4);
      if constexpr (std::endian::native == std::endian::big) group = __builtin_bswap32(group);
      total += group;
    }
    uint32_t group = 0;
    for (size_t j = 0; i + j < n; ++j) {
      bytes[i + j] = static_cast<char>(bytes[i + j] ^ kMatTextMask);
      group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + j])) << (8 * j);
    }
    sum = total + group;
    Made(n);
  }

  uint32_t sum = 0;

 private:
  static constexpr size_t kWindow = 4 << 20;

  // Eight bytes at a time: most texts are short and plain.
  static bool IsAscii(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    uint64_t high = 0;
    for (; end - p >= 8; p += 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      high |= word;
    }
    for (; p < end; ++p) high |= static_cast<unsigned char>(*p);
    return (high & 0x8080808080808080ull) == 0;
  }
  // Whether the code page keeps ASCII texts as they are (then they need no conversion).
  bool AsciiSame(int codePage) {
    if (codePage != asciiPage_) {
      std::string ascii;
      for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
      asciiSame_ = os::FromUtf8(ascii, codePage) == ascii;
      asciiPage_ = codePage;
    }
    return asciiSame_;
  }

  // Room for more than the longest text behind a full window.
  static constexpr size_t kRoom = kWindow + 0x10000 + 16;

  size_t Position() const { return written_ + used_; }
  // Where n bytes go: every piece lands whole in the window, so a size field never straddles two
  // writes.
  char* Room(size_t n) {
    if (used_ + n > kRoom) Flush();
    if (n > kRoom) window_ = std::make_unique_for_overwrite<char[]>(n);  // texts stay under 64 KB: never
    return window_.get() + used_;
  }
  void Made(size_t n) {
    used_ += n;
    if (used_ >= kWindow) Flush();
  }
  void Flush() {
    if (used_ == 0) return;
    ok_ = file_.Write({window_.get(), used_}) && ok_;
    written_ += used_;
    used_ = 0;
  }

  os::AtomicFileWriter& file_;
  std::unique_ptr<char[]> window_ = std::make_unique_for_overwrite<char[]>(kRoom);
  size_t used_ = 0;     // what is made and not yet written
  size_t written_ = 0;  // bytes written before the window
  bool ok_ = true;
  std::string converted_;  // a text in the older format's code page
  int asciiPage_ = 0;
  bool asciiSame_ = false;
};

class RecordWriter {
 public:
  RecordWriter(CMatDatenSatz& record, MmdWriter& out) : r_(record), w_(out) {}

  void WriteRecord() {
    w_.Tag(r_.newerFormat ? "MMD3" : "MMD2");
    w_.Raw({r_.id, 4});
    w_.U32(2);
    w_.U32(r_.nextId & 0xFFFFFF);
    if (r_.newerFormat) w_.Text(r_.extraText, 0);
    int poolPage = r_.TableCodePage(nullptr);
    size_t countPos = w_.Placeholder();
    uint32_t count = 0;
    for (MATHANDLE handle : r_.poolOrder) {
      const char* text = r_.PoolText(handle);
      if (!text || !*text) continue;  // an empty text would be read back as none
      w_.U32(handle & 0xFFFFFF);
      w_.Text(text, poolPage);
      ++count;
    }
    w_.Patch(countPos, count);
    w_.Tag("MMta");
    w_.U32(static_cast<uint32_t>(r_.tables.size()));
    for (auto& table : r_.tables) WriteAny(*table);
    w_.Tag("chks");
    w_.U32(w_.sum);
  }

 private:
  void WriteAny(CMatTableBody& table) {
    if (table.IsFull())
      WriteTable(static_cast<CMatTable&>(table));
    else
      WriteLine(table);
  }

  void WriteSubs(CMatTableBody& table) {
    w_.U32(static_cast<uint32_t>(table.subTables.size()));
    for (auto& sub : table.subTables) WriteAny(*sub);
  }

  void WriteTable(CMatTable& table) {
    int page = r_.TableCodePage(&table);
    w_.Tag("MMtb");
    w_.U32(table.handle & 0xFFFFFF);
    w_.U32(table.parent ? table.parent->handle & 0xFFFFFF : 0);
    w_.U32(static_cast<uint32_t>(table.type));
    w_.U32(static_cast<uint32_t>(table.valuesPerKey));
    w_.U32(table.flags);
    w_.U32(table.defaultItem & 0xFFFFFF);
    w_.Text(table.text1, page);
    w_.Text(table.text2, page);
    w_.Text(table.text3, page);
    if (r_.newerFormat) w_.Text(table.text4, page);
    w_.Text(table.comment, page);
    uint32_t k = table.Columns();
    w_.U32(k);
    for (uint32_t c = 0; c < k; ++c) w_.U32(table.ColumnType(c));
    WriteSubs(table);
    bool array = table.type == MAT_STRINGARRAY || table.type == MAT_DWORDARRAY;
    w_.U32(array ? static_cast<uint32_t>(table.elements.size())
                 : static_cast<uint32_t>(table.entries.size()));
    size_t sizePos = w_.Placeholder();
    if (array) {
      for (uint32_t element : table.elements) {
        if (table.type == MAT_DWORDARRAY)
          w_.U32(element);
        else
          w_.Text(Value(element), page);
      }
    } else {
      uint32_t n = static_cast<uint32_t>(table.valuesPerKey);
      const bool texts = n == 1 && (table.type == MAT_STRING || table.type == MAT_UNISTRING);
      const auto& entries = table.entries;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const CMatTable::Entry& entry = entries[i];
        // The texts lie apart in the arena: those a few entries ahead are fetched while these are
        // written (the place of a text first, its bytes once that is at hand).
        if (texts) {
          if (i + 16 < entries.size())
            r_.PrefetchValueText(static_cast<uint32_t>(entries[i + 16].value), false);
          if (i + 8 < entries.size()) r_.PrefetchValueText(static_cast<uint32_t>(entries[i + 8].value), true);
        }
        w_.U32(entry.key & 0xFFFFFF);
        switch (table.type) {
          case MAT_HANDLE:
          case MAT_STRING:
          case MAT_UNISTRING:
          case MAT_INT:
          case MAT_FLOAT:
            for (uint32_t v = 0; v < n; ++v) {
              uint32_t cell = n == 1        ? static_cast<uint32_t>(entry.value)
                              : entry.value ? reinterpret_cast<const uint32_t*>(entry.value)[v]
                                            : 0;
              if (table.type == MAT_STRING || table.type == MAT_UNISTRING)
                w_.Text(Value(cell), page);
              else
                w_.U32(table.type == MAT_HANDLE ? cell & 0xFFFFFF : cell);
            }
            break;
          case MAT_STRUCT: {
            auto* block = reinterpret_cast<const uint32_t*>(entry.value);
            uint32_t rows = block && k ? block[0] : 0;
            w_.U32(rows);
            for (uint32_t c = 0; c < rows * k; ++c) {
              uint32_t columnType = table.ColumnType(c % k);
              if (columnType == MAT_COL_TEXT)
                w_.Text(Value(block[1 + c]), page);
              else
                w_.U32(columnType == MAT_COL_HANDLE ? block[1 + c] & 0xFFFFFF : block[1 + c]);
            }
            break;
          }
          default:
            break;
        }
      }
    }
    w_.PatchSize(sizePos);
  }

  void WriteLine(CMatTableBody& table) {
    w_.Tag("MMtm");
    size_t sizePos = w_.Placeholder();
    w_.U32(table.handle & 0xFFFFFF);
    w_.U32(table.flags);
    if (r_.newerFormat) {
      w_.Text(table.text, 0);
    } else {
      // The older format keeps this text plain, in the system's code page, outside the check sum.
      std::string bytes = os::FromUtf8(table.text, os::kAnsiCodePage);
      if (bytes.size() > 0xFFFF) throw MmdWriter::TooLong{};
      w_.U16(static_cast<uint16_t>(bytes.size()));
      w_.Raw(bytes);
    }
    WriteSubs(table);
    w_.PatchSize(sizePos);
  }

  std::string_view Value(uint32_t index) const { return r_.ValueView(index); }

  CMatDatenSatz& r_;
  MmdWriter& w_;
};

// Reads every table's body and values into memory.
void LoadAll(CMatTableBody& table) {
  table.EnsureBody();
  table.EnsureValues();
  for (auto& sub : table.subTables) LoadAll(*sub);
}

std::string FolderOrDot(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Reading

int CMatDatenSatz::TableCodePage(const CMatTableBody* table) const {
  if (newerFormat) return 0;
  if (table) {
    const char* n = table->Name();
    if (n && std::strlen(n) == 2) {
      int page = MatLanguageCodePage(n);
      if (page > 0) return page;
    }
  }
  return MatInterfaceCodePage();
}

size_t CMatDatenSatz::EncodedLength(std::string_view text, const CMatTableBody* table) const {
  // The older format keeps a text-line table's text in the system's code page.
  int page = table && !table->IsFull() && !newerFormat ? os::kAnsiCodePage : TableCodePage(table);
  return page ? os::FromUtf8(text, page).size() : text.size();
}

size_t CMatDatenSatz::TextLimit(const CMatTableBody* table) const {
  return table && !table->IsFull() && !newerFormat ? 0xFFFF : kMatMaxTextBytes;
}

bool CMatDatenSatz::FitsFile(std::string_view text, const CMatTableBody* table) const {
  size_t limit = TextLimit(table);
  // A single-byte code page never needs more bytes than UTF-8.
  return text.size() <= limit || EncodedLength(text, table) <= limit;
}

void CMatDatenSatz::ReportDamage() {
  if (damageReported) return;
  damageReported = true;
  os::AfxMessageBox(
      MatFormat(MatTr("Die Materialmanagement-Datei %s ist beschädigt und kann nicht gelesen werden."), path),
      os::MB_ICONEXCLAMATION);
}

bool CMatDatenSatz::Load() {
  if (path.empty()) return false;
  ClearDeadWriter();
  std::string resolved = os::ResolvePath(path);
  Fd fd(::open(resolved.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  char keepId[5];
  std::memcpy(keepId, id, 5);
  try {
    MmdReader in(fd.get());
    RecordReader(*this, in).ReadRecord();
  } catch (const MmdDamage&) {
    // Nothing half-read stays: the record is as if its file were missing.
    Reset();
    std::memcpy(id, keepId, 5);
    disabled = true;
    ReportDamage();
    return false;
  }
  folder = FolderOrDot(resolved);
  changeWatch.Watch(folder);
  CtrString::scanMiniWordBooks((folder + "/wordbook/").c_str());
  return true;
}

namespace {

// After the file changed, positions kept from the old one mean nothing: what was not read yet reads as
// empty unless the new file has the table again.
void ForgetFilePositions(CMatTableBody& table) {
  if (table.IsFull()) {
    auto& full = static_cast<CMatTable&>(table);
    if (!full.valuesLoaded) full.ClearValues();
    full.valuesLoaded = true;
  } else if (!table.bodyLoaded) {
    table.text.clear();
    table.bodyLoaded = true;
  }
  table.filePos = 0;
  for (auto& sub : table.subTables) ForgetFilePositions(*sub);
}

}  // namespace

void CMatDatenSatz::CheckChangedByOthers() {
  if (!changeWatch.Active() || !changeWatch.Fired()) return;
  changeWatch.Rearm();
  os::FileStatus now;
  // Size and last write tell; the edit lock's write protection changes only the file's attributes.
  if (!os::GetFileStatus(path, now) ||
      (now.size == fileStatus.size && now.modifiedNs == fileStatus.modifiedNs))
    return;
  std::string resolved = os::ResolvePath(path);
  // The new file is checked whole before anything changes: callers hold pointers to the tables, so a
  // damaged file must leave every table object in place.
  bool sound = false;
  {
    Fd fd(::open(resolved.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return;
    try {
      CMatDatenSatz scratch(slot);
      scratch.path = path;
      MmdReader in(fd.get());
      RecordReader(scratch, in).ReadRecord();
      sound = true;
    } catch (const MmdDamage&) {
    }
  }
  for (auto& table : tables) ForgetFilePositions(*table);
  if (sound) {
    Fd fd(::open(resolved.c_str(), O_RDONLY | O_CLOEXEC));
    try {
      if (fd.get() < 0) throw MmdDamage{};
      MmdReader in(fd.get());
      RecordReader(*this, in).ReadRecord();
      return;
    } catch (const MmdDamage&) {
      for (auto& table : tables) ForgetFilePositions(*table);
    }
  }
  disabled = true;
  changeWatch.Close();
  ReportDamage();
}

void CMatDatenSatz::ReadTableValues(CMatTable& table) {
  CheckChangedByOthers();
  if (table.valuesLoaded || !table.filePos) return;  // the re-read may have emptied it
  table.valuesLoaded = true;
  Fd fd(::open(os::ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC));
  try {
    if (fd.get() < 0) throw MmdDamage{};
    MmdReader in(fd.get());
    RecordReader(*this, in).ReadValues(table);
  } catch (const MmdDamage&) {
    table.ClearValues();
    ReportDamage();
  }
}

void CMatDatenSatz::ReadTextLine(CMatTableBody& table) {
  CheckChangedByOthers();
  if (table.bodyLoaded || !table.filePos) return;
  table.bodyLoaded = true;
  Fd fd(::open(os::ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC));
  try {
    if (fd.get() < 0) throw MmdDamage{};
    MmdReader in(fd.get());
    RecordReader(*this, in).ReadLine(table);
  } catch (const MmdDamage&) {
    table.text.clear();
    table.subTables.clear();
    table.IndexChanged();
    ReportDamage();
  }
}

// ---------------------------------------------------------------------------------------------------
// Writing

bool CMatDatenSatz::Save() {
  if (path.empty() && !MatAskRecordPath(*this)) {
    // Nothing is lost: the record stays in memory, modified, and is asked for again on the next save.
    os::AfxMessageBox(
        MatFormat(MatTr("Die Materialmanagement-Datei %s wurde nicht gespeichert. Die Änderungen "
                        "bleiben erhalten, solange das Programm läuft."),
                  Id()),
        os::MB_ICONEXCLAMATION);
    return false;
  }
  // Held by another process (or write-protected): its file and backup stay as they are.
  if (CheckLock(true)) {
    os::AfxMessageBox(MatFormat(MatTr("Die Materialmanagement-Datei %s ist schreibgeschützt oder von einem "
                                      "anderen Benutzer gesperrt und wurde nicht gespeichert."),
                                path),
                      os::MB_ICONEXCLAMATION);
    return false;
  }
  CheckChangedByOthers();
  for (auto& table : tables) LoadAll(*table);

  bool tooLong = false;
  const bool written = WriteFile([&](os::AtomicFileWriter& file) {
    MmdWriter writer(file);
    try {
      RecordWriter(*this, writer).WriteRecord();
    } catch (const MmdWriter::TooLong&) {
      tooLong = true;
      return false;
    }
    return writer.Finish();
  });
  if (tooLong) {
    os::AfxMessageBox(
        MatFormat(MatTr("Die Materialmanagement-Datei %s enthält einen zu langen Text und wurde "
                        "nicht gespeichert."),
                  path),
        os::MB_ICONEXCLAMATION);
    return false;
  }
  if (!written) {
    os::AfxMessageBox(
        MatFormat(MatTr("Die Materialmanagement-Datei %s konnte nicht gespeichert werden."), path),
        os::MB_ICONEXCLAMATION);
    return false;
  }
  modified = false;
  return true;
}

bool CMatDatenSatz::WriteFile(const std::function<bool(os::AtomicFileWriter&)>& fill) {
  const std::string target = os::ResolvePath(path);
  os::AtomicFileWriter file(target, MmdSaveTemp(target));
  // Under the edit lock the new file is protected as the old one was; the lock gives the mode back.
  if (lockHeld) file.SetMode(lockMode & ~0222u);
  if (!fill(file)) return false;  // the temporary file goes, the old file stays
  const bool written = file.Commit([&] {
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) return true;
    // The old file becomes the backup while it stays at its path until the new one replaces it in
    // one step; renaming over the old backup replaces it even when it is write-protected.
    const std::string backup = os::ResolvePath(MmdBackupName(target));
    const std::string backupTemp = MmdSaveTemp(backup);
    ::unlink(backupTemp.c_str());
    bool linked = ::link(target.c_str(), backupTemp.c_str()) == 0;
    if (linked && ::rename(backupTemp.c_str(), backup.c_str()) != 0) {
      ::unlink(backupTemp.c_str());
      linked = false;
    }
    if (!linked && ::rename(target.c_str(), backup.c_str()) != 0) return false;
    // The backup is the old file with the mode it had before the edit lock protected it.
    if (lockHeld) (void)::chmod(backup.c_str(), static_cast<mode_t>(lockMode & 07777));
    return true;
  });
  if (!written) return false;
  os::GetFileStatus(target, fileStatus);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Edit lock

std::string CMatDatenSatz::LockPath() const {
  std::string p = os::ResolvePath(path);
  size_t slash = p.find_last_of('/');
  size_t dot = p.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return p + ".$$mmd";
  return p.substr(0, dot) + ".$$mmd";
}

bool CMatDatenSatz::CheckLock(bool take) {
  if (lockHeld) return false;
  os::FileStatus status;
  if (path.empty() || !os::GetFileStatus(path, status)) return false;
  std::string lockPath = LockPath();
  if ((status.mode & 0222) == 0) {
    // Held elsewhere, or protected; a lock left over by a process that ended is taken over.
    if (!ClearDeadWriter() || !os::GetFileStatus(path, status)) return true;
  }
  if (!take) return false;
  if (lockFile.TryLock(lockPath, true) != os::FileLock::kTaken) return true;
  // The lock file keeps the mode for whoever finds the lock left over.
  lockMode = status.mode;
  lockFile.SetMode(lockMode);
  std::u16string owner = os::Utf8ToUtf16(MatRegisteredOwner());
  if (owner.size() > 260) owner.resize(260);
  std::string bytes;
  for (char16_t c : owner) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  bytes.append(2, '\0');
  lockFile.Write(bytes);
  os::SetWriteProtected(path, true);
  lockHeld = true;
  // What another process saved before letting go is read first, so the change builds on it.
  CheckChangedByOthers();
  return false;
}

void CMatDatenSatz::ReleaseLock() {
  if (!lockHeld) return;
  RestoreMmdMode(os::ResolvePath(path), lockMode);
  lockFile.Release(true);
  lockHeld = false;
}

bool CMatDatenSatz::ClearDeadWriter() {
  if (lockHeld || path.empty()) return false;
  const std::string target = os::ResolvePath(path);
  os::FileLock probe;
  const os::FileLock::Result result = probe.TryLock(LockPath(), false);
  if (result != os::FileLock::kTaken && result != os::FileLock::kMissing) return false;
  // Only a holder of the lock writes these: without a live holder they are left over.
  for (const std::string& temp : {MmdSaveTemp(target), MmdSaveTemp(os::ResolvePath(MmdBackupName(target)))})
    ::unlink(temp.c_str());
  if (result == os::FileLock::kMissing) return false;
  os::FileStatus lock;
  if (os::IsWriteProtected(target))
    RestoreMmdMode(target, os::GetFileStatus(probe.Path(), lock) ? lock.mode : 0);
  probe.Release(true);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Exported file functions

bool MatIsReadOnly() {
  CMatDatenSatz* record = MatFrame::Get().current;
  return record && record->CheckLock(false);
}

bool MatCheckReadOnly(bool take) {
  CMatDatenSatz* record = MatFrame::Get().current;
  return record && record->CheckLock(take);
}

int MatGetFileFormat(MATHANDLE handle) {
  CMatDatenSatz* record = MatFrame::Get().SelectHandle(handle);
  return record && record->newerFormat ? 3 : 2;
}

void MatSaveModified(bool force) {
  MatFrame& frame = MatFrame::Get();
  for (auto& record : frame.records) {
    if (!record || !record->modified) continue;
    frame.MakeCurrent(record.get());
    bool save = force || record->HasId("USER");
    if (!save) {
      std::string question = MatFormat(
          MatTr("Die Materialmanagement-Datei %s wurde verändert.\nWollen Sie die Änderungen speichern?"),
          record->path.empty() ? record->Id() : record->path);  // a new record is named by its ID
      save = os::AfxMessageBox(question, os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES;
    }
    if (save) record->Save();  // a failure is reported, and the record stays modified
    record->ReleaseLock();
  }
}
