#pragma once
// The HTML content of a rich tooltip: the framework's browser view without scroll bars, navigated to a
// file or to a page inside a compiled help file.

#include "ui/HtmlView.h"

#include <string>

class CHTMLContentView : public ui::CHtmlView {
 public:
  // "mk:@MSITStore:" and the path for a path into a compiled help file (it names ".chm"), else
  // "file:///" and the path.
  static std::string AddressOf(const std::string& path);
  // Shows the file; false (and no page) when it cannot be read.
  bool Navigate(const std::string& path);
  // The address last asked for.
  const std::string& GetAddress() const { return m_strAddress; }
  void OnGetHostInfo(ui::DOCHOSTUIINFO* info) override;

 private:
  std::string m_strAddress;
};
