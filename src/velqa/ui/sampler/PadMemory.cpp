#include "velqa/ui/sampler/PadMemory.h"

#include "settings/PropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/player/DeckDropLoading.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/sampler/SamplePadComponent.h"
#include "velqa/ui/sampler/SamplePlayerComponent.h"

namespace velqa
{

void PadMemorySettingsProvider::getPropertyIds (juce::Array<int>& ids)
{
    for (int i = 0; i < numKeys; ++i)
        ids.add (firstKey + i);
}

int PadMemorySettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    if (key < firstKey || key >= firstKey + numKeys)
        return 0;

    descriptor.declareSimple ("Sampler " + juce::String (key - firstKey + 1) + " Pads", settings::PropertyValue (juce::String()));
    return 1;
}

//==============================================================================
namespace
{
juce::String escaped (const juce::String& text) { return juce::URL::addEscapeChars (text, true); }
juce::String unescaped (const juce::String& text) { return juce::URL::removeEscapeChars (text); }
} // namespace

PadMemory::PadMemory (settings::SettingsManager& settingsStore, int samplerIndex, std::vector<SamplePlayerComponent*> padViews)
    : store (settingsStore), key (PadMemorySettingsProvider::firstKey + samplerIndex), pads (std::move (padViews))
{
    startTimer (1000);
}

PadMemory::~PadMemory() { stopTimer(); }

juce::String PadMemory::describe() const
{
    juce::StringArray lines;

    for (size_t i = 0; i < pads.size(); ++i)
    {
        if (pads[i] == nullptr)
            continue;

        auto& player = pads[i]->getSamplePlayer();
        const auto& track = player.getLoadedTrack();
        const auto file = track != nullptr ? track->getValue (tracks::TrackPropertyIds::fullpath).toString() : juce::String();

        // Only a sample with a file of its own can come back.
        if (file.isEmpty() || ! juce::File::isAbsolutePath (file))
            continue;

        lines.add (juce::String ((int) i + 1) + " " + juce::String (player.getPlaybackMode()) + " "
                   + escaped (pads[i]->getPadComponent().getTitle().getButtonText()) + " " + escaped (file));
    }

    return lines.joinIntoString ("\n");
}

int PadMemory::restore (const juce::String& text)
{
    int loaded = 0;

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto fields = juce::StringArray::fromTokens (line, " ", {});

        if (fields.size() != 4)
            continue;

        const int position = fields[0].getIntValue() - 1, mode = fields[1].getIntValue();
        const auto name = unescaped (fields[2]), file = unescaped (fields[3]);

        if (position < 0 || position >= (int) pads.size() || pads[(size_t) position] == nullptr || mode < 0 || mode > 2
            || deckdrops::loadableFiles ({ file }).isEmpty())
            continue;

        auto& view = *pads[(size_t) position];

        if (! view.getPadComponent().loadDroppedFiles (deckdrops::loadableFiles ({ file })))
            continue;

        ++loaded;
        view.getSamplePlayer().setPlaybackMode (mode);

        if (const auto& track = view.getSamplePlayer().getLoadedTrack();
            track != nullptr && name.isNotEmpty() && name != view.getPadComponent().getTitle().getButtonText())
            if (track->setValue (tracks::TrackPropertyIds::name, lube::Value (name)))
                view.getPadComponent().setTitle (name);
    }

    return loaded;
}

void PadMemory::timerCallback()
{
    if (! restored)
    {
        // The pads come back once the collection that imports their files is open.
        const auto root = deckdrops::openCollectionUri();

        if (root.isEmpty() || stuff::findNode (root) == nullptr)
            return;

        restore (store.getProperty (key).getString());
        restored = true;
        lastText = describe();
        return;
    }

    if (const auto text = describe(); text != lastText)
    {
        lastText = text;
        store.setProperty (key, settings::PropertyValue (text));
    }
}

} // namespace velqa
