#pragma once
// The steps every component dialog shares: its parent and title, the run that stores what the user
// confirmed and writes the component's records, the two fonts of computed and entered values, and the
// data exchange of pressure units, radio groups and loss-coefficient fields.

#include "ComponentPattern.h"
#include "ui/Gdi.h"

#include <string>

namespace ui {
class CDataExchange;
class CWnd;
}  // namespace ui

// The dialog's parent: the one given, else the application's main window.
ui::CWnd* componentDialogParent(ui::CWnd* parent);
// The display name as a window title: each line break (CR LF, or a lone one) becomes a blank.
std::string componentDialogTitle(const std::string& displayName);

// Runs a component dialog modally; after OK store copies the members back and the records are written.
// The dialog's result.
template <typename Dialog, typename Store>
int runComponentDialog(mvkNetBauteil& component, Dialog& dialog, Store&& store) {
  const auto result = dialog.DoModal();
  if (result == 1) {
    store();
    writeComponentRecords(component);
  }
  return static_cast<int>(result);
}

// The dialogs' two fonts: the dialog's (weight 400) for computed values, bold (700) for the user's.
class ComponentDialogFonts {
 public:
  void create(ui::CWnd& dialog);
  void apply(ui::CWnd& dialog, int id, bool bold);

 private:
  ui::CFont normal_;
  ui::CFont bold_;
};

// When a dialog loads its values: the configured pressure unit's text into its control of that id.
void DDX_PressureUnitText(ui::CDataExchange* dx, int controlId);
// A pair of radio buttons as 0 (first) or 1 (second).
void ddxRadioPair(ui::CDataExchange* dx, int firstId, int secondId, int& value);
// The height group of the draw-off point and hydrant dialogs on "given" (21099), its two "from the
// drawing" buttons (21101, 21100) cleared.
void checkGivenHeightButton(ui::CWnd& dialog);
// Three radio buttons as 0, 1 or 2 (a missing button is skipped).
void ddxRadioTriple(ui::CDataExchange* dx, const int (&ids)[3], int& value);
// A loss-coefficient field: loading shows the effective value, read-only when it comes from the pipe
// system, bold when it is the user's; storing takes a changed value as the user's (storeZetaField).
void ddxZetaField(ui::CDataExchange* dx, ComponentDialogFonts& fonts, int id, ZetaWert& zeta);
