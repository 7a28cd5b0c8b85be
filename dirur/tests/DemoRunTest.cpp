#include "../../schemecad/tests/FittingPortsCheck.h"
#include "Fixture.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "gfx/Image.h"
#include "gfx/Objects.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace dirur::test {
namespace {

// The network modules the main job switches on and calculates.
constexpr const char* kNetworkModules[] = {"PotableDesk", "HeatingDesk", "FuelNetDesk"};

// The demo's heating has a second riser, the one with the strand balancing valve.
std::string Risers(const std::string& key) {
  return key == "HeatingDesk" ? "2 risers" : "1 risers";
}

std::string CommandOutput(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// A run of the demo program, its output ending with "status <exit code>". Under the sanitizers the
// leak checker's own thread now and then crashes at the program's exit on a loaded machine (it then
// says so and exits 1, a fault of the tool, not a leak report): such a run is made once more, in a
// fresh output folder.
std::string ProgramRunOutput(const std::string& command, const std::string& out) {
  std::string output = CommandOutput(command + "; echo status $?");
  if (output.find("LeakSanitizer has encountered a fatal error") != std::string::npos) {
    std::filesystem::remove_all(out);
    output = CommandOutput(command + "; echo status $?");
  }
  return output;
}

// The title block of a saved scheme and the frame round it (the lines of its layer), in the world.
struct SheetBoxes {
  cad::Extents3d title, frame;
};
SheetBoxes TitleAndFrame(const std::string& dxf) {
  SheetBoxes boxes;
  cad::Database db(false);
  if (db.readDxfFile(dxf) != cad::eOk) return boxes;
  cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
  cad::ObjectId titleLayer;
  for (cad::ObjectId id : space->entityIds()) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    if (!ref || ref->blockName() != "Schriftfeld_Handwerker") continue;
    titleLayer = ref->layerId();
    const cad::Matrix3d m = ref->blockTransform();
    cad::ObjectPointer<cad::BlockTableRecord> block(ref->blockTableRecord(), cad::OpenMode::kForRead);
    for (cad::ObjectId part : block->entityIds()) {
      if (cad::ObjectPointer<cad::Line> line(part, cad::OpenMode::kForRead); line) {
        boxes.title.addPoint(m.transform(line->startPoint()));
        boxes.title.addPoint(m.transform(line->endPoint()));
      } else if (cad::ObjectPointer<cad::Polyline> outline(part, cad::OpenMode::kForRead); outline) {
        for (unsigned i = 0; i < outline->numVerts(); ++i) {
          cad::Point3d p;
          outline->getPointAt(i, p);
          boxes.title.addPoint(m.transform(p));
        }
      }
    }
  }
  for (cad::ObjectId id : space->entityIds()) {
    cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
    if (!line || titleLayer.isNull() || line->layerId() != titleLayer) continue;
    boxes.frame.addPoint(line->startPoint());
    boxes.frame.addPoint(line->endPoint());
  }
  return boxes;
}

// The symbol labels of a saved scheme: for each label linked to its symbol (the network's record with
// the symbol's handle), the label's block, the symbol's block, the attribute's tag and its text.
using LabelText = std::tuple<std::string, std::string, std::string, std::string>;
std::multiset<LabelText> LinkedLabelTexts(const std::string& dxf) {
  std::multiset<LabelText> texts;
  cad::Database db(false);
  if (db.readDxfFile(dxf) != cad::eOk) return texts;
  cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
  for (cad::ObjectId id : space->entityIds()) {
    cad::ObjectPointer<cad::BlockReference> label(id, cad::OpenMode::kForRead);
    if (!label) continue;
    std::string linked;
    for (const char* application : {"MVK_TW_BT", "MVK_GAS_BT"})
      if (const cad::ResBufPtr data = label->xData(application))
        for (const cad::ResBuf* item = data.get(); item && linked.empty(); item = item->next())
          if (item->restype == 1005) linked = item->asText();
    cad::Handle handle;
    if (linked.empty() || !cad::Handle::parse(linked, handle)) continue;
    cad::ObjectPointer<cad::BlockReference> symbol(db.findHandle(handle), cad::OpenMode::kForRead);
    if (!symbol) continue;
    for (cad::ObjectId attributeId : label->attributeIds())
      if (cad::ObjectPointer<cad::Attribute> attribute(attributeId, cad::OpenMode::kForRead); attribute)
        texts.emplace(label->blockName(), symbol->blockName(), attribute->tag(), attribute->textString());
  }
  return texts;
}

// The texts of one attribute of every reference of a block in a saved scheme.
std::vector<std::string> AttributeTexts(const std::string& dxf, const std::string& blockName,
                                        const std::string& tag) {
  std::vector<std::string> texts;
  cad::Database db(false);
  if (db.readDxfFile(dxf) != cad::eOk) return texts;
  cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
  for (cad::ObjectId id : space->entityIds()) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    if (!ref || ref->blockName() != blockName) continue;
    for (cad::ObjectId attributeId : ref->attributeIds())
      if (cad::ObjectPointer<cad::Attribute> attribute(attributeId, cad::OpenMode::kForRead);
          attribute && attribute->tag() == tag)
        texts.push_back(attribute->textString());
  }
  return texts;
}

// The main job: the demo script's run of the program, headless on the demo installation.
TEST(DemoRun, PicturesTheMainWindowAndWritesTheSettings) {
  TempDir dir;
  const std::string out = dir.File("run");
  const std::string demo = std::string(MVK_SOURCE_DIR) + "/data/demo/";
  std::string before;
  ASSERT_TRUE(os::ReadFile(demo + "Demo.pro", before));
  const std::string command = std::string("BUILD_DIR='") + MVK_BUILD_DIR + "' JOBS=1 bash '" +
                              MVK_SOURCE_DIR + "/tools/run-demo.sh' '" + out + "' 2>&1";
  std::string output = ProgramRunOutput(command, out);
  ASSERT_NE(output.find("status 0\n"), std::string::npos) << output;
  output.erase(output.rfind("status 0\n"));
  char buffer[4096];
  // Every step of the script found what it waited for.
  EXPECT_EQ(output.find("Dirur: script"), std::string::npos) << output;
  // The script prints the picture folder last.
  std::string last = output;
  while (!last.empty() && last.back() == '\n') last.pop_back();
  last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
  EXPECT_EQ(last, out + "/pictures");
  // ModelCore's catalogue manager read the installed catalogues at start-up.
  EXPECT_NE(output.find("ModelCore: " + out + "/common/Marvek/desktop.info: 6 catalogues"), std::string::npos)
      << output;
  // The CAD host took the built CAD modules in.
  const std::string cad = std::string(MVK_BUILD_DIR) + "/install/Programs/Cad/";
  for (const char* module :
       {"Schema/SchemeCad_2k3x32.so", "Rohrnetz Heizung/HeatingCad_2k3x32.so",
        "Rohrnetz Trinkwasser/PotableCad_2k3x32.so", "Rohrnetz Gas/FuelNetCad_2k3x32.so"})
    EXPECT_NE(output.find("HostRunner: hosted " + cad + module + "\n"), std::string::npos)
        << module << output;
  // The drinking-water, heating and gas desktop modules bound their CAD modules and serve the project's
  // storeys and risers to the scheme; the program refuses none of its modules.
  EXPECT_NE(output.find("PotableDesk: bound 14CVxPotableDesk\n"), std::string::npos) << output;
  EXPECT_NE(output.find("HeatingDesk: bound 13HzHeatingDesk\n"), std::string::npos) << output;
  EXPECT_NE(output.find("FuelNetDesk: bound N7fuelnet14GasFuelNetDeskE\n"), std::string::npos) << output;
  for (const char* key : kNetworkModules)
    EXPECT_NE(output.find(std::string(key) + ": 3 storeys, " + Risers(key) + " from the project\n"),
              std::string::npos)
        << key << output;
  EXPECT_EQ(output.find("Dirur: not a module: "), std::string::npos) << output;

  gfx::Bitmap picture;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/main-window.png", picture)) << output;
  EXPECT_EQ(picture.Width(), 1280);
  EXPECT_EQ(picture.Height(), 800);
  std::set<gfx::COLORREF> colours;
  int nonWhite = 0;
  for (int y = 0; y < picture.Height(); y += 2)
    for (int x = 0; x < picture.Width(); x += 2) {
      gfx::COLORREF c = picture.GetPixel(x, y);
      colours.insert(c);
      if (c != gfx::RGB(255, 255, 255)) ++nonWhite;
    }
  EXPECT_GT(colours.size(), 8u);
  EXPECT_GT(nonWhite, 1000);

  // The demo project opened: the work bench's project-data tab shows its tree (dark text on white in
  // the tree's area), the lock file is gone and the project file is as it was.
  gfx::Bitmap bench;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/work-bench.png", bench)) << output;
  int treeText = 0, benchChanged = 0;
  for (int y = 70; y < 140; ++y)
    for (int x = 40; x < 200; ++x) {
      const gfx::COLORREF c = bench.GetPixel(x, y);
      if (gfx::GetRValue(c) < 100 && gfx::GetGValue(c) < 100 && gfx::GetBValue(c) < 100) ++treeText;
      if (c != picture.GetPixel(x, y)) ++benchChanged;
    }
  EXPECT_GT(treeText, 100);
  EXPECT_GT(benchChanged, 100);
  EXPECT_FALSE(os::FileExists(demo + "Demo.pr$"));
  std::string project;
  ASSERT_TRUE(os::ReadFile(demo + "Demo.pro", project));
  EXPECT_NE(project.find("Wohnhaus Lindenweg 4"), std::string::npos);
  EXPECT_EQ(project, before);
  EXPECT_FALSE(os::FileExists(demo + "Demo.bak"));
  // The script saved the copy, opened it again and saved it once more: the second save wrote what the
  // first did (now the backup), the network modules' records and those of the module not loaded among
  // it, and the modules served the reopened project's storeys and risers.
  std::string saved, firstSave;
  ASSERT_TRUE(os::ReadFile(out + "/project/Demo.pro", saved));
  ASSERT_TRUE(os::ReadFile(out + "/project/Demo.bak", firstSave)) << output;
  EXPECT_EQ(saved, firstSave);
  for (const char* value : {"[ConsumUnit]", "BlockName:HouseConnection", "MediumKeys:TWK:TWW:TWZ",
                            "BlockName:X_KESSEL_GAS", "Pin:38", "BlockName:G_HAE", "MediumKeys:GAS"})
    EXPECT_NE(saved.find(value), std::string::npos) << value;
  // Switched on, each network module showed the storey's scheme view with SchemeCad's assistant in it
  // (its own view: the heating module's shows the heating scheme), and "Rohrnetz berechnen" drew the
  // demo's scheme into the module's hosted drawing; the module captured the drawn scheme (drinking
  // water: the house connection's meter, the heater, the draw-off points; heating: the boiler and the
  // radiators; gas: the main shut-off device, flow monitor and meter, the two appliances; pipes,
  // fittings and valves on the scheme's layers) and sized it.
  for (const char* key : kNetworkModules) {
    SCOPED_TRACE(key);
    const std::string k = key;
    EXPECT_NE(output.find(k + ": scheme view with the assistant\n"), std::string::npos) << output;
    EXPECT_NE(output.find(k + ": scheme drawn\n"), std::string::npos) << output;
    EXPECT_NE(output.find(k + ": calculated 1\n"), std::string::npos) << output;
    // Its check log holds no error, and no hint of a drawn object the capture left out: every pipe of
    // the scheme was captured and sized (a segment left without a size is an error).
    EXPECT_NE(output.find(k + ": 0 errors, "), std::string::npos) << output;
    EXPECT_EQ(output.find(k + ": posted error: "), std::string::npos) << output;
    EXPECT_EQ(output.find(k + ": posted warning: Hinweis Erfassung"), std::string::npos) << output;
    // Nor a material hint: the steel of the drinking water is the cold-water main's alone.
    EXPECT_EQ(output.find(k + ": posted warning: Hinweis Material"), std::string::npos) << output;
    // The plot preview saved the hosted drawing as DXF (another reader finds the drawn pipes and
    // symbols, and nothing to mend) and printed it into a PDF with a page.
    ASSERT_TRUE(os::FileExists(out + "/" + k + ".dxf")) << output;
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0) {
      const std::string read =
          "/usr/bin/python3 -c \"import ezdxf,sys\n"
          "d=ezdxf.readfile(sys.argv[1]); a=d.audit(); m=d.modelspace()\n"
          "print(len(m.query('LINE'))>10, len(m.query('INSERT'))>5, a.has_errors)\" '" +
          out + "/" + k + ".dxf'";
      std::FILE* reader = ::popen(read.c_str(), "r");
      ASSERT_TRUE(reader);
      std::string answer;
      while (std::size_t n = std::fread(buffer, 1, sizeof buffer, reader)) answer.append(buffer, n);
      ::pclose(reader);
      EXPECT_EQ(answer, "True True False\n");
      // The host loaded the drawing into every CAD module: it holds SchemeCad's drawing defaults, the
      // radiators carry the heating parts catalogue's group (named by the default) with their
      // connection-set index, and the pipes of the calculated networks keep their results (the plot
      // preview without labels did not draw the calculated scheme again).
      const std::string kept =
          "/usr/bin/python3 -c \"import ezdxf,sys\n"
          "d=ezdxf.readfile(sys.argv[1]); m=d.modelspace(); v=d.rootdict['Marvek']\n"
          "app=v['MMDCATALOGS_STLHEIZUNG'].tags[0].value if 'MMDCATALOGS_STLHEIZUNG' in v else ''\n"
          "n=lambda t,a: sum(1 for e in m.query(t) if e.xdata and a in e.xdata.data)\n"
          "print(app, n('INSERT',app)>=5, n('LINE','MVK_TW_ANS')>=40, n('LINE','MVK_GAS_ANS')>=10,\n"
          "n('LINE','Marvek')>=25)\" '" +
          out + "/" + k + ".dxf'";
      reader = ::popen(kept.c_str(), "r");
      ASSERT_TRUE(reader);
      answer.clear();
      while (std::size_t n = std::fread(buffer, 1, sizeof buffer, reader)) answer.append(buffer, n);
      ::pclose(reader);
      const std::string results = k == "PotableDesk"   ? "True False False"
                                  : k == "FuelNetDesk" ? "False True False"
                                                       : "False False True";
      EXPECT_EQ(answer, std::string("RN_USER ") + (k == "HeatingDesk" ? "True " : "False ") + results + "\n");
    }
    std::string pdf;
    ASSERT_TRUE(os::ReadFile(out + "/" + k + ".pdf", pdf)) << output;
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.find("/Type /Page "), std::string::npos);
    EXPECT_GT(pdf.size(), 5000u);
  }
  // Every fitting of the three schemes lies on its pipes, turned-over ones among them, as another reader
  // places it from the file's groups; the project's reader places it there too.
  int turnedOver = 0;
  for (const char* key : kNetworkModules) {
    SCOPED_TRACE(key);
    const std::string dxf = out + "/" + key + ".dxf";
    const schemetest::FittingPortsResult ports = schemetest::CheckFittingPorts(dxf);
    EXPECT_GT(ports.fittings, 0);
    EXPECT_EQ(ports.portsOffPipes, 0);
    EXPECT_EQ(ports.readerMismatch, 0);
    turnedOver += ports.turnedOver;
    // The title block inside the frame, in its lower right corner.
    const SheetBoxes boxes = TitleAndFrame(dxf);
    ASSERT_FALSE(boxes.title.isEmpty());
    ASSERT_FALSE(boxes.frame.isEmpty());
    EXPECT_TRUE(boxes.frame.contains(boxes.title.minPoint()) && boxes.frame.contains(boxes.title.maxPoint()))
        << boxes.title.maxPoint().x << " " << boxes.frame.maxPoint().x;
    EXPECT_NEAR(boxes.title.maxPoint().x, boxes.frame.maxPoint().x, 1e-6);
    EXPECT_NEAR(boxes.title.minPoint().y, boxes.frame.minPoint().y, 1e-6);
    // The sheet prints on a landscape page and fills it; the title block's texts are at least 2 mm
    // high on paper (the project's file name among them).
    const std::string pdf = out + "/" + key + ".pdf";
    std::string bytes;
    ASSERT_TRUE(os::ReadFile(pdf, bytes));
    const std::size_t box = bytes.find("/MediaBox [");
    ASSERT_NE(box, std::string::npos);
    std::istringstream media(bytes.substr(box + 11, 80));
    double x0 = 0, y0 = 0, width = 0, height = 0;
    media >> x0 >> y0 >> width >> height;
    EXPECT_GT(width, height) << bytes.substr(box, 60);
    if (std::system("command -v pdftoppm >/dev/null 2>&1") == 0) {
      const std::string png = out + "/" + key + "-sheet";
      CommandOutput("pdftoppm -r 30 -png -singlefile '" + pdf + "' '" + png + "'");
      gfx::Bitmap sheet;
      ASSERT_TRUE(gfx::LoadImageFile(png + ".png", sheet));
      int left = sheet.Width(), right = -1, top = sheet.Height(), bottom = -1;
      for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
          if (sheet.GetPixel(x, y) != gfx::RGB(255, 255, 255))
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
            bottom = std::max(bottom, y);
      EXPECT_GT(std::max(double(right - left) / sheet.Width(), double(bottom - top) / sheet.Height()), 0.9)
          << left << " " << right << " " << top << " " << bottom;
    }
    if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
      const std::string words = CommandOutput("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
      const std::size_t at = words.find(">Demo.pro<");  // the project in the title block
      ASSERT_NE(at, std::string::npos) << words;
      const std::size_t start = words.rfind("<word", at);
      auto attribute = [&](const char* name) {
        const std::size_t p = words.find(std::string(name) + "=\"", start);
        return std::strtod(words.c_str() + p + std::strlen(name) + 2, nullptr);
      };
      EXPECT_GE((attribute("yMax") - attribute("yMin")) * 25.4 / 72, 2.0) << words.substr(start, at - start);
    }
  }
  EXPECT_GT(turnedOver, 0);

  // The project's print job printed the drinking-water calculation's reports after the project's own
  // into the project's PDF; its segment table gives every pipe segment a length and a velocity.
  std::string reports;
  ASSERT_TRUE(os::ReadFile(out + "/project/Demo.pdf", reports)) << output;
  int pages = 0;
  for (std::size_t at = reports.find("/Type /Page "); at != std::string::npos;
       at = reports.find("/Type /Page ", at + 1))
    ++pages;
  EXPECT_GT(pages, 5);
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    std::FILE* text =
        ::popen(("pdftotext -layout '" + out + "/project/Demo.pdf' - 2>/dev/null").c_str(), "r");
    ASSERT_TRUE(text);
    std::string printed;
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, text)) printed.append(buffer, n);
    ::pclose(text);
    for (const char* title : {"Projektdaten", "Trinkwasser - Zusammenfassung", "Trinkwasser - Teilstrecken"})
      EXPECT_NE(printed.find(title), std::string::npos) << title;
    // The pages are numbered by their place in the job, the first one too, without a gap; forms with a
    // numbering of their own ("Seite 1 von 2") keep it, and the report after them goes on right.
    const std::regex number("Seite (\\d+)( von \\d+)?");
    int page = 0, numbered = 0;
    for (std::size_t from = 0, end; (end = printed.find('\f', from)) != std::string::npos; from = end + 1) {
      ++page;
      const std::string text = printed.substr(from, end - from);
      for (std::sregex_iterator it(text.begin(), text.end(), number), last; it != last; ++it) {
        if ((*it)[2].matched) continue;
        EXPECT_EQ(std::stoi((*it)[1]), page) << text;
        ++numbered;
      }
      if (page == 1) {
        EXPECT_NE(text.find("Seite 1"), std::string::npos) << text;
      }
    }
    EXPECT_GT(page, 30);
    EXPECT_GT(numbered, page / 2);
    // Rows "TS Typ Werkstoff DN L ΣQr Qs v Zeta Z R/m R·L dp Ap dp ges" of the segment pages.
    std::istringstream lines(printed);
    std::string report;
    int pipes = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("Trinkwasser - ", 0) == 0) report = line;
      if (report != "Trinkwasser - Teilstrecken" || line.find("Edelstahlrohr") == std::string::npos) continue;
      std::istringstream words(line);
      std::vector<std::string> columns{std::istream_iterator<std::string>(words), {}};
      ASSERT_GE(columns.size(), 12u) << line;
      ++pipes;
      EXPECT_GT(std::strtod(columns[columns.size() - 10].c_str(), nullptr), 0) << "length: " << line;
      EXPECT_GT(std::strtod(columns[columns.size() - 7].c_str(), nullptr), 0) << "velocity: " << line;
    }
    EXPECT_GE(pipes, 20) << printed;
    // The heating calculation's reports too: its summary counts the segments, and the segment page
    // ("TS Q m L DN w R R·L Zeta Z dp V dp A dp ges") gives each of them a length, a size and a velocity.
    // The length by its friction loss: with two risers the scheme draws a return piece 1 cm long, a
    // segment printed "0.0" m.
    const std::string summary = "Berechnung Heizung - Allgemein";
    const std::size_t at = printed.find(summary);
    ASSERT_NE(at, std::string::npos) << printed;
    std::istringstream counts(printed.substr(at));
    int segments = 0;
    for (std::string line; std::getline(counts, line) && segments == 0;)
      if (line.rfind("Teilstrecken ", 0) == 0) segments = std::atoi(line.substr(13).c_str());
    EXPECT_GT(segments, 5);
    std::istringstream heating(printed.substr(at));
    bool segmentPage = false;
    std::set<int> sized;
    for (std::string line; std::getline(heating, line);) {
      if (line.rfind("Teilstrecken", 0) == 0) segmentPage = line == "Teilstrecken";
      std::istringstream words(line);
      std::vector<std::string> columns{std::istream_iterator<std::string>(words), {}};
      if (!segmentPage || columns.size() < 12 || std::atoi(columns[0].c_str()) <= 0) continue;
      EXPECT_GT(std::strtod(columns[7].c_str(), nullptr), 0) << "length: " << line;
      EXPECT_GT(std::atoi(columns[4].c_str()), 0) << "size: " << line;
      EXPECT_GT(std::strtod(columns[5].c_str(), nullptr), 0) << "velocity: " << line;
      sized.insert(std::atoi(columns[0].c_str()));
    }
    EXPECT_EQ(static_cast<int>(sized.size()), segments) << printed;
    // The balancing set the strand valve of the second riser: the valve page gives its presetting and
    // the confirmation form says the strand valves were set.
    EXPECT_NE(printed.find("Strangregulierventil SR, Gewinde   0.938           3", at), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Einstellung der Strangregulierventile   ja, 1 Strangregulierventile", at),
              std::string::npos)
        << printed;
    // The gas calculation's (TRGI): its summary counts the segments, and the segment page ("Nr. L DN QR
    // Q v R R*L Lzus dp Einz. dp App. dp ges.") gives each of them a length, a size and a velocity.
    const std::size_t gasAt = printed.find("Berechnungsergebnisse TRGI - Zusammenfassung");
    ASSERT_NE(gasAt, std::string::npos) << printed;
    std::istringstream gasCounts(printed.substr(gasAt));
    int gasSegments = 0;
    for (std::string line; std::getline(gasCounts, line) && gasSegments == 0;)
      if (line.find(" Teilstrecken") != std::string::npos && line.rfind("- ", 0) == 0)
        gasSegments = std::atoi(line.substr(2).c_str());
    EXPECT_GT(gasSegments, 3);
    std::istringstream gas(printed.substr(gasAt));
    bool gasSegmentPage = false;
    std::set<int> gasSized;
    for (std::string line; std::getline(gas, line);) {
      if (line.rfind("Berechnungsergebnisse TRGI - ", 0) == 0 || line.rfind("GS-Abgleich", 0) == 0)
        gasSegmentPage = line == "Berechnungsergebnisse TRGI - Teilstrecken";
      std::istringstream words(line);
      std::vector<std::string> columns{std::istream_iterator<std::string>(words), {}};
      if (!gasSegmentPage || columns.size() != 12 || std::atoi(columns[0].c_str()) <= 0) continue;
      EXPECT_GT(std::strtod(columns[1].c_str(), nullptr), 0) << "length: " << line;
      EXPECT_GT(std::atoi(columns[2].c_str()), 0) << "size: " << line;
      EXPECT_GT(std::strtod(columns[5].c_str(), nullptr), 0) << "velocity: " << line;
      gasSized.insert(std::atoi(columns[0].c_str()));
    }
    EXPECT_EQ(static_cast<int>(gasSized.size()), gasSegments) << printed;
  }
  for (const char* key : kNetworkModules) {
    const std::string served = std::string(key) + ": 3 storeys, " + Risers(key) + " from the project\n";
    EXPECT_NE(output.find(served, output.find(served) + 1), std::string::npos) << key << output;
  }

  // The start view shows the welcome page: its blue heading and dark text left of the lists.
  int welcomeHeading = 0, welcomeText = 0;
  for (int y = 90; y < 400; ++y)
    for (int x = 210; x < 990; ++x) {
      const gfx::COLORREF c = picture.GetPixel(x, y);
      if (gfx::GetRValue(c) < 60 && gfx::GetGValue(c) > 60 && gfx::GetGValue(c) < 120 &&
          gfx::GetBValue(c) > 140)
        ++welcomeHeading;
      else if (gfx::GetRValue(c) < 90 && gfx::GetGValue(c) < 90 && gfx::GetBValue(c) < 90)
        ++welcomeText;
    }
  EXPECT_GT(welcomeHeading, 300);
  EXPECT_GT(welcomeText, 1000);

  // F1 over the "Projekte" list (help topic) and help contents (57667) opened the help window (the
  // window on top); each shows its page: dark text on white, and the two pages differ.
  gfx::Bitmap topic, contents;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/help-topic.png", topic)) << output;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/help.png", contents)) << output;
  ASSERT_EQ(std::make_pair(topic.Width(), topic.Height()), std::make_pair(800, 600));
  ASSERT_EQ(std::make_pair(contents.Width(), contents.Height()), std::make_pair(800, 600));
  int topicText = 0, contentsText = 0, differ = 0;
  for (int y = 30; y < 300; ++y)
    for (int x = 5; x < 795; ++x) {
      const gfx::COLORREF a = topic.GetPixel(x, y), b = contents.GetPixel(x, y);
      if (gfx::GetRValue(a) < 90 && gfx::GetGValue(a) < 90) ++topicText;
      if (gfx::GetRValue(b) < 90 && gfx::GetGValue(b) < 90) ++contentsText;
      if (a != b) ++differ;
    }
  EXPECT_GT(topicText, 1500);
  EXPECT_GT(contentsText, 1000);
  EXPECT_GT(differ, 1000);

  // The tree draws its lines and buttons (grey dots left of the storeys' names).
  int treeLines = 0;
  for (int y = 80; y < 190; ++y)
    for (int x = 32; x < 110; ++x)
      if (bench.GetPixel(x, y) == gfx::RGB(160, 160, 160)) ++treeLines;
  EXPECT_GT(treeLines, 20);

  // The form's tabs stand on a framed page round the address fields: right of the splitter a column of
  // the frame's colour runs down the page's height (over 200 pixels).
  int pageEdge = 0;
  for (int x = 234; x < 260 && pageEdge == 0; ++x) {
    int run = 0;
    for (int y = 190; y < 470; ++y) run += bench.GetPixel(x, y) == gfx::RGB(160, 160, 160);
    if (run > 200) pageEdge = x;
  }
  EXPECT_NE(pageEdge, 0);

  // The pictures are those the README names, one a window.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(out + "/pictures"))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"main-window.png", "help-topic.png", "work-bench.png", "help.png",
                                          "about.png", "about-end.png"}));
  std::string readme;
  ASSERT_TRUE(os::ReadFile(std::string(MVK_SOURCE_DIR) + "/README.md", readme));
  for (const std::string& name : names) EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << name;
  // The about box's list went to its last line: the list shows other lines than at first.
  gfx::Bitmap about, aboutEnd;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/about.png", about)) << output;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/about-end.png", aboutEnd)) << output;
  ASSERT_EQ(about.Width(), aboutEnd.Width());
  int listChanged = 0;
  for (int y = 0; y < about.Height(); ++y)
    for (int x = 0; x < about.Width(); ++x)
      if (about.GetPixel(x, y) != aboutEnd.GetPixel(x, y)) ++listChanged;
  EXPECT_GT(listChanged, 500);

  std::string hive;
  ASSERT_TRUE(os::ReadFile(out + "/registry/HKCU.reg", hive));
  EXPECT_NE(hive.find("[HKEY_CURRENT_USER\\Software\\Marvek GmbH\\MarvekBQ13\\Settings]"), std::string::npos);
  EXPECT_NE(hive.find("\"acSsTextHoehe\"=\"3.500000\""), std::string::npos);
  EXPECT_NE(hive.find("\"AppLookStyle\"=\"Marvek_Blue_Style.xml\""), std::string::npos);
}

// The labelled plot in the three network modules (data/demo/labelled-plot.script): the pipes of each
// plotted scheme carry their labels "Nr.<n> DN<dn> <length>m", from the module's label blocks, and no
// label file or block is missing.
TEST(DemoRun, TheLabelledPlotLabelsThePipesInEveryModule) {
  TempDir dir;
  const std::string out = dir.File("labelled");
  const std::string command = std::string("BUILD_DIR='") + MVK_BUILD_DIR + "' JOBS=1 DEMO_SCRIPT='" +
                              MVK_SOURCE_DIR + "/data/demo/labelled-plot.script' bash '" + MVK_SOURCE_DIR +
                              "/tools/run-demo.sh' '" + out + "' 2>&1";
  const std::string output = ProgramRunOutput(command, out);
  ASSERT_NE(output.find("status 0\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("konnte nicht"), std::string::npos) << output;
  // Every step reached the window it was written for: the heating module asks for the boiler's data
  // again before its labelled preview, and each module's drawing was saved.
  EXPECT_EQ(output.find("Dirur: script"), std::string::npos) << output;
  for (const char* key : kNetworkModules) EXPECT_TRUE(os::FileExists(out + "/" + key + ".dxf")) << key;
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils missing";
  const std::regex label("Nr\\.(\\d+) DN(\\d+) (\\d+\\.\\d)m");
  for (const char* key : kNetworkModules) {
    SCOPED_TRACE(key);
    const std::string text = CommandOutput("pdftotext '" + out + "/" + key + ".pdf' - 2>/dev/null");
    const auto labels =
        std::distance(std::sregex_iterator(text.begin(), text.end(), label), std::sregex_iterator());
    EXPECT_GT(labels, 3) << text;
    // The label blocks' own default texts are not drawn, only the values.
    EXPECT_EQ(text.find("TDL"), std::string::npos) << text;
  }
  // The symbol labels show what the calculation gave the labelled components: a draw-off point's flow
  // from the drinking-water master data (1988.tec: "S_76" 0.07 l/s, "S_77" 0.15 l/s, cold and hot
  // alike), an appliance's nominal load from the gas master data (Gas.tec: "X_UWH_V" 24 kW, "X_KWH_V"
  // 28 kW) and the meter's size: 52 kW over the TRGI heating value 8.6 kWh/m³ are 6.05 m³/h, above
  // the 6 m³/h of a G4, so G6.
  const std::multiset<LabelText> potable = LinkedLabelTexts(out + "/PotableDesk.dxf");
  const std::multiset<LabelText> gas = LinkedLabelTexts(out + "/FuelNetDesk.dxf");
  const std::string water = "Trinkwasser_Verbraucher_Handwerker", appliance = "Gas_Verbraucher_Handwerker";
  EXPECT_EQ(potable.count({water, "S_76", "WERT", "0.07 l/s"}), 4u);
  EXPECT_EQ(potable.count({water, "S_77", "WERT", "0.15 l/s"}), 2u);
  EXPECT_EQ(gas.count({appliance, "X_UWH_V", "WERT", "24.0 kW"}), 1u);
  EXPECT_EQ(gas.count({appliance, "X_KWH_V", "WERT", "28.0 kW"}), 1u);
  EXPECT_EQ(gas.count({"mvkGasZaehler", "G_GZE", "GROESSE", "G6"}), 1u);
  // The radiators' labels show the heat output of the scheme's radiator records.
  const std::vector<std::string> radiators =
      AttributeTexts(out + "/HeatingDesk.dxf", "Heizung_Heizkoerper_Handwerker", "WERT");
  EXPECT_EQ(std::multiset<std::string>(radiators.begin(), radiators.end()),
            (std::multiset<std::string>{"800 W", "600 W", "1400 W", "900 W", "700 W"}));
  for (const auto* labels : {&potable, &gas})
    for (const auto& [block, symbol, tag, text] : *labels)
      EXPECT_FALSE(text.empty()) << block << " of " << symbol << ": " << tag;
}

}  // namespace
}  // namespace dirur::test
