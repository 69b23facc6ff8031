#include "GuiPatches.h"

#include "core/OutsideXml.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace lumapanecore
{

std::uint32_t resourceNameHash (const juce::String& name) noexcept
{
    std::uint32_t hash = 0;

    for (auto character = name.getCharPointer(); ! character.isEmpty();)
        hash = hash * 31u + (std::uint32_t) character.getAndAdvance();

    return hash;
}

ResourceText findResource (const juce::String& name)
{
    // Hashes with the entries' positions, sorted once; equal hashes are told apart by the name.
    static const auto table = []
    {
        std::vector<std::pair<std::uint32_t, int>> hashes;

        for (int index = 0; index < patchresources::count; ++index)
            hashes.emplace_back (resourceNameHash (juce::String::fromUTF8 (patchresources::entries[index].name)), index);

        std::sort (hashes.begin(), hashes.end());
        return hashes;
    }();

    const auto hash = resourceNameHash (name);
    const auto utf8 = name.toRawUTF8();

    for (auto found = std::lower_bound (table.begin(), table.end(), std::make_pair (hash, 0));
         found != table.end() && found->first == hash; ++found)
    {
        const auto& entry = patchresources::entries[found->second];

        if (std::strcmp (entry.name, utf8) == 0)
            return { entry.text, (int) std::strlen (entry.text) };
    }

    return {};
}

juce::String resourceText (const juce::String& name)
{
    const auto resource = findResource (name);
    return resource.text == nullptr ? juce::String() : juce::String::fromUTF8 (resource.text, resource.size);
}

//==============================================================================
int GuiPatches::insertionModeOf (const juce::String& text)
{
    static const char* const names[] { "INSERTMODE_INSERTASLASTCHILD", "INSERTMODE_INSERTASFIRSTCHILD",
                                       "INSERTMODE_INSERTBEFORE", "INSERTMODE_INSERTAFTER",
                                       "INSERTMODE_INSERTASATTRIBUTE" };

    for (int mode = 0; mode < (int) std::size (names); ++mode)
        if (text == names[mode])
            return mode;

    return pluginsdk::GuiPatch::insertAsLastChild;
}

void GuiPatches::apply()
{
    apply (resourceText ("guipatch\\descriptor.xml"));
}

namespace
{
bool isActive (const juce::XmlElement& patch)
{
    return ! patch.hasAttribute ("active") || core::intAttribute (patch, "active", 0) == 1;
}

juce::String childText (const juce::XmlElement* parent, const char* name)
{
    const auto* child = parent != nullptr ? parent->getChildByName (name) : nullptr;
    return child != nullptr ? child->getAllSubText() : juce::String();
}
} // namespace

void GuiPatches::apply (const juce::String& descriptor)
{
    count = 0;
    records.reset();

    const auto reading = core::readXml (descriptor);

    if (! reading)
        return;

    int active = 0;

    for (const auto* patch : reading.root->getChildIterator())
        active += isActive (*patch) ? 1 : 0;

    records = std::make_unique<std::unique_ptr<pluginsdk::GuiPatch>[]> ((size_t) active);

    for (const auto* patch : reading.root->getChildIterator())
    {
        if (! isActive (*patch))
            continue;

        auto record = std::make_unique<pluginsdk::GuiPatch>();
        record->name = childText (patch, "name");
        record->insertionPoint = childText (patch, "insertionPoint");
        record->insertionMode = insertionModeOf (childText (patch, "insertionMode"));

        if (const auto* description = patch->getChildByName ("description"))
        {
            record->structure = resourceText (childText (description, "structure"));
            record->style = resourceText (childText (description, "style"));
            record->scriptName = childText (description, "script");
            record->script = resourceText (record->scriptName);
        }

        if (const auto* hooks = patch->getChildByName ("hooks"))
        {
            for (const auto* hook : hooks->getChildWithTagNameIterator ("hook"))
            {
                const auto type = hook->getStringAttribute ("type");

                if (type == "onLoad")
                    record->loadHook = hook->getAllSubText();
                else if (type == "onUnload")
                    record->unloadHook = hook->getAllSubText();
            }
        }

        records[(size_t) count++] = std::move (record);
    }
}

void GuiPatches::remove()
{
    records.reset();
    count = 0;
}

pluginsdk::GuiPatch* GuiPatches::getPatch (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, count) ? records[(size_t) index].get() : nullptr;
}

} // namespace lumapanecore
