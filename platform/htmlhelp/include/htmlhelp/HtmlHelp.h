#pragma once

#include "ui/Defs.h"

#include <cstdint>
#include <string>
#include <string_view>

#define HTMLHELP_API __attribute__((visibility("default")))

namespace ui {
class CHtmlView;
}

namespace htmlhelp {

// The protocol prefix of a page inside a compiled help file.
inline constexpr std::string_view kStorePrefix = "mk:@MSITStore:";
// Commands of the help viewer.
inline constexpr unsigned HH_DISPLAY_TOPIC = 0;

// A compiled help file is installed as a folder of the same name that holds its pages. An address
// "[mk:@MSITStore:]<file>.chm::<topic>" gives the page's file address: "file://" and the page's path
// ("\" becomes "/", a leading "/" of the topic is dropped, the spelling found on disk without regard
// to case), the "#" anchor kept. Any other address comes back unchanged.
HTMLHELP_API std::string ResolveHelpAddress(std::string_view address);
// True for an address inside a compiled help file.
HTMLHELP_API bool IsHelpStoreAddress(std::string_view address);

// The help viewer: one help window in the process, made on first use, which shows the address given
// with HH_DISPLAY_TOPIC (data unused). Returns the help window, null for another command or when the
// window cannot be made. A missing page shows a short message in the window.
HTMLHELP_API ui::HWND HtmlHelp(ui::HWND owner, std::string_view address, unsigned command, uintptr_t data);
// The help window (null before the first display), and what it was last asked to show.
HTMLHELP_API ui::CHtmlView* GetHelpWindow();
HTMLHELP_API const std::string& GetLastHelpAddress();
// Closes the help window.
HTMLHELP_API void CloseHelpWindow();

}  // namespace htmlhelp
