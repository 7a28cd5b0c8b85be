#pragma once

#include "groundwork/Api.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CNode;

namespace gw {

// Start and end of the library: the early call comes first in the program's start-up, the final
// clean-up last in its shut-down; CloseLibrary ends the project library's work before the CAD host
// goes.
GW_API void EarlyStartup();
GW_API void CloseLibrary();
GW_API void FinalCleanup();
GW_API bool IsStarted();
GW_API bool IsClosed();

GW_API void SetDebugFlag(bool on);
GW_API bool GetDebugFlag();
// The program file's last modification (seconds since 1970).
GW_API void SetProgramTime(int64_t time);
GW_API int64_t GetProgramTime();

// Company and profile, handed over once at start-up and given back unchanged.
GW_API void SetCompanyAndProfile(const std::string& company, const std::string& profile);
GW_API std::string GetCompanyName();
GW_API std::string GetProfileName();

// Folders, each with "/" at its end. The support folder is $MVK_SUPPORT_DIR when set, else
// "<program folder>Support/"; the common data folder is "<common program files>/Marvek/"; the
// projects folder "<local data>/Marvek/Projekte/".
GW_API void SetProgramFolder(const std::string& folder);
GW_API std::string GetProgramFolder();
GW_API std::string GetSupportFolder();
GW_API std::string GetCommonDataFolder();
GW_API std::string GetProjectsFolder();

// Languages. Kind 0 is the user interface, 1 printouts. The configured language is the text
// setting "UILanguage" / "PrintLanguage", else the system's language ("DE" for German, else "EN").
GW_API std::string GetConfiguredLanguage(int kind);
// The translator of a kind works in the language set here ("" until set).
GW_API void SetTranslator(int kind, const std::string& code);
GW_API std::string GetTranslatorLanguage(int kind);
GW_API void SetUiLanguage(const std::string& code);
GW_API std::string GetUiLanguage();
GW_API void SetDataLanguage(const std::string& code);
GW_API void SetPrintLanguage(const std::string& code);

// The localizer: the file to use for a path and a language is "<folder>/<lang>/<name>" when it
// exists (language in lower case), else the path itself. The plain lookup resolves the spelling on
// disk. Relative paths are taken below the base folder.
GW_API void SetLocalizerBaseFolder(const std::string& folder);
GW_API std::string GetLocalizerBaseFolder();
GW_API std::string LocalizePath(const std::string& path, const std::string& language);
// As above; when neither the variant nor the path exists, the file of the same name in the further
// folder (its language variant first) when that exists.
GW_API std::string LocalizePath(const std::string& path, const std::string& language,
                                const std::string& furtherFolder);
GW_API std::string LocalizerLookup(const std::string& path);
// The current region code: the text setting "Region", "DEU" when there is none.
GW_API std::string GetLocalizerRegion();
GW_API void setEnableLocalizerOnlineUsage(bool on);
GW_API bool GetLocalizerOnlineUsage();

// The catalogue manager is ModelCore's (modelcore/CatalogManager.h): set up with the name of its
// catalogue list, it is open when that list was read. No online use here: the flag is kept and
// reported only.
GW_API void setEnableCatalogManagerOnlineUsage(bool on);
GW_API bool GetCatalogManagerOnlineUsage();
GW_API void InitCatalogManager(const std::string& name, const std::string& region,
                               const std::vector<std::string>& texts);
GW_API void CloseCatalogManager();
GW_API bool IsCatalogManagerOpen();
GW_API std::string GetCatalogManagerName();

// The filter set-up file ("filter.ppx"): its tree is kept when it can be read; false otherwise.
GW_API bool SetupFilter(const std::string& path);
GW_API bool HasFilter();

// The tree-file reader: true and the root when the file reads as a tree, quietly false otherwise.
// Names ending in "x" are scrambled files.
GW_API bool ReadTreeFile(const std::string& path, std::unique_ptr<CNode>& root);
// Fields of a text separated by one character; an empty text gives none.
GW_API std::vector<std::string> SplitFields(const std::string& text, char separator);

// Text settings of the library: HKCU "Software\<company>\<profile>\Groundwork" (the company
// "Marvek GmbH" and no profile part before the hand-over).
GW_API std::string GetSettingText(const std::string& name);
GW_API bool SetSettingText(const std::string& name, const std::string& value);

// The selection dialog: a prompt, entries, the preselected position shifted left by 8 bits, a
// title and a check box. Answers the position chosen, -1 when cancelled. Tests (and the headless
// host) answer through the answerer; without one the dialog is cancelled.
struct GW_API CSelectionRequest {
  std::string prompt;
  std::vector<std::string> entries;
  int preselected = 0;
  std::string title;
  std::string checkText;
  int checkState = 0;  // in and out
};
using SelectionAnswerer = std::function<int(CSelectionRequest&)>;
GW_API SelectionAnswerer SetSelectionAnswerer(SelectionAnswerer answerer);
// The list is the entries each followed by ";".
GW_API int SelectionDialog(const std::string& prompt, const std::string& list, int preselectedShifted,
                           const std::string& title, const std::string& checkText, int& checkState);

// The unit system: true for the other (non-SI) units.
GW_API void SetUnitSystem(bool nonSi);
GW_API bool GetUnitSystem();
// Decimals of U-values ("iUwertNks").
GW_API void SetUwertNks(int decimals);
GW_API int GetUwertNks();

// A module's calculation from its start to its end (its check run included): the desktop does not
// close the project under it.
GW_API void BeginCalculation();
GW_API void EndCalculation();
GW_API bool IsCalculationRunning();

// Notices of the desktop.
GW_API void BeginModalDialog();
GW_API void EndModalDialog();
GW_API int ModalDialogDepth();
GW_API void ModuleRegistrationComplete(int a, int b, int c);
GW_API int RegistrationCompleteCount();
GW_API void RefreshModuleState();
GW_API int ModuleStateRefreshCount();
GW_API void SettingsMayHaveChanged();
GW_API int SettingsChangeCount();

// Back to the state of a fresh process (tests).
GW_API void ResetApplicationState();

}  // namespace gw
