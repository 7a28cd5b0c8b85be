/*
 * Has the installed module draw small schemes and checks that each planned symbol comes back with
 * real extents. The fixture loads the library, sends it the start message through its entry point
 * and fetches its interface object, in that order. The test then builds a scheme per case, places
 * the symbols, calls DrawScheme() on that object and reads the extents from the same scheme. The
 * unload message in TearDown balances the start message.
 */
#include "FHManifoldRecord.h"
#include "RadiatorSample.h"
#include "SchemeDrawingFixture.h"
#include "VxUiInterface.h"
#include "modelcore/AppDbx.h"
#include "os/Module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SchemaData;

namespace {

// The installed module as a desktop module asks it to draw: its own start-up registers the routines
// that draw (and measure) the symbols drawing themselves; the test registers nothing.
class InstalledSchemeDrawing : public schemetest::SchemeDrawingTest {
 protected:
  void SetUp() override {
    SchemeDrawingTest::SetUp();
    module_ = os::LoadLibrary(SCHEMECAD_MODULE);
    ASSERT_TRUE(module_);
    entry_ = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module_, "acrxEntryPoint"));
    auto implPtr = reinterpret_cast<CVxUiInterface* (*)()>(
        os::GetProcAddress(module_, "_ZN14CVxUiInterface10GetImplPtrEv"));
    ASSERT_TRUE(entry_ && implPtr);
    ASSERT_EQ(entry_(MvkAppDbx::kInitAppMsg, nullptr), 0);
    vx_ = implPtr();
    // The test program has an interface object of its own. Were both the same, the drawing would
    // run on the test's code and prove nothing about the installed module.
    ASSERT_NE(vx_, CVxUiInterface::GetImplPtr());
  }
  void TearDown() override {
    // The entry point is still null when SetUp stopped before finding it.
    if (entry_) {
      EXPECT_EQ(entry_(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
    }
    SchemeDrawingTest::TearDown();
  }
  tSymbol& Put(int storey, int side, const std::string& name, int type) {
    tSymbol& symbol = PutSymbol(storey, 0, side, name);
    symbol.Type = type;
    return symbol;
  }

  os::HMODULE module_ = nullptr;
  int (*entry_)(int, void*) = nullptr;
  CVxUiInterface* vx_ = nullptr;
};

// The place and type of a symbol to set. The name is also used to find it again after drawing, so
// it should be unique on its side of the storey.
struct PlannedSymbol {
  int storey;
  int side;
  const char* name;
  int type;
};

// Every symbol that draws itself is measured by its own routine in the drawing: its extents are a
// box, so the grid leaves it its room.
TEST_F(InstalledSchemeDrawing, SymbolsThatDrawThemselvesAreMeasured) {
  struct Case {
    const char* name;
    int netType;
    std::vector<PlannedSymbol> symbols;
  };
  const Case cases[] = {
      {"heating",
       1,
       {{0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler},
        {0, kRight, "Radiator", Symbol::kRadiator},
        {1, kLeft, "H_WTe", Symbol::kType33},
        {1, kRight, "H_11", Symbol::kType37},
        {1, kRight, "FHManifold", Symbol::kFHManifold}}},
      {"heating with a gas boiler",
       1,
       {{0, kLeft, "X_UWH_V", Symbol::kType50}, {1, kRight, "Radiator", Symbol::kRadiator}}},
      {"gas",
       2,
       {{0, kLeft, "GasMeter", Symbol::kGasMeter},
        {0, kLeft, "G_HAE", Symbol::kHouseEntryShutOff},
        {1, kRight, "X_UWH_V", Symbol::kType50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeScheme(c.netType, {3000, 3000, 3000}, 1);
    for (const PlannedSymbol& p : c.symbols) {
      tSymbol& symbol = Put(p.storey, p.side, p.name, p.type);
      // These two types get a serialised record in Extra before drawing; the other types are drawn
      // with the Extra they were created with.
      if (p.type == Symbol::kRadiator) {
        const std::vector<uint8_t> bytes = schemetest::SampleRadiator().ToBytes();
        symbol.Extra.assign(bytes.begin(), bytes.end());
      } else if (p.type == Symbol::kFHManifold) {
        FHManifoldRecord record;
        record.circuits = 4;
        const std::vector<uint8_t> bytes = record.ToBytes();
        symbol.Extra.assign(bytes.begin(), bytes.end());
      }
    }
    // On failure the first recorded message box, if there is one, is printed as the reason.
    ASSERT_EQ(vx_->DrawScheme(scheme, 0, 0), 1) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    for (const PlannedSymbol& p : c.symbols) {
      SCOPED_TRACE(p.name);
      const tStrangSide& side = scheme.GetStrang(p.storey, 0).GetSide(p.side);
      // Searched anew by block name after drawing, because several symbols can share a side, such
      // as "H_11" and "FHManifold". With equal names the last one would be taken.
      const tSymbol* found = nullptr;
      for (const tSymbol& symbol : side.Symbols)
        if (symbol.BlockName == p.name) found = &symbol;
      ASSERT_TRUE(found);
      // The comparison is strict in both directions, so a box without width or height fails, and
      // so does an inverted one.
      EXPECT_LT(found->Drawing.ExtMin.x, found->Drawing.ExtMax.x);
      EXPECT_LT(found->Drawing.ExtMin.y, found->Drawing.ExtMax.y);
    }
  }
}

}  // namespace
