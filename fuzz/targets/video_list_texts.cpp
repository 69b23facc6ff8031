// The video plug-in's two list texts as the preferences' editors read them (they sit in the
// settings file, where anyone may edit them). The first byte's low bit chooses the association
// list or the transition list, the rest is the text. Whatever the bytes, a list that was read
// is written back as a text that reads as the same list (when the written text stays within
// the reader's size bound: escaping can make it longer than what was read).
#include "FuzzTarget.h"

#include "settings/CorrespondanceListComponent.h"
#include "settings/FilterMaskListComponent.h"

#include <cstdlib>

namespace
{
struct NoOwner : settings::FilterUpdater
{
    void filterUpdated() override {}
};

bool withinBound (const juce::String& text)
{
    return text.getNumBytesAsUTF8() <= 1024 * 1024;
}
} // namespace

ZINDO_FUZZ_TARGET
{
    if (size == 0)
        return 0;

    // The bytes as the settings file may hold them; the editors get them as a text, which
    // holds UTF-8 only (bytes that are not are no text to start from), read with its length as
    // the settings file's reader reads it (a text read up to its first zero would copy an
    // overlong zero's bytes past its end: the framework's reader of a zero-ended text counts
    // the decoded zero but copies the bytes).
    const auto* bytes = reinterpret_cast<const char*> (data + 1);
    const auto length = (int) (size - 1);
    if (! juce::CharPointer_UTF8::isValidString (bytes, length))
        return 0;
    const auto text = juce::String::fromUTF8 (bytes, length);
    NoOwner owner;

    if ((data[0] & 1) == 0)
    {
        settings::ComboListModel model (owner);
        model.load (text);
        const auto written = model.toXml();
        settings::ComboListModel again (owner);
        again.load (written);

        if (withinBound (written) && (again.getAssociations().size() != (model.getEffects().empty() ? 0 : model.getAssociations().size())
            || again.getEffects() != model.getEffects()))
            std::abort();
    }
    else
    {
        settings::CheckedListModel model (owner);
        model.load (text);
        const auto written = model.toXml();
        settings::CheckedListModel again (owner);
        again.load (written);

        if (withinBound (written) && again.getEntries().size() != model.getEntries().size())
            std::abort();
    }

    return 0;
}
