/*
 * Keeps the look switches in one function-local static, built on first use, so a setter may run
 * during another module's static initialisation; setters store any non-zero value as 1.
 */
#include "skinkit/Skin.h"

namespace Skinkit {

namespace {
struct SkinLook {
  int xpTheme = 0;
  int roundCorners = 1;
  int gradientFill = 0;
};
SkinLook& TheSkinLook() {
  static SkinLook look;
  return look;
}
}  // namespace

void SetUsingXPTheme(int on) {
  TheSkinLook().xpTheme = on != 0;
}
void SetDrawRoundCorners(int on) {
  TheSkinLook().roundCorners = on != 0;
}
void SetDrawGradientFill(int on) {
  TheSkinLook().gradientFill = on != 0;
}
int GetUsingXPTheme() {
  return TheSkinLook().xpTheme;
}
int GetDrawRoundCorners() {
  return TheSkinLook().roundCorners;
}
int GetDrawGradientFill() {
  return TheSkinLook().gradientFill;
}

}  // namespace Skinkit
