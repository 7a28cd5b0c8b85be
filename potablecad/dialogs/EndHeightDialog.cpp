/*
 * Lets the user choose how an end component gets its height: mode 0 takes it from the drawing
 * subject to the useHeights setting, mode 1 uses a given number, and mode 2 takes it from the
 * drawing regardless. setHeightFrom has to fill the members before the dialog opens, and
 * storeHeight hands mode and number back afterwards. While the dialog is open, choosing a drawing
 * mode recalculates the height field, and typing in that field switches to mode 1.
 */
#include "EndHeightDialog.h"

#include "Config1988.h"
#include "Hausanschluss.h"
#include "ModuleHelpers.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "Strangausgang.h"
#include "ui/Dialog.h"

#include <cmath>

namespace {
constexpr unsigned kEndHeightAxisNote = 25235;
constexpr unsigned kEndHeightOwnNote = 25236;
constexpr unsigned kEndHeightNoNetwork = 25247;

std::string endHeightString(unsigned id) {
  std::string text;
  mvkLoadString(text, id);
  return text;
}

void endHeightSetCheck(ui::CWnd* dialog, int id, bool checked) {
  if (ui::CWnd* button = dialog->GetDlgItem(id))
    button->SendMessage(ui::BM_SETCHECK, checked ? ui::BST_CHECKED : 0, 0);
}

bool endHeightChecked(const ui::CWnd* dialog, int id) {
  ui::CWnd* button = dialog->GetDlgItem(id);
  return button && button->SendMessage(ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
}
}  // namespace

CEndHeightDialog::CEndHeightDialog(ui::UINT templateId, ui::CWnd* parent) : CDllDialog(templateId, parent) {}

void CEndHeightDialog::setHeightFrom(mvkNetBauteil& component, int mode, float given) {
  heightMode = mode;
  givenHeight = given;
  // These members come before the height because heightFromDrawing reads givenHeight, ownHeight
  // and drawingHeight.
  ownHeight = component.heightAlongZ;
  drawingHeight = endComponentHeight(component, 2, 0);
  height = mode == 1 ? given : heightFromDrawing(mode);
  axisNote = ownHeight ? endHeightString(kEndHeightOwnNote)
                       : endHeightString(kEndHeightAxisNote) + (getComponentViewMode() == 1 ? "Y" : "Z");
  networkNote = getNetContainer() ? std::string() : endHeightString(kEndHeightNoNetwork);
}

// The given height acts as an offset in view mode 2 or for a component with its own height. With a
// drawing height of 2.5 and 0.5 given, view mode 2 yields 3.0, while view mode 1 without an own
// height yields 2.5. Mode 0 yields 0 when useHeights is off.
float CEndHeightDialog::heightFromDrawing(int mode) const {
  if (mode == 0 && !getC1988Config().useHeights) return 0;
  float value = drawingHeight;
  if (getComponentViewMode() == 2 || ownHeight) value += givenHeight;
  return value;
}

// The number is stored for mode 1 alone; modes 0 and 2 store 0 as the given height.
void CEndHeightDialog::storeHeight(int16_t& mode, float& given) const {
  mode = static_cast<int16_t>(heightMode);
  given = heightMode == 1 ? height : 0;
}

ui::BOOL CEndHeightDialog::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  // With its own height a component accepts only the given mode, so the other two buttons are
  // cleared and locked.
  if (ownHeight) {
    heightMode = 1;
    endHeightSetCheck(this, kModeHeights, false);
    endHeightSetCheck(this, kModeDrawing, false);
    endHeightSetCheck(this, kModeGiven, true);
    enableDlgItem(this, kModeHeights, false);
    enableDlgItem(this, kModeDrawing, false);
  }
  return ui::TRUE;
}

void CEndHeightDialog::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) {
    // With neither of these two buttons checked, or both missing from the template, the mode is 0.
    heightMode = endHeightChecked(this, kModeGiven) ? 1 : endHeightChecked(this, kModeDrawing) ? 2 : 0;
  } else {
    endHeightSetCheck(this, kModeHeights, heightMode == 0);
    endHeightSetCheck(this, kModeDrawing, heightMode == 2);
    endHeightSetCheck(this, kModeGiven, heightMode == 1);
  }
  DDX_BFText(dx, kHeight, height);
  ui::DDX_Text(dx, kAxisNote, axisNote);
  ui::DDX_Text(dx, kNetworkNote, networkNote);
}

ui::LRESULT CEndHeightDialog::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::BN_CLICKED && (id == kModeHeights || id == kModeDrawing)) {
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      heightMode = id == kModeHeights ? 0 : 2;
      height = heightFromDrawing(heightMode);
      char text[32];
      std::snprintf(text, sizeof text, "%g", static_cast<double>(height));
      // This write raises EN_CHANGE too, but the focus is then not on the height field, so the
      // check below leaves the chosen mode alone.
      SetDlgItemText(kHeight, text);
      return result;
    }
    // EN_CHANGE also arrives when the program sets the text. The focus test limits the switch to
    // mode 1 to changes made while the user is in the field.
    if (code == ui::EN_CHANGE && id == kHeight && ui::GetFocus() == ui::GetDlgItem(m_hWnd, kHeight)) {
      heightMode = 1;
      endHeightSetCheck(this, kModeHeights, false);
      endHeightSetCheck(this, kModeDrawing, false);
      endHeightSetCheck(this, kModeGiven, true);
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}
