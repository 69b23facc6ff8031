#include "tracks/remote/RemoteTracksEditors.h"

#include "tracks/RepositoryLookAndFeel.h"

#include "stuff/AtomicRepositoryEditor.h"
#include "stuff/Browser.h"
#include "stuff/NodeCommands.h"
#include "stuff/NodeRows.h"
#include "stuff/RepositoryRegistry.h"

namespace tracks
{

namespace
{
const char* const soundcloudPrefix = "remote-track://SoundCloud/";
const char* const pleaseLogin = "Please, login.";
} // namespace

//==============================================================================
RemoteTracksContentEditor::RemoteTracksContentEditor (stuff::TableEditor* tableEditor, settings::SettingsManager* settings)
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)),
      table (tableEditor != nullptr ? tableEditor : new stuff::TableEditor())
{
    pipeline = new TracksFilterPipeline (&table->getHeader(), nullptr, nullptr);

    // The columns of the node's profile, stretched to the pane's width as in the track lists.
    if (settings != nullptr)
    {
        table->getHeader().setStretchToFitActive (true);
        headerColumnsView = std::make_unique<stuff::TableHeaderColumnsView> (*table);
        headerColumnsSettings = std::make_unique<stuff::TableHeaderColumnsViewSettings> (*table, *headerColumnsView, nullptr, *settings);
        headerColumnsView->columnsInput.connectTo (headerColumnsSettings->headerColumnsPort, true);
        headerColumnsSettings->profilePort.connectTo (profile->profileOutput, true);
        rowsTable->nodeInput.connectTo (profile->nodeInput, true);
    }

    // The remote pane has no column or album browser and no property filters.
    for (auto* input : { &pipeline->columnBrowserOpenInput, &pipeline->albumBrowserOpenInput, &pipeline->albumBrowserAvailableInput,
                         &pipeline->typedListInput, &pipeline->typeFilterInput })
        input->setValue (false);

    rowsTable->rowsInput.connectTo (pipeline->outputRowsPort, true);
    selectionFilter->rowsInput.connectTo (pipeline->inputRowsPort, true);
    selectionFilter->indicesInput.connectTo (table->selectedRowsPort, true);
    rowsPort.connectTo (selectionFilter->rowsOutput, true);
    uriFilter->rowsInput.connectTo (pipeline->inputRowsPort, true);
    uriFilter->indicesInput.connectTo (table->selectedRowsPort, true);
    table->setTable (rowsTable.get());

    addAndMakeVisible (searchOptions);
    addAndMakeVisible (*table);
    addAndMakeVisible (separator);
    addChildComponent (welcome);
}

RemoteTracksContentEditor::~RemoteTracksContentEditor()
{
    stopListening();
    if (watchingSearch)
        removePort (pipeline->searchTextInput());
    rowsPort.disconnect();
    uriPort.disconnect();
    headerColumnsSettings.reset();
    headerColumnsView.reset();
    table->setTable (nullptr);
    table.reset();
}

remote_media::AuthInfo* RemoteTracksContentEditor::authOf (RemoteTracksNode* n) const
{
    auto* service = n != nullptr ? n->getService() : nullptr;
    return service != nullptr ? service->getToken() : nullptr;
}

void RemoteTracksContentEditor::stopListening()
{
    if (listenedTo != nullptr)
        listenedTo->removeListener (this);
    listenedTo = nullptr;

    if (listenedAuth != nullptr)
        listenedAuth->removeListener (this);
    listenedAuth = nullptr;
}

bool RemoteTracksContentEditor::canEdit (stuff::Node* candidate)
{
    auto* remote = dynamic_cast<RemoteTracksNode*> (candidate);
    if (remote == nullptr)
        return false;

    core::Ref<stuff::NodeRows> rows (remote->getRows().get());
    if (rows == nullptr || dynamic_cast<stuff::EmptyNodeRows*> (rows.get()) != nullptr)
        return false;

    directory = dynamic_cast<RemoteDirectoryTracks*> (rows.get());
    searchOptions.setNode (remote);
    pipeline->getSearchFilter().enabledInput.setValue (! directoryHasSearch());

    stopListening();
    node = remote;
    nodeRows = core::Ref<stuff::Rows> (rows.get());
    listenedTo = rows.get();
    listenedTo->addListener (this);

    if (auto* auth = authOf (node))
    {
        listenedAuth = auth;
        auth->addListener (this);
    }

    // Each node chooses again between the welcome card and the table.
    updateWelcome();
    resized();

    clearSelections();
    profile->nodeInput.setValue (core::Ref<stuff::Node> (node));
    pipeline->setRows (nodeRows);
    uriPort.connectTo (uriFilter->uriOutput, true);

    if (! watchingSearch)
    {
        addPort (pipeline->searchTextInput());
        watchingSearch = true;
    }
    pipeline->searchTextInput().setValue ({});
    return true;
}

void RemoteTracksContentEditor::detach()
{
    stopListening();

    if (watchingSearch)
    {
        removePort (pipeline->searchTextInput());
        watchingSearch = false;
    }

    profile->nodeInput.setValue (nullptr);
    uriPort.disconnect();
    table->clearSelection();
    table->getHeader().removeAllColumns();

    if (headerColumnsView != nullptr)
        headerColumnsView->columnsInput.setValue (nullptr);

    pipeline->setRows (nullptr);
}

void RemoteTracksContentEditor::portsChanged()
{
    if (! hasChanged (&pipeline->searchTextInput()))
        return;

    const auto text = pipeline->searchTextInput().getValue();
    const auto searching = text.isNotEmpty();
    searchOptions.setSearchText (text);

    const auto showOptions = searching && ! (node != nullptr && node->isSearchable() && searchOptions.isAtSearchOrigin());
    searchOptions.setVisible (showOptions);
    separator.setVisible (showOptions);

    // The service answered the search itself: its rows are not searched again for the text.
    pipeline->getSearchFilter().enabledInput.setValue (! (directoryHasSearch() && searching));

    updateWelcome();
    resized();
}

void RemoteTracksContentEditor::updateWelcome()
{
    if (node == nullptr)
        return;

    // Only the drive itself greets; its folders show their tracks.
    bool show = false;
    if (node->getLocation() == soundcloudPrefix)
        show = ! directoryHasSearch() && ! searchOptions.isVisible();

    if (show)
        welcome.setService (node->getService());

    welcome.setVisible (show);
}

void RemoteTracksContentEditor::clearSelections()
{
    table->selectedRowsPort.setValue (lube::IndexSelection());
    table->cursorRowPort.setValue (lube::IndexSelection());
}

void RemoteTracksContentEditor::resized()
{
    const auto w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
        return;

    if (searchOptions.isVisible())
    {
        searchOptions.setBounds (0, 0, w, RemoteSearchOptions::preferredHeight);
        separator.setBounds (0, searchOptions.getBottom() - 1, w, 1);
        table->setBounds (0, searchOptions.getBottom(), w, h - searchOptions.getBottom());
    }
    else if (welcome.isVisible())
    {
        welcome.setBounds (0, 0, w, h);
    }
    else
    {
        table->setBounds (0, 0, w, h);
    }
}

//==============================================================================
RemoteTracksHeaderComponent::RemoteTracksHeaderComponent (const juce::Image& picture)
    : stuff::DefaultCollectionRepositoryNodeHeaderComponent (picture), pipes::ComponentPortHolder (static_cast<juce::Component&> (*this))
{
    addAndMakeVisible (searchEditor);
    layout.setMargins (5, 0);
    layout.setSpacing (5, 0);
    outputRows.setValue (nullptr);
    addPort (outputRows);
    updateLayout();
}

RemoteTracksHeaderComponent::~RemoteTracksHeaderComponent()
{
    removePort (outputRows);
    setFilterPipeline (nullptr);
}

void RemoteTracksHeaderComponent::updateLayout()
{
    layout.clear();
    layout.addFlexibleSpacer (1);
    layout.addItem (&searchEditor, 200);
    resized();
}

void RemoteTracksHeaderComponent::lookAndFeelChanged()
{
    stuff::DefaultCollectionRepositoryNodeHeaderComponent::lookAndFeelChanged();
    updateLayout();
}

void RemoteTracksHeaderComponent::resized() { layout.layout ({ 0, 3, getWidth(), 18 }); }

juce::Rectangle<int> RemoteTracksHeaderComponent::getTextArea() { return { 4, 0, juce::jmax (0, searchEditor.getX() - 4), getHeight() }; }

void RemoteTracksHeaderComponent::paint (juce::Graphics& g)
{
    stuff::DefaultRepositoryNodeHeaderComponent::paint (g);

    const auto& picture = getPicture();
    if (picture.isValid() && (picture.getWidth() + getWidth()) / 2 < searchEditor.getX())
        drawPicture (g);
}

bool RemoteTracksHeaderComponent::canEdit (stuff::AtomicRepositoryEditor* editor, stuff::Node* node)
{
    auto* content = editor != nullptr ? dynamic_cast<FilteredTracksEditor*> (editor->getContentEditor()) : nullptr;
    if (content == nullptr || dynamic_cast<RemoteTracksNode*> (node) == nullptr)
        return false;

    setLookAndFeel (&editor->getLookAndFeel());
    setFilterPipeline (&content->getFilterPipeline());
    // The search typed for one remote node stays for the next.
    return stuff::DefaultCollectionRepositoryNodeHeaderComponent::canEdit (editor, node);
}

void RemoteTracksHeaderComponent::detach()
{
    stuff::DefaultCollectionRepositoryNodeHeaderComponent::detach();
    setFilterPipeline (nullptr);
}

void RemoteTracksHeaderComponent::setFilterPipeline (TracksFilterPipeline* newPipeline)
{
    if (pipeline != nullptr)
    {
        TracksHeaderComponent::disconnectSearch (*pipeline, outputRows);
    }

    pipeline = newPipeline;

    if (pipeline != nullptr)
    {
        TracksHeaderComponent::connectSearch (*pipeline, searchEditor, outputRows);

        if (outputRows.getValue() != nullptr)
            updateText();
    }

    updateLayout();
}

void RemoteTracksHeaderComponent::portsChanged()
{
    if (hasChanged (&outputRows))
        updateText();
}

void RemoteTracksHeaderComponent::updateText()
{
    setText (TracksHeaderComponent::makeHeaderText (getNode(), pipeline.get()));
}

//==============================================================================
RemoteTracksTreeViewHeaderComponent::RemoteTracksTreeViewHeaderComponent()
    : loginButton (std::make_unique<juce::TextButton> (juce::translate ("Login"))), label (std::make_unique<juce::Label>())
{
    label->setText (juce::translate (pleaseLogin), juce::dontSendNotification);
    loginButton->setTooltip (juce::translate ("Login"));

    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
        refreshButton = look->createRefreshButton();
    if (refreshButton == nullptr)
        refreshButton = std::make_unique<juce::TextButton> ("refresh");

    addAndMakeVisible (*label);
    addAndMakeVisible (*loginButton);
    addAndMakeVisible (*refreshButton);
    loginButton->addListener (this);
    refreshButton->addListener (this);
}

RemoteTracksTreeViewHeaderComponent::~RemoteTracksTreeViewHeaderComponent()
{
    detach();
    loginButton->removeListener (this);
    refreshButton->removeListener (this);
}

remote_media::AuthInfo* RemoteTracksTreeViewHeaderComponent::authOf() const
{
    auto* service = node != nullptr ? node->getService() : nullptr;
    return service != nullptr ? service->getToken() : nullptr;
}

bool RemoteTracksTreeViewHeaderComponent::canEdit (stuff::AtomicRepositoryEditor* view, const core::Ref<stuff::Browser>& newBrowser)
{
    const auto current = newBrowser != nullptr ? newBrowser->getCurrentNode() : nullptr;
    node = dynamic_cast<RemoteTracksNode*> (current.get());
    if (node == nullptr)
        return false;

    browser = newBrowser;

    if (listenedAuth != nullptr)
        listenedAuth->removeListener (this);
    listenedAuth = authOf();
    if (listenedAuth != nullptr)
        listenedAuth->addListener (this);

    if (view != nullptr)
        setLookAndFeel (&view->getLookAndFeel());
    return true;
}

void RemoteTracksTreeViewHeaderComponent::detach()
{
    browser = nullptr;

    if (listenedAuth != nullptr)
        listenedAuth->removeListener (this);
    listenedAuth = nullptr;
}

void RemoteTracksTreeViewHeaderComponent::authInfoChanged (remote_media::AuthInfo* info)
{
    if (info == nullptr)
    {
        label->setText (juce::translate (pleaseLogin), juce::dontSendNotification);
        loginButton->setButtonText (juce::translate ("Login"));
        return;
    }

    showLoginState (! info->isLoggedOut());
}

void RemoteTracksTreeViewHeaderComponent::showLoginState (bool loggedIn)
{
    auto* auth = authOf();

    if (loggedIn && auth != nullptr)
    {
        label->setText (juce::translate ("Logged as: ") + auth->getUserName(), juce::dontSendNotification);
        loginButton->setButtonText (juce::translate ("Logout"));
    }
    else
    {
        label->setText (juce::translate (pleaseLogin), juce::dontSendNotification);
        loginButton->setButtonText (juce::translate ("Login"));
    }
}

void RemoteTracksTreeViewHeaderComponent::buttonClicked (juce::Button* button)
{
    if (button == loginButton.get())
    {
        auto* service = node != nullptr ? node->getService() : nullptr;
        auto* auth = authOf();
        if (service == nullptr || auth == nullptr)
            return;

        if (! auth->isLoggedOut())
        {
            service->logout();
            showLoginState (false);
        }
        else
        {
            showLoginState (service->login (true, true));
        }
        return;
    }

    if (button == refreshButton.get() && node != nullptr)
    {
        // The node shown lists its folders again. Its parent is left alone: rebuilding it (for a
        // drive, the "Cloud" root) would replace the very node the browser and this header show.
        core::Ref<stuff::Node> shown (node);
        stuff::RefreshNodeCommand (shown->getUri()).execute();
    }
}

void RemoteTracksTreeViewHeaderComponent::lookAndFeelChanged()
{
    const auto text = label->getText();
    removeChildComponent (label.get());
    label = std::make_unique<juce::Label>();
    label->setText (text, juce::dontSendNotification);
    addAndMakeVisible (*label);

    const auto buttonText = loginButton->getButtonText();
    loginButton->removeListener (this);
    removeChildComponent (loginButton.get());
    loginButton = std::make_unique<juce::TextButton> (buttonText);
    loginButton->setTooltip (buttonText);
    addAndMakeVisible (*loginButton);
    loginButton->addListener (this);
    resized();
}

void RemoteTracksTreeViewHeaderComponent::paint (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<stuff::RepositoryLookAndFeel*> (&getLookAndFeel()))
        look->drawNodeHeaderBackground (g, getWidth(), getHeight());
}

void RemoteTracksTreeViewHeaderComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto y = static_cast<int> (std::nearbyint ((h - 18) / 2.0));
    label->setBounds (5, 5, w - 83, 18);
    loginButton->setBounds (w - 55, y, 50, 18);
    refreshButton->setBounds (w - 78, y, 18, 18);
}

} // namespace tracks
