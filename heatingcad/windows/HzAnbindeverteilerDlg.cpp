/*
 * Edits the two zeta values of a manifold and starts the choice of an article set for it. The edit
 * runs on copies held by the dialog, and the caller's variables change on OK alone; the set choice
 * is passed on to the article database.
 */
#include "HzAnbindeverteilerDlg.h"

#include "ArticleDbImport.h"
#include "HzDialogExchange.h"
#include "MatArtikelSet.h"
#include "NumberExchange.h"
#include "ui/App.h"

ui::BOOL CAnbindeverteilerDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CAnbindeverteilerDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kZetaInlet, zetaInlet);
  DDX_BFText(dx, kZetaOutlet, zetaOutlet);
}

int editHzManifold(heating::Anbindeverteiler& manifold, float& zetaInlet, float& zetaOutlet,
                   ui::CWnd* parent) {
  CAnbindeverteilerDlg dialog(parent ? parent : ui::AfxGetMainWnd());
  dialog.title = hzDialogTitle(manifold.getDisplayName());
  dialog.zetaInlet = zetaInlet;
  dialog.zetaOutlet = zetaOutlet;
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK) {
    zetaInlet = dialog.zetaInlet;
    zetaOutlet = dialog.zetaOutlet;
  }
  return result;
}

int chooseHzManifoldSet(CMatArtikelSet* set, CMatTableBody* table, const std::string& caption, int outlets,
                        ui::CWnd*) {
  // A missing set or table is reported like a cancelled choice, so callers need no separate error
  // case.
  if (!set || !table) return ui::IDCANCEL;
  // The call below gets null for its own table argument, so the set has to carry the table.
  set->table = table;
  // The article database's set choice (MatChooseSet), bound by its ordinal as every module binds it.
  return static_cast<int>(
      matdb::Import<22, intptr_t(CMatArtikelSet*, CMatTableBody*, const char*, const char*, int, int,
                                 int)>::Call(set, nullptr, nullptr, caption.c_str(), outlets, 0, 0));
}
