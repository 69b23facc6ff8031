#pragma once

#include <juce_events/juce_events.h>

#include <map>
#include <utility>

namespace juce
{

/** Names the colour ids of JUCE's own components: every id gets the name of the component
    class that owns it and the colour's name within that class ("TextButton", "ButtonColour"
    for TextButton::buttonColourId). Deeper catalogs derive from it and add their own ids, so
    that each holds every entry of its ancestors.

    One process-wide instance per catalog class, created on first use under that class's lock
    and deleted with JUCE's DeletedAtShutdown objects (after which it is not made again). The
    entries never change once the constructor chain has run, so any thread may read them.
    Not copyable. */
class LookAndFeelColourCatalog : public DeletedAtShutdown
{
public:
    /** Group name and colour name of one id. */
    using Entry = std::pair<String, String>;

    ~LookAndFeelColourCatalog() override;

    /** The process-wide catalog; null while it is being built (a re-entrant call) and after
        shutdown deleted it. */
    static LookAndFeelColourCatalog* getInstance();

    /** The entry of an id, or null when the id has no name. */
    const Entry* findEntry (int colourId) const;

    /** Every entry, in ascending id order. */
    const std::map<int, Entry>& getEntries() const noexcept { return entries; }

    int size() const noexcept { return static_cast<int> (entries.size()); }

protected:
    LookAndFeelColourCatalog();

    /** Sets the entry of an id, replacing an earlier one. */
    void setEntry (int colourId, const String& group, const String& name);

private:
    std::map<int, Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (LookAndFeelColourCatalog)
};

} // namespace juce

namespace vice
{

/** The base catalog plus the widget library's own ids (0x2010GGCC: the header, tree view and
    scroll box groups). */
class ViceLookAndFeelColourCatalog : public juce::LookAndFeelColourCatalog
{
public:
    enum ColourIds
    {
        headerBackgroundColourId = 0x20100100,
        headerTextColourId = 0x20100101,
        headerTopLineColourId = 0x20100102,
        headerGradientStartColourId = 0x20100103,
        headerGradientStopColourId = 0x20100104,
        headerBottomLineColourId = 0x20100105,
        headerHighlightColourId = 0x20100106,
        treeViewHighlightColourId = 0x20100200,
        scrollBoxBackgroundColourId = 0x20100300,
        scrollBoxOutlineColourId = 0x20100301,
        scrollBoxTextColourId = 0x20100302,
        /** The three colours of a browsable page's flash overlay, in order; not catalogued. */
        flashOverlayColour1Id = 0x20100400,
        flashOverlayColour2Id = 0x20100401,
        flashOverlayColour3Id = 0x20100402
    };

    ~ViceLookAndFeelColourCatalog() override;

    static ViceLookAndFeelColourCatalog* getInstance();

protected:
    ViceLookAndFeelColourCatalog();
};

} // namespace vice
