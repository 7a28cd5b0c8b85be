// The page a drinking-water assistant's tool-bar opens at when the scheme stores none: the
// drinking-water module's method, asked through its exports object.
#include "DataTree.h"
#include "DlgSchemaAssistent.h"
#include "DlgSchemaSymbols.h"
#include "HeatingDeskDouble.h"
#include "PotableMethodDouble.h"
#include "StrangSchema.h"
#include "SymbolToolbarFixture.h"

#include <memory>

namespace {

using schemetest::PotableMethodExports;

class AssistentToolbarPage : public schemetest::SymbolToolbarModuleTest {
 protected:
  void SetUp() override {
    SymbolToolbarModuleTest::SetUp();
    // Three pages in the drinking-water group's folder.
    CNode root("Root");
    CNode* pages = root.AddChild("Pages");
    for (const char* name : {"Seite 1:x", "Seite 2:x", "Seite 3:x"}) {
      CNode* page = pages->AddChild("Page");
      page->AddLeaf("DisplayName", name, true);
      page->AddChild("Symbol")->AddLeaf("BlockName", "Ventil", true);
    }
    const std::string file = getModulePaths().supportFolder + "Symbol Toolbars/Sanitaer/Generator_S.inf";
    ostest::Touch(file, "");
    ASSERT_TRUE(root.WriteToFile(file.c_str(), false, true, false, 0, ':'));
    ASSERT_TRUE(frame_.CreateEx(0, "Frame", "DesktopPartWnd", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                                ui::RECT{0, 0, 1400, 1000}, nullptr, 0));
  }
  void TearDown() override {
    frame_.DestroyWindow();
    SymbolToolbarModuleTest::TearDown();
  }
  // The page the tool-bar shows after the assistant opened on a drinking-water scheme.
  int OpenedPage(int storedPage) {
    CStrangSchema scheme;
    scheme.New(CStrangSchema::kSanitary);
    scheme.Settings.PageInd = storedPage;
    CLangResourceScope resources;
    CDlgSchemaAssistent assistant(scheme, &frame_);
    if (!assistant.Create(CDlgSchemaAssistent::IDD, &frame_) || !assistant.GetToolbar()) return -2;
    const int page = assistant.GetToolbar()->GetPageList().GetCurSel();
    assistant.DestroyWindow();
    return page;
  }

  ui::CWnd frame_;
};

TEST_F(AssistentToolbarPage, WithoutAStoredPageTheMethodChoosesAndAStoredPageWins) {
  PotableMethodExports din300(true), din1988(false);
  ExportsTestModule other;  // an exports object that tells no method
  const struct {
    CVxRnModuleExports* exports;
    int stored, page;
  } cases[] = {{&din300, -1, 1}, {&din1988, -1, 0}, {&other, -1, 0}, {nullptr, -1, 0}, {&din300, 2, 2}};
  for (const auto& c : cases) {
    schemetest::HeatingDeskDouble module(c.exports, CStrangSchema::kSanitary);
    EXPECT_EQ(OpenedPage(c.stored), c.page) << (c.exports == &din300 ? "300" : "") << c.stored;
  }
}

}  // namespace
