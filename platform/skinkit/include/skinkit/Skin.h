#pragma once
// The look of the skin's desktop-style buttons, one setting each for the process: the modules switch
// them when they start.

#define SKINKIT_LOOK_API __attribute__((visibility("default")))

namespace Skinkit {

SKINKIT_LOOK_API void SetUsingXPTheme(int on);
SKINKIT_LOOK_API void SetDrawRoundCorners(int on);
SKINKIT_LOOK_API void SetDrawGradientFill(int on);
SKINKIT_LOOK_API int GetUsingXPTheme();
SKINKIT_LOOK_API int GetDrawRoundCorners();
SKINKIT_LOOK_API int GetDrawGradientFill();

}  // namespace Skinkit
