#include "vmod/ToolDock.h"

#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "tracks-db/SharedDrawables.h"
#include "vmod/ColumnLayouts.h"

namespace vmod
{

namespace
{
ToolDockLookAndFeelMethods* toolLookOf (juce::Component& component)
{
    return dynamic_cast<ToolDockLookAndFeelMethods*> (&component.getLookAndFeel());
}

// The dock's own line at the closed column's left edge.
constexpr int dockLineColourId = 0x20300303;
} // namespace

//==============================================================================
ToolButton::ToolButton (const juce::String& name, juce::Component* contentToOpen, int width)
    : juce::DrawableButton (name, juce::DrawableButton::ImageAboveTextLabel),
      content (contentToOpen),
      contentWidth (width)
{
    setButtonText (name);
    setClickingTogglesState (content != nullptr);
}

ToolButton::~ToolButton() = default;

bool ToolButton::isHighlighted() const
{
    return getToggleState() || isDown();
}

void ToolButton::paint (juce::Graphics& g)
{
    if (auto* look = toolLookOf (*this))
        look->drawToolButtonBackground (g, getWidth(), getHeight(), isHighlighted());
    else if (isHighlighted())
        g.fillAll (findColour (juce::TextButton::buttonOnColourId));

    juce::DrawableButton::paint (g);
}

void ToolButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    if (auto* look = toolLookOf (*this))
    {
        look->drawToolButton (*this, g, isMouseOver, isButtonDown, isHighlighted());
        return;
    }

    g.setColour (findColour (isHighlighted() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.setFont (12.0f);
    g.drawFittedText (getButtonText(), getLocalBounds().reduced (2), juce::Justification::centredBottom, 1);
}

void ToolButton::languageChanged (babylon::Localisation*)
{
    const auto text = juce::translate (getName());

    if (text != getButtonText())
        setButtonText (text);
}

//==============================================================================
InfoToolButton::InfoToolButton (juce::Component& pane, int width) : ToolButton ("Info", &pane, width)
{
    // One parsed drawing for every Info button; the button keeps its own copy to draw.
    if (auto* icon = tracks_db::getSharedDrawables().getInfoIcon(); icon != nullptr && icon->getDrawable() != nullptr)
        setImages (icon->getDrawable());
}

//==============================================================================
ToolDock::ToolDock (settings::SettingsManager* settingsManager) : settings (settingsManager)
{
    layout.setSpacing (0, 0);
    layout.setMargins (0, 0);
    addAndMakeVisible (separator);
    setSize (columnWidth, getHeight());
}

ToolDock::~ToolDock()
{
    for (int i = 0; i < getNumChildComponents(); ++i)
        if (auto* button = dynamic_cast<ToolButton*> (getChildComponent (i)))
            button->removeListener (this);
}

void ToolDock::addTool (juce::Component* tool, bool fixedSize)
{
    addAndMakeVisible (tool);
    layout.addItem (tool, fixedSize ? toolHeight : -1);
    resized();
}

void ToolDock::addToolButton (ToolButton* button)
{
    addAndMakeVisible (button);
    button->addListener (this);
    layout.addItem (button, toolHeight);
    resized();

    if (settings != nullptr && settings->hasProperty (activeToolKey)
        && settings->getProperty (activeToolKey).toString() == button->getName())
        button->triggerClick();
}

void ToolDock::setActiveTool (const juce::String& name)
{
    if (settings == nullptr || ! settings->hasProperty (activeToolKey))
        return;

    if (name.isEmpty())
        settings->resetProperty (activeToolKey);
    else
        settings->setProperty (activeToolKey, settings::PropertyValue (name));
}

void ToolDock::buttonClicked (juce::Button* clicked)
{
    auto* button = dynamic_cast<ToolButton*> (clicked);

    if (button == nullptr)
        return;

    openButton = nullptr;
    auto* content = button->getContent();

    if (content == nullptr)
    {
        if (auto* action = dynamic_cast<ToolActionButton*> (button))
            action->performAction();

        return;
    }

    if (content->getParentComponent() != this)
        addChildComponent (content);

    if (button->getToggleState())
    {
        openButton = button;

        for (int i = 0; i < getNumChildComponents(); ++i)
        {
            auto* other = dynamic_cast<ToolButton*> (getChildComponent (i));

            if (other != nullptr && other != button && other->getContent() != nullptr && other->getContent()->isVisible())
            {
                other->setToggleState (false, juce::dontSendNotification);
                other->getContent()->setVisible (false);
            }
        }

        setSize (getDockWidth(), getHeight());
        content->setVisible (true);
        separator.setVisible (true);
        setActiveTool (button->getName());
    }
    else
    {
        setSize (getDockWidth(), getHeight());
        content->setVisible (false);
        separator.setVisible (false);
        setActiveTool ({});
    }

    resized();

    if (auto* parent = getParentComponent())
        parent->resized();
}

void ToolDock::resized()
{
    layout.layout ({ getWidth() - columnWidth, 0, columnWidth, getHeight() });

    if (openButton != nullptr)
    {
        separator.setBounds (0, 0, separatorWidth, getHeight());
        openButton->getContent()->setBounds (separatorWidth, 0, openButton->getContentWidth(), getHeight());
    }
    else
    {
        separator.setVisible (false);
    }
}

void ToolDock::paint (juce::Graphics& g)
{
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (getWidth() - columnWidth, 0);
        g.reduceClipRegion (0, 0, columnWidth, getHeight());

        if (auto* look = toolLookOf (*this))
            look->drawToolDockBackground (g, columnWidth, getHeight());
        else
            g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
    }

    if (openButton == nullptr)
    {
        g.setColour (findColour (dockLineColourId));
        g.drawVerticalLine (0, 0.0f, static_cast<float> (getHeight()));
    }
}

} // namespace vmod
