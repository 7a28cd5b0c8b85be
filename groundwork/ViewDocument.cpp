/*
 * Records which views belong to which document and holds the process-wide current document, module
 * position and image list. A document enters a shared list in its constructor and leaves it in its
 * destructor, and GetViewDocument searches that list.
 */
#include "groundwork/ViewDocument.h"

#include "ui/ImageList.h"

#include <algorithm>

namespace gw {

namespace {
// Every live document, so a view finds the one it is in.
std::vector<CDocument*>& Documents() {
  static std::vector<CDocument*> documents;
  return documents;
}
CModulePosition& Position() {
  static CModulePosition position;
  return position;
}
}  // namespace

CDocument::CDocument() {
  // This call completes the static list before the constructor ends, so the static document in
  // GetCurrentDocument is destroyed before the list its destructor needs.
  Documents().push_back(this);
}

CDocument::~CDocument() {
  std::erase(Documents(), this);
}

void CDocument::AddView(ui::CWnd* view) {
  if (!view || HasView(view)) return;
  // The view leaves its earlier document first, so a search finds one owner at most.
  if (CDocument* previous = GetViewDocument(view)) previous->RemoveView(view);
  views_.push_back(view);
}

void CDocument::RemoveView(ui::CWnd* view) {
  std::erase(views_, view);
}

bool CDocument::HasView(const ui::CWnd* view) const {
  return std::find(views_.begin(), views_.end(), view) != views_.end();
}

CDocument* GetViewDocument(const ui::CWnd* view) {
  if (!view) return nullptr;
  for (CDocument* document : Documents())
    if (document->HasView(view)) return document;
  return nullptr;
}

CDocument& GetCurrentDocument() {
  static CDocument document;
  return document;
}

void SetModulePosition(int elementId, uint32_t moduleId, int subView, int extra) {
  Position() = CModulePosition{elementId, moduleId, subView, extra};
}

CModulePosition GetModulePosition() {
  return Position();
}

ui::CImageList& GetStandardImageList() {
  static ui::CImageList list(16, 16);
  return list;
}

}  // namespace gw
