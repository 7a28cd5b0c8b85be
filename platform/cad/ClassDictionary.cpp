#include "cad/ClassDictionary.h"

#include "DxfIo.h"

#include <mutex>
#include <vector>

namespace cad {

RxClass::RxClass(std::string name, std::string dxfName, Factory create, Test isInstance)
    : name_(std::move(name)),
      dxfName_(std::move(dxfName)),
      create_(std::move(create)),
      test_(std::move(isInstance)) {}

namespace {
struct Dictionary {
  std::mutex mutex;
  std::vector<std::shared_ptr<const RxClass>> classes;
};
Dictionary& TheDictionary() {
  static Dictionary d;
  return d;
}

template <class T>
std::shared_ptr<const RxClass> MakeClass(const char* name) {
  return std::make_shared<RxClass>(
      name, T().dxfName(), [] { return std::make_unique<T>(); },
      [](const DbObject& o) { return dynamic_cast<const T*>(&o) != nullptr; });
}
}  // namespace

std::shared_ptr<const RxClass> findClass(std::string_view name) {
  Dictionary& d = TheDictionary();
  std::lock_guard lock(d.mutex);
  for (const auto& c : d.classes)
    if (c->name() == name) return c;
  return nullptr;
}

std::shared_ptr<const RxClass> findClassByDxfName(std::string_view dxfName) {
  Dictionary& d = TheDictionary();
  std::lock_guard lock(d.mutex);
  for (const auto& c : d.classes)
    if (c->dxfName() == dxfName) return c;
  return nullptr;
}

bool addClass(std::shared_ptr<const RxClass> rxClass) {
  if (!rxClass) return false;
  Dictionary& d = TheDictionary();
  std::lock_guard lock(d.mutex);
  for (const auto& c : d.classes)
    if (c->name() == rxClass->name()) return false;
  d.classes.push_back(std::move(rxClass));
  return true;
}

bool removeClass(std::string_view name) {
  Dictionary& d = TheDictionary();
  std::lock_guard lock(d.mutex);
  for (auto it = d.classes.begin(); it != d.classes.end(); ++it)
    if ((*it)->name() == name) {
      d.classes.erase(it);
      return true;
    }
  return false;
}

void registerOneValueClasses() {
  addClass(MakeClass<DbDouble>("AcDbDouble"));
  addClass(MakeClass<DbInt>("AcDbInt"));
  addClass(MakeClass<DbString>("AcDbString"));
}

Status DbDouble::setValue(double v) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  value_ = v;
  return eOk;
}

void DbDouble::dxfOutFields(DxfOut& out) const {
  out.subclass("AcDbDouble");
  out.real(40, value_);
}

bool DbDouble::dxfInField(DxfIn& in, int code, std::string_view value) {
  if (code != 40) return false;
  value_ = in.real(value);
  return true;
}

Status DbInt::setValue(int32_t v) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  value_ = v;
  return eOk;
}

void DbInt::dxfOutFields(DxfOut& out) const {
  out.subclass("AcDbInt");
  out.integer(90, value_);
}

bool DbInt::dxfInField(DxfIn& in, int code, std::string_view value) {
  if (code != 90) return false;
  value_ = in.int32(value);
  return true;
}

Status DbString::setValue(std::string v) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  value_ = std::move(v);
  return eOk;
}

void DbString::dxfOutFields(DxfOut& out) const {
  out.subclass("AcDbString");
  out.text(1, value_);
}

bool DbString::dxfInField(DxfIn&, int code, std::string_view value) {
  if (code != 1) return false;
  value_ = std::string(value);
  return true;
}

}  // namespace cad
