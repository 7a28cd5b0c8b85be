/*
 * Checks template titles and display names, the search for the user's standards file, folder
 * creation, option pages and expression values. The file-based tests share a fixture whose folder
 * is made before and deleted after each of them; its File helper writes a text there and returns
 * the path for the function under test.
 */
#include "groundwork/ProjectData.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

namespace {

// Folders are cut off at either kind of slash, then the name ends at its first dot, except that a
// leading dot stays: C.D.E.pro gives C and .x.pro gives .x.
TEST(ProjectData, TemplateTitles) {
  struct Case {
    const char* file;
    const char* title;
  };
  // The name keeps its case: the start page lists "Einfamilienhaus", not "einfamilienhaus".
  for (Case c : {Case{"Heizung.alt.pro", "Heizung"}, Case{"Standard.pro", "Standard"}, Case{".x.pro", ".x"},
                 Case{"ohne", "ohne"}, Case{"a/b\\C.D.E.pro", "C"},
                 Case{"Einfamilienhaus.pro", "Einfamilienhaus"}, Case{"", ""}}) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(gw::TemplateTitle(c.file), c.title);
  }
}

class ProjectFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("gwpd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string File(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    EXPECT_TRUE(os::WriteFileAtomic(path, text));
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(ProjectFiles, ProElNameIsTheFifthFieldAndBadFilesGiveTheTitle) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // ProEl counts as the first field, so Altbau is the fifth. The title is shown instead when the
  // name is in the given list, whatever its case, when the field is missing, or when the block is
  // not closed by ENDE_P.
  for (Case c : {Case{"[P]\r\nProEl:1:2:3:Altbau\r\n[ENDE_P]\r\n", "Altbau"},
                 Case{"[P]\r\nProEl:1:2:3:UNBENANNT\r\n[ENDE_P]\r\n", "titel"},
                 Case{"[P]\r\nProEl:1:2\r\n[ENDE_P]\r\n", "titel"}, Case{"[P]\r\n[ENDE_P]\r\n", "titel"},
                 Case{"[P]\r\nProEl:1:2:3:x\r\n", "titel"}, Case{"kein Baum", "titel"}, Case{"", "titel"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gw::TemplateDisplayName(File("t.pro", c.text), "titel", {"standard", "unbenannt"}), c.shown);
  }
  EXPECT_EQ(gw::TemplateDisplayName((dir_ / "fehlt.pro").string(), "titel", {}), "titel");
}

TEST_F(ProjectFiles, UserStandardsLookupAndFolderProvision) {
  std::string alternative = (dir_ / "alt").string();
  std::filesystem::create_directories(alternative);
  File("alt/Standard.pro", "x");
  // us/Standard.pro does not exist, so its file name is looked up in the alternative folder. A
  // file present at its own path, like eigen.pro below, is returned as it is.
  EXPECT_EQ(gw::FindUserStandardsFile((dir_ / "us/Standard.pro").string(), alternative),
            alternative + "/Standard.pro");
  File("eigen.pro", "x");
  EXPECT_EQ(gw::FindUserStandardsFile((dir_ / "eigen.pro").string(), alternative),
            (dir_ / "eigen.pro").string());
  EXPECT_EQ(gw::FindUserStandardsFile((dir_ / "nichts.pro").string(), alternative), "");
  std::string folder = (dir_ / "neu" / "Templates").string();
  // Provide returns the folder with a closing slash for 0 and for 1, but creates it, together with
  // the missing parent neu, just for 1.
  EXPECT_EQ(gw::CPathObject(folder, 0).Provide(), folder + "/");
  EXPECT_FALSE(os::IsDirectory(folder));
  EXPECT_EQ(gw::CPathObject(folder, 1).Provide(), folder + "/");
  EXPECT_TRUE(os::IsDirectory(folder));
}

TEST(ProjectData, OptionPagesRegisterOnceInOrder) {
  gw::RegisterOptionPage("A", 1);
  gw::RegisterOptionPage("B", 1);
  gw::RegisterOptionPage("A", 1);
  const auto& pages = gw::GetOptionPages();
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(std::count(pages.begin(), pages.end(), "A"), 1);
  EXPECT_LT(std::find(pages.begin(), pages.end(), "A"), std::find(pages.begin(), pages.end(), "B"));
}

TEST(ProjectData, ExpressionsGiveValueAndErrors) {
  struct Case {
    const char* text;
    double value;
    bool error;
  };
  for (Case c : {Case{"1/3", 1.0 / 3.0, false}, Case{"2*(3+2)", 10.0, false}, Case{"2*", 0.0, true},
                 Case{"(", 0.0, true}}) {
    SCOPED_TRACE(c.text);
    int errors = 0;
    double value = gw::EvaluateExpression(c.text, errors);
    EXPECT_EQ(errors > 0, c.error);
    // After an error the count is what matters; the value is not checked.
    if (!c.error) {
      EXPECT_NEAR(value, c.value, 1e-12);
    }
  }
}

}  // namespace
