/*
 * Stands in for the heating module in tests by overriding the CVxHeatingDesk interface. A
 * component edit, a settings reload, a hand-over of valve lists and a boiler save each append one
 * text line to calls, so a test can compare a whole sequence at once. The other overrides leave no
 * entry and give back a fixed false or zero where a result is due. A test sets answer and onEdit
 * before it runs the code that asks.
 */
#pragma once
// The heating module's exports object as the scheme module sees it: it records what it is asked, in
// order; a component edit answers the tree it is given.

#include "DataTree.h"
#include "VxHeatingDesk.h"
#include "cad/Database.h"
#include "cad/Entities.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace schemetest {

class HeatingExportsDouble : public CVxHeatingDesk {
 public:
  bool EditComponent(cad::ObjectId id, void** tree, int) override {
    calls.push_back("edit " + BlockOf(id));
    // The hook runs before answer is looked at, so it can still supply or take away the tree for
    // this very edit.
    if (onEdit) onEdit(id);
    // With no tree ready the edit counts as refused and *tree keeps its old value.
    if (!answer) return false;
    *tree = answer.release();
    return true;
  }
  bool ChoosePipeSeries(void*, bool, int&, void*) override { return false; }
  int UpdatePipeSettings(void*, int&, int&, std::string&, std::string&) override { return 0; }
  bool GetPipeSeriesDimensions(const std::string&, int, CArrayEx<std::string>&) override { return false; }
  bool ReloadSettings() override {
    calls.push_back("reload");
    return true;
  }
  void EditCalcSettings(std::string&) override {}
  void SetCalcSettings(const std::string&) override {}
  void Calculate() override {}
  bool EditLabelSettings() override { return false; }
  bool EditValvePreselection(std::string&, std::string&) override { return false; }
  void SetValvePreselection(const std::string&, const std::string&) override {}
  void SetSystemLists(const std::string& thkv, const std::string& rlv) override {
    calls.push_back(thkv + "|" + rlv);
  }
  int SaveKessel(cad::ObjectId id, double supply, double ret) override {
    // The casts cut off decimals, so 70.9 and 50.2 are recorded as "70/50".
    calls.push_back("boiler " + BlockOf(id) + " " + std::to_string(static_cast<int>(supply)) + "/" +
                    std::to_string(static_cast<int>(ret)));
    return 1;
  }
  int WriteComponentData(cad::ObjectId*, const std::string&, const std::string&) override { return 0; }

  // The block name of a reference; "-" for anything else.
  static std::string BlockOf(cad::ObjectId id) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    return ref ? ref->blockName() : std::string("-");
  }

  std::vector<std::string> calls;
  std::function<void(cad::ObjectId)> onEdit;
  // Good for one edit: EditComponent releases it to the caller, who then owns the tree, and the
  // next edit fails unless a new one is set.
  std::unique_ptr<CNode> answer;
};

}  // namespace schemetest
