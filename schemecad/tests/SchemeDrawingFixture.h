#pragma once
// A drawing with the module's settings and a scheme to draw, the drawing's net entries and steps kept
// and restored, the layer mask restored.

#include "AppStartGuard.h"
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "SchemeFixture.h"
#include "StrangSchema.h"
#include "modelcore/FrameworkManager.h"
#include "os/MessageBox.h"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace schemetest {

// What a command writes on its standard output.
inline std::string commandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 512> buffer;
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  return out;
}

class SchemeDrawingTest : public SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    mask_ = mvkFrameworkManager::getLayerMask();
    kept_.emplace();
  }
  void TearDown() override {
    kept_.reset();
    drawContext() = DrawContext();
    schemeEntityTable().clear();
    mvkFrameworkManager::setLayerMask(mask_);
    SchemeSettingsTest::TearDown();
  }

  // A scheme of the net type with storeys of the heights and risers, each cell empty.
  void MakeScheme(int netType, std::vector<int> heights, int risers) {
    scheme.New(netType);
    for (size_t s = 0; s < heights.size(); ++s) {
      scheme.InsertStorey(static_cast<int>(s));
      scheme.GetStorey(static_cast<int>(s)).Height = heights[s];
    }
    for (int r = 0; r < risers; ++r) scheme.InsertStrang(r);
  }
  // A net entry that lets every scheme be drawn.
  void AllowNetType(int netType) {
    SchemeNetEntry entry;
    entry.check = [](std::string&, SchemaData::tSymbolPos&) { return 1; };
    SetSchemeNetEntry(netType, &entry);
  }
  SchemaData::tSymbol& PutSymbol(int storey, int riser, int side, const std::string& blockName) {
    SchemaData::tStrangSide& cell = scheme.GetStrang(storey, riser).GetSide(side);
    SchemaData::tSymbol symbol;
    symbol.SetBlockName(blockName);
    symbol.Slot = cell.Symbols.GetSize();
    cell.Symbols.Add(symbol);
    return cell.Symbols[cell.Symbols.GetSize() - 1];
  }
  int ModelSpaceCount() {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    return static_cast<int>(space->entityIds().size());
  }

  CStrangSchema scheme;
  os::RecordingMessageBoxHost boxes;

 private:
  std::string mask_;
  std::optional<AppStartGuard> kept_;
};

}  // namespace schemetest
