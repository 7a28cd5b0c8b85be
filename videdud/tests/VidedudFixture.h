#pragma once
// The module registered with the project library and a small project: a building with a section,
// a storey (levels 0.0 and 2.75 m) with a flat and a room; everything undone at the end.

#include "SaniElemElex.h"
#include "VidedudApp.h"
#include "VidedudCalc.h"
#include "VidedudProElement.h"
#include "VidedudProjektDaten.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Projekt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace videdudtest {

class VidedudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installation's shared data, as the program's set-up gives them.
    if (const char* before = std::getenv("MVK_PROGRAM_FILES_COMMON")) commonBefore = before;
    setenv("MVK_PROGRAM_FILES_COMMON", MVK_PROGRAM_DIR "/../Common Files", 1);
    app = std::make_unique<videdud::CVidedudApp>();
    app->InitModule();
    gw::CElement& project = gw::ProjectElement();
    building = gw::InsertChildAt(project, gw::NewElement(gw::kProGebaeude, "Haus"));
    section = gw::InsertChildAt(*building, gw::NewElement(gw::kProBauabschnitt, "BA 1"));
    storey = gw::InsertChildAt(*section, gw::NewElement(gw::kProGeschoss, "EG"));
    storey->upperLevel = 2.75;
    room = gw::InsertChildAt(*gw::InsertChildAt(*storey, gw::NewElement(gw::kProWohnung, "W1")),
                             gw::NewElement(gw::kProRaum, "Bad"));
    gw::GetCentralObject().Project().SetModifiedFlag(false);
  }
  void TearDown() override {
    gw::GetProjekt().Empty();
    gw::ProjectElement().elex.clear();
    app->ExitInstance();
    gw::ResetModuleRegistrations();
    videdud::CheckLog().clear();
    gw::GetCentralObject().Project().SetModifiedFlag(false);
    if (commonBefore.empty())
      unsetenv("MVK_PROGRAM_FILES_COMMON");
    else
      setenv("MVK_PROGRAM_FILES_COMMON", commonBefore.c_str(), 1);
  }
  static bool Modified() { return gw::GetCentralObject().Project().IsModified(); }
  static void Unmark() { gw::GetCentralObject().Project().SetModifiedFlag(false); }
  videdud::CVidedudProElement& NewWall(gw::CElement* parent = nullptr) {
    return *videdud::WallOf(videdud::InsertWall(parent ? *parent : *room));
  }

  std::string commonBefore;
  std::unique_ptr<videdud::CVidedudApp> app;
  gw::CElement *building = nullptr, *section = nullptr, *storey = nullptr, *room = nullptr;
};

}  // namespace videdudtest
