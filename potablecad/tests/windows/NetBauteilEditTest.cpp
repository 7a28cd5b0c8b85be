/*
 * Calls chooseManifoldSet on bare test parts of four types and tells from the captions of the
 * modal windows whether the plain dialog appeared. Two connections with designations are set up
 * beforehand, and confirming with OK must leave these as they were.
 */
#include "../../../cadframework/tests/CadTestDrawing.h"
#include "EntityUtil.h"
#include "MarvekLib.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "XDataFiler.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

TEST(NetBauteil, ComponentsWithoutDesignationsToChooseShowThePlainDialog) {
  initLanguage(0, "de");
  struct Case {
    uint16_t type;
    bool perConnection;
    bool plain;
  };
  // The T-piece gets the plain dialog even with designations per connection switched on. For the
  // valve no caption is recorded and the queued click stays unused.
  for (const Case& c : {Case{kTwTstueck, true, true}, Case{kTwFormstueck, false, true},
                        Case{kTwStrangausgang, false, true}, Case{kTwVentil, false, false}}) {
    ui::ScriptedHost host;
    host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDOK)); });
    NetTestBauteil part(c.type);
    part.addConnection();
    part.addConnection();
    part.perConnectionDesignations = c.perConnection;
    part.connectionDesignations = "IG1;AG1;";
    part.chooseManifoldSet(nullptr);
    // The single-connection dialog ends at once without the material record's connection tables.
    EXPECT_EQ(host.modalCaptions,
              c.plain ? std::vector<std::string>{"Anschlüsse"} : std::vector<std::string>{})
        << c.type;
    EXPECT_EQ(part.connectionDesignations, "IG1;AG1;");
  }
}
