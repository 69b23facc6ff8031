#include "velqa/ui/mixer/DefaultMixerSkin.h"

#include "velqa/ui/mixer/DefaultMixerSkinImages.h"
#include "velqa/ui/mixer/VuMeters.h"
#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "velqa/ui/widgets/VelqaSlider.h"

namespace velqa
{

namespace
{

/** A widget that carries its own look and feel: the look goes after the widget has let go of
    it, so no widget ever paints with a deleted look, and none piles up until shutdown however
    often a panel is built. */
template <class Widget>
class WithOwnLook : public Widget
{
public:
    template <typename... Args>
    explicit WithOwnLook (Args&&... args) : Widget (std::forward<Args> (args)...)
    {
        this->setLookAndFeel (&look);
    }

    ~WithOwnLook() override { this->setLookAndFeel (nullptr); }

    VelqaLookAndFeel& getLook() noexcept { return look; }

private:
    // Constructed before the widget's body uses it and destroyed after the destructor above.
    VelqaLookAndFeel look;
};

using Slider = WithOwnLook<VelqaSlider>;
using Button = WithOwnLook<VelqaButton>;

class Meter : public WithOwnLook<SegmentedStereoVuMeter>
{
public:
    using WithOwnLook<SegmentedStereoVuMeter>::WithOwnLook;
};

/** The image set of a side: A and C, B and D. */
const char* sideName (int channel) noexcept
{
    return (channel % 2) == 0 ? "ac" : "bd";
}

bool isChannel (int channel) noexcept
{
    return channel >= 0 && channel < 4;
}

// The cue key: 29 x 16, its word in the deck keys' 11 px bold face (light on the dark key, dark
// on the key lit in its side's colour), drawn here so that the word is as readable as the
// panel's other labels.
constexpr int cueKeyWidth = 29, cueKeyHeight = 16;
const juce::Colour cueWordLight (0xffdcdcdc), cueWordDark (0xff0e0e0e);

juce::Font cueKeyFont()
{
    return juce::Font ("Arial", 11.0f, juce::Font::bold);
}

/** One state's picture of the cue key of a side (state 0 normal, 1 under the pointer, 2 pressed),
    drawn once and then kept in the framework's image cache. */
juce::Image cueKeyImage (int channel, bool lit, int state)
{
    const auto name = juce::String ("mixerSkin/cue/") + sideName (channel) + (lit ? "/on/" : "/off/") + juce::String (state);
    const auto hash = (juce::int64) name.hashCode64();
    auto image = juce::ImageCache::getFromHashCode (hash);

    if (image.isValid())
        return image;

    image = juce::Image (juce::Image::ARGB, cueKeyWidth, cueKeyHeight, true);
    {
        juce::Graphics g (image);
        const auto side = DefaultMixerSkin::getChannelColour (channel);
        const auto area = image.getBounds().toFloat().reduced (0.5f);
        const juce::Colour unlitFaces[] = { juce::Colour (0xff2a2e35), juce::Colour (0xff363b44), juce::Colour (0xff202328) };
        const juce::Colour litFaces[] = { side, side.brighter (0.15f), side.darker (0.25f) };
        g.setColour (lit ? litFaces[state] : unlitFaces[state]);
        g.fillRoundedRectangle (area, 2.0f);
        g.setColour (side);
        g.drawRoundedRectangle (area, 2.0f, 1.0f);
        g.setColour (lit ? cueWordDark : cueWordLight);
        g.setFont (cueKeyFont());
        g.drawText ("CUE", image.getBounds(), juce::Justification::centred, false);
    }

    juce::ImageCache::addImageToCache (image, hash);
    return image;
}

bool isMasterKind (int kind) noexcept
{
    return kind >= MixerSkin::masterVolumeKnob && kind <= MixerSkin::cueMixKnob;
}

void setWidgetColour (VelqaSlider& slider, VelqaLookAndFeel& look, juce::Colour colour)
{
    look.setColour (DefaultMixerSkin::widgetColourId, colour);
    slider.setColour (DefaultMixerSkin::widgetColourId, colour);
}

/** Names and tooltips of the knob kinds 0 to 7. */
struct KnobText
{
    const char* name;
    const char* tooltip;
};

constexpr KnobText knobTexts[] = {
    { "gain", "Gain" },
    { "filter", "Filter Level" },
    { "bass", "Bass Level" },
    { "mid", "Mid Level" },
    { "treble", "Treble Level" },
    { "masterGain", "Master Volume" },
    { "cueVolume", "Cue Volume" },
    { "cueMix", "Cue Mix" },
};

/** A knob of the kind for the channel, named, with its tooltip, colour (the accent colour for a
    second knob of the master section) and the reference value its arc starts from; null for a
    kind or channel that makes no knob. The image set's name goes to imageSet. */
std::unique_ptr<Slider> makeKnob (int kind, int channel, bool second, juce::String& imageSet)
{
    if (kind < 0 || kind > MixerSkin::cueMixKnob || (! isMasterKind (kind) && ! isChannel (channel)))
        return {};

    const auto& text = knobTexts[kind];
    const auto letter = DefaultMixerSkin::getChannelLetter (channel);
    const bool master = isMasterKind (kind);
    const auto name = master ? juce::String (text.name) : juce::String (text.name) + letter;
    const auto tooltip = master ? juce::String (text.tooltip) : juce::String (text.tooltip) + " " + letter;
    const auto colour = master ? (second ? DefaultMixerSkin::getCrossfaderColour() : DefaultMixerSkin::getMasterColour())
                               : DefaultMixerSkin::getChannelColour (channel);
    imageSet = master ? "master" : sideName (channel);

    auto knob = std::make_unique<Slider> (juce::String(), 0, 0, 0, 0);
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob->setName (name);
    knob->setTooltip (tooltip);
    setWidgetColour (*knob, knob->getLook(), colour);
    knob->setReferenceValue (kind == MixerSkin::masterVolumeKnob || kind == MixerSkin::monitorVolumeKnob ? 0.0 : 0.5);
    return knob;
}

} // namespace

juce::Colour DefaultMixerSkin::getChannelColour (int channel)
{
    return (channel % 2) == 0 ? juce::Colour (240, 200, 48) : juce::Colour (240, 70, 48);
}

juce::Colour DefaultMixerSkin::getCrossfaderColour()
{
    return juce::Colour (240, 135, 48);
}

juce::Colour DefaultMixerSkin::getMasterColour()
{
    return juce::Colour (204, 204, 204);
}

juce::String DefaultMixerSkin::getChannelLetter (int channel)
{
    return isChannel (channel) ? juce::String::charToString ((juce::juce_wchar) ('A' + channel)) : juce::String();
}

VelqaLookAndFeel* DefaultMixerSkin::getOwnLook (juce::Component& widget)
{
    if (auto* slider = dynamic_cast<Slider*> (&widget))
        return &slider->getLook();
    if (auto* button = dynamic_cast<Button*> (&widget))
        return &button->getLook();
    if (auto* meter = dynamic_cast<Meter*> (&widget))
        return &meter->getLook();
    return nullptr;
}

std::unique_ptr<VelqaSlider> DefaultMixerSkin::createCrossfader (int)
{
    auto slider = std::make_unique<Slider> (juce::String(), 7, 0, -9, -10);
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    // The track is drawn from the look's images too, so the thumb slides along a slot of the
    // same artwork.
    auto& look = slider->getLook();
    look.setImage (VelqaLookAndFeel::horizontalTrackRole, getMixerSkinImage ("crossfader_track"));
    look.setImage (VelqaLookAndFeel::horizontalThumbOverRole, getMixerSkinImage ("crossfader_thumb_over"));
    look.setImage (VelqaLookAndFeel::horizontalThumbRole, getMixerSkinImage ("crossfader_thumb_normal"));
    look.setImage (VelqaLookAndFeel::horizontalThumbDisabledRole, getMixerSkinImage ("crossfader_thumb_disabled"));
    setWidgetColour (*slider, look, getCrossfaderColour());

    slider->setName ("crossFader");
    slider->setTooltip ("Crossfader");
    return slider;
}

std::unique_ptr<VelqaSlider> DefaultMixerSkin::createChannelFader (int channel)
{
    if (! isChannel (channel))
        return {};

    auto slider = std::make_unique<Slider> (juce::String(), 0, 5, -10, -9);
    slider->setSliderStyle (juce::Slider::LinearVertical);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    auto& look = slider->getLook();
    look.setImage (VelqaLookAndFeel::verticalTrackRole, getMixerSkinImage ("fader_track"));
    look.setImage (VelqaLookAndFeel::verticalThumbOverRole, getMixerSkinImage (juce::String ("fader_thumb_over_") + sideName (channel)));
    look.setImage (VelqaLookAndFeel::verticalThumbRole, getMixerSkinImage ("fader_thumb"));
    setWidgetColour (*slider, look, getChannelColour (channel));

    slider->setBounds (0, 0, slider->getWidth(), 108);

    const auto letter = getChannelLetter (channel);
    slider->setName ("volume " + letter);
    slider->setTooltip ("Volume " + letter);
    return slider;
}

std::unique_ptr<VelqaSlider> DefaultMixerSkin::createKnob (int, int kind, int channel)
{
    juce::String imageSet;
    auto knob = makeKnob (kind, channel, false, imageSet);

    if (knob == nullptr)
        return {};

    // The set's three images: the positions (first), the take-over marker's frames (second) and
    // the knob's own frames (third), all strips of 29 x 30 frames.
    const auto positions = getMixerSkinImage ("knob_" + imageSet);
    const auto markers = getMixerSkinImage ("knob_marker");
    const auto& own = positions;

    auto& look = knob->getLook();
    vice::RoleImageMap map, scratch;
    look.sliceImageStripRole11 (map, own, knobFrameWidth, knobFrameHeight);
    knob->setImageMap (map);
    look.sliceImageStripRole11 (scratch, positions, knobFrameWidth, knobFrameHeight);
    look.sliceImageStripRole76 (scratch, markers, knobFrameWidth, knobFrameHeight);
    look.setImage (VelqaLookAndFeel::arcMaskRole, juce::Image());

    int n = VelqaSlider::maxRotaryFrames - 1;
    while (n >= 0 && ! look.hasImage (VelqaLookAndFeel::knobFrameRole + n))
        --n;

    // A strip of one frame or none has nothing to turn through; such a knob keeps the
    // framework's rotary range.
    if (n > 0)
        knob->setRotaryParameters (0.0f, juce::MathConstants<float>::twoPi * (float) n / (float) (n + 1), true);

    return knob;
}

std::unique_ptr<VelqaSlider> DefaultMixerSkin::createSecondKnob (int, int kind, int channel)
{
    juce::String imageSet;
    auto knob = makeKnob (kind, channel, true, imageSet);

    if (knob == nullptr)
        return {};

    // Two images: the frames, and the mask that cuts the value arc around them.
    const auto frames = getMixerSkinImage ("knob_" + imageSet);
    const auto mask = getMixerSkinImage ("knob_arc_mask");

    auto& look = knob->getLook();
    vice::RoleImageMap map;
    look.sliceKnobStrip (map, frames, knobFrameHeight, true);
    map[VelqaLookAndFeel::arcMaskRole] = mask;
    knob->setImageMap (map);
    look.setImage (VelqaLookAndFeel::arcMaskRole, mask);
    return knob;
}

std::unique_ptr<ProcessorMeterDisplay> DefaultMixerSkin::createMeter (int channel)
{
    const bool master = channel == masterChannel;

    if (! master && ! isChannel (channel))
        return {};

    const auto background = getMixerSkinImage (master ? "meter_master" : "meter_channel");
    auto meter = master ? std::make_unique<Meter> (3.0, 2, 2, 1, true, background, false, 9)
                        : std::make_unique<Meter> (3.0, 2, 3, 1, true, background, true, 9);

    auto& look = meter->getLook();
    look.changeColour (8, juce::Colour (255, 30, 0));
    look.changeColour (9, juce::Colour (254, 146, 22));
    look.changeColour (10, juce::Colour (250, 250, 124));
    look.changeColour (12, juce::Colours::black);

    const auto name = master ? juce::String ("masterVuMeter") : "channelVuMeter" + getChannelLetter (channel);
    meter->setName (name);
    return meter;
}

std::unique_ptr<VelqaButton> DefaultMixerSkin::createCueButton (int, int channel)
{
    if (! isChannel (channel))
        return {};

    auto button = std::make_unique<Button> (juce::String(), 2);

    const struct
    {
        int role;
        bool lit;
        int state;
    } roles[] = {
        { VelqaButton::normalRole, false, 0 },
        { VelqaButton::normalRole + 1, true, 0 },
        { VelqaButton::overRole, false, 1 },
        { VelqaButton::overPressedRole, false, 2 },
        { VelqaButton::overRole + 1, true, 1 },
        { VelqaButton::overPressedRole + 1, true, 2 },
    };

    for (const auto& r : roles)
        button->setImage (r.role, cueKeyImage (channel, r.lit, r.state));

    button->setColour (widgetColourId, getChannelColour (channel));

    // The layout dump tells the key's word (part of its picture) with its colours.
    auto& properties = button->getProperties();
    properties.set ("skinText", "CUE");
    properties.set ("skinTextHeight", (double) cueKeyFont().getHeight());
    properties.set ("skinTextColour0", cueWordLight.toString());
    properties.set ("skinTextColour1", cueWordDark.toString());
    properties.set ("skinTextPicture", juce::String (cueKeyWidth) + " " + juce::String (cueKeyHeight));

    const auto letter = getChannelLetter (channel);
    button->setName ("cue " + letter);
    button->setTooltip ("Cue Monitor " + letter);
    return button;
}

void DefaultMixerSkin::getPreferredSize (int& w, int& h) const
{
    w = width;
    h = height;
}

void DefaultMixerSkin::setSizeLimits (juce::ComponentBoundsConstrainer& constrainer) const
{
    constrainer.setSizeLimits (width, height, width, height);
}

} // namespace velqa
