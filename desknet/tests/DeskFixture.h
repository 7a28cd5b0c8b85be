/*
 * Lets tests compare the order of calls as well as their content: the binding and the CAD object
 * inside it write to one common list of text lines. Start sets the global pointers and creates the
 * application object; Building and Room then add elements for the network chosen there, so they
 * are called after Start. InitModule and InitInstance are left to the tests that need them.
 * TearDown returns the global state to its defaults.
 */
#pragma once
// A desktop network module in a test: the build's parameters, a recording CAD module, the
// application object registered with SchemeCad, and a small project (a building with a section of
// storeys, risers of the network); everything is undone at the end.

#include "DataTree.h"
#include "DeskApp.h"
#include "DeskCad.h"
#include "DeskParameters.h"
#include "ElementExtensions.h"
#include "SchemeProvider.h"
#include "SchemeRunState.h"
#include "VxRnModuleExports.h"
#include "groundwork/Groundwork.h"
#include "groundwork/PrintObject.h"
#include "groundwork/Projekt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace desktest {

// The CAD module's exports object: records the calls the desktop module makes.
class RecordingCad : public CVxRnModuleExports {
 public:
  bool ChoosePipeSeries(void*, bool, int&, void*) override { return false; }
  int UpdatePipeSettings(void*, int&, int&, std::string&, std::string&) override { return 0; }
  // The comma operator records the call and then yields true, as Note itself returns nothing.
  bool ReloadSettings() override { return Note("ReloadSettings"), true; }
  void EditCalcSettings(std::string&) override {}
  void SetCalcSettings(const std::string& s) override { Note("SetCalcSettings " + s); }
  void Calculate() override {
    Note("Calculate");
    // The flag is inherited from the exports class; a test sets result beforehand to choose how
    // the calculation ends.
    calculated = result;
  }
  bool EditComponent(cad::ObjectId, void** tree, int) override {
    Note("EditComponent");
    // A cancelled dialog is still recorded but leaves the caller's pointer untouched.
    if (!editOk) return false;
    auto node = std::make_unique<CNode>("xData");
    node->AddLeaf("Druck", "4000");
    node->AddChild("Anschluss")->AddLeaf("DN", "25");
    *tree = node.release();
    return true;
  }
  void ExportStuecklisteAsd(const std::string& path) override {
    Note("ExportStuecklisteAsd");
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // call returns. With writeAsd off the call is recorded but no file appears.
    if (writeAsd) std::ofstream(path) << "ASD";
  }
  bool EditLabelSettings() override { return false; }
  void SetDefaultPipeSeries(bool rigid, int index) override {
    // Writes the flag as a digit, so a rigid series with index 3 reads "SetDefaultPipeSeries 1 3".
    Note("SetDefaultPipeSeries " + std::to_string(rigid ? 1 : 0) + " " + std::to_string(index));
  }
  void SetDeactivatedPipes(const std::string& names, const std::string& off) override {
    Note("SetDeactivatedPipes " + names + " " + off);
  }
  void ClearReports() override { Note("ClearReports"); }
  bool SetCatalog(const std::string& id, const std::string& name) override {
    return Note("SetCatalog " + id + " " + name), true;
  }
  int GetReportThemes(CArrayEx<VxRnModule::tMainTheme>& out) override {
    for (const VxRnModule::tMainTheme& theme : themes) out.Add(theme);
    // The size of the whole array, which includes anything the caller had in it before.
    return out.GetSize();
  }
  void Note(const std::string& call) { calls.push_back(call); }

  std::vector<std::string> calls;
  CArrayEx<VxRnModule::tMainTheme> themes;
  int result = 1;      // the calculation's result flag
  bool editOk = true;  // the component dialog's answer
  bool writeAsd = true;
};

class RecordingBinding : public desknet::CDeskCad {
 public:
  // Null plays the part of a CAD module that is not bound. The cast removes the const that this
  // const method puts on the member.
  CVxRnModuleExports* Cast() const override { return bound ? const_cast<RecordingCad*>(&cad) : nullptr; }
  void SetValvePreselection(const std::string& strv, const std::string& settings) override {
    const_cast<RecordingCad&>(cad).Note("SetValvePreselection " + strv + " " + settings);
  }
  void PrepareComponent(cad::ObjectId, const SchemaData::tStrangData& riser) override {
    cad.Note("PrepareComponent " + riser.Name);
  }
  void SetSystemLists(const std::string& thkv, const std::string& rlv) override {
    cad.Note("SetSystemLists " + thkv + "|" + rlv);
  }
  void WriteComponentData(cad::ObjectId ref, const std::string& thkv, const std::string& rlv) override {
    cad.Note("WriteComponentData " + thkv + "|" + rlv);
    // The reference is kept apart from the text, so tests can compare it with an element's
    // reference directly.
    written.push_back(ref);
  }
  std::vector<cad::ObjectId> written;  // the radiators' references in call order
  RecordingCad cad;
  bool bound = true;
};

class DeskTest : public ::testing::Test {
 protected:
  // net type 0 drinking water, 1 heating, 2 gas
  void Start(int netType) {
    // The parameters come first, because the application object and the element extensions work
    // for the current network.
    desknet::SetDesk(desknet::ParametersOfNet(netType));
    desknet::SetDeskCad(&binding);
    // The assignment destroys an earlier application object while the global pointer could still
    // name it. A test that starts twice therefore calls TearDown in between.
    app = std::make_unique<desknet::CDeskApp>();
    desknet::SetDeskApp(app.get());
    app->NewScheme();
    app->scheme.SetBqImplPtr(&desknet::SchemeProvider());
    desknet::RegisterElementExtensions();
  }
  void TearDown() override {
    // The project is emptied while application object, binding and parameters are still in place;
    // they are taken away after it.
    gw::GetProjekt().Empty();
    // Null when a test never called Start. The object is only signed off here and lives on until
    // the next Start or the end of the fixture.
    if (app) app->ExitInstance();
    desknet::SetDeskApp(nullptr);
    desknet::SetDeskCad(nullptr);
    desknet::SetDesk(desknet::ParametersOfNet(0));
    desknet::RunState() = desknet::SchemeRunState();
    gw::ResetModuleRegistrations();
    gw::GetPrintObject() = gw::CPrintObject{};
    // Last, so that none of the steps above can leave the project marked as changed.
    gw::GetCentralObject().Project().SetModifiedFlag(false);
  }

  // A building with a section of storeys (numbers from 0, upper levels 3 m apart) and risers.
  gw::CElement* Building(int storeys, int risers) {
    gw::CElement& project = gw::ProjectElement();
    gw::CElement* building = gw::InsertChildAt(project, gw::NewElement(gw::kProGebaeude, "Haus"));
    gw::CElement* section = gw::InsertChildAt(*building, gw::NewElement(gw::kProBauabschnitt, "BA 1"));
    for (int i = 0; i < storeys; ++i) {
      gw::CElement* storey =
          gw::InsertChildAt(*section, gw::NewElement(gw::kProGeschoss, "G" + std::to_string(i)));
      storey->number = i;
      // Levels are absolute, not heights: three storeys get 3, 6 and 9 m.
      storey->upperLevel = 3.0 * (i + 1);
    }
    gw::CElement* list = gw::GetRiserList(desknet::Desk().netType);
    for (int i = 0; i < risers; ++i) {
      gw::CElement* riser = gw::InsertChildAt(
          *list, gw::NewElement(desknet::Desk().riserKind, "Strang " + std::to_string(i + 1)));
      // Numbers and names count from 1 while lookups count from 0: GetRiserElement(0) finds
      // "Strang 1".
      riser->number = i + 1;
    }
    // The section is children[0] of the result, and the storeys are the section's children from
    // the lowest up.
    return building;
  }
  // A flat with a room below a storey.
  gw::CElement* Room(gw::CElement* storey, const std::string& flat, const std::string& room) {
    // Makes a new flat on each call, even under a name the storey already has. The room is
    // returned; its flat is reached through the storey.
    gw::CElement* f = gw::InsertChildAt(*storey, gw::NewElement(gw::kProWohnung, flat));
    return gw::InsertChildAt(*f, gw::NewElement(gw::kProRaum, room));
  }

  // Declared before app, so it is destroyed after it and outlives the object that calls it.
  RecordingBinding binding;
  std::unique_ptr<desknet::CDeskApp> app;
};

}  // namespace desktest
