#pragma once
// Expanding dialogs: a column of section buttons whose pages roll open below them; the dialog grows
// and shrinks with them. A pin switch keeps other sections open, a centre switch recentres the
// dialog; which sections were open is kept in the settings ("EXPAND_..."). The component dialog and
// the configuration dialog of the gas module are the two kinds.

#include "RollDlg.h"
#include "ui/DialogUtils.h"

#include <string>

namespace fuelnet {

class mvkNetBauteil;

class CExpandingDialog : public ui::CDialogUtils {
 public:
  // placement 0: at the remembered position; bit 1: at the mouse cursor.
  CExpandingDialog(ui::UINT templateId, ui::CWnd* parent, int placement);

  // The template from the module's language module.
  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void growBy(int dx, int dy);
  void shrinkBy(int dx, int dy);
  // Closes every section but the one with the focus.
  void closeOtherSections();
  void OnPinClicked();
  void OnCenterClicked();
  int getPin() const { return pin; }
  int getCenter() const { return center; }

  // The last window rectangle of any expanding dialog (-1, -1, 0, 0 before the first).
  static ui::RECT& rememberedRect();

 protected:
  // With centre on, centred in the directions that changed.
  void recentre(ui::RECT& r, bool horizontally, bool vertically) const;

  COnOffButton pinButton;
  COnOffButton centerButton;
  int screenWidth = 0;
  int screenHeight = 0;
  int placement = 0;
  int pin = 1;
  int center = 0;
};

// The component dialog: calculation, connections and material sections.
class mvkBauteilExDialog : public CExpandingDialog {
 public:
  explicit mvkBauteilExDialog(ui::CWnd* parent = nullptr);
  // A null page disables its section.
  void setPages(CRollDlg* calculation, CRollDlg* connections, CRollDlg* material);
  void resetExpandMemory();
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  CRollDlgButton& getSection(int index) { return sections[index]; }

  mvkNetBauteil* component = nullptr;
  std::string title;

 private:
  CRollDlgButton sections[3];
};

// The configuration dialog: capture and calculation settings sections.
class mvkKonfigExDialog : public CExpandingDialog {
 public:
  explicit mvkKonfigExDialog(ui::CWnd* parent = nullptr);
  void setPages(CRollDlg* capture, CRollDlg* calculation);
  void resetExpandMemory();
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  CRollDlgButton& getSection(int index) { return sections[index]; }

 private:
  CRollDlgButton sections[2];
};

}  // namespace fuelnet
