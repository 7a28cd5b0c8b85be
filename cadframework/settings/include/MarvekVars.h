#pragma once
// The settings service of a CAD module: named, typed variables in the drawing ("Marvek" in the
// named-objects dictionary), on drawing objects ("MarvekObjectDict" in their extension dictionaries)
// and in two tables in memory. Every CAD module links its own copy; the drawing's dictionaries are
// where the modules meet.

#include "cad/ClassDictionary.h"
#include "cad/Objects.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RESBUFCLASS;

// A record stored as a list of group-coded items behind its version (a group-90 item).
class MarvekVarsContainer {
 public:
  virtual ~MarvekVarsContainer() = default;
  // Reads the fields from the items after the version.
  virtual void readFromResbuf(const RESBUFCLASS& list) = 0;
  // Appends the fields as items.
  virtual void writeToResbuf(RESBUFCLASS& list) const = 0;

  int32_t version = 0;
};

// Where a variable lives.
enum MarvekVarsScope : int {
  kVarsDrawing = 0,       // the drawing's dictionary "Marvek"
  kVarsConfig = 1,        // the configuration table (get and set: configuration, then memory)
  kVarsDrawingFirst = 2,  // get and set: the drawing, then the tables
  kVarsMemory = 3,        // the memory table (get and set: configuration, then memory)
  kVarsObject = 4,        // "MarvekObjectDict" of a drawing object
  kVarsConfigAndDrawing = 5,
};

class MARVEKVARS {
 public:
  using Callback = void (*)(MARVEKVARS*);

  // Without a database the service follows the host's working database.
  explicit MARVEKVARS(cad::Database* db = nullptr, Callback first = nullptr, Callback second = nullptr,
                      Callback third = nullptr);
  ~MARVEKVARS();
  MARVEKVARS(const MARVEKVARS&) = delete;
  MARVEKVARS& operator=(const MARVEKVARS&) = delete;

  cad::Database* getDatabase();
  void setDatabase(cad::Database* db);

  // True when the value was found and written to the output.
  bool getDouble(std::string name, double* value, int scope, const cad::ObjectId& obj = {});
  bool getInt(std::string name, int* value, int scope, const cad::ObjectId& obj = {});
  bool getString(std::string name, std::string* value, int scope, const cad::ObjectId& obj = {});
  // As getString, then copies the text (empty when missing) into the buffer, at most capacity
  // characters with the terminating zero.
  bool getStringBuf(std::string name, char* buffer, int capacity, int scope, const cad::ObjectId& obj = {});
  bool getContainer(std::string name, MarvekVarsContainer* record, int scope, const cad::ObjectId& obj = {});

  // True when an existing variable took the value; nothing is created.
  bool setDouble(std::string name, const double* value, int scope, const cad::ObjectId& obj = {});
  bool setInt(std::string name, const int* value, int scope, const cad::ObjectId& obj = {});
  bool setString(std::string name, const std::string* value, int scope, int flag,
                 const cad::ObjectId& obj = {});
  bool setContainer(std::string name, const MarvekVarsContainer* record, int scope,
                    const cad::ObjectId& obj = {});

  // 0 failure, 1 the variable existed (its value stays), 2 created with the default.
  int addDouble(std::string name, const double* def, int scope, const cad::ObjectId& obj = {});
  int addInt(std::string name, const int* def, int scope, const cad::ObjectId& obj = {});
  int addString(std::string name, const std::string* def, int scope, const cad::ObjectId& obj = {});
  int addContainer(std::string name, const MarvekVarsContainer* record, int scope,
                   const cad::ObjectId& obj = {});
  // addInt with the value; when that finds the variable, setInt with it.
  int putInt(std::string name, int value, int scope, const cad::ObjectId& obj = {});

  // The stored value, else the default; DBL_MAX and INT_MAX mean no default and come back as they are.
  double getDoubleValue(const std::string& name, int scope, double def = DBL_MAX);
  int getIntValue(const std::string& name, int scope, int def = INT_MAX);
  std::string getStringValue(const std::string& name, int scope, const char* def = nullptr);

  enum class Kind { kReal, kInt, kText };
  // One value of any kind.
  struct Stored {
    Kind kind = Kind::kReal;
    double real = 0;
    int32_t integer = 0;
    std::string text;
  };

 private:
  template <class T>
  struct Entry {
    std::string name;
    T value;
  };
  using CfgDouble = Entry<double>;
  using CfgInt = Entry<int32_t>;
  using CfgString = Entry<std::string>;
  // The memory table holds entries of the same three kinds.
  using MemDouble = CfgDouble;
  using MemInt = CfgInt;
  using MemString = CfgString;
  struct Tables {
    std::vector<CfgDouble> doubles;
    std::vector<CfgInt> ints;
    std::vector<CfgString> strings;
  };

  bool get(std::string& name, Kind kind, Stored& out, int scope, const cad::ObjectId& obj);
  bool set(std::string& name, const Stored& value, int scope, int flag, const cad::ObjectId& obj);
  int add(std::string& name, const Stored& def, int scope, const cad::ObjectId& obj);

  bool getTables(const std::string& name, Stored& out);
  bool setTables(const std::string& name, const Stored& value);
  int addTable(Tables& table, const std::string& name, const Stored& def);

  // The drawing's or an object's settings dictionary opened in the mode, made when missing (an
  // object's extension dictionary only for write); else the failing status.
  cad::Status openVarsDictionary(cad::OpenMode mode, cad::DbDictionary*& dict);
  cad::Status openObjectDictionary(cad::DbObject* object, cad::OpenMode mode, cad::DbDictionary*& dict);
  // The object (when obj is given), the document lock and the drawing's or the object's dictionary,
  // taken in that order; false when a step fails.
  struct ScopeAccess;
  bool openScope(const cad::ObjectId* obj, cad::OpenMode mode, ScopeAccess& access, cad::DbDictionary*& dict);
  bool readEntry(cad::DbObject* entry, Kind kind, Stored& out, bool legacy);
  bool writeEntry(cad::DbObject* entry, const Stored& value, int flag, bool legacy);
  std::shared_ptr<const cad::RxClass> legacyClass(Kind kind);

  bool getRecord(const std::string& name, MarvekVarsContainer* record, int scope, const cad::ObjectId& obj);
  bool setRecord(const std::string& name, const MarvekVarsContainer* record, int scope,
                 const cad::ObjectId& obj);
  int addRecord(const std::string& name, const MarvekVarsContainer* record, int scope,
                const cad::ObjectId& obj);

  std::string dictName_ = "Marvek";
  cad::Database* db_ = nullptr;
  bool followsWorkingDb_ = true;
  std::vector<Callback> callbacks_[3];
  Tables config_;
  Tables memory_;
  std::shared_ptr<const cad::RxClass> legacy_[3];
};

// The module's one settings service; null until its application object created it.
MARVEKVARS* getMarvekVars();
void setMarvekVars(MARVEKVARS* vars);
