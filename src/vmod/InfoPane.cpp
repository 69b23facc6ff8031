#include "vmod/InfoPane.h"

#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Rows.h"
#include "vmod/InfoLookAndFeel.h"
#include "vmod/InfoSection.h"
#include "vmod/InfoSectionFactory.h"
#include "vmod/VModSettingsProvider.h"

namespace vmod
{

namespace
{
constexpr int infoSectionsKey = VModSettingsProvider::infoSections;

int countClassOf (const core::Ref<stuff::Rows>& rows)
{
    if (rows == nullptr || rows->getSize() == 0)
        return 0;

    return rows->getSize() == 1 ? 1 : 2;
}
} // namespace

//==============================================================================
InfoContentComponent::InfoContentComponent (settings::SettingsManager* settingsManager)
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)), settings (settingsManager)
{
    addPort (uriInput);
}

InfoContentComponent::~InfoContentComponent()
{
    clear();
    uriInput.disconnect();
    removePort (uriInput);
}

void InfoContentComponent::portsChanged()
{
    if (! hasChanged (&uriInput))
        return;

    // A dialog in front: the selection behind it is handled when the address changes next.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;

    const auto uri = uriInput.getValue();
    const auto node = stuff::findNode (uri);
    const auto rows = uri.isValidWithQuery() ? stuff::findRows (uri, true) : core::Ref<stuff::Rows>();
    show (uri, node, rows);
}

void InfoContentComponent::show (const stuff::Uri& uri, const core::Ref<stuff::Node>& node, const core::Ref<stuff::Rows>& rows)
{
    lastUri = uri;
    const auto countClass = countClassOf (rows);
    auto* factory = InfoSectionFactory::getInstance();

    if (node.get() != lastNode.get() || countClass != lastCountClass)
    {
        clear();

        if (factory != nullptr)
        {
            const auto sections = factory->createSections (uri, rows);
            factory->detachSections();

            for (auto* section : sections)
                addSection (section->sectionId(), section->sectionTitle(), section);
        }

        lastNode = node;
        lastCountClass = countClass;
        ++numRebuilds;
        restoreOpenState();
    }

    lastRows = rows;

    for (int i = 0; i < getNumSections(); ++i)
        if (auto* section = dynamic_cast<InfoSection*> (getSectionContent (i)))
            section->setRows (rows);
}

void InfoContentComponent::restoreOpenState()
{
    if (settings == nullptr || ! settings->hasProperty (infoSectionsKey))
        return;

    if (const auto state = juce::parseXML (settings->getProperty (infoSectionsKey).toString()))
        setState (*state);
    else
        updateLayout();
}

juce::String InfoContentComponent::writeState (const juce::XmlElement& state)
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    return state.toString (format);
}

void InfoContentComponent::sectionToggled (int)
{
    auto* factory = InfoSectionFactory::getInstance();

    if (settings == nullptr || factory == nullptr || ! settings->hasProperty (infoSectionsKey))
        return;

    if (const auto state = getState (factory->getSectionIds()))
        settings->setProperty (infoSectionsKey, settings::PropertyValue (writeState (*state)));
}

void InfoContentComponent::languageChanged (babylon::Localisation*)
{
    for (int i = 0; i < getNumSections(); ++i)
        if (auto* section = dynamic_cast<InfoSection*> (getSectionContent (i)))
            setSectionTitle (i, section->sectionTitle());
}

void InfoContentComponent::lookAndFeelChanged()
{
    // The bright variant derives from the information look, so this test takes both.
    if (dynamic_cast<InfoLookAndFeel*> (&getLookAndFeel()) != nullptr)
    {
        background = findColour (backgroundColourId);
        hasBackground = true;
    }

    repaint();
}

void InfoContentComponent::paint (juce::Graphics& g)
{
    if (hasBackground)
        g.fillAll (background);
}

//==============================================================================
void InfoPaneViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    if (auto* viewed = getViewedComponent(); viewed != nullptr && viewed->getWidth() != getMaximumVisibleWidth())
        viewed->setBounds (0, 0, getMaximumVisibleWidth(), viewed->getHeight());
}

//==============================================================================
InfoPane::InfoPane (settings::SettingsManager* settings) : content (settings)
{
    setName ("InfoPane");
    addAndMakeVisible (header);
    addAndMakeVisible (viewport);
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    content.uriInput.connectTo (delayedUriPort, true);
}

InfoPane::~InfoPane()
{
    content.uriInput.disconnect();
    viewport.setViewedComponent (nullptr, false);
}

void InfoPane::resized()
{
    header.setBounds (3, 0, getWidth() - 3, headerHeight);
    viewport.setBounds (3, headerHeight, getWidth() - 3, getHeight() - headerHeight);
    viewport.visibleAreaChanged (viewport.getViewArea());
}

void InfoPane::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (fillColourId));
    g.setColour (findColour (stripColourId));
    g.fillRect (0, 0, 3, getHeight());
    g.setColour (findColour (lineColourId));
    g.drawVerticalLine (2, static_cast<float> (headerHeight), static_cast<float> (getHeight()));
}

} // namespace vmod
