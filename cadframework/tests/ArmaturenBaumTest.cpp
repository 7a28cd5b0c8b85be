#include "ArmaturenBaum.h"

#include <gtest/gtest.h>

namespace {

// The smallest tree the operations accept.
struct BaumKnoten {
  virtual ~BaumKnoten() = default;
  BaumKnoten* owner = nullptr;
};
struct BaumAusf : BaumKnoten {
  std::string name;
  int wert = 0;
};
struct BaumModell : BaumKnoten {
  std::vector<std::unique_ptr<BaumAusf>> ausfuehrungen;
  std::string name;
  int art = -1;
};
struct BaumHersteller : BaumKnoten {
  std::vector<std::unique_ptr<BaumModell>> modelle;
  std::string quelle, name, mmd;
};
struct BaumContainer : BaumKnoten {
  std::vector<std::unique_ptr<BaumHersteller>> hersteller;
};

void CopyBaumAusf(BaumAusf& target, const BaumAusf& source) {
  target.name = source.name;
  target.wert = source.wert;
}

template <class Parent, class Child>
Child* BaumAdd(Parent& parent, std::vector<std::unique_ptr<Child>>& list, const std::string& name) {
  list.push_back(std::make_unique<Child>());
  list.back()->owner = &parent;
  list.back()->name = name;
  return list.back().get();
}

// Manufacturers "A" (types "T1": "x", "y"; "T2": none) and "B" ("T1": "z").
struct BaumFixture : ::testing::Test {
  BaumFixture() {
    BaumHersteller* a = BaumAdd(c, c.hersteller, "A");
    a->quelle = "a.pvf";
    a->mmd = "AA";
    BaumModell* t1 = BaumAdd(*a, a->modelle, "T1");
    t1->art = 2;
    BaumAdd(*t1, t1->ausfuehrungen, "x")->wert = 1;
    BaumAdd(*t1, t1->ausfuehrungen, "y")->wert = 2;
    BaumAdd(*a, a->modelle, "T2");
    BaumHersteller* b = BaumAdd(c, c.hersteller, "B");
    BaumModell* bt = BaumAdd(*b, b->modelle, "T1");
    BaumAdd(*bt, bt->ausfuehrungen, "z")->wert = 3;
  }
  BaumContainer c;
};

TEST_F(BaumFixture, RunningIndexAndFind) {
  const char* const order[] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(armaturenbaum::getArmaturAt(&c, i)->name, order[i]);
  EXPECT_EQ(armaturenbaum::getArmaturAt(&c, 3), nullptr);
  EXPECT_EQ(armaturenbaum::getArmaturAt(&c, -1), nullptr);
  EXPECT_EQ(armaturenbaum::findArmatur(c, "B", "T1", "z")->wert, 3);
  EXPECT_EQ(armaturenbaum::findArmatur(c, "B", "T1", "x"), nullptr);
  const BaumAusf* z = armaturenbaum::getArmaturAt(&c, 2);
  EXPECT_EQ(armaturenbaum::herstellerOf<BaumContainer>(z)->name, "B");
}

TEST_F(BaumFixture, RemovePrunesOnlyWhatItEmptied) {
  BaumContainer other;
  armaturenbaum::removeAusf(other, armaturenbaum::findArmatur(c, "A", "T1", "x"));
  EXPECT_NE(armaturenbaum::findArmatur(c, "A", "T1", "x"), nullptr);  // another container's version stays
  armaturenbaum::removeAusf(c, armaturenbaum::findArmatur(c, "A", "T1", "x"));
  armaturenbaum::removeAusf(c, armaturenbaum::findArmatur(c, "A", "T1", "y"));
  ASSERT_EQ(c.hersteller.size(), 2u);
  ASSERT_EQ(c.hersteller[0]->modelle.size(), 1u);  // "T2" was empty before and stays
  EXPECT_EQ(c.hersteller[0]->modelle[0]->name, "T2");
  armaturenbaum::removeAusf(c, armaturenbaum::findArmatur(c, "B", "T1", "z"));
  ASSERT_EQ(c.hersteller.size(), 1u);
  BaumAusf loose;
  armaturenbaum::removeAusf(c, &loose);
  armaturenbaum::removeAusf(c, static_cast<BaumAusf*>(nullptr));
  EXPECT_EQ(c.hersteller.size(), 1u);
}

TEST_F(BaumFixture, InsertTakesTheFirstOfTheSameNamesAndCopiesTheLevels) {
  BaumContainer target;
  BaumAdd(target, target.hersteller, "B");
  BaumAdd(target, target.hersteller, "B");
  ASSERT_TRUE(armaturenbaum::insertAusf(target, armaturenbaum::findArmatur(c, "B", "T1", "z"), CopyBaumAusf));
  EXPECT_FALSE(
      armaturenbaum::insertAusf(target, armaturenbaum::findArmatur(c, "B", "T1", "z"), CopyBaumAusf));
  EXPECT_FALSE(armaturenbaum::insertAusf(target, static_cast<const BaumAusf*>(nullptr), CopyBaumAusf));
  ASSERT_EQ(target.hersteller[0]->modelle.size(), 1u);
  EXPECT_TRUE(target.hersteller[1]->modelle.empty());
  ASSERT_TRUE(armaturenbaum::insertAusf(target, armaturenbaum::findArmatur(c, "A", "T1", "y"), CopyBaumAusf));
  const BaumHersteller& a = *target.hersteller.back();
  EXPECT_EQ(a.owner, &target);
  EXPECT_EQ(a.quelle + a.mmd, "a.pvfAA");
  EXPECT_EQ(a.modelle.at(0)->art, 2);
  EXPECT_EQ(a.modelle[0]->ausfuehrungen.at(0)->wert, 2);
  EXPECT_EQ(armaturenbaum::modellOf<BaumContainer>(a.modelle[0]->ausfuehrungen[0].get()), a.modelle[0].get());
}

TEST_F(BaumFixture, CopyOwnsItsNodes) {
  BaumContainer copy;
  BaumAdd(copy, copy.hersteller, "old");
  armaturenbaum::copyContainer(copy, c, CopyBaumAusf);
  ASSERT_EQ(copy.hersteller.size(), 2u);
  const BaumAusf* y = armaturenbaum::findArmatur(copy, "A", "T1", "y");
  ASSERT_NE(y, nullptr);
  EXPECT_NE(y, armaturenbaum::findArmatur(c, "A", "T1", "y"));
  EXPECT_EQ(y->wert, 2);
  EXPECT_EQ(armaturenbaum::herstellerOf<BaumContainer>(y), copy.hersteller[0].get());
  EXPECT_EQ(copy.hersteller[0]->quelle, "a.pvf");
  EXPECT_EQ(copy.hersteller[0]->modelle[1]->name, "T2");
}

}  // namespace
