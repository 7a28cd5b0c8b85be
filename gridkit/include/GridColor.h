#pragma once

#include "GridkitApi.h"
#include "gfx/Objects.h"
#include "ui/Dialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Colour values of the grid: the CAD colour index scheme (0 by block, 1-255 index colours, 256 by
// layer), its dialog, and the true-colour object of the CAD host's colour dialog.

GRIDKIT_API ui::COLORREF AciToRgb(int index);
// The translated name for 0-7 and 256, otherwise the index as a number.
GRIDKIT_API std::string ColorIndexToText(int index);
// The index of a translated name (compared exactly), otherwise the value of the leading digits (0
// without any; a value beyond the integer range counts as 0 too).
GRIDKIT_API int ColorTextToIndex(const char* text);

// Colour object handed to the CAD host's colour dialog. The colour word holds the method in its top
// byte, then red, green and blue (blue in the low byte); method 0xC2 is a true colour, 0xC3 an index
// colour whose index lies in the low 12 bits. The texts are not owned.
class GRIDKIT_API glColor {
 public:
  static constexpr uint8_t kByColor = 0xC2;
  static constexpr uint8_t kByAci = 0xC3;

  glColor() = default;
  ~glColor() = default;

  uint32_t m_rgbm = 0;
  const char* m_colorName = nullptr;
  const char* m_bookName = nullptr;
  uint8_t m_flag = 0;

  bool hasBookName() const { return m_bookName != nullptr; }
  bool hasColorName() const { return m_colorName != nullptr; }
  uint8_t blue() const { return static_cast<uint8_t>(m_rgbm & 0xFF); }
  uint8_t green() const { return static_cast<uint8_t>((m_rgbm >> 8) & 0xFF); }
  uint8_t red() const { return static_cast<uint8_t>((m_rgbm >> 16) & 0xFF); }
  uint32_t color() const { return m_rgbm; }
  uint8_t colorMethod() const { return static_cast<uint8_t>(m_rgbm >> 24); }
  const char* colorName() const { return m_colorName; }
  const char* bookName() const { return m_bookName; }
  // The colour name when set; "r,g,b" for a true colour; else the name or number of the index.
  std::string nameForDisplay() const;
  // The colour painted for the object: the index colour's RGB for method 0xC3, else its bytes.
  ui::COLORREF rgb() const;
  // Operations the CAD host may call that change nothing here.
  int acceptArgument(int) const { return 1; }
  int acceptNothing() const { return 1; }
  int acceptThree(int, int, int) const { return 1; }
  int acceptTwo(int, int) const { return 1; }
  bool answerTrue() const { return true; }
};

// The CAD host's true-colour dialog: looked up by its decorated name among the exports of the running
// program. True when the program has it and the user confirmed a colour into `color`; false when it
// is missing (nothing opens) or was cancelled. `found` says which.
GRIDKIT_API bool RunTrueColorDialog(glColor& color, bool* found = nullptr);
inline constexpr const char* kTrueColorDialogSymbol =
    "?acedSetColorDialogTrueColorWithCallback@@YAHAAVAcCmColor@@HABV1@W4DialogTabs@AcCm@@P6GXPAX1@Z3@Z";

// The index colour dialog (template 132 of the language module; built here when the module has
// none).
class GRIDKIT_API CAcColor : public ui::CDialog {
 public:
  enum {
    IDD = 132,
    IDC_COLOR_TEXT = 1075,
    IDC_STRIP_BASIC = 1064,
    IDC_STRIP_GREY = 1065,
    IDC_FIELD_UPPER = 1066,
    IDC_FIELD_LOWER = 1067,
    IDC_BY_LAYER = 1196,
    IDC_BY_BLOCK = 1197,
  };
  explicit CAcColor(ui::CWnd* parent = nullptr);
  ~CAcColor() override;

  std::string m_strColor;  // the colour text, exchanged with control 1075
  int m_nColorIndex = 0;
  bool m_bMetaColors = true;  // the buttons for "by layer" and "by block" are usable

  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnPaint(ui::CDC* dc) override;

  // The colour text a click at this screen point picks, or empty when it hits no colour control.
  std::string HitColor(ui::POINT screenPoint) const;
  // The pictures of the upper and lower colour fields (24 x 5 fields each).
  const gfx::Bitmap& UpperBitmap() const { return m_upper; }
  const gfx::Bitmap& LowerBitmap() const { return m_lower; }

 private:
  void SelectColorText(const std::string& text);
  void OnLButtonDown(ui::POINT clientPoint);
  void OnClose();

  gfx::Bitmap m_upper;
  gfx::Bitmap m_lower;
  // Controls 1066 and 1067, which paint the pictures themselves rather than their black frame, and
  // the strips 1064 and 1065, which paint their colour cells.
  std::unique_ptr<ui::CWnd> m_upperField;
  std::unique_ptr<ui::CWnd> m_lowerField;
  std::unique_ptr<ui::CWnd> m_basicStrip;
  std::unique_ptr<ui::CWnd> m_greyStrip;
};

// The dialog template used when the language module has no dialog 132.
GRIDKIT_API std::vector<uint8_t> MakeColorDialogTemplate();

// The colour fields' pictures in the language module.
inline constexpr const char* kUpperFieldBitmap = "COLOR_OBEN";
inline constexpr const char* kLowerFieldBitmap = "COLOR_UNTEN";
// The upper or lower field's picture from the resource module, or drawn when the module lacks it.
GRIDKIT_API gfx::Bitmap ColorFieldBitmap(os::HINSTANCE resources, bool upper);
