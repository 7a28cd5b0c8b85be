#pragma once
// The base of every object a pipe-network module keeps on a drawing entity: up to eight records of
// extended data, each the block of a registered application named after the record kind and the
// module's medium key ("MVK_TW_BT").

#include "BasePoint.h"
#include "XDataFiler.h"
#include "cad/Database.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class mvkNetObject;

// Run-time class information: the class name, the object size and the creation function.
struct mvkRuntimeClass {
  const char* className;
  size_t objectSize;
  std::unique_ptr<mvkNetObject> (*createObject)();
};

// The module's medium key ("TW", "HZ" or "GAS"); "TW" until the module sets its own.
void setNetMediumKey(const std::string& key);
const std::string& getNetMediumKey();

// Status of a record copy from no object or from the object's own entity.
inline constexpr int kNetObjectSameOrNone = 356;

// The unset point: what connection-point queries answer for an object without connections.
inline const mvkBasePoint3d mvkDefaultPoint{1.7e308, 1.7e308, 1.7e308};

class mvkNetObject {
 public:
  mvkNetObject() = default;
  virtual ~mvkNetObject() = default;
  mvkNetObject(const mvkNetObject&) = default;
  mvkNetObject& operator=(const mvkNetObject&) = default;

  virtual const mvkRuntimeClass& GetRuntimeClass() const;
  static const mvkRuntimeClass classMvkNetObject;

  // An 8-bit flag so that a component can keep a flag byte of its own (0 and 1 for the others).
  virtual uint8_t setFlagA(uint8_t value) { return flagA = value; }
  virtual uint8_t getFlagA() const { return flagA; }
  virtual bool getFlagB() const { return flagB; }
  virtual void clearFlagB() { flagB = false; }
  virtual void setFlagB() { flagB = true; }
  virtual int checkDesign() { return 99; }
  virtual int reservedQuery() { return 99; }

  // Record operations on the object's entity in the working drawing; 0 or the platform's status.
  virtual int readFromEntity(cad::Database* database, const std::vector<int>& kinds);
  virtual int writeToEntity(cad::Database* database, const std::vector<int>& kinds);
  virtual int removeRecords(cad::Database* database, const std::vector<int>& kinds, bool flag);
  virtual int copyRecordsFrom(cad::Database* database, const std::vector<int>& kinds,
                              const mvkNetObject* other);

  virtual void highlight() {}
  virtual void unhighlight() {}
  // The unset point (1.7e308 in every coordinate) in the base.
  virtual mvkBasePoint3d getConnectionPoint0() const;
  virtual mvkBasePoint3d getConnectionPoint1() const;

  // The fields of the record the filer stands on; the base reads and writes nothing.
  virtual int readData(mvkDbXDataFiler& filer);
  virtual int writeObjectData(mvkDbXDataFiler& filer);

  std::string getHandle() const { return handle; }
  static std::string getRecordName(int kind);
  static void getAllRecordNames(std::vector<std::string>& list);
  // Registers the eight record names in the working drawing where missing.
  static void registerRegApps();

 protected:
  void* link = nullptr;  // not used by the base
  uint8_t flagA = 0;
  bool flagB = false;
  int32_t spareValue = 0;
  int32_t writeVersion = 1;
  int32_t readVersion = 0;
  std::string handle;
};
