#include "HTMLContentView.h"

#include "htmlhelp/HtmlHelp.h"
#include "os/FileSystem.h"

std::string CHTMLContentView::AddressOf(const std::string& path) {
  for (size_t i = 0; i + 4 <= path.size(); ++i)
    if (os::EqualNoCase(std::string_view(path).substr(i, 4), ".chm"))
      return std::string(htmlhelp::kStorePrefix) + path;
  return "file:///" + path;
}

bool CHTMLContentView::Navigate(const std::string& path) {
  m_strAddress = AddressOf(path);
  // The browser reads a help page from the installed help file's folder.
  return Navigate2(htmlhelp::IsHelpStoreAddress(m_strAddress) ? htmlhelp::ResolveHelpAddress(m_strAddress)
                                                              : m_strAddress) != 0;
}

void CHTMLContentView::OnGetHostInfo(ui::DOCHOSTUIINFO* info) {
  CHtmlView::OnGetHostInfo(info);
  if (info) info->dwFlags |= ui::DOCHOSTUIFLAG_SCROLL_NO;
}
