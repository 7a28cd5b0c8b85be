#pragma once

#include "groundwork/Api.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Bitmap;
class DC;
}  // namespace gfx

namespace gw {

// The project's master data: three texts, the date text ("d.m.yyyy"), the project-management flag
// and five address blocks of nine fields (name, country, postcode, town, street, telephone, telefax,
// e-mail, addition).
struct GW_API CProjectMasterData {
  enum Field { kName, kCountry, kPostcode, kTown, kStreet, kTelephone, kTelefax, kEMail, kAddition };
  static constexpr int kBlocks = 5;
  static constexpr int kFields = 9;
  std::string text1, text2, text3;
  std::string date;
  bool projectManagement = false;
  std::array<std::array<std::string, kFields>, kBlocks> address{};
};
GW_API CProjectMasterData& GetProjectData();

// Flags and state of the central object that the desktop views read.
struct GW_API CDesktopState {
  bool buildingTakeover = false;     // a building may be taken over from CAD
  std::string currentElementName;    // the current project element (empty: none)
  std::vector<std::string> caption;  // the last caption handed over
  std::string languageData = "DE";   // the data language (query flag 0)
  std::string languagePrint = "DE";  // the print language (query flag 1)
  std::string outputLanguage = "DE";
  int changes = 0;                    // change calls (the project changed)
  int takeovers = 0;                  // building takeovers run
  std::string projectManagerProgram;  // empty: none
  std::string addressFolder;          // empty: none
  std::string userStandardsBase;      // ends in "/" or is empty
  std::string dataFolder;             // the program's data folder
  std::string supportFolder;          // the library's support files
  std::string helpFile;               // the help file the help check looks for (empty: none)
};
GW_API CDesktopState& GetDesktopState();

// The project query (the one that enables project commands): 1 while a project is open (with a
// view when the second argument is not 0), else 0.
GW_API int ProjectQuery(int a, int b);
GW_API void SetCaption(const std::vector<std::string>& lines);
GW_API std::string GetLanguage(int flag);
GW_API void SetOutputLanguage(const std::string& language);
GW_API void ProjectChanged(int how = 0);
GW_API void TakeOverBuilding();
// Path of the project-management program / of the address folder; false when there is none.
GW_API bool GetProjectManagerPath(std::string& path, int flag);
GW_API bool GetAddressFolder(std::string& folder, int flag);
// Nonzero when help for the topic set exists.
GW_API int HelpCheck(int a, int b);

// A folder of the user standards that the library provides: flag 1 creates it when missing.
class GW_API CPathObject {
 public:
  CPathObject(std::string folder, int flag) : folder_(std::move(folder)), flag_(flag) {}
  // The folder with "/" at its end; created first with flag 1.
  std::string Provide() const;

 private:
  std::string folder_;
  int flag_;
};
// The user-standards base folder ("/" at its end).
GW_API std::string GetUserStandardsBase();
GW_API std::string GetDataFolderPath();
// The file when it exists, else the alternative folder's file of the same name when that exists,
// else empty.
GW_API std::string FindUserStandardsFile(const std::string& file, const std::string& alternativeFolder);

// A project element loaded from a template file (the bracket tree form).
class GW_API CProjectElement {
 public:
  ~CProjectElement();
  // The value of a key: the given ':' field of its line, the key being field 1.
  std::string GetKeyField(const std::string& key, int field) const;
  struct Impl;
  std::unique_ptr<Impl> impl;
};
// Null when the file cannot be read as a tree; flag 1: quiet.
GW_API std::unique_ptr<CProjectElement> LoadProjectElement(const std::string& path, int flag);
// The display name of a template: the "ProEl" name (fifth field) unless it is empty or one of the
// excluded names (ignoring case); else the title.
GW_API std::string TemplateDisplayName(const std::string& path, const std::string& title,
                                       const std::vector<std::string>& excluded);
// The title of a template file: name without extension, cut at its first remaining '.' (unless
// that is its first character), in the file name's own case.
GW_API std::string TemplateTitle(const std::string& fileName);

// Option pages that modules register (page class names in registration order); a second
// registration of the same name is ignored.
GW_API void RegisterOptionPage(const std::string& name, int flag);
GW_API const std::vector<std::string>& GetOptionPages();

// A button that shows a bitmap (its file) with a transparent colour.
class GW_API CBitmapButton {
 public:
  bool LoadBitmap(const std::string& path, unsigned transparent);
  bool HasBitmap() const { return width_ > 0; }
  // Draws the picture centred in the rectangle, its transparent colour left out.
  void Draw(gfx::DC& dc, int left, int top, int right, int bottom) const;
  int ImageWidth() const { return width_; }
  int ImageHeight() const { return height_; }
  unsigned Transparent() const { return transparent_; }
  int displayFlag = 0;

 private:
  int width_ = 0;
  int height_ = 0;
  unsigned transparent_ = 0;
  std::shared_ptr<const gfx::Bitmap> picture_;
};

// The expression evaluator of the mini calculator: the value and the error count.
GW_API double EvaluateExpression(const std::string& text, int& errors);

}  // namespace gw
