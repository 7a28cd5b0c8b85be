#pragma once
// The module's exports object for SchemeCad: the base operations of every build and the heating
// build's operations on radiator links. It holds the CAD module's exports object.

#include "BqRnModuleExports.h"

namespace desknet {

// The base operations, shared by the builds' classes.
struct DeskBaseOperations {
  static int SelectProjectElement();
  static int ShowElement(int elementId);
  static std::string& GetProjectPath(std::string& path);
  static std::string GetPrintLayoutFolder();
};

// The base operations over either base class.
template <class Base>
class CDeskExports : public Base {
 public:
  using Base::Base;
  int SelectProjectElement() override { return DeskBaseOperations::SelectProjectElement(); }
  int ShowElement(int elementId) override { return DeskBaseOperations::ShowElement(elementId); }
  std::string& GetProjectPath(std::string& path) override { return DeskBaseOperations::GetProjectPath(path); }
  std::string GetPrintLayoutFolder() override { return DeskBaseOperations::GetPrintLayoutFolder(); }
};

class CBqPotableDesk : public CDeskExports<CBqRnModuleExports> {
 public:
  using CDeskExports::CDeskExports;
};

class CBqFuelNetDesk : public CDeskExports<CBqRnModuleExports> {
 public:
  using CDeskExports::CDeskExports;
};

class CBqHeatingDeskImpl : public CDeskExports<CBqHeatingDesk> {
 public:
  using CDeskExports::CDeskExports;

  void LinkElementToRiser(int elementId, int riser) override;
  void SetBuildingFlag(int elementId, int value) override;
  int GetBuildingFlag(const gw::CElement* element) override;
  bool GetElementTree(const gw::CElement* element, CNode*& tree) override;
  bool GetPlainElementTree(const gw::CElement* element, CNode*& tree) override;
  bool GetStoreyIndex(const gw::CElement* element, int& index) override;
  bool QueryElementState(int elementId) override;
  std::string CreateDefaultRadiator(int storey, int riser, int a, int b, int c, int d, double value) override;
  void GetVerteilerTrees(int riser, CArrayEx<CNode*>& trees) override;
  void SetElementText(int elementId, const std::string& text) override;
  bool EditRadiatorValvePreselection() override;
};

}  // namespace desknet
