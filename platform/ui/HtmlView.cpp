#include "ui/HtmlView.h"

#include "os/FileSystem.h"
#include "ui/Gdi.h"

#include <algorithm>
#include <cctype>

namespace ui {

BOOL CHtmlView::Create(std::string_view className, std::string_view text, DWORD style, const RECT& rect,
                       CWnd* parent, UINT id) {
  return CWnd::Create(className.empty() ? std::string_view("HtmlView") : className, text, style, rect, parent,
                      id);
}

std::string CHtmlView::LocalPathOf(std::string_view url) {
  std::string_view rest;
  if (url.size() >= 8 && os::EqualNoCase(url.substr(0, 8), "file:///"))
    rest = url.substr(8);
  else if (url.size() >= 5 && os::EqualNoCase(url.substr(0, 5), "file:"))
    rest = url.substr(5);
  else if (url.find("://") == std::string_view::npos)
    rest = url;
  else
    return {};
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
      path += static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else if (rest[i] == '#' || rest[i] == '?') {
      break;
    } else {
      path += rest[i] == '\\' ? '/' : rest[i];
    }
  }
  // "file:///C:/..." and "file:////srv" keep their form; a Unix path gets its root back.
  if (!path.empty() && path[0] != '/' && !(path.size() > 1 && path[1] == ':')) path.insert(0, "/");
  return path;
}

namespace {
std::string TitleOf(const std::string& html) {
  std::string lower = html;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  size_t open = lower.find("<title");
  if (open == std::string::npos) return {};
  size_t start = lower.find('>', open);
  if (start == std::string::npos) return {};
  size_t end = lower.find("</title", start);
  if (end == std::string::npos) return {};
  std::string title = html.substr(start + 1, end - start - 1);
  size_t first = title.find_first_not_of(" \t\r\n");
  size_t last = title.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : title.substr(first, last - first + 1);
}
}  // namespace

bool CHtmlView::Load(const std::string& url, Page& page) {
  page.url = url;
  page.title.clear();
  std::string path = LocalPathOf(url);
  if (path.empty()) return true;  // not a local page: nothing to read
  std::string content;
  if (!os::IsRegularFile(path) || !os::ReadFile(path, content)) return false;
  page.title = TitleOf(content);
  return true;
}

void CHtmlView::Show(const Page& page) {
  busy_ = false;
  OnTitleChange(page.title.empty() ? page.url : page.title);
  OnDocumentComplete(page.url);
  Invalidate();
}

BOOL CHtmlView::Navigate2(std::string_view url) {
  Page page;
  busy_ = true;
  if (!Load(std::string(url), page)) {
    busy_ = false;
    OnNavigateError(std::string(url));
    return FALSE;
  }
  // A new page drops the pages ahead of the current one, as a browser does.
  if (current_ + 1 < static_cast<int>(travel_.size())) travel_.resize(static_cast<size_t>(current_ + 1));
  travel_.push_back(page);
  current_ = static_cast<int>(travel_.size()) - 1;
  Show(page);
  return TRUE;
}

void CHtmlView::GoBack() {
  if (!CanGoBack()) return;
  --current_;
  Show(travel_[static_cast<size_t>(current_)]);
}

void CHtmlView::GoForward() {
  if (!CanGoForward()) return;
  ++current_;
  Show(travel_[static_cast<size_t>(current_)]);
}

void CHtmlView::Refresh() {
  if (current_ < 0) return;
  Page& page = travel_[static_cast<size_t>(current_)];
  if (Load(page.url, page)) Show(page);
}

std::string CHtmlView::GetLocationURL() const {
  return current_ < 0 ? std::string() : travel_[static_cast<size_t>(current_)].url;
}

std::string CHtmlView::GetLocationName() const {
  if (current_ < 0) return {};
  const Page& page = travel_[static_cast<size_t>(current_)];
  return page.title.empty() ? page.url : page.title;
}

void CHtmlView::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(255, 255, 255));
}

void CHtmlView::OnGetHostInfo(DOCHOSTUIINFO*) {}
void CHtmlView::OnDocumentComplete(const std::string&) {}
void CHtmlView::OnTitleChange(const std::string&) {}
void CHtmlView::OnNavigateError(const std::string&) {}

}  // namespace ui
