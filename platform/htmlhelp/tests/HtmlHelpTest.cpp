#include "htmlhelp/HtmlHelp.h"

#include "ui/HtmlView.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

class HtmlHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "mvkhelp-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    Page("1_Basics.chm/html/start.htm", "<title>Start</title>");
    Page("1_Basics.chm/html/Sub Page.htm", "<title>Unterseite</title>");
  }
  void TearDown() override {
    htmlhelp::CloseHelpWindow();
    std::filesystem::remove_all(dir_);
  }
  void Page(const std::string& name, const std::string& content) {
    std::filesystem::path path = dir_ + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << content;
  }
  std::string dir_;
};

TEST_F(HtmlHelpTest, AddressesResolveToThePagesOfTheHelpFolder) {
  struct Case {
    std::string address;
    std::string expected;
  };
  const std::string start = "file://" + dir_ + "/1_Basics.chm/html/start.htm";
  const Case cases[] = {
      {"mk:@MSITStore:" + dir_ + "/1_Basics.chm::html\\start.htm", start},
      {dir_ + "/1_Basics.chm::/html/start.htm", start},
      {"MK:@msitstore:" + dir_ + "/1_basics.CHM::\\HTML\\Start.htm", start},
      {dir_ + "/1_Basics.chm::html\\start.htm#abschnitt", start + "#abschnitt"},
      {dir_ + "/1_Basics.chm::html/Sub Page.htm", "file://" + dir_ + "/1_Basics.chm/html/Sub Page.htm"},
      // Missing pages keep their address; plain addresses stay as they are.
      {dir_ + "/1_Basics.chm::html\\fehlt.htm", "file://" + dir_ + "/1_Basics.chm/html/fehlt.htm"},
      {"file:///x/a.htm", "file:///x/a.htm"},
      {".chm.htm", ".chm.htm"},
      {"", ""},
      {"mk:@MSITStore:", "mk:@MSITStore:"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, htmlhelp::ResolveHelpAddress(c.address)) << c.address;
    EXPECT_EQ(c.expected != c.address, htmlhelp::IsHelpStoreAddress(c.address)) << c.address;
  }
}

// Topics in any form give a file address inside the help file's folder, and showing them never fails
// harder than showing nothing.
TEST_F(HtmlHelpTest, OddTopicsStayInsideTheHelpFile) {
  const std::string file = dir_ + "/1_Basics.chm";
  for (const std::string topic : {"", "#", "::", "\\\\", "html\\", "#a#b", "::x.chm::y"}) {
    const std::string address = htmlhelp::ResolveHelpAddress(file + "::" + topic);
    EXPECT_EQ(0u, address.rfind("file://" + file + "/", 0)) << topic;
    htmlhelp::HtmlHelp(nullptr, file + "::" + topic, htmlhelp::HH_DISPLAY_TOPIC, 0);
  }
  ASSERT_NE(nullptr, htmlhelp::GetHelpWindow());
  EXPECT_EQ(0, htmlhelp::GetHelpWindow()->GetTravelLength());
}

TEST_F(HtmlHelpTest, TheHelpWindowShowsThePage) {
  EXPECT_EQ(nullptr, htmlhelp::GetHelpWindow());
  EXPECT_EQ(nullptr, htmlhelp::HtmlHelp(nullptr, dir_ + "/1_Basics.chm::html\\start.htm", 7, 0));
  ui::HWND hwnd =
      htmlhelp::HtmlHelp(nullptr, dir_ + "/1_Basics.chm::html\\start.htm", htmlhelp::HH_DISPLAY_TOPIC, 0);
  ASSERT_NE(nullptr, hwnd);
  ui::CHtmlView* view = htmlhelp::GetHelpWindow();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ("Start", view->GetLocationName());
  // The same window shows the next page; a missing page changes nothing shown.
  EXPECT_EQ(hwnd, htmlhelp::HtmlHelp(nullptr, "mk:@MSITStore:" + dir_ + "/1_Basics.chm::html/Sub Page.htm",
                                     htmlhelp::HH_DISPLAY_TOPIC, 0));
  EXPECT_EQ("Unterseite", view->GetLocationName());
  EXPECT_EQ(hwnd, htmlhelp::HtmlHelp(nullptr, dir_ + "/1_Basics.chm::html/none.htm",
                                     htmlhelp::HH_DISPLAY_TOPIC, 0));
  EXPECT_EQ("Unterseite", view->GetLocationName());
  EXPECT_EQ(dir_ + "/1_Basics.chm::html/none.htm", htmlhelp::GetLastHelpAddress());
}

}  // namespace
