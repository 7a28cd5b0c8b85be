#pragma once

#include "ProjectDoc.h"
#include "UiTypes.h"
#include "ui/Wnd.h"

#include <memory>
#include <string>
#include <vector>

namespace dirur {

class CBqMenuBar;
class CmarvekSBar;
class CModuleTabWnd;
class COutputPane;
class CMarvekZYDoc;

// The main frame: menu bar, status bar, the module tab window over the view area (the main view
// first), the output pane and the auto-save timer.
class CMainFrame : public ui::CWnd {
 public:
  static constexpr UINT kAutoSaveTimer = 1;
  static constexpr UINT kAutoSaveMs = 2000;
  static constexpr UINT kMsgRefreshTabs = 0x4DE;

  CMainFrame();
  ~CMainFrame() override;
  // Creates the window with the title and its parts; false when the window cannot be made.
  bool CreateFrame(const std::string& title, CMarvekZYDoc* document);
  CMarvekZYDoc* GetDocument() const { return document_; }
  CModuleTabWnd* TabWindow() const { return tabs_.get(); }
  COutputPane* OutputPane() const { return pane_.get(); }
  CmarvekSBar* StatusBar() const { return status_.get(); }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The application sees the messages of the frame and everything in it first.
  BOOL PreTranslateMessage(ui::MSG* msg) override;

 private:
  void Layout();
  CMarvekZYDoc* document_ = nullptr;
  std::unique_ptr<CBqMenuBar> menu_;
  std::unique_ptr<CmarvekSBar> status_;
  std::unique_ptr<CModuleTabWnd> tabs_;
  std::unique_ptr<COutputPane> pane_;
};

// The view area's first view, the project list and template view, as the module tab window makes it.
void RegisterMainViewClass();

// The single-document template: resource 128, the project document, the main frame and the start
// view, with document strings from program text.
class CZySingleDocTemplate {
 public:
  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName
  };
  static constexpr UINT kResourceId = 128;
  static constexpr const char* kDocStrings =
      "Marvek Werkraum\nunbenannt\n@\nMarvek Werkraum Projekt  (*.pro)\n.pro\nMarvek.Werkraum.Projekt\n"
      "Marvek Werkraum Projekt";

  CZySingleDocTemplate();
  // Takes the translated document strings.
  void LoadTemplate();
  bool GetDocString(std::string& out, DocStringIndex index) const;
  // A new main frame for the document, created and shown; null when it cannot be made.
  std::unique_ptr<CMainFrame> CreateFrame(CMarvekZYDoc* document) const;

 private:
  std::vector<std::string> strings_;
};

}  // namespace dirur
