/*
 * Writes the current pressure unit into a control; on reading it does nothing.
 */
#include "ComponentDialogs.h"
#include "ModuleHelpers.h"
#include "ui/Dialog.h"

void DDX_PressureUnitText(ui::CDataExchange* dx, int controlId) {
  if (!dx || dx->m_bSaveAndValidate) return;
  std::string text = getPressureUnitText(-1);
  ui::DDX_Text(dx, controlId, text);
}
