#pragma once
// The symbol tool-bar of the scheme assistant: the pages of the tool-bar files of one symbol group,
// and the user's own page after them, as symbol buttons that drag copies of their symbols.

#include "DlgSymbolToolbarBase.h"

#include <string>
#include <vector>

class CDlgSchemaSymbols : public CDlgSymbolToolbarBase {
 public:
  static constexpr ui::UINT kTemplateId = 4007;
  static constexpr int kFirstButtonId = 5000;

  explicit CDlgSchemaSymbols(ui::CWnd* parent);
  ~CDlgSchemaSymbols() override;

  // The window of the template from the module's resources, a child of parent.
  ui::BOOL Create(ui::CWnd* parent);

  // Reloads when the group changes (a changed subfolder alone does not).
  void SetGroup(const std::string& group, const std::string& subfolder, int noRadiatorTexts);
  // The "Symbol" node a tool-bar button shows; null for another control.
  CNode* GetButtonSymbol(int controlId) const;
  // The file of the user's own page, null when the group has none.
  CSymbolFile* GetUserPageFile() const;

  void RebuildButtons() override;
  void Reload() override;

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  // The menu of a button of the user's page: "Entfernen" takes the symbol off the page.
  void ShowButtonMenu(int controlId);
  // Whether the symbol is one of the user page's.
  bool OnUserPage(const CNode* symbol) const;

  ui::CFont font_;
  std::string group_;
  std::string subfolder_;
  int userFile_ = -1;  // index in the file list
  int noRadiatorTexts_ = 0;
  std::vector<CNode*> symbols_;  // the symbol each button shows, by button
};
