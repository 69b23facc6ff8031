#include "velqa/core/plugin/host/PluginSettings.h"

#include "control/ControlCenter.h"
#include "core/ProgramFile.h"
#include "settings/SettingsManager.h"
#include "trace/Traces.h"
#include "velqa/core/plugin/host/PluginHostManager.h"
#include "velqa/core/plugin/host/PluginShellHost.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

namespace velqa
{

namespace
{
using Keys = BrelvoxSettingsProvider;

PluginHostManager* hostManager()
{
    return dynamic_cast<PluginHostManager*> (PluginManager::getInstanceWithoutCreating());
}

PluginShellHost* hostObjectOf (const juce::File& plugin)
{
    auto* manager = hostManager();
    auto* loader = manager != nullptr ? manager->getLoader (plugin.getFileName()) : nullptr;
    return loader != nullptr ? loader->getHostObject() : nullptr;
}

const juce::Colour tabColour (237, 237, 237);
const juce::Colour captionOnTabColour (0xff202020);
constexpr int noticeHeight = 24;
} // namespace

//==============================================================================
PluginSettingsComponent* PluginSettingsComponent::instance = nullptr;

const juce::StringArray& PluginSettingsComponent::getTabGroups()
{
    static const juce::StringArray groups { "General", "Effects", "Transitions", "Blend mode", "Video devices" };
    return groups;
}

PluginSettingsComponent::PluginSettingsComponent (settings::SettingsManager* programSettings, juce::File pluginFile)
    : store (programSettings), plugin (std::move (pluginFile))
{
    setName ("PluginSettingsComponent");
    instance = this;
    build();
}

PluginSettingsComponent::~PluginSettingsComponent()
{
    clear();
    if (instance == this)
        instance = nullptr;
}

void PluginSettingsComponent::build()
{
    auto* manager = hostManager();
    auto* pluginSettings = manager != nullptr ? manager->getPluginSettingsManager (plugin.getFileName()) : nullptr;

    clear();

    // The program's rows are laid out in the page's own top area, above the tabs.
    if (store != nullptr)
        store->fillGroupPage (*this, "Video", {});
    setPlacement ({});
    programAreaHeight = getPageHeight();

    if (pluginSettings != nullptr)
    {
        std::vector<std::unique_ptr<settings::PropertyPage>> pages;
        for (const auto& group : getTabGroups())
        {
            auto page = pluginSettings->createGroupPage ("Video", group);
            if (page->getNumProperties() == 0)
                continue;
            page->setName (group);
            // Rows in the tab's own area, with captions that read on its light colour.
            page->setPlacement ({});
            for (int i = 0; i < page->getNumProperties(); ++i)
                page->getLabel (i)->setColour (juce::Label::textColourId, captionOnTabColour);
            pages.push_back (std::move (page));
        }

        footer = std::make_unique<VersionFooter> (plugin.getFullPathName());
        addAndMakeVisible (*footer);

        tabs = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtTop);
        tabs->setName ("pluginTabs");
        tabs->setOutline (0);
        for (auto& page : pages)
        {
            const auto name = TRANS (page->getName());
            tabs->addTab (name, tabColour, page.release(), true);
        }
        addAndMakeVisible (*tabs);
        handOverTabs (tabs.get());
    }

    layOut();
}

void PluginSettingsComponent::clear()
{
    handOverTabs (nullptr);
    removeAllProperties();
    removeAllChildren();
    tabs.reset();
    footer.reset();
    loadingNotice.reset();
    programAreaHeight = 0;
}

void PluginSettingsComponent::handOverTabs (juce::TabbedComponent* page)
{
    if (auto* host = hostObjectOf (plugin))
        host->setSettingsPage (page);
}

void PluginSettingsComponent::showLoadingNotice()
{
    loadingNotice = std::make_unique<juce::Label> (loadingNoticeName, TRANS ("Loading plugin..."));
    loadingNotice->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (*loadingNotice);
    layOut();
}

int PluginSettingsComponent::getCurrentTabIndex() const
{
    return tabs != nullptr ? tabs->getCurrentTabIndex() : -1;
}

void PluginSettingsComponent::setCurrentTabIndex (int index)
{
    if (tabs != nullptr)
        tabs->setCurrentTabIndex (index, true);
}

void PluginSettingsComponent::resized()
{
    layOut();
}

void PluginSettingsComponent::layOut()
{
    layOutRows();

    if (loadingNotice != nullptr)
    {
        loadingNotice->setBounds (0, getHeight() / 2 - noticeHeight, getWidth(), noticeHeight);
        return;
    }

    const int footerTop = footer != nullptr ? getHeight() - VersionFooter::footerHeight : getHeight();
    if (footer != nullptr)
        footer->setBounds (0, footerTop, getWidth(), VersionFooter::footerHeight);
    if (tabs != nullptr)
        tabs->setBounds (0, programAreaHeight, getWidth(), juce::jmax (0, footerTop - programAreaHeight));
}

//==============================================================================
PluginSettings::PluginSettings (settings::SettingsManager* programSettings, control::ControlCenter* centre,
                                juce::File pluginFolder)
    : store (programSettings), controlCenter (centre), folder (std::move (pluginFolder))
{
    if (store != nullptr)
        store->addListener (this);
}

PluginSettings::~PluginSettings()
{
    stopTimer();
    cancelPendingUpdate();
    if (store != nullptr)
        store->removeListener (this);
}

juce::File PluginSettings::getPluginFile() const
{
    return (folder == juce::File() ? core::getProgramFolder() : folder).getChildFile (pluginFileName);
}

std::unique_ptr<juce::Component> PluginSettings::createPage()
{
    return std::make_unique<PluginSettingsComponent> (store, getPluginFile());
}

bool PluginSettings::performCommand (control::ControlCenter* centre, int commandId)
{
    if (centre == nullptr)
        return false;
    const control::ControlCommand command (control::ControlAddress::makeApplication (static_cast<std::uint32_t> (commandId)),
                                           control::ControlAction::getTrigger());
    return centre->perform (command, control::Modifiers());
}

void PluginSettings::requestReopen()
{
    if (PluginSettingsComponent::getInstance() != nullptr)
        triggerAsyncUpdate();
}

void PluginSettings::handleAsyncUpdate()
{
    performCommand (controlCenter, closePreferencesCommand);
    performCommand (controlCenter, pluginPreferencesCommand);
}

void PluginSettings::settingChanged (settings::SettingsManager*, int key)
{
    if (key == Keys::autoCrossFadeTime)
    {
        if (auto* manager = getManager())
            manager->setAutoCrossfadeTime (store->getProperty (key).getInt() * 1000.0);
    }
    else if (key == Keys::activateVideo)
    {
        const auto& value = store->getProperty (key);
        activateVideoChanged (value.isBool() && value.getBool());
    }
}

PluginHostManager* PluginSettings::getManager() const
{
    return hostManager();
}

void PluginSettings::activateVideoChanged (bool on)
{
    auto* manager = getManager();
    const auto plugin = getPluginFile();
    const bool loaded = manager != nullptr && manager->isLoaded (plugin.getFileName());

    if (std::exchange (skipNextActivation, false))
        return;

    auto* page = PluginSettingsComponent::getInstance();

    if (! on)
    {
        if (isTimerRunning())
        {
            // Switched off again before the posted load started: nothing was loaded.
            stopTimer();
            if (page != nullptr)
            {
                page->clear();
                requestReopen();
            }
            return;
        }

        if (loaded)
        {
            manager->unloadPlugin (plugin.getFileName());
            if (page == nullptr)
                performCommand (controlCenter, closePreferencesCommand);
        }
        else if (page != nullptr)
        {
            page->clear();
            requestReopen();
        }
        return;
    }

    if (loaded || manager == nullptr || isTimerRunning())
        return;

    if (! plugin.existsAsFile())
    {
        trace::trace ("Video settings", "missing " + plugin.getFileName());
        store->setProperty (Keys::activateVideo, settings::PropertyValue (false));
        return;
    }

    if (page == nullptr)
    {
        loadPlugin();
        return;
    }

    // The load holds the message thread: the notice is painted now and the load waits for the
    // next passes of the message loop, which hand the picture to the display.
    page->showLoadingNotice();
    if (auto* peer = page->getPeer())
    {
        page->repaint();
        peer->performAnyPendingRepaintsNow();
    }
    startTimer (loadDelayMs);
}

void PluginSettings::timerCallback()
{
    stopTimer();
    loadPlugin();
}

void PluginSettings::loadPlugin()
{
    auto* manager = getManager();
    const auto plugin = getPluginFile();
    if (manager == nullptr || manager->isLoaded (plugin.getFileName()))
        return;

    manager->loadPlugin (plugin.getFullPathName(), true);

    if (auto* shown = PluginSettingsComponent::getInstance())
    {
        shown->clear();
        requestReopen();
    }
}

} // namespace velqa
