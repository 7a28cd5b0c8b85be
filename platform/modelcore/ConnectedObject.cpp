#include "modelcore/ConnectedObject.h"

#include "DxfIo.h"
#include "cad/ClassDictionary.h"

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

void mvkDbConnectedObject::dxfOutEntity(cad::DxfOut& out) const {
  for (const MvkAnschluss& connection : connections_) {
    out.integer(91, connection.conAnsNr_);
    out.point(10, connection.position_);
    out.text(1, connection.data_.getVerwendung());
  }
}

// A connection begins with its number; its position and usage follow it.
bool mvkDbConnectedObject::dxfInEntity(cad::DxfIn& in, int code, std::string_view value) {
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
