#include "maquillage/LayoutDebugWindow.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/SkinSourceBinaryData.h"

namespace maquillage
{

namespace
{
constexpr int rowHeight = 20;
constexpr int tabBarDepth = 30;

const char banner[] = "/*\n"
                      "\n"
                      "\n"
                      "                                     _  _  _\n"
                      "      ____ ___  ____ _ ____ ___  __ (_)/ // /____ _ ____ _ ___\n"
                      "     / __ `__ \\/ __ `// __ `/ / / // // // // __ `// __ `// _ \\\n"
                      "    / / / / / / /_/ // /_/ / /_/ // // // // /_/ // /_/ //  __/\n"
                      "   /_/ /_/ /_/\\__,_/ \\__, /\\__,_//_//_//_/ \\__,_/ \\__, / \\___/\n"
                      "                       /_/                      /____/\n"
                      "\n"
                      "   layout files and style sources of the current skin:\n"
                      "   pick one on the left to read it here.\n"
                      "\n"
                      "*/\n";
} // namespace

//==============================================================================
StyleSourceOptionComponent::StyleSourceOptionComponent (const juce::String& text, const juce::String& path,
                                                        bool enabled, StyleSourceListener* listener)
    : sourcePath (path), displayText (text)
{
    enableSwitch.setToggleState (enabled, juce::dontSendNotification);
    enableSwitch.addListener (this);
    addAndMakeVisible (enableSwitch);

    if (listener != nullptr)
        listeners.add (listener);
}

StyleSourceOptionComponent::~StyleSourceOptionComponent()
{
    enableSwitch.removeListener (this);
}

void StyleSourceOptionComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font ((float) getHeight() * 0.6f, juce::Font::plain));
    const int left = getHeight() + 6;
    const int right = enableSwitch.isVisible() ? enableSwitch.getX() - 4 : getWidth();
    g.drawText (displayText, left, 0, juce::jmax (0, right - left), getHeight(), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xffd3d3d3));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}

void StyleSourceOptionComponent::resized()
{
    enableSwitch.setBounds (getWidth() - 25, 1, 100, getHeight() - 2);
}

void StyleSourceOptionComponent::mouseUp (const juce::MouseEvent&)
{
    const juce::Component::SafePointer<StyleSourceOptionComponent> self (this);

    for (auto* listener : juce::Array<StyleSourceListener*> (listeners))
    {
        listener->styleSourceSelected (sourcePath);

        if (self == nullptr)
            return;
    }
}

void StyleSourceOptionComponent::buttonClicked (juce::Button*)
{
    const juce::Component::SafePointer<StyleSourceOptionComponent> self (this);

    for (auto* listener : juce::Array<StyleSourceListener*> (listeners))
    {
        listener->styleSourceEnablementChanged (*this);

        if (self == nullptr)
            return;
    }
}

//==============================================================================
SourceListModel::SourceListModel (LayoutManager& debugged, StyleSourceOptionComponent::StyleSourceListener& listener)
    : manager (debugged), window (listener)
{
}

int SourceListModel::getNumRows()
{
    return active ? getNames().size() : 0;
}

juce::Component* SourceListModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (row < getNumRows())
    {
        if (existing != nullptr)
            return existing;

        const auto& name = getNames()[row];
        return new StyleSourceOptionComponent (name.isEmpty() ? juce::String ("[root]") : name, name,
                                               isSwitchedOn (name), &window);
    }

    delete existing;
    return nullptr;
}

const juce::StringArray& StructureModel::getNames() const
{
    return manager.getIncludedDocuments();
}

const juce::StringArray& StyleModel::getNames() const
{
    return manager.getStyleSources();
}

bool StyleModel::isSwitchedOn (const juce::String& name) const
{
    const auto found = manager.styleSourceEnabled.find (name);
    return found != manager.styleSourceEnabled.end() && found->second;
}

//==============================================================================
LayoutDebugWindow::LayoutDebugWindow (LayoutManager& debugged, juce::ApplicationCommandManager* commands)
    : debuggedManager (debugged), commandManager (commands)
{
    for (auto* button : buttons)
        button->addListener (this);

    debugModeSwitch.addListener (this);

    styleModel = std::make_unique<StyleModel> (debuggedManager, *this);
    structureModel = std::make_unique<StructureModel> (debuggedManager, *this);

    for (auto [list, model] : { std::pair<juce::ListBox*, juce::ListBoxModel*> { &structureList, structureModel.get() },
                                { &styleList, styleModel.get() } })
    {
        list->setModel (model);
        list->updateContent();
        list->setRowHeight (rowHeight);
    }

    debugModeSwitch.setBounds (0, 0, 10, 10);
    watchPage.addAndMakeVisible (debugModeSwitch);
    watchPage.addAndMakeVisible (propertyPanel);

    tabs.addComponentListener (this);
    tabs.setName ("tabs");
    const juce::Colour tabColour (0xff555555);
    tabs.addTab ("structure", tabColour, &structureList, false);
    tabs.addTab ("style", tabColour, &styleList, false);
    tabs.addTab ("watch", tabColour, &watchPage, false);
    tabs.setTabBarDepth (tabBarDepth);

    codeEditor = std::make_unique<juce::CodeEditorComponent> (document, &tokeniser);
    codeEditor->loadContent (banner);

    privateManager = std::make_unique<LayoutManager>();
    privateManager->initialise (nullptr, nullptr, -1, -1, false, false);
    privateManager->registerNativeComponent (&reloadLayoutAndStyleButton, "reloadLayoutAndStyle");
    privateManager->registerNativeComponent (&reloadLayoutButton, "reloadLayout");
    privateManager->registerNativeComponent (&reloadStyleButton, "reloadStyle");
    privateManager->registerNativeComponent (&tabs, "leftPanel");
    privateManager->registerNativeComponent (codeEditor.get(), "rightPanel");
    privateManager->build (std::make_unique<SkinSourceBinaryData>(), true, false, true);
}

LayoutDebugWindow::~LayoutDebugWindow()
{
    // The private layout still shows the editor: it goes before the window it lies in.
    if (auto* parent = codeEditor->getParentComponent())
        parent->removeChildComponent (codeEditor.get());

    codeEditor.reset();

    for (auto* button : buttons)
        button->removeListener (this);

    debugModeSwitch.removeListener (this);
    tabs.removeComponentListener (this);

    for (juce::Component* hosted : { (juce::Component*) &reloadLayoutAndStyleButton, (juce::Component*) &reloadLayoutButton,
                                     (juce::Component*) &reloadStyleButton, (juce::Component*) &tabs })
        if (auto* parent = hosted->getParentComponent())
            parent->removeChildComponent (hosted);

    privateManager.reset();
    structureList.setModel (nullptr);
    styleList.setModel (nullptr);
    styleModel.reset();
    structureModel.reset();
}

void LayoutDebugWindow::refreshAfterLoad()
{
    // The inspected component belonged to the tree the load replaced.
    propertyPanel.clearComponent();
    structureModel->active = true;
    styleModel->active = true;
    structureList.updateContent();
    styleList.updateContent();
}

void LayoutDebugWindow::inspectComponent (LayoutComponent& component)
{
    propertyPanel.setComponent (&component);
}

LayoutComponent* LayoutDebugWindow::getInspectedComponent() const noexcept
{
    return propertyPanel.getComponent();
}

void LayoutDebugWindow::styleSourceEnablementChanged (StyleSourceOptionComponent& row)
{
    debuggedManager.styleSourceEnabled[row.getSourcePath()] = row.isSourceEnabled();
    invoke (LayoutManager::reloadStyleCommand);
}

void LayoutDebugWindow::styleSourceSelected (const juce::String& path)
{
    if (codeEditor != nullptr)
        codeEditor->loadContent (debuggedManager.readSkinText (path));
}

void LayoutDebugWindow::invoke (int commandId)
{
    // Asynchronously: a reload deletes the rows and buttons whose click is still being handled.
    if (commandManager != nullptr)
        commandManager->invokeDirectly (commandId, true);
}

void LayoutDebugWindow::buttonClicked (juce::Button* button)
{
    if (button == &reloadLayoutAndStyleButton)
        invoke (LayoutManager::reloadLayoutAndStyleCommand);
    else if (button == &reloadLayoutButton)
        invoke (LayoutManager::reloadLayoutCommand);
    else if (button == &reloadStyleButton)
        invoke (LayoutManager::reloadStyleCommand);
    else if (button == &debugModeSwitch)
        invoke (debugModeSwitch.getToggleState() ? LayoutManager::enableDebugTrackingCommand
                                                  : LayoutManager::disableDebugTrackingCommand);
}

void LayoutDebugWindow::componentMovedOrResized (juce::Component& component, bool, bool)
{
    if (&component != &tabs)
        return;

    const int width = tabs.getWidth();
    const int height = tabs.getHeight();
    structureList.setBounds (1, tabBarDepth, width - 2, height - tabBarDepth - 1);
    styleList.setBounds (1, tabBarDepth, width - 2, height - tabBarDepth - 1);
    propertyPanel.setBounds (1, tabBarDepth, width - 2, height - tabBarDepth - 1);
    debugModeSwitch.setBounds (1, 0, width - 2, 20);
}

} // namespace maquillage
