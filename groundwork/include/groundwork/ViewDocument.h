#pragma once

#include "groundwork/Api.h"
#include "ui/Defs.h"

#include <cstdint>
#include <vector>

namespace ui {
class CWnd;
class CImageList;
}  // namespace ui

namespace gw {

// A document and the views that show it. A view is in at most one document at a time.
class GW_API CDocument {
 public:
  CDocument();
  ~CDocument();
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  // Adds the view (it leaves the document it was in); adding it again changes nothing.
  void AddView(ui::CWnd* view);
  void RemoveView(ui::CWnd* view);
  bool HasView(const ui::CWnd* view) const;
  const std::vector<ui::CWnd*>& GetViews() const { return views_; }

 private:
  std::vector<ui::CWnd*> views_;
};

// The document a view is in; null for none.
GW_API CDocument* GetViewDocument(const ui::CWnd* view);
// The library's current document (the open project's).
GW_API CDocument& GetCurrentDocument();

// The place the module tab window reports when it selects a module: element id, module id, sub-view
// index and a fourth value (-1 from the module tab window).
struct GW_API CModulePosition {
  int elementId = 0;
  uint32_t moduleId = 0;
  int subView = 0;
  int extra = -1;
};
GW_API void SetModulePosition(int elementId, uint32_t moduleId, int subView, int extra);
GW_API CModulePosition GetModulePosition();

// The library's standard images (16 x 16), used where a window names an image without a list.
GW_API ui::CImageList& GetStandardImageList();

}  // namespace gw
