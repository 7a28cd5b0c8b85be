#pragma once
// The symbol tool-bar window: a page list with paging arrows over a grid of symbol buttons laid out in
// cells of one button size. Concrete tool-bars fill the pages and build the buttons.

#include "ModelessDialog.h"
#include "StrangSymbolButton.h"
#include "WaitMessage.h"

#include <bitset>
#include <memory>
#include <vector>

class CNode;
class CSymbolFile;

class CDlgSymbolToolbarBase : public CModelessDialog {
 public:
  enum : int { kBackId = 2681, kForwardId = 2680, kPageListId = 2682 };
  // The timer that reloads the pages once.
  static constexpr ui::UINT_PTR kReloadTimer = 1024;
  static constexpr int kCells = 1024;

  CDlgSymbolToolbarBase(ui::UINT templateId, ui::CWnd* parent);
  ~CDlgSymbolToolbarBase() override;

  // Selects another entry of the page list and shows its page (reported to the parent).
  void SelectPage(int index);
  virtual void RebuildButtons() = 0;
  virtual void Reload() = 0;

  // Prepares the grid for a page of buttons of that size (pixels at 96 dpi).
  void BeginLayout(int width, int height);
  // Where the next button of a page goes; empty when the grid has no room for it.
  ui::RECT PlaceButton(const CNode& symbol);

  int GetRows() const { return rows_; }
  int GetColumns() const { return columns_; }
  ui::POINT GetGridOrigin() const { return origin_; }
  int GetCurrentFileIndex() const { return currentFile_; }
  const std::vector<CSymbolFile*>& GetFiles() const { return files_; }
  const std::vector<std::unique_ptr<CStrangSymbolButton>>& GetButtons() const { return buttons_; }
  CWideComboBox& GetPageList() { return pages_; }

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  void OnTimer(ui::UINT_PTR id) override;

 protected:
  // The page of the selected entry becomes the page shown: its file, its buttons, and the report.
  void OnPageChange();
  // The file of the selected entry, by the files' page counts.
  void UpdateCurrentFile();
  bool CellFree(int row, int column) const;

  CDesktopButton back_;
  CDesktopButton forward_;
  CWideComboBox pages_;
  int currentFile_ = -1;
  std::vector<CSymbolFile*> files_;  // the registry of tool-bar files owns them
  std::vector<std::unique_ptr<CStrangSymbolButton>> buttons_;
  int rows_ = 0;
  int columns_ = 0;
  std::bitset<kCells> cells_;
  ui::POINT origin_{};
  int buttonWidth_ = 0;
  int buttonHeight_ = 0;
  const int gap_ = 3;
  int row_ = 0;
  int column_ = 0;
  int pageListLeft_ = 0;  // where the template puts the page list
};
