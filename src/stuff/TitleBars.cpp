#include "stuff/TitleBars.h"

#include "stuff/Node.h"
#include "stuff/Repository.h"
#include "stuff/SkinManager.h"

#include "lube/Style.h"
#include "lube/custom_components/SwitchBox.h"

namespace stuff
{

DefaultTitleBar::DefaultTitleBar (const juce::String& title)
{
    label.setFont (getStyle().getFont().withHeight (18.0f).boldened());
    label.setText (title, juce::dontSendNotification);
    addAndMakeVisible (label);
    addAndMakeVisible (applicationTitle);
}

DefaultTitleBar::~DefaultTitleBar() = default;

int DefaultTitleBar::getTitleWidth() const
{
    return label.getFont().getStringWidth (label.getText());
}

void DefaultTitleBar::resized()
{
    const auto width = getWidth(), height = getHeight();
    const auto titleWidth = applicationTitle.getPreferredWidth();

    if (lube::SwitchBox::isInside (applicationTitle) && width - 265 >= titleWidth + 20)
    {
        const auto x = width / 2 - titleWidth / 2 - 5;
        applicationTitle.setVisible (true);
        applicationTitle.setBounds (x, 0, titleWidth, height);
        label.setBounds (5, 0, x - 10, height);
        return;
    }

    applicationTitle.setVisible (false);
    label.setBounds (5, 0, width - 10, height);
}

void DefaultTitleBar::languageChanged (babylon::Localisation*)
{
    if (! translate)
        return;

    label.setText (juce::translate (getName()), juce::dontSendNotification);

    if (auto* parent = getParentComponent())
        parent->resized();
}

//==============================================================================
DefaultNodeTitleBar::DefaultNodeTitleBar()
{
    addPort (nodeInput);
    addAndMakeVisible (titleBar);
}

DefaultNodeTitleBar::~DefaultNodeTitleBar()
{
    if (currentNode != nullptr)
        currentNode->removeListener (this);

    repositoryButton.reset();
    removePort (nodeInput);
    currentNode = nullptr;
}

void DefaultNodeTitleBar::portsChanged()
{
    if (currentNode != nullptr)
        currentNode->removeListener (this);

    const auto node = nodeInput.getValue();

    if (repositoryButton == nullptr && node != nullptr)
    {
        const auto* repository = node->getRepository();

        if (auto* skins = SkinManager::getInstance())
            repositoryButton = skins->createRepositoryButton (repository != nullptr ? repository->getScheme() : juce::String());

        if (repositoryButton != nullptr)
            addChildComponent (*repositoryButton);
    }

    resized();

    juce::String name, shown;

    if (node != nullptr)
    {
        name = node->getName();

        // A name the user gave is shown as typed, in every language.
        const bool userNamed = node->isRenamable();
        shown = userNamed ? name : juce::translate (name);
        titleBar.setTranslated (! userNamed);
        currentNode = node;
        currentNode->addListener (this);
    }
    else
    {
        currentNode = nullptr;
    }

    titleBar.setName (name);
    titleBar.getLabel().setText (shown, juce::dontSendNotification);
}

void DefaultNodeTitleBar::nodeRenamed (Node*, const juce::String& newName)
{
    titleBar.setName (newName);
    titleBar.getLabel().setText (newName, juce::dontSendNotification);
}

void DefaultNodeTitleBar::resized()
{
    if (repositoryButton != nullptr)
        repositoryButton->setVisible (! lube::SwitchBox::isInside (*this));

    const auto parentWidth = getParentComponent() != nullptr ? getParentComponent()->getWidth()
                                                             : juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getWidth();
    setBounds (0, 0, parentWidth, height);

    const auto width = getWidth();

    if (repositoryButton != nullptr && repositoryButton->isVisible())
    {
        repositoryButton->setBounds (5, 2, 35, 22);
        titleBar.setBounds (45, 0, width - 45, height);
    }
    else
    {
        titleBar.setBounds (0, 0, width, height);
    }
}

} // namespace stuff
