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

class CBqPotableDesk : public CBqRnModuleExports {
 public:
  using CBqRnModuleExports::CBqRnModuleExports;
  int SelectProjectElement() override { return DeskBaseOperations::SelectProjectElement(); }
  int ShowElement(int elementId) override { return DeskBaseOperations::ShowElement(elementId); }
  std::string& GetProjectPath(std::string& path) override { return DeskBaseOperations::GetProjectPath(path); }
  std::string GetPrintLayoutFolder() override { return DeskBaseOperations::GetPrintLayoutFolder(); }
};

class CBqFuelNetDesk : public CBqPotableDesk {
 public:
  using CBqPotableDesk::CBqPotableDesk;
};

class CBqHeatingDeskImpl : public CBqHeatingDesk {
 public:
  using CBqHeatingDesk::CBqHeatingDesk;
  int SelectProjectElement() override { return DeskBaseOperations::SelectProjectElement(); }
  int ShowElement(int elementId) override { return DeskBaseOperations::ShowElement(elementId); }
  std::string& GetProjectPath(std::string& path) override { return DeskBaseOperations::GetProjectPath(path); }
  std::string GetPrintLayoutFolder() override { return DeskBaseOperations::GetPrintLayoutFolder(); }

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
  bool IsProjectOptionSet() override;
};

}  // namespace desknet
