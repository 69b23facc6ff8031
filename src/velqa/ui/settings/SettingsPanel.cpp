#include "velqa/ui/settings/SettingsPanel.h"

#include "lube/custom_components/BoxLayout.h"
#include "lube/custom_components/ComponentBoxes.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/settings/MediaSettingsComponent.h"
#include "velqa/engine/main/SessionRouting.h"
#include "velqa/ui/settings/RecSettingsComponent.h"

#include <cmath>

namespace velqa
{

namespace
{
const juce::Colour buttonOnColour (0xffd3d3d3);
const juce::Colour lineColour (0xff808080);
const juce::Colour offTextColour (0xffe6e8eb);

constexpr const char* fullColumn = "50%c 50%c 600 0M";
constexpr const char* pageArea = "50%c 52%c 540 590";

/** A page icon of the given size: a plain tile with the page's initial. */
std::unique_ptr<juce::Drawable> makeIcon (const juce::String& name, int width, int height, float shade)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        const auto area = image.getBounds().toFloat().reduced (4.0f);
        g.setColour (juce::Colour (0xff4a5a6a));
        g.fillRoundedRectangle (area, 6.0f);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ((float) height * 0.5f, juce::Font::bold));
        g.drawText (name.substring (0, 1), area, juce::Justification::centred);
        if (shade > 0.0f)
        {
            g.setColour (juce::Colours::black.withAlpha (shade));
            g.fillRect (image.getBounds());
        }
    }
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    return drawable;
}

/** A page button that writes its title under its icon in a box of its own: the button's width
    less a margin either side, so that two neighbours' titles never meet. A title wider than its
    box ends in an ellipsis, and the button's tooltip then tells the whole title. The box, the
    width the whole title needs and the text drawn are kept in the button's properties
    ("labelBox", "labelNeeded", "labelShown") for the layout dump. */
class PageButton : public juce::DrawableButton
{
public:
    static constexpr float labelHeight = 12.0f;
    static constexpr int labelMargin = 3;

    explicit PageButton (const juce::String& name) : juce::DrawableButton (name, juce::DrawableButton::ImageAboveTextLabel) {}

    void buttonStateChanged() override
    {
        juce::DrawableButton::buttonStateChanged();
        updateLabel();
    }

    void resized() override
    {
        juce::DrawableButton::resized();
        updateLabel();
    }

    void paintButton (juce::Graphics& g, bool, bool) override
    {
        const bool on = getToggleState();
        g.fillAll (findColour (on ? backgroundOnColourId : backgroundColourId));
        g.setFont (juce::Font (labelHeight));
        g.setColour (findColour (on ? textColourOnId : textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f));
        g.drawText (getButtonText(), labelBox(), juce::Justification::centred, true);
    }

    /** Where the title goes: the bottom of the button, inside its margins. */
    juce::Rectangle<int> labelBox() const
    {
        const int textHeight = juce::jmin (16, proportionOfHeight (0.25f));
        return { labelMargin, getHeight() - textHeight - 1, juce::jmax (0, getWidth() - 2 * labelMargin), textHeight };
    }

    void updateLabel()
    {
        const juce::Font font (labelHeight);
        const auto text = getButtonText();
        const int needed = juce::roundToInt (std::ceil (font.getStringWidthFloat (text)));
        const auto box = labelBox();
        const bool fits = needed <= box.getWidth();
        setTooltip (fits ? juce::String() : text);
        auto& properties = getProperties();
        properties.set ("labelBox", box.toString());
        properties.set ("labelNeeded", needed);
        properties.set ("labelShown", fits ? text : juce::String ("ellipsis"));
    }
};

/** The page inside one named slot of a positioning box, placed by the description. */
std::unique_ptr<juce::Component> wrap (std::unique_ptr<juce::Component> page, const juce::String& slotName,
                                       const juce::String& placement)
{
    auto box = std::make_unique<lube::PositioningBox>();
    box->addPosition (vice::AnchoredRectangle (placement));
    auto* slot = new lube::ComponentSlot (slotName);
    box->addAndMakeVisible (slot);
    lube::boxlayout::putIntoSlot (*slot, page.release());
    return box;
}
} // namespace

SettingsPanel::SettingsPanel (settings::SettingsManager& settingsStore) : store (settingsStore)
{
    setName ("SettingsPanel");
    setWantsKeyboardFocus (true);

    const auto groups = store.getGroupNames();
    if (! groups.isEmpty())
        addPage (groups[0], 56, 43);

    const struct
    {
        const char* name;
        bool present;
        int iconWidth, iconHeight;
    } pagesInOrder[] = {
        { "Audio", store.hasAudioSettings(), 56, 43 },
        { "Vinyl/CD", store.isExternalControlSupported() && store.hasAudioSettings(), 56, 43 },
        { "Display", store.hasDisplaySettings(), 63, 43 },
        { "Recording", store.isRecordingEnabled(), 56, 43 },
        { "Keyboard", store.hasKeyboardSettings(), 56, 43 },
        { "MIDI", store.hasMidiSettings(), 56, 43 },
        { "Remote", store.hasRemoteSettings(), 56, 43 },
        { "Video", store.hasPluginSettings(), 57, 46 },
    };

    for (const auto& page : pagesInOrder)
        if (page.present)
            addPage (page.name, page.iconWidth, page.iconHeight);

    if (store.hasAudioSettings())
        setCurrentPage ("General");
}

SettingsPanel::~SettingsPanel()
{
    for (auto* button : buttons)
        button->removeListener (this);
}

void SettingsPanel::addPage (const juce::String& name, int iconWidth, int iconHeight)
{
    auto* button = buttons.add (new PageButton (name));
    button->setButtonText (TRANS (name));
    const auto normal = makeIcon (name, iconWidth, iconHeight, 0.0f);
    const auto over = makeIcon (name, iconWidth, iconHeight, 0.12f);
    const auto down = makeIcon (name, iconWidth, iconHeight, 0.25f);
    button->setImages (normal.get(), over.get(), down.get());
    button->setRadioGroupId (1);
    button->setClickingTogglesState (true);
    button->setWantsKeyboardFocus (false);
    button->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    button->setColour (juce::DrawableButton::backgroundOnColourId, buttonOnColour);
    // Light on the dark window, dark on the lit button of the page shown.
    button->setColour (juce::DrawableButton::textColourId, offTextColour);
    button->setColour (juce::DrawableButton::textColourOnId, juce::Colours::black);
    button->addListener (this);
    addAndMakeVisible (button);

    if (currentPage.isEmpty())
        setCurrentPage (name);
    resized();
}

juce::DrawableButton* SettingsPanel::findButton (const juce::String& pageName) const
{
    for (auto* button : buttons)
        if (button->getName() == pageName)
            return button;
    return nullptr;
}

std::pair<juce::String, juce::String> SettingsPanel::getWrapping (const juce::String& name) const
{
    if (name == "General")
        return { "audioSettingsComp", fullColumn };
    if (name == "Audio")
        return getEnabledOutputRoutingCount() <= 1 ? std::pair<juce::String, juce::String> { "c", pageArea }
                                                   : std::pair<juce::String, juce::String> { "audioSettingsComp", fullColumn };
    if (name == "Vinyl/CD")
        return { "externalSettingsComp", "50%c 50%c 600 520" };
    if (name == "Display" || name == "Recording")
        return { "c", pageArea };
    return {};
}

std::unique_ptr<juce::Component> SettingsPanel::createComponentForPage (const juce::String& name)
{
    std::unique_ptr<juce::Component> page;

    if (name == "Recording")
        page = std::make_unique<RecSettingsComponent> (store);

    if (name == "Audio")
        page = store.createAudioPage();
    else if (name == "Keyboard")
        page = store.createKeyboardPage();
    else if (name == "MIDI")
        page = store.createMidiPage();
    else if (name == "Remote")
        page = store.createRemotePage();
    else if (name == "Vinyl/CD")
        page = store.createVinylCdPage();
    else if (name == "Internal")
        page = store.createInternalPage();
    else if (name == "Search")
        page = store.createSearchPage();
    else if (name == "Display")
        page = store.createDisplayPage();
    else if (name != "General" && name != "Recording")
        page = store.createPluginPage();

    if (name == "General")
        page = std::make_unique<MediaSettingsComponent> (store);

    // A page whose own component is still to come (the media and recording pages), or whose
    // group is missing, shows an empty area.
    if (page == nullptr)
        page = std::make_unique<juce::Component> (name);

    const auto [slot, placement] = getWrapping (name);
    return slot.isEmpty() ? std::move (page) : wrap (std::move (page), slot, placement);
}

void SettingsPanel::setCurrentPage (const juce::String& name)
{
    if (name == currentPage && currentComponent != nullptr)
        return;

    if (currentComponent != nullptr)
    {
        currentComponent->setVisible (false);
        removeChildComponent (currentComponent);
    }

    currentPage = name;
    currentComponent = nullptr;

    for (auto& [pageName, component] : pages)
        if (pageName == name)
            currentComponent = component.get();

    if (currentComponent == nullptr)
    {
        auto made = createComponentForPage (name);
        made->setLookAndFeel (&getLookAndFeel());
        currentComponent = made.get();
        pages.emplace_back (name, std::move (made));
    }

    addAndMakeVisible (currentComponent);
    currentComponent->toBack();
    resized();

    if (auto* button = findButton (name))
        button->setToggleState (true, juce::dontSendNotification);
}

void SettingsPanel::buttonClicked (juce::Button*)
{
    for (auto* button : buttons)
        if (button->getToggleState())
        {
            setCurrentPage (button->getName());
            return;
        }
}

void SettingsPanel::languageChanged (babylon::Localisation*)
{
    for (auto* button : buttons)
        if (const auto title = TRANS (button->getName()); title != button->getButtonText())
        {
            button->setButtonText (title);
            static_cast<PageButton*> (button)->updateLabel();
            button->repaint();
        }
}

void SettingsPanel::lookAndFeelChanged()
{
    // Every page made so far, the ones hidden too: the first is made before the panel has its window.
    for (auto& [name, component] : pages)
        component->setLookAndFeel (&getLookAndFeel());
}

void SettingsPanel::resized()
{
    for (int i = 0; i < buttons.size(); ++i)
        buttons.getUnchecked (i)->setBounds (i * buttonSize, 0, buttonSize, buttonSize);

    if (currentComponent != nullptr)
        currentComponent->setBounds (0, pageTop, getWidth(), juce::jmax (0, getHeight() - pageTop));
}

void SettingsPanel::paint (juce::Graphics& g)
{
    g.setColour (lineColour);
    g.fillRect (0, lineY, getWidth(), 1);
}

} // namespace velqa
