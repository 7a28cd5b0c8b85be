#pragma once
// The flow divider's dialog: the branch and passage loss coefficients; a flow divider with kvs values
// shows the kvs value and opening pressure of its entry instead of an editable passage coefficient.

#include "DllDialog.h"

class VenturiDuese;

class CVenturiDueseDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 30079,
    kZetaAbzweig = 21221,
    kZetaDurchgang = 21097,
    kKvs = 21098,
    kOpeningPressure = 21099,
    kKindText = 30120
  };

  explicit CVenturiDueseDlg(ui::CWnd* parent = nullptr);

  VenturiDuese* divider = nullptr;  // not owned
  float zetaAbzweig = 0;
  float zetaDurchgang = 0;

  // Whether the passage coefficient is the user's (a venturi nozzle).
  bool passageEditable() const;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
};

// The Venturi nozzle's dialog: its loss coefficients; after OK the values and the records.
int editVenturiDuese(VenturiDuese& divider, ui::CWnd* parent);
