#pragma once

#include "groundwork/Api.h"
#include "groundwork/Project.h"
#include "os/FileLock.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace gw {

class CProjekt;

// The update-nesting counter: above 0 while the project is being rebuilt as a whole, so that
// notifications about single elements can wait.
GW_API void BeginProjectUpdate();
GW_API void EndProjectUpdate();
GW_API int GetUpdateNesting();

// Clears the messages of the check log (the output receiver's command 0).
GW_API void ClearCheckLog();

// The open project's file: its path ("" for a never-saved project), its name and the status of the
// file as it was when opened, saved or last reloaded.
GW_API void SetProjectPath(const std::string& path);
GW_API std::string GetProjectPath();
// The folder of the project file, with "/" at its end; "" without a path.
GW_API std::string GetProjectFolder();
GW_API void SetProjectName(const std::string& name);
GW_API std::string GetProjectName();
// Reads and keeps the file's status; false (and no status kept) when the file cannot be read.
GW_API bool StoreProjectFileStatus(const std::string& path);
GW_API bool GetStoredProjectFileStatus(os::FileStatus& status);
// The desktop opened a project (1) or shuts down (0).
GW_API void ProjectOpened(int how);
GW_API int GetProjectOpenedState();

// A project template: loaded like a project file (template mode), then finished: the loaded
// project keeps no recovery copies of the template's. False when the file is not a sound project.
GW_API bool LoadProjectTemplate(std::FILE* file);
// Imports of the project lists of older programs ("PROJEKTE.TAB", "PROJ.VRZ"). Their format is not
// known here: both fail and leave the project as it was.
GW_API bool ImportProjectList(const std::string& folder);
GW_API bool ImportProjectFolder(const std::string& folder);

// The view-parameter table: which module shows which element type for a view kind, with the view
// class and whether the library allows the view. The mark is the work bench's; resetting the modules
// clears it.
struct GW_API CViewParam {
  int elementType = 0;
  int viewKind = 0;
  uint32_t moduleId = 0;
  std::string viewClass;
  bool allowed = true;
  bool mark = false;
};
GW_API std::vector<CViewParam>& ViewParamTable();
GW_API void AddViewParam(const CViewParam& param);
GW_API void ClearViewParams();
// The first entry for the element type and view kind, or null.
GW_API CViewParam* getFirstproEleViewParam(int elementType, int viewKind);
// Whether an entry of the module handles the element type.
GW_API bool ModuleHandlesType(uint32_t moduleId, int elementType);
// The module's views of the element type as the program offers them (its sub-views, whose index the
// element's sub-view names): the allowed entries in table order, each class once.
GW_API std::vector<std::string> ModuleViewClasses(uint32_t moduleId, int elementType);
GW_API void ClearViewParamMarks();

// Recovery copies. A recovery element (type 4515, under the project's recovery root) stands for one
// project file; each copy is an entry below it (type 4514) whose remark is the copy's path. Copies
// are ".pro" files in the user's recovery folder.
inline constexpr int kRecoveryElementType = 4515;
inline constexpr int kRecoveryEntryType = 4514;
// "<local data>/Marvek/Wiederherstellung/", created when missing.
GW_API std::string GetRecoveryFolder();
// A new recovery element for the project path under the recovery root; null when none can be made.
GW_API CElement* CreateRecoveryElement(const std::string& projectPath);
// Numbers the entries of the element 1, 2, 3, ... in list order (the entries' names).
GW_API void NumberRecoveryEntries(CElement& element);
// Writes a copy of a project (a recovery or crash copy) with the project file's permission bits; a
// project without a file leaves them to the writer (an old copy's, else the umask's).
GW_API bool WriteProjectCopy(const std::string& path, const std::string& text,
                             const std::string& projectPath);
// Stores the current project as a new copy of the element, with the project file's permission bits;
// false when the copy cannot be written. The copy's name ends in "~<process id>.pro".
GW_API bool StoreRecoveryCopyOf(CElement& element);
// Removes the copies in the recovery folder whose writing process has ended, except keep (the copy
// a start offers). Gives the number removed.
GW_API int RemoveLeftoverRecoveryCopies(const std::string& keep);
// Lists a copy file as the element's newest entry; false when no id is left.
GW_API bool AddRecoveryEntry(CElement& element, const std::string& copyPath);
// Whether the path names a file inside the recovery folder (the only files the program removes as
// recovery copies, whatever a project file lists).
GW_API bool IsRecoveryCopyPath(const std::string& path);
// The number of recovery elements under the recovery root.
GW_API int CountRecoveryElements();

// Elements as clipboard nodes: a node named with a type key holding the element's own node as its
// only child, stored as text under the clipboard format "PRONODE_" + the node's name.
GW_API std::string TypeKeyOf(const CElement* element);
GW_API std::string ProNodeFormatName(const std::string& typeKey);
GW_API bool ElementToNodeText(const CElement& element, const std::string& nodeName, std::string& text);
// Builds an element (with new ids) from a node text; null when the text builds no node.
GW_API std::unique_ptr<CElement> ElementFromNodeText(const std::string& text,
                                                     std::string* nodeName = nullptr);
GW_API bool PutNodeOnClipboard(const std::string& nodeName, const std::string& text);
// The text under the format, "" when there is none.
GW_API std::string GetNodeFromClipboard(const std::string& typeKey);
// The largest element id in the project.
GW_API int MaxElementId();

// Ids for new elements: above the largest in use while there is room, then the smallest free ones,
// so the ids never wrap; none is given twice. Take gives 0 when no id above 0 is left.
class GW_API CFreeIds {
 public:
  explicit CFreeIds(std::vector<int> used);
  int Take();

 private:
  std::vector<int> used_;
  int max_ = 0;      // the largest id given or in use
  int highest_ = 0;  // the largest in use: every id above it up to max_ was given
  bool sorted_ = false;
  int64_t next_ = 1;
  std::size_t at_ = 0;
};
// The free ids of the project as it is now (all its roots).
GW_API CFreeIds ProjectFreeIds();

}  // namespace gw

namespace gw {
// The user name the library supplies when the system's cannot be read.
GW_API std::string GetLibraryUserName();
// The label prefix an element type shows before its name in the trees ("" for none).
GW_API void SetTypeLabelPrefix(int elementType, const std::string& prefix);
GW_API std::string GetLabelPrefix(const CElement* element);
}  // namespace gw
