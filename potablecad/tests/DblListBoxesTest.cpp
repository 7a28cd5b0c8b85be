// The module's process loads the toolshelf and the article database, which both have a multi-line
// list box of their own: each must get its own class, not the other's of the same name.

#include "DblList.h"
#include "MatDialogs.h"
#include "gfx/Objects.h"

#include <gtest/gtest.h>

#include <memory>

TEST(DblListBoxes, EachLibraryConstructsAndDestroysItsOwnListBox) {
  auto articles = std::make_unique<matdb::CDblListBox>();
  articles->SetLineCount(3);
  articles->SetPicture(0, std::make_unique<gfx::Bitmap>());
  EXPECT_EQ(articles->GetLineCount(), 3);
  articles.reset();  // frees the pictures: with the other class's destructor this corrupts the heap

  auto tools = std::make_unique<CDblListBox>();
  EXPECT_EQ(tools->m_lines, 0);
  tools->m_lines = 2;
  tools.reset();
}
