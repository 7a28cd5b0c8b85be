/*
 * Tests the labels of pipe segments, from their settings and definition files to the blocks and
 * leader lines placed in a drawing. Settings live in drawing variables under a prefix for the
 * medium, definitions come from label files in a temporary module folder, and both feed the
 * placing of labels. The fixture connects variables, module paths, text layer and message boxes to
 * global access points and undoes the first two afterwards. A segment remembers its label by
 * handle, so the tests follow a label through that handle and then check the position, block name
 * and lines in the drawing. The last test drives the arrow dialog through a scripted host.
 */
#include "NetLabel.h"

#include "CadTestDrawing.h"
#include "EntityUtil.h"
#include "LayerGruppe.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "NetLabelModel.h"
#include "NetModel.h"
#include "PfeilDlg.h"
#include "RegUtil.h"
#include "VxRnModuleExports.h"
#include "os/Clock.h"
#include "os/MessageBox.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <numbers>

namespace {

// The "Texte" group the tests' network container answers with.
mvkNetLayerGruppe& labelTestTextGroup() {
  static mvkNetLayerGruppe group;
  return group;
}

class LabelTestPipe : public mvkNetComponent {
 public:
  // With pipe set to false the component denies being a pipe, which gives a segment that has a
  // component but nothing to label.
  explicit LabelTestPipe(const std::string& h, bool pipe = true) : pipe_(pipe) { handle = h; }
  std::string getDisplayName() const override { return "Rohr"; }
  void resetCalcValues() override {}
  int16_t checkNominalDiameter() override { return 0; }
  bool isRohr() const override { return pipe_; }

 private:
  bool pipe_;
};

class LabelTestSegment : public mvkNetTeilstreckeBase {
 public:
  // A handle whose entity is gone is forgotten here, so a segment with an erased label counts as
  // unlabelled again.
  std::string getPipeLabelText() override {
    if (!label.empty() && !isValidHandle(label)) label.clear();
    return label;
  }
  bool setPipeLabelText(const std::string& handle) override {
    label = handle;
    return true;
  }
  void updateLabelAttributes() override { setBlockAttribute(label, "DN", "DN 20"); }
  // The point is the middle between the first and last vertex of the middle pipe: index 1 of two
  // pipes, index 0 of one. For a line from (0,500) to (1000,500) that is (500,500). Without pipes,
  // or with fewer than two vertices, there is no point.
  bool getLabelPoint(mvkBasePoint3d& point, double& rotation, bool) override {
    if (pipes.empty()) return false;
    std::vector<mvkBasePoint3d> vertices;
    pipes[pipes.size() / 2]->getVertices(vertices);
    if (vertices.size() < 2) return false;
    point.set((vertices.front().x + vertices.back().x) / 2, (vertices.front().y + vertices.back().y) / 2, 0);
    rotation = 0;
    return true;
  }
  // Hands out plain pointers; the segment remains the owner of its pipes.
  void getBauteile(std::vector<mvkNetComponent*>& components) const override {
    components.clear();
    for (const auto& pipe : pipes) components.push_back(pipe.get());
  }

  std::vector<std::unique_ptr<LabelTestPipe>> pipes;
  std::string label;
};

class NetLabels : public CadTestDrawing {
 protected:
  // The base class goes first because layer() below needs the drawing. The module path lies in the
  // temporary folder, so label files are looked up there and not in an installation.
  void SetUp() override {
    CadTestDrawing::SetUp();
    setMarvekVars(&vars);
    setNetMediumKey("TW");
    getModulePaths().initFromPath(dir.path() + "/Cad/Net/Potable_x32.so");
    CRegUtil::setLanguage("DE");
    labelTestTextGroup().automatic = false;
    labelTestTextGroup().layers = {"TW_TEXTE"};
    layer("TW_TEXTE");
  }
  // The variables are a member of this fixture, so the global pointer to them must be cleared
  // before the object goes.
  void TearDown() override {
    getModulePaths() = mvkModulePaths();
    setMarvekVars(nullptr);
    CadTestDrawing::TearDown();
  }

  // A label block of 40 by 10 drawing units centred on its origin.
  void LabelBlock(const std::string& name) {
    cad::ObjectId id = block(name, {});
    append(std::make_unique<cad::Line>(cad::Point3d(-20, -5, 0), cad::Point3d(20, 5, 0)), "0", id);
  }
  void UserBlocks() {
    LabelBlock("TW_TSDefaultL");
    LabelBlock("TW_TSDefaultR");
  }
  // A segment of one pipe along the line.
  std::unique_ptr<LabelTestSegment> Segment(cad::Point3d a, cad::Point3d b) {
    auto segment = std::make_unique<LabelTestSegment>();
    segment->pipes.push_back(std::make_unique<LabelTestPipe>(objectIdToHandle(line("TW_ROHR", a, b))));
    return segment;
  }
  // One visible item is enough for a test that needs definitions but does not look at their
  // content.
  void OneDefinition() {
    label.definitions = std::make_unique<mvkNetLabel::Definitions>();
    auto item = std::make_unique<LabelItem>();
    item->visible = 1;
    item->key = "DN";
    item->textHeight = 2.5f;
    label.definitions->push_back(std::move(item));
  }
  // The centre of a block reference's box.
  mvkBasePoint3d Centre(const std::string& handle) {
    std::vector<mvkBasePoint3d> corners;
    cad::ObjectPointer<cad::BlockReference> ref(handleToObjectId(handle), cad::OpenMode::kForRead);
    // A handle that cannot be opened is recorded as a failure, and the test goes on with a default
    // point instead of using a null pointer.
    EXPECT_TRUE(ref);
    if (!ref) return {};
    const cad::Point3d p = ref->position();
    return {p.x, p.y, 0};  // the test blocks are centred on their origin
  }
  std::vector<cad::ObjectId> Lines(const std::string& layerName) {
    std::vector<cad::ObjectId> found;
    cad::ObjectPointer<cad::BlockTableRecord> ms(db.modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : ms->entityIds()) {
      // Opening an entity of another kind as a line gives an empty pointer, so the loop may run
      // over everything in model space.
      cad::ObjectPointer<cad::Line> l(id, cad::OpenMode::kForRead);
      if (l && l->layer() == layerName) found.push_back(id);
    }
    return found;
  }
  void WriteLabelFile(const std::string& name, const std::string& text) {
    std::filesystem::path path = dir.path() + "/Cad/Net/User-Standards/Labels/" + name;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the line ends exactly as the test wrote them. The leading bytes are the
    // UTF-8 byte order mark, so each file test also shows that the reader copes with one.
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << text;
  }

  TempFolder dir;
  // Declared after dir on purpose: members are initialised in order of declaration, and this one
  // needs the folder's path.
  ostest::EnvVar registry{"MVK_REGISTRY_DIR", (dir.path() + "/registry").c_str()};
  MARVEKVARS vars;
  os::RecordingMessageBoxHost boxes;
  mvkNetLabel label;
};

}  // namespace

// Defined outside the unnamed namespace so that other translation units can link to it. Any name
// but "Texte" finds no group.
mvkNetLayerGruppe* findNetLayerGruppe(const std::string& name) {
  return name == "Texte" ? &labelTestTextGroup() : nullptr;
}

TEST_F(NetLabels, ADrawingWithoutLabelVariablesReadsAndThenHoldsTheDefaults) {
  // Foreign values first, so that the defaults below must come from the load and not from a fresh
  // object.
  label.settings.mode = 7;
  label.settings.blockLeft = "alt";
  label.loadSettings();
  const mvkLabelSettings& s = label.settings;
  EXPECT_EQ(s.mode, 2);
  EXPECT_EQ(s.filter, 0);
  EXPECT_DOUBLE_EQ(s.textHeight, 2.5);
  EXPECT_EQ(s.viewLabels, 0);
  EXPECT_EQ(s.referenceLine, 1);
  EXPECT_EQ(s.userBlock, 1);
  // The joined string is empty only if each of the four is.
  EXPECT_EQ(s.lastSelectedLayer + s.blockLeft + s.blockRight + s.dataKey, "");
  int mode = -1, view = -1;
  double height = 0;
  std::string left = "x";
  // Loading also creates the missing variables. The later getInt and getString calls check just
  // that these exist, which is why they reuse the same targets.
  EXPECT_TRUE(vars.getInt("TW_LABEL_MODE", &mode, kVarsDrawing));
  EXPECT_TRUE(vars.getInt("TW_LABEL_ANSICHTBESCHRIFTEN", &view, kVarsDrawing));
  EXPECT_TRUE(vars.getDouble("RN_LABEL_TEXTHEIGHT", &height, kVarsDrawing));
  EXPECT_TRUE(vars.getString("TW_LABEL_BLOCKL", &left, kVarsDrawing));
  for (const char* name : {"TW_LABEL_BEZUGSLINIE", "TW_LABEL_USERBLOCK", "TW_LABEL_FILTER"})
    EXPECT_TRUE(vars.getInt(name, &mode, kVarsDrawing)) << name;
  for (const char* name : {"TW_LABEL_LASTSELLAYER", "TW_LABEL_BLOCKR", "TW_LABEL_DATAPATH"})
    EXPECT_TRUE(vars.getString(name, &left, kVarsDrawing)) << name;
  // An empty block name stands for the default, made of the medium key and "_TSDefaultL" or
  // "_TSDefaultR". An empty data key falls back to the medium key in the same way.
  EXPECT_EQ(label.getBlockLeft(), "TW_TSDefaultL");
  EXPECT_EQ(label.getBlockRight(), "TW_TSDefaultR");
  EXPECT_EQ(label.getMediumKey(), "TW");

  // The desktop stores a block name; the next command reads it.
  const std::string stored = "Eigen_L";
  vars.setString("TW_LABEL_BLOCKL", &stored, kVarsDrawing, 0);
  label.loadSettings();
  EXPECT_EQ(label.getBlockLeft(), "Eigen_L");

  label.settings.filter = 2;
  label.settings.textHeight = 3.5;
  label.settings.dataKey = "andere";
  label.saveSettings();
  // A second object shares nothing with the first, so the values can only have travelled through
  // the drawing variables.
  mvkNetLabel other;
  other.loadSettings();
  EXPECT_EQ(other.settings.filter, 2);
  EXPECT_DOUBLE_EQ(other.settings.textHeight, 3.5);
  EXPECT_EQ(other.getMediumKey(), "andere");
}

TEST_F(NetLabels, TheDesktopsTextHeightReachesTheLabels) {
  // The overrides do nothing; they are there so that the class can be instantiated and its
  // inherited SetLabelTextHeight called.
  struct LabelTestExports : CVxRnModuleExports {
    bool ChoosePipeSeries(void*, bool, int&, void*) override { return false; }
    int UpdatePipeSettings(void*, int&, int&, std::string&, std::string&) override { return 0; }
    bool ReloadSettings() override { return false; }
    void EditCalcSettings(std::string&) override {}
    void SetCalcSettings(const std::string&) override {}
    void Calculate() override {}
    bool EditLabelSettings() override { return false; }
  } desk;
  // No variable exists yet, so this call has to create it; the second call has to change an
  // existing one.
  desk.SetLabelTextHeight(3.5);
  label.loadSettings();
  EXPECT_DOUBLE_EQ(label.settings.textHeight, 3.5);
  desk.SetLabelTextHeight(1.8);  // the variable exists now
  label.loadSettings();
  EXPECT_DOUBLE_EQ(label.settings.textHeight, 1.8);
}

TEST_F(NetLabels, EachModuleHasItsPrefixAndSharesTheTextHeight) {
  const double height = 5;
  vars.addDouble("RN_LABEL_TEXTHEIGHT", &height, kVarsDrawing);
  setNetMediumKey("HZ");
  // The prefix follows the medium key at the time of the call, so this creates HZ_ variables and
  // no TW_ ones. The text height has the common prefix RN_ and is found under either key.
  label.loadSettings();
  setNetMediumKey("TW");
  int mode = 0;
  EXPECT_TRUE(vars.getInt("HZ_LABEL_MODE", &mode, kVarsDrawing));
  EXPECT_FALSE(vars.getInt("TW_LABEL_MODE", &mode, kVarsDrawing));
  EXPECT_DOUBLE_EQ(label.settings.textHeight, 5);
  setNetMediumKey("HZ");
  EXPECT_EQ(label.getBlockLeft(), "HZ_TSDefaultL");
  EXPECT_EQ(label.getMediumKey(), "HZ");
  setNetMediumKey("TW");
}

TEST_F(NetLabels, ValueFormatsShowFileTextAsItIs) {
  label.definitions = std::make_unique<mvkNetLabel::Definitions>();
  auto add = [&](const char* key, const char* type, int decimals, const char* prefix, const char* suffix,
                 int alignment, std::vector<LabelEinheit> units, int unitIndex) {
    auto item = std::make_unique<LabelItem>();
    item->key = key;
    item->typeName = type;
    item->decimals = decimals;
    item->prefix = prefix;
    item->suffix = suffix;
    item->alignment = alignment;
    item->units = std::move(units);
    item->showUnit = 1;
    item->unitIndex = unitIndex;
    label.definitions->push_back(std::move(item));
  };
  // A format is built as prefix, conversion, unit and suffix. Each "%" from the file is doubled so
  // that it prints as itself, and alignment 1 adds the "-" flag.
  add("L", "double", 1, "", "", 0, {{"m", 1000}}, 0);
  add("LL", "double", 1, "", "", 1, {{"m", 1000}}, 0);
  add("P", "float", 1, "ca. 5% ", "", 0, {{"%", 1}}, 0);
  add("S", "int", 0, "", "%%", 0, {}, 0);
  add("X", "xyz", 0, "", "", 0, {}, 0);
  // The unit index 3 points past the single unit, so no unit is shown and the caller's factor is
  // left alone.
  add("U", "long", 0, "", "", 0, {{"mm", 1}}, 3);

  struct Case {
    const char* key;
    const char* format;
    double factor;
    double value;
    const char* shown;
  };
  // The factor is only handed back; formatLabelValue does not apply it, so 0.25 stays in its unit.
  // 0.25 and 1.25 are exact ties in binary and go to the even digit, giving 0.2 and 1.2. "%d" cuts
  // 42.7 to 42, and an unknown type falls back to "%s", which prints 2.5 as text.
  const Case cases[] = {{"L", "%.1f m", 1000, 0.25, "0.2 m"},
                        {"LL", "%-.1f m", 1000, 1.25, "1.2 m"},
                        {"P", "ca. 5%% %.1f %%", 1, 12.34, "ca. 5% 12.3 %"},
                        {"S", "%d%%", -1, 42.7, "42%"},
                        {"X", "%s", -1, 2.5, "2.5"},
                        {"U", "%ld", -1, 7, "7"}};
  for (const Case& c : cases) {
    std::string format;
    // No unit here has the factor -1, so a value that was not set can be told from one that was.
    double factor = -1;
    EXPECT_TRUE(label.formatValue(c.key, format, &factor)) << c.key;
    EXPECT_EQ(format, c.format) << c.key;
    EXPECT_DOUBLE_EQ(factor, c.factor) << c.key;
    std::string shown;
    EXPECT_TRUE(formatLabelValue(format, c.value, shown)) << c.key;
    EXPECT_EQ(shown, c.shown) << c.key;
  }
  std::string format = "alt";
  EXPECT_FALSE(label.formatValue("fehlt", format, nullptr));
  // An unknown key still leaves a usable format although the call returns false. Without any
  // definitions the format becomes empty.
  EXPECT_EQ(format, "%s");
  std::string shown;
  EXPECT_TRUE(formatLabelValue("%s", std::string("Kupfer"), shown));
  EXPECT_EQ(shown, "Kupfer");
  label.definitions.reset();
  EXPECT_FALSE(label.formatValue("L", format, nullptr));
  EXPECT_EQ(format, "");
}

// A second conversion, a width taken from an argument or "%n" would make a printf function read or
// write through arguments that were never passed. Text without any conversion is refused too, and
// the output is emptied rather than left with its old content.
TEST(NetLabelFormat, AnythingButTheOneBuiltConversionIsRefused) {
  for (const char* format :
       {"%n", "%s%s", "%x", "%*d", "%", "%5d", "%.f", "%.1234f", "%ls", "text", "%-.2q"}) {
    std::string out = "x";
    EXPECT_FALSE(formatLabelValue(format, 1.0, out)) << format;
    EXPECT_EQ(out, "") << format;
    EXPECT_FALSE(formatLabelValue(format, std::string("%s%n"), out)) << format;
  }
  std::string out;
  // The number has 301 digits before the point and 99 after it, so with the point it takes 401
  // characters, more than a small fixed buffer would hold.
  EXPECT_TRUE(formatLabelValue("%%%.99f%%", 1e300, out));  // a long number, no overflow
  EXPECT_EQ(out.front(), '%');
  // The precision counts bytes, and "Ü" takes two of them in UTF-8, so 2 keeps exactly that
  // letter.
  EXPECT_TRUE(formatLabelValue("%.2s", std::string("Übergang"), out));
  EXPECT_EQ(out, "Ü");  // whole characters only
}

TEST_F(NetLabels, LabelFilesGiveOneDefinitionPerLineInFileOrder) {
  // The data lines are split at colons. The units are a comma list of name and factor in pairs, so
  // "mm,1000,m,1" gives two units, and "2,5" is a height with a decimal comma. The file is found
  // even though the program asks for "tw.label" in lower case.
  WriteLabelFile("TW.label",
                 "[Beschriftung]\r\nDATAVERSION:2\r\n[Beschrifterdaten]\r\n"
                 "Z:1:double:DN:DN:mm,1000,m,1:1:1:1:DN ::2:2,5:3:VONBLOCK:\r\n"
                 "A:0:int:Anzahl:ANZ\r\n"
                 "Z:1:CString:?:TXT:::::::1:::TEXTE\r\n"
                 "[ENDE_Beschrifterdaten]\r\n[ENDE_Beschriftung]\r\n");
  ASSERT_EQ(label.loadLabelDefinitions(), 1);
  EXPECT_TRUE(boxes.boxes.empty());
  ASSERT_EQ(label.definitions->size(), 3u);
  const LabelItem& dn = *(*label.definitions)[0];
  EXPECT_EQ(dn.key, "DN");
  ASSERT_EQ(dn.units.size(), 2u);
  EXPECT_EQ(dn.units[0].name, "mm");
  EXPECT_DOUBLE_EQ(dn.units[0].factor, 1000);
  EXPECT_EQ(dn.units[1].name, "m");
  EXPECT_EQ(dn.hasUnits, 1);
  EXPECT_EQ(dn.prefix, "DN ");
  EXPECT_EQ(dn.alignment, 2);
  EXPECT_FLOAT_EQ(dn.textHeight, 2.5f);
  EXPECT_EQ(dn.colour, 3);
  std::string format;
  double factor = -1;
  label.formatValue("DN", format, &factor);
  // The second unit is the selected one: its name "m" ends the format and its factor 1 comes back.
  // The prefix keeps the blank from the file.
  EXPECT_EQ(format, "DN %.1f m");
  EXPECT_DOUBLE_EQ(factor, 1);

  const LabelItem& count = *(*label.definitions)[1];  // four fields: the rest empty, not the defaults
  EXPECT_EQ(count.key, "ANZ");
  EXPECT_FLOAT_EQ(count.textHeight, 0);
  EXPECT_EQ(count.colour, 0);
  EXPECT_EQ(count.layer, "");
  EXPECT_EQ(count.hasUnits, 0);
  const LabelItem& text = *(*label.definitions)[2];  // "?" keeps the default
  EXPECT_EQ(text.text, "");
  EXPECT_FLOAT_EQ(text.textHeight, 0);
  EXPECT_EQ(text.layer, "TEXTE");
}

TEST_F(NetLabels, AMissingLabelFileFallsBackToAnotherOfTheFolder) {
  WriteLabelFile("Andere.label",
                 "[X]\nDATAVERSION:1\n[Beschrifterdaten]\nA:1:int:T:K\n[ENDE_Beschrifterdaten]\n[ENDE_X]\n");
  // The load succeeds with the other file but tells the user about the missing one first. The name
  // of the file used becomes the data key, in lower case, so getMediumKey no longer answers with
  // the key of the module.
  ASSERT_EQ(label.loadLabelDefinitions(), 1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // The folders as installed (a case-sensitive file system shows them so), the file name in lower case.
  const std::string expected = dir.path() + "/Cad/Net/User-Standards/Labels/tw.label";
  EXPECT_EQ(boxes.boxes[0].text, "Datei " + expected + "\nkonnte nicht geöffnet werden!");
  EXPECT_EQ(boxes.boxes[0].Icon(), os::MB_ICONINFORMATION);
  EXPECT_EQ(label.settings.dataKey, "andere");
  EXPECT_EQ(label.getMediumKey(), "andere");
  ASSERT_EQ(label.definitions->size(), 1u);
  EXPECT_EQ((*label.definitions)[0]->key, "K");
}

TEST_F(NetLabels, RefusedLabelFilesKeepTheDefinitionsReadBefore) {
  // The cases build on each other: each starts with the definitions the one before left. A file
  // without a data section changes nothing, whereas an empty section clears the list, so that case
  // has to come last.
  OneDefinition();
  const std::string path = dir.path() + "/Cad/Net/User-Standards/Labels/tw.label";
  struct Case {
    const char* file;  // null: no file at all
    int result;
    std::vector<std::string> messages;
    size_t definitions;
  };
  const Case cases[] = {
      // No file at all: one message, naming the file.
      {nullptr, 0, {"Datei " + path + "\nkonnte nicht geöffnet werden!"}, 1},
      {"[X]\n[Beschrifterdaten]\nA:1\n[ENDE_Beschrifterdaten]\n[ENDE_X]\n",
       0,
       {"Datei konnte nicht geöffnet werden!\n" + path},
       1},
      {"[X]\nDATAVERSION:1\n[ENDE_X]\n", 1, {}, 1},
      {"[X]\nDATAVERSION:1\n[Beschrifterdaten]\n[ENDE_Beschrifterdaten]\n[ENDE_X]\n",
       0,
       {"Datei enthält keine Beschriftungsdaten!\n" + path},
       0},
  };
  for (const Case& c : cases) {
    const std::string name = c.file ? c.file : "none";
    // The whole folder goes, or the search for another label file would find the one from the
    // previous case.
    std::filesystem::remove_all(dir.path() + "/Cad");
    if (c.file) WriteLabelFile("TW.label", c.file);
    boxes.boxes.clear();
    EXPECT_EQ(label.loadLabelDefinitions(), c.result) << name;
    std::vector<std::string> shown;
    for (const os::MessageBoxRequest& box : boxes.boxes) shown.push_back(box.text);
    EXPECT_EQ(shown, c.messages) << name;
    ASSERT_TRUE(label.definitions) << name;
    EXPECT_EQ(label.definitions->size(), c.definitions) << name;
  }
}

TEST_F(NetLabels, GeneratedBlocksStackTheirVisibleItems) {
  const std::time_t utc = 1709805600;  // 2024-03-07 10:00:00 UTC
  // The clock is fixed because the block names carry the time down to the millisecond: the 123
  // added here is the last part of both names.
  os::FixedClock clock(static_cast<int64_t>(utc) * 1000 + 123);
  label.settings.lastSelectedLayer = "TW_TEXTE";
  label.definitions = std::make_unique<mvkNetLabel::Definitions>();
  for (int i = 0; i < 4; ++i) {
    auto item = std::make_unique<LabelItem>();
    // Item 1 is hidden. Its key must be missing below, and the others must close up without a gap.
    item->visible = i != 1;
    item->key = "K" + std::to_string(i);
    item->textHeight = 2.5f;
    item->alignment = 3;
    // "VONBLOCK" is not a layer of its own but stands for the last selected layer, here TW_TEXTE.
    item->layer = i == 3 ? "EIGEN" : "VONBLOCK";
    label.definitions->push_back(std::move(item));
  }
  layer("EIGEN");
  std::string left, right;
  label.buildLabelBlock(left, false);
  label.buildLabelBlock(right, true);
  EXPECT_EQ(left, "LEFTLABEL_2024_3_7_10_0_0_123");
  EXPECT_EQ(right, "RIGHTLABEL_2024_3_7_10_0_0_123");
  // The same items go into both blocks. With alignment 3 the side decides: the left block gets
  // right-aligned text (mode 2) and the right one left-aligned text (mode 0).
  for (const auto& [name, mode] : {std::pair{left, 2}, std::pair{right, 0}}) {
    cad::ObjectId id;
    {
      cad::ObjectPointer<cad::SymbolTable> blocks(db.blockTableId(), cad::OpenMode::kForRead);
      ASSERT_EQ(blocks->getAt(name, id), cad::eOk);
    }
    cad::ObjectPointer<cad::BlockTableRecord> block(id, cad::OpenMode::kForRead);
    std::vector<double> ys;
    std::vector<std::string> tags, layers;
    for (cad::ObjectId e : block->entityIds()) {
      cad::ObjectPointer<cad::AttributeDefinition> def(e, cad::OpenMode::kForRead);
      ASSERT_TRUE(def);
      ys.push_back(def->position().y);
      tags.push_back(def->tag());
      layers.push_back(def->layer());
      EXPECT_EQ(def->horizontalMode(), mode);
    }
    ASSERT_EQ(ys.size(), 3u);
    // A row is 1.3 times the text height, 3.25 for 2.5. Three rows take 9.75, so the first lies at
    // half of that, 4.875, and each following one 3.25 lower.
    EXPECT_NEAR(ys[0], 4.875, 1e-9);
    EXPECT_NEAR(ys[1], 1.625, 1e-9);
    EXPECT_NEAR(ys[2], -1.625, 1e-9);
    EXPECT_EQ(tags, (std::vector<std::string>{"K0", "K2", "K3"}));
    EXPECT_EQ(layers, (std::vector<std::string>{"TW_TEXTE", "TW_TEXTE", "EIGEN"}));
  }
}

TEST_F(NetLabels, RemovingALabelTakesItsLeaderLinesAndNothingElse) {
  UserBlocks();
  cad::ObjectId blockId;
  {
    cad::ObjectPointer<cad::SymbolTable> blocks(db.blockTableId(), cad::OpenMode::kForRead);
    blocks->getAt("TW_TSDefaultR", blockId);
  }
  const std::string handle = objectIdToHandle(insert(blockId, {100, 100, 0}));
  cad::ObjectId leader = line("TW_TEXTE", {100.5, 99.5, 0}, {0, 0, 0});
  cad::ObjectId endsNear = line("TW_TEXTE", {0, 0, 0}, {99.2, 100.9, 0});
  cad::ObjectId otherLayer = line("TW_ROHR", {100, 100, 0}, {0, 0, 0});
  cad::ObjectId far = line("TW_TEXTE", {102, 100, 0}, {0, 0, 0});
  label.removeLabel(handle);
  EXPECT_FALSE(isValidHandle(handle));
  EXPECT_TRUE(leader.isErased());
  EXPECT_TRUE(endsNear.isErased());
  EXPECT_FALSE(otherLayer.isErased());
  EXPECT_FALSE(far.isErased());
  label.removeLabel(objectIdToHandle(far));  // no block reference: nothing happens
  EXPECT_FALSE(far.isErased());
}

TEST_F(NetLabels, AHorizontalPipeInEmptySpaceGetsTheRightBlockJustAbove) {
  UserBlocks();
  // Something else in the drawing: alone, the pipe's box would be the drawing's frame.
  line("0", {3000, 3000, 0}, {3010, 3000, 0});
  label.settings.lastSelectedLayer = "TW_TEXTE";
  auto segment = Segment({0, 0, 0}, {1000, 0, 0});
  // The segment list is passed as plain pointers; the new label's handle is stored in the segment,
  // where the checks below pick it up.
  label.labelSegmentsLayout("TW_TSDefaultL", "TW_TSDefaultR", {0, 0, 1}, 1.0, 0, {segment.get()});
  ASSERT_FALSE(segment->label.empty());
  EXPECT_EQ(getEntityBlockName(segment->label), "TW_TSDefaultR");
  // The cell above the sample next to the middle (x 523.8 lies in the cell centred on x 500).
  const mvkBasePoint3d centre = Centre(segment->label);
  EXPECT_NEAR(centre.x, 500, 1e-9);
  EXPECT_NEAR(centre.y, 50, 1e-9);
  EXPECT_EQ(segment->labelled, 0);
  std::string dn;
  EXPECT_TRUE(getBlockAttribute(segment->label, "DN", dn) || dn.empty());
  // The leader from the label to the pipe.
  bool leader = false;
  for (cad::ObjectId id : Lines("TW_TEXTE")) {
    cad::ObjectPointer<cad::Line> l(id, cad::OpenMode::kForRead);
    // The leader runs straight down from the block's centre to the pipe at the same x, not to the
    // sample at 523.8.
    if (l->startPoint() == cad::Point3d(500, 50, 0)) {
      leader = true;
      EXPECT_EQ(l->endPoint(), cad::Point3d(500, 0, 0));
    }
  }
  EXPECT_TRUE(leader);
  // Labelled again with a stray entity 10 km away: the old label and its leader go, the new one lies
  // where the first lay.
  const std::string first = segment->label;
  // The far entity stretches the drawing's extents enormously. The place found must not depend on
  // them.
  line("0", {1e7, 1e7, 0}, {1e7 + 10, 1e7, 0});
  label.labelSegmentsLayout("TW_TSDefaultL", "TW_TSDefaultR", {0, 0, 1}, 1.0, 0, {segment.get()});
  EXPECT_FALSE(isValidHandle(first));
  ASSERT_NE(segment->label, first);
  const mvkBasePoint3d again = Centre(segment->label);
  EXPECT_NEAR(again.x, 500, 1e-9);
  EXPECT_NEAR(again.y, 50, 1e-9);
  int leaders = 0;
  for (cad::ObjectId id : Lines("TW_TEXTE"))
    if (cad::ObjectPointer<cad::Line>(id, cad::OpenMode::kForRead)->endPoint() == cad::Point3d(500, 0, 0))
      ++leaders;
  // Exactly one line may end at this point: a second would be the leader of the label that was
  // replaced.
  EXPECT_EQ(leaders, 1);
}

TEST_F(NetLabels, EntitiesBeyondEveryNumberAreLeftOut) {
  UserBlocks();
  line("0", {3000, 3000, 0}, {3010, 3000, 0});
  // Infinity and NaN would spoil every minimum and maximum they enter. Such entities must drop out
  // singly: the broken segment stays unlabelled and the good one gets the same place as in a clean
  // drawing.
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  line("0", {0, 0, 0}, {inf, 0, 0});
  line("0", {nan, 5, 0}, {10, nan, 0});
  auto broken = Segment({nan, 0, 0}, {5, inf, 0});
  auto segment = Segment({0, 0, 0}, {1000, 0, 0});
  label.labelSegmentsLayout("TW_TSDefaultL", "TW_TSDefaultR", {0, 0, 1}, 1.0, 0,
                            {broken.get(), segment.get()});
  EXPECT_TRUE(broken->label.empty());
  ASSERT_FALSE(segment->label.empty());
  const mvkBasePoint3d centre = Centre(segment->label);
  EXPECT_NEAR(centre.x, 500, 1e-9);
  EXPECT_NEAR(centre.y, 50, 1e-9);
}

TEST_F(NetLabels, AFrameAroundEverythingIsNoObstacle) {
  UserBlocks();
  // The frame's box encloses the pipe and its surroundings. Counted as an obstacle it would leave
  // no free place, and the label would end up on the pipe at y = 0 instead of 50.
  cad::ObjectId frame = block("RAHMEN", {});
  auto outline = std::make_unique<cad::Polyline>();
  for (auto [x, y] : {std::pair{-500.0, -500.0}, {1500.0, -500.0}, {1500.0, 500.0}, {-500.0, 500.0}})
    outline->addVertexAt(outline->numVerts(), {x, y});
  outline->setClosed(true);
  append(std::move(outline), "0", frame);
  insert(frame);
  auto segment = Segment({0, 0, 0}, {1000, 0, 0});
  label.labelSegmentsLayout("TW_TSDefaultL", "TW_TSDefaultR", {0, 0, 1}, 1.0, 0, {segment.get()});
  const mvkBasePoint3d centre = Centre(segment->label);
  EXPECT_NEAR(centre.x, 500, 1e-9);
  EXPECT_NEAR(centre.y, 50, 1e-9);
}

TEST_F(NetLabels, WithoutAFreePlaceTheLabelCoversTheMiddleOfTheLongestPiece) {
  UserBlocks();
  // 321 lines, 25 units apart from y = -4000 to 4000 and reaching far beyond both ends of the
  // pipe, so the search finds no room on either side.
  for (int i = 0; i <= 320; ++i) line("0", {-4000, -4000.0 + 25 * i, 0}, {5000, -4000.0 + 25 * i, 0});
  auto segment = std::make_unique<LabelTestSegment>();
  cad::ObjectId pipe = line("TW_ROHR", {0, 0, 0}, {1000, 0, 0});
  // A pipe without length comes first, so the label must go by the longest piece and not by the
  // first one.
  segment->pipes.push_back(
      std::make_unique<LabelTestPipe>(objectIdToHandle(line("TW_ROHR", {0, 0, 0}, {0, 0, 0}))));
  segment->pipes.push_back(std::make_unique<LabelTestPipe>(objectIdToHandle(pipe)));
  auto empty = std::make_unique<LabelTestSegment>();  // no pipes: no label
  empty->pipes.push_back(std::make_unique<LabelTestPipe>(objectIdToHandle(line("0")), false));
  label.labelSegmentsLayout("TW_TSDefaultL", "TW_TSDefaultR", {0, 0, 1}, 1.0, 0,
                            {empty.get(), segment.get()});
  ASSERT_FALSE(segment->label.empty());
  EXPECT_EQ(getEntityBlockName(segment->label), "TW_TSDefaultR");
  const mvkBasePoint3d centre = Centre(segment->label);
  EXPECT_NEAR(centre.x, 500, 1e-9);
  EXPECT_NEAR(centre.y, 0, 1e-9);
  EXPECT_TRUE(empty->label.empty());
}

TEST_F(NetLabels, TheSideOfAPickedDirection) {
  // The angle is changed in place. When the label reads from the left it is turned by half a
  // circle, down or up so that it stays within 0 to 2 pi: pi becomes 0 and 0.52 pi becomes 1.52
  // pi. Straight up (0.5 pi) still counts as right, straight down (1.5 pi) as left.
  struct Case {
    double angle;
    bool left;
    double rotation;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {{0.5 * pi, false, 0.5 * pi}, {pi, true, 0},
                        {1.5 * pi, true, 0.5 * pi},  {0.52 * pi, true, 1.52 * pi},
                        {1.6 * pi, false, 1.6 * pi}, {0, false, 0}};
  for (const Case& c : cases) {
    double angle = c.angle;
    EXPECT_EQ(labelReadsFromLeft(angle), c.left) << c.angle;
    EXPECT_NEAR(angle, c.rotation, 1e-12) << c.angle;
  }
}

TEST_F(NetLabels, TheCommandWithoutDefinitionsOnlyClearsTheMarkers) {
  UserBlocks();
  cad::ObjectId marker = line("REPORTFEHLER");
  cad::ObjectId report = line("Report");
  cad::ObjectId other = line("TW_ROHR");
  auto segment = Segment({0, 0, 0}, {1000, 0, 0});
  label.settings.mode = 0;
  // The markers on the layers REPORTFEHLER and Report go even though the fixture's label has no
  // definitions and no label is placed; lines on other layers stay.
  label.placeLabels({segment.get()}, {});
  EXPECT_TRUE(marker.isErased());
  EXPECT_TRUE(report.isErased());
  EXPECT_FALSE(other.isErased());
  EXPECT_TRUE(segment->label.empty());
}

TEST_F(NetLabels, ModeZeroWithFilterTwoLabelsOnlyUnlabelledSegments) {
  UserBlocks();
  OneDefinition();
  const int simple = 2;
  vars.addInt("MCDB_ZEICHNUNGSTYP", &simple, kVarsDrawing);
  auto labelled = Segment({0, 0, 0}, {1000, 0, 0});
  auto bare = Segment({0, 500, 0}, {1000, 500, 0});
  cad::ObjectId blockId;
  {
    cad::ObjectPointer<cad::SymbolTable> blocks(db.blockTableId(), cad::OpenMode::kForRead);
    blocks->getAt("TW_TSDefaultL", blockId);
  }
  // This has to be a real block reference: getPipeLabelText would forget an invalid handle, and
  // the segment would then count as unlabelled.
  const std::string existing = objectIdToHandle(insert(blockId, {500, 0, 0}));
  labelled->label = existing;
  label.settings.mode = 0;
  label.settings.filter = 2;
  label.settings.textHeight = 1;
  label.placeLabels({labelled.get(), bare.get()}, {});
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(labelled->label, existing);
  EXPECT_TRUE(isValidHandle(existing));
  ASSERT_FALSE(bare->label.empty());
  EXPECT_EQ(getEntityBlockName(bare->label), "TW_TSDefaultL");
  // In this mode there is no search for free space: the label sits on the segment's own label
  // point, halfway along the pipe at (500,500), and not beside it.
  const mvkBasePoint3d at = Centre(bare->label);
  EXPECT_NEAR(at.x, 500, 1e-9);
  EXPECT_NEAR(at.y, 500, 1e-9);
}

TEST_F(NetLabels, MissingUserBlocksEndTheCommand) {
  OneDefinition();
  // The right block exists, so the left one alone decides the outcome.
  LabelBlock("TW_TSDefaultR");
  auto segment = Segment({0, 0, 0}, {1000, 0, 0});
  label.settings.mode = 0;
  // A name beginning with "*" belongs to an anonymous block. The command ends without a message,
  // while an ordinary missing name below is reported with the path where its file was expected.
  label.settings.blockLeft = "*U7";
  label.placeLabels({segment.get()}, {});
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(segment->label.empty());

  label.settings.blockLeft = "FEHLT_L";
  label.placeLabels({segment.get()}, {});
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Die Datei konnte nicht geladen werden!\n" +
                                     getModulePaths().userStandardsFolder + "Labels/FEHLT_L");
  EXPECT_TRUE(segment->label.empty());
}

TEST_F(NetLabels, TheArrowDialogShowsAnOversizedArrowAsTwentyAndItsSpinsStepWithinTheirRanges) {
  initLanguage(0, "de");
  mvkPfeilEinstellung* arrows = mvkPfeilEinstellung::getInstance();
  const int stored = 60;
  vars.addInt("PFEILGROESSE", &stored, kVarsConfig);
  ui::ScriptedHost host;
  std::string shownSize, shownDelay, steppedSize, steppedDelay, sizeAtTop;
  // A click near the upper edge steps up, one near the lower edge down. The messages are pumped so
  // that the edit field is up to date before it is read.
  auto clickArrow = [](ui::HWND spin, bool up) {
    ui::RECT r;
    ui::GetClientRect(spin, r);
    ui::ClickAt(spin, ui::POINT{r.right / 2, up ? 1 : r.bottom - 1});
    ui::PumpMessages();
  };
  // The script runs while the dialog is open inside editArrowSettings, so it must be queued before
  // that call. It only collects texts; they are compared once the dialog is closed.
  host.Then([&](ui::HWND modal) {
    ui::HWND sizeEdit = ui::GetDlgItem(modal, 21162), delayEdit = ui::GetDlgItem(modal, 1093);
    ui::HWND sizeSpin = ui::GetDlgItem(modal, 1388), delaySpin = ui::GetDlgItem(modal, 1389);
    shownSize = ui::GetWindowText(sizeEdit);
    shownDelay = ui::GetWindowText(delayEdit);
    clickArrow(sizeSpin, true);
    clickArrow(delaySpin, false);
    steppedSize = ui::GetWindowText(sizeEdit);
    steppedDelay = ui::GetWindowText(delayEdit);
    // The size stops at the top of its range.
    ui::SetWindowText(sizeEdit, "49");
    // The first click takes 49 to 50, the other two must have no effect. One step down then gives
    // the 49 that OK stores.
    for (int i = 0; i < 3; ++i) clickArrow(sizeSpin, true);
    sizeAtTop = ui::GetWindowText(sizeEdit);
    clickArrow(sizeSpin, false);
    // Without this click the modal dialog would stay open and editArrowSettings would not return.
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  // The stored 60 is above the range of the field, so the dialog opens with 20 and not with the
  // nearest limit, 50.
  editArrowSettings(nullptr);
  EXPECT_EQ(shownSize, "20");
  EXPECT_EQ(shownDelay, "10");
  EXPECT_EQ(steppedSize, "21");
  EXPECT_EQ(steppedDelay, "9");
  EXPECT_EQ(sizeAtTop, "50");
  EXPECT_EQ(arrows->size, 49);
  EXPECT_EQ(arrows->delay, 9);
  int saved = 0;
  EXPECT_TRUE(vars.getInt("PFEILGROESSE", &saved, kVarsConfig));
  EXPECT_EQ(saved, 49);
}
