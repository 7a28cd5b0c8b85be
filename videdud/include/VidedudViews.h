#pragma once
// The module's pages in the program. The program shows one window per element and module: the page
// host, with a strip of the pages registered for the element's kind and the page chosen there
// (quick entry of a level, the wall's detail entry, project settings, print options).

#include "groundwork/StatusPanel.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"

#include <memory>
#include <string>
#include <vector>

namespace videdud {

class CVidedudProElement;
}  // namespace videdud
class mvkGsCtrl;
namespace videdud {

inline constexpr ui::UINT kCmdNeueVidedud = 57343;
inline constexpr ui::UINT kCmdBerechnen = 129;

class CVidedudPageBase : public ui::CWnd {
 public:
  ui::BOOL Create(const ui::RECT& rect, ui::CWnd* parent, ui::UINT id);
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  // Shows the page's element, or takes back what was entered (false when a field refused it).
  ui::BOOL UpdateData(ui::BOOL saveAndValidate = 1) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return 1; }
  void OnPaint(ui::CDC* dc) override;
  const gw::CStatusPanel& Status() const { return status_; }

 protected:
  virtual void CreateControls() = 0;
  virtual bool HasStatus() const { return true; }
  virtual ui::RECT StatusRect() const { return ui::RECT{12, 200, 780, 460}; }
  virtual void Show() { Exchange(false); }
  virtual bool Take() { return Exchange(true); }
  // A click or a field left; true when the page handled it.
  virtual bool Notify(ui::UINT id, ui::UINT code);
  // "Neue Videdud" below the page's element and "Videdud berechnen" of every wall below it.
  virtual bool Command(ui::UINT id);
  bool Exchange(bool save);
  // A control of a window class ("Button", "Edit", "Static") owned by the page.
  ui::CWnd* AddControl(const char* cls, const std::string& text, ui::DWORD style, const ui::RECT& r,
                       ui::UINT id = 0xFFFF);
  ui::CWnd* AddLabel(const std::string& text, int x, int y, int w, int h = 20);
  // A radio group by its buttons in page order: the index of the checked one.
  static void DDX_RadioGroup(ui::CDataExchange* dx, const std::vector<ui::UINT>& ids, int& value);
  gw::CStatusPanel status_;
  std::vector<std::unique_ptr<ui::CWnd>> controls_;
  // Context help: the page has this id, each control the id plus its own (0: none).
  ui::DWORD helpBase_ = 0;

 private:
  bool busy_ = false;
};

// "Projekteinstellungen": construction limits, cladding and the standard floor build-up.
class CProjektSettingsView : public CVidedudPageBase {
 public:
  CProjektSettingsView() { helpBase_ = 0x36B10000; }

 protected:
  void CreateControls() override;
  bool HasStatus() const override { return false; }
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool Notify(ui::UINT id, ui::UINT code) override;
};

// "Druckoptionen": the output options of the material lists and tenders.
class CDruckOptionenView : public CVidedudPageBase {
 public:
  CDruckOptionenView() { helpBase_ = 0x36B40000; }

 protected:
  void CreateControls() override;
  bool HasStatus() const override { return false; }
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool Notify(ui::UINT id, ui::UINT code) override;
};

// "3D Ansicht" of a wall: its hosted drawing in the view control (the building wall's layer frozen),
// with its designation, name and status. An outdated wall asks the program to recalculate, once
// while the page shows it outdated: the program shows the page again after its update.
class CVidedudPreviewView : public CVidedudPageBase {
 public:
  CVidedudPreviewView() { helpBase_ = 0x36B30000; }
  ~CVidedudPreviewView() override;
  mvkGsCtrl* Control() const { return control_; }
  // Groundwork's check-log message (0x5A2) is answered 1: the page has no row to select.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  void CreateControls() override;
  ui::RECT StatusRect() const override { return ui::RECT{12, 350, 780, 560}; }
  void Show() override;

 private:
  mvkGsCtrl* control_ = nullptr;
  // The wall whose recalculation was asked for and which has stayed outdated since (its id).
  int recalculationAsked_ = 0;
};
// The program's recalculation command, posted to the main window.
inline constexpr ui::UINT kCmdNeuberechnung = 12144;

// The window the program shows for the module: the page strip and the chosen page.
class CVidedudSeiten : public ui::CWnd {
 public:
  ui::BOOL Create(const ui::RECT& rect, ui::CWnd* parent, ui::UINT id);
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  // The program's messages to its view (an opened check-log entry) go to the page shown.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL UpdateData(ui::BOOL saveAndValidate = 1) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return 1; }
  void OnPaint(ui::CDC* dc) override;
  CVidedudPageBase* Page() const { return page_.get(); }
  const std::string& PageClass() const { return pageClass_; }
  // The view class the window was made for: its page shows first where the element's kind offers it
  // (the program's sub-tabs name the pages by these classes).
  std::string ownClass;

 private:
  void Rebuild();
  bool ShowPage(const std::string& viewClass);
  std::vector<std::unique_ptr<ui::CButton>> strip_;
  std::vector<std::string> offered_;
  std::unique_ptr<CVidedudPageBase> page_;
  std::string pageClass_;
  int kind_ = -1;
};

// The strip's buttons: the first page offered for the element's kind has this id, the next one more.
inline constexpr ui::UINT kFirstPageButton = 1400;

// Registers the page classes with the program and the elements they show.
void RegisterVidedudViews();
void UnregisterVidedudViews();

}  // namespace videdud
