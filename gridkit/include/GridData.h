#pragma once

#include "GridCell.h"
#include "GridNotify.h"
#include "GridkitApi.h"
#include "ui/App.h"
#include "ui/Gdi.h"
#include "ui/Wnd.h"

#include <array>
#include <deque>
#include <forward_list>
#include <memory>
#include <string>
#include <vector>

class CGridHintWnd;

// A named choice list of the grid.
struct CGridChoiceList {
  std::string name;
  CListBoxItemList items;
};

// The grid's state: what the cell model keeps (columns and cells, rows, layout storage, colours,
// choice lists, the deferred-command queue, the notification guards) and the fields of the grid
// control that the header, buttons and editors read. One per grid.
class GRIDKIT_API CGridData {
 public:
  enum FontIndex { kNormal, kNormal90, kBold, kBold90, kItalic, kBoldItalic, kUnderline, kFontCount };

  CGridData();
  ~CGridData();
  CGridData(const CGridData&) = delete;
  CGridData& operator=(const CGridData&) = delete;

  std::unique_ptr<CGridHintWnd> hint;
  ui::HWND owner = nullptr;  // receiver of all notifications
  ui::HWND gridWnd = nullptr;
  std::unique_ptr<CGrColumn> columns;  // in display order
  int rowCount = -1;                   // -1 until counted
  int curRow = -1;
  int curCol = -1;
  int firstRow = 0;
  int firstCol = 0;
  int defaultLines = 1;
  std::vector<int32_t> rowHeights;
  std::vector<int32_t> rowLevels;
  std::string settingsName;
  std::string regCompany;
  std::string regApplication;
  std::array<ui::COLORREF, 8> colors{};
  ui::BOOL useColors = ui::TRUE;
  CGrCell* hotCell = nullptr;
  ui::RECT hotRect;
  std::forward_list<CGridChoiceList> choiceLists;
  std::deque<CGridCommandParameter> commands;
  ui::UINT_PTR timerUp = 0;
  ui::UINT_PTR timerDown = 0;
  bool fastScroll = false;
  int fetchDepth = 0;          // a value fetch never nests
  bool commitPending = false;  // a -901 (or -918) is out

  // Fields of the grid control read by its parts.
  std::array<ui::CFont, kFontCount> fonts;
  int charWidth = 8;  // the width unit of columns
  ui::RECT cellArea;  // top = header height
  int headerHeight = 0;
  int captionHeight = 0;  // the strip of column captions in the parent window
  bool layoutDirty = false;
  int notifyDepth = 0;    // raised while -911 is out
  bool entering = false;  // -904/-905 out, or the colour dialog open
  bool columnWidthsFixed = false;
  int headerHelpBase = 0xBF00;
  uint8_t zoomed = 0;
  ui::COLORREF selectionFill = ui::RGB(0, 120, 215);

  // Columns.
  CGrColumn* Column(int index) const;
  int ColumnCount() const;
  CGrColumn* AppendColumn(std::unique_ptr<CGrColumn> column);

  // Rows.
  int GetDefaultRowHeight() const;
  int GetRowHeight(int row);
  int SumRowHeights(int n) const;
  int LastVisibleRow(int first);
  ui::HFONT GetCellFont(const CGrCell* cell) const;

  // Layout storage.
  void PersistLayout(bool save);

  // Notifications to the owner (the record of GridNotify.h, the grid window as sender).
  // -900: fetches a stale cell's value; the answer (0: the row does not exist, the row count is cut
  // there), or -1 when a fetch is already running.
  int FetchValue(int col, int row, CGrCell* cell);
  int NotifyValueChanging(int col, int row, int kind, void* value);  // -901
  int NotifyEnterCell(int col, int row);                             // -905
  ui::LRESULT NotifyDblClick(int col, int row);                      // -906
  ui::LRESULT NotifyRowSelected(int oldRow, int newRow);             // -907
  int NotifyDeleteRows(int value, int row);                          // -911
  void NotifyLinkClick(int col, int row);                            // -918
  char* RequestTooltip(int col, int row);                            // -919: malloc'd or null
  ui::LRESULT NotifyFocusLost(int col, int row);                     // -920
  // A true-colour cell: the CAD host's colour dialog fills the cell's colour object; a confirmed
  // colour is offered as -901; the cell is redrawn in every case.
  void EditTrueColorCell(int col, int row, CGrCell* cell);
  // The deferred-command queue: appends a record and posts the grid its queue message.
  void PostCommand(const CGridCommandParameter& command);

 private:
  mutable ui::HFONT measuredFont_ = nullptr;
  mutable int measuredLineHeight_ = 0;
  mutable std::string measuredKey_;
  ui::LRESULT Send(NMGRIDCELL& record, ui::WPARAM wParam = 0) const;
  NMGRIDCELL Record(int code, int answer, int col, int row) const;
};

// The application object the grid's profile values go through (the current application unless set).
GRIDKIT_API ui::CWinApp* GetGridProfileApp();
GRIDKIT_API ui::CWinApp* SetGridProfileApp(ui::CWinApp* app);
