/*
 * Hands the grid control's functions and the colour object's operations to callers that find them
 * by number. Each table row pairs an ordinal with an address cast to void*, which drops the
 * signature, so a caller must know the parameters that belong to its ordinal. The table can be
 * reached as the exported symbol mvkOrdinalExports or through GridkitOrdinalTable.
 */
#include "GridkitExports.h"

#include "GridExports.h"

#include "os/Module.h"

// The module convention's plain exports (compiled into this library by mvk_link_convention).
extern "C" void setRegCompany(const char* company);
// Declared, like setRegCompany, just for its address in the table; nothing in this file calls it.
extern "C" void initLanguage(int mode, const char* language);

// The table needs plain functions, since a pointer to a member function cannot be cast to void*.
// The object becomes the first argument and must not be null.
bool glColor_hasBookName(const glColor* c) {
  return c->hasBookName();
}
bool glColor_hasColorName(const glColor* c) {
  return c->hasColorName();
}
// Stands behind seven ordinals (306, 308, 313 to 315, 317 and 325), so a change here shows at each
// of them.
int glColor_acceptArgument(const glColor* c, int argument) {
  return c->acceptArgument(argument);
}
int glColor_acceptNothing(const glColor* c) {
  return c->acceptNothing();
}
uint8_t glColor_blue(const glColor* c) {
  return c->blue();
}
uint8_t glColor_green(const glColor* c) {
  return c->green();
}
uint8_t glColor_red(const glColor* c) {
  return c->red();
}
int glColor_acceptThree(const glColor* c, int a, int b, int d) {
  return c->acceptThree(a, b, d);
}
uint32_t glColor_color(const glColor* c) {
  return c->color();
}
// Shared in the same way by 319 to 324 and 326.
bool glColor_answerTrue(const glColor* c) {
  return c->answerTrue();
}
// Runs the destructor but frees no memory: the storage stays with its owner, and the object must
// not be used or destroyed again.
void glColor_destroy(glColor* c) {
  c->~glColor();
}

namespace {

// The auto parameter lets one helper take the differing signatures of the table's functions.
void* F(auto function) {
  return reinterpret_cast<void*>(function);
}

}  // namespace

// A const object at namespace scope has internal linkage by default. Declaring it extern "C" first
// gives the definition below an external, unmangled name, and default visibility keeps it exported
// when other symbols are hidden.
extern "C" __attribute__((visibility("default"))) const os::OrdinalExport mvkOrdinalExports[];

// 200-265 and 328-341 are the grid control's operations (none for 208, 221, 240, 246, 255, 261);
// ordinal 300 + k is the colour object's operation k; 302-305 are not exported.
const os::OrdinalExport mvkOrdinalExports[] = {
    {3, F(&setRegCompany)},
    {4, F(&initLanguage)},
    {200, F(&Grid_Destroy)},
    {201, F(&Grid_Construct)},
    {202, F(&Grid_SetCellType)},
    {203, F(&Grid_AddColumn)},
    {204, F(&Grid_EnableVScrollBar)},
    {205, F(&Grid_SetRowHeaderWidth)},
    {206, F(&Grid_SetPointFont)},
    {207, F(&Grid_SetResourceModule)},
    {209, F(&Grid_SetHeaderHelpIdBase)},
    {210, F(&Grid_SetRowLabel)},
    {211, F(&Grid_SetRowCount)},
    {212, F(&Grid_CancelEdit)},
    {213, F(&Grid_LockColumnWidths)},
    {214, F(&Grid_GetCurRow)},
    {215, F(&Grid_SetCurCell)},
    {216, F(&Grid_SetContextMenu)},
    {217, F(&Grid_HasFocus)},
    {218, F(&Grid_EnableCells)},
    {219, F(&Grid_RedrawCells)},
    {220, F(&Grid_RecalcLayout)},
    {222, F(&Grid_SetBkColor)},
    {223, F(&Grid_SetCellColor)},
    {224, F(&Grid_GetCurCol)},
    {225, F(&Grid_InsertRow)},
    {226, F(&Grid_DeleteRow)},
    {227, F(&Grid_EndEdit)},
    {228, F(&Grid_ResetContent)},
    {229, F(&Grid_ShowChoiceList)},
    {230, F(&Grid_GetSelRows)},
    {231, F(&Grid_GetUseColors)},
    {232, F(&Grid_SetUseColors)},
    {233, F(&Grid_EnableContextHelpIds)},
    {234, F(&Grid_GetSelRow)},
    {235, F(&Grid_ColorSettings)},
    {236, F(&Grid_MoveToNextCell)},
    {237, F(&Grid_SelectRow)},
    {238, F(&Grid_SetColumnTitle)},
    {239, F(&Grid_SetColumnTextLimit)},
    {241, F(&Grid_SetCellFlags)},
    {242, F(&Grid_ClearCellFlags)},
    {243, F(&Grid_SetRowHeight)},
    {244, F(&Grid_GetVersionText)},
    {245, F(&Grid_DisableRowKeys)},
    {247, F(&Grid_SetProfileApp)},
    {248, F(&Grid_GetCellAtCursor)},
    {249, F(&Grid_EnableBeep)},
    {250, F(&Grid_SetSettingsName)},
    {251, F(&Grid_SetClipboardFormat)},
    {252, F(&Grid_SetAccelerators)},
    {253, F(&Grid_SetCurRow)},
    {254, F(&Grid_DisableAutoFit)},
    {256, F(&Grid_IsZoomed)},
    {257, F(&Grid_ToggleZoom)},
    {258, F(&Grid_SetRowData)},
    {259, F(&Grid_SetTreeStyle)},
    {260, F(&Grid_EditCell)},
    {262, F(&Grid_SetSettingsLocation)},
    {263, F(&Grid_SetGridButtonColors)},
    {264, F(&Grid_DisableVScrollBar)},
    {265, F(&Grid_SetItemData)},
    {300, F(&glColor_hasBookName)},
    {301, F(&glColor_hasColorName)},
    {306, F(&glColor_acceptArgument)},
    {307, F(&glColor_acceptNothing)},
    {308, F(&glColor_acceptArgument)},
    {309, F(&glColor_acceptNothing)},
    {310, F(&glColor_blue)},
    {311, F(&glColor_green)},
    {312, F(&glColor_red)},
    {313, F(&glColor_acceptArgument)},
    {314, F(&glColor_acceptArgument)},
    {315, F(&glColor_acceptArgument)},
    {316, F(&glColor_acceptThree)},
    {317, F(&glColor_acceptArgument)},
    {318, F(&glColor_color)},
    {319, F(&glColor_answerTrue)},
    {320, F(&glColor_answerTrue)},
    {321, F(&glColor_answerTrue)},
    {322, F(&glColor_answerTrue)},
    {323, F(&glColor_answerTrue)},
    {324, F(&glColor_answerTrue)},
    {325, F(&glColor_acceptArgument)},
    {326, F(&glColor_answerTrue)},
    {327, F(&glColor_destroy)},
    {328, F(&Grid_SetDisplayOnly)},
    {329, F(&Grid_SetDeleteRowsAtOnce)},
    {330, F(&Grid_GetCellRect)},
    {331, F(&Grid_SetSelectionColor)},
    {332, F(&Grid_DropDownCell)},
    {333, F(&Grid_ScrollToRow)},
    {334, F(&GetGridRuntimeClass)},
    {335, F(&Grid_SetSortColumn)},
    {336, F(&Grid_GetChoiceList)},
    {337, F(&Grid_SetColumnMenuText)},
    {338, F(&Grid_GetColumnMenuText)},
    {339, F(&Grid_GetRowAtCursor)},
    {340, F(&Grid_GetColumnAtCursor)},
    {341, F(&Grid_SetEmptyText)},
    {0, nullptr},
};

// Returns the table without a length. The row {0, nullptr} closes it, so new rows belong before
// that one and no real entry may use ordinal 0.
const os::OrdinalExport* GridkitOrdinalTable() {
  return mvkOrdinalExports;
}
