#pragma once

#include "vmod/CollectionRepositoryLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vmod
{

/** The collection's colour catalog with the five colours of the information sections, in the
    group "InfoSection". One for the program, made on first use under a lock of its own and
    deleted with JUCE's DeletedAtShutdown objects. */
class InfoLookAndFeelColourCatalog : public tracks::RepositoryLookAndFeelColourCatalog
{
public:
    ~InfoLookAndFeelColourCatalog() override;

    /** Null while it is being made and after shutdown deleted it. */
    static InfoLookAndFeelColourCatalog* getInstance();

protected:
    InfoLookAndFeelColourCatalog();
};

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

    /** A rounded face, contrasting when hovered or pressed, at half alpha when disabled; an
        orange outline while the button or a child of it has the keyboard focus. */
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isButtonDown) override;
    /** 14-point text between the indents, in the pressed or the normal text colour (the toggle
        state plays no part), at half alpha when disabled. */
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isMouseOver, bool isButtonDown) override;

    juce::LookAndFeelColourCatalog* getColourCatalog() override;

private:
    JUCE_DECLARE_NON_COPYABLE (InfoLookAndFeel)
};

/** A lighter variant of the information look, which the information content also takes as
    its own. Nothing in the program makes one yet: until it has colours of its own it draws as
    the information look. */
class BrightInfoLookAndFeel : public InfoLookAndFeel
{
public:
    BrightInfoLookAndFeel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE (BrightInfoLookAndFeel)
};

} // namespace vmod
