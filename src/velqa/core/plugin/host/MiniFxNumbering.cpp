#include "velqa/core/plugin/host/MiniFxNumbering.h"

namespace velqa
{

namespace
{
int countSelectable (const MiniFxEntries& entries, int first) noexcept
{
    int count = 0;
    for (int i = 0; i < juce::jmin (first, entries.size()); ++i)
        if (entries.getReference (i).selectable)
            ++count;
    return count;
}
} // namespace

int unitIndexOfEntryNumber (const MiniFxEntries& entries, int entryNumber) noexcept
{
    const int count = countSelectable (entries, entryNumber);
    return count >= 2 ? count - 1 : 0;
}

int entryIndexOfUnitIndex (const MiniFxEntries& entries, int unitIndex) noexcept
{
    int count = 0;
    for (int i = 0; i < entries.size(); ++i)
        if (entries.getReference (i).selectable && ++count == unitIndex + 1)
            return i;
    return -1;
}

int entryNumberOfPanelNumber (const MiniFxEntries& entries, int numEffects, int panelNumber) noexcept
{
    if (numEffects <= 0)
        return 0;

    int unitIndex = (panelNumber - 1) % numEffects;
    if (unitIndex < 0)
        unitIndex += numEffects;

    return entryIndexOfUnitIndex (entries, unitIndex) + 1;
}

int panelNumberOfEntryNumber (const MiniFxEntries& entries, int entryNumber) noexcept
{
    return entryNumber <= 0 ? 0 : countSelectable (entries, entryNumber);
}

void fillMiniFxSelector (juce::ComboBox& selector, const MiniFxEntries& entries, int entryNumber,
                         const juce::String& videoEffect)
{
    if (entryNumber < 1 || entryNumber > entries.size())
        return;

    const auto& entry = entries.getReference (entryNumber - 1);
    if (! entry.selectable)
        return;

    const int itemId = countSelectable (entries, entryNumber - 1) + 1;
    const auto text = videoEffect != "NONE" ? entry.name + " + " + videoEffect : entry.name;

    for (int i = 0; i < selector.getNumItems(); ++i)
        if (selector.getItemId (i) == itemId)
            selector.changeItemText (itemId, text);
}

} // namespace velqa
