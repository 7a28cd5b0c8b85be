#pragma once
// The connection manifold's dialog: the loss coefficients of its inlet and of each outlet; and the
// choice of its cabinet set from the article database.

#include "DllDialog.h"
#include "HzAnbindeverteiler.h"

#include <string>

class CAnbindeverteilerDlg : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 27401, kZetaOutlet = 1113, kZetaInlet = 1114 };

  explicit CAnbindeverteilerDlg(ui::CWnd* parent = nullptr) : CDllDialog(IDD, parent) {}

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;

  std::string title;
  float zetaInlet = 0;
  float zetaOutlet = 0;
};

// The editors the windows install (setHzManifoldEditor, setHzManifoldSetChooser).
int editHzManifold(heating::Anbindeverteiler& manifold, float& zetaInlet, float& zetaOutlet,
                   ui::CWnd* parent);
int chooseHzManifoldSet(CMatArtikelSet* set, CMatTableBody* table, const std::string& caption, int outlets,
                        ui::CWnd* parent);
