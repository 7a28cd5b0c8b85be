#pragma once

#include "UiTypes.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"

namespace gw {
class CDocumentBrowser;
}

namespace dirur {

// The window of the library's document browser: the documents of its folder under its title; the
// chosen one opens in the system's viewer (double click or "Öffnen") and the dialog stays open.
class CDocumentBrowserDlg : public ui::CDialog {
 public:
  static constexpr UINT kTemplate = 4093;
  static constexpr UINT kList = 1000;
  static constexpr UINT kOpen = ui::IDOK;

  CDocumentBrowserDlg(gw::CDocumentBrowser& browser, ui::CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  ui::CListBox& List() { return list_; }

 private:
  void OpenSelected();
  void UpdateOpenButton();
  gw::CDocumentBrowser& browser_;
  ui::CListBox list_;
};

// Lists the folder in the library's document browser and shows its window, modal, over the parent.
void ShowDocumentBrowser(const std::string& title, const std::string& folder, ui::CWnd* parent);

}  // namespace dirur
