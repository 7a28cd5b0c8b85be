#include "ui/HtmlView.h"

#include "os/FileSystem.h"
#include "ui/Gdi.h"
#include "ui/HtmlPage.h"

#include <algorithm>
#include <cctype>

namespace ui {

CHtmlView::CHtmlView() = default;
CHtmlView::~CHtmlView() = default;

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
  page.content = std::move(content);
  return true;
}

void CHtmlView::Show(const Page& page) {
  busy_ = false;
  if (!page_) page_ = std::make_unique<HtmlPage>();
  if (page.content.empty())
    page_->Clear();
  else
    page_->Load(page.content, page.url);
  const size_t hash = page.url.find('#');
  anchor_ = hash == std::string::npos ? std::string() : page.url.substr(hash + 1);
  scrollTop_ = 0;
  OnTitleChange(page.title.empty() ? page.url : page.title);
  OnDocumentComplete(page.url);
  Invalidate();
}

// A local page that cannot be read: the view says so; the location and history stay as they were.
void CHtmlView::ShowMissing(const std::string& url) {
  if (!page_) page_ = std::make_unique<HtmlPage>();
  std::string name;
  for (char c : LocalPathOf(url)) {
    if (c == '<')
      name += "&lt;";
    else if (c == '>')
      name += "&gt;";
    else if (c == '&')
      name += "&amp;";
    else
      name += c;
  }
  page_->Load(
      "<html><head><title>Seite nicht gefunden</title></head><body><h2>Seite nicht gefunden</h2>"
      "<p>Die Seite <b>" +
          name + "</b> ist nicht vorhanden oder kann nicht gelesen werden.</p></body></html>",
      url);
  anchor_.clear();
  scrollTop_ = 0;
  Invalidate();
}

int CHtmlView::ClientHeight() const {
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  return client.bottom - client.top;
}

void CHtmlView::ScrollTo(int top) {
  const int height = page_ ? page_->Height() : 0;
  top = std::min(top, height - ClientHeight());
  top = std::max(top, 0);
  if (top == scrollTop_) return;
  scrollTop_ = top;
  Invalidate();
}

void CHtmlView::FollowAnchor() {
  if (anchor_.empty() || !page_) return;
  const int top = page_->AnchorTop(anchor_);
  anchor_.clear();
  if (top >= 0) ScrollTo(top);
}

BOOL CHtmlView::Navigate2(std::string_view url) {
  Page page;
  busy_ = true;
  if (!Load(std::string(url), page)) {
    busy_ = false;
    ShowMissing(std::string(url));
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
  if (!page_ || page_->IsEmpty() || !dc->gfx()) return;
  page_->Layout(client.right - client.left);
  if (!anchor_.empty()) {
    const int top = page_->AnchorTop(anchor_);
    anchor_.clear();
    if (top >= 0) scrollTop_ = std::max(0, std::min(top, page_->Height() - (client.bottom - client.top)));
  }
  page_->Draw(*dc->gfx(), 0, -scrollTop_, client);
}

LRESULT CHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEWHEEL:
      ScrollTo(scrollTop_ - static_cast<int16_t>(HIWORD(wParam)) / 120 * 48);
      return 0;
    case WM_KEYDOWN: {
      const int pageStep = std::max(ClientHeight() - 24, 24);
      switch (wParam) {
        case VK_UP:
          ScrollTo(scrollTop_ - 24);
          return 0;
        case VK_DOWN:
          ScrollTo(scrollTop_ + 24);
          return 0;
        case 0x21:  // VK_PRIOR
          ScrollTo(scrollTop_ - pageStep);
          return 0;
        case 0x22:  // VK_NEXT
          ScrollTo(scrollTop_ + pageStep);
          return 0;
        case VK_HOME:
          ScrollTo(0);
          return 0;
        case VK_END:
          ScrollTo(page_ ? page_->Height() : 0);
          return 0;
        default:
          break;
      }
      break;
    }
    case WM_LBUTTONUP:
      if (page_ && !page_->IsEmpty()) {
        const std::string target =
            page_->Click(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) + scrollTop_});
        if (!target.empty()) {
          const std::string here = GetLocationURL();
          const size_t hash = target.find('#');
          if (hash != std::string::npos && target.compare(0, hash, here.substr(0, here.find('#'))) == 0) {
            anchor_ = target.substr(hash + 1);
            FollowAnchor();
          } else {
            Navigate2(target);
          }
        }
        return 0;
      }
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CHtmlView::OnGetHostInfo(DOCHOSTUIINFO*) {}
void CHtmlView::OnDocumentComplete(const std::string&) {}
void CHtmlView::OnTitleChange(const std::string&) {}
void CHtmlView::OnNavigateError(const std::string&) {}

}  // namespace ui
