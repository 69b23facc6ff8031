#include "tracks/LibraryCommands.h"

#include "tracks/xmltracks/LibraryImport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/DesktopLauncher.h"
#include "core/StandInLog.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "tracks/KeyType.h"
#include "tracks/RepositoryLookAndFeel.h"
#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"
#include "tracks/Track.h"
#include "tracks/xmltracks/rekordbox/RkbExport.h"
#include "vice/ViceThreadWithProgressWindow.h"

namespace tracks
{

ImportXmlCollectionCommand::ImportXmlCollectionCommand (const stuff::Uri& collectionRoot, const stuff::Uri& playlistsUri,
                                                        const juce::File& libraryFile)
    : root (collectionRoot), playlists (playlistsUri), file (libraryFile)
{
}

std::unique_ptr<lube::CommandResult> ImportXmlCollectionCommand::execute()
{
    core::logStandInCall ("tracks::ImportXmlCollectionCommand " + root.toString() + " " + playlists.toString());

    if (file.existsAsFile())
        importXmlLibrary (file, root, playlists);
    return std::make_unique<lube::Status> (0, "OK");
}

ExportRkbXmlCommand::ExportRkbXmlCommand (const stuff::Uri& collectionRoot, const stuff::Uri& playlistsUri, const stuff::Uri& smartUri)
    : root (collectionRoot), playlists (playlistsUri), smartPlaylists (smartUri)
{
}

namespace
{
/** A node of the collection's tree as the export writes it: a node that can have children is a
    folder, any other a playlist with the ids of its rows. */
RkbExportNode exportNodeOf (stuff::Node& node)
{
    RkbExportNode out;
    out.name = node.getName();
    out.folder = node.canHaveChildren();

    if (out.folder)
    {
        node.loadChildren();
        for (int i = 0; i < node.getNumChildren(); ++i)
            if (const auto child = node.getChildAt (i))
                out.children.push_back (exportNodeOf (*child));
    }
    else if (const auto rows = node.getRows())
    {
        for (int i = 0; i < rows->getSize(); ++i)
            if (const auto* row = rows->getRow (i))
            {
                // An entry stands for a collection track: the key is the track's id, as in COLLECTION.
                const auto* track = dynamic_cast<const Track*> (row);
                const auto* source = track != nullptr ? track->getSourceTrack() : nullptr;
                out.keys.push_back (static_cast<std::int64_t> ((source != nullptr ? static_cast<const stuff::Row*> (source) : row)->getId().getValue()));
            }
    }

    return out;
}

RkbExportNode exportTreeOf (const stuff::Uri& address)
{
    const auto node = stuff::findNode (address);
    return node != nullptr ? exportNodeOf (*node) : RkbExportNode { {}, true, {}, {} };
}
} // namespace

RkbExportProgressWindow::RkbExportProgressWindow (const stuff::Uri& collectionRoot, const stuff::Uri& playlistsUri,
                                                  const stuff::Uri& smartUri)
    : vice::ViceThreadWithProgressWindow (juce::translate ("Exporting collection"), true, 10000),
      root (collectionRoot), playlists (playlistsUri), smartPlaylists (smartUri)
{
}

RkbExportProgressWindow::~RkbExportProgressWindow() = default;

bool exportCollectionForRekordbox (const stuff::Uri& root, const stuff::Uri& playlists, const stuff::Uri& smartPlaylists,
                                   const RkbExportProgress& progress, const juce::File& otherTarget, RkbExportCounts& counts,
                                   juce::String& error, juce::File& target)
{
    const auto rows = stuff::findNodeRows (root);

    RkbExportSource source;
    source.numTracks = rows != nullptr ? rows->getSize() : 0;
    source.getTrack = [&rows] (int index) -> core::Ref<Track>
    {
        auto* track = rows != nullptr ? dynamic_cast<Track*> (rows->getRow (index)) : nullptr;
        return core::Ref<Track> (track);
    };
    source.playlists = exportTreeOf (playlists);
    source.smartPlaylists = exportTreeOf (smartPlaylists);

    target = otherTarget != juce::File() ? otherTarget : rkbExportTargetFor (juce::File (root.getAuthority()));
    return writeRkbExport (target, getRkbExportProduct(), source, progress, counts, error);
}

bool RkbExportProgressWindow::exportNow (const juce::File& otherTarget)
{
    setTitle ("rekordbox - Sync");

    RkbExportProgress progress;
    progress.shouldStop = [this] { return threadShouldExit(); };
    progress.setProgress = [this] (double fraction) { setProgress (fraction); };
    progress.setStatus = [this] (const juce::String& text) { setStatusMessage (text); };
    return exportCollectionForRekordbox (root, playlists, smartPlaylists, progress, otherTarget, counts, error, target);
}

void RkbExportProgressWindow::run()
{
    exported = exportNow();
}

std::unique_ptr<lube::CommandResult> ExportRkbXmlCommand::execute()
{
    core::logStandInCall ("tracks::ExportRkbXmlCommand " + root.toString() + " " + playlists.toString() + " "
                          + smartPlaylists.toString());

    // Without a collection file there is nothing to export, and no window to show.
    const auto authority = root.getAuthority();
    if (authority.isEmpty() || ! juce::File::isAbsolutePath (authority) || ! juce::File (authority).existsAsFile())
        return std::make_unique<lube::Status> (0, "OK");

    // Nothing in the background changes the collection while it is written.
    const stuff::PausedWork paused (false);
    // Without a screen (a command-line run) the export is written on this thread, unseen.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        RkbExportCounts counts;
        juce::String error;
        juce::File target;
        exportCollectionForRekordbox (root, playlists, smartPlaylists, {}, {}, counts, error, target);
    }
    else
    {
        RkbExportProgressWindow window (root, playlists, smartPlaylists);
        window.runThread (5);
        window.stopThread (-1);
    }
    return std::make_unique<lube::Status> (0, "OK");
}

namespace
{
RkbExportTutorialWindow::Presenter& tutorialPresenter()
{
    static RkbExportTutorialWindow::Presenter presenter;
    return presenter;
}

juce::String& downloadAddress()
{
    static juce::String address ("https://rekordbox.com/en/download/");
    return address;
}

const juce::Colour buttonColour (255, 147, 30);
constexpr int tutorialSetting = 0x3003;

class TutorialWindow : public juce::DocumentWindow
{
public:
    explicit TutorialWindow (RkbExportTutorialComponent* content)
        : juce::DocumentWindow ("rekordbox sync", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setResizable (false, false);
        setContentOwned (content, true);
        content->onResult = [this] (int result) { exitModalState (result); };
        centreAroundComponent (juce::TopLevelWindow::getNumTopLevelWindows() > 0 ? juce::TopLevelWindow::getTopLevelWindow (0) : nullptr,
                               getWidth(), getHeight());
    }

    void closeButtonPressed() override { exitModalState (0); }
};
} // namespace

RkbExportTutorialComponent::RkbExportTutorialComponent (const juce::File& collectionFile, settings::SettingsManager* settings)
    : target (rkbExportTargetFor (collectionFile)), store (settings)
{

    for (auto* button : { &install, &copyPath })
    {
        button->setColour (juce::TextButton::buttonColourId, buttonColour);
        addAndMakeVisible (button);
    }

    install.onClick = [] { core::openWebAddress (RkbExportTutorialWindow::getDownloadAddress()); };
    copyPath.onClick = [this]
    {
        juce::SystemClipboard::copyTextToClipboard (target.getFullPathName());
        message.setText ("Path : \"" + target.getFullPathName() + "\" has been copied to clipboard.", juce::dontSendNotification);
    };

    message.setFont (juce::Font (11.0f));
    addAndMakeVisible (message);

    RepositoryLookAndFeel look;
    for (int i = 0; i < 2; ++i)
    {
        exportButtons[i] = look.createRkbExportButton (i == 1);
        exportButtons[i]->onClick = [this] { finish (1); };
        addAndMakeVisible (*exportButtons[i]);
    }

    const bool shown = store == nullptr || ! store->hasProperty (tutorialSetting) || store->getProperty (tutorialSetting).getBool();
    dontShow.setToggleState (! shown, juce::dontSendNotification);
    dontShow.onClick = [this]
    {
        if (store != nullptr)
            store->setProperty (tutorialSetting, settings::PropertyValue (! dontShow.getToggleState()));
    };
    addAndMakeVisible (dontShow);

    // Last: resized places every child.
    setSize (832, 640);
}

RkbExportTutorialComponent::~RkbExportTutorialComponent() = default;

void RkbExportTutorialComponent::paint (juce::Graphics& g)
{
    // The picture: the steps of a sync, drawn rather than stored.
    g.fillAll (juce::Colour (0xff202020));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (22.0f, juce::Font::bold));
    g.drawText ("rekordbox sync", 40, 30, 752, 40, juce::Justification::centredLeft);
    g.setFont (juce::Font (14.0f));
    const char* steps[] = { "1. Install rekordbox.", "2. Export your collection for rekordbox.",
                            "3. In rekordbox, open Preferences > View and tick \"rekordbox xml\".",
                            "4. Choose the exported file under Preferences > Advanced > Database.",
                            "5. Your tracks, playlists, cue points and beat grids appear under \"rekordbox xml\"." };
    int y = 100;
    for (const auto* step : steps)
    {
        g.drawText (step, 60, y, 700, 24, juce::Justification::centredLeft);
        y += 60;
    }
    g.drawText ("Don't show next time", 66, 602, 402, 24, juce::Justification::centredLeft);
}

void RkbExportTutorialComponent::resized()
{
    const auto h = getHeight();
    install.setBounds (61, 441, 60, 25);
    copyPath.setBounds (62, 524, 110, 25);
    message.setBounds (64, 548, 700, 15);
    exportButtons[0]->setBounds (489, 478, 81, 16);
    exportButtons[1]->setBounds (670, h - 38, 113, 22);
    dontShow.setBounds (44, h - 36, 20, 20);
}

void RkbExportTutorialComponent::mouseUp (const juce::MouseEvent& event)
{
    const auto pressed = event.getMouseDownPosition();
    if (pressed.x >= 66 && pressed.x <= 468 && pressed.y >= 602 && pressed.y <= 626)
        dontShow.triggerClick();
}

void RkbExportTutorialComponent::finish (int result)
{
    if (onResult)
        onResult (result);
    else if (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState (result);
}

void RkbExportTutorialWindow::setPresenter (Presenter presenter) { tutorialPresenter() = std::move (presenter); }

void RkbExportTutorialWindow::setDownloadAddress (const juce::String& address) { downloadAddress() = address; }
juce::String RkbExportTutorialWindow::getDownloadAddress() { return downloadAddress(); }

int RkbExportTutorialWindow::show (const juce::File& collectionFile)
{
    core::logStandInCall ("tracks::RkbExportTutorialWindow " + collectionFile.getFileName());
    if (tutorialPresenter())
        return tutorialPresenter() (collectionFile);

    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return 0;

    TutorialWindow window (new RkbExportTutorialComponent (collectionFile, KeyType::getInstance().getSettingsManager()));
    window.setVisible (true);
    return window.runModalLoop();
}

} // namespace tracks
