#pragma once
// Extended data of network objects: the filer through which an object's record is read and written
// item by item, helpers on result-buffer chains (items, byte chunks and strings of an application, the
// type block of a component), article sets as strings, per-object values of the settings service and
// the reader of settings that older drawings keep on a point entity.

#include "BasePoint.h"
#include "XDataBinary.h"
#include "cad/Database.h"
#include "cad/ResBuf.h"
#include "sketchport/Sketchport.h"

#include <string>

class CMatArtikelSet;

// Status of the filer: 0 while every call succeeded, 3 from the first failure on.
inline constexpr int kFilerOk = 0;
inline constexpr int kFilerFailed = 3;

class mvkDbXDataFiler {
 public:
  mvkDbXDataFiler(cad::Database* database, int recordKind, RESBUFCLASS* list);
  virtual ~mvkDbXDataFiler() = default;

  cad::Database* database() const { return database_; }
  int recordKind() const { return recordKind_; }
  void setRecordKind(int kind) { recordKind_ = kind; }
  int status() const { return status_; }
  // Attaches a list and puts its cursor on the chain's first item (the record's application item).
  void setResbuf(RESBUFCLASS* list);
  RESBUFCLASS* resbuf() const { return list_; }

  int readString(std::string& value);
  int readHandle(std::string& value);
  int readInt32(int& value);
  int readBool(bool& value);
  // A 16-bit item (1070), sign-extended.
  int readInt16(int& value);
  int readDouble(double& value);
  int readFloat(float& value);

  int writeString(const std::string& value);
  int writeString(const char* value);
  int writeHandle(const std::string& value);
  int writeInt32(int value);
  int writeBool(bool value);
  int writeInt16(int value);
  int writeDouble(double value);
  int writeFloat(float value);

 private:
  const cad::ResBuf* step(int code);
  int fail() { return status_ = kFilerFailed; }
  int appended(bool ok) {
    if (!ok) status_ = kFilerFailed;
    return status_;
  }

  cad::Database* database_;
  RESBUFCLASS* list_;
  int status_ = kFilerOk;
  int recordKind_;
};

// The first item of the code from item on; null when none.
cad::ResBuf* findRbByType(cad::ResBuf* item, int code);
// The item before the first item of the code, looking from item's successor on; the last item when
// none has the code; null for no chain.
cad::ResBuf* findRbBefore(cad::ResBuf* item, int code);
// Gives the item the text; 5100, or -5001 without an item or text (the item keeps its value).
int setRbString(cad::ResBuf* item, const char* text);

// getXDataBinaryLength (list, app): the settings service's, from XDataBinary.h.
// Copies length bytes of the application's chunks; strict: the last chunk must hold exactly the rest.
bool readXDataBinary(const RESBUFCLASS* list, int length, void* buffer, const char* app, int strict);

// Appends a 1000 item behind the list's append position (the item appended last). startBlock: first
// empties the application's block (appending the application when missing) and starts behind its
// 1001 item.
bool appendXDataString(RESBUFCLASS* list, const char* text, const char* app, bool startBlock);
// Reads the next 1000 item of the application's block; restart begins at the block again.
bool readXDataString(RESBUFCLASS* list, std::string* buffer, const char* app, bool restart);
// Removes the items of the application's block and keeps its 1001 item; 0.
int clearXDataApp(RESBUFCLASS* list, const char* app);
// Brings the type block of a component's entity-data list into its form (see the source).
bool normalizeTypeXData(RESBUFCLASS* list, const char* app, const char* resultApp);
inline bool normalizeXData(RESBUFCLASS* list, const char* app, const char* resultApp) {
  return normalizeTypeXData(list, app, resultApp);
}

// An article set as strings of an application's block, behind skipCount strings of the caller.
bool writeArticleRecord(RESBUFCLASS* list, const CMatArtikelSet* articleSet, const char* app, int skipCount);
bool readArticleRecord(RESBUFCLASS* list, CMatArtikelSet* articleSet, const char* app, int skipCount);

// Text values of an entity kept by the settings service; 0, or 3 without service, handle or success.
int setObjectDictValue(const std::string& handle, const std::string& name, const std::string& value);
// Reads the value; a missing one is created with the current content of value.
int getObjectDictValue(const std::string& handle, const std::string& name, std::string& value);

// Settings of older drawings, kept as pairs of a name (1000) and a position carrying the value, in the
// extended data of a point on layer "MARVEK". The point is erased when the reader ends, unless the
// reader keeps it (a module that takes the pairs over only once by a rule of its own).
class mvkResbufReader : public RESBUFCLASS {
 public:
  enum class PointAtEnd { kErase, kKeep };
  explicit mvkResbufReader(PointAtEnd atEnd = PointAtEnd::kErase) : atEnd_(atEnd) {}
  ~mvkResbufReader();
  mvkResbufReader(const mvkResbufReader&) = delete;
  mvkResbufReader& operator=(const mvkResbufReader&) = delete;

  bool open(double x, double y, double z, const char* app);
  bool selectPoint(const char* app, double x, double y, double z) { return open(x, y, z, app); }
  bool readNext(std::string& buffer, mvkBasePoint3d& point);
  // The next pair whatever its value item: a position (its x the value), a real, an integer (1070,
  // 1071) or a text; the value item stays the reader's.
  bool readNextItem(std::string& name, const cad::ResBuf*& value);
  const std::string& handle() const { return handle_; }

 private:
  std::string handle_;
  PointAtEnd atEnd_;
};
