#include "MainFrame.h"
#include "ProjectDoc.h"
#include "Shell.h"
#include "groundwork/Application.h"
#include "groundwork/Projekt.h"

namespace dirur {

CZySingleDocTemplate::CZySingleDocTemplate() = default;

void CZySingleDocTemplate::LoadTemplate() {
  strings_ = gw::SplitFields(Tr(kDocStrings), '\n');
}

bool CZySingleDocTemplate::GetDocString(std::string& out, DocStringIndex index) const {
  out.clear();
  if (index < 0 || static_cast<std::size_t>(index) >= strings_.size()) return false;
  out = strings_[index];
  return !out.empty();
}

std::unique_ptr<CMainFrame> CZySingleDocTemplate::CreateFrame(CMarvekZYDoc* document) const {
  std::string title;
  GetDocString(title, windowTitle);
  auto frame = std::make_unique<CMainFrame>();
  if (!frame->CreateFrame(title, document)) return nullptr;
  // Closing asks the document: a changed project is saved, dropped or kept open as the user answers.
  if (document) frame->queryClose = [document] { return document->SaveModified(); };
  return frame;
}

}  // namespace dirur
