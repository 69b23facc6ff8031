#pragma once

#include "pluginsdk/GuiPatch.h"

#include <cstdint>
#include <memory>

namespace lumapanecore
{

namespace patchresources
{
/** A compiled-in text file under its resource name. */
struct EmbeddedText
{
    const char* name;
    const char* text;
};

extern const EmbeddedText entries[];
extern const int count;
} // namespace patchresources

/** A compiled-in text resource: its text and byte size, or null and 0 when there is none. */
struct ResourceText
{
    const char* text = nullptr;
    int size = 0;
};

/** The hash the resources are found by: h = 31 h + c over the name's code points, 32-bit
    wrap-around, from 0. */
std::uint32_t resourceNameHash (const juce::String& name) noexcept;

/** The resource of that exact name (backslashes as separators). Any thread. */
ResourceText findResource (const juce::String& name);

/** The resource's text, empty when there is none. */
juce::String resourceText (const juce::String& name);

/** The skin patches the plug-in brings, read from the compiled-in descriptor
    "guipatch\descriptor.xml" and the fragment files it names. Owned by the plug-in object;
    message thread only. Not copyable. */
class GuiPatches
{
public:
    GuiPatches() = default;
    virtual ~GuiPatches() = default;

    /** Builds the records of the compiled-in descriptor. Expects an empty list. */
    void apply();

    /** Builds the records of a descriptor text; a text that does not parse gives none. A patch
        whose `active` attribute is not 1 is skipped (no attribute counts as 1). */
    void apply (const juce::String& descriptor);

    /** Deletes every record. */
    void remove();

    int getCount() const noexcept { return count; }

    /** The record at an index from 0 to count − 1, null for any other. */
    pluginsdk::GuiPatch* getPatch (int index) const noexcept;

    /** 0 to 4 for the five insertion mode names, 0 for any other text. */
    static int insertionModeOf (const juce::String& text);

private:
    int count = 0;
    std::unique_ptr<std::unique_ptr<pluginsdk::GuiPatch>[]> records;

    JUCE_DECLARE_NON_COPYABLE (GuiPatches)
};

} // namespace lumapanecore
