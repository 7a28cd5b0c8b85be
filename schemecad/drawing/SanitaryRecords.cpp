// The pipe records of the drawn sanitary scheme that the drinking-water network capture reads: planned
// lengths, fixed dimensions, materials and extra bends on the drawn lines.
#include "DrawContext.h"
#include "DrawingFiles.h"
#include "SanitaryScheme.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/ResBuf.h"

#include <cstring>

using namespace SchemaData;

namespace {

// Attaches the pipe records to drawn lines as extended data, each a list of group-code items that
// begins with its application name. Drinking-water lines get separate records for length,
// dimension, material and bends, while a waste-water line keeps material, dimension and a binary
// length chunk in one "MARVEK" record. SetSectionLength picks the form by medium and stores a
// length; the two section writers add what a tSection knows to the lines in its Values. For waste
// water the lengths have to come first, because WriteSewerSectionRecords reads the stored chunk
// back and carries it into the records it writes.
constexpr size_t kPipeChunkSize = 24;
constexpr size_t kSectionChunkSize = 84;
// The 16-bit bend count takes bytes 58 and 59 of the 84, well behind the 24 bytes copied from the
// pipe chunk, so the two never overlap.
constexpr size_t kBendCountOffset = 58;

// The length goes in as a 4-byte float at offset 0 and a 16-bit 2 at offset 4; the remaining 18
// bytes stay zero. sanitaryChunkLength reads the same float back, so both must keep this layout.
cad::Bytes sanitaryPipeChunk(double length) {
  cad::Bytes bytes(kPipeChunkSize, 0);
  const float single = static_cast<float>(length);
  std::memcpy(bytes.data(), &single, sizeof single);
  const int16_t two = 2;
  std::memcpy(bytes.data() + 4, &two, sizeof two);
  return bytes;
}

float sanitaryChunkLength(const cad::Bytes& chunk) {
  float length = 0;
  if (chunk.size() >= sizeof length) std::memcpy(&length, chunk.data(), sizeof length);
  return length;
}

// A line that cannot be opened for writing is passed over silently, so callers get no sign that
// the record is absent.
void storeSanitaryRecord(cad::ObjectId id, const std::vector<cad::ResItem>& items) {
  cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
  if (!entity) return;
  const cad::ResBufPtr chain = cad::chainFromItems(items);
  entity->setXData(chain.get());
}

std::vector<cad::ResItem> sewerRecord(const std::string& material, int16_t dimension,
                                      const cad::Bytes* chunk) {
  std::vector<cad::ResItem> items{
      {1001, std::string("MARVEK")}, {1002, std::string("{")}, {1000, std::string()}, {1000, material},
      {1000, std::string()},         {1002, std::string("}")}, {1005, std::string()}, {1070, dimension},
      {1011, cad::Point3d()}};
  // The chunk is appended last and only on request; without it the record still carries material
  // and dimension.
  if (chunk) items.push_back({1004, *chunk});
  return items;
}

// The pipe chunk of a line's "MARVEK" record; empty when it has none.
cad::Bytes sewerPipeChunk(cad::ObjectId id) {
  cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
  if (!entity) return {};
  // Only 1004 data of exactly 24 bytes counts, so binary data of another size is skipped and the
  // search goes on.
  for (const cad::ResItem& item : cad::itemsFromChain(entity->xData("MARVEK").get()))
    if (item.restype == 1004)
      if (const cad::Bytes* bytes = std::get_if<cad::Bytes>(&item.value);
          bytes && bytes->size() == kPipeChunkSize)
        return *bytes;
  return {};
}

}  // namespace

// Extended data needs a registered application name, so this has to run on the drawing before the
// writers below. A new record name must be added to this list too.
void RegisterSanitaryRecordApps() {
  for (const char* app : {"MVK_TW_BT", "MVK_TW_ANS", "MVK_TW_MAT", "MVK_TW_TS", "MARVEK", "MARVEK_12056"})
    addRegApp(app);
}

void SetPipeLength(double length, cad::ObjectId lineId) {
  // Written as a negated comparison so that NaN is turned away together with zero and negative
  // lengths.
  if (!(length > 0)) return;
  storeSanitaryRecord(lineId, {{1001, std::string("MVK_TW_BT")},
                               {1071, int32_t{1}},
                               {1071, int32_t{0}},
                               {1071, int32_t{-1}},
                               {1005, std::string()},
                               {1040, length},
                               {1040, -100.0},
                               {1071, int32_t{2}}});
}

// Builds the record with empty material and dimension 0. WriteSewerSectionRecords therefore has to
// follow, as it fills in both and keeps the chunk stored here.
void WriteSewerPipeData(double length, cad::ObjectId lineId) {
  if (!(length > 0)) return;
  const cad::Bytes chunk = sanitaryPipeChunk(length);
  storeSanitaryRecord(lineId, sewerRecord(std::string(), 0, &chunk));
}

void SetSectionLength(int medium, double length, cad::ObjectId lineId) {
  if (medium == TWK || medium == TWW || medium == TWZ)
    SetPipeLength(length, lineId);
  else if (medium == SW)
    WriteSewerPipeData(length, lineId);
}

void WriteSanitarySectionRecords(const tSection& section) {
  const int slot = MediumFlagToSlot(section.Medium);
  // A medium without a slot gives dimension 0, which leaves out the "MVK_TW_ANS" record below
  // instead of indexing Dim with a negative number.
  const int dimension = slot >= 0 ? section.Dim[slot] : 0;
  bool first = true;
  for (cad::ObjectId id : section.Values) {
    if (dimension > 0)
      storeSanitaryRecord(id, {{1001, std::string("MVK_TW_ANS")},
                               {1071, int32_t{1}},
                               {1071, int32_t{0}},
                               {1071, int32_t{-1}},
                               {1071, int32_t{dimension}},
                               {1070, int16_t{1}}});
    if (section.UseDefaultMat == 0 && section.MatInd >= 0)
      storeSanitaryRecord(id, {{1001, std::string("MVK_TW_MAT")},
                               {1071, int32_t{2}},
                               {1071, int32_t{0}},
                               {1071, int32_t{-1}},
                               {1071, int32_t{-1}},
                               {1071, int32_t{section.MatInd}}});
    // The extra bends belong to the section as a whole, so only its first line carries them; with
    // three lines and a count of 2, repeating them would make 6.
    if (first && section.AddBend90Count > 0)
      storeSanitaryRecord(id, {{1001, std::string("MVK_TW_TS")},
                               {1071, int32_t{1}},
                               {1071, int32_t{0}},
                               {1071, int32_t{-1}},
                               {1071, int32_t{0}},
                               {1071, int32_t{section.AddBend90Count}},
                               {1040, 0.0},
                               {1040, 0.0},
                               {1040, 100.0},
                               {1040, 0.0},
                               {1071, int32_t{0}},
                               {1071, int32_t{0}},
                               {1071, int32_t{0}},
                               {1071, int32_t{0}},
                               {1070, int16_t{0}},
                               {1071, int32_t{0}}});
    first = false;
  }
}

void WriteSewerSectionRecords(const tSection& section) {
  const std::string material = section.UseDefaultMat == 0 ? std::to_string(section.MatInd) : std::string();
  const int16_t dimension = static_cast<int16_t>(section.Dim[0]);
  bool first = true;
  for (cad::ObjectId id : section.Values) {
    // The chunk must be read before the "MARVEK" record is written anew, or the planned length
    // would be gone.
    cad::Bytes chunk = sewerPipeChunk(id);
    if (first) {
      storeSanitaryRecord(id, sewerRecord(material, dimension, nullptr));
      cad::Bytes whole(kSectionChunkSize, 0);
      // The first line's length moves into the head of the larger "MARVEK_12056" chunk, and its
      // "MARVEK" record is written without one. A line without a chunk copies zero bytes and
      // leaves the head zero.
      std::memcpy(whole.data(), chunk.data(), std::min(chunk.size(), kPipeChunkSize));
      const int16_t bends = static_cast<int16_t>(section.AddBend90Count);
      std::memcpy(whole.data() + kBendCountOffset, &bends, sizeof bends);
      storeSanitaryRecord(id, {{1001, std::string("MARVEK_12056")}, {1004, whole}});
    } else {
      storeSanitaryRecord(
          id, sewerRecord(material, dimension, sanitaryChunkLength(chunk) > 0 ? &chunk : nullptr));
    }
    first = false;
  }
}

// Stores the other entity's handle in the length record; a null linkedId empties the handle.
// SetPipeLength writes that record with an empty handle, so a link has to be written after the
// length.
void WriteLinkRecord(cad::ObjectId entityId, cad::ObjectId linkedId) {
  cad::ObjectPointer<cad::Entity> entity(entityId, cad::OpenMode::kForWrite);
  if (!entity) return;
  const std::string handle = linkedId.isNull() ? std::string() : linkedId.handle().text();
  std::vector<cad::ResItem> items = cad::itemsFromChain(entity->xData("MVK_TW_BT").get());
  if (items.empty()) {
    items = {{1001, std::string("MVK_TW_BT")},
             {1071, int32_t{1}},
             {1071, int32_t{0}},
             {1071, int32_t{-1}},
             {1005, handle}};
  } else {
    // Only the handle items change, so a length already stored in the record goes back with it.
    for (cad::ResItem& item : items)
      if (item.restype == 1005) item.value = handle;
  }
  const cad::ResBufPtr chain = cad::chainFromItems(items);
  entity->setXData(chain.get());
}
