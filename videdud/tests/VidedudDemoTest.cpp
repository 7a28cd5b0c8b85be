#include "os/FileSystem.h"
#include "os/ShellFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the program on the demo installation with the script of data/demo into the folder; false when
// the run failed. The run's output is kept.
bool RunDemo(const std::string& script, const std::string& out, std::string& output) {
  const std::string command = std::string("BUILD_DIR='") + MVK_BUILD_DIR + "' JOBS=1 DEMO_SCRIPT='" +
                              MVK_SOURCE_DIR + "/data/demo/" + script + "' bash '" + MVK_SOURCE_DIR +
                              "/tools/run-demo.sh' '" + out + "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  return ::pclose(pipe) == 0;
}

// The program on the demo installation, driven by data/demo/videdud.script: a wall is made in the
// section's quick entry (F5), its height entered there, its width entered and calculated on its
// detail page, an element added there (F5), the wall shown in 3D, two print options are chosen on
// their page, the reports are printed and everything is saved with the project.
TEST(VidedudDemoIsolated, WallEnteredAndCalculatedInTheProgram) {
  const std::string out = os::GetTempPath() + "/videdud-demo-" + std::to_string(::getpid());
  std::string output;
  ASSERT_TRUE(RunDemo("videdud.script", out, output)) << output;
  EXPECT_EQ(output.find("Dirur: not a module: "), std::string::npos) << output;
  // The wall's page calculated it into its drawing: the wall's faces and the building wall behind it,
  // and the status shows the two material rows of each column.
  EXPECT_NE(output.find("Videdud: IW01 calculated, Videdud_"), std::string::npos) << output;
  EXPECT_NE(output.find(": 6 3D faces, 2 status lines\n"), std::string::npos) << output;
  // The element added in its grid leaves the wall outdated; the 3D page has the program bring the
  // project up to date, which calculates the wall again: the element's face joins the drawing.
  EXPECT_NE(output.find("Videdud: IW01 calculated by the project update, Videdud_"), std::string::npos)
      << output;
  EXPECT_NE(output.find(": 7 3D faces\n"), std::string::npos) << output;
  for (const char* picture :
       {"videdud-level", "videdud-new-wall", "videdud-quick-entry", "videdud-wall", "videdud-wall-element",
        "videdud-preview", "videdud-print-options", "videdud-level-status", "videdud-project-settings"})
    EXPECT_TRUE(os::FileExists(out + "/pictures/" + picture + ".png")) << picture;
  // The entered width and height were saved with the wall.
  std::string saved;
  ASSERT_TRUE(os::ReadFile(out + "/project/Demo.pro", saved));
  EXPECT_NE(saved.find("GD:1:0:1:0:1:0:2400:1000:1500:1300:1300:"), std::string::npos);
  // Rails in pieces with cut-off, the material list of the project; the rail length from the project
  // settings reached through the module tab and its sub-tab.
  EXPECT_NE(saved.find("Liste:20:6000:0:2600:1500:80:0:1:2:3:1:1:1:100\r\n"), std::string::npos);
  // The project's reports, the wall report with its picture among them, printed into a PDF file.
  std::string pdf;
  ASSERT_TRUE(os::ReadFile(out + "/project/Demo.pdf", pdf));
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
  std::filesystem::remove_all(out);
}

// A wall copied and pasted through the program's work bench and an element row copied and pasted in a
// wall's grid (data/demo/videdud-paste.script): each copy has a new id, the wall the next wall name and
// the element the next number, its data the original's.
TEST(VidedudDemoIsolated, PastedWallsAndElementsTakeNewIdsNamesAndNumbers) {
  const std::string out = os::GetTempPath() + "/videdud-paste-" + std::to_string(::getpid());
  std::string output;
  ASSERT_TRUE(RunDemo("videdud-paste.script", out, output)) << output;
  std::string saved;
  ASSERT_TRUE(os::ReadFile(out + "/project/Demo.pro", saved));
  // Each wall once, by name, with its own id and the wall's record.
  std::vector<std::pair<std::string, std::string>> walls;  // id, name
  for (std::size_t at = saved.find("Typ:24\r\n"); at != std::string::npos;
       at = saved.find("Typ:24\r\n", at + 1)) {
    const std::size_t idAt = saved.rfind("Id:", at), nameAt = saved.find("Name:", at);
    const std::string id = saved.substr(idAt + 3, saved.find('\r', idAt) - idAt - 3);
    const std::string name = saved.substr(nameAt + 5, saved.find('\r', nameAt) - nameAt - 5);
    walls.emplace_back(id, name);
    EXPECT_NE(saved.find("Schluessel:VIDEDUD", nameAt), std::string::npos);
  }
  ASSERT_EQ(walls.size(), 2u) << saved;
  EXPECT_EQ(walls[0].second, "IW01");
  EXPECT_EQ(walls[1].second, "IW02");
  EXPECT_NE(walls[0].first, walls[1].first);
  EXPECT_NE(saved.find("Id:" + walls[1].first + "\r\n"), std::string::npos);
  // The element row copied and pasted in the first wall's grid: a second element with an id and a
  // number of its own and the first one's record.
  std::vector<std::string> elements;  // id, number and record of each
  for (std::size_t at = saved.find("Typ:10500\r\n"); at != std::string::npos;
       at = saved.find("Typ:10500\r\n", at + 1)) {
    const std::size_t idAt = saved.rfind("Id:", at), listAt = saved.find("Liste:", at);
    elements.push_back(saved.substr(idAt, saved.find('\r', idAt) - idAt));
    elements.push_back(saved.substr(saved.find("Nummer:", at), 8));
    elements.push_back(saved.substr(listAt, saved.find('\r', listAt) - listAt));
  }
  ASSERT_EQ(elements.size(), 6u) << saved;
  EXPECT_NE(elements[0], elements[3]);
  EXPECT_EQ(elements[1], "Nummer:1");
  EXPECT_EQ(elements[4], "Nummer:2");
  EXPECT_EQ(elements[2], elements[5]);
  EXPECT_LT(saved.find("Typ:10500"), saved.find("Name:IW02"));
  std::filesystem::remove_all(out);
}

// The material list exported for an offer program through the program's menu command
// (data/demo/videdud-export.script): a wall 2400 wide and 1300 high, calculated, gives one heading
// position and its material with the quantities of the construction rule, from the article database
// (manufacturer, number, short text, unit); rails in metres (for printing only) refuse the export
// and no file is written.
TEST(VidedudDemoIsolated, CalculatedWallExportedAsAsd) {
  const std::string out = os::GetTempPath() + "/videdud-export-" + std::to_string(::getpid());
  std::string output;
  ASSERT_TRUE(RunDemo("videdud-export.script", out, output)) << output;
  // The rule: floor and top rail over the width, uprights at most 625 mm apart, in bars of 5000 mm;
  // boards of 2.5 m² with 10 % waste, filler 0.4 kg/m² in bags of 5 kg, one pack per started 10 m².
  const double width = 2400, height = 1300, area = width * height / 1e6;
  const double uprights = std::ceil(width / 625) + 1;
  const double bars = std::ceil((2 * width + uprights * height) / 5000);
  const double boards = std::ceil(area * 1.1 / 2.5), bags = std::ceil(area * 0.4 / 5),
               packs = std::ceil(area / 10);
  char expected[1024];
  std::snprintf(expected, sizeof expected,
                "[POSITIONEN]\r\n"
                ":1.00::::Quillon Strovan Installationswand | |IW01 | |bestehend aus je\xAE:Stck\r\n"
                ":%d.00:QSTR:QS-SCH-4040::Strovan Systemschiene 40/40:Stk\r\n"
                ":%d.00:QSTR:QS-VB-90-P10::Strovan Verbinderpaket 10 m\xB2:Pak\r\n"
                ":%d.00:QSTR:QS-GKFI-125::Strovan GKFI-Platte 12,5 mm:Stk\r\n"
                ":%d.00:QSTR:QS-SP-5::Strovan Spachtelmasse:Stk\r\n"
                "[ENDE_POSITIONEN]\r\n",
                static_cast<int>(bars), static_cast<int>(packs), static_cast<int>(boards),
                static_cast<int>(bags));
  std::string asd;
  ASSERT_TRUE(os::ReadFile(out + "/Demo.asd", asd)) << output;
  EXPECT_EQ(asd.rfind("VERSION 2.0\r\n", 0), 0u);
  EXPECT_NE(asd.find("[LOS]\r\nName:Demo.pro\r\n[GEWERK]\r\nName:Quillon Strovan\r\n[TITEL]\r\n"),
            std::string::npos);
  EXPECT_NE(asd.find(expected), std::string::npos) << asd;
  const std::string told = "[Dirur] 5 Positionen wurden exportiert !\n";
  ASSERT_NE(output.find(told), std::string::npos) << output;
  EXPECT_EQ(output.find(told, output.find(told) + 1), std::string::npos) << output;
  EXPECT_NE(output.find("[Strovan Schnellauslegung] Die Einstellungen in den Druckoptionen eignen sich nicht "
                        "für den Materialexport.\n"),
            std::string::npos)
      << output;
  EXPECT_FALSE(os::FileExists(out + "/abgelehnt.asd"));
  std::filesystem::remove_all(out);
}

}  // namespace
