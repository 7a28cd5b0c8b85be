/*
 * Checks how a component's edit call and its designation choice reach windows that are registered
 * from outside. With none registered, both answer 2, write one debug line and leave the component
 * as it was. The tests register lambdas in place of windows; these refer to local variables, and
 * the registration is global, so each test removes its own before those variables go.
 */
#include "BauteilTypen.h"
#include "ComponentEditors.h"
#include "MarvekLib.h"
#include "NetTestSupport.h"
#include "os/DebugOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

long ComponentEditorsLines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

// This program links the engine alone: no class has an editor.
TEST(ComponentEditors, WithoutTheModulesWindowsEveryEditCancelsWithOneDebugLine) {
  for (const BauteilTypEintrag& entry : getBauteilTypTabelle()) {
    std::unique_ptr<mvkNetBauteil> part = createBauteil(entry.typeCode, "Bauteil", "1988", "", "", nullptr);
    ASSERT_TRUE(part) << entry.typeCode;
    // A capture of its own for each type, so that the line count below belongs to one edit call.
    os::DebugOutputCapture debug;
    EXPECT_EQ(part->edit(nullptr), 2) << entry.typeCode;
    EXPECT_EQ(ComponentEditorsLines(debug.text()), 1) << debug.text();
    // The space behind the number keeps a code from matching the start of a longer one.
    EXPECT_NE(debug.text().find("type " + std::to_string(part->getType()) + " "), std::string::npos)
        << debug.text();
  }
}

// Editors are looked up by the exact dynamic class: a derived component does not inherit the
// editor of its base and is cancelled with 2. Registering an empty function removes the editor, so
// the list ends with the single call for part.
TEST(ComponentEditors, AnEditorServesExactlyItsClassUntilItIsRemoved) {
  struct Derived : NetTestBauteil {
    using NetTestBauteil::NetTestBauteil;
  };
  NetTestBauteil part(kTwDose);
  Derived derived(kTwDose);
  std::vector<mvkNetBauteil*> edited;
  setComponentEditor(typeid(NetTestBauteil), [&](mvkNetBauteil& component, ui::CWnd*) {
    edited.push_back(&component);
    return 1;
  });
  EXPECT_EQ(part.edit(nullptr), 1);
  EXPECT_EQ(derived.edit(nullptr), 2);
  setComponentEditor(typeid(NetTestBauteil), {});
  EXPECT_EQ(part.edit(nullptr), 2);
  EXPECT_EQ(edited, std::vector<mvkNetBauteil*>{&part});
}

// The designation choice as a window would make it: what it was shown, and keys it returns.
struct ComponentEditorsChoice {
  std::vector<std::vector<std::string>> shown;  // per call: name|key|size of each row
  std::vector<bool> perConnection;
  // Assigned to the rows by position; a row beyond the end of this list keeps its key.
  std::vector<std::string> keys;
  int answer = 1;
};

// Registers a reference to the choice, which must stay alive until the windows are reset. Only the
// second of the two windows is supplied.
void installComponentEditorsChoice(ComponentEditorsChoice& choice) {
  setConnectionChoiceWindows({{},
                              [&choice](const std::string& name, std::vector<ConnectionDesignation>& rows,
                                        bool perConnection, ui::CWnd*) {
                                std::vector<std::string> shown{name};
                                for (size_t i = 0; i < rows.size(); ++i) {
                                  shown.push_back(rows[i].name + "|" + rows[i].key + "|" + rows[i].size);
                                  // Keys are written even when the answer will be 2, so the
                                  // cancelled case proves that the caller drops them.
                                  if (i < choice.keys.size()) rows[i].key = choice.keys[i];
                                }
                                choice.shown.push_back(shown);
                                choice.perConnection.push_back(perConnection);
                                return choice.answer;
                              }});
}

// With a designation per connection, each connection has a row with the size of its neighbour, DN
// 20 or 15. Otherwise one unnamed row stands for all, and its key is stored for both connections:
// "IG2;IG2;". After answer 2 the old "IG1;AG1;" remains.
TEST(ComponentEditors, TheDesignationChoiceShowsTheConnectionsAndStoresWhatWasChosen) {
  // The expected row names are the German ones.
  initLanguage(0, "de");
  NetTestBauteil left(kTwRohr), right(kTwRohr);
  left.dimension.dn = 20;
  right.dimension.dn = 15;
  struct Case {
    bool perConnection;
    int answer;
    std::vector<std::string> shown;
    std::string stored;
  };
  const Case cases[] = {
      {true, 1, {"Ventil", "1. Anschluß|IG1|20", "2. Anschluß|AG1|15"}, "IG2;AG2;"},
      {false, 1, {"Ventil", "|IG1|20"}, "IG2;IG2;"},
      {true, 2, {"Ventil", "1. Anschluß|IG1|20", "2. Anschluß|AG1|15"}, "IG1;AG1;"},
  };
  for (const Case& c : cases) {
    NetTestBauteil valve(kTwVentil, "", {}, "Ventil");
    valve.addConnection();
    valve.addConnection(1);
    valve.setNeighbour(0, &left);
    valve.setNeighbour(1, &right);
    valve.perConnectionDesignations = c.perConnection;
    valve.connectionDesignations = "IG1;AG1;";
    ComponentEditorsChoice choice;
    choice.keys = {"IG2", "AG2"};
    choice.answer = c.answer;
    installComponentEditorsChoice(choice);
    EXPECT_EQ(valve.chooseManifoldSet(nullptr), c.answer);
    // Reset ahead of the assertion, which would leave the test at once and keep a window with a
    // dead reference registered.
    setConnectionChoiceWindows({});
    ASSERT_EQ(choice.shown.size(), 1u);
    EXPECT_EQ(choice.shown[0], c.shown);
    EXPECT_EQ(choice.perConnection[0], c.perConnection);
    EXPECT_EQ(valve.connectionDesignations, c.stored);
  }
}

TEST(ComponentEditors, WithoutItsWindowsTheDesignationChoiceChangesNothing) {
  for (uint16_t type : {kTwDose, kTwVentil}) {
    NetTestBauteil part(type);
    part.addConnection();
    part.connectionDesignations = "IG1;";
    os::DebugOutputCapture debug;
    EXPECT_EQ(part.chooseManifoldSet(nullptr), 2) << type;
    EXPECT_EQ(ComponentEditorsLines(debug.text()), 1) << debug.text();
    EXPECT_EQ(part.connectionDesignations, "IG1;");
  }
}

}  // namespace
