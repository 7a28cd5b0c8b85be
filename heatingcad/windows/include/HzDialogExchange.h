#pragma once
// What the heating component dialogs share: the radio group exchange and the window title.

#include "ui/Dialog.h"

#include <initializer_list>
#include <string>

// The radio buttons of a group in their order: on saving the index of the checked one (the value kept
// when none is), on showing the button of the value checked.
void hzDdxRadio(ui::CDataExchange* dx, ui::HWND dialog, std::initializer_list<int> ids, int& value);
// A display name as a window title: every "\r\n" a blank.
std::string hzDialogTitle(std::string name);
