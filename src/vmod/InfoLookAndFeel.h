#pragma once

#include "vmod/CollectionRepositoryLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vmod
{

/** The look of the information pane: the collection's look with the sections' near-black
    surfaces, their separator lines and a light grey content background. Message thread only. */
class InfoLookAndFeel : public CollectionRepositoryLookAndFeel
{
public:
    enum ColourIds
    {
        sectionBackgroundColourId = 0x20900100,
        sectionGradientColourId = 0x20900101,
        separatorColourId = 0x20900102,
        separatorShadeColourId = 0x20900103,
        contentBackgroundColourId = 0x20900104
    };

    InfoLookAndFeel();
    ~InfoLookAndFeel() override;

private:
    JUCE_DECLARE_NON_COPYABLE (InfoLookAndFeel)
};

} // namespace vmod
