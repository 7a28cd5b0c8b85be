#pragma once
// A CAD module's print window: a print view in a top-level frame of its own that either prints the
// view at once or shows its preview in the same frame, with the preview's tool bar acting on that
// frame. The common print view prints the selected entries of the module's print-info registry.

#include "ui/Host.h"
#include "ui/PrintPreview.h"
#include "ui/Wnd.h"

#include <memory>
#include <string>

class CPrintFrame;

class CPrintView : public ui::CWnd, public ui::IPrintView {
 public:
  enum : ui::UINT { ID_FILE_PRINT = 57607 };

  // Remembers the print information; a print job asks the host's print dialog first (a preview does
  // not). False when the user cancels.
  ui::BOOL OnPreparePrinting(ui::CPrintInfo& info) override;
  // A preview shows the frame first.
  void OnBeginPrinting(gfx::DC* dc, ui::CPrintInfo& info) override;
  void OnPrint(gfx::DC* dc, ui::CPrintInfo& info) override;
  // A preview hides the frame again.
  void OnEndPrinting() override;
  // The framework's print command: print dialog, then the chosen pages into the chosen printer.
  void OnFilePrint() override;
  // Starts the preview in the view's own frame; shows the framework's command-failed message when it
  // cannot start.
  void OnFilePrintPreview();
  ui::BOOL DoPrintPreview(ui::UINT toolBarTemplate, CPrintView* printView);
  virtual void OnEndPrintPreview();
  // Draws the current page of the job.
  virtual void OnDraw(gfx::DC* dc);

  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  ui::CPrintInfo* GetPrintInfo() const { return printInfo_; }
  ui::CmvkPrintPreview* GetPreview() const;

 protected:
  ui::CPrintInfo* printInfo_ = nullptr;
  bool inPreview_ = false;

 private:
  std::unique_ptr<ui::CmvkPrintPreview> preview_;
  ui::PrintDialogAnswer printer_;  // the printer and pages of the print dialog
  int fromPage_ = 0, toPage_ = 0;
};

// The preview of a print frame: closing it closes the frame; printing from it hides the frame first.
class CPreviewViewCustom : public ui::CmvkPrintPreview {
 public:
  void Close() override;
  void Print() override;
  void OnPreviewClose() { Close(); }
  void OnPreviewPrint() { Print(); }
};

// The preview's tool bar.
using CMyDialogBar = ui::CPreviewToolBar;

class CPrintFrame : public ui::CWnd {
 public:
  // The frame takes the view; made with new, it frees itself with its window.
  void SetView(std::unique_ptr<CPrintView> view) { view_ = std::move(view); }
  CPrintView* GetView() const { return view_.get(); }
  // Without a parent the application's main window is used.
  void SetParentWnd(ui::CWnd* parent) { parent_ = parent; }
  // Creates the frame and either previews (nonzero) or prints the view. A direct print job, and a
  // preview that cannot start, close the frame at once. False when no frame window was made (the
  // caller still owns the object); once made, the frame frees itself with its window.
  ui::BOOL PrintOrPreview(int preview);
  // The frame's rectangle: over the parent window, else (100, 0)-(800, 768).
  ui::RECT PreCreateWindow() const;
  // Makes the print view as a visible child.
  int OnCreate();

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return ui::TRUE; }
  void PostNcDestroy() override { delete this; }

 private:
  std::unique_ptr<CPrintView> view_;
  ui::CWnd* parent_ = nullptr;
};

// Prints the selected entries of the module's print-info registry as one job.
class CCommonPrintView : public CPrintView {
 public:
  void OnDraw(gfx::DC* dc) override;
  void OnBeginPrinting(gfx::DC* dc, ui::CPrintInfo& info) override;
  void OnEndPrinting() override;

 private:
  gfx::DC* dc_ = nullptr;
};

// Starts a common print job of the registry's selected entries with its preview mode and first page
// number; the parent window may be null (the main window).
bool StartCommonPrintJob(ui::CWnd* parent);
