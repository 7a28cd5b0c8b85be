#include "../../cadframework/tests/ExportsTestModule.h"
#include "SanitaryScheme.h"
#include "SchemeDrawingFixture.h"
#include "VxUiInterface.h"
#include "modelcore/AppDbx.h"
#include "os/Module.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

using namespace SchemaData;

namespace {

class SanitaryCheck : public schemetest::SchemeDrawingTest {
 protected:
  void SetUp() override {
    SchemeDrawingTest::SetUp();
    RegisterSanitaryDrawing();
  }
  void TearDown() override {
    ResetSanitaryDrawState();
    SchemeDrawingTest::TearDown();
  }
  // Two storeys, two risers with cold water only, a house connection on riser 0 in the ground storey.
  void MakeBase() {
    MakeScheme(0, {3000, 3000}, 2);
    for (int r = 0; r < 2; ++r) {
      scheme.GetStrangData(r).MediumKeys.RemoveAll();
      scheme.GetStrangData(r).MediumKeys.Add("TWK");
    }
    Put(0, 0, kLeft, "HouseConnection", Symbol::kHouseConnection);
  }
  tSymbol& Put(int storey, int riser, int side, const std::string& name, int type) {
    tSymbol& symbol = PutSymbol(storey, riser, side, name);
    symbol.Type = type;
    return symbol;
  }
  void PutMany(int storey, int side, int count) {
    for (int i = 0; i < count; ++i) Put(storey, 0, side, "S_76", Symbol::kOther);
  }
  bool Check(std::string& message, tSymbolPos& position) {
    drawContext().scheme = &scheme;
    ResetSanitaryDrawState();
    return CheckSanitaryScheme(message, position);
  }
};

TEST_F(SanitaryCheck, RulesOfTheScheme) {
  const std::string manifoldMessage =
      "Es dürfen maximal 12 Einrichtungsgegenstände an einem Verteiler angeschlossen werden.";
  struct Case {
    const char* name;
    std::function<void()> build;
    std::string message;    // empty: passes
    std::array<int, 4> at;  // storey, riser, side, slot
  };
  const Case cases[] = {
      {"12 behind a single-connection manifold",
       [this] {
         Put(1, 0, kLeft, "ConnType_Einzel", Symbol::kConnType);
         PutMany(1, kLeft, 12);
         PutSymbol(1, 0, kLeft, "");  // an empty slot is not counted
       },
       "",
       {}},
      {"13 behind a single-connection manifold",
       [this] {
         Put(1, 0, kRight, "S_76", Symbol::kOther);
         Put(1, 0, kRight, "ConnType_Einzel", Symbol::kConnType);
         PutMany(1, kRight, 13);
       },
       manifoldMessage,
       {1, 0, kRight, 1}},
      {"13 in a series",
       [this] {
         Put(1, 0, kLeft, "ConnType_Reihe", Symbol::kConnType);
         PutMany(1, kLeft, 13);
       },
       "",
       {}},
      {"a draw-off point before a meter",
       [this] {
         Put(1, 0, kLeft, "S_76", Symbol::kOther);
         Put(1, 0, kLeft, "WZ", Symbol::kWaterMeter);
       },
       "Ein Volumenzähler muss in direkter Nähe zum Strang sein.",
       {1, 0, kLeft, 1}},
      {"a free-flow valve, a draw-off point, a meter",
       [this] {
         Put(1, 0, kLeft, "S_VALVE_FREEFLOW_UP", Symbol::kFreeFlowValve);
         Put(1, 0, kLeft, "S_76", Symbol::kOther);
         Put(1, 0, kLeft, "WZ", Symbol::kWaterMeter);
       },
       "",
       {}},
      {"a second decentral heater on a side",
       [this] {
         Put(1, 1, kLeft, "S_87", Symbol::kWaterMeter11).ConnMode = 1;
         Put(1, 1, kLeft, "S_87", Symbol::kWaterMeter11).ConnMode = 1;
       },
       "Mehrere Durchlauferhitzer auf einer Etagenseite werden nicht unterstützt.",
       {1, 1, kLeft, 1}},
      {"one decentral heater on each side",
       [this] {
         Put(1, 1, kLeft, "S_87", Symbol::kWaterMeter11).ConnMode = 1;
         Put(1, 1, kRight, "S_87", Symbol::kWaterMeter11).ConnMode = 1;
       },
       "",
       {}},
      {"a tee before a decentral heater",
       [this] {
         Put(1, 0, kRight, "S_76", Symbol::kOther);
         Put(1, 0, kRight, "TPeace", Symbol::kTPiece);
         Put(1, 0, kRight, "S_87", Symbol::kWaterMeter11);
       },
       "Ein Abzweig vor dem Durchlauferhitzer wird nicht unterstützt.",
       {1, 0, kRight, 1}},
      {"a tee after a decentral heater",
       [this] {
         Put(1, 0, kRight, "S_87", Symbol::kWaterMeter11);
         Put(1, 0, kRight, "TPeace", Symbol::kTPiece);
       },
       "",
       {}},
      {"a branching symbol beside a decentral heater without tee",
       [this] {
         Put(1, 0, kRight, "S_87", Symbol::kWaterMeter11).ConnMode = 1;
         Put(1, 0, kRight, "S_76", Symbol::kOther).ConnMode = 2;
       },
       "Ein Abzweig vor dem Durchlauferhitzer wird nicht unterstützt.",
       {1, 0, kRight, 1}},
      {"no house connection with a cold-water riser",
       [this] { scheme.GetStorey(0).Cells[0].GetSide(kLeft).Symbols.RemoveAll(); },
       "Es fehlt ein Hausanschluß.",
       {-1, 0, -1, -1}},
      {"two house connections",
       [this] { Put(0, 1, kLeft, "HouseConnection", Symbol::kHouseConnection); },
       "Es wird nur ein Hausanschluß unterstützt.",
       {-1, -1, -1, -1}},
      {"two water heaters",
       [this] {
         for (int r = 0; r < 2; ++r) {
           scheme.GetStrangData(r).MediumKeys.Add("TWW");
           Put(0, r, kRight, "WWB_Direkt", Symbol::kWaterHeater);
         }
       },
       "Es wird nur ein Warmwasserbereiter unterstützt.",
       {-1, -1, -1, -1}},
      {"a water heater without hot water",
       [this] { Put(0, 1, kRight, "WWB_Direkt", Symbol::kWaterHeater); },
       "Warmwasserbereiter erfordert Kalt- und warmwasserleitungen.",
       {0, 1, kRight, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeBase();
    c.build();
    std::string message;
    tSymbolPos position;
    EXPECT_EQ(Check(message, position), c.message.empty());
    EXPECT_EQ(message, c.message);
    if (!c.message.empty()) {
      EXPECT_EQ(position.storey, c.at[0]);
      EXPECT_EQ(position.riser, c.at[1]);
      EXPECT_EQ(position.side, c.at[2]);
      EXPECT_EQ(position.index, c.at[3]);
    }
  }
}

TEST_F(SanitaryCheck, AFailingCheckDrawsNothing) {
  MakeBase();
  Put(1, 0, kLeft, "S_76", Symbol::kOther);
  Put(1, 0, kLeft, "WZ", Symbol::kWaterMeter);
  const int before = ModelSpaceCount();
  EXPECT_FALSE(DrawRiserScheme(&scheme, 0, 0, 0));
  EXPECT_EQ(ModelSpaceCount(), before);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Ein Volumenzähler muss in direkter Nähe zum Strang sein.");
  EXPECT_EQ(drawContext().errorPosition.index, 1);
}

TEST_F(SanitaryCheck, HouseConnectionGroupsSplitTheDrawnRisers) {
  drawContext().drawnRisers = {0, 1, 3, 4, 6};
  auto& connections = sanitaryDrawState().houseConnections;
  connections = {tSymbolPos(0, 1, kLeft, 0), tSymbolPos(0, 3, kLeft, 0), tSymbolPos(0, 6, kLeft, 0)};
  // Groups: [0, 1], [3, 4], [6, 6].
  const int expected[][3] = {{0, 0, 1}, {1, 0, 1}, {3, 3, 4}, {4, 3, 4}, {6, 6, 6}, {5, 0, 6}};
  for (const auto& e : expected) {
    int first = -1, last = -1;
    GetHouseConnectionGroup(e[0], first, last);
    EXPECT_EQ(first, e[1]) << e[0];
    EXPECT_EQ(last, e[2]) << e[0];
  }
  drawContext().drawnRisers.clear();
  int first = -1, last = -1;
  GetHouseConnectionGroup(7, first, last);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(last, 7);
}

// The installed module, as a desktop module draws a planned scheme through it: the drawing is saved as
// DXF and read by another reader.
TEST_F(SanitaryCheck, TheInstalledModuleDrawsADrinkingWaterScheme) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  os::HMODULE module = os::LoadLibrary(SCHEMECAD_MODULE);
  ASSERT_TRUE(module);
  auto entry = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module, "acrxEntryPoint"));
  auto implPtr = reinterpret_cast<CVxUiInterface* (*)()>(
      os::GetProcAddress(module, "_ZN14CVxUiInterface10GetImplPtrEv"));
  ASSERT_TRUE(entry && implPtr);
  ASSERT_EQ(entry(MvkAppDbx::kInitAppMsg, nullptr), 0);
  CVxUiInterface* vx = implPtr();
  ASSERT_NE(vx, CVxUiInterface::GetImplPtr());

  // House connection and water heater in the ground storey, draw-off points above, one riser with
  // cold, hot and circulation water.
  MakeScheme(0, {3000, 3000, 3000}, 1);
  CArrayEx<std::string>& keys = scheme.GetStrangData(0).MediumKeys;
  keys.RemoveAll();
  for (const char* key : {"TWK", "TWW", "TWZ"}) keys.Add(key);
  Put(0, 0, kLeft, "HouseConnection", Symbol::kHouseConnection);
  Put(0, 0, kRight, "WWB_Direkt", Symbol::kWaterHeater);
  for (int s : {1, 2}) {
    Put(s, 0, kLeft, "S_76", Symbol::kType18);
    Put(s, 0, kRight, "S_77", Symbol::kType18);
    Put(s, 0, kRight, "S_76", Symbol::kType18);
  }
  ASSERT_EQ(vx->DrawScheme(scheme, 0, 0), 1);

  const std::string path = dir_ / "trinkwasser.dxf";
  ASSERT_EQ(db_->saveAsDxf(path), cad::eOk);
  // Per medium the layer's lines, the vertical ones apart; the draw-off points.
  const std::string cmd =
      "/usr/bin/python3 -c \"import ezdxf,sys\n"
      "d=ezdxf.readfile(sys.argv[1]); a=d.audit(); m=d.modelspace()\n"
      "for k in ('TWK','TWW','TWZ'):\n"
      " ls=[l for l in m.query('LINE') if l.dxf.layer.endswith(k)]\n"
      " print(k, len(ls)>0, sum(1 for l in ls if abs(l.dxf.start.x-l.dxf.end.x)<1e-9 and "
      "abs(l.dxf.start.y-l.dxf.end.y)>2000))\n"
      "print('draw-off', len(m.query('INSERT[name==\\\"S_76\\\" | name==\\\"S_77\\\"]')))\n"
      "print('audit', a.has_errors)\" \"" +
      path + "\" 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 512> buffer;
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  // One riser line per medium spanning the storeys; six draw-off points.
  EXPECT_EQ(out, "TWK True 1\nTWW True 1\nTWZ True 1\ndraw-off 6\naudit False\n");
  EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
}

}  // namespace
