// The records a gas component keeps on its entity: 2 component data, 8 connections, 9 material,
// 3 segment reference, each behind a header of version, component number and segment number.
#include "GasNetBauteil.h"

#include "EntityUtil.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

namespace fuelnet {

namespace {
// The reader depends on this number: from 2 on the header has a segment number, from 3 on
// references are stored as handles instead of strings. A change of layout needs a new number and a
// matching branch there.
constexpr int kGasRecordVersion = 3;

// Reads into a local first, so a failed read leaves the field's present value in place.
void keepIfRead(mvkDbXDataFiler& filer, std::string& field) {
  std::string value;
  if (filer.readString(value) == kFilerOk) field = value;
}
}  // namespace

// Builds a separate list for each record kind, opened by the record's name under group code 1001,
// and lets the virtual writeData append the content. Derived classes thereby add their own fields
// without a writer of their own.
int mvkNetBauteil::writeToEntity(cad::Database* database, const std::vector<int>&) {
  cad::ObjectPointer<cad::Entity> entity(handleToObjectId(handle), cad::OpenMode::kForWrite);
  if (!entity) return entity.openStatus();
  int status = 0;
  for (int kind : {2, 8, 9, 3}) {
    RESBUFCLASS list;
    list.Add(1001, mvkNetRecordKey(kind));
    mvkDbXDataFiler filer(database, kind, nullptr);
    filer.setResbuf(&list);
    writeData(filer);
    status = entity->setXData(list.Get());
  }
  return status;
}

// Reads the fields in exactly the order writeData stores them, as nothing in the record names a
// field. Each value that cannot be read keeps what the component already holds. Kind 3 consists of
// the header alone.
int mvkNetBauteil::readData(mvkDbXDataFiler& filer) {
  int version = readVersion, number = spareValue, segment = segmentNumber;
  if (filer.readInt32(version) == kFilerOk) readVersion = version;
  if (filer.readInt32(number) == kFilerOk) spareValue = number;
  // A version 1 record has no segment number; reading one there would consume the first field of
  // the content.
  if (readVersion >= 2 && filer.readInt32(segment) == kFilerOk) segmentNumber = segment;
  switch (filer.recordKind()) {
    case 2: {
      keepIfRead(filer, tecData.texts[3]);
      std::string designation;
      // An empty stored designation does not replace the one that came with the master data.
      if (filer.readString(designation) == kFilerOk && !designation.empty()) tecData.texts[4] = designation;
      int discarded = 0;
      filer.readInt16(discarded);  // the class sets the flag
      std::string reference;
      // Records before version 3 hold the reference as plain text, so the read call has to follow
      // the version.
      if ((readVersion >= 3 ? filer.readHandle(reference) : filer.readString(reference)) == kFilerOk)
        referenceHandle = reference;
      break;
    }
    case 8: {
      int stored = 0;
      filer.readInt16(stored);  // the loop runs over the component's own connections
      // The stored values are assigned by position, so the connections must exist before the loop.
      // A component that has none yet takes them from the drawing.
      if (anschluesse.empty()) createAnschluesse();
      for (const auto& connection : anschluesse) {
        int value = connection->fixed;
        if (filer.readInt16(value) == kFilerOk) connection->fixed = value;
        filer.readBool(connection->flag1);
        filer.readDouble(connection->value1);
        filer.readBool(connection->sizeSet);
        filer.readDouble(connection->nominalSize);
        filer.readBool(connection->sizeSet2);
        keepIfRead(filer, connection->typeName);
      }
      break;
    }
    case 9:
      keepIfRead(filer, tecData.values[0]);
      keepIfRead(filer, tecData.values[1]);
      keepIfRead(filer, tecData.values[2]);
      break;
    default:
      break;
  }
  return filer.status();
}

// The counterpart of readData: any change of order or type has to be made in both.
int mvkNetBauteil::writeData(mvkDbXDataFiler& filer) {
  filer.writeInt32(kGasRecordVersion);
  filer.writeInt32(spareValue);
  filer.writeInt32(segmentNumber);
  switch (filer.recordKind()) {
    case 2:
      filer.writeString(tecData.texts[3]);
      filer.writeString(tecData.texts[4]);
      // Any non-zero flag is stored as 1.
      filer.writeInt16(tecData.flag != 0 ? 1 : 0);
      filer.writeHandle(referenceHandle);
      break;
    case 8:
      filer.writeInt16(anschlussCount);
      for (const auto& connection : anschluesse) {
        filer.writeInt16(connection->fixed);
        filer.writeBool(connection->flag1);
        filer.writeDouble(connection->value1);
        filer.writeBool(connection->sizeSet);
        filer.writeDouble(connection->nominalSize);
        filer.writeBool(connection->sizeSet2);
        filer.writeString(connection->typeName);
      }
      break;
    case 9:
      filer.writeString(tecData.values[0]);
      filer.writeString(tecData.values[1]);
      filer.writeString(tecData.values[2]);
      break;
    default:
      break;
  }
  return filer.status();
}

// The fixed length follows the base fields of record 2, so the base has to read first. A record
// that ends before it leaves fixedLength unchanged.
int mvkNetRohr::readData(mvkDbXDataFiler& filer) {
  int status = mvkNetBauteil::readData(filer);
  if (filer.recordKind() == 2) {
    double value = fixedLength;
    if (filer.readDouble(value) == kFilerOk) fixedLength = value;
    status = filer.status();
  }
  return status;
}

int mvkNetRohr::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() == 2) filer.writeDouble(fixedLength);
  return filer.status();
}

// Appends the partner list to record 2: a count, then one reference for each partner.
int mvkNetAusgang::readData(mvkDbXDataFiler& filer) {
  int status = mvkNetBauteil::readData(filer);
  if (filer.recordKind() != 2) return status;
  int count = 0;
  if (filer.readInt16(count) != kFilerOk) return filer.status();
  // Cleared only once the count has been read, so a record without a partner list keeps the
  // partners already held.
  partnerHandles.clear();
  for (int i = 0; i < count; ++i) {
    std::string text;
    if ((readVersion >= 3 ? filer.readHandle(text) : filer.readString(text)) != kFilerOk) break;
    // A partner erased since the save is no partner.
    if (isValidHandle(text)) partnerHandles.push_back(text);
  }
  return filer.status();
}

// Writes the partners after the base fields and always as handles, which matches the version
// number the base puts in the header.
int mvkNetAusgang::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeInt16(static_cast<int>(partnerHandles.size()));
  for (const std::string& text : partnerHandles) filer.writeHandle(text);
  return filer.status();
}

}  // namespace fuelnet
