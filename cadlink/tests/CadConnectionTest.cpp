/*
 * Checks the connection first with nothing installed and then with a CCadConnectionDouble, through
 * both the C++ interface and the C entry points that forward to it. Each test relies on no
 * connection being installed when it starts, which the double preserves by taking itself out at
 * the end of its block.
 */
#include "cadlink/CadConnection.h"
#include "cadlink/Startup.h"

#include <gtest/gtest.h>

namespace {

TEST(CadConnectionTest, WithoutACadProgramNothingIsLinkedOrAnswered) {
  cadlink::ICadConnection& none = cadlink::GetCadConnection();
  EXPECT_FALSE(none.LinkOn(3));
  EXPECT_FALSE(none.IsLinked());
  EXPECT_FALSE(none.HasCommand("BqTechShowElements"));
  CProNodeBase node("1A");
  EXPECT_EQ(nullptr, none.SendCommand("BqTechShowElements", &node, 1));
  EXPECT_FALSE(none.ZoomToHandle("1A"));
  EXPECT_EQ("", none.CurrentDrawing());
  EXPECT_FALSE(none.BeginSettings());
  cadlink::CPickResult pick;
  // -5001 is the value expected for RTERROR, which the fallback returns after emptying the data.
  EXPECT_EQ(-5001, pick.Pick("\nObjekt wählen:"));
  EXPECT_EQ("", pick.Handle());
  EXPECT_FALSE(cadlink::IsLinkOn());
  EXPECT_EQ(nullptr, cadlink::CurrentDrawing());
}

TEST(CadConnectionTest, TheDoubleAnswersRecordsAndRestoresTheConnection) {
  {
    cadlink::CCadConnectionDouble cad;
    cad.drawing = "haus.dwg";
    cad.Offer("BqTechSetGeschosse", "Reply", {{"RetCode", "eOk"}, {"RetVal", "2"}});
    cad.Offer("BqTechShowElements");
    EXPECT_TRUE(cadlink::IsLinkOn());
    EXPECT_STREQ("haus.dwg", cadlink::CurrentDrawing());
    EXPECT_TRUE(cad.HasCommand("BqTechSetGeschosse"));
    EXPECT_FALSE(cad.HasCommand("BqTechZoomElements"));
    // Declared outside the scope block so the reply can be checked after the exchange has closed.
    ProNodePtr reply;
    {
      cadlink::CExchangeScope scope(1, 1);
      CProNodeBase node("Gebaeude");
      reply = cadlink::GetCadConnection().SendCommand("BqTechSetGeschosse", &node, 1);
      EXPECT_EQ(nullptr, cadlink::GetCadConnection().SendCommand("BqTechShowElements", &node, 1));
    }
    ASSERT_NE(nullptr, reply);
    ASSERT_NE(nullptr, reply->FindAtt("RetCode"));
    EXPECT_EQ("eOk", reply->FindAtt("RetCode")->value);
    {
      cad.pickHandle = "2F";
      // Leaves its block before the log is compared, so the closing "release" is already in it.
      cadlink::CPickResult pick;
      EXPECT_EQ(5100, pick.Pick("wählen"));
      EXPECT_EQ("2F", pick.Handle());
    }
    EXPECT_EQ((std::vector<std::string>{"scope 1 1", "send BqTechSetGeschosse Gebaeude 1",
                                        "send BqTechShowElements Gebaeude 1", "end scope", "pick wählen",
                                        "release"}),
              cad.calls);
    // Comes after the log comparison, as LinkOff adds a "link off" entry.
    cad.LinkOff();
    EXPECT_FALSE(cadlink::IsLinkOn());
  }
  EXPECT_FALSE(cadlink::GetCadConnection().IsLinked());
}

}  // namespace
