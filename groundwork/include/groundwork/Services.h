#pragma once

#include "gfx/Objects.h"
#include "groundwork/Api.h"
#include "os/Registry.h"
#include "ui/Defs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gw {

// Text lists: one string per line. Writing goes through a temporary file; code page 65001 writes
// UTF-8 with a byte-order mark, any other code page plain bytes of that page; lines end in CR LF.
// Reading takes a byte-order mark over the code page given and accepts LF or CR LF. A string that
// holds line feeds is written as it is, so it reads back as several lines.
GW_API bool WriteTextList(const std::string& path, const std::vector<std::string>& lines, int codePage);
GW_API bool ReadTextList(const std::string& path, std::vector<std::string>& lines, int codePage);

// Localised files: the folders searched and what was found.
class GW_API CLocalizedFile {
 public:
  CLocalizedFile() = default;
  explicit CLocalizedFile(std::string path) : path_(std::move(path)) {}
  const std::string& GetString() const { return path_; }
  bool Found() const { return !path_.empty(); }

 private:
  std::string path_;
};

// Flags of the lookup.
enum : unsigned {
  kLocSelection = 1,  // look in the selection's subfolder first
  kLocLanguage = 2,   // look in the language's subfolder ("de", "en" ...)
  kLocBase = 4,       // look in the folder itself
  kLocMustExist = 8,  // give an empty path when nothing exists (else the folder's own path)
};
// Looks for the file in its folder (the data folder for a bare name, a relative folder below it):
// <folder>/<selection>/<language>/file, <folder>/<selection>/file, <folder>/<language>/file,
// <folder>/file, as the flags allow. Names with ".." give nothing.
GW_API CLocalizedFile GetLocalizedFile(const std::string& name, unsigned flags, const std::string& selection);
// The data folder of the localised files and of the welcome page ("/" at its end).
GW_API void SetDataFolder(const std::string& folder);
GW_API std::string GetDataFolder();
GW_API void SetLanguage(const std::string& language);
// The folder of the welcome page.
GW_API void GetWelcomeFolder(std::string& folder);

// Registry values below HKEY_CURRENT_USER.
GW_API uint32_t GetRegDword(const std::string& key, const std::string& name, uint32_t defaultValue);
GW_API bool SetRegDword(const std::string& key, const std::string& name, uint32_t value);
GW_API std::string GetRegString(const std::string& key, const std::string& name,
                                const std::string& defaultValue);
GW_API bool SetRegString(const std::string& key, const std::string& name, const std::string& value);

// State the views share.
struct GW_API CSharedState {
  CSharedState();
  bool developerMode = false;
  bool replaying = false;  // set while a recorded navigation is replayed
  // Pictures for selected rows: [0] mouse elsewhere, [1] mouse over; left end, middle, right end.
  gfx::Bitmap rowLeft[2];
  gfx::Bitmap rowMiddle[2];
  gfx::Bitmap rowRight[2];
};
GW_API CSharedState& GetSharedState();

inline constexpr uintptr_t IDC_HAND = 32649;
GW_API ui::HCURSOR GetLinkCursor();
GW_API ui::COLORREF GetSeparatorColor();

}  // namespace gw
