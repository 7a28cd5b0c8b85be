/*
 * Dialog helpers that move a radio group's choice to and from an index and turn line breaks in
 * names into spaces for window titles.
 */
#include "HzDialogExchange.h"

void hzDdxRadio(ui::CDataExchange* dx, ui::HWND dialog, std::initializer_list<int> ids, int& value) {
  int index = 0;
  for (int id : ids) {
    if (ui::HWND button = ui::GetDlgItem(dialog, id)) {
      if (!dx->m_bSaveAndValidate)
        ui::SendMessage(button, ui::BM_SETCHECK, value == index ? ui::BST_CHECKED : 0, 0);
      else if (ui::SendMessage(button, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED)
        value = index;
    }
    // A missing button still counts, so the others keep their index.
    ++index;
  }
}

std::string hzDialogTitle(std::string name) {
  for (size_t at = name.find("\r\n"); at != std::string::npos; at = name.find("\r\n", at))
    name.replace(at, 2, " ");
  return name;
}
