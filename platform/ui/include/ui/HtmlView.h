#pragma once

#include "ui/Wnd.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class HtmlPage;

// What a view tells the browser about its host.
inline constexpr DWORD DOCHOSTUIFLAG_SCROLL_NO = 0x8;
struct DOCHOSTUIINFO {
  DWORD dwFlags = 0;
};

// The framework's HTML view: it navigates to local files ("file:///path" or a plain path), draws them
// (ui::HtmlPage), scrolls (wheel, arrow and page keys), follows links and "#" anchors, keeps the
// browser's travel history (back, forward) and tells the view about each loaded page. Other addresses
// are kept as the location but not loaded. A local page that cannot be read shows a short message.
class UI_API CHtmlView : public CWnd {
 public:
  CHtmlView();
  ~CHtmlView() override;
  BOOL Create(std::string_view className, std::string_view text, DWORD style, const RECT& rect, CWnd* parent,
              UINT id);
  // Loads the address; false (and OnNavigateError) when a local file cannot be read.
  BOOL Navigate2(std::string_view url);
  void GoBack();
  void GoForward();
  void Stop() { busy_ = false; }
  void Refresh();
  BOOL GetBusy() const { return busy_; }
  void SetAddressBar(BOOL show) { addressBar_ = show; }
  BOOL GetAddressBar() const { return addressBar_; }
  std::string GetLocationURL() const;
  std::string GetLocationName() const;  // the page's title, else its address
  bool CanGoBack() const { return current_ > 0; }
  bool CanGoForward() const { return current_ + 1 < static_cast<int>(travel_.size()); }
  int GetTravelLength() const { return static_cast<int>(travel_.size()); }

  // The local file of a "file:" address ("%xx" decoded), empty for other addresses.
  static std::string LocalPathOf(std::string_view url);

  // The page shown (null before the first page); its top is scrolled to GetScrollTop().
  const HtmlPage* GetPage() const { return page_.get(); }
  int GetScrollTop() const { return scrollTop_; }
  void ScrollTo(int top);

  void OnPaint(CDC* dc) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The host information the browser asks for (the base adds nothing; the view draws no scroll bars).
  virtual void OnGetHostInfo(DOCHOSTUIINFO* info);

 protected:
  virtual void OnDocumentComplete(const std::string& url);
  virtual void OnTitleChange(const std::string& title);
  virtual void OnNavigateError(const std::string& url);

 private:
  struct Page {
    std::string url;
    std::string title;
    std::string content;
  };
  bool Load(const std::string& url, Page& page);
  void Show(const Page& page);
  void ShowMissing(const std::string& url);
  void FollowAnchor();
  int ClientHeight() const;
  std::vector<Page> travel_;
  std::unique_ptr<HtmlPage> page_;
  std::string anchor_;  // scrolled to once the page is laid out
  int scrollTop_ = 0;
  int current_ = -1;
  bool busy_ = false;
  BOOL addressBar_ = FALSE;
};

}  // namespace ui
