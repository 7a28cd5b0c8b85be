/*
 * Checks that a view has at most one document at a time and that the lookup from view to document
 * follows adding, moving, removal and the end of a document. A second test reads back a stored
 * module position and the standard image width.
 */
#include "groundwork/ViewDocument.h"
#include "ui/ImageList.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

namespace gw {
namespace {

TEST(ViewDocumentTest, AViewIsInOneDocumentAtATime) {
  ui::CWnd a, b;
  CDocument first;
  {
    // This document ends with the block while b is still its view, which sets up the lookup after
    // it.
    CDocument second;
    first.AddView(&a);
    first.AddView(&a);  // once only
    first.AddView(nullptr);
    EXPECT_EQ(first.GetViews(), std::vector<ui::CWnd*>{&a});
    EXPECT_EQ(GetViewDocument(&a), &first);
    EXPECT_EQ(GetViewDocument(&b), nullptr);
    second.AddView(&a);  // moves
    EXPECT_TRUE(first.GetViews().empty());
    EXPECT_EQ(GetViewDocument(&a), &second);
    second.AddView(&b);
    second.RemoveView(&a);
    EXPECT_EQ(second.GetViews(), std::vector<ui::CWnd*>{&b});
    EXPECT_EQ(GetViewDocument(&a), nullptr);
  }
  // A document that went no longer claims its views.
  EXPECT_EQ(GetViewDocument(&b), nullptr);
  EXPECT_EQ(&GetCurrentDocument(), &GetCurrentDocument());
}

TEST(ViewDocumentTest, ModulePositionAndStandardImages) {
  SetModulePosition(12, 0x20000, 3, -1);
  CModulePosition p = GetModulePosition();
  EXPECT_EQ(p.elementId, 12);
  EXPECT_EQ(p.moduleId, 0x20000u);
  EXPECT_EQ(p.subView, 3);
  EXPECT_EQ(p.extra, -1);
  EXPECT_EQ(GetStandardImageList().GetImageSize().cx, 16);
}

}  // namespace
}  // namespace gw
