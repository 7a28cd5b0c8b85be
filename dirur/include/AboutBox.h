#pragma once

#include "gfx/Objects.h"
#include "os/Module.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CNode;

namespace dirur {

// The pieces of a text between separators, in order; none for an empty text or separator.
void SplitText(const std::string& text, const std::string& separator, std::vector<std::string>& out);

// The text area a picture marks with two pixels of RGB(254, 0, 254) at opposite corners; false (and
// the area untouched) unless there are exactly two, one per row.
bool FindTextAreaMarkers(const gfx::Bitmap& picture, ui::RECT& area);
// The average of the up to eight picture pixels around a point; false when there are none.
bool AverageColor(const gfx::Bitmap& picture, ui::POINT point, ui::COLORREF& color);

// The about box: a picture with the program information text in an area of it, and a button to the
// system information dialog. Built without a dialog resource; its size follows the picture.
class CDynAboutBox : public ui::CDialog {
 public:
  enum : ui::UINT { kSystemInfo = 1024 };
  enum : int { kListMode = 2 };

  explicit CDynAboutBox(ui::CWnd* parent);
  ~CDynAboutBox() override;

  void SetImageFile(const std::string& path) { imageFile_ = path; }
  // The product's name and version, then its copyright, drawn above the text area.
  void SetProductLines(std::vector<std::string> lines) { productLines_ = std::move(lines); }
  const std::vector<std::string>& ProductLines() const { return productLines_; }
  void SetText(const std::string& text, int mode);
  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  void OnPaint(ui::CDC* dc) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // A bitmap resource of the current resources, used when no image file is set.
  ui::UINT imageResource = 0;

  ui::CButton& OkButton() { return ok_; }
  ui::CButton& SystemInfoButton() { return systemInfo_; }
  ui::CListBox* List() const { return list_.get(); }
  const ui::RECT& TextArea() const { return textArea_; }
  const ui::RECT& PictureRect() const { return pictureRect_; }

 private:
  void DrawListLine(ui::CDC& dc, const ui::DRAWITEMSTRUCT& item);
  ui::CWnd* parent_;
  int showCaption_ = 1;
  int textMode_ = 0;
  std::string imageFile_;
  std::string text_;
  gfx::Bitmap picture_;
  ui::RECT pictureRect_{0, 0, 0, 0};
  ui::RECT textArea_{0, 0, 0, 0};
  ui::CFont buttonFont_;
  ui::CFont textFont_;
  ui::CFont headingFont_;
  ui::CFont productFont_;
  std::vector<std::string> productLines_;
  ui::CButton ok_;
  ui::CButton systemInfo_;
  std::unique_ptr<ui::CListBox> list_;
  std::unique_ptr<CNode> description_;
};

// Each "File" and "Module" leaf of a revision file's nodes, in order: whether it is a file, its path
// (the first value) and its date (the second).
void ForEachRevisionEntry(
    const CNode& root,
    const std::function<void(bool file, const std::string& path, const std::string& date)>& entry);

// A value of a module's version resource ("ProductName", "ProductVersion", "LegalCopyright"), empty
// when it has none.
std::string VersionResourceValue(os::HMODULE module, std::string_view name);
// The product line ("<ProductName> <ProductVersion>") and the copyright line of a module's version
// resource, those it has; none without a product name.
std::vector<std::string> ProductLines(os::HMODULE module);

// The about command: the about box over the parent with the installation's picture and the program
// information text.
void ShowAboutBox(ui::CWnd* parent);

}  // namespace dirur
