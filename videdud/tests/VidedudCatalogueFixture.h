#pragma once
// The small project of VidedudFixture.h, open, with the installation's catalogues known (the rail
// system's among them); the walls' drawings and the article database released at the end.

#include "ArticleDb.h"
#include "VidedudFixture.h"
#include "cad/Database.h"
#include "groundwork/Application.h"
#include "groundwork/CadInterplay.h"
#include "hostrunner/HostRunner.h"

namespace videdudtest {

class VidedudCatalogueTest : public VidedudTest {
 protected:
  void SetUp() override {
    VidedudTest::SetUp();
    gw::InitCatalogManager("Desktop.info", gw::GetLocalizerRegion(), {});
    gw::SetProjectOpen(true, false);
  }
  void TearDown() override {
    // The walls' drawings live as long as the process.
    for (gw::CElement* e = gw::NextOfKind(gw::ProjectElement(), gw::kProVorwand, nullptr); e;
         e = gw::NextOfKind(gw::ProjectElement(), gw::kProVorwand, e))
      HostRunnerInterface::deleteDb(videdud::DrawingName(e->id).c_str());
    gw::SetProjectOpen(false, false);
    gw::CloseCatalogManager();
    MatReleaseAll();
    cad::setWorkingDatabase(nullptr);
    VidedudTest::TearDown();
  }
  // A calculated wall with two WCs (one plate each, the same key) and additional material.
  videdud::CVidedudProElement& PlannedWall(const std::string& zusatz, gw::CElement* parent = nullptr) {
    videdud::CVidedudProElement& wall = NewWall(parent);
    videdud::InsertSaniElement(*wall.element, 0, 0);
    videdud::InsertSaniElement(*wall.element, 0, 0);
    wall.zusatzmaterial = zusatz;
    EXPECT_TRUE(videdud::CalculateWall(wall));
    return wall;
  }
};

}  // namespace videdudtest
