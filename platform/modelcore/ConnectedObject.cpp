#include "modelcore/ConnectedObject.h"

#include "DxfIo.h"
#include "cad/ClassDictionary.h"

#include <utility>

namespace {

std::shared_ptr<const cad::RxClass> connectedObjectClass(bool pipeArea) {
  return std::make_shared<cad::RxClass>(
      pipeArea ? "mvkDbPipeArea" : "mvkDbConnectedObject", pipeArea ? "MVKDBPIPEAREA" : "MVKDBNETCOMPONENT",
      [pipeArea] { return std::make_unique<mvkDbConnectedObject>(pipeArea); },
      [](const cad::DbObject& object) {
        return dynamic_cast<const mvkDbConnectedObject*>(&object) != nullptr;
      });
}

// Both records are known from the library's load on, so a drawing read afterwards keeps them.
const bool connectedObjectRegistered = [] {
  cad::addClass(connectedObjectClass(false));
  cad::addClass(connectedObjectClass(true));
  return true;
}();

}  // namespace

const cad::RxClass* mvkDbConnectedObject::desc() {
  static const std::shared_ptr<const cad::RxClass> rxClass = [] {
    (void)connectedObjectRegistered;
    return cad::findClass("mvkDbConnectedObject");
  }();
  return rxClass.get();
}

cad::Status mvkDbConnectedObject::addConnection(const MvkAnschluss& connection) {
  if (!isNewObject() && !isWriteEnabled()) return cad::eNotOpenForWrite;
  connections_.push_back(connection);
  return cad::eOk;
}

bool mvkDbConnectedObject::getValue(int code, double& value) const {
  const auto found = values_.find(code);
  if (found == values_.end()) return false;
  if (const double* number = std::get_if<double>(&found->second)) return value = *number, true;
  if (const int32_t* number = std::get_if<int32_t>(&found->second)) return value = *number, true;
  return false;
}

bool mvkDbConnectedObject::getValue(int code, int32_t& value) const {
  const auto found = values_.find(code);
  if (found == values_.end()) return false;
  if (const int32_t* number = std::get_if<int32_t>(&found->second)) return value = *number, true;
  const double* number = std::get_if<double>(&found->second);
  // Only a value an int32 can hold.
  if (!number || !(*number > -2147483649.0 && *number < 2147483648.0)) return false;
  value = static_cast<int32_t>(*number);
  return true;
}

bool mvkDbConnectedObject::getValue(int code, std::string& value) const {
  const auto found = values_.find(code);
  const std::string* text = found == values_.end() ? nullptr : std::get_if<std::string>(&found->second);
  if (!text) return false;
  value = *text;
  return true;
}

cad::Status mvkDbConnectedObject::putValue(int code, Value value) {
  if (!isNewObject() && !isWriteEnabled()) return cad::eNotOpenForWrite;
  values_[code] = std::move(value);
  return cad::eOk;
}

cad::Status mvkDbConnectedObject::setValue(int code, double value) {
  return putValue(code, value);
}

cad::Status mvkDbConnectedObject::setValue(int code, int32_t value) {
  return putValue(code, value);
}

cad::Status mvkDbConnectedObject::setValue(int code, const std::string& value) {
  return putValue(code, value);
}

void mvkDbConnectedObject::dxfOutEntity(cad::DxfOut& out) const {
  for (const MvkAnschluss& connection : connections_) {
    out.integer(91, connection.conAnsNr_);
    out.point(10, connection.position_);
    out.text(1, connection.data_.getVerwendung());
  }
  // Each value: its code, then the value in the group of its kind.
  for (const auto& [code, value] : values_) {
    out.integer(94, code);
    if (const double* number = std::get_if<double>(&value))
      out.real(41, *number);
    else if (const int32_t* whole = std::get_if<int32_t>(&value))
      out.integer(95, *whole);
    else
      out.text(300, std::get<std::string>(value));
  }
}

// A connection begins with its number; its position and usage follow it.
bool mvkDbConnectedObject::dxfInEntity(cad::DxfIn& in, int code, std::string_view value) {
  switch (code) {
    case 94:
      return readingValue_ = in.int32(value), true;
    case 41:
      return values_[readingValue_] = in.real(value), true;
    case 95:
      return values_[readingValue_] = in.int32(value), true;
    case 300:
      return values_[readingValue_] = std::string(value), true;
    default:
      break;
  }
  if (code == 91) return connections_.emplace_back(in.int32(value), cad::Point3d(), std::string()), true;
  if (connections_.empty()) return false;
  MvkAnschluss& last = connections_.back();
  switch (code) {
    case 10:
      return last.position_.x = in.real(value), true;
    case 20:
      return last.position_.y = in.real(value), true;
    case 30:
      return last.position_.z = in.real(value), true;
    case 1:
      return last.data_ = MvkAnschlussBauteilData(std::string(value)), true;
    default:
      return false;
  }
}
