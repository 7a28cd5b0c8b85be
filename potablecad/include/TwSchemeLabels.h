// The symbol labels of a drawn drinking-water scheme, filled from the captured components they label.
#pragma once

class mvkNetContainer;

// Each label linked to a component of the network ("MVK_TW_BT" with the component's handle) gets the
// component's texts for the tags it answers (a draw-off point's flow); returns the number of attributes
// written.
int fillTwSchemeLabels(const mvkNetContainer& network);
