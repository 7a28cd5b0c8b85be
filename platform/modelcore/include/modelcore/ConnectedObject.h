#pragma once
// The network-object entities of the CAD modules: an entity with connections, each with its number, its
// position and the usage text of its component data ("Eingang", "Ausgang", "Strangeingang",
// "Strangausgang"). Two record names: "MVKDBNETCOMPONENT" (a network component) and "MVKDBPIPEAREA"
// (a pipe area). Registered in the class dictionary when the library loads, so drawings keep them.

#include "cad/ClassDictionary.h"
#include "cad/Entities.h"
#include "modelcore/Api.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class MODELCORE_API MvkAnschlussBauteilData {
 public:
  explicit MvkAnschlussBauteilData(std::string verwendung = {}) : verwendung_(std::move(verwendung)) {}
  const std::string& getVerwendung() const { return verwendung_; }

 private:
  std::string verwendung_;
};

class MODELCORE_API MvkAnschluss {
 public:
  MvkAnschluss(int conAnsNr, const cad::Point3d& position, std::string verwendung)
      : conAnsNr_(conAnsNr), position_(position), data_(std::move(verwendung)) {}
  // -3 for a connection that joins nothing.
  int getConAnsNr() const { return conAnsNr_; }
  cad::Point3d getPosition() const { return position_; }
  const MvkAnschlussBauteilData& getBauteilData() const { return data_; }

 private:
  friend class mvkDbConnectedObject;
  int conAnsNr_;
  cad::Point3d position_;
  MvkAnschlussBauteilData data_;
};

class MODELCORE_API mvkDbConnectedObject : public cad::Entity {
 public:
  // A pipe area when asked, else a network component.
  explicit mvkDbConnectedObject(bool pipeArea = false) : pipeArea_(pipeArea) {}
  mvkDbConnectedObject(const mvkDbConnectedObject&) = default;
  const char* dxfName() const override { return pipeArea_ ? "MVKDBPIPEAREA" : "MVKDBNETCOMPONENT"; }
  std::unique_ptr<cad::DbObject> cloneObject() const override {
    return std::make_unique<mvkDbConnectedObject>(*this);
  }
  // The class of both records.
  static const cad::RxClass* desc();

  const std::vector<MvkAnschluss>& getConnections() const { return connections_; }
  cad::Status addConnection(const MvkAnschluss& connection);

  // The value query by code, answered from the entity's own values: false when it holds none of the
  // code or the value is a text asked as a number (or back). A number answers either number kind
  // (an integer asked of a double is truncated).
  bool getValue(int code, double& value) const;
  bool getValue(int code, int32_t& value) const;
  bool getValue(int code, std::string& value) const;
  cad::Status setValue(int code, double value);
  cad::Status setValue(int code, int32_t value);
  cad::Status setValue(int code, const std::string& value);

 protected:
  const char* entityMarker() const override { return "MvkDbConnectedObject"; }
  void dxfOutEntity(cad::DxfOut& out) const override;
  bool dxfInEntity(cad::DxfIn& in, int code, std::string_view value) override;

 private:
  using Value = std::variant<double, int32_t, std::string>;
  cad::Status putValue(int code, Value value);

  bool pipeArea_;
  std::vector<MvkAnschluss> connections_;
  std::map<int, Value> values_;
  int readingValue_ = 0;  // the code a value of the drawing file follows
};
