#pragma once

#include "groundwork/Api.h"
#include "groundwork/Project.h"
#include "ui/Defs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class CWnd;
}

namespace gw {

// Messages the library sends to the registered output receiver (the output pane).
inline constexpr ui::UINT WM_OUTPUT_COMMAND = ui::WM_USER + 200;
inline constexpr ui::UINT WM_OUTPUT_ADDTEXT = ui::WM_USER + 201;
inline constexpr ui::UINT WM_OUTPUT_ADDENTRY = ui::WM_USER + 203;

// What a module attaches to a check-log entry to find its place again (the entry owns it).
struct GW_API CAusPageInfo {
  virtual ~CAusPageInfo();
};

// A place in the desktop to go to; also an entry of the check log. Made and destroyed through the
// library; while it travels in WM_OUTPUT_ADDENTRY the receiver owns it.
struct GW_API CAusgabePageHelper {
  int moduleId = 0;
  int subViewIndex = 0;
  int kind = 0;  // 0 error, 1 warning
  int elementId = 0;
  std::string text;
  int controlId = 0;
  int gridColumn = 0;
  int gridRow = 0;
  int lineCount = 0;
  bool selected = false;
  std::shared_ptr<CAusPageInfo> info;  // the module's link, may be null
};
using PageHelperPtr = std::unique_ptr<CAusgabePageHelper>;
GW_API PageHelperPtr NewPageHelper();
GW_API void DestroyPageHelper(PageHelperPtr helper);
// Takes back ownership of an entry that travelled in a message parameter.
GW_API PageHelperPtr AdoptPageHelper(ui::LPARAM lParam);

// A registered module and the pages of the output pane it wants.
struct GW_API CModuleItem {
  int id = 0;
  std::string caption;
  std::string viewClass;
  bool wantsLog = false;
  bool wantsResults = false;
  bool wantsRemarks = false;
  bool wantsHelp = false;
};

// Arguments of the output commands: 7 opens a results file, 9 shows two lists side by side, 10
// hands over a column layout. The sender keeps them valid while the message is handled.
struct GW_API CResultsFileArg {
  std::string fileName;
  int32_t value = 0;
};
struct GW_API CListPair {
  const std::vector<std::string>* left = nullptr;
  const std::vector<std::string>* right = nullptr;
};
struct GW_API CColumnLayout {
  int32_t reserved = 0;
  int32_t height = 0;  // the results page's client height + 7
  double bounds[4] = {0.35, 0.5, 0.85, 1.0};
};

using POSITION = std::size_t;  // 0 is the end of a walk

// The library's single application object.
class GW_API CGroundwork {
 public:
  CGroundwork();
  ~CGroundwork();
  CGroundwork(const CGroundwork&) = delete;
  CGroundwork& operator=(const CGroundwork&) = delete;

  // Modules. A second registration of the same id replaces the first.
  void RegisterModule(const CModuleItem& item);
  void RemoveAllModules();
  POSITION GetHeadPosition() const;
  const CModuleItem* GetNext(POSITION& pos) const;
  const CModuleItem* FindModule(int id) const;

  CProject& Project() { return *project_; }
  void NewProject();

  // Output receiver: the window the output messages go to; null unregisters.
  void SetOutputReceiver(ui::CWnd* receiver) { receiver_ = receiver; }
  ui::CWnd* GetOutputReceiver() const { return receiver_; }
  // Without a receiver these drop their output and return 0.
  ui::LRESULT OutputCommand(int command, ui::LPARAM argument = 0);
  ui::LRESULT OutputText(int kind, const std::string& text);
  // Builds an entry for a module message on an element and hands it to the receiver.
  ui::LRESULT OutputEntry(int moduleId, int kind, int elementId, const std::string& text,
                          std::shared_ptr<CAusPageInfo> info = nullptr);
  // A check or calculation: its start, its messages and its end.
  void BeginCheck(const std::string& text);
  void EndCheck(const std::string& text);

  // Navigation: the registered navigator brings the module's view of the element to the front.
  using Navigator = std::function<bool(int moduleId, int elementId, const CAusgabePageHelper& where)>;
  void SetNavigator(Navigator navigator) { navigator_ = std::move(navigator); }
  // False when there is no navigator, the module is not registered or the element is unknown.
  bool Navigate(const CAusgabePageHelper& where);

 private:
  std::vector<CModuleItem> modules_;
  std::unique_ptr<CProject> project_;
  ui::CWnd* receiver_ = nullptr;
  ui::HWND ReceiverWindow() const;
  Navigator navigator_;
};

// The central object of the process.
GW_API CGroundwork& GetCentralObject();

// Element extension and project changed, as the views call them.
GW_API CElementExt* GetElementExtension(CElement* element, int moduleId);
GW_API void SetProjectChanged();
// The library's path service: a relative name is taken below the data folder; the result is the
// spelling on disk (or the name as given when it does not exist).
GW_API std::string ResolvePath(const std::string& name);

}  // namespace gw
