#include "volume/Traverser.h"

#include "core/OutsideText.h"

#include <alsa/asoundlib.h>

namespace volume
{

namespace
{
/** The simple mixer of one card, closed when it goes. */
class Mixer
{
public:
    explicit Mixer (int cardIndex)
    {
        const auto name = "hw:" + juce::String (cardIndex);

        if (snd_mixer_open (&handle, 0) < 0)
        {
            handle = nullptr;
            return;
        }

        if (snd_mixer_attach (handle, name.toRawUTF8()) < 0 || snd_mixer_selem_register (handle, nullptr, nullptr) < 0
            || snd_mixer_load (handle) < 0)
        {
            snd_mixer_close (handle);
            handle = nullptr;
        }
    }

    ~Mixer()
    {
        if (handle != nullptr)
            snd_mixer_close (handle);
    }

    /** The side's main element: "Master" (playback) or "Capture" when present, else the first
        element with a volume of that side. */
    snd_mixer_elem_t* mainElement (bool isInput) const
    {
        if (handle == nullptr)
            return nullptr;

        snd_mixer_elem_t* first = nullptr;

        for (auto* element = snd_mixer_first_elem (handle); element != nullptr; element = snd_mixer_elem_next (element))
        {
            if (! snd_mixer_selem_is_active (element))
                continue;

            const bool hasVolume = isInput ? snd_mixer_selem_has_capture_volume (element) != 0
                                           : snd_mixer_selem_has_playback_volume (element) != 0;

            if (! hasVolume)
                continue;

            const juce::String name (snd_mixer_selem_get_name (element));

            if (name == (isInput ? "Capture" : "Master"))
                return element;

            if (first == nullptr)
                first = element;
        }

        return first;
    }

private:
    snd_mixer_t* handle = nullptr;
};

class AlsaImpl : public Traverser::Impl
{
public:
    using Impl::Impl;

    bool find (bool isInput) override
    {
        const auto index = matchingCardIndex();
        return index >= 0 && Mixer (index).mainElement (isInput) != nullptr;
    }

    bool setLevel (float level, bool mute, bool isInput) override
    {
        const auto index = matchingCardIndex();

        if (index < 0)
            return false;

        Mixer mixer (index);
        auto* element = mixer.mainElement (isInput);

        if (element == nullptr)
            return false;

        long minimum = 0, maximum = 0;

        if ((isInput ? snd_mixer_selem_get_capture_volume_range (element, &minimum, &maximum)
                     : snd_mixer_selem_get_playback_volume_range (element, &minimum, &maximum)) < 0)
            return false;

        const auto value = minimum + static_cast<long> (juce::jlimit (0.0f, 1.0f, level) * static_cast<float> (maximum - minimum));
        bool ok = (isInput ? snd_mixer_selem_set_capture_volume_all (element, value)
                           : snd_mixer_selem_set_playback_volume_all (element, value)) >= 0;

        if (isInput ? snd_mixer_selem_has_capture_switch (element) : snd_mixer_selem_has_playback_switch (element))
            ok = (isInput ? snd_mixer_selem_set_capture_switch_all (element, mute ? 0 : 1)
                          : snd_mixer_selem_set_playback_switch_all (element, mute ? 0 : 1)) >= 0 && ok;

        return ok;
    }

    float getLevel (bool& mute, bool isInput) override
    {
        mute = false;
        const auto index = matchingCardIndex();

        if (index < 0)
            return 0.0f;

        Mixer mixer (index);
        auto* element = mixer.mainElement (isInput);
        long minimum = 0, maximum = 0, value = 0;

        if (element == nullptr
            || (isInput ? snd_mixer_selem_get_capture_volume_range (element, &minimum, &maximum)
                        : snd_mixer_selem_get_playback_volume_range (element, &minimum, &maximum)) < 0
            || maximum <= minimum
            || (isInput ? snd_mixer_selem_get_capture_volume (element, SND_MIXER_SCHN_FRONT_LEFT, &value)
                        : snd_mixer_selem_get_playback_volume (element, SND_MIXER_SCHN_FRONT_LEFT, &value)) < 0)
            return 0.0f;

        int on = 1;

        if (isInput ? snd_mixer_selem_has_capture_switch (element) : snd_mixer_selem_has_playback_switch (element))
            if ((isInput ? snd_mixer_selem_get_capture_switch (element, SND_MIXER_SCHN_FRONT_LEFT, &on)
                         : snd_mixer_selem_get_playback_switch (element, SND_MIXER_SCHN_FRONT_LEFT, &on)) >= 0)
                mute = on == 0;

        return static_cast<float> (value - minimum) / static_cast<float> (maximum - minimum);
    }

    std::vector<Card> getCards() override
    {
        std::vector<Card> cards;
        int index = -1;

        while (snd_card_next (&index) >= 0 && index >= 0)
        {
            char* name = nullptr;

            if (snd_card_get_longname (index, &name) >= 0 && name != nullptr)
            {
                // Card names come from the drivers: read as text only through the checked reader.
                cards.push_back ({ index, core::utf8OrLatin1Text (name) });
                std::free (name);
            }
        }

        return cards;
    }

    bool listsTheSystemsCards() const override { return true; }

private:
    int matchingCardIndex()
    {
        const auto cards = getCards();
        const auto position = findCard (cards, fragment);
        return position >= 0 ? cards[static_cast<size_t> (position)].index : -1;
    }
};
} // namespace

std::unique_ptr<Traverser::Impl> createAlsaImpl (const juce::String& fragment)
{
    return std::make_unique<AlsaImpl> (fragment);
}

} // namespace volume
