#pragma once

#include "ui/Wnd.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// What a view tells the browser about its host.
inline constexpr DWORD DOCHOSTUIFLAG_SCROLL_NO = 0x8;
struct DOCHOSTUIINFO {
  DWORD dwFlags = 0;
};

// The framework's HTML view without a rendering engine: it navigates to local files ("file:///path"
// or a plain path), reads their title, keeps the browser's travel history (back, forward) and tells
// the view about each loaded page. Other addresses are kept as the location but not loaded.
class UI_API CHtmlView : public CWnd {
 public:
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

  void OnPaint(CDC* dc) override;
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
  };
  bool Load(const std::string& url, Page& page);
  void Show(const Page& page);
  std::vector<Page> travel_;
  int current_ = -1;
  bool busy_ = false;
  BOOL addressBar_ = FALSE;
};

}  // namespace ui
