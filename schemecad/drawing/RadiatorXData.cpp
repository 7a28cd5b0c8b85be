// A drawn radiator's extended data: the 626-byte record behind "MARVEK" and the connection-set index
// behind the heating stock-list application. Older drawings hold narrower records, some followed by
// the heating module's data under the same application.
#include "RadiatorXData.h"

#include "DrawingFiles.h"
#include "HeatingProjectData.h"
#include "HeatingScheme.h"
#include "MarvekVars.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Stores a radiator's record as extended data on its drawn entity and reads it back. Writing
// builds one item chain: a "MARVEK" section with the link handle and the record bytes cut into
// chunks, then, if a stock-list application is known, a second section with the connection-set
// index. Reading joins the chunks again and picks the layout by their total length alone,
// converting narrow layouts through offset tables. The link functions work on the first handle
// item of the "MARVEK" section, so the order of items written matters to the readers.
constexpr const char* kRadiatorXDataApp = "MARVEK";
// An extended-data binary item (1004) holds at most 127 bytes, so a longer record has to be split.
constexpr size_t kRadiatorChunkSize = 127;

}  // namespace

// Collecting starts at the matching application name, compared without case, and stops at the next
// 1001, so binary items of a following application are not mixed in. The result is empty when the
// application is absent.
cad::Bytes MarvekBinaryData(const cad::ResBuf* chain) {
  cad::Bytes bytes;
  bool inside = false;
  for (const cad::ResBuf* item = chain; item; item = item->rbnext.get()) {
    if (item->restype == 1001) {
      if (inside) break;
      const std::string* app = std::get_if<std::string>(&item->value);
      inside = app && os::EqualNoCaseUtf8(*app, kRadiatorXDataApp);
    } else if (inside && item->restype == 1004) {
      if (const cad::Bytes* chunk = std::get_if<cad::Bytes>(&item->value))
        bytes.insert(bytes.end(), chunk->begin(), chunk->end());
    }
  }
  return bytes;
}

namespace {

// An 8-bit text of at most size bytes (zero-terminated inside) at the offset, into a UTF-16 field.
template <size_t N>
void narrowText(char16_t (&field)[N], const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
  // The caller guarantees that offset + size lies within the bytes; convertNarrow does so by its
  // size check. A text that fills its whole field needs no terminating zero.
  size_t n = 0;
  while (n < size && bytes[offset + n] != 0) ++n;
  const std::string_view narrow(reinterpret_cast<const char*>(bytes.data() + offset), n);
  schemerecord::setText(field, os::ToUtf8(narrow, os::kAnsiCodePage));
}

template <typename T>
T narrowValue(const std::vector<uint8_t>& bytes, size_t offset) {
  // Copied bytewise because the offsets are not aligned: the 226-byte layout has a 32-bit integer
  // at 51.
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Where the narrow layouts keep each field.
struct NarrowLayout {
  // The size is the least number of bytes needed: the last field ends exactly there, 219 + 7 = 226
  // and 136 + 7 = 143.
  size_t size;
  size_t roomNumber, roomNumberSize, roomName, roomNameSize, temperature, output;
  size_t maker, makerSize, type, typeSize, model, modelSize;
  size_t height, depth, length, sections, massFlow;
  long waterContent;  // -1: not present
  size_t code, further;
};
constexpr NarrowLayout kNarrow226{226, 0,  10,  10,  41,  51,  55,  59,  41,  100, 41,
                                  141, 41, 182, 186, 190, 194, 198, 206, 214, 219};
// Bytes 119 to 122 belong to no field here: `sections` ends at 119 and `massFlow` starts at 123.
constexpr NarrowLayout kNarrow143{143, 0,  7,   7,   21,  28,  32,  36, 25,  61, 21,
                                  82,  21, 103, 107, 111, 115, 123, -1, 131, 136};

bool convertNarrow(const NarrowLayout& at, const std::vector<uint8_t>& bytes, RadiatorRecord& record) {
  // Checked before the first assignment, so a refused input leaves the record as it was. Longer
  // input is accepted and its tail ignored, which lets the 746-byte data pass through the 226-byte
  // layout.
  if (bytes.size() < at.size) return false;
  narrowText(record.roomNumber, bytes, at.roomNumber, at.roomNumberSize);
  narrowText(record.roomName, bytes, at.roomName, at.roomNameSize);
  // The table and the record name this value differently: the integer at `temperature` goes into
  // roomIndex, as the one at `sections` goes into expValue5.
  record.roomIndex = narrowValue<int32_t>(bytes, at.temperature);
  record.heatOutput = narrowValue<int32_t>(bytes, at.output);
  narrowText(record.manufacturer, bytes, at.maker, at.makerSize);
  narrowText(record.type, bytes, at.type, at.typeSize);
  narrowText(record.model, bytes, at.model, at.modelSize);
  record.height = narrowValue<int32_t>(bytes, at.height);
  record.depth = narrowValue<int32_t>(bytes, at.depth);
  record.length = narrowValue<int32_t>(bytes, at.length);
  record.expValue5 = narrowValue<int32_t>(bytes, at.sections);
  record.massFlow = narrowValue<double>(bytes, at.massFlow);
  record.waterContent = at.waterContent < 0 ? 0.0 : narrowValue<double>(bytes, at.waterContent);
  narrowText(record.connection, bytes, at.code, 5);
  narrowText(record.further, bytes, at.further, 7);
  return true;
}

// The first three characters of the manufacturer, upper-cased.
std::string makerKey(const RadiatorRecord& record) {
  // Cut in UTF-32 so that three characters are kept, not three bytes; an umlaut takes two bytes in
  // UTF-8 and could be split.
  std::u32string wide = os::Utf8ToUtf32(schemerecord::text(record.manufacturer));
  if (wide.size() > 3) wide.resize(3);
  return os::ToUpperUtf8(os::Utf32ToUtf8(wide));
}

}  // namespace

std::string RadiatorStockListApp() {
  // The name held in HeatingPartsCatalog wins over the variable's present value. An empty result
  // makes WriteRadiatorXData leave out the index section.
  if (!HeatingPartsCatalog.empty()) return HeatingPartsCatalog;
  MARVEKVARS* vars = getMarvekVars();
  std::string app;
  if (vars) vars->getString("MMDCATALOGS_STLHEIZUNG", &app, kVarsDrawingFirst);
  return app;
}

bool WriteRadiatorXData(cad::ObjectId entity, const RadiatorRecord& record, const std::string& indexText,
                        cad::ObjectId link) {
  cad::ObjectPointer<cad::Entity> object(entity, cad::OpenMode::kForWrite);
  if (!object) return false;
  std::string handle;
  // A null link or an object that cannot be opened leaves the text empty. The 1005 item is written
  // all the same, so SetLinkedObjectId finds a place to put a handle later.
  if (cad::ObjectPointer<cad::DbObject> linked(link, cad::OpenMode::kForRead); !link.isNull() && linked)
    handle = linked->handle().text();
  std::vector<cad::ResItem> items{{1001, std::string(kRadiatorXDataApp)},
                                  {1002, std::string("{")},
                                  {1000, std::string()},
                                  {1000, std::string("Standard Bauteile")},
                                  {1000, makerKey(record)},
                                  {1002, std::string("}")},
                                  {1005, handle},
                                  {1070, int16_t{0}}};
  const std::vector<uint8_t> bytes = record.ToBytes();
  // A record of 626 bytes gives chunks at 0, 127, 254, 381 and 508, the last one with 118 bytes.
  for (size_t at = 0; at < bytes.size(); at += kRadiatorChunkSize)
    items.push_back({1004, cad::Bytes(bytes.begin() + at,
                                      bytes.begin() + std::min(bytes.size(), at + kRadiatorChunkSize))});
  addRegApp(kRadiatorXDataApp);
  // The index needs its application registered before the data names it.
  if (const std::string app = RadiatorStockListApp(); !app.empty()) {
    addRegApp(app);
    items.push_back({1001, app});
    // On reading, "-1" is taken as a negative index and leaves the caller's name unchanged.
    items.push_back({1000, indexText.empty() ? std::string("-1") : indexText});
  }
  const cad::ResBufPtr chain = cad::chainFromItems(items);
  return object->setXData(chain.get()) == cad::eOk;
}

bool ConvertRadiatorRecord226(const std::vector<uint8_t>& bytes, RadiatorRecord& record) {
  return convertNarrow(kNarrow226, bytes, record);
}

bool ConvertRadiatorRecord143(const std::vector<uint8_t>& bytes, RadiatorRecord& record) {
  return convertNarrow(kNarrow143, bytes, record);
}

bool ReadRadiatorRecord(const cad::ResBuf* chain, RadiatorRecord& record) {
  const cad::Bytes bytes = MarvekBinaryData(chain);
  switch (bytes.size()) {
    case 626:
    case 1634:
      // Only the first kSize bytes are decoded; of 1634 bytes the 1008 behind the record are
      // ignored.
      return record.FromBytes(std::span(bytes.data(), RadiatorRecord::kSize));
    case 226:
    case 746:
    case 450:
      // The longer sizes are the narrow record plus a tail: 746 = 226 + 520 and 450 = 226 + 224.
      return ConvertRadiatorRecord226(bytes, record);
    case 143:
    case 663:
    case 367:
    case 415:
      return ConvertRadiatorRecord143(bytes, record);
    default:
      return false;
  }
}

bool ReadConnectionSetName(const cad::ResBuf* chain, std::string& name) {
  const cad::ResBuf* item = chain;
  // Moves the shared cursor to the next item of the code. With next set it first steps off the
  // current item, since otherwise a second search for 1001 would find the same item again.
  auto seek = [&item](int code, bool next) {
    if (item && next) item = item->rbnext.get();
    while (item && item->restype != code) item = item->rbnext.get();
    return item != nullptr;
  };
  if (!seek(1001, false)) return !name.empty();
  const std::string* app = std::get_if<std::string>(&item->value);
  // When the chain begins with "MARVEK" the search goes on to the following application; otherwise
  // the first application is already the one to read. Without a second application the result is
  // false, whatever name holds.
  if (app && os::EqualNoCaseUtf8(*app, kRadiatorXDataApp) && !seek(1001, true)) return false;
  if (!seek(1000, true)) return !name.empty();
  const std::string* stored = std::get_if<std::string>(&item->value);
  const std::string text = stored ? *stored : std::string();
  // Length decides the meaning: "12" is an index into the list, while a text of four or more
  // characters is the name itself. Characters are counted, not bytes.
  if (os::Utf8ToUtf32(text).size() > 3) {
    name = text;
    return !name.empty();
  }
  const long index = std::strtol(text.c_str(), nullptr, 10);
  if (index >= 0) {
    // The list is loaded on first need.
    if (connectionSetNames().empty()) LoadConnectionSetNames(false);
    const std::vector<std::string>& names = connectionSetNames();
    // An index past the end of the list empties the name, so the function returns false.
    name = static_cast<size_t>(index) < names.size() ? names[index] : std::string();
  }
  return !name.empty();
}

bool ReadRadiatorXData(const cad::ResBuf* chain, RadiatorRecord& record, std::string& name) {
  if (!ReadRadiatorRecord(chain, record)) return false;
  ReadConnectionSetName(chain, name);
  return true;
}

cad::ObjectId GetLinkedObjectId(cad::ObjectId entity) {
  cad::ObjectPointer<cad::Entity> object(entity, cad::OpenMode::kForRead);
  if (!object) return {};
  for (const cad::ResItem& item : cad::itemsFromChain(object->xData(kRadiatorXDataApp).get())) {
    if (item.restype != 1005) continue;
    const std::string* text = std::get_if<std::string>(&item.value);
    cad::Handle handle;
    cad::ObjectId id;
    cad::Database* db = cad::workingDatabase();
    // The first handle item settles the result: if it cannot be parsed, is null or names no object
    // in the working database, null is returned and no later item is tried.
    if (!text || !cad::Handle::parse(*text, handle) || handle.isNull() || !db ||
        db->getObjectId(id, handle) != cad::eOk)
      return {};
    return id;
  }
  return {};
}

bool SetLinkedObjectId(cad::ObjectId entity, cad::ObjectId link) {
  cad::ObjectPointer<cad::Entity> object(entity, cad::OpenMode::kForWrite);
  if (!object) return false;
  std::vector<cad::ResItem> items = cad::itemsFromChain(object->xData(kRadiatorXDataApp).get());
  auto handle =
      std::find_if(items.begin(), items.end(), [](const cad::ResItem& i) { return i.restype == 1005; });
  // The handle is only replaced, never added; data without a 1005 item stays unchanged.
  if (handle == items.end()) return false;
  std::string text;
  if (cad::ObjectPointer<cad::DbObject> linked(link, cad::OpenMode::kForRead); !link.isNull() && linked)
    text = linked->handle().text();
  // A null link stores an empty text, which removes the link. The other items go back as they were
  // read, so the record chunks survive.
  handle->value = text;
  const cad::ResBufPtr chain = cad::chainFromItems(items);
  return object->setXData(chain.get()) == cad::eOk;
}

std::string JoinStringList(const std::vector<std::string>& list, const std::string& separator) {
  std::string text;
  // The separator stands only between entries: "a" and "b" with ";" give "a;b", and an empty list
  // gives an empty text.
  for (size_t i = 0; i < list.size(); ++i) text += (i ? separator : std::string()) + list[i];
  return text;
}
