#pragma once
// The series selection: a dialog that offers the series of one kind and answers the chosen series'
// key text (CPipeTables::GetSeriesKeyText). Mode 1 rigid, 2 flexible; with kSelectEnabledOnly only
// series with an enabled dimension are offered (enabled: the flag bit the caller names, drinking
// water's kDimensionEnabled unless given; the gas module's is kDimensionAvailable). The current and the
// default series are given by key text (their fourth field, the identifier, counts): the current one is
// preselected (else the default, else the first), the default one is marked " (Standard)".

#include "pipetables/PipeTables.h"
#include "ui/Dialog.h"

#include <string>
#include <vector>

namespace pt {

enum : int { kSelectRigid = 1, kSelectFlexible = 2, kSelectEnabledOnly = 0x800 };

class PIPETABLES_API CPipeSeriesDialog : public ui::CDialog {
 public:
  enum : ui::UINT { kSeriesList = 1001 };
  CPipeSeriesDialog(CPipeTables& tables, int mode, const std::string& current, const std::string& def,
                    ui::CWnd* parent = nullptr, uint32_t enabledFlag = kDimensionEnabled);
  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  // After IDOK: the chosen series' key text.
  const std::string& GetChosenName() const { return chosen_; }
  // The series offered, in list order.
  const std::vector<CPipeSeries*>& GetOffered() const { return offered_; }

 private:
  CPipeTables& tables_;
  int mode_;
  std::string current_, default_, chosen_;
  std::vector<CPipeSeries*> offered_;
};

// Runs the selection: 1 when the user confirmed (chosen receives the key text), else 0.
PIPETABLES_API int RunPipeSeriesSelection(CPipeTables& tables, int mode, const std::string& current,
                                          const std::string& def, std::string& chosen,
                                          ui::CWnd* parent = nullptr,
                                          uint32_t enabledFlag = kDimensionEnabled);

}  // namespace pt
