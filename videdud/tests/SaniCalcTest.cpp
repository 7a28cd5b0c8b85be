/*
 * Checks the wall and sanitary element logic on the fixture's small project, from catalogue text
 * through placement and plausibility checks to the finished calculation. The tests insert walls
 * and elements into the fixture's room, change their fields and then ask for records, messages or
 * status lines. Results come back through the wall's own fields, through a check log that outlives
 * a single calculation, and through a drawing kept per wall. The last test also needs the host
 * runner, started before the first calculation and stopped only after the walls' drawings are
 * deleted.
 */
#include "VidedudFixture.h"
#include "cad/Database.h"
#include "groundwork/Groundwork.h"
#include "hostrunner/HostRunner.h"
#include "os/FileSystem.h"
#include "os/ShellFolders.h"
#include "ui/Wnd.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace videdudtest {

using videdud::CSaniElemElex;
using videdud::CVidedudMass;
using videdud::CVidedudProElement;
using W = CVidedudProElement;

// Each value is one element's share of the distance to its neighbour, and the shares of both
// neighbours add up: WC beside WC gives 450 + 450 = 900, WC beside basin 450 + 350 = 800.
constexpr double kWcSpacing = 450;  // data/Badplanung/Einbauvarianten.txt
constexpr double kBasinSpacing = 350;

TEST_F(VidedudTest, TypeTableAndPlateCatalogue) {
  // Asserted, not just expected, because the last index used below, 11, exists only with twelve
  // types.
  ASSERT_EQ(videdud::SaniTypes().size(), 12u);
  EXPECT_STREQ(videdud::SymbolOfType(0), "3DBAD_KER\\wch35x55");
  EXPECT_STREQ(videdud::SymbolOfType(11), "3DBAD_ACC\\BEFESTIGUNG");
  EXPECT_EQ(videdud::TypeOfName("Küchenspülen Armatur"), 8);
  // The colour line "kaputt" has no third field and must be dropped without losing its plate. The
  // empty urinal group still counts, hence two groups but one plate.
  const std::string prd =
      "[WC]\n\t[P]\n\t\tName:Q10\n\t\tFarbe:weiß:K1\n\t\tFarbe:kaputt\n\t[ENDE_P]\n[ENDE_WC]\n[Urinal]\n["
      "ENDE_Urinal]\n";
  auto groups = videdud::ParsePlateCatalogue(prd);
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_EQ(groups[0].plates.size(), 1u);
  EXPECT_EQ(groups[0].plates[0].colours, (std::vector<std::pair<std::string, std::string>>{{"weiß", "K1"}}));
  // A group whose end marks are missing is discarded whole, even though its plate already had a
  // name.
  EXPECT_TRUE(videdud::ParsePlateCatalogue("[WC]\n\t[P]\n\t\tName:Q10\n").empty());
  // The length is passed explicitly because a plain literal would end at the leading zero byte and
  // test only empty input.
  EXPECT_TRUE(videdud::ParsePlateCatalogue(std::string("\0\x01", 2)).empty());
}

TEST_F(VidedudTest, ElementsArePlacedByTheirVariants) {
  gw::CElement* wall = videdud::InsertWall(*room);
  CSaniElemElex* first = videdud::SaniOf(videdud::InsertSaniElement(*wall, 0, 0));
  CSaniElemElex* second = videdud::SaniOf(videdud::InsertSaniElement(*wall, 0, 0));
  EXPECT_EQ(first->x1, 500);
  // x1 is measured from the preceding element, not from the wall's start, so the second WC gets
  // the minimum distance of 900 and not 500 + 900.
  EXPECT_EQ(second->x1, 2 * kWcSpacing);
  EXPECT_EQ(first->h, 400);
  EXPECT_EQ(first->GetPlatte(), "Strovan Betätigungsplatte Q10");
  EXPECT_EQ(first->GetFarbe(), "weiß");
  // A basin between them: its X1 from the first, the second raised to the minimum.
  second->x1 = 100;
  // The last argument is the position in the row: 1 puts the basin after the first WC and before
  // the second.
  CSaniElemElex* between = videdud::SaniOf(videdud::InsertSaniElement(*wall, 2, 0, 1));
  EXPECT_EQ(between->x1, kWcSpacing + kBasinSpacing);
  EXPECT_EQ(second->x1, kWcSpacing + kBasinSpacing);
  // X2 is the running sum of the x1 values up to the element: 500 + 800 + 800 = 2100.
  EXPECT_EQ(second->GetX2(), 500 + 2 * (kWcSpacing + kBasinSpacing));
  // X2 of the first sets its X1; a negative X1 is refused.
  EXPECT_TRUE(first->SetX2(700));
  EXPECT_EQ(first->x1, 700);
  // The first element now ends at 700, so an X2 of 600 would need an x1 of 600 - 700 = -100. The
  // refusal must leave the old 800 in place.
  EXPECT_FALSE(between->SetX2(600));
  EXPECT_EQ(between->x1, kWcSpacing + kBasinSpacing);

  // Plates: a colour the plate lacks changes nothing; another plate keeps the colour where it can.
  EXPECT_FALSE(first->SetFarbe("edelstahl"));
  EXPECT_EQ(first->GetBetaetigung(), "QS-BP10-WS");
  EXPECT_TRUE(first->SetFarbe("chrom matt"));
  EXPECT_TRUE(first->SetPlatte("Strovan Betätigungsplatte Q20"));
  // The code ends in WS again although "chrom matt" was set before: the colour did not carry over
  // to Q20, and the plate falls back to white.
  EXPECT_EQ(first->GetBetaetigung(), "QS-BP20-WS");
  // A urinal without "UP-Spülsystem" or "Morla" has no plates.
  CSaniElemElex* urinal = videdud::SaniOf(videdud::InsertSaniElement(*wall, 4, 1));
  EXPECT_NE(urinal->Group(), nullptr);
  urinal->SetVariante("Urinal ohne Spülung");
  EXPECT_EQ(urinal->Group(), nullptr);

  // The node is moved into ReadData, so it can't be used again afterwards. A fresh element must
  // regain type, position and plate code from it alone.
  ProNodePtr node = first->WriteData();
  CSaniElemElex back;
  ASSERT_TRUE(back.ReadData(std::move(node)));
  EXPECT_EQ(back.GetTyp(), 0);
  EXPECT_EQ(back.x1, 700);
  EXPECT_EQ(back.GetBetaetigung(), "QS-BP20-WS");
}

TEST_F(VidedudTest, CornerChecks) {
  struct Case {
    int typ;
    CVidedudMass b1, b2, b3;
    const char* error;
  };
  const CVidedudMass au = CVidedudMass::Keyword("auto");
  auto n = CVidedudMass::Number;
  // One "auto" among the three widths is accepted, three are too many. 3000 is longer than 1000 +
  // 1000, so these widths can't close a triangle; 1000, 1000 and 100 can, but with one very narrow
  // angle.
  const Case cases[] = {
      {4, au, n(830), n(830), ""},
      {5, n(3000), n(1000), n(1000),
       "Fehler bei Eckwandangaben: Bei den gewählten Breiten entstehen ungültige Winkel."},
      {5, n(1000), n(1000), n(100),
       "Fehler bei Eckwandangaben: Bei den gewählten Breiten entstehen zu kleine Winkel."},
      {4, au, au, au, "Fehler bei Eckwandangaben: Es sind zu viele Maße auf \"auto\" eingestellt."},
  };
  // The program's check log gets each message as an error entry of the wall.
  struct LogWindow : ui::CWnd {
    ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
      // The entry arrives as a bare pointer in lParam. Adopting it makes this window its owner,
      // and the vector keeps it alive for the comparisons below.
      if (message == gw::WM_OUTPUT_ADDENTRY) entries.push_back(gw::AdoptPageHelper(lParam));
      return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<gw::PageHelperPtr> entries;
  } log;
  // The window has to exist before it is registered as receiver, since the entries reach it as
  // window messages.
  ASSERT_TRUE(log.CreateEx(0, "Static", "", 0, ui::RECT{0, 0, 10, 10}, nullptr, 0));
  gw::GetCentralObject().SetOutputReceiver(&log);
  for (const Case& c : cases) {
    log.entries.clear();
    CVidedudProElement& wall = NewWall();
    wall.SetTyp(c.typ);
    wall.Set(W::kBreite1, c.b1);
    wall.Set(W::kBreite2, c.b2);
    wall.Set(W::kBreite3, c.b3);
    // The log keeps messages of earlier calculations, so without this the count of one below would
    // fail from the third case on.
    videdud::CheckLog().clear();
    const bool called = videdud::CalculateWall(wall);
    // An empty error text marks a case that must calculate.
    EXPECT_EQ(called, *c.error == '\0') << c.error;
    if (called) continue;
    EXPECT_EQ(wall.fehler, 1);
    ASSERT_EQ(videdud::CheckLog().size(), 1u);
    EXPECT_EQ(videdud::CheckLog()[0].text, c.error);
    // A message about the wall itself carries number 0; one about an element carries that
    // element's id, as the calculation test shows.
    EXPECT_EQ(videdud::CheckLog()[0].number, 0);
    EXPECT_EQ(log.entries.size(), 1u);
    if (log.entries.empty()) continue;
    EXPECT_EQ(log.entries[0]->kind, 0);
    EXPECT_EQ(log.entries[0]->elementId, wall.element->id);
    EXPECT_EQ(log.entries[0]->text, c.error);
  }
  // The receiver is a local object, so it is deregistered before its window is destroyed.
  gw::GetCentralObject().SetOutputReceiver(nullptr);
  log.DestroyWindow();
}

TEST_F(VidedudTest, RecordsByType) {
  CVidedudProElement& gable = NewWall();
  gable.SetTyp(2);
  CIfIwand r = videdud::WallRecord(gable);
  EXPECT_EQ(r.konstruktion, 2);
  // The storey's upper level of 2.75 m is 2750 mm; less the 100 mm floor build-up, 2650 remain.
  const double h2 = 2750 - 100;
  EXPECT_EQ(std::vector<double>(r.hoehe, r.hoehe + 4), (std::vector<double>{1000, 1000, h2, h2}));
  EXPECT_EQ(std::vector<double>(r.breite, r.breite + 3), (std::vector<double>{1500, 1500, 0}));
  CIfIwandSettings s = videdud::SettingsRecord(gable);
  EXPECT_EQ(s.raumhoehe, 2750);
  EXPECT_EQ(s.fussbodenaufbau, 100);
  EXPECT_EQ(s.verbinder, 3);
}

TEST_F(VidedudTest, ShaftAndSideCodes) {
  struct Case {
    int typ;
    bool shaft;
    int side0, side1;
  };
  // Wall type 7 alone yields a shaft record here. The side codes depend on the wall type: sides 0
  // and 1 stay as they are for types 7 and 0, both become 4 for type 4, and turn into 3 and 2 for
  // type 5.
  const Case cases[] = {{7, true, 0, 1}, {0, false, 0, 1}, {4, false, 4, 4}, {5, false, 3, 2}};
  for (const Case& c : cases) {
    CVidedudProElement& wall = NewWall();
    wall.SetTyp(c.typ);
    CIfIwand record = videdud::WallRecord(wall), shaft;
    EXPECT_EQ(videdud::ShaftRecord(wall, record, shaft), c.shaft) << c.typ;
    if (c.shaft) {
      EXPECT_EQ(shaft.hoehe[0], wall.Eval(W::kHoehe2) + 100);
      EXPECT_EQ(shaft.breite[0], wall.Eval(W::kBreite2));
    }
    videdud::InsertSaniElement(*wall.element, 0, 0);
    videdud::InsertSaniElement(*wall.element, 2, 1);
    std::vector<CIfIwandEinbauvariante> v = videdud::VariantRecords(wall);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].seite, c.side0) << c.typ;
    EXPECT_EQ(v[1].seite, c.side1) << c.typ;
    // The installation height counts from below the floor build-up: 100 plus the element's own
    // height of 400.
    EXPECT_EQ(v[0].einbauHoehe, 100 + 400);
    EXPECT_EQ(v[0].x2, 500);
  }
}

TEST_F(VidedudTest, CalculationStatusAndModel) {
  ASSERT_TRUE(HostRunnerInterface::initHostRunner(false));
  CVidedudProElement& wall = NewWall();
  wall.SetTyp(7);
  videdud::InsertSaniElement(*wall.element, 0, 0);
  gw::CElement* beyond = videdud::InsertSaniElement(*wall.element, 0, 0);
  // Far beyond the wall's width, this gives a warning only: the calculation still succeeds and the
  // message names the element.
  videdud::SaniOf(beyond)->x1 = 5000;
  ASSERT_TRUE(videdud::CalculateWall(wall));
  EXPECT_EQ(wall.warnungen, 1);
  ASSERT_EQ(videdud::CheckLog().size(), 1u);
  EXPECT_EQ(videdud::CheckLog()[0].kind, 1);
  EXPECT_EQ(videdud::CheckLog()[0].number, beyond->id);
  EXPECT_GT(wall.flaeche, 0);
  ASSERT_FALSE(wall.material1.empty());

  // Equal input, equal lists; the count multiplies the status.
  std::vector<CIfIwandStListeItem> before = wall.material1;
  ASSERT_TRUE(videdud::CalculateWall(wall));
  ASSERT_EQ(wall.material1.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(wall.material1[i].menge, before[i].menge);
  // Set after calculating, so the stored quantities stay those of a single wall and only the
  // status text is multiplied: 4.00 would show as 12.00.
  wall.anzahl = 3;
  videdud::CStatusLines status = videdud::WallStatus(wall);
  ASSERT_GE(status.left.size(), 3u);
  EXPECT_EQ(status.left[0], "Das Protokoll enthält Warungen/Fehler!");
  char expected[256];
  std::snprintf(expected, sizeof expected, "%s\t%.2f %s", IfIwand::text(before[0].kurztext).c_str(),
                before[0].menge * 3, IfIwand::text(before[0].einheit).c_str());
  EXPECT_EQ(status.left[2], expected);

  // The level adds equal short texts of several walls; an outdated wall shows only the two lines.
  CVidedudProElement& other = NewWall();
  ASSERT_TRUE(videdud::CalculateWall(other));
  videdud::CStatusLines level = videdud::LevelStatus(*storey);
  ASSERT_EQ(level.left.size(), status.left.size());
  double sum = 0;
  // Rows are matched by the id of the short text, and other's quantities enter once while those of
  // wall count three times.
  for (const auto& row : other.material1)
    if (row.kurztext.id == before[0].kurztext.id) sum += row.menge;
  std::snprintf(expected, sizeof expected, "%s\t%.2f %s", IfIwand::text(before[0].kurztext).c_str(),
                before[0].menge * 3 + sum, IfIwand::text(before[0].einheit).c_str());
  EXPECT_EQ(level.left[2], expected);
  wall.MarkModified();
  EXPECT_EQ(videdud::WallStatus(wall).left,
            (std::vector<std::string>{"Die Installationswandkonstruktion", "muss neu berechnet werden."}));
  // One outdated wall is enough to reduce the whole project to the two lines, although the other
  // wall is still current.
  EXPECT_EQ(videdud::LevelStatus(gw::ProjectElement()).left.size(), 2u);

  // The model lies in the wall's drawing, which any DXF reader opens.
  const std::string name = videdud::DrawingName(other.element->id);
  const std::string path = os::GetTempPath() + "videdud-model-" + std::to_string(other.element->id) + ".dxf";
  ASSERT_TRUE(HostRunnerInterface::saveDbToDwg(name.c_str(), path.c_str()));
  cad::Database read(false);
  EXPECT_EQ(read.readDxfFile(path), cad::eOk);
  std::string dxf;
  ASSERT_TRUE(os::ReadFile(path, dxf));
  EXPECT_NE(dxf.find("3DFACE"), std::string::npos);
  EXPECT_NE(dxf.find("A__VWÄNDE"), std::string::npos);
  // The Debian package installs ezdxf for the system's interpreter.
  const std::string python = os::FileExists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  // The import is tried first, so the check by a foreign reader is skipped where ezdxf is not
  // installed.
  if (std::system((python + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0) {
    const std::string cmd = python + " '" MVK_TEST_DATA_DIR "/faces.py' '" + path + "'";
    // The smart pointer closes the pipe even when the assertion below leaves the test early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    char line[128] = {};
    ASSERT_TRUE(pipe && std::fgets(line, sizeof line, pipe.get()));
    // fgets keeps the line end, so the expected text needs it too.
    EXPECT_STREQ(line, "faces 6 behind 1\n");
  }
  std::remove(path.c_str());
  // Drawings outlive their walls, so both are deleted by name while the host runner is still up.
  for (const CVidedudProElement* w : {&wall, &other})
    HostRunnerInterface::deleteDb(videdud::DrawingName(w->element->id).c_str());
  HostRunnerInterface::uninitHostRunner();
}

}  // namespace videdudtest
