#include "velqa/ui/settings/KrelixSettings.h"

#include "control/ControlCenter.h"
#include "core/DesktopLauncher.h"
#include "settings/SettingsManager.h"
#include "stuff/Questions.h"
#include "trace/Traces.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/KrelixDevicesPropertyValue.h"

namespace velqa
{

namespace
{
using Key = BrelvoxSettingsProvider::Key;

// The id lets a tablet in without a question: the trace shows at most its beginning.
juce::String shortId (const juce::String& id) { return id.substring (0, 8) + (id.length() > 8 ? "..." : ""); }
} // namespace

KrelixSettings::KrelixSettings (settings::SettingsManager& s, krelix::Module* m)
    : store (s), module (m), programModule (m == nullptr)
{
    store.addListener (this);

    if (module != nullptr)
        module->addListener (this);
}

krelix::Module* KrelixSettings::getModule()
{
    // The program's module is made in the start-up's controller step; the group joins it when
    // it first needs it (the first application of the setting, or the page), which comes later.
    if (module == nullptr && programModule)
        if ((module = krelix::Module::getInstance()) != nullptr)
            module->addListener (this);

    return module;
}

KrelixSettings::~KrelixSettings()
{
    stopTimer();
    store.removeListener (this);

    // The program's module may be gone already at shutdown.
    if (module != nullptr && (! programModule || krelix::Module::getInstanceIfExists() == module))
        module->removeListener (this);
}

std::unique_ptr<juce::Component> KrelixSettings::createPage() { return std::make_unique<KrelixSettingsComponent> (*this); }

void KrelixSettings::setAppPages (const juce::String& phoneApp, const juce::String& tabletApp)
{
    phoneAppPage = phoneApp;
    tabletAppPage = tabletApp;
}

juce::String KrelixSettings::makeQuestion (const juce::String& name)
{
    return juce::translate ("Allow the tablet \"%1\" to control ZINDO?").replace ("%1", name);
}

void KrelixSettings::settingChanged (settings::SettingsManager*, int key)
{
    if (key == Key::krelixEnabled && ! isTimerRunning())
        startTimer (applyDelayMs);
}

void KrelixSettings::timerCallback()
{
    stopTimer();

    if (getModule() == nullptr)
        return;

    const bool enable = store.getProperty (Key::krelixEnabled).getBool();

    if (enable == module->isLibraryLoaded())
        return;

    connectedName = {};
    connectedId = {};
    module->setEnabled (enable, errorText);

    // Its change comes back here and finds nothing to do.
    if (enable && errorText.isNotEmpty())
        store.setProperty (Key::krelixEnabled, settings::PropertyValue (false));
}

bool KrelixSettings::isAuthorised (const juce::String& id)
{
    if (id == krelix::Module::unknownDevice || ! store.hasProperty (Key::krelixAuthorizedDevices))
        return false;

    const auto* devices = store.getProperty (Key::krelixAuthorizedDevices).getCustomAs<KrelixDevicesPropertyValue>();
    return devices != nullptr && devices->getDevices().contains (id);
}

bool KrelixSettings::acceptDevice (const juce::String& name, const juce::String& id)
{
    acceptedName = name;
    acceptedId = id;
    storeAcceptedId = false;

    if (isAuthorised (id))
        return true;

    const stuff::Question question { juce::translate ("Remote"), makeQuestion (name),
                                     { juce::translate ("Allow"), juce::translate ("Refuse") } };

    // Unanswered, the question closes itself when the tablet stops waiting, as a refusal.
    struct Closer : juce::Timer
    {
        explicit Closer (const juce::String& t) : title (t) {}
        void timerCallback() override
        {
            stopTimer();
            closeQuestion (title);
        }
        juce::String title;
    } closer (question.title);
    closer.startTimer (questionTimeoutMs);

    const juce::ScopedValueSetter<juce::String> asking (openQuestion, question.title);

    if (stuff::askQuestion (question) != 1)
    {
        trace::trace (trace::here(), "The user refused the tablet \"" + name + "\" (" + shortId (id) + ")");
        return false;
    }

    // Stored once the tablet is really connected: an answer that came too late connects nobody.
    storeAcceptedId = id != krelix::Module::unknownDevice;
    return true;
}

void KrelixSettings::connected()
{
    connectedName = acceptedName;
    connectedId = acceptedId;

    if (storeAcceptedId)
    {
        // One authorised device: the tablet allowed last.
        store.setProperty (Key::krelixAuthorizedDevices, settings::PropertyValue (KrelixDevicesPropertyValue (juce::StringArray (connectedId))));
        storeAcceptedId = false;
    }

    // The tablet's MIDI mapping sends it the whole current state, and the module its deck data.
    if (auto* centre = control::ControlCenter::getInstance())
        centre->refreshOutputs();

    if (module != nullptr)
        module->resendState();

    store.setProperty (Key::fxTweakDepth, settings::PropertyValue (false));
}

void KrelixSettings::disconnected()
{
    connectedName = {};
    connectedId = {};

    // The tablet the user is asked about hung up: nobody is left to allow.
    if (openQuestion.isNotEmpty())
        closeQuestion (openQuestion);
}

void KrelixSettings::closeQuestion (const juce::String& title)
{
    if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
        if (alert->getName() == title)
            alert->exitModalState (0);
}

//==================================================================================================

namespace
{
// The picture: the two apps' names above two download buttons at the places the links cover.
juce::Image makePicture()
{
    juce::Image image (juce::Image::ARGB, KrelixSettingsComponent::pictureWidth, KrelixSettingsComponent::pictureHeight, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff20242c), 0.0f, 0.0f, juce::Colour (0xff0d0f13), 0.0f, 473.0f, false));
    g.fillRoundedRectangle (image.getBounds().toFloat(), 12.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (30.0f, juce::Font::bold));
    g.drawText ("ZINDO Remote", 0, 150, 600, 40, juce::Justification::centred);
    g.setFont (juce::Font (17.0f));
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.drawText ("Your decks in your hand", 0, 200, 600, 30, juce::Justification::centred);

    for (const auto& [y, text] : { std::pair { 380, "Phone app" }, std::pair { 423, "Tablet app" } })
    {
        g.setColour (juce::Colour (0xff3a7bd5));
        g.fillRoundedRectangle (200.0f, float (y), 201.0f, 35.0f, 6.0f);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (16.0f, juce::Font::bold));
        g.drawText (text, 200, y, 201, 35, juce::Justification::centred);
    }

    return image;
}
} // namespace

KrelixSettingsComponent::AppLink::AppLink (const juce::String& name, std::function<juce::String()> page)
    : juce::Button (name), getPage (std::move (page))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void KrelixSettingsComponent::AppLink::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (highlighted || down)
    {
        g.setColour (juce::Colours::white.withAlpha (down ? 0.25f : 0.12f));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
    }
}

void KrelixSettingsComponent::AppLink::clicked()
{
    // Never through a shell, and only a web address.
    core::openWebAddress (getPage());
}

KrelixSettingsComponent::KrelixSettingsComponent (KrelixSettings& g)
    : group (g),
      picture (makePicture()),
      enablerLabel ("enablerLabel", juce::translate ("Use Remote Apps")),
      phoneLink ("phoneAppLink", [&g] { return g.getPhoneAppPage(); }),
      tabletLink ("tabletAppLink", [&g] { return g.getTabletAppPage(); })
{
    auto& store = group.getStore();
    addAndMakeVisible (enablerLabel);

    if (store.hasProperty (BrelvoxSettingsProvider::krelixEnabled))
        if (auto* editor = store.getDescriptor (BrelvoxSettingsProvider::krelixEnabled).getEditor())
            enableSwitch = editor->createComponent (store.getProperty (BrelvoxSettingsProvider::krelixEnabled));

    if (enableSwitch != nullptr)
        addAndMakeVisible (*enableSwitch);

    statusLabel.setJustificationType (juce::Justification::centred);
    deviceLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (statusLabel);
    addAndMakeVisible (deviceLabel);
    addAndMakeVisible (phoneLink);
    addAndMakeVisible (tabletLink);

    refreshLabels();
    store.addListener (this);
    settingChanged (&store, BrelvoxSettingsProvider::krelixEnabled);

    if (auto* module = group.getModule())
    {
        module->addListener (this);

        // Built while a tablet is connected: show it.
        if (module->isTabletConnected())
            connected();
    }
}

KrelixSettingsComponent::~KrelixSettingsComponent()
{
    group.getStore().removeListener (this);

    if (auto* module = group.getModule())
        module->removeListener (this);
}

void KrelixSettingsComponent::refreshLabels()
{
    statusLabel.setText (juce::translate (statusText), juce::dontSendNotification);
    deviceLabel.setText (deviceText, juce::dontSendNotification);
}

void KrelixSettingsComponent::languageChanged (babylon::Localisation*)
{
    enablerLabel.setText (juce::translate ("Use Remote Apps"), juce::dontSendNotification);
    refreshLabels();
}

void KrelixSettingsComponent::settingChanged (settings::SettingsManager* store, int key)
{
    if (key != BrelvoxSettingsProvider::krelixEnabled || store == nullptr || ! store->hasProperty (key))
        return;

    deviceText = {};
    deviceId = {};
    const bool on = store->getProperty (key).getBool();

    if (! on && group.getErrorText().isNotEmpty())
    {
        statusText = group.getErrorText();
        statusLabel.setVisible (true);
        deviceLabel.setVisible (true);
    }
    else if (on)
    {
        statusText = "Disconnected";
        statusLabel.setVisible (true);
        deviceLabel.setVisible (true);
    }
    else
    {
        statusLabel.setVisible (false);
        deviceLabel.setVisible (false);
    }

    refreshLabels();
}

bool KrelixSettingsComponent::acceptDevice (const juce::String& name, const juce::String& id)
{
    deviceText = name;
    deviceId = id;
    statusText = "Disconnected";
    refreshLabels();
    return false;
}

void KrelixSettingsComponent::connected()
{
    deviceText = group.getConnectedName();
    deviceId = group.getConnectedId();
    statusText = "Connected";
    refreshLabels();
}

void KrelixSettingsComponent::disconnected()
{
    deviceText = {};
    deviceId = {};

    if (isCurrentlyModal())
    {
        exitModalState (0);
        return;
    }

    statusText = "Disconnected";
    refreshLabels();
}

void KrelixSettingsComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int pw = picture.getWidth(), ph = picture.getHeight();
    enablerLabel.setBounds (10, 20, (w - 20) / 2, 20);

    if (enableSwitch != nullptr)
        enableSwitch->setBounds (w - 10 - 20, 16, 20, 20);

    statusLabel.setBounds (10, 54, w - 20, 20);
    deviceLabel.setBounds (10, 78, w - 20, 40);
    pictureBounds = { (w - pw) / 2, h - ph - 20, pw, ph };
    phoneLink.setBounds ((w - pw) / 2 + 200, h - ph + 360, 201, 35);
    tabletLink.setBounds ((w - pw) / 2 + 200, h - ph + 403, 201, 35);
}

void KrelixSettingsComponent::paint (juce::Graphics& g) { g.drawImageAt (picture, pictureBounds.getX(), pictureBounds.getY()); }

} // namespace velqa
