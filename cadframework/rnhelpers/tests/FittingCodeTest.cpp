/*
 * Runs a table of drawing types and names through getFittingCode and checks the name it leaves
 * behind.
 */
#include "FittingCode.h"

#include <gtest/gtest.h>

#include <string>

TEST(FittingCode, RightAnglesOfTheDrawingType) {
  struct Case {
    int type;
    const char* name;
    const char* expected;
  } cases[] = {
      {4, "fit_r60", "FIT_R60"},   {3, "fit_r60", "FIT_R90"},
      {3, "FIT_R120", "FIT_R90"},  {3, "FIT_T60", "FIT_T90"},
      {3, "Fit_Kt30", "FIT_KT90"}, {4, "FIT_R135", "FIT_R90"},
      {4, "FIT_R45", "FIT_R90"},   {4, "fit_t45", "FIT_T90"},
      {4, "FIT_KT45", "FIT_KT90"}, {3, "FIT_R45", "FIT_R45"},
      {1, "FIT_R60", "FIT_R60"},   {0, "abc", "ABC"},
      {3, "xfit_r60", "XFIT_R60"}, {4, "FIT_R135X", "FIT_R135X"},
      {1, "grün", "GRÜN"},         {3, "", ""},
  };
  // Several rows must only be upper-cased: an angle belonging to the other drawing type, a name
  // not starting with FIT, and one with a letter after the angle.
  for (const Case& c : cases) {
    std::string name = c.name;
    getFittingCode(c.type, name);
    EXPECT_EQ(name, c.expected) << c.type << " " << c.name;
  }
}
