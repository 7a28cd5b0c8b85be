// The calculation settings as the desktop keeps them: nine ':'-joined fields.
#include "GasEinstellungen.h"

#include <gtest/gtest.h>

#include <string>

namespace fuelnet {
namespace {

TEST(GasDesktopText, ANewRecordPerRegion) {
  EXPECT_EQ(gasDesktopText(GasEinstellungen("DE")), "1:1:1:1:6:0:0:0:300");
  EXPECT_EQ(gasDesktopText(GasEinstellungen("OES")), "0:1:1:1:6:1:0:1:200");
}

// What a text leaves in a record that starts from values the text does not hold.
TEST(GasDesktopText, FieldsReadAsThePartsOfTheRecord) {
  struct Case {
    const char* text;
    const char* record;  // the record written back
  } cases[] = {
      {"0:0:0:0:2,5:2:1:1:250", "0:0:0:0:2.5:2:1:1:250"},
      {"1:0:1:1:0.1234567890123:3:1:0:99.5", "1:0:1:1:0.123457:3:1:0:99.5"},
      // Fewer than nine fields: the missing numbers are 0, the permitted loss stays.
      {"0:1:0", "0:1:0:0:0:0:0:0:123"},
      // An empty ninth field keeps it too; empty fields before it are 0.
      {"1::1:1:3:::1:", "1:0:1:1:3:0:0:1:123"},
      // Garbage reads as 0, a number followed by garbage as its number.
      {"x:1y:-:1:abc:2:z:1:qq", "0:1:0:1:0:2:0:1:0"},
      {"1:1:1:1:1e400:0:0:0:nan", "1:1:1:1:0:0:0:0:0"},
      {"::::::::::::::::", "0:0:0:0:0:0:0:0:123"},
  };
  for (const Case& c : cases) {
    GasEinstellungen settings("DE");
    settings.zulDruckverlust = 123;
    settings.wmax = 9;
    gasDesktopTextLesen(settings, c.text);
    EXPECT_EQ(gasDesktopText(settings), c.record) << c.text;
  }
}

// An empty text, or one that begins with a line end, is a new drawing's record; the drawing's default
// pipe series are no calculation setting and stay.
TEST(GasDesktopText, AnEmptyTextResetsTheRecord) {
  for (const char* text : {"", "\n1:1:1", "\r\n0:0:0:0:0:0:0:0:5"}) {
    GasEinstellungen settings("DE");
    settings.verfahren = kGasTrf;
    settings.normDichte = 2;
    settings.gsAbgleich = 0;
    settings.setRohrDefaultStarr("ST#Gas#Stahl#ST10255");
    gasDesktopTextLesen(settings, text);
    const GasEinstellungen fresh;
    EXPECT_EQ(gasDesktopText(settings), gasDesktopText(fresh)) << text;
    EXPECT_EQ(settings.verfahren, fresh.verfahren);
    EXPECT_EQ(settings.normDichte, fresh.normDichte);
    EXPECT_EQ(settings.getRohrDefaultStarr(), "ST#Gas#Stahl#ST10255");
  }
}

TEST(GasDesktopText, TextsAreComparedByTheirValues) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"1:1:1:1:0,5:0:0:0:300", "1:1:1:1:0.5:0:0:0:300", true},
      {"1:1:1:1:6:0:0:0:300", "1:1:1:1:6:0:0:0:300.0", true},
      {"1:1:1:1:6:0:0:0:300", "1:1:1:1:6:0:0:0:301", false},
      {"1:1:1:1:6:0:0:0:300", "1:1:1:1:6:0:0:1:300", false},
      {"1:1:1:1:6", "1:1:1:1:6:0:0:0:300", false},
      {"", "0:0:0:0:0:0:0:0:0", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gasDesktopTextGleich(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(gasDesktopTextGleich(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

}  // namespace
}  // namespace fuelnet
