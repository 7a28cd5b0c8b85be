#pragma once
// The gas component dialog: an expanding dialog with the component's calculation page, its
// connections page and its material page (a class without one of them passes null). A class's editor
// (GasBauteilEditoren.h) fills the pages from the component, runs the dialog and on OK takes back what
// changed, marks the component modified and writes it to its entity.

#include "ExpandingDialog.h"
#include "GasNetBauteil.h"

#include "skinkit/DesktopButton.h"
#include "ui/Controls.h"
#include "ui/WindowQuery.h"

#include <string>
#include <vector>

namespace fuelnet {

class GasBauteilExDialog : public mvkBauteilExDialog {
 public:
  explicit GasBauteilExDialog(ui::CWnd* parent);
  // The open pages' data first: a value a page refuses keeps the dialog open.
  void OnOK() override;
};

// The base of the gas pages: the component edited and the re-evaluation of the page's enabling when
// an edit field loses the focus or a check box is clicked.
class GasBauteilSeite : public mvkBauteilSubDialog {
 public:
  GasBauteilSeite(ui::UINT templateId, ui::CWnd* parent) : mvkBauteilSubDialog(templateId, parent) {}
  ui::BOOL OnInitDialog() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  mvkNetBauteil* component = nullptr;  // not owned

 protected:
  // Enables, disables and writes the info lines from the page's values.
  virtual void updateControls() {}
  // A control's command (after the base's handling of focus and check boxes); true when handled.
  virtual bool onCommand(int /*id*/, int /*code*/) { return false; }
  void enable(int id, bool on);
  void setText(int id, const std::string& text);
};

// The material page: the catalogue choice and the materials the component offers for it.
class GasMaterialDialog : public GasBauteilSeite {
 public:
  enum : int { kMaterialList = 1320, kCatalogue = 30382, kReset = 21255 };
  explicit GasMaterialDialog(ui::CWnd* parent = nullptr) : GasBauteilSeite(30014, parent) {}
  ui::BOOL OnInitDialog() override;

  int catalogueEnabled = 1;
  std::string materialId;   // the chosen article; empty: none
  std::string catalogueId;  // empty: the preset catalogue
  std::vector<std::string> shortTexts;
  std::vector<std::string> articleIds;

  ui::CListBox list;
  ui::CComboBox catalogues;
  CDesktopButton resetButton;
  ui::CToolTipCtrl tooltip;

  void fillCatalogues();
  void fillMaterials();

 protected:
  bool onCommand(int id, int code) override;

 private:
  std::vector<std::string> catalogueIds_;  // per combo entry after the preset one
};

// The connections page: one line per connection and the connection kind the component uses.
class GasAnschluesseDialog : public GasBauteilSeite {
 public:
  enum : int { kList = 1320, kKind = 30358, kKindLabel = 30384 };
  explicit GasAnschluesseDialog(ui::CWnd* parent = nullptr) : GasBauteilSeite(30019, parent) {}
  ui::BOOL OnInitDialog() override;

  std::vector<std::string> kindTexts;
  std::vector<int> kindCodes;
  int kindCount = 0;  // 0: no kind to choose
  int selectedKind = -1;

  ui::CListBox list;
  ui::CComboBox kinds;

  // Offers the gas connection kinds with the component's variant selected.
  void offerKinds(int variant);
  void fillConnections();
  // The line of a connection.
  std::string connectionLine(int index) const;

 protected:
  bool onCommand(int id, int code) override;
};

// Runs the component dialog over the parent (null: the main window) with the pages given; the pages
// get the component. The dialog's answer.
int gasBauteilDialogZeigen(mvkNetBauteil& component, ui::CWnd* parent, GasBauteilSeite* calculation,
                           GasAnschluesseDialog* connections, GasMaterialDialog* material);

// Takes a page's value into the component's field when it differs; a change marks the component
// modified. Whether it changed.
template <typename T, typename U>
bool gasUebernehmen(mvkNetBauteil& component, T& field, const U& value) {
  if (field == static_cast<T>(value)) return false;
  field = static_cast<T>(value);
  component.clearFlagB();
  return true;
}
// Writes the component's records to its entity in the working drawing after an OK.
void gasBauteilSchreiben(mvkNetBauteil& component, const std::vector<int>& kinds);

// The material page from the component's chosen article and catalogue; after OK their changes back.
void gasMaterialSeiteFuellen(GasMaterialDialog& page, const std::string& article,
                             const std::string& catalogue);
void gasMaterialSeiteUebernehmen(mvkNetBauteil& component, const GasMaterialDialog& page,
                                 std::string& article, std::string& catalogue);

}  // namespace fuelnet
