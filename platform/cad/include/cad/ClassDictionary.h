#pragma once

#include "cad/Database.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace cad {

// A run-time class: its name, the record name of its objects in DXF, how to make one and how to
// recognise one.
class CAD_API RxClass {
 public:
  using Factory = std::function<std::unique_ptr<DbObject>()>;
  using Test = std::function<bool(const DbObject&)>;
  RxClass(std::string name, std::string dxfName, Factory create, Test isInstance);

  const std::string& name() const { return name_; }
  const std::string& dxfName() const { return dxfName_; }
  std::unique_ptr<DbObject> create() const { return create_(); }
  bool isInstance(const DbObject* object) const { return object && test_(*object); }

 private:
  std::string name_, dxfName_;
  Factory create_;
  Test test_;
};

// The run-time class dictionary ("ClassDictionary"), one per process. Names compare exactly.
// A class that is not registered is unknown: its objects read from DXF stay raw records.
CAD_API std::shared_ptr<const RxClass> findClass(std::string_view name);
CAD_API std::shared_ptr<const RxClass> findClassByDxfName(std::string_view dxfName);
// False when a class of that name is registered already.
CAD_API bool addClass(std::shared_ptr<const RxClass> rxClass);
// False when no class of that name is registered.
CAD_API bool removeClass(std::string_view name);

// Objects of older drawings that carry one value each: "AcDbDouble", "AcDbInt" and "AcDbString".
// In DXF they are the records ACDBDOUBLE (group 40), ACDBINT (group 90) and ACDBSTRING (group 1,
// the text whole), each behind its subclass marker.
CAD_API void registerOneValueClasses();

class CAD_API DbDouble : public DbObject {
 public:
  DbDouble() = default;
  explicit DbDouble(double v) : value_(v) {}
  const char* dxfName() const override { return "ACDBDOUBLE"; }
  double value() const { return value_; }
  // The object must be open for write.
  Status setValue(double v);
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<DbDouble>(*this); }
  void dxfOutFields(DxfOut& out) const override;
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> subclassMarkers() const override { return {"AcDbDouble"}; }
  DbDouble(const DbDouble&) = default;

 private:
  double value_ = 0;
};

class CAD_API DbInt : public DbObject {
 public:
  DbInt() = default;
  explicit DbInt(int32_t v) : value_(v) {}
  const char* dxfName() const override { return "ACDBINT"; }
  int32_t value() const { return value_; }
  Status setValue(int32_t v);
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<DbInt>(*this); }
  void dxfOutFields(DxfOut& out) const override;
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> subclassMarkers() const override { return {"AcDbInt"}; }
  DbInt(const DbInt&) = default;

 private:
  int32_t value_ = 0;
};

class CAD_API DbString : public DbObject {
 public:
  DbString() = default;
  explicit DbString(std::string v) : value_(std::move(v)) {}
  const char* dxfName() const override { return "ACDBSTRING"; }
  const std::string& value() const { return value_; }
  Status setValue(std::string v);
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<DbString>(*this); }
  void dxfOutFields(DxfOut& out) const override;
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> subclassMarkers() const override { return {"AcDbString"}; }
  DbString(const DbString&) = default;

 private:
  std::string value_;
};

}  // namespace cad
