#pragma once

// A window on the desktop that the layout manager builds small skins into, for the sampler
// strip's bank selector and save button.

#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace samplertest
{

struct SkinHost
{
    SkinHost()
    {
        host.setBounds (0, 0, 300, 100);
        host.addToDesktop (0);
        host.setVisible (true);
        layout->initialise (&host, nullptr, -1, -1, false, true);
    }

    ~SkinHost() { layout->unload (true, true, true); }

    /** Builds a skin whose body holds the elements given (the style "box" is 100 x 20). */
    int load (const juce::String& body)
    {
        layout->unload (true, true, true);
        skin.getFile().replaceWithText ("<application><head><style><box width='100' height='20'/></style></head>"
                                        + (body.isEmpty() ? juce::String ("<body/>") : "<body>" + body + "</body>")
                                        + "</application>");
        return layout->load (skin.getFile().getFullPathName(), true, true, true);
    }

    maquillage::LayoutManager* layout = maquillage::LayoutManager::getInstance();
    juce::Component host;
    juce::TemporaryFile skin { ".xml" };
};

} // namespace samplertest
