#pragma once
// The end-closure dialog: the height part of the riser outlet's dialog alone.

#include "EndHeightDialog.h"

class CAbschlussDlg : public CEndHeightDialog {
 public:
  enum : ui::UINT { IDD = 20105 };
  explicit CAbschlussDlg(ui::CWnd* parent = nullptr) : CEndHeightDialog(IDD, parent) {}
};

class Abschluss;
// The end closure's dialog: its height; after OK the records.
int editAbschluss(Abschluss& closure, ui::CWnd* parent);
