#pragma once
// How the CAD modules' bill-of-materials exports choose their file and report a number too big for its
// field.

#include <string>

namespace ui {
class CWnd;
}

namespace asciiexport {

// The name a save dialog proposes: the drawing's folder and name with its last three characters
// replaced by the extension; without a drawing name "Stueckliste.<extension>".
std::string ProposedFileName(const std::string& extension);
// The given name, or when it is empty the one chosen in a save dialog that proposes
// ProposedFileName(extension); false when the user cancels.
bool TakeFileName(std::string& path, const std::string& given, const std::string& extension,
                  const std::string& defaultExtension, const char* filter, unsigned flags, ui::CWnd* owner);
// The box shown when a number needs more digits than its field has.
void ShowBigNumber();

}  // namespace asciiexport
