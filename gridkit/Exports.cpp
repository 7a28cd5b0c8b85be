#include "GridkitExports.h"

#include "os/Module.h"

// The module convention's plain exports (compiled into this library by mvk_link_convention).
extern "C" void setRegCompany(const char* company);
extern "C" void initLanguage(int mode, const char* language);

bool glColor_hasBookName(const glColor* c) {
  return c->hasBookName();
}
bool glColor_hasColorName(const glColor* c) {
  return c->hasColorName();
}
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
bool glColor_answerTrue(const glColor* c) {
  return c->answerTrue();
}
void glColor_destroy(glColor* c) {
  c->~glColor();
}

namespace {

void* F(auto function) {
  return reinterpret_cast<void*>(function);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const os::OrdinalExport mvkOrdinalExports[];

// Ordinal 300 + k is the colour object's operation k; 302-305 are not exported. The grid's own
// ordinals (200-265, 328-341) join this table with the grid control.
const os::OrdinalExport mvkOrdinalExports[] = {
    {3, F(&setRegCompany)},
    {4, F(&initLanguage)},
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
    {0, nullptr},
};

const os::OrdinalExport* GridkitOrdinalTable() {
  return mvkOrdinalExports;
}
