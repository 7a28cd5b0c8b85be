#pragma once
// The pipe-table dialog: every series of the tables with its dimensions, where the user switches
// dimensions on and off (a dimension is active while it is selected in the list), gives a series a
// reference table (offered only when the caller set the list of reference keys and their text
// function) and chooses the default rigid and flexible series. The dialog edits the tables in place
// and marks them changed; the caller restores them after a cancel when it wants the old state back.

#include "pipetables/PipeTables.h"
#include "ui/Dialog.h"

#include <string>
#include <vector>

namespace pt {

// The reference-table keys the dialog offers for a series and their text function, set for the
// library as a whole; without a text function the dialog offers none.
struct PipeTablesReferenceKeys {
  std::vector<std::string> keys;
  RefTableTextFn text = nullptr;
};
PIPETABLES_API PipeTablesReferenceKeys& PipeTablesReferences();

// The option mask of the gas module's pipe-system management: the dialog switches the dimensions'
// kDimensionAvailable bit (every other mask: kDimensionEnabled).
enum : uint32_t { kDialogGasPipeSystems = 601 };

class PIPETABLES_API CPipeTablesDialog : public ui::CDialog {
 public:
  enum : ui::UINT {
    kSeriesList = 1001,
    kDimensionList = 1002,
    kReferenceCombo = 1003,
    kDefaultRigid = 1004,
    kDefaultFlexible = 1005,
    kMarkInDrawing = 1006
  };
  CPipeTablesDialog(CPipeTables& tables, ui::CWnd* parent = nullptr);
  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;

 private:
  void ShowSeries();
  void TakeDimensions();
  void TakeReference();
  // The flag bit the dimension list switches (by the tables' option mask).
  uint32_t DimensionFlag() const;
  CPipeTables& tables_;
  std::vector<CPipeSeries*> series_, rigid_, flexible_;
  int shown_ = -1;
  bool marked_ = false;  // the caller's network is marked in the drawing
};

}  // namespace pt
