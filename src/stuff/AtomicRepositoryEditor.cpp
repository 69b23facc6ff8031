#include "stuff/AtomicRepositoryEditor.h"

#include "stuff/RepositoryLookAndFeel.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RepositoryScheme.h"

#include "settings/SettingsManager.h"
#include "vice/LookAndFeelColourCatalog.h"

namespace stuff
{

BrowserCurrentNodeProvider::~BrowserCurrentNodeProvider()
{
    if (browser != nullptr)
        browser->removeListener (this);
}

void BrowserCurrentNodeProvider::setBrowser (Browser* newBrowser)
{
    if (browser.get() == newBrowser)
        return;

    if (browser != nullptr)
        browser->removeListener (this);

    browser = newBrowser;

    if (browser != nullptr)
        browser->addListener (this);
}

void BrowserCurrentNodeProvider::currentNodeChanged (Browser*, const core::Ref<Node>& node)
{
    if (currentNodePort.getValue() != node)
        currentNodePort.setValue (node);
}

//==============================================================================
RepositoryResizerBar::RepositoryResizerBar (juce::StretchableLayoutManager* layoutToUse, int index, bool vertical,
                                            bool canCollapse)
    : juce::StretchableLayoutResizerBar (layoutToUse, index, vertical), layout (layoutToUse), itemIndex (index),
      collapsible (canCollapse)
{
}

void RepositoryResizerBar::toggleCollapsed()
{
    const auto position = layout->getItemCurrentPosition (itemIndex);

    if (position <= 0)
    {
        layout->setItemPosition (itemIndex, rememberedSize);
    }
    else
    {
        rememberedSize = position;
        layout->setItemPosition (itemIndex, 0);
    }

    hasBeenMoved();
}

void RepositoryResizerBar::mouseDoubleClick (const juce::MouseEvent&)
{
    if (collapsible)
        toggleCollapsed();
}

void RepositoryResizerBar::paint (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
        look->drawRepositoryResizerBar (g, getWidth(), getHeight(), true, isMouseOver (false),
                                        isMouseButtonDown (false), layout->getItemCurrentPosition (itemIndex) == 0);
    else
        juce::StretchableLayoutResizerBar::paint (g);
}

//==============================================================================
AtomicRepositoryEditor::AtomicRepositoryEditor (NodeEditorFactory& factoryToUse,
                                                settings::SettingsManager* settingsToUse)
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)), factory (factoryToUse),
      settingsManager (settingsToUse), defaultHeader (std::make_unique<DefaultRepositoryNodeHeaderComponent>()),
      defaultContentEditor (std::make_unique<DefaultRepositoryNodeContentEditor>()),
      defaultTreeViewHeader (std::make_unique<DefaultRepositoryNodeTreeViewHeaderComponent>()),
      defaultTreeViewFooter (std::make_unique<DefaultRepositoryNodeTreeViewFooterComponent>())
{
    resizerBar = std::make_unique<RepositoryResizerBar> (&layout, 1, true, false);

    addPort (browserPort);
    addPort (pathPort);
    addPort (currentNodePort);
    currentNodePort.connectTo (currentNodeProvider.currentNodePort, false);
    pathPort.setValue (Path());

    addAndMakeVisible (headerSlot);
    addChildComponent (treeWrapper);
    addChildComponent (*resizerBar);
    addAndMakeVisible (contentSlot);
    addAndMakeVisible (footerSlot);

    layout.setItemLayout (0, minimumTreeSize, -1.0, -0.3);
    layout.setItemLayout (1, barSize, barSize, barSize);
    layout.setItemLayout (2, minimumContentSize, -1.0, -0.7);
}

AtomicRepositoryEditor::~AtomicRepositoryEditor()
{
    detachEditors();
    removePort (browserPort);
    removePort (pathPort);
    removePort (currentNodePort);
    currentNodeProvider.setBrowser (nullptr);
    rowsPort.disconnect();
    uriPort.disconnect();
    currentNodePort.disconnect();
    pathPort.disconnect();
}

bool AtomicRepositoryEditor::edit (const core::Ref<Browser>& browser)
{
    browserPort.setValue (browser);
    return true;
}

void AtomicRepositoryEditor::portsChanged()
{
    if (hasChanged (&currentNodePort))
        showNode (currentNodePort.getValue());

    if (!hasChanged (&browserPort) && !hasChanged (&pathPort))
        return;

    const auto browser = browserPort.getValue();

    if (browser == nullptr)
    {
        currentNodeProvider.setBrowser (nullptr);
        tree.browserPort.setValue (nullptr);
        tree.pathPort.setValue (Path());
        showNode (nullptr);
        return;
    }

    juce::String scheme, authority;
    browser->getRepositoryKey (scheme, authority);
    core::Ref<RepositoryScheme> repositoryScheme;

    if (auto* schemes = RepositorySchemeRegistry::getInstance())
        repositoryScheme = schemes->getByKey (scheme);

    const auto path = pathPort.getValue();
    const auto node = browser->resolvePath (path, false);
    const auto showsTree =
        node != nullptr && node->canHaveChildren() && repositoryScheme != nullptr && repositoryScheme->showsNodeTools();
    treeWrapper.setVisible (showsTree);
    resizerBar->setVisible (showsTree);

    const auto atRoot = node != nullptr && node == browser->getRootNode();
    tree.setRootItemVisible (!atRoot || (repositoryScheme != nullptr && repositoryScheme->showsRootNode()));

    currentNodeProvider.setBrowser (browser.get());

    if (showsTree)
    {
        tree.browserPort.setValue (browser);
        tree.pathPort.setValue (path);
    }

    showNode (browser->getCurrentNode());
}

void AtomicRepositoryEditor::detachEditors()
{
    if (auto* editor = contentSlot.getComponent())
        editor->detach();

    if (auto* header = headerSlot.getComponent())
        header->detach();

    if (auto* footer = footerSlot.getComponent())
        footer->detach();

    if (auto* treeHeader = treeWrapper.getHeaderSlot().getComponent())
        treeHeader->detach();

    contentSlot.setComponent (nullptr);
    headerSlot.setComponent (nullptr);
    footerSlot.setComponent (nullptr);
    treeWrapper.getHeaderSlot().setComponent (nullptr);
}

void AtomicRepositoryEditor::restoreDefaultEditors()
{
    detachEditors();
    contentSlot.setComponent (defaultContentEditor.get());
    headerSlot.setComponent (defaultHeader.get());
    treeWrapper.getHeaderSlot().setComponent (defaultTreeViewHeader.get());
    treeWrapper.resized();
}

void AtomicRepositoryEditor::showNode (const core::Ref<Node>& node)
{
    restoreDefaultEditors();
    nodeShown (node);

    auto* editor = factory.findContentEditor (node.get());
    contentSlot.setComponent (editor);

    if (editor != nullptr)
    {
        rowsPort.connectTo (editor->rowsPort, true);
        uriPort.connectTo (editor->uriPort, true);
    }

    auto* header = factory.findHeader (this, node.get());

    if (header != nullptr)
        header->setBrowserEditor (this);

    headerSlot.setComponent (header);
    footerSlot.setComponent (factory.findFooter (editor, node.get()));

    const auto browser = browserPort.getValue();
    treeWrapper.getHeaderSlot().setComponent (factory.findTreeViewHeader (this, browser));
    treeWrapper.getFooterSlot().setComponent (factory.findTreeViewFooter (this, browser));
    treeWrapper.resized();
    resized();
}

int AtomicRepositoryEditor::readTreeViewSize() const
{
    if (settingsManager != nullptr && settingsManager->hasProperty (treeViewSizeKey))
        if (const auto& value = settingsManager->getProperty (treeViewSizeKey); value.isInt())
            return value.getInt();

    return defaultTreeViewSize;
}

void AtomicRepositoryEditor::storeTreeViewSize (int size)
{
    if (settingsManager != nullptr && settingsManager->hasProperty (treeViewSizeKey))
        settingsManager->setProperty (treeViewSizeKey, settings::PropertyValue (size));
}

int AtomicRepositoryEditor::treeWidthWithin (int editorWidth, int width)
{
    // A hand-edited setting must not squeeze the content away.
    const auto most = juce::jmax (minimumTreeSize, editorWidth - 2 - barSize - minimumContentSize);
    return juce::jlimit (minimumTreeSize, most, width);
}

void AtomicRepositoryEditor::setTreeWidth (int width)
{
    treeSize = width;

    // The split's manager knows no width before the first layout: a position given to it then
    // would be a share of nothing. The first layout takes it instead of the stored one.
    if (firstLayout)
    {
        treeSizeGiven = true;
        return;
    }

    layout.setItemPosition (1, treeWidthWithin (getWidth(), width));
    resized();
}

void AtomicRepositoryEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    auto* header = headerSlot.getComponent();
    auto* footer = footerSlot.getComponent();
    const auto headerHeight = header != nullptr ? header->getPreferredHeight() : 0;
    const auto footerHeight = footer != nullptr ? footer->getPreferredHeight() : 0;
    const auto rest = h - headerHeight - footerHeight;

    headerSlot.setBounds (2, 0, w - 2, headerHeight);
    footerSlot.setBounds (2, h - footerHeight, w - 2, footerHeight);

    if (!treeWrapper.isVisible())
    {
        contentSlot.setBounds (2, headerHeight, w - 2, rest);
        return;
    }

    juce::Component* items[] = {&treeWrapper, resizerBar.get(), &contentSlot};
    layout.layOutComponents (items, 3, 2, headerHeight, w - 2, rest, false, true);

    // The tree keeps the width it was given (its items' need, or the user's drag) when the editor
    // is laid out at another width: the content takes what the window gains or loses. Only a
    // layout at the same width (the bar dragged) stores a new width.
    if (firstLayout || w != laidOutWidth)
    {
        if (firstLayout && ! treeSizeGiven)
            treeSize = readTreeViewSize();

        layout.setItemPosition (1, treeWidthWithin (w, treeSize));
        layout.layOutComponents (items, 3, 2, headerHeight, w - 2, rest, false, true);
        firstLayout = false;
    }
    else
    {
        treeSize = layout.getItemCurrentPosition (1);
        storeTreeViewSize (treeSize);
    }

    laidOutWidth = w;

    sendChangeMessage();
}

void AtomicRepositoryEditor::paint (juce::Graphics& g)
{
    g.setColour (findColour (vice::ViceLookAndFeelColourCatalog::headerBackgroundColourId, true));
    g.fillRect (0, 0, 2, getHeight());
    g.setColour (findColour (vice::ViceLookAndFeelColourCatalog::headerTopLineColourId, true));
    g.drawVerticalLine (1, static_cast<float> (contentSlot.getY() - 1), static_cast<float> (getHeight()));
}

} // namespace stuff
