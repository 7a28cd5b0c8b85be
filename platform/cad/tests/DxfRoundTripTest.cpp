#include "DrawingFixture.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

using namespace cad;
using fixture::TempDir;

// The first line where two DXF texts differ, with its neighbours; empty when they are equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream sa(a), sb(b);
  std::string la, lb;
  std::vector<std::string> before;
  for (int line = 1;; ++line) {
    bool ea = !std::getline(sa, la), eb = !std::getline(sb, lb);
    if (ea && eb) return {};
    if (ea != eb || la != lb) {
      std::string context;
      for (const std::string& l : before) context += l + "|";
      return "line " + std::to_string(line) + ": '" + la + "' vs '" + lb + "' after " + context;
    }
    before.push_back(la);
    if (before.size() > 12) before.erase(before.begin());
  }
}

TEST(DxfRoundTrip, EverythingComesBackWithTheSameHandles) {
  TempDir dir;
  Database db;
  fixture::BuildFullDrawing(db);
  std::string path = dir / "full.dxf";
  ASSERT_EQ(db.saveAsDxf(path), eOk);

  Database back(false);
  ASSERT_EQ(back.readDxfFile(path), eOk);
  // Writing the read drawing again gives the very same file: nothing lost, nothing renamed.
  EXPECT_EQ(FirstDifference(back.dxfText(), db.dxfText()), "");
  EXPECT_EQ(back.handseed(), db.handseed());

  // Every object of the original is there under its handle, of the same kind.
  for (const auto& [h, slot] : db.slots()) {
    if (slot->erased || !slot->object) continue;
    ObjectId id = back.findHandle(Handle(h));
    ASSERT_FALSE(id.isNull()) << Handle(h).text();
    EXPECT_STREQ(id.slot()->object->dxfName(), slot->object->dxfName()) << Handle(h).text();
  }

  // Some values through the interface.
  ObjectPointer<BlockTableRecord> ms(back.modelSpaceId(), OpenMode::kForRead);
  std::vector<ObjectId> ids = ms->entityIds();
  ASSERT_EQ(ids.size(), 10u);
  ObjectPointer<Line> line(ids[0], OpenMode::kForRead);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->layer(), "Pipes");
  EXPECT_EQ(line->endPoint(), Point3d(10, 5.5, 0.25));
  EXPECT_EQ(line->lineWeight(), 35);
  ResBufPtr xd = line->xData("MVK_DATA");
  std::vector<ResItem> items = itemsFromChain(xd.get());
  ASSERT_EQ(items.size(), 16u);
  EXPECT_EQ(items[1].value, Value(std::string("Leitung Ä")));
  EXPECT_EQ(items[4].value, Value(Bytes{0x01, 0xAB, 0x00, 0xFF}));
  EXPECT_EQ(items[8].value, Value(Point3d(4, 5, 6)));
  EXPECT_EQ(items[15].value, Value(int32_t(70000)));
  ObjectPointer<DbDictionary> xdict(line->extensionDictionary(), OpenMode::kForRead);
  ASSERT_TRUE(xdict);
  EXPECT_TRUE(xdict->isTreatElementsAsHard());
  ObjectId xrId;
  ASSERT_EQ(xdict->getAt("MVK_X", xrId), eOk);
  ObjectPointer<Xrecord> xr(xrId, OpenMode::kForRead);
  ASSERT_EQ(xr->items().size(), 9u);
  EXPECT_EQ(xr->items()[5].value, Value(int64_t(1) << 40));
  EXPECT_EQ(xr->items()[8].value, Value(ids[0]));

  ObjectPointer<BlockReference> ref(ids[9], OpenMode::kForRead);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->blockName(), "VALVE");
  EXPECT_EQ(ref->attributeIds().size(), 3u);
  std::string dyn;
  std::vector<DynBlockProperty> props;
  ASSERT_TRUE(getDynamicBlockData(*ref.get(), dyn, props));
  EXPECT_EQ(dyn, "SYM_DYN");
  ASSERT_EQ(props.size(), 2u);
  EXPECT_EQ(props[0].value.value, Value(12.5));

  ObjectPointer<DbDictionary> nod(back.namedObjectsDictionaryId(), OpenMode::kForRead);
  ObjectId outerId, innerId, deepId;
  ASSERT_EQ(nod->getAt("MVK_SETTINGS", outerId), eOk);
  ObjectPointer<DbDictionary> outer(outerId, OpenMode::kForRead);
  EXPECT_TRUE(outer->isTreatElementsAsHard());
  ASSERT_EQ(outer->getAt("inner", innerId), eOk);
  ObjectPointer<DbDictionary> inner(innerId, OpenMode::kForRead);
  EXPECT_FALSE(inner->isTreatElementsAsHard());
  EXPECT_EQ(inner->getAt("DEEP", deepId), eOk);

  ObjectPointer<BlockTableRecord> ps(back.paperSpaceId(), OpenMode::kForRead);
  EXPECT_EQ(ps->entityIds().size(), 1u);
}

// Result-buffer lists stored as they are in an xrecord (points, texts and short integers by their
// result types) come back from the file; the reader refused the codes its own writer wrote.
TEST(DxfRoundTrip, ResultBufferTypesInXrecordsComeBack) {
  TempDir dir;
  Database db;
  ObjectId xrId;
  {
    ObjectPointer<DbDictionary> nod(db.namedObjectsDictionaryId(), OpenMode::kForWrite);
    auto rec = std::make_unique<Xrecord>();
    ASSERT_EQ(rec->setFromRbChain(fixture::Chain({{RT3DPOINT, Point3d(-8109.5, -2025, 0)},
                                                  {RT3DPOINT, Point3d(18624.25, 18025, 1.5)},
                                                  {RTSTR, std::string("Schema")},
                                                  {RTSHORT, int16_t(1)},
                                                  {RTPOINT, Point3d(3, 4, 0)},
                                                  {RTREAL, 0.5},
                                                  {RTLONG, int32_t(70000)}})
                                      .get()),
              eOk);
    ASSERT_EQ(nod->setAt("SchemeExtents", std::move(rec), xrId), eOk);
  }
  const std::string path = dir / "extents.dxf";
  ASSERT_EQ(db.saveAsDxf(path), eOk);
  Database back(false);
  ASSERT_EQ(back.readDxfFile(path), eOk);
  ObjectPointer<Xrecord> xr(back.findHandle(xrId.handle()), OpenMode::kForRead);
  ASSERT_TRUE(xr);
  ObjectPointer<Xrecord> original(xrId, OpenMode::kForRead);
  ASSERT_EQ(xr->items().size(), original->items().size());
  for (size_t i = 0; i < xr->items().size(); ++i) {
    EXPECT_EQ(xr->items()[i].restype, original->items()[i].restype) << i;
    EXPECT_EQ(xr->items()[i].value, original->items()[i].value) << i;
  }
}

// A file of before the standard style, material and plot dictionaries reads as it is: nothing is added,
// and it is written back byte for byte.
TEST(DxfRoundTrip, EarlierFilesGetNoStandardObjects) {
  std::string stored;
  ASSERT_TRUE(os::ReadFile(MVK_TEST_DATA_DIR "/full_before.dxf", stored));
  Database db(false);
  ASSERT_EQ(db.readDxfText(stored), eOk);
  ObjectPointer<DbDictionary> nod(db.namedObjectsDictionaryId(), OpenMode::kForRead);
  ASSERT_TRUE(nod);
  for (const char* key : {"ACAD_MATERIAL", "ACAD_MLINESTYLE", "ACAD_PLOTSTYLENAME"})
    EXPECT_FALSE(nod->has(key));
  EXPECT_EQ(db.dxfText(), stored);
}

// A new drawing has what other readers expect of every file, and the layer of definition points does
// not plot.
TEST(DxfRoundTrip, NewDrawingsHaveTheStandardObjects) {
  Database db;
  ObjectPointer<DbDictionary> nod(db.namedObjectsDictionaryId(), OpenMode::kForRead);
  ASSERT_TRUE(nod);
  const std::pair<const char*, std::vector<const char*>> expected[] = {
      {"ACAD_COLOR", {}},
      {"ACAD_PLOTSETTINGS", {}},
      {"ACAD_SCALELIST", {}},
      {"ACAD_TABLESTYLE", {}},
      {"ACAD_VISUALSTYLE", {}},
      {"ACAD_MATERIAL", {"ByBlock", "ByLayer", "Global"}},
      {"ACAD_MLINESTYLE", {"Standard"}},
      {"ACAD_MLEADERSTYLE", {"Standard"}}};
  for (const auto& [key, entries] : expected) {
    ObjectId id;
    ASSERT_EQ(nod->getAt(key, id), eOk) << key;
    ObjectPointer<DbDictionary> dict(id, OpenMode::kForRead);
    ASSERT_TRUE(dict) << key;
    ASSERT_EQ(dict->numEntries(), entries.size()) << key;
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(dict->entries()[i].first, entries[i]) << key;
  }
  EXPECT_TRUE(nod->has("ACAD_PLOTSTYLENAME"));
  ObjectId defpoints;
  ObjectPointer<SymbolTable> layers(db.layerTableId(), OpenMode::kForRead);
  ASSERT_EQ(layers->getAt("Defpoints", defpoints), eOk);
  ObjectPointer<LayerTableRecord> layer(defpoints, OpenMode::kForRead);
  EXPECT_FALSE(layer->isPlottable());
}

// The file written is fixed byte for byte: other programs read it.
TEST(DxfRoundTrip, WrittenTextMatchesTheStoredFile) {
  TempDir dir;
  Database db;
  fixture::BuildFullDrawing(db);
  const std::string path = dir / "full.dxf";
  ASSERT_EQ(db.saveAsDxf(path), eOk);
  std::string written, stored;
  ASSERT_TRUE(os::ReadFile(path, written));
  ASSERT_TRUE(os::ReadFile(MVK_TEST_DATA_DIR "/full.dxf", stored));
  EXPECT_EQ(FirstDifference(written, stored), "");
  EXPECT_EQ(written, stored);
  EXPECT_EQ(db.dxfText(), stored);
}

// The Debian package installs ezdxf for the system's interpreter.
const char* Python() {
  return os::FileExists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

std::string RunEzdxf(const std::string& path) {
  std::string cmd =
      std::string(Python()) + " \"" MVK_TEST_DATA_DIR "/ezdxf_report.py\" \"" + path + "\" 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while (pipe && (n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  return out;
}

bool HaveEzdxf() {
  return std::system((std::string(Python()) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0;
}

TEST(DxfRoundTrip, AnotherReaderSeesTheSameDrawing) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  TempDir dir;
  Database db;
  fixture::BuildFullDrawing(db);
  std::string path = dir / "full.dxf";
  ASSERT_EQ(db.saveAsDxf(path), eOk);
  std::string report = RunEzdxf(path);

  std::istringstream lines(report);
  std::set<std::string> layers;
  std::map<std::string, std::string> xdata, xrecords;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.rfind("AUDIT_ERROR", 0), 0u) << line;
    EXPECT_NE(line.rfind("Traceback", 0), 0u) << report;
    std::istringstream words(line);
    std::string kind, a, b;
    words >> kind >> a;
    if (kind == "LAYER") layers.insert(a);
    if (kind == "XDATA") {
      words >> b;
      std::string rest;
      std::getline(words, rest);
      xdata[a + " " + b] = rest;
    }
    if (kind == "XRECORD") {
      std::string rest;
      std::getline(words, rest);
      xrecords[a] = rest;
    }
  }
  EXPECT_EQ(layers, (std::set<std::string>{"0", "Defpoints", "Grün", "Pipes", "Report"})) << report;

  // Our own view of the same data, in the report's form.
  std::map<std::string, std::string> ourXdata, ourXrecords;
  for (const auto& [h, slot] : db.slots()) {
    if (!slot->object || slot->erased) continue;
    for (const XDataApp& app : slot->object->xDataApps()) ourXdata[Handle(h).text() + " " + app.app] = "";
    if (dynamic_cast<Xrecord*>(slot->object.get())) ourXrecords[Handle(h).text()] = "";
  }
  EXPECT_EQ(xdata.size(), ourXdata.size()) << report;
  for (const auto& [key, v] : ourXdata) EXPECT_TRUE(xdata.count(key)) << key << "\n" << report;
  EXPECT_EQ(xrecords.size(), ourXrecords.size()) << report;
  for (const auto& [key, v] : ourXrecords) EXPECT_TRUE(xrecords.count(key)) << key << "\n" << report;

  // Values as the other reader sees them.
  ObjectPointer<BlockTableRecord> ms(db.modelSpaceId(), OpenMode::kForRead);
  std::string lineHandle = ms->entityIds()[0].handle().text();
  const std::string& tags = xdata[lineHandle + " MVK_DATA"];
  EXPECT_NE(tags.find("1000=Leitung Ä"), std::string::npos) << tags;
  EXPECT_NE(tags.find("1071=70000"), std::string::npos) << tags;
  EXPECT_NE(tags.find("1070=-12"), std::string::npos) << tags;
  EXPECT_NE(tags.find("1010=(1.0, 2.0, 3.0)"), std::string::npos) << tags;
}

// Drawings of another writer, read and written again: the other reader finds the same entities with the
// same handles and its audit no error.
TEST(DxfRoundTrip, FilesOfAnotherWriter) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  TempDir dir;
  for (const char* version : {"R12", "R2000", "R2018"}) {
    std::string original = dir / (std::string("ez_") + version + ".dxf");
    std::string cmd = std::string(Python()) + " \"" MVK_TEST_DATA_DIR "/ezdxf_make.py\" " + version + " \"" +
                      original + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << version;
    Database db(false);
    ASSERT_EQ(db.readDxfFile(original), eOk) << version;
    std::string copy = dir / (std::string("back_") + version + ".dxf");
    ASSERT_EQ(db.saveAsDxf(copy), eOk);

    auto entities = [](const std::string& report) {
      std::vector<std::string> lines;
      std::istringstream in(report);
      for (std::string line; std::getline(in, line);) {
        EXPECT_NE(line.rfind("AUDIT_ERROR", 0), 0u) << line;
        if (line.rfind("ENTITY", 0) == 0 || line.rfind("XDATA", 0) == 0 || line.rfind("XRECORD", 0) == 0)
          lines.push_back(line);
      }
      return lines;
    };
    // What the reader creates when it loads: for its own file and for our copy of it alike only SEQEND
    // records (R12 files it upgrades and fills).
    auto created = [](const std::string& report) {
      std::set<std::string> kinds;
      std::istringstream in(report);
      for (std::string line; std::getline(in, line);)
        if (line.rfind("CREATED", 0) == 0) kinds.insert(line);
      return kinds;
    };
    const std::string reportBefore = RunEzdxf(original), reportAfter = RunEzdxf(copy);
    std::vector<std::string> before = entities(reportBefore);
    std::vector<std::string> after = entities(reportAfter);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, before) << version;
    if (std::string(version) != "R12") {
      EXPECT_EQ(created(reportBefore), std::set<std::string>{"CREATED SEQEND "}) << reportBefore;
      EXPECT_EQ(created(reportAfter), std::set<std::string>{"CREATED SEQEND "}) << reportAfter;
    }
  }
}

}  // namespace

namespace {

// Texts with control characters and carets, on a layer with umlauts: each as a text entity and as
// extended data of it.
const std::vector<std::string>& ControlTexts() {
  static const std::vector<std::string> texts = {
      "Zeile 1\r\nZeile 2",       "Spalte\tzwei", "Dach ^ und ^J wörtlich", "^", "x^", "a^ b",
      std::string("\x01\x1f", 2), "Grün ÄÖÜ ß €"};
  return texts;
}

std::vector<ObjectId> AddControlTexts(Database& db) {
  fixture::AddLayer(db, "Wärme-Übergabe", 2);
  std::vector<ObjectId> ids;
  for (const std::string& t : ControlTexts()) {
    auto text = std::make_unique<Text>(Point3d(0, 20, 0), t);
    text->setLayer("Wärme-Übergabe");
    ObjectId id = fixture::Append(db, std::move(text));
    ObjectPointer<Text> written(id, OpenMode::kForWrite);
    EXPECT_EQ(written->setXData(fixture::Chain({{1001, std::string("MVK_DATA")}, {1000, t}}).get()), eOk);
    ids.push_back(id);
  }
  return ids;
}

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) out += digits[c >> 4], out += digits[c & 15];
  return out;
}

}  // namespace

TEST(DxfRoundTrip, ControlCharactersComeBackByteForByte) {
  TempDir dir;
  Database db;
  fixture::BuildFullDrawing(db);
  std::vector<ObjectId> ids = AddControlTexts(db);
  const std::string text = db.dxfText();
  // One group is two lines: no value may hold a line break or another control character.
  EXPECT_EQ(std::count_if(text.begin(), text.end(), [](char c) { return c != '\n' && c >= 0 && c < 0x20; }),
            0);
  EXPECT_NE(text.find("\nZeile 1^M^JZeile 2\n"), std::string::npos);
  EXPECT_NE(text.find("\nDach ^  und ^ J wörtlich\n"), std::string::npos);

  Database back(false);
  ASSERT_EQ(back.readDxfText(text), eOk);
  for (size_t i = 0; i < ids.size(); ++i) {
    ObjectPointer<Text> t(back.findHandle(ids[i].handle()), OpenMode::kForRead);
    ASSERT_TRUE(t) << i;
    EXPECT_EQ(t->textString(), ControlTexts()[i]) << i;
    EXPECT_EQ(t->layer(), "Wärme-Übergabe");
    std::vector<ResItem> xd = itemsFromChain(t->xData("MVK_DATA").get());
    ASSERT_EQ(xd.size(), 2u);
    EXPECT_EQ(xd[1].value, Value(ControlTexts()[i])) << i;
  }
  EXPECT_EQ(back.dxfText(), text);
}

// Files our writer made before texts took the caret form carry no maintenance version: their carets
// are read as they stand, as they always were.
TEST(DxfRoundTrip, EarlierFilesKeepTheirCarets) {
  Database db;
  ObjectId id = fixture::Append(db, std::make_unique<Text>(Point3d(0, 0, 0), "PLACEHOLDER"));
  std::string text = db.dxfText();
  const size_t at = text.find("PLACEHOLDER");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 11, "a^Jb^ c");
  const std::string marker = "  9\n$ACADMAINTVER\n 70\n25\n";
  ASSERT_NE(text.find(marker), std::string::npos);
  for (bool earlier : {false, true}) {
    std::string file = text;
    if (earlier) file.erase(file.find(marker), marker.size());
    Database back(false);
    ASSERT_EQ(back.readDxfText(file), eOk);
    ObjectPointer<Text> t(back.findHandle(id.handle()), OpenMode::kForRead);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->textString(), earlier ? "a^Jb^ c" : "a\nb^c");
  }
}

// Every file has the layout dictionary with the two standard layouts, each linked with its space;
// files without them (older writers) get them on reading, and layouts read are kept.
TEST(DxfRoundTrip, SpacesHaveTheirLayouts) {
  auto check = [](Database& db) {
    ObjectPointer<DbDictionary> nod(db.namedObjectsDictionaryId(), OpenMode::kForRead);
    ObjectId dictId;
    ASSERT_EQ(nod->getAt("ACAD_LAYOUT", dictId), eOk);
    ObjectPointer<DbDictionary> dict(dictId, OpenMode::kForRead);
    ASSERT_TRUE(dict);
    for (auto [space, name] :
         {std::pair{db.modelSpaceId(), "Model"}, std::pair{db.paperSpaceId(), "Layout1"}}) {
      ObjectPointer<BlockTableRecord> rec(space, OpenMode::kForRead);
      ObjectId layoutId;
      ASSERT_EQ(dict->getAt(name, layoutId), eOk) << name;
      EXPECT_EQ(rec->layoutId(), layoutId) << name;
      ObjectPointer<Layout> layout(layoutId, OpenMode::kForRead);
      ASSERT_TRUE(layout) << name;
      EXPECT_EQ(layout->name(), name);
      EXPECT_EQ(layout->blockTableRecordId(), space);
      EXPECT_EQ(layout->ownerId(), dictId);
    }
  };
  Database fresh;
  check(fresh);
  Database back(false);
  ASSERT_EQ(back.readDxfText(fresh.dxfText()), eOk);
  check(back);
  EXPECT_EQ(back.dxfText(), fresh.dxfText());

  // A file without the dictionary, its layouts and the links of the spaces, as older writers make.
  Database bare;
  {
    ObjectPointer<DbDictionary> nod(bare.namedObjectsDictionaryId(), OpenMode::kForWrite);
    ObjectId dictId;
    ASSERT_EQ(nod->getAt("ACAD_LAYOUT", dictId), eOk);
    ASSERT_EQ(nod->remove("ACAD_LAYOUT"), eOk);
    ObjectPointer<DbDictionary> dict(dictId, OpenMode::kForWrite);
    ASSERT_EQ(dict->erase(), eOk);
    for (ObjectId space : {bare.modelSpaceId(), bare.paperSpaceId()}) {
      ObjectPointer<BlockTableRecord> rec(space, OpenMode::kForWrite);
      rec->setLayoutId({});
    }
  }
  const std::string bareText = bare.dxfText();
  ASSERT_EQ(bareText.find("LAYOUT"), std::string::npos);
  Database old(false);
  ASSERT_EQ(old.readDxfText(bareText), eOk);
  check(old);
}

TEST(DxfRoundTrip, AnotherReaderFindsTheTextsAndTheLayouts) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  TempDir dir;
  Database db;
  fixture::BuildFullDrawing(db);
  std::vector<ObjectId> ids = AddControlTexts(db);
  std::string path = dir / "texte.dxf";
  ASSERT_EQ(db.saveAsDxf(path), eOk);
  const std::string report = RunEzdxf(path);
  std::map<std::string, std::string> texts;
  std::set<std::string> created, layouts, roots;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.rfind("AUDIT_", 0), 0u) << line;
    EXPECT_NE(line.rfind("Traceback", 0), 0u) << report;
    std::istringstream words(line);
    std::string kind, a, b;
    words >> kind >> a;
    std::getline(words, b);
    if (kind == "TEXT") texts[a] = b.empty() ? b : b.substr(1);
    if (kind == "CREATED") created.insert(a + b);
    if (kind == "LAYOUT") layouts.insert(a + b);
    if (kind == "ROOT") roots.insert(a + b);
  }
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(texts[ids[i].handle().text()], Hex(ControlTexts()[i])) << i;
  EXPECT_TRUE(layouts.count("Model True *Model_Space")) << report;
  EXPECT_TRUE(layouts.count("Layout1 True *Paper_Space")) << report;
  EXPECT_TRUE(roots.count("ACAD_LAYOUT file")) << report;
  // That reader makes nothing of its own for our file but the SEQEND records it adds while it links
  // sequences, which it does for the files it writes itself too (FilesOfAnotherWriter).
  const std::set<std::string> itsOwn = {"SEQEND "};
  for (const std::string& c : created) EXPECT_TRUE(itsOwn.count(c)) << c << "\n" << report;
}

namespace {

TEST(DxfRoundTrip, RasterImagesKeepTheirPictureAndPlace) {
  TempDir dir;
  Database db;
  ObjectId definition;
  {
    ObjectPointer<DbDictionary> named(db.namedObjectsDictionaryId(), OpenMode::kForWrite);
    ObjectId images;
    ASSERT_EQ(named->setAt("ACAD_IMAGE_DICT", std::make_unique<DbDictionary>(), images), eOk);
    named.close();
    ObjectPointer<DbDictionary> dict(images, OpenMode::kForWrite);
    auto def = std::make_unique<RasterImageDef>();
    def->setSourceFileName("/pictures/logo.png");
    EXPECT_NE(def->load(), eOk);  // no such picture
    ASSERT_EQ(dict->setAt("logo", std::move(def), definition), eOk);
  }
  auto image = std::make_unique<RasterImage>();
  ASSERT_EQ(image->setImageDefId(definition), eOk);
  ASSERT_TRUE(image->setOrientation({5, 6, 0}, {40, 0, 0}, {0, 20, 0}));
  {
    ObjectPointer<BlockTableRecord> ms(db.modelSpaceId(), OpenMode::kForWrite);
    ObjectId id;
    ASSERT_EQ(ms->appendAcDbEntity(id, std::move(image)), eOk);
  }
  const std::string path = dir / "image.dxf";
  ASSERT_EQ(db.saveAsDxf(path), eOk);
  Database back(false);
  ASSERT_EQ(back.readDxfFile(path), eOk);
  EXPECT_EQ(FirstDifference(back.dxfText(), db.dxfText()), "");
  ObjectPointer<BlockTableRecord> ms(back.modelSpaceId(), OpenMode::kForRead);
  ObjectPointer<RasterImage> read(ms->entityIds().front(), OpenMode::kForRead);
  ASSERT_TRUE(read);
  Point3d origin;
  Vector3d u, v;
  read->getOrientation(origin, u, v);
  EXPECT_TRUE(origin.isEqualTo({5, 6, 0}));
  EXPECT_EQ(u.x, 40);
  EXPECT_EQ(v.y, 20);
  ObjectPointer<RasterImageDef> def(read->imageDefId(), OpenMode::kForRead);
  ASSERT_TRUE(def);
  EXPECT_EQ(def->sourceFileName(), "/pictures/logo.png");
}

}  // namespace

TEST(DxfRoundTrip, FacesKeepTheirCornersForBothReaders) {
  TempDir dir;
  Database db;
  const Point3d corners[4] = {{0, 0, 0}, {2000, 0, 0}, {2000, 0, 1150.5}, {0, 0, 1150.5}};
  fixture::Append(db, std::make_unique<Face>(corners[0], corners[1], corners[2], corners[3]));
  std::string path = dir / "face.dxf";
  ASSERT_EQ(db.saveAsDxf(path), eOk);

  Database back(false);
  ASSERT_EQ(back.readDxfFile(path), eOk);
  ObjectPointer<BlockTableRecord> ms(back.modelSpaceId(), OpenMode::kForRead);
  std::vector<ObjectId> ids = ms->entityIds();
  ASSERT_EQ(ids.size(), 1u);
  ObjectPointer<Face> face(ids[0], OpenMode::kForRead);
  ASSERT_EQ(face.openStatus(), eOk);
  for (int i = 0; i < 4; ++i) {
    Point3d p;
    ASSERT_EQ(face->getVertexAt(i, p), eOk);
    EXPECT_EQ(p, corners[i]) << i;
  }
  Point3d beyond;
  EXPECT_EQ(face->getVertexAt(4, beyond), eInvalidInput);

  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  std::string report = RunEzdxf(path);
  EXPECT_NE(report.find(" 3DFACE\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("AUDIT_ERROR"), std::string::npos) << report;
}
