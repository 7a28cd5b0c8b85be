// Labels that name the object they label: a block reference of model space whose record of a network's
// application holds the labelled object's handle (the scheme's symbol labels carry "MVK_TW_BT" or
// "MVK_GAS_BT" with the handle of the drawn symbol).
#pragma once

#include <functional>
#include <string>

// The answer for one attribute of a label: the labelled object's handle and the attribute's tag in,
// true and the text out when the object has a value for that tag.
using LinkedLabelAnswer =
    std::function<bool(const std::string& linkedHandle, const std::string& tag, std::string& text)>;

// Every attribute of every linked label that the answer knows gets its text; the others keep theirs.
// Returns the number of attributes written.
int fillLinkedLabels(const std::string& application, const LinkedLabelAnswer& answer);
