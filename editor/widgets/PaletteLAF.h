#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The framework's own widgets (text buttons, text boxes, tables, scroll bars,
// popup menus) drawn in the editor's palette instead of the framework's
// default blue-grey scheme, for the panels and menus that use them.
class PaletteLAF : public juce::LookAndFeel_V4
{
public:
    PaletteLAF();

    // The palette's colours for text buttons, text boxes, list boxes and scroll bars,
    // shared with the other looks that draw those widgets.
    static void setWidgetColours (juce::LookAndFeel&);
};
