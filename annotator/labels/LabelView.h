#pragma once
// The label document and the view that prints it: the label texts of the print data on the chosen
// sheet, page by page, for the print run and its preview.

#include "LabelDef.h"
#include "LabelLayout.h"
#include "LabelStyle.h"
#include "gfx/DC.h"
#include "ui/PrintPreview.h"

#include <array>
#include <optional>
#include <string>

namespace ui {
class CPrintSetupDialog;
}

struct CLabelDoc {
  const CProNodeBase* data = nullptr;  // the caller's
  CLabelDef def;
  std::array<CLabelStyle, 3> styles{};  // Text, Highlight, Header
  char alignment = 'l';
  std::string title;
};

// The font of a style (its height as given).
gfx::Font MakeLabelFont(const CLabelStyle& style);

enum LabelStyleIndex : int { kStyleText = 0, kStyleHighlight = 1, kStyleHeader = 2 };
// The style of a content attribute by its exact name; -1 for names that are not printed.
int LabelStyleOfAttribute(const std::string& name);
// The fields of a value as printed: up to the first empty field, line breaks as CR LF.
std::vector<std::string> LabelValueFields(const std::string& value);

// A label copy placed on a page: the "Label" node and its position in label units.
struct CLabelPlace {
  const CProNodeBase* label;
  double x, y;
};
// The copies that page n (from 1) holds, in order: the copies of earlier pages skipped, a full page
// ends the walk.
std::vector<CLabelPlace> LabelPagePlaces(const CProNodeBase* data, const CLabelDef& def,
                                         const CLabelScale& scale, int labelsPerPage, int page);

// One field of a label's text, as drawn: its style and the rectangle it is drawn in (device units).
struct CLabelLine {
  std::string text;
  int style;
  gfx::RECT rect;
  int height;  // what drawing it took
};

class CLabelView : public ui::IPrintView {
 public:
  CLabelView(CLabelDoc& doc, bool drawFrames, int labelsPerPage, int pages,
             const ui::CPrintSetupDialog* setup);

  ui::BOOL OnPreparePrinting(ui::CPrintInfo& info) override;
  void OnBeginPrinting(gfx::DC* dc, ui::CPrintInfo& info) override;
  void OnPrint(gfx::DC* dc, ui::CPrintInfo& info) override;
  void OnEndPrinting() override;
  // Prints the whole job directly on the chosen printer; false when it cannot be opened or written.
  void OnFilePrint() override;
  bool PrintJob();

  // Prints page n (from 1) on a context whose printing has begun.
  void PrintPage(gfx::DC& dc, int page);
  int alignment() const { return alignment_; }

  // Prints one label at (x, y); the fields drawn, in order.
  std::vector<CLabelLine> PrintLabel(gfx::DC& dc, const CProNodeBase& label, double x, double y);
  const CLabelScale& scale() const { return scale_; }

 private:
  CLabelDoc& doc_;
  bool drawFrames_;
  int labelsPerPage_;
  int pages_;
  const ui::CPrintSetupDialog* setup_;
  std::array<gfx::Font, 3> fonts_;
  gfx::DC* dc_ = nullptr;
  const gfx::Font* previousFont_ = nullptr;
  int alignment_ = 0;
  bool begun_ = false;
  CLabelScale scale_;
};
