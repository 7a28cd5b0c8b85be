/*
 * Checks a tree of valve data, from manufacturer through model and version to the single valve,
 * both as stored text and as objects in memory. One filler builds the same tree of two
 * manufacturers for the larger cases, so expectations can name fixed positions. The settings cases
 * store the tree under a key of the drawing and read it back; the text cases go through fromText
 * directly. The tree cases search, insert, remove and copy, and watch the owner pointers and the
 * parents left empty.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "MarvekVars.h"
#include "mvkArmaturenContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reuses a manufacturer of the same name but adds a new model and version on each call, so two
// calls with equal names give two models. The result belongs to the tree in c.
mvkArmaturenAusf* armaturenTestAusf(mvkArmaturenContainer& c, const std::string& h, const std::string& m,
                                    int art, const std::string& a) {
  mvkArmaturenHersteller* herst = nullptr;
  for (auto& existing : c.hersteller)
    if (existing->name == h) herst = existing.get();
  if (herst == nullptr) {
    c.hersteller.push_back(std::make_unique<mvkArmaturenHersteller>());
    herst = c.hersteller.back().get();
    // The manufacturer is made here and not by a method of the container, so its back pointer must
    // be set by hand.
    herst->owner = &c;
    herst->name = h;
    // Counts bytes, not letters: "Alpha" gives "Alph", while "Müller" gives "Mül" because ü takes
    // two bytes in UTF-8.
    herst->mmd = h.substr(0, 4);
    herst->quelle = "/data/" + h + ".txt";
  }
  mvkArmaturenModell* modell = herst->addModell();
  modell->name = m;
  modell->art = art;
  mvkArmaturenAusf* ausf = modell->addAusf();
  ausf->name = a;
  return ausf;
}

// Two manufacturers, one regulating and one thermostatic series.
void fillArmaturenTestContainer(mvkArmaturenContainer& c) {
  mvkArmaturenAusf* dross = armaturenTestAusf(c, "Alpha", "TWZ", 0, "Messing");
  for (int dn : {15, 20}) {
    // The cast relies on the kind number: 0 stands for mvkArmaturDross, 1 for mvkArmaturTSTRV.
    // Change number and type together.
    auto* v = static_cast<mvkArmaturDross*>(dross->addArmatur(0));
    v->dn = dn;
    v->artikelNummer = "Z" + std::to_string(dn);
    v->kvs = 2.5;
    v->kvListe = "0.5;1.2;2.0";
    v->einstellungListe = "1;2;3";
  }
  // An empty version name is a usable key; later tests find this version with findArmatur("Beta",
  // "TWT", "").
  mvkArmaturenAusf* tstrv = armaturenTestAusf(c, "Beta", "TWT", 1, "");
  auto* t = static_cast<mvkArmaturTSTRV*>(tstrv->addArmatur(1));
  t->dn = 15;
  // Added in ascending order, so index 1 is 60.0 whether or not a later step sorts the entries.
  for (double soll : {55.0, 60.0}) {
    mvkTSTRVEinstellung* e = t->addEinstellung();
    e->sollwert = soll;
    e->kvThermisch = 1.5;
    e->setKvListe("1.0;0.5;0.1");
    e->setTempListe("40;50;60");
  }
}

class ArmaturenSettings : public CadTestDrawing {
 protected:
  MARVEKVARS vars{&db};
};

TEST_F(ArmaturenSettings, EmptyContainerStoresTheBareRootAndReadsBack) {
  mvkArmaturenContainer c;
  ASSERT_TRUE(c.saveToSetting(&vars, "TW_STRV"));
  EXPECT_EQ(vars.getStringValue("TW_STRV", kVarsDrawing), "[CON]\r\nVER:1\r\n[ENDE_CON]\r\n");
  // Filled again so that the load has something to remove; otherwise the final check would hold
  // without any reading.
  fillArmaturenTestContainer(c);
  EXPECT_TRUE(c.loadFromSetting(&vars, "TW_STRV"));
  EXPECT_TRUE(c.hersteller.empty());
}

// An empty key is refused before the tree is touched. A key that was not stored yet counts as a
// successful read of nothing and clears the tree, which is why that call comes last.
TEST_F(ArmaturenSettings, MissingKeyEmptiesAndEmptyKeyKeeps) {
  mvkArmaturenContainer c;
  fillArmaturenTestContainer(c);
  EXPECT_FALSE(c.loadFromSetting(&vars, ""));
  EXPECT_EQ(c.hersteller.size(), 2u);
  EXPECT_FALSE(c.saveToSetting(&vars, ""));
  EXPECT_TRUE(c.loadFromSetting(&vars, "TW_TSTRV"));
  EXPECT_TRUE(c.hersteller.empty());
}

TEST_F(ArmaturenSettings, StoredReadAndStoredAgainGivesTheSameText) {
  mvkArmaturenContainer c;
  fillArmaturenTestContainer(c);
  ASSERT_TRUE(c.saveToSetting(&vars, "TW_TSTRV"));
  const std::string first = vars.getStringValue("TW_TSTRV", kVarsDrawing);
  mvkArmaturenContainer back;
  ASSERT_TRUE(back.loadFromSetting(&vars, "TW_TSTRV"));
  ASSERT_EQ(back.hersteller.size(), 2u);
  // The source path is not part of the stored text and comes back empty, while the short code
  // survives.
  EXPECT_EQ(back.hersteller[0]->quelle, "");
  EXPECT_EQ(back.hersteller[0]->mmd, "Alph");
  const mvkArmaturenAusf* t = back.findArmatur("Beta", "TWT", "");
  ASSERT_NE(t, nullptr);
  const auto* valve = dynamic_cast<const mvkArmaturTSTRV*>(t->armaturen.at(0).get());
  ASSERT_NE(valve, nullptr);
  ASSERT_EQ(valve->einstellungen.size(), 2u);
  EXPECT_EQ(valve->einstellungen[1]->sollwert, 60.0);
  EXPECT_EQ(valve->einstellungen[1]->getTempListe(), "40;50;60");
  // Valves keep their order, so index 1 is the one with dn 20 from the filler's second pass.
  const auto* dross = dynamic_cast<const mvkArmaturDross*>(
      back.findArmatur("Alpha", "TWZ", "Messing")->armaturen.at(1).get());
  ASSERT_NE(dross, nullptr);
  EXPECT_EQ(dross->dn, 20);
  EXPECT_EQ(dross->kvs, 2.5);
  EXPECT_EQ(dross->einstellungListe, "1;2;3");
  // Storing the read tree again also covers fields not checked above: whatever reading lost would
  // be missing from the second text.
  ASSERT_TRUE(back.saveToSetting(&vars, "TW_TSTRV"));
  EXPECT_EQ(vars.getStringValue("TW_TSTRV", kVarsDrawing), first);
}

TEST(ArmaturenText, ForeignOrDamagedTextsEmptyTheContainer) {
  for (const char* text : {"[XYZ]\r\nVER:1\r\n[ENDE_XYZ]\r\n", "[CON]\r\nNAM:1\r\n[ENDE_CON]\r\n",
                           "[CON]\r\nVER:1\r\n[HER]\r\nNAM:a\r\n", "[CON]]]\r\n[ENDE_HER]", "\x01\xff[",
                           "[CON]\r\nVER:1\r\n[HER]\r\nNAM:a\r\n[ENDE_HER]\r\n[ENDE_CON]\r\n"}) {
    mvkArmaturenContainer c;
    // Filled before each text, so models left over from the old content would fail the check
    // below.
    fillArmaturenTestContainer(c);
    c.fromText(text);
    for (const auto& h : c.hersteller) EXPECT_TRUE(h->modelle.empty()) << text;  // HER without MMD
  }
  mvkArmaturenContainer c;
  // Both a foreign root name and a root without its version line are refused.
  EXPECT_FALSE(c.fromText("[XYZ]\r\nVER:1\r\n[ENDE_XYZ]\r\n"));
  EXPECT_FALSE(c.fromText("[CON]\r\n[ENDE_CON]\r\n"));
}

// Search and input use the same literals, so a change of encoding in toText that fromText does not
// undo makes the search fail.
TEST(ArmaturenText, NamesKeepTheirUmlauts) {
  mvkArmaturenContainer c;
  armaturenTestAusf(c, "Müller Armaturen", "Strangventil Ü", 0, "Rotguß");
  mvkArmaturenContainer back;
  ASSERT_TRUE(back.fromText(c.toText()));
  EXPECT_NE(back.findArmatur("Müller Armaturen", "Strangventil Ü", "Rotguß"), nullptr) << c.toText();
}

TEST(ArmaturenTree, NearestDnPrefersTheEarlierOnTies) {
  struct Case {
    std::vector<int> dns;
    int wanted;
    bool exact;
    int expected;  // 0: none
  };
  // For 25 the list 20, 32 has distances 5 and 7 and gives 20. With 20 and 30 both distances are
  // 5, and the first in the list wins, so the reversed list gives 30. An exact search for 25 finds
  // nothing.
  const std::vector<Case> cases = {{{20, 32}, 25, false, 20}, {{20, 30}, 25, false, 20},
                                   {{30, 20}, 25, false, 30}, {{20, 32}, 25, true, 0},
                                   {{20, 32}, 32, true, 32},  {{}, 25, false, 0}};
  for (const Case& c : cases) {
    mvkArmaturenAusf ausf;
    for (int dn : c.dns) ausf.addArmatur(0)->dn = dn;
    const mvkArmatur* found = ausf.findAusfuehrung(c.wanted, c.exact);
    EXPECT_EQ(found ? found->dn : 0, c.expected);
  }
  mvkArmaturenAusf ausf;
  // An unknown kind number gives null and leaves no empty slot in the list.
  EXPECT_EQ(ausf.addArmatur(2), nullptr);
  EXPECT_TRUE(ausf.armaturen.empty());
}

TEST(ArmaturenTree, InsertOfPresentNamesChangesNothing) {
  mvkArmaturenContainer source;
  fillArmaturenTestContainer(source);
  mvkArmaturenContainer target;
  fillArmaturenTestContainer(target);
  const std::string before = target.toText();
  EXPECT_FALSE(target.insertAusf(source.findArmatur("Alpha", "TWZ", "Messing")));
  EXPECT_FALSE(target.insertAusf(nullptr));
  EXPECT_EQ(target.toText(), before);

  mvkArmaturenContainer empty;
  // Inserting into an empty container creates the missing manufacturer and model, and here the
  // source path is carried over.
  ASSERT_TRUE(empty.insertAusf(source.findArmatur("Beta", "TWT", "")));
  ASSERT_EQ(empty.hersteller.size(), 1u);
  EXPECT_EQ(empty.hersteller[0]->quelle, "/data/Beta.txt");
  const mvkArmaturenAusf* copied = empty.findArmatur("Beta", "TWT", "");
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->getHerstellerName(), "Beta");
  EXPECT_EQ(copied->getModellName(), "TWT");
  EXPECT_EQ(mvkArmaturenContainer::getArmaturAt(&empty, 0), copied);
  EXPECT_EQ(mvkArmaturenContainer::getArmaturAt(&empty, 1), nullptr);
}

TEST(ArmaturenTree, RemovingTheLastVersionRemovesModelAndManufacturer) {
  mvkArmaturenContainer c;
  fillArmaturenTestContainer(c);
  mvkArmaturenAusf* second = armaturenTestAusf(c, "Beta", "TWT2", 1, "X");
  // Beta has two models at this point. Removing the sole version of TWT2 takes that model away but
  // leaves Beta, which goes with its last model below.
  c.removeAusf(second);
  ASSERT_EQ(c.hersteller.size(), 2u);
  EXPECT_EQ(c.hersteller[1]->modelle.size(), 1u);
  c.removeAusf(c.findArmatur("Beta", "TWT", ""));
  ASSERT_EQ(c.hersteller.size(), 1u);
  EXPECT_EQ(c.hersteller[0]->name, "Alpha");
  mvkArmaturenAusf loose;
  // A version without a parent and a null pointer are both ignored.
  c.removeAusf(&loose);
  c.removeAusf(nullptr);
  EXPECT_EQ(c.hersteller.size(), 1u);
}

TEST(ArmaturenTree, CopyKeepsTheValveKindsAndSortsPresettings) {
  mvkArmaturenAusf source;
  source.name = "V";
  auto* t = static_cast<mvkArmaturTSTRV*>(source.addArmatur(1));
  for (double soll : {60.0, 55.0, 57.0}) t->addEinstellung()->sollwert = soll;
  // Index 1 is the entry with 55.0. It must stand first in the copy together with its list, which
  // shows that sorting moves whole entries.
  t->einstellungen[1]->setKvListe("0.3");
  source.addArmatur(0)->dn = 20;
  auto plain = std::make_unique<mvkArmatur>();
  plain->dn = 25;
  // addArmatur makes no plain base valve, so it is pushed by hand and without an owner; the copy
  // has to set one.
  source.armaturen.push_back(std::move(plain));

  mvkArmaturenAusf copy;
  copy.copyFrom(source);
  ASSERT_EQ(copy.armaturen.size(), 3u);
  const auto* ct = dynamic_cast<const mvkArmaturTSTRV*>(copy.armaturen[0].get());
  ASSERT_NE(ct, nullptr);
  ASSERT_EQ(ct->einstellungen.size(), 3u);
  EXPECT_EQ(ct->einstellungen[0]->sollwert, 55.0);
  EXPECT_EQ(ct->einstellungen[0]->getKvListe(), "0.3");
  EXPECT_EQ(ct->einstellungen[0]->owner, ct);
  EXPECT_EQ(ct->einstellungen[2]->sollwert, 60.0);
  EXPECT_NE(dynamic_cast<const mvkArmaturDross*>(copy.armaturen[1].get()), nullptr);
  // A dynamic_cast to the base would also accept the derived kinds, so the exact type is compared.
  EXPECT_EQ(typeid(*copy.armaturen[2]), typeid(mvkArmatur));
  EXPECT_EQ(copy.armaturen[2]->dn, 25);
  EXPECT_EQ(copy.armaturen[2]->owner, &copy);
  EXPECT_EQ(t->einstellungen[0]->sollwert, 60.0);  // source unchanged
}

}  // namespace
