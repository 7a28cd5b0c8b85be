#pragma once

#include "GridkitApi.h"
#include "ui/Controls.h"
#include "ui/Gdi.h"
#include "ui/ImageList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class glColor;
class CGrColumn;
class CZellListBox;
class IGridHost;

// Flag word of columns and cells (a column's bit applies to all its cells).
enum GridFlag : uint32_t {
  GF_LINK = 0x40,
  GF_BUTTONINCURRENT = 0x80,
  GF_SHOWZERO = 0x100,
  GF_MULTILINE = 0x200,
  GF_HIDDEN = 0x400,
  GF_FIXEDWIDTH = 0x800,
  GF_DISABLED = 0x1000,
  GF_DROPDOWN = 0x2000,
  GF_RIGHT = 0x4000,
  GF_CENTER = 0x8000,
  GF_MARKED = 0x10000,
  GF_SPIN = 0x20000,
  GF_SEPARATOR = 0x40000,
  GF_STALE = 0x80000,
  GF_AUTOHEIGHT = 0x200000,
  GF_BOLD = 0x400000,
  GF_ITALIC = 0x800000,
  GF_LISTEDITOR = 0x1000000,
  GF_VERBATIM = 0x2000000,
  GF_ELLIPSIS = 0x4000000,
  GF_READONLY = 0x8000000,
  GF_OPTIONAL = 0x10000000,
};

// Value kinds (the column type).
enum GridValueKind : int {
  GK_INT = 0,
  GK_UINT = 1,
  GK_REAL = 2,
  GK_TEXT = 3,  // text owned by the cell (malloc, freed with free)
  GK_CHECK = 4,
  GK_COLORINDEX = 5,
  GK_AMOUNT = 6,
  GK_TRUECOLOR = 7,  // glColor* owned by the owner
  GK_DATE = 8,       // seconds since 1970, 0 for none
  GK_TEXTREF = 9,    // text kept by the owner
  GK_HTML = 10,      // owned like GK_TEXT
  GK_CHECK2 = 11,
};

// One entry of a choice list.
struct CListBoxItem {
  std::string key;
  std::string text;
  int image = -1;
  bool operator==(const CListBoxItem&) const = default;
};
using CListBoxItemList = std::vector<CListBoxItem>;

// The items of a choice part ("<key|text|image>..." or "a|b|c"). Texts in any shape give items or
// none; nothing is refused.
GRIDKIT_API CListBoxItemList ParseChoiceList(std::string_view choices);

// The grid draws cell images from the platform's image list.
using CGridImageList = ui::CImageList;

// A cell value: 8 bytes read by value kind.
union CGrCellValue {
  int32_t i;
  double d;
  char* text;
  glColor* color;
  int64_t time;
};

class GRIDKIT_API CGrCell {
 public:
  CGrCell() { value.time = 0; }
  ~CGrCell();
  CGrCell(const CGrCell&) = delete;
  CGrCell& operator=(const CGrCell&) = delete;

  void* object = nullptr;  // image lists (CGridImageList* array) or caller data
  int editorKind = 0;      // editor kind, or the number of image lists
  std::vector<uint16_t> tabStops;
  uint32_t flags = 0;
  uint8_t textColor = 0;
  uint8_t backColor = 0;
  int kind = GK_INT;
  CGrCellValue value;
  uint8_t clipped = 0;
  const CListBoxItemList* choices = nullptr;

  // Display text of the value; `text` is left as it is where the kind has none.
  void GetText(const CGrColumn& column, std::string& text) const;
  // The same without choice texts: the value formatted by the column format (or "%d", "%.2f"; reals
  // without leading blanks), as painted and as copied.
  void GetValueText(const CGrColumn& column, std::string& text) const;
  int GetLineCount(const CGrColumn& column) const;
  void ClearValue();
  // Stores an integer parsed from text; false (value unchanged) when the text leaves the kind's range.
  bool SetIntFromText(const char* text);
  bool IsDisabled() const { return (flags & GF_DISABLED) != 0; }
  bool IsReadOnly() const { return (flags & GF_READONLY) != 0; }
  // Takes over a text fetched for a kind-3 cell: "<%T>" markers become four spaces and tab stops,
  // choice texts set their flags.
  void AfterFetch();

  // Image and check-box cells.
  CGridImageList* const* ImageLists() const { return static_cast<CGridImageList* const*>(object); }
  int ImageListCount() const { return object ? editorKind : 0; }
  void DrawCheck(ui::CDC* dc, const ui::RECT& rect, bool focused, ui::COLORREF color,
                 ui::COLORREF frameColor) const;
  void DrawImage(ui::CDC* dc, const ui::RECT& rect) const;
  // The list of image lists below the cell (screen rectangle of the cell); null with fewer than two
  // lists. The grid owns the list while it is open.
  std::unique_ptr<CZellListBox> OpenImageList(IGridHost* grid, const ui::RECT& cellScreenRect) const;
};

class GRIDKIT_API CGrColumn {
 public:
  CGrColumn(int type, std::string title, std::string format, int width, uint32_t flags, int extra);
  ~CGrColumn();
  CGrColumn(const CGrColumn&) = delete;
  CGrColumn& operator=(const CGrColumn&) = delete;

  std::unique_ptr<CGrColumn> next;
  std::unique_ptr<ui::CStatic> caption;
  int spinStep = 1;
  float spinStepReal = 1.0f;
  int type;
  std::string title;
  std::string format;
  std::string altTitle;
  int width;
  int defaultWidth;
  uint32_t flags;
  int pixelWidth = 0;
  int extra;
  int textLimit = 0;
  bool verticalTitle = false;
  bool boldTitle = false;
  void* defaultObject = nullptr;
  int defaultEditorKind = 0;
  std::vector<std::unique_ptr<CGrCell>> cells;

  CGrCell* GetCell(int row);
  CGrCell* InsertCell(int row);
  void RemoveCells(int row, int count);
  void SetCellCount(int n);
  void MarkAllStale();

 private:
  std::unique_ptr<CGrCell> NewCell() const;
};
