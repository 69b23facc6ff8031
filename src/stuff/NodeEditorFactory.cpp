#include "stuff/NodeEditorFactory.h"

#include "stuff/RepositoryHeaders.h"
#include "stuff/RepositoryLookAndFeel.h"

#include "vice/LookAndFeelColourCatalog.h"
#include "vice/ViceBaseLookAndFeel.h"

namespace stuff
{

namespace
{

void drawHeaderStrip (juce::Component& component, juce::Graphics& g, int height)
{
    if (auto* look = dynamic_cast<vice::ViceBaseLookAndFeel*> (&component.getLookAndFeel()))
        look->drawHeaderBackground (g, component.getWidth(), height, false);
    else
        g.fillAll (component.findColour (vice::ViceLookAndFeelColourCatalog::headerBackgroundColourId, true));
}

} // namespace

void DefaultRepositoryNodeContentEditor::paint (juce::Graphics& g)
{
    drawHeaderStrip (*this, g, 25);
    g.setColour (findColour (juce::TreeView::backgroundColourId, true));
    g.fillRect (0, 25, getWidth(), getHeight() - 25);
}

void DefaultRepositoryNodeTreeViewHeaderComponent::paint (juce::Graphics& g)
{
    drawHeaderStrip (*this, g, getHeight());
}

void DefaultRepositoryNodeTreeViewFooterComponent::paint (juce::Graphics& g)
{
    drawHeaderStrip (*this, g, getHeight());
}

//==============================================================================
RepositoryNodeContentEditor* NodeEditorFactory::findContentEditor (Node* node)
{
    for (auto* editor : contentEditors)
    {
        if (!editor->canEdit (node))
            continue;

        if (node != nullptr)
            editor->uriPort.setValue (node->getUri());

        return editor;
    }

    return nullptr;
}

RepositoryNodeHeaderComponent* NodeEditorFactory::findHeader (AtomicRepositoryEditor* view, Node* node)
{
    for (auto* header : headers)
        if (header->canEdit (view, node))
            return header;

    return nullptr;
}

RepositoryNodeFooterComponent* NodeEditorFactory::findFooter (RepositoryNodeContentEditor* editor, Node* node)
{
    for (auto* footer : footers)
        if (footer->canEdit (editor, node))
            return footer;

    return nullptr;
}

RepositoryNodeTreeViewHeaderComponent* NodeEditorFactory::findTreeViewHeader (AtomicRepositoryEditor* view,
                                                                              const core::Ref<Browser>& browser)
{
    for (auto* header : treeViewHeaders)
        if (header->canEdit (view, browser))
            return header;

    return nullptr;
}

RepositoryNodeTreeViewFooterComponent* NodeEditorFactory::findTreeViewFooter (AtomicRepositoryEditor* view,
                                                                              const core::Ref<Browser>& browser)
{
    for (auto* footer : treeViewFooters)
        if (footer->canEdit (view, browser))
            return footer;

    return nullptr;
}

} // namespace stuff
