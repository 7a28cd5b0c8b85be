/*
 * Prints or previews pages through a temporary frame window that owns a print view.
 * StartCommonPrintJob creates the frame, which creates the view and either prints at once and
 * closes or hands over to a preview that closes the frame later. For a print run the view goes
 * through prepare, begin, one draw per page and end. CCommonPrintView passes begin, draw and end
 * to the shared registry, which supplies the pages. The frame frees itself with its window, so it
 * must not be used after DestroyWindow.
 */
#include "PrintFrame.h"

#include "MarvekLib.h"
#include "PrintInfoRegistry.h"
#include "ui/App.h"
#include "ui/Cursor.h"
#include "ui/Host.h"
#include "ui/PrintInfo.h"
#include "ui/Printers.h"

#include <algorithm>

using ui::BOOL;
using ui::UINT;

// ---- CPrintView

BOOL CPrintView::OnPreparePrinting(ui::CPrintInfo& info) {
  // A borrowed pointer: OnFilePrint keeps the info on its stack, so the pointer is reset when the
  // dialog is refused and when printing ends.
  printInfo_ = &info;
  if (info.preview) return ui::TRUE;
  ui::PrintDialogRequest request;
  request.owner = GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : nullptr;
  request.minPage = info.minPage;
  request.maxPage = info.maxPage;
  ui::PrintDialogAnswer answer = ui::GetHost().PrintDialog(request);
  // An empty printer name counts like the PDF printer: both need a target path, and without one
  // the job is treated as cancelled.
  if (!answer.ok ||
      ((answer.printer.empty() || answer.printer == ui::kPdfPrinter) && answer.pdfPath.empty())) {
    printInfo_ = nullptr;
    return ui::FALSE;
  }
  printer_ = answer;
  fromPage_ = answer.fromPage;
  toPage_ = answer.toPage;
  return ui::TRUE;
}

void CPrintView::OnBeginPrinting(gfx::DC*, ui::CPrintInfo& info) {
  printInfo_ = &info;
  if (info.preview)
    if (ui::CWnd* frame = GetParent()) frame->ShowWindow(ui::SW_SHOWNORMAL);
}

void CPrintView::OnPrint(gfx::DC* dc, ui::CPrintInfo& info) {
  printInfo_ = &info;
  OnDraw(dc);
}

void CPrintView::OnEndPrinting() {
  if (printInfo_ && printInfo_->preview)
    if (ui::CWnd* frame = GetParent()) frame->ShowWindow(ui::SW_HIDE);
  printInfo_ = nullptr;
}

void CPrintView::OnDraw(gfx::DC*) {}

void CPrintView::OnFilePrint() {
  ui::CPrintInfo info;
  if (!OnPreparePrinting(info)) return;
  std::unique_ptr<gfx::DC> dc =
      ui::CreatePrinterDC(printer_, GetParent() ? GetParent()->GetWindowText() : "");
  // OnBeginPrinting has not run yet, so only the info pointer is reset and OnEndPrinting is not
  // called.
  if (!dc) {
    printInfo_ = nullptr;
    ui::AfxMessageBox(ui::AFX_IDP_COMMAND_FAILURE);
    return;
  }
  OnBeginPrinting(dc.get(), info);
  // Page numbers of 0 or less mean no choice, and the range is held within the document: for pages
  // 1 to 10, a request from 3 to 20 prints 3 to 10.
  int first = std::max(info.minPage, fromPage_ > 0 ? fromPage_ : info.minPage);
  int last = toPage_ > 0 ? std::min(toPage_, info.maxPage) : info.maxPage;
  GetParent() ? dc->StartDoc(GetParent()->GetWindowText()) : dc->StartDoc("");
  // The info is handed to the drawing code, which can end the job early through continuePrinting.
  for (info.currentPage = first; info.continuePrinting && info.currentPage <= last; ++info.currentPage) {
    dc->StartPage();
    OnPrint(dc.get(), info);
    dc->EndPage();
  }
  dc->EndDoc();
  OnEndPrinting();
}

// A preview whose window is gone counts as none, even while its object still exists.
ui::CmvkPrintPreview* CPrintView::GetPreview() const {
  return preview_ && preview_->m_hWnd ? preview_.get() : nullptr;
}

void CPrintView::OnFilePrintPreview() {
  if (!DoPrintPreview(ui::CmvkPrintPreview::kDefaultToolBar, this))
    ui::AfxMessageBox(ui::AFX_IDP_COMMAND_FAILURE);
}

BOOL CPrintView::DoPrintPreview(UINT toolBarTemplate, CPrintView* printView) {
  ui::CWnd* frame = GetParent();
  if (!frame || !printView) return ui::FALSE;
  auto preview = std::make_unique<CPreviewViewCustom>();
  BOOL started;
  {
    CLangResourceScope scope;  // the tool bar is the module's
    started = preview->Start(printView, frame, toolBarTemplate);
  }
  if (!started) return ui::FALSE;
  // Stored only after a successful start; a preview that failed is freed on return.
  preview_ = std::move(preview);
  inPreview_ = true;
  return ui::TRUE;
}

void CPrintView::OnEndPrintPreview() {
  inPreview_ = false;
}

BOOL CPrintView::OnCmdMsg(UINT id, int code) {
  if (id == ID_FILE_PRINT && (code == 0 || code == ui::BN_CLICKED)) {
    OnFilePrint();
    return ui::TRUE;
  }
  return CWnd::OnCmdMsg(id, code);
}

// ---- CPreviewViewCustom

void CPreviewViewCustom::Close() {
  // View and frame are fetched before EndPreview, as they are still needed afterwards.
  auto* view = dynamic_cast<CPrintView*>(GetPrintView());
  ui::CWnd* frame = view ? view->GetParent() : GetParent();
  EndPreview();
  if (view) view->OnEndPrintPreview();
  // Last: closing the frame frees the view and this preview.
  if (frame && frame->m_hWnd) frame->SendMessage(ui::WM_CLOSE);
}

// Hides the frame during printing and closes it afterwards, even when the user cancels the print
// dialog.
void CPreviewViewCustom::Print() {
  ui::IPrintView* view = GetPrintView();
  if (ui::CWnd* frame = GetParent()) frame->ShowWindow(ui::SW_HIDE);
  if (view) view->OnFilePrint();
  Close();
}

// ---- CPrintFrame

ui::RECT CPrintFrame::PreCreateWindow() const {
  ui::RECT rect{100, 0, 800, 768};
  if (parent_ && parent_->m_hWnd) parent_->GetWindowRect(&rect);
  return rect;
}

BOOL CPrintFrame::PrintOrPreview(int preview) {
  // A frame serves for one job only. FALSE tells the caller that this call made no window and the
  // frame object is still the caller's to free.
  if (!view_ || m_hWnd) return ui::FALSE;
  if (!parent_) parent_ = ui::AfxGetMainWnd();
  ui::RECT rect = PreCreateWindow();
  if (!CreateEx(ui::WS_EX_TOPMOST, "PrintFrame", "", ui::WS_POPUP | ui::WS_OVERLAPPEDWINDOW | ui::WS_MAXIMIZE,
                rect, parent_, 0))
    return ui::FALSE;
  OnCreate();
  // Answers TRUE although nothing was shown: the frame has already freed itself, and FALSE would
  // make StartCommonPrintJob delete it a second time.
  if (!view_->m_hWnd) {
    DestroyWindow();  // frees the frame
    return ui::TRUE;
  }
  if (preview) {
    SetWindowText(getLangText("Druckvorschau"));
    view_->OnFilePrintPreview();
    // A preview that could not start leaves nothing to show.
    if (m_hWnd && !view_->GetPreview()) DestroyWindow();
  } else {
    // The pages are sent before this call returns, so the window can go at once; a started preview
    // instead keeps the frame open.
    view_->OnFilePrint();
    DestroyWindow();
  }
  return ui::TRUE;
}

int CPrintFrame::OnCreate() {
  // The window framework attaches the object after creation: the view is made here.
  if (view_) view_->Create("PrintView", "", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{}, this, 0);
  return 0;
}

ui::LRESULT CPrintFrame::WindowProc(UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::WM_CLOSE:
      DestroyWindow();
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

// ---- CCommonPrintView

void CCommonPrintView::OnBeginPrinting(gfx::DC* dc, ui::CPrintInfo& info) {
  ui::CWaitCursor wait;
  // Kept because OnEndPrinting receives no device context, but the registry needs it there.
  dc_ = dc;
  CPrintInfoRegistry::GetInstance().BeginPrinting(dc, &info);
  CPrintView::OnBeginPrinting(dc, info);
}

void CCommonPrintView::OnDraw(gfx::DC* dc) {
  CPrintInfoRegistry::GetInstance().PrintPage(dc, printInfo_);
}

void CCommonPrintView::OnEndPrinting() {
  // The registry must come first, since the base method resets printInfo_.
  CPrintInfoRegistry::GetInstance().EndPrinting(dc_, printInfo_);
  dc_ = nullptr;
  CPrintView::OnEndPrinting();
}

bool StartCommonPrintJob(ui::CWnd* parent) {
  auto* frame = new CPrintFrame;  // frees itself with its window
  frame->SetView(std::make_unique<CCommonPrintView>());
  frame->SetParentWnd(parent);
  if (!frame->PrintOrPreview(CPrintInfoRegistry::GetInstance().previewMode)) {
    delete frame;  // no window was made
    return false;
  }
  return true;
}
