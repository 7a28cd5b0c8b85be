#pragma once

#include "ScrolledPage.h"
#include "UiTypes.h"
#include "groundwork/Groundwork.h"
#include "ui/Gdi.h"
#include "ui/Panes.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace dirur {

// The check log page of the output pane: the messages of checks and calculations, one entry under
// the other, with their counts.
class CProtokollView : public CScrolledPage {
 public:
  static constexpr std::size_t kTextLimit = 513;     // AddText keeps at most this many entries
  static constexpr std::size_t kEntryLimit = 10000;  // AddEntry keeps at most this many
  static constexpr int kHelpIdShift = 16;
  static constexpr unsigned kContextMenuId = 122;  // menu resource of the language module

  CProtokollView();
  ~CProtokollView() override;

  BOOL Create(std::string_view title, const RECT& rect, ui::CWnd* parent, UINT id);

  int AddText(const std::string& text);
  void AddEntry(gw::PageHelperPtr entry);
  void BeginCheck(const char* text);
  void EndCheck(const char* text);
  void Clear();
  void SaveAsText();

  int GetErrorCount() const { return errors_; }
  int GetWarningCount() const { return warnings_; }
  int GetThirdCount() const { return third_; }
  // Raises the error counter for kind 0, the warning counter for kind 1.
  void CountKind(int kind) {
    if (kind == 0) ++errors_;
    if (kind == 1) ++warnings_;
  }
  void SetValue(int32_t value) { value_ = value; }
  int32_t GetValue() const { return value_; }

  std::size_t GetEntryCount() const { return entries_.size(); }
  const gw::CAusgabePageHelper& GetEntry(std::size_t i) const { return *entries_[i]; }
  int GetFirstColumn() const { return firstColumn_; }

  // Tabs become spaces up to the next column that is a multiple of 4 (at least one space); columns
  // count characters from the start of the text.
  static std::string ExpandTabs(const std::string& text);
  // The lines an entry is drawn as: tabs expanded, split at line feeds, every line after the first
  // indented by four spaces, cut from the left by the first column.
  static std::vector<std::string> DrawnLines(const std::string& text, int firstColumn);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }
  void OnPaint(ui::CDC* dc) override;

 private:
  void Append(gw::PageHelperPtr entry);
  void DropOldest();
  bool HasText(const std::string& text) const;
  bool HasEntry(const std::string& text, int elementId) const;
  void UpdateScrollRange();
  void OnScroll(bool vertical, UINT code);
  void OnClick(int y);

  std::deque<gw::PageHelperPtr> entries_;
  std::unordered_multimap<std::string, const gw::CAusgabePageHelper*> index_;
  int firstColumn_ = 0;
  int errors_ = 0;
  int warnings_ = 0;
  int third_ = 0;
  int32_t value_ = 0;
  bool mouseOver_ = false;
  ui::COLORREF cornerColor_ = 0;
};

}  // namespace dirur
