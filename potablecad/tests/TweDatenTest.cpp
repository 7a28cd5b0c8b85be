/*
 * Checks the hot water demand calculation of TweDaten and the text form in which its input is
 * kept. Dwelling types with rooms, persons and fixtures, or a directly given demand figure, are
 * the input. Calculate turns them into the demand figure, heat amounts, storage volume and heating
 * power, so it has to run after the last change of input and before a result is read. WriteXml and
 * ReadXml carry the input alone through a line-based text, which is also tested with damaged
 * content.
 */
#include "TweDaten.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The returned pointer stays usable when more types are added, because the list holds owning
// pointers and only those move when it grows.
Wohnungstyp* TweTestAddDwelling(TweDaten& data, float rooms, int16_t bathCount = 1) {
  auto type = std::make_unique<Wohnungstyp>();
  // The 0 stands for persons and the -1 for the type's own demand figure. Both mean that nothing
  // is given, so occupancy follows from the rooms.
  type->Set(1, "Typ", rooms, 0, -1);
  type->SetZapfstellenAnzahl(1, bathCount);
  data.dwellingTypes.push_back(std::move(type));
  return data.dwellingTypes.back().get();
}
}  // namespace

TEST(TweDaten, FreshObjectHasNoDemandAndNoText) {
  TweDaten data;
  ASSERT_EQ(data.fixtures.size(), 11u);
  EXPECT_EQ(data.fixtures[0].key, "NB 1");
  EXPECT_EQ(data.fixtures[10].key, "Sp");
  // Fixture ids count from 1, so the entry at index 10 has id 11.
  EXPECT_EQ(data.fixtures[10].id, 11);
  data.Calculate();
  EXPECT_EQ(data.GetBedarfskennzahl(), 0);
  for (float v : {data.heatSpan, data.heat10Min, data.heat60Min, data.heatPeriod, data.periodHours,
                  data.storageVolume, data.heatingPower})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(data.spanHours, 1.0f);
  EXPECT_EQ(data.coldTemp, 10);
  EXPECT_EQ(data.warmTemp, 60);
  // The text starts non-empty to show that WriteXml clears it even when there is nothing to write.
  std::string text = "x";
  data.WriteXml(text);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(data.ReadXml(""));
}

// The reference case: four rooms count as 3.5 persons, and one such dwelling with one bath gives
// exactly 1. The heat of the period, 11640, is twice the factor 5820 used in the span test below.
// As the span is 1 hour by default, heating power and span heat have the same number.
TEST(TweDaten, OneBathInFourRoomsGivesDemandFigureOne) {
  TweDaten data;
  Wohnungstyp* type = TweTestAddDwelling(data, 4);
  EXPECT_TRUE(type->IsPersonenUnset());
  EXPECT_FLOAT_EQ(type->GetBelegung(), 3.5f);
  data.Calculate();
  EXPECT_FLOAT_EQ(data.GetBedarfskennzahl(), 1.0f);
  EXPECT_TRUE(data.IsBedarfskennzahlComputed());
  EXPECT_NEAR(data.heatPeriod, 11640, 0.01);
  EXPECT_NEAR(data.periodHours, 3.71, 1e-5);
  EXPECT_NEAR(data.heatSpan, 8728, 1);
  EXPECT_GT(data.storageVolume, 0);
  EXPECT_NEAR(data.heatingPower, data.heatSpan / data.spanHours, 1e-3);
}

TEST(TweDaten, OccupancyByRoomsWithInclusiveBounds) {
  struct Case {
    float rooms;
    float occupancy;
  } cases[] = {{0, 0}, {1, 2.0f}, {2.5f, 2.3f}, {3.5f, 3.1f}, {3.6f, 3.5f}, {6.5f, 5.4f}, {7, 5.6f}};
  for (const Case& c : cases) {
    Wohnungstyp type;
    type.rooms = c.rooms;
    EXPECT_FLOAT_EQ(type.GetBelegung(), c.occupancy) << c.rooms;
  }
  Wohnungstyp given;
  given.rooms = 7;
  // A given number of persons wins over the rooms, which would give 5.6 here.
  given.SetPersonen(2.5f);
  EXPECT_FLOAT_EQ(given.GetBelegung(), 2.5f);
  // Zero persons is stored as -1, so it returns the type to the occupancy by rooms.
  given.SetPersonen(0);
  EXPECT_EQ(given.persons, -1);
  TweDaten data;
  // Without rooms the occupancy is 0, and the bath of this dwelling then adds no demand.
  TweTestAddDwelling(data, 0);
  data.Calculate();
  EXPECT_EQ(data.GetBedarfskennzahl(), 0);
  EXPECT_EQ(data.heatSpan, 0);
}

// Calculate writes to its own input here. The heat is taken for 5 hours, 5820 * 1.98 = 11523.6,
// and only then is spanHours cut to the period of 3.71. The power is divided by the cut span and
// comes to about 3106, not the 2305 that 5 hours would give. Swapping the two steps would change
// the heat.
TEST(TweDaten, SpanLongerThanPeriodIsCutAfterWzUsedIt) {
  TweDaten reference, data;
  TweTestAddDwelling(reference, 4);
  TweTestAddDwelling(data, 4);
  reference.spanHours = 3.71f;
  reference.Calculate();
  data.spanHours = 5;
  data.Calculate();
  EXPECT_NEAR(data.spanHours, 3.71, 1e-5);
  // Wz of the longer span: both arguments beyond the table's end.
  EXPECT_NEAR(data.heatSpan, 5820 * (1 * 0.99 + 1 * 0.99), 0.01);
  EXPECT_NEAR(data.heatingPower, data.heatSpan / data.spanHours, 1e-2);
}

// The heat demand does not depend on the temperatures and stays above 0. Storage and power are set
// to 0 when there is no temperature difference to work with.
TEST(TweDaten, WarmNotAboveColdGivesNoStorageAndNoPower) {
  TweDaten data;
  TweTestAddDwelling(data, 4);
  data.SetTemperaturen(60, 60);
  data.Calculate();
  EXPECT_GT(data.heatSpan, 0);
  EXPECT_EQ(data.storageVolume, 0);
  EXPECT_EQ(data.heatingPower, 0);
}

TEST(TweDaten, GivenDemandFigureMakesDwellingsIrrelevant) {
  TweDaten data;
  TweTestAddDwelling(data, 4, 3);
  data.SetBedarfskennzahl(2.5f);
  data.Calculate();
  // The three baths are not even evaluated: the computed figure stays 0 beside the given one.
  EXPECT_EQ(data.demandFigureComputed, 0);
  EXPECT_FLOAT_EQ(data.GetBedarfskennzahl(), 2.5f);
  EXPECT_FALSE(data.IsBedarfskennzahlComputed());
}

// Arguments outside the table are clamped, so 5 gives the last value 0.99 and -1 gives 0.
TEST(TweDaten, ErfLookupClampsAndKeepsTheListedValues) {
  TweDaten data;
  EXPECT_FLOAT_EQ(data.LookupErf(0.35f), 0.37881f);
  EXPECT_FLOAT_EQ(data.LookupErf(1.05f), 0.8624f);
  EXPECT_FLOAT_EQ(data.LookupErf(5), 0.99f);
  EXPECT_FLOAT_EQ(data.LookupErf(-1), 0);
  EXPECT_NEAR(data.LookupErf(1.805f), 0.989545, 1e-6);
}

TEST(TweDaten, FixtureCountsKeepOneEntryPerIdAndSixteenBits) {
  TweDaten data;
  Wohnungstyp type;
  type.SetZapfstellenAnzahl(5, 0);
  EXPECT_TRUE(type.fixtures.empty());
  type.SetZapfstellenAnzahl(5, 2);
  type.SetZapfstellenAnzahl(1, 1);
  // Setting an id again replaces its count, so the sum is 3 + 1 = 4 and not 6.
  type.SetZapfstellenAnzahl(5, 3);
  ASSERT_EQ(type.fixtures.size(), 2u);
  // FindZapfstelle returns a position, not a count: id 1 was added after id 5 and stands at 1. A
  // result of -1 means that there is no entry.
  EXPECT_EQ(type.FindZapfstelle(1), 1);
  EXPECT_EQ(type.GetZapfstellenSumme(data), 4);
  // A count below 1 removes the entry.
  type.SetZapfstellenAnzahl(5, -1);
  EXPECT_EQ(type.FindZapfstelle(5), -1);
  type.SetZapfstellenAnzahl(2, 32767);
  // One bath and 32767 of id 2 make 32768, which wraps to -32768 in the 16-bit sum.
  EXPECT_EQ(type.GetZapfstellenSumme(data), -32768);
}

TEST(TweDaten, TextRoundTripsDwellingTypesAndFixtures) {
  TweDaten data;
  Wohnungstyp* a = TweTestAddDwelling(data, 4);
  // The colon separates the fields of the text, so a name that contains one has to survive the
  // round trip.
  a->name = "Typ:A";
  a->count = 3;
  a->SetZapfstellenAnzahl(8, 2);
  a->SetZapfstellenAnzahl(11, 1);
  a->SetZapfstellenAnzahl(11, 0);
  // Pushed directly, because SetZapfstellenAnzahl keeps no entry with count 0.
  a->fixtures.push_back(std::make_unique<Wohnungstyp::Index>(Wohnungstyp::Index{9, 0}));  // not written
  Wohnungstyp* b = TweTestAddDwelling(data, 2.5f);
  b->name = "Küche groß";
  b->SetPersonen(2);
  b->SetBedarfskennzahl(1.5f);
  data.spanHours = 0.5f;
  std::string text;
  data.WriteXml(text);
  // The leaf's number format drops trailing zeros; the fixture of count 0 is left out.
  EXPECT_EQ(text.rfind("[TWE]\r\nVER:1\r\nDAT:-1.:0.5\r\nWHG:3:-1.:0.:4.:Typ", 0), 0u) << text;
  // A ZPF line holds the count before the id, so "2:8" is two of fixture 8. It belongs to the WHG
  // line above it, whose fields are count, demand figure, persons, rooms and name.
  EXPECT_NE(text.find("\r\nZPF:1:1\r\nZPF:2:8\r\nWHG:1:1.5:2.:2.5:"), std::string::npos) << text;
  EXPECT_EQ(text.find("ZPF:0"), std::string::npos) << text;

  TweDaten back;
  ASSERT_TRUE(back.ReadXml(text));
  ASSERT_EQ(back.dwellingTypes.size(), 2u);
  EXPECT_EQ(back.dwellingTypes[0]->name, "Typ:A");
  EXPECT_EQ(back.dwellingTypes[0]->count, 3);
  ASSERT_EQ(back.dwellingTypes[0]->fixtures.size(), 2u);
  EXPECT_EQ(back.dwellingTypes[0]->GetZapfstellenAnzahl(1), 1);
  EXPECT_EQ(back.dwellingTypes[0]->GetZapfstellenAnzahl(8), 2);
  EXPECT_EQ(back.dwellingTypes[1]->name, "Küche groß");
  EXPECT_FLOAT_EQ(back.dwellingTypes[1]->persons, 2);
  EXPECT_FLOAT_EQ(back.dwellingTypes[1]->demandFigure, 1.5f);
  EXPECT_FLOAT_EQ(back.dwellingTypes[1]->rooms, 2.5f);
  EXPECT_FLOAT_EQ(back.spanHours, 0.5f);
  std::string again;
  back.WriteXml(again);
  EXPECT_EQ(again, text);
}

TEST(TweDaten, GivenFigureWithoutDwellingsIsWritten) {
  TweDaten data;
  data.SetBedarfskennzahl(3);
  std::string text;
  data.WriteXml(text);
  TweDaten back;
  ASSERT_TRUE(back.ReadXml(text));
  EXPECT_FLOAT_EQ(back.demandFigureGiven, 3);
  EXPECT_TRUE(back.dwellingTypes.empty());
}

// The header, the VER line and the DAT line are required, and without one of them ReadXml returns
// false. Later lines are read leniently: a bare WHG still adds a dwelling, and unreadable numbers
// do not reject the text. The span keeps its default of 1 in each case, and Calculate has to get
// through whatever was read.
TEST(TweDaten, DamagedTextsAreReadWithoutCrash) {
  struct Case {
    const char* text;
    bool ok;
    size_t dwellings;
  } cases[] = {
      {"[XYZ]\r\nVER:1\r\nDAT:1:1\r\n[ENDE_XYZ]\r\n", false, 0},
      {"[TWE]\r\nDAT:1:1\r\n[ENDE_TWE]\r\n", false, 0},
      {"[TWE]\r\nVER:1\r\n[ENDE_TWE]\r\n", false, 0},
      {"[TWE", false, 0},
      {"[TWE]\r\nVER:1\r\nDAT:\r\nZPF:1:1\r\nWHG\r\nZPF:x:y\r\nFOO:1\r\n[ENDE_TWE]\r\n", true, 1},
      {"[TWE]\r\nVER:1\r\nDAT:abc:def\r\nWHG:99999999999:n:p:r\r\nZPF:70000:3\r\n[ENDE_TWE]\r\n", true, 1},
  };
  for (const Case& c : cases) {
    TweDaten data;
    EXPECT_EQ(data.ReadXml(c.text), c.ok) << c.text;
    EXPECT_EQ(data.dwellingTypes.size(), c.dwellings) << c.text;
    EXPECT_EQ(data.spanHours, 1.0f) << c.text;
    data.Calculate();
  }
  TweDaten data;
  ASSERT_TRUE(data.ReadXml("[TWE]\r\nVER:1\r\nDAT::\r\nZPF:1:1\r\nWHG:70000\r\nZPF:2:3\r\n[ENDE_TWE]\r\n"));
  ASSERT_EQ(data.dwellingTypes.size(), 1u);
  // 70000 does not fit into 16 bits and becomes 70000 - 65536 = 4464.
  EXPECT_EQ(data.dwellingTypes[0]->count, static_cast<int16_t>(70000));
  EXPECT_EQ(data.dwellingTypes[0]->demandFigure, -1);
  EXPECT_EQ(data.dwellingTypes[0]->GetZapfstellenAnzahl(3), 2);
  // The ZPF line ahead of the first WHG has no dwelling to go to and is dropped, so only the two
  // of id 3 remain.
  EXPECT_EQ(data.dwellingTypes[0]->fixtures.size(), 1u);
}
