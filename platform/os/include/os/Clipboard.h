#pragma once

#include "os/Api.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// The clipboard, held in the process. One holder at a time: OpenClipboard fails while another owner
// holds it open. Standard formats keep the platform's numbers; named formats get ids from 0xC000 on,
// the same id for the same name (compared without regard to case).
enum : unsigned { CF_TEXT = 1, CF_UNICODETEXT = 13 };
inline constexpr unsigned kFirstRegisteredFormat = 0xC000;

OS_API bool OpenClipboard(const void* owner);
OS_API bool CloseClipboard();
// Removes every format; only while open.
OS_API bool EmptyClipboard();
// 0 for an empty name.
OS_API unsigned RegisterClipboardFormat(std::string_view name);
// The name of a registered format, empty for a standard or unknown one.
OS_API std::string GetClipboardFormatName(unsigned format);
// Puts the bytes under the format, replacing what was there; only while open.
OS_API bool SetClipboardData(unsigned format, std::string_view data);
// The bytes under the format; nullopt when the clipboard is not open by the caller or lacks it.
OS_API std::optional<std::string> GetClipboardData(unsigned format);
// Needs no open clipboard.
OS_API bool IsClipboardFormatAvailable(unsigned format);

// Text as CF_UNICODETEXT holds it (the platform's 16-bit characters, little-endian, ended by a zero)
// from UTF-8, and back to UTF-8 (up to the zero).
OS_API std::string ToUnicodeTextData(std::string_view utf8);
OS_API std::string FromUnicodeTextData(std::string_view data);
// The clipboard's text, opened and closed here: CF_UNICODETEXT, else CF_TEXT (code page 1252);
// nullopt when it holds neither or cannot be opened.
OS_API std::optional<std::string> GetClipboardText(const void* owner);
// Puts the text on the clipboard as CF_UNICODETEXT, replacing what it held; false when it cannot be
// opened.
OS_API bool SetClipboardText(const void* owner, std::string_view utf8);

// Moves on with every change (EmptyClipboard, SetClipboardData), so a screen host knows when to offer
// the text to other programs.
OS_API unsigned GetClipboardSequenceNumber();
// A screen host's bridge to other programs: asked whenever the clipboard is opened, it returns text
// (UTF-8) another program holds, which then replaces the clipboard as CF_UNICODETEXT and CF_TEXT, or
// nothing while the process's own data is current. Null removes it.
OS_API void SetClipboardImporter(std::function<std::optional<std::string>()> importer);

}  // namespace os
