// The stored transition and effect documents, which the user can edit in the settings file. The
// first byte's low bit chooses the document, the rest is its text. Whatever the bytes, the
// active lists hold at most the catalogue's 40 transitions and 20 effects, and every entry's
// program is one the embedded archive declares, or the identity program.
#include "FuzzTarget.h"

#include "VideoCatalogues.h"
#include "video/Core.h"
#include "video/DataSourceRegistrar.h"
#include "video/ShaderUri.h"

#include <cstdlib>

namespace
{
bool programIsKnown (const juce::String& uri)
{
    const auto base = video::ShaderUri::parse (uri).getProgramBase();
    return uri.isEmpty() || base == video::ShaderUri::identityProgram || video::isArchiveProgram (base);
}

void checkList (const maquillage::DataSource& list, int most)
{
    if (list.getNumItems() > most)
        std::abort();

    for (int i = 0; i < list.getNumItems(); ++i)
        if (! programIsKnown (list.getItemText (i, "shaderUri")) || list.getItemText (i).length() > 64)
            std::abort();
}
} // namespace

ZINDO_FUZZ_TARGET
{
    if (size == 0)
        return 0;

    // The lists post their notifications, which need a message queue; none is delivered here.
    static const bool messages = juce::MessageManager::getInstance() != nullptr;
    zindo::fuzz::keep (messages);
    video::Core core;
    video::DataSourceRegistrar registrar (core, nullptr, [] { return juce::StringArray(); },
                                          [] { return juce::StringArray(); });

    lumapanecore::VideoCatalogues* self = nullptr;
    int depth = 0;
    lumapanecore::VideoCatalogues::Host host;
    host.setSettingString = [&] (int id, const juce::String& value)
    {
        // The host hands a stored value straight back; a document that keeps changing is a fault.
        if (++depth > 4)
            std::abort();

        self->settingChanged (id, value);
        --depth;
    };
    host.getMiniFxEffectNames = []
    {
        juce::Array<pluginsdk::MiniFxEffectName> names;
        names.add ({ "Echo", true });
        names.add ({ "Flanger", true });
        return names;
    };
    host.makeString = [] (const juce::String& text) { return text; };

    lumapanecore::VideoCatalogues catalogues (registrar, host);
    self = &catalogues;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data + 1), (int) size - 1);

    if ((data[0] & 1) == 0)
        catalogues.applyTransitionsDocument (text);
    else
        catalogues.applyEffectsDocument (text);

    checkList (*registrar.getList (video::DataSourceRegistrar::transitions), 40);
    checkList (*registrar.getList (video::DataSourceRegistrar::fx), 20);
    return 0;
}
