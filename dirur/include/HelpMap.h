#pragma once

#include "UiTypes.h"
#include "ui/ImageList.h"
#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dirur {

// Messages of the hint window. WM_SHOWHELPTOPIC carries the topic as a UTF-8 "const char*": it is the
// main frame's browser-navigation message.
inline constexpr UINT WM_SHOWHELPTOPIC = ui::WM_USER + 408;
inline constexpr UINT WM_QUERYHINT = ui::WM_USER + 409;
// The registered message by which a window names the help id at a client x co-ordinate.
UINT GetContextHelpIdMessage();

// Help files "*.ali" of a folder ("\" or "/" at its end or not), in the folder's order.
std::vector<std::string> readHelpAliases(const std::string& folder);
// Clears the map and rebuilds it from the files, the first definition of an id winning.
void registerHelpAliases(const std::vector<std::string>& files);
const std::map<uint32_t, std::string>& GetHelpMap();
// The topic shown when none is found (the start page of the help aliases).
const std::string& defaultHelpTopic();
// The topic of an id, else of its high word; empty when neither has one.
std::string FindHelpTopic(uint32_t id);
// The help id of the smallest window at a screen point whose id has a topic (0 for none).
uint32_t GetHelpIdAtPoint(POINT screen);
// The topic for the control at a screen point; empty for none.
std::string getHelpTopicAt(POINT screen, bool highWordOnly);

// What a window supplies for the hint of a control (WM_QUERYHINT).
// The module tab window answers the same message for its activation button with text and the
// resource module the text came from.
struct CHintRecord {
  std::string text;
  const void* resources = nullptr;
  std::string description;
  const ui::CImageList* imageList = nullptr;
  int image = -1;
};

// The tooltip that shows the hints of windows, follows the help topic of a resting mouse and shows
// the value of a typed expression.
class CHintWnd : public ui::CWnd {
 public:
  static constexpr UINT_PTR kTimerId = 1998;
  static constexpr int kRestTicks = 7;
  static constexpr uint64_t kQuietMs = 300;

  BOOL Create(ui::CWnd* parent);
  // Mouse messages of the program's message filter.
  void Relay(const ui::MSG& msg);
  void OnTimer(UINT_PTR id) override;

  // Windows that count as dialog, view, splitter or frame.
  static void MarkContainer(HWND hwnd, bool container = true);

  const ui::CToolTipCtrl& ToolTip() const { return tip_; }
  const std::string& GetText() const { return text_; }
  bool IsShown() const { return tip_.IsVisible() != FALSE; }
  int GetImage() const { return image_; }
  const ui::CImageList* GetImageList() const { return imageList_; }
  // The icon's room: 20 x 20 when an image is set.
  SIZE GetIconSize() const { return image_ >= 0 ? SIZE{20, 20} : SIZE{0, 0}; }
  // Draws the image into the icon's room at the rectangle's top-left; false when there is none.
  bool DrawIcon(ui::CDC& dc, const RECT& rect) const;
  void OnPaint(ui::CDC* dc) override;

 private:
  void ShowTool(HWND hwnd, const std::string& text);
  void SyncWindow();  // the window is up exactly while the tip is
  std::string text_;
  std::string description_;
  const ui::CImageList* imageList_ = nullptr;
  int image_ = -1;
  HWND tool_ = nullptr;
  uint64_t lastShow_ = 0;
  bool shownOnce_ = false;
  POINT lastCursor_{-1, -1};
  int rest_ = 0;
  POINT lastRelay_{-1, -1};
  ui::CToolTipCtrl tip_;
};

}  // namespace dirur
