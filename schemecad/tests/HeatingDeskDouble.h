/*
 * Stands in for the heating desktop module, so that a test can let SchemeCad run and then read
 * from `flags` what it set. Most overrides return a fixed neutral answer; `printLayout` and
 * `radiatorValvesChanged` are answers a test sets beforehand.
 */
#pragma once
// A heating desktop module object that records the building flags SchemeCad sets, registered with the
// interface object for as long as it lives.

#include "BqRnModuleExports.h"
#include "VxUiInterface.h"

#include <utility>
#include <vector>

namespace schemetest {

class HeatingDeskDouble : public CBqHeatingDesk {
 public:
  explicit HeatingDeskDouble(CVxRnModuleExports* exports = nullptr, int netType = 1)
      : CBqHeatingDesk(exports), netType_(netType) {
    CVxUiInterface::GetImplPtr()->RegisterModule(this, netType_);
  }
  // Registers null under the net type the constructor used, so the interface object keeps no
  // pointer to a destroyed double. That is why `netType_` is stored.
  ~HeatingDeskDouble() override { CVxUiInterface::GetImplPtr()->RegisterModule(nullptr, netType_); }

  int SelectProjectElement() override { return 0; }
  int ShowElement(int) override { return 0; }
  std::string& GetProjectPath(std::string& path) override { return path; }
  std::string GetPrintLayoutFolder() override { return printLayout; }
  void LinkElementToRiser(int, int) override {}
  // Appends instead of overwriting, so repeated values and their order stay visible.
  // `GetBuildingFlag` does not read them back and answers 0.
  void SetBuildingFlag(int elementId, int value) override { flags.emplace_back(elementId, value); }
  int GetBuildingFlag(const gw::CElement*) override { return 0; }
  bool GetElementTree(const gw::CElement*, CNode*&) override { return false; }
  bool GetPlainElementTree(const gw::CElement*, CNode*&) override { return false; }
  bool GetStoreyIndex(const gw::CElement*, int&) override { return false; }
  bool QueryElementState(int) override { return true; }
  std::string CreateDefaultRadiator(int, int, int, int, int, int, double) override { return {}; }
  void GetVerteilerTrees(int, CArrayEx<CNode*>&) override {}
  void SetElementText(int, const std::string&) override {}
  bool EditRadiatorValvePreselection() override { return radiatorValvesChanged; }

  std::vector<std::pair<int, int>> flags;
  std::string printLayout;
  bool radiatorValvesChanged = false;

 private:
  int netType_;
};

}  // namespace schemetest
