#include "program/ui/ProgramEditor.h"

#include "control/AliasTranslator.h"
#include "control/ControlCenter.h"
#include "control/ControlValue.h"
#include "core/DesktopLauncher.h"
#include "lube/Style.h"
#include "lube/TableEditor.h"
#include "vice/ViceThreadWithProgressWindow.h"
#include "vice/ViceTreeView.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "maquillage/StylableComponents.h"
#include "maquillage/TextPainter.h"
#include "program/AboutComponent.h"
#include "program/Accessors.h"
#include "program/ActivityWatcher.h"
#include "program/BrelvoxProgram.h"
#include "program/CollectionInput.h"
#include "program/CollectionListener.h"
#include "program/ProgramSettingsProvider.h"
#include "program/RecorderCollectionLink.h"
#include "velqa/engine/player/ui/WebCollection.h"
#include "program/SkinBinaryData.h"
#include "program/TranslatingTooltipWindow.h"
#include "program/ui/BrelvoxMenuBar.h"
#include "program/ui/PreferencesWindow.h"
#include "program/ui/ShutdownMessageAlertWindow.h"
#include "program/ui/ToolDock.h"
#include "program/ui/Toolbar.h"
#include "program/ui/UriCommandHandler.h"
#include "remote_media/ServiceManager.h"
#include "transcode/Manager.h"
#include "settings/RecentlyOpenedSessionsSettings.h"
#include "settings/SettingsFile.h"
#include "task/TaskManager.h"
#include "task/TaskTelltale.h"
#include "tracks/TracksSettingsProvider.h"
#include "tracks/list/TableEditor.h"
#include "tracks/remote/RemotePanels.h"
#include "tracks/remote/RemoteTracksEditors.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/ui/desk/AboutWindow.h"
#include "velqa/ui/desk/AutoCrossFader.h"
#include "velqa/ui/desk/BankBoxModel.h"
#include "velqa/ui/desk/DataSourceRegistrar.h"
#include "velqa/engine/player/AnalysisCommands.h"
#include "velqa/ui/desk/LoadCommands.h"
#include "velqa/ui/desk/MaquillageLayoutSettings.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/mixer/MixerComponent.h"
#include "velqa/ui/mixer/ScrollingTextDisplay.h"
#include "velqa/ui/player/DevicePanel.h"
#include "velqa/ui/player/TimeLineView.h"
#include "velqa/ui/sampler/SamplerComponent.h"
#include "velqa/ui/session/SessionComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/HIDControllers.h"
#include "velqa/ui/settings/KeyboardControllerMapping.h"
#include "velqa/ui/settings/SettingsPanel.h"
#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/RefreshManager.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "vice/DropZone.h"
#include "vmod/CollectionComponent.h"
#include "vmod/DeckMode.h"
#include "vmod/BatchValueEditors.h"
#include "vmod/InfoPane.h"
#include "vmod/InfoSection.h"
#include "vmod/InfoSectionCommandRack.h"
#include "vmod/ToolDock.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CommandFactories.h"
#include "vmod/RekordboxExport.h"
#include "vmod/TreeStrips.h"
#include "stuff/AdvancedSpotlightEditor.h"
#include "stuff/RepositoryHeaders.h"

#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace brelvox
{

namespace
{
/** The command the video plug-in manager also invokes before it unloads a plug-in: the views
    let go of what they hold of the engine. */
constexpr juce::CommandID releaseEngineViewsCommand = 0x20042;


// Layout flags of the layout settings.
constexpr int abLocatorsExtended = 1, abCoversShown = 2, cdCoversShown = 4, fxLineHidden = 32, collectionExpanded = 64,
              hudHidden = 128, cdLocatorsExtended = 1024;

// The addresses of the help and download commands: constants, never outside text.
constexpr const char* remoteIphoneAddress = "https://zindo.example.org/remote/iphone";
constexpr const char* remoteIpadAddress = "https://zindo.example.org/remote/ipad";
constexpr const char* userManualAddress = "https://zindo.example.org/manual";
constexpr const char* midiManualsAddress = "https://zindo.example.org/controllers";

using Question = ProgramEditor::QuitQuestion;

Question& quitQuestion()
{
    static Question question;
    return question;
}

Question& lineSwitchQuestion()
{
    static Question question;
    return question;
}

juce::StringArray& stepLog()
{
    static juce::StringArray log;
    return log;
}

brelvox::ActivityWatcher::Environment*& replacedActivityEnvironment()
{
    static brelvox::ActivityWatcher::Environment* environment = nullptr;
    return environment;
}

std::function<void (const juce::String&)>& stepHook()
{
    static std::function<void (const juce::String&)> hook;
    return hook;
}

void step (const juce::String& text)
{
    stepLog().add (text);

    if (auto& hook = stepHook())
        hook (text);
}

bool askWithAlertWindow (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow window (title, message, juce::MessageBoxIconType::WarningIcon);
    window.addButton (juce::translate ("Yes"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton (juce::translate ("No"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window.runModalLoop() == 1;
}

bool ask (const Question& question, const juce::String& title, const juce::String& message)
{
    if (question)
        return question (title, message);

    return askWithAlertWindow (title, message);
}

bool getBoolSetting (int key)
{
    auto* store = program::getSettingsManager();
    return store != nullptr && store->hasProperty (key) && store->getProperty (key).getBool();
}

/** Every deck idle and every pad of every sampler idle; stops at the first busy one. */
bool areAllPlayersIdle()
{
    for (int deck = 0; deck < velqa::getPlayerCount(); ++deck)
        if (auto* player = velqa::getPlayer (deck); player != nullptr && ! player->isIdle())
            return false;

    for (int sampler = 0; sampler < velqa::getSamplerCount(); ++sampler)
        for (int slot = 0; slot < velqa::getSamplerSlotCount (sampler); ++slot)
            if (auto* pad = velqa::getSamplePlayer (sampler, slot); pad != nullptr && ! pad->isIdle())
                return false;

    return true;
}

juce::StringArray getRunningTaskLines()
{
    juce::StringArray lines;

    if (auto* telltale = task::TaskTelltale::getInstance())
        telltale->getRunningTaskDescriptions (lines);

    return lines;
}

void showShutdownMessage (const BrelvoxProgram& program, juce::LookAndFeel& look)
{
    juce::String title, text;
    juce::URL link;
    juce::Image picture;

    if (! program.getShutdownMessage (title, text, link, picture))
        return;

    const auto message = title.isNotEmpty() ? title + "\n\n" + text : text;
    const auto address = link.toString (true);
    ShutdownMessageAlertWindow window (message, address, address, picture);
    window.setLookAndFeel (&look);

    window.setVisible (true);
    window.runModalLoop();
    window.setLookAndFeel (nullptr);
}

/** Resumes the background jobs when the construction leaves, whether it ends or throws. */
struct JobSuspension
{
    explicit JobSuspension (task::TaskManager* manager) : tasks (manager)
    {
        if (tasks != nullptr)
            tasks->suspendJobs (-1);
    }

    ~JobSuspension() { resume(); }

    void resume()
    {
        if (tasks != nullptr)
            tasks->resumeJobs();

        tasks = nullptr;
    }

    task::TaskManager* tasks;
};

/** Resumes the skin's layout updates however a load or reload ends. */
struct LayoutSuspension
{
    explicit LayoutSuspension (maquillage::LayoutManager* m) : manager (m)
    {
        if (manager != nullptr)
            manager->setLayoutUpdatesSuspended (true);
    }

    ~LayoutSuspension()
    {
        if (manager != nullptr)
            manager->setLayoutUpdatesSuspended (false);
    }

    maquillage::LayoutManager* manager;
};

struct CommandRow
{
    juce::CommandID id;
    const char* shortName;
    const char* description;
    const char* category;
    int flags;
    bool ellipsis;
    bool translated;
};

// The fixed part of the command table; "%s" and the eight recent collections are filled in
// describeCommand.
const CommandRow commandRows[] = {
    { 0x20010, "ImportFile", "Import File", "General", 0x40, true, false },
    { 0x20011, "ImportDirectory", "Import Directory", "General", 0x40, true, false },
    { 0x20012, "ImportPlaylist", "Import Playlist", "General", 0x40, true, false },
    { 0x20013, "ImportXMLCollection", "Import Third Party Database", "General", 0x40, true, false },
    { 0x20014, "ExportXMLCollection", "Export collection for rekordbox sync", "General", 0x40, true, false },
    { 0x20020, "NewCollection", "Create collection", "General", 0x40, true, false },
    { 0x20021, "OpenCollection", "Open collection", "General", 0x40, true, false },
    { 0x20022, "SaveCollectionAs", "Save collection as", "General", 0x40, true, false },
    { 0x20024, "OptimizeCollection", "Optimize collection", "General", 0x49, false, false },
    { 0x20025, "ResolveAllMissingTracks", "Resolve all missing tracks", "General", 0x40, true, false },
    { 0x20026, "BackupCollection", "Backup collection", "General", 0x40, true, false },
    { 0x20027, "RestoreCollection", "Restore collection", "General", 0x40, true, false },
    { 0x20028, "CheckCollection", "Check Collection", "General", 0x40, false, false },
    { 0x20040, "Preferences", "Preferences", "General", 0x40, true, false },
    { 0x20041, "Plugin Preferences", "Plugin Preferences", "General", 0x40, true, false },
    { 0x20042, "Close Preferences", "Close Preferences", "General", 0x48, true, false },
    { 0x20050, "ShowVeridorozor", "Veridorozor", "View", 0x40, false, false },
    { 0x20051, "ShowFXs", "FXs", "View", 0x40, false, false },
    { 0x20052, "ExpandCollapseCollection", "Collection View Expanded", "View", 0x40, false, false },
    { 0x20053, "ToggleNumberOfDecks", "Toggle number of Decks", "View", 0x40, false, true },
    { 0x20054, "EnterDualDecksMode", "Dual Decks mode", "View", 0x48, false, true },
    { 0x20055, "EnterQuadDecksMode", "Quad Decks mode", "View", 0x48, false, true },
    { 0x20056, "FullScreen", "Full Screen", "View", 0x40, false, false },
    { 0x20057, "ShowA&BLocators", "Locators %s", "View", 0x40, false, true },
    { 0x20058, "ShowC&DLocators", "Locators %s", "View", 0x40, false, true },
    { 0x20059, "ShowA&BCovers", "Covers %s", "View", 0x40, false, true },
    { 0x2005A, "ShowC&DCovers", "Covers %s", "View", 0x40, false, true },
    { 0x20060, "SwitchSamplerPlayerC", "Switch Sampler/Player %s", "", 0x40, false, false },
    { 0x20061, "SwitchSamplerPlayerD", "Switch Sampler/Player %s", "", 0x40, false, false },
    { 0x20081, "DownloadRemoteIphone", "Download Zindo DJ Remote for iPhone", "", 0x48, false, true },
    { 0x20082, "DownloadRemoteIpad", "Download Zindo DJ Remote for iPad", "", 0x48, false, true },
    { 0x20083, "About", "About", "", 0x40, true, false },
    { 0x20084, "userManual", "User Manual", "", 0x48, false, false },
    { 0x20085, "midiManuals", "MIDI Controllers Guides", "", 0x48, false, false },
    { 0x20086, "rkbSync", "rekordbox sync tutorial", "", 0x48, false, false },
    { 0x20087, "hidTuto", "How to connect Pioneer CDJs?", "", 0x48, false, false },
    { 0x20090, "ReloadLayoutAndStyle", "Reload Layout And Style", "", 0x48, false, false },
    { 0x20099, "TogglePlugin", "Load/Unload plugin", "", 0x48, false, false },
};

const char* argumentOf (juce::CommandID id)
{
    switch (id)
    {
        case 0x20057:
        case 0x20059: return "A&B";
        case 0x20058:
        case 0x2005A: return "C&D";
        case 0x20060: return "C";
        case 0x20061: return "D";
        default: return nullptr;
    }
}
/** The browser's search field, its list's header and the number of rows its track list shows
    (the showing list box with the largest area), for the layout dump: "browserSearchField x y w h
    showing", "browserListHeader<TAB>text", "browserTrackRows n" and "browserTrackSelection n",
    then the list's columns and rows. */
void collectBrowserLines (juce::Component& panel, bool panelShowing, juce::StringArray& lines)
{
    stuff::AdvancedSpotlightEditor* spotlight = nullptr;
    juce::ListBox* list = nullptr;
    stuff::DefaultRepositoryNodeHeaderComponent* listHeader = nullptr;

    if (! panelShowing)
        return;

    // Below a showing panel a child shows when it and its parents are visible (asking each one
    // isShowing would ask the X server about the window once per component).
    std::function<void (juce::Component&)> visit = [&] (juce::Component& component) {
        for (int i = 0; i < component.getNumChildComponents(); ++i)
        {
            auto* child = component.getChildComponent (i);

            if (! child->isVisible())
                continue;

            if (auto* found = dynamic_cast<stuff::AdvancedSpotlightEditor*> (child); found != nullptr && spotlight == nullptr)
                spotlight = found;

            if (auto* found = dynamic_cast<stuff::DefaultRepositoryNodeHeaderComponent*> (child);
                found != nullptr && listHeader == nullptr && found->getNode() != nullptr)
                listHeader = found;

            if (auto* box = dynamic_cast<juce::ListBox*> (child))
                if (list == nullptr || box->getWidth() * box->getHeight() > list->getWidth() * list->getHeight())
                    list = box;

            visit (*child);
        }
    };
    visit (panel);

    if (spotlight != nullptr)
    {
        const auto area = spotlight->getTextField().getScreenBounds();
        lines.add ("browserSearchField " + juce::String (area.getX()) + " " + juce::String (area.getY()) + " "
                   + juce::String (area.getWidth()) + " " + juce::String (area.getHeight()) + " true");
    }

    // "browserListHeader<TAB>text": the header above the shown list (its name, counts, duration).
    if (listHeader != nullptr)
        lines.add ("browserListHeader\t" + listHeader->getText().replaceCharacters ("\t\n\r", "   "));

    if (list != nullptr && list->getModel() != nullptr)
    {
        lines.add ("browserTrackRows " + juce::String (list->getModel()->getNumRows()));
        // "browserTrackSelection n": the number of selected rows, shown or not.
        lines.add ("browserTrackSelection " + juce::String (list->getNumSelectedRows()));
    }

    const auto place = [] (juce::Rectangle<int> area)
    { return juce::String (area.getX()) + " " + juce::String (area.getY()) + " " + juce::String (area.getWidth()) + " " + juce::String (area.getHeight()); };

    // The part of the track list its rows show without a scroll, and where its visible columns'
    // headers are: "browserTrackList x y w h", "browserTrackColumn<TAB>title<TAB>x y w h".
    if (auto* table = dynamic_cast<juce::TableListBox*> (list))
    {
        auto& header = table->getHeader();
        lines.add ("browserTrackList " + place (table->getScreenBounds().withWidth (table->getVisibleContentWidth())));

        // "browserTrackVisibleRows n": the whole rows the list shows at once, below its header
        // and above a horizontal scroll bar.
        if (auto* viewport = table->getViewport(); viewport != nullptr && table->getRowHeight() > 0)
            lines.add ("browserTrackVisibleRows " + juce::String (viewport->getMaximumVisibleHeight() / table->getRowHeight()));

        for (int column = 0; column < header.getNumColumns (true); ++column)
            lines.add ("browserTrackColumn\t" + header.getColumnName (header.getColumnIdOfIndex (column, true)) + "\t"
                       + place (header.getColumnPosition (column) + header.getScreenPosition()));
    }

    // The rows the track list shows, with the texts of its visible columns:
    // "browserTrackRow<TAB>n<TAB>x y w h<TAB>column=text<TAB>...".
    if (auto* editor = dynamic_cast<lube::TableEditor*> (list); editor != nullptr && editor->getTable() != nullptr)
    {
        auto* table = editor->getTable();
        auto& header = editor->getHeader();
        const auto shownArea = editor->getScreenBounds().withTrimmedTop (header.getHeight());

        for (int row = 0; row < editor->getNumRows(); ++row)
        {
            const auto area = editor->getRowPosition (row, true) + editor->getScreenPosition();

            if (! shownArea.contains (area.getCentre()))
                continue;

            juce::String line = "browserTrackRow\t" + juce::String (row) + "\t" + place (area);

            for (int column = 0; column < header.getNumColumns (true); ++column)
            {
                const auto id = header.getColumnIdOfIndex (column, true);
                const auto text = table->getCellValue (lube::CellPosition (lube::Index (row), lube::Id (static_cast<std::uint64_t> (id)))).toString();
                line << "\t" << header.getColumnName (id) << "=" << text.replaceCharacters ("\t\n\r", "   ");
            }

            lines.add (line);

            // "browserTrackSelectedRow<TAB>n" after the line of a shown row that is selected.
            if (list->isRowSelected (row))
                lines.add ("browserTrackSelectedRow\t" + juce::String (row));
        }
    }

    // The selected track's floating artwork while it shows: "browserArtworkPreview<TAB>x y w h".
    if (list != nullptr)
        for (auto* child : list->getChildren())
            if (auto* preview = dynamic_cast<tracks::ArtworkPreview*> (child); preview != nullptr && preview->isShowing())
                lines.add ("browserArtworkPreview\t" + place (preview->getScreenBounds()));

    // A text field that has the keyboard, where typed letters go: "focusedTextEditor<TAB>x y w h".
    if (auto* focused = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()))
        lines.add ("focusedTextEditor\t" + place (focused->getScreenBounds()));

    // The rows of the browser's trees that show: "browserTreeItem<TAB>name<TAB>x y w h", and for
    // each one that is open "browserTreeItemOpen<TAB>name".
    std::function<void (juce::Component&)> visitTrees = [&] (juce::Component& component) {
        for (int i = 0; i < component.getNumChildComponents(); ++i)
        {
            auto* child = component.getChildComponent (i);

            if (! child->isVisible())
                continue;

            if (auto* tree = dynamic_cast<vice::ViceTreeView*> (child))
            {
                const auto shownArea = tree->getScreenBounds();

                // "browserTreeShown<TAB>x y w h": the part of the tree its rows show in, inside
                // its scroll bars; a row reaching past it is cut by the tree.
                if (auto* viewport = tree->getViewport())
                    lines.add ("browserTreeShown\t"
                               + place (juce::Rectangle<int> (viewport->getMaximumVisibleWidth(), viewport->getMaximumVisibleHeight())
                                        + viewport->getScreenPosition()));

                for (int row = 0; row < tree->getNumRowsInTree(); ++row)
                    if (auto* item = tree->getItemOnRow (row))
                    {
                        auto area = item->getItemPosition (true).withHeight (item->getItemHeight()) + tree->getScreenPosition();
                        area = area.withRight (shownArea.getRight());

                        if (shownArea.contains (area.getCentre()))
                        {
                            lines.add ("browserTreeItem\t" + item->getUniqueName() + "\t" + place (area));

                            if (item->isOpen())
                                lines.add ("browserTreeItemOpen\t" + item->getUniqueName());
                        }
                    }
            }

            visitTrees (*child);
        }
    };
    visitTrees (panel);

    // The online services' panels that show: the SoundCloud welcome card
    // ("remoteWelcome<TAB>anonymous|user<TAB>x y w h"), the texts and buttons on it
    // ("remoteWelcomeText<TAB>text<TAB>x y w h", "remoteWelcomeButton<TAB>text<TAB>x y w h") and the
    // login state above a service's tree ("remoteLogin<TAB>label<TAB>button text<TAB>x y w h" of
    // the button).
    const auto oneLine = [] (const juce::String& text) { return text.replaceCharacters ("\t\n\r", "   "); };
    std::function<void (juce::Component&)> visitWelcome = [&] (juce::Component& component) {
        for (int i = 0; i < component.getNumChildComponents(); ++i)
            if (auto* child = component.getChildComponent (i); child->isVisible())
            {
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    lines.add ("remoteWelcomeText\t" + oneLine (label->getText()) + "\t" + place (label->getScreenBounds()));
                else if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText().isNotEmpty())
                    lines.add ("remoteWelcomeButton\t" + oneLine (button->getButtonText()) + "\t" + place (button->getScreenBounds()));

                visitWelcome (*child);
            }
    };
    std::function<void (juce::Component&)> visitRemote = [&] (juce::Component& component) {
        for (int i = 0; i < component.getNumChildComponents(); ++i)
        {
            auto* child = component.getChildComponent (i);

            if (! child->isVisible())
                continue;

            if (auto* welcome = dynamic_cast<tracks::SoundcloudWelcomeComponent*> (child))
            {
                lines.add (juce::String ("remoteWelcome\t") + (welcome->user.isVisible() ? "user" : "anonymous") + "\t"
                           + place (welcome->getScreenBounds()));
                visitWelcome (*welcome);
                continue;
            }

            if (auto* header = dynamic_cast<tracks::RemoteTracksTreeViewHeaderComponent*> (child))
            {
                lines.add ("remoteLogin\t" + oneLine (header->getLabel().getText()) + "\t" + oneLine (header->getLoginButton().getButtonText())
                           + "\t" + place (header->getLoginButton().getScreenBounds()));
                lines.add ("remoteRefresh\t" + place (header->getRefreshButton().getScreenBounds()));
            }

            visitRemote (*child);
        }
    };
    visitRemote (panel);

    // The rekordbox export button below the collection's tree: "rkbExportButton x y w h true".
    std::function<void (juce::Component&)> visitFooters = [&] (juce::Component& component) {
        for (int i = 0; i < component.getNumChildComponents(); ++i)
            if (auto* child = component.getChildComponent (i); child->isVisible())
            {
                if (auto* footer = dynamic_cast<vmod::CollectionTreeViewFooterComponent*> (child))
                    if (auto& button = footer->getExportButton(); button.isVisible())
                        lines.add ("rkbExportButton " + place (button.getScreenBounds()) + " true");

                visitFooters (*child);
            }
    };
    visitFooters (panel);

    // The tool dock's buttons ("browserToolButton<TAB>name<TAB>on|off<TAB>x y w h") and, while the
    // information pane shows, its sections ("infoSection<TAB>title<TAB>open|closed<TAB>x y w h"
    // of the header) and, inside the pane's visible part, the open sections' command buttons
    // ("infoCommand<TAB>section<TAB>text<TAB>x y w h") and batch editors ("infoEditor<TAB>section
    // <TAB>column<TAB>x y w h" of the editor's field).
    std::function<void (juce::Component&)> visitDock = [&] (juce::Component& component) {
        for (int i = 0; i < component.getNumChildComponents(); ++i)
        {
            auto* child = component.getChildComponent (i);

            if (! child->isVisible())
                continue;

            if (auto* button = dynamic_cast<vmod::ToolButton*> (child))
            {
                lines.add ("browserToolButton\t" + oneLine (button->getName()) + "\t" + (button->getToggleState() ? "on" : "off") + "\t"
                           + place (button->getScreenBounds()));
                continue;
            }

            if (auto* pane = dynamic_cast<vmod::InfoPane*> (child))
            {
                auto& content = pane->getContent();
                const auto* viewport = content.getParentComponent();
                const auto shown = viewport != nullptr ? viewport->getScreenBounds() : content.getScreenBounds();

                for (int s = 0; s < content.getNumSections(); ++s)
                {
                    auto* header = content.getSectionHeader (s);

                    if (header == nullptr)
                        continue;

                    const auto title = oneLine (header->getTitle());
                    lines.add ("infoSection\t" + title + "\t" + (content.isSectionOpen (s) ? "open" : "closed") + "\t"
                               + place (header->getScreenBounds()));
                    auto* section = content.getSectionContent (s);

                    if (section == nullptr || ! content.isSectionOpen (s))
                        continue;

                    std::function<void (juce::Component&)> visitSection = [&] (juce::Component& inner) {
                        for (auto* item : inner.getChildren())
                        {
                            if (! item->isVisible() || ! shown.contains (item->getScreenBounds()))
                                continue;

                            if (auto* command = dynamic_cast<juce::TextButton*> (item);
                                command != nullptr && command->getProperties().contains (vmod::InfoSectionCommandRack::commandProperty))
                                lines.add ("infoCommand\t" + title + "\t" + oneLine (command->getButtonText()) + "\t"
                                           + place (command->getScreenBounds()));
                            else if (auto* editor = dynamic_cast<vmod::BatchValuePortEditor*> (item);
                                     editor != nullptr && editor->getProperties().contains (vmod::InfoSection::columnProperty))
                                lines.add ("infoEditor\t" + title + "\t" + editor->getProperties()[vmod::InfoSection::columnProperty].toString()
                                           + "\t" + place (editor->getView().getScreenBounds()));

                            visitSection (*item);
                        }
                    };
                    visitSection (*section);
                }

                continue;
            }

            visitDock (*child);
        }
    };
    visitDock (panel);
}

/** The component's place on screen as the dump writes it: "<x> <y> <w> <h>". */
juce::String screenPlace (juce::Component& component)
{
    const auto area = component.getScreenBounds();
    return juce::String (area.getX()) + " " + juce::String (area.getY()) + " " + juce::String (area.getWidth()) + " "
         + juce::String (area.getHeight());
}

/** The items of the pop-up menus on screen: "menuItem<TAB>text<TAB>x y w h". */
void collectMenuLines (juce::StringArray& lines)
{
    std::function<void (juce::Component&)> visit = [&] (juce::Component& component) {
        for (int i = 0; i < component.getNumChildComponents(); ++i)
        {
            auto* child = component.getChildComponent (i);

            if (! child->isVisible())
                continue;

            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
            {
                const auto area = child->getScreenBounds();
                lines.add ("menuItem\t" + handler->getTitle() + "\t" + juce::String (area.getX()) + " " + juce::String (area.getY()) + " "
                           + juce::String (area.getWidth()) + " " + juce::String (area.getHeight()));
            }

            visit (*child);
        }
    };

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isVisible())
            if (window->getName().containsIgnoreCase ("menu") || dynamic_cast<juce::ResizableWindow*> (window) == nullptr)
                visit (*window);
}

/** The uploads: the collection's uploads button ("uploadsButton\t<text>\t<x> <y> <w> <h>"), the
    texts and links of its call-out ("uploadText\t<text>\t…", "uploadLink\t<text>\t…") and the
    named buttons of the modal dialogs and alert windows on screen, a service's details form among them
    ("dialogButton\t<dialog title>\t<name>\t…"), and a job's progress window with its fraction
    done and its first button ("progressWindow\t<title>\t<0 to 1>\t<button>\t…"); screen
    coordinates. */
void collectUploadLines (juce::Component& editor, juce::StringArray& lines)
{
    std::function<void (juce::Component&, const std::function<void (juce::Component&)>&)> visit =
        [&] (juce::Component& component, const std::function<void (juce::Component&)>& each) {
            for (int i = 0; i < component.getNumChildComponents(); ++i)
                if (auto* child = component.getChildComponent (i); child->isVisible())
                {
                    each (*child);
                    visit (*child, each);
                }
        };

    const auto uploadsTip = juce::translate ("Uploads");
    visit (editor, [&] (juce::Component& c) {
        if (auto* button = dynamic_cast<juce::Button*> (&c); button != nullptr && button->getTooltip() == uploadsTip)
            lines.add ("uploadsButton\t" + button->getButtonText() + "\t" + screenPlace (*button));
    });

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent (i);

        if (window == nullptr || ! window->isVisible())
            continue;

        if (auto* progress = dynamic_cast<vice::ViceThreadWithProgressWindow::ProgressWindow*> (window))
        {
            if (auto* bar = progress->getProgressBar (0); bar != nullptr && bar->getAccessibilityHandler() != nullptr)
                if (auto* value = bar->getAccessibilityHandler()->getValueInterface())
                    if (auto* button = progress->getButton (0))
                        lines.add ("progressWindow\t" + progress->getName() + "\t" + juce::String (value->getCurrentValue(), 3) + "\t"
                                   + button->getName() + "\t" + screenPlace (*button));
        }
        else if (dynamic_cast<juce::CallOutBox*> (window) != nullptr)
            visit (*window, [&] (juce::Component& c) {
                if (auto* link = dynamic_cast<juce::HyperlinkButton*> (&c))
                    lines.add ("uploadLink\t" + link->getButtonText() + "\t" + screenPlace (*link));
                else if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && label->getText().isNotEmpty())
                    lines.add ("uploadText\t" + label->getText() + "\t" + screenPlace (*label));
            });
        else if (auto* dialog = dynamic_cast<juce::TopLevelWindow*> (window);
                 dialog != nullptr && (dynamic_cast<juce::DialogWindow*> (window) != nullptr || dynamic_cast<juce::AlertWindow*> (window) != nullptr)
                 && dynamic_cast<PreferencesWindow*> (window) == nullptr)
            visit (*dialog, [&] (juce::Component& c) {
                if (auto* button = dynamic_cast<juce::Button*> (&c); button != nullptr && button->getName().isNotEmpty())
                    lines.add ("dialogButton\t" + dialog->getName() + "\t" + button->getName() + "\t" + screenPlace (*button));
            });
    }
}

/** The components that hold the program modal now, a menu, a dialog or a progress window, the
    innermost last ("modalComponent\t<name>"): while any is listed, a click on the main window is
    not the main window's. */
void collectModalLines (juce::StringArray& lines)
{
    auto& modal = *juce::ModalComponentManager::getInstance();

    for (int i = modal.getNumModalComponents(); --i >= 0;)
        if (auto* component = modal.getModalComponent (i))
            lines.add ("modalComponent\t" + component->getName().replaceCharacters ("\t\n\r", "   "));
}

/** The framework's file dialogs on screen (the program's own several-files dialog among them):
    their file list ("fileDialogList\t<title>\t<x> <y> <w> <h>") and their file name field, the
    last text field, with whether it has the keyboard ("fileDialogField\t<title>\t<true|false>\t<x>
    <y> <w> <h>"); screen coordinates. */
void collectFileDialogLines (juce::StringArray& lines)
{
    std::function<void (juce::Component&, juce::Component*&, juce::Component*&)> find =
        [&] (juce::Component& parent, juce::Component*& list, juce::Component*& field) {
            for (auto* child : parent.getChildren())
            {
                if (! child->isVisible())
                    continue;

                if (list == nullptr && dynamic_cast<juce::FileListComponent*> (child) != nullptr)
                    list = child;
                else if (dynamic_cast<juce::TextEditor*> (child) != nullptr)
                    field = child;

                find (*child, list, field);
            }
        };

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)); dialog != nullptr && dialog->isVisible())
        {
            juce::Component* list = nullptr;
            juce::Component* field = nullptr;
            find (*dialog, list, field);
            const auto title = dialog->getName().replaceCharacters ("\t\n\r", "   ");

            if (list != nullptr)
                lines.add ("fileDialogList\t" + title + "\t" + screenPlace (*list));

            if (field != nullptr)
                lines.add ("fileDialogField\t" + title + "\t" + (field->hasKeyboardFocus (false) ? "true" : "false") + "\t" + screenPlace (*field));
        }
}

/** The reasons on screen why a drop was not taken: "dropRefusal\t<text>\t<x> <y> <w> <h>",
    screen coordinates. */
void collectDropRefusalLines (juce::StringArray& lines)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isVisible())
            for (auto* child : window->getChildren())
                if (child->getName() == "dropRefusal" && child->isVisible())
                {
                    const auto area = child->getScreenBounds();
                    lines.add ("dropRefusal\t" + child->getTitle() + "\t" + juce::String (area.getX()) + " " + juce::String (area.getY())
                               + " " + juce::String (area.getWidth()) + " " + juce::String (area.getHeight()));
                }
}

/** The preferences window's page buttons and texts while it shows: "preferencesButton\t<name>\t
    <x> <y> <w> <h>", for a page button its title ("preferencesLabel\t<name>\t<shown>\t<needed
    width>\t<x> <y> <w> <h>\t<tooltip>"), "preferencesText\t<name>\t<text>\t<x> <y> <w> <h>" and, for its lists,
    "preferencesCombo\t<name>\t<shown text>\t<x> <y> <w> <h>", screen coordinates; then the page shown,
    "preferencesPage\t<name>", and the colours of its texts. */
void collectPreferencesLines (juce::StringArray& lines)
{
    std::function<void (juce::Component&)> visit = [&] (juce::Component& component) {
        for (int i = 0; i < component.getNumChildComponents(); ++i)
        {
            auto* child = component.getChildComponent (i);

            if (! child->isVisible())
                continue;

            if (auto* combo = dynamic_cast<juce::ComboBox*> (child); combo != nullptr && combo->getName().isNotEmpty())
            {
                lines.add ("preferencesCombo\t" + combo->getName() + "\t" + combo->getText() + "\t" + screenPlace (*combo));
                continue;
            }

            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getName().isNotEmpty())
                lines.add ("preferencesText\t" + label->getName() + "\t" + label->getText() + "\t" + screenPlace (*label));
            else if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName().isNotEmpty())
            {
                lines.add ("preferencesButton\t" + button->getName() + "\t" + screenPlace (*button));

                // A page button's title: the text drawn (or "ellipsis"), the width the whole
                // title needs, its box on the screen, the button's tooltip, and the title's colour
                // and what it is drawn on (the window where the button is clear).
                if (const auto& properties = button->getProperties(); properties.contains ("labelBox"))
                {
                    const auto box = juce::Rectangle<int>::fromString (properties["labelBox"].toString()) + button->getScreenPosition();
                    const bool on = button->getToggleState();
                    auto behind = button->findColour (on ? juce::DrawableButton::backgroundOnColourId : juce::DrawableButton::backgroundColourId);

                    if (auto* window = dynamic_cast<juce::ResizableWindow*> (button->getTopLevelComponent()); window != nullptr && ! behind.isOpaque())
                        behind = window->getBackgroundColour().overlaidWith (behind);

                    const auto text = button->findColour (on ? juce::DrawableButton::textColourOnId : juce::DrawableButton::textColourId);
                    lines.add ("preferencesLabel\t" + button->getName() + "\t" + properties["labelShown"].toString() + "\t"
                               + properties["labelNeeded"].toString() + "\t" + juce::String (box.getX()) + " " + juce::String (box.getY())
                               + " " + juce::String (box.getWidth()) + " " + juce::String (box.getHeight()) + "\t" + button->getTooltip()
                               + "\t#" + text.toString() + "\t#" + behind.toString());
                }
            }

            visit (*child);
        }
    };

    // Every text of the page shown, the value boxes of its sliders and the texts of its lists
    // included: "preferencesColour\t<page>\t<name>\t<text>\t#<colour>\t#<drawn on>", the name being
    // the text's own or, for one without, its nearest named owner's; what it is drawn on is its own
    // background over its list's or its slider's, its tab's and the window's.
    std::function<void (juce::Component&, const juce::String&, juce::Colour)> visitTexts;
    visitTexts = [&] (juce::Component& component, const juce::String& page, juce::Colour window) {
        for (auto* child : component.getChildren())
        {
            if (! child->isVisible())
                continue;

            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText().isNotEmpty())
            {
                // A tab's page is drawn on the tab's colour.
                auto behind = window;
                juce::String name = label->getName();

                for (auto* inner = label->getParentComponent(); inner != nullptr; inner = inner->getParentComponent())
                    if (auto* tabs = dynamic_cast<juce::TabbedComponent*> (inner->getParentComponent()))
                    {
                        if (inner == tabs->getCurrentContentComponent())
                            behind = behind.overlaidWith (tabs->getTabBackgroundColour (tabs->getCurrentTabIndex()));
                        break;
                    }

                for (auto* owner = label->getParentComponent(); owner != nullptr && name.isEmpty(); owner = owner->getParentComponent())
                    name = owner->getName();

                if (auto* combo = dynamic_cast<juce::ComboBox*> (label->getParentComponent()))
                    behind = behind.overlaidWith (combo->findColour (juce::ComboBox::backgroundColourId));

                // A bar slider's value stands on its track and, up to the value, on its bar.
                juce::Array<juce::Colour> grounds;

                if (auto* slider = dynamic_cast<juce::Slider*> (label->getParentComponent());
                    slider != nullptr
                    && (slider->getSliderStyle() == juce::Slider::LinearBar || slider->getSliderStyle() == juce::Slider::LinearBarVertical))
                {
                    behind = behind.overlaidWith (slider->findColour (juce::Slider::backgroundColourId));
                    grounds.add (behind.overlaidWith (slider->findColour (juce::Slider::thumbColourId)));
                }

                grounds.add (behind.overlaidWith (label->findColour (juce::Label::backgroundColourId)));
                const auto text = label->findColour (label->isBeingEdited() ? juce::Label::textWhenEditingColourId : juce::Label::textColourId);

                for (const auto& ground : grounds)
                    lines.add ("preferencesColour\t" + page + "\t" + name + "\t" + label->getText() + "\t#" + text.toString() + "\t#"
                               + ground.toString());
            }

            visitTexts (*child, page, window);
        }
    };

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<PreferencesWindow*> (desktop.getComponent (i)); window != nullptr && window->isShowing())
        {
            visit (*window);

            if (auto* panel = dynamic_cast<velqa::SettingsPanel*> (window->getContentComponent()))
                if (auto* page = panel->getCurrentPageComponent())
                {
                    lines.add ("preferencesPage\t" + panel->getCurrentPageName());
                    visitTexts (*page, panel->getCurrentPageName(), window->getBackgroundColour());
                }
        }
}

/** The width a skin painter's text needs in the box: on one line, its whole width; where the
    painter wraps it (left-aligned text of a set height), the widest of its lines broken at the
    spaces, or its whole width when a word alone is wider than the box or the lines are more than
    the box's height holds (the painter then breaks the word or the box cuts the last lines). */
int widthNeeded (const juce::Font& font, const juce::String& text, juce::Rectangle<int> box, bool wraps)
{
    const auto measure = [&font] (const juce::String& t) { return juce::roundToInt (std::ceil (font.getStringWidthFloat (t))); };
    const int whole = measure (text);

    if (! wraps || whole <= box.getWidth() + 1)
        return whole;

    const auto words = juce::StringArray::fromTokens (text, " ", {});
    const int linesHeld = juce::jmax (1, (int) std::floor ((float) box.getHeight() / font.getHeight()));
    int lines = 0, widest = 0;
    juce::String line;

    for (const auto& word : words)
    {
        if (measure (word) > box.getWidth() + 1)
            return whole;

        const auto longer = line.isEmpty() ? word : line + " " + word;

        if (line.isNotEmpty() && measure (longer) > box.getWidth() + 1)
        {
            widest = juce::jmax (widest, measure (line));
            ++lines;
            line = word;
        }
        else
        {
            line = longer;
        }
    }

    widest = juce::jmax (widest, measure (line));
    return lines + 1 > linesHeld ? whole : widest;
}

/** Every text that shows below the component, one line each: "text <owner> <x> <y> <w> <h>
    <colour> <font height> <text width> <text>", the box the text is drawn in (screen pixels), its
    colour (#AARRGGBB), the font's height and the width the whole text needs, so that a reader can
    set the colour against the pixels behind it and see whether the text fits. The owner is the
    nearest element id above it. The skin's text blocks and buttons (a button on a list shows its
    chosen entry, and its width is that of the widest entry it may show), labels, and the words
    drawn on the deck's keys (which the keys name in their properties). A text drawn shortened with
    an ellipsis is followed by "cut <owner> <tooltip>", the tooltip its element shows, and a key's
    word drawn light when unlit and dark when lit by "phases <owner> <unlit colour> <lit colour>". */
void collectTextLines (juce::Component& component, const juce::String& owner, juce::StringArray& lines)
{
    for (int i = 0; i < component.getNumChildComponents(); ++i)
    {
        auto* child = component.getChildComponent (i);

        if (! child->isVisible() || child->getWidth() <= 0 || child->getHeight() <= 0)
            continue;

        auto childOwner = owner;
        juce::String text;
        juce::Colour colour;
        float height = 0.0f;
        int width = 0;
        auto box = child->getScreenBounds();
        // A text drawn shortened with an ellipsis, and the tooltip that then tells it whole.
        std::optional<juce::String> shortenedTooltip;
        // A key whose word is drawn light when unlit and dark when lit: both, for a key that
        // blinks changes between them at any moment.
        std::optional<std::pair<juce::Colour, juce::Colour>> phases;

        if (auto* layoutChild = dynamic_cast<maquillage::LayoutComponent*> (child))
        {
            if (layoutChild->getComponentID().isNotEmpty())
                childOwner = layoutChild->getComponentID();

            const auto& style = layoutChild->getStyle();
            text = layoutChild->getText();
            auto* menuButton = dynamic_cast<maquillage::StylableImageButtonComponent*> (layoutChild->getContentComponent());
            juce::StringArray choices;

            if (menuButton != nullptr && text.isEmpty() && menuButton->isDisplayingCurrentValue())
            {
                text = menuButton->getTextPainter().getText();

                for (const auto& item : menuButton->getItems())
                {
                    if (! item->isSeparator() && ! item->header && item->enabled)
                        choices.add (item->text);

                    for (const auto& sub : item->subItems)
                        if (! sub->isSeparator() && ! sub->header && sub->enabled)
                            choices.add (sub->text);
                }
            }

            // A plain element bound to a control paints the control's text (a title, a time).
            if (auto* plain = dynamic_cast<maquillage::StylableGenericComponent*> (layoutChild->getContentComponent());
                plain != nullptr && text.isEmpty())
                text = plain->getTextPainter().getText();

            if (text.isNotEmpty())
            {
                auto* button = dynamic_cast<juce::Button*> (layoutChild->getContentComponent());
                const bool active = button != nullptr && (button->getToggleState() || button->isDown());
                colour = juce::Colour (active && style.colorActive.isSet ? style.colorActive.get() : style.color.get());
                height = style.fontHeight.get();
                const int all = style.padding.isSet ? style.padding.get() : 0;
                const auto pad = [all] (const maquillage::StyleValue<int>& side) { return side.isSet ? side.get() : all; };
                box = juce::BorderSize<int> (pad (style.paddingTop), pad (style.paddingLeft), pad (style.paddingBottom), pad (style.paddingRight))
                          .subtractedFrom (box);
                const auto font = maquillage::TextPainter::fontFor (style);
                const bool wraps = style.textAlign.get() == 0 && style.fontHeight.get() != -1.0f;
                width = widthNeeded (font, text, box, wraps);

                for (const auto& choice : choices)
                    width = juce::jmax (width, widthNeeded (font, choice, box, wraps));

                if (menuButton != nullptr && menuButton->isDisplayingCurrentValue() && menuButton->getTextPainter().isShortened())
                    shortenedTooltip = menuButton->getTooltip();
                else if (auto* block = dynamic_cast<maquillage::StylableGenericComponent*> (layoutChild->getContentComponent());
                         block != nullptr && block->getTextPainter().isShortened())
                    shortenedTooltip = juce::String();
            }
        }
        else if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && ! label->isBeingEdited())
        {
            text = label->getText();
            colour = label->findColour (juce::Label::textColourId);
            const auto font = label->getFont();
            height = font.getHeight();
            width = juce::roundToInt (std::ceil (font.getStringWidthFloat (text)));
            box = label->getBorderSize().subtractedFrom (box);

            // A label squeezes a wider text and then ends it with an ellipsis; the tooltip that
            // shows over it is that of the nearest element that takes the pointer (a list's
            // label takes none: its list's).
            if (width > box.getWidth() + 1)
            {
                shortenedTooltip = juce::String();

                for (auto* c = static_cast<juce::Component*> (label); c != nullptr; c = c->getParentComponent())
                {
                    bool takesPointer = false, childrenTakePointer = false;
                    c->getInterceptsMouseClicks (takesPointer, childrenTakePointer);

                    if (auto* client = dynamic_cast<juce::TooltipClient*> (c); client != nullptr && takesPointer)
                    {
                        shortenedTooltip = client->getTooltip();
                        break;
                    }
                }
            }
        }
        else if (auto* textButton = dynamic_cast<juce::TextButton*> (child))
        {
            text = textButton->getButtonText();
            const bool on = textButton->getToggleState();
            colour = textButton->findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
            const auto font = textButton->getLookAndFeel().getTextButtonFont (*textButton, textButton->getHeight());
            height = font.getHeight();
            width = juce::roundToInt (std::ceil (font.getStringWidthFloat (text)));
            box = box.reduced (2, 0);
        }
        else if (auto* scrolling = dynamic_cast<velqa::ScrollingTextDisplay*> (child))
        {
            // A text wider than its box moves through it: it is read whole, never cut.
            text = scrolling->getText();
            colour = scrolling->getColour (3);
            const auto font = scrolling->getFont (0);
            height = font.getHeight();
            width = juce::jmin (juce::roundToInt (std::ceil (font.getStringWidthFloat (text))), box.getWidth());
        }
        else if (child->getProperties().contains ("skinText"))
        {
            const auto& properties = child->getProperties();
            text = properties["skinText"].toString();
            auto* button = dynamic_cast<juce::Button*> (child);
            const bool lit = button != nullptr && (button->getToggleState() || button->isDown());
            colour = juce::Colour::fromString (properties[lit ? "skinTextColour1" : "skinTextColour0"].toString());

            if (properties["skinTextColour0"] != properties["skinTextColour1"])
                phases = std::make_pair (juce::Colour::fromString (properties["skinTextColour0"].toString()),
                                         juce::Colour::fromString (properties["skinTextColour1"].toString()));
            height = (float) (double) properties["skinTextHeight"];
            float textWidth = juce::Font ("Arial", height, juce::Font::bold).getStringWidthFloat (text);
            // The key's picture is fitted into the key, the word with it.
            const auto picture = juce::StringArray::fromTokens (properties["skinTextPicture"].toString(), " ", {});

            if (picture.size() == 2 && picture[0].getIntValue() > 0 && picture[1].getIntValue() > 0)
            {
                const float scale = juce::jmin ((float) child->getWidth() / (float) picture[0].getIntValue(),
                                                (float) child->getHeight() / (float) picture[1].getIntValue());
                height *= scale;
                textWidth *= scale;
            }

            width = juce::roundToInt (std::ceil (textWidth));
        }

        if (text.trim().isNotEmpty() && ! colour.isTransparent())
            lines.add ("text " + childOwner + " " + juce::String (box.getX()) + " " + juce::String (box.getY()) + " " + juce::String (box.getWidth())
                       + " " + juce::String (box.getHeight()) + " #" + colour.toString() + " " + juce::String (height, 1) + " " + juce::String (width)
                       + " " + text.replaceCharacters ("\r\n\t", "   "));

        // "cut <owner> <tooltip>" after a text shortened with an ellipsis.
        if (shortenedTooltip.has_value() && text.trim().isNotEmpty() && ! colour.isTransparent())
            lines.add ("cut " + childOwner + " " + shortenedTooltip->replaceCharacters ("\r\n\t", "   "));

        // "phases <owner> #<unlit> #<lit>" after the word of a key drawn in two colours.
        if (phases.has_value() && text.trim().isNotEmpty() && ! colour.isTransparent())
            lines.add ("phases " + childOwner + " #" + phases->first.toString() + " #" + phases->second.toString());

        collectTextLines (*child, childOwner, lines);
    }
}

/** Every layout component with an id below the component, depth first: "<id> <x> <y> <w> <h>
    <visible>" in screen coordinates, and after a sampler pad's title its name whole
    ("padTitle\t<id>\t<name>", empty for an empty pad). componentShowing: whether the component
    itself shows; a child shows when it is visible inside a showing parent. */
void collectLayoutLines (juce::Component& component, bool componentShowing, juce::StringArray& lines)
{
    for (int i = 0; i < component.getNumChildComponents(); ++i)
    {
        auto* child = component.getChildComponent (i);
        const bool showing = componentShowing && child->isVisible();

        if (auto* layoutChild = dynamic_cast<maquillage::LayoutComponent*> (child); layoutChild != nullptr && layoutChild->getComponentID().isNotEmpty())
        {
            const auto area = showing ? child->getScreenBounds() : child->getBounds();
            lines.add (layoutChild->getComponentID() + " " + juce::String (area.getX()) + " " + juce::String (area.getY()) + " "
                       + juce::String (area.getWidth()) + " " + juce::String (area.getHeight()) + " "
                       + (showing ? "true" : "false"));

            if (layoutChild->getComponentID().endsWith ("-PadTitle"))
                if (auto* title = dynamic_cast<juce::Button*> (layoutChild->getContentComponent()))
                    lines.add ("padTitle\t" + layoutChild->getComponentID() + "\t" + title->getButtonText().replaceCharacters ("\t\n\r", "   "));
        }

        collectLayoutLines (*child, showing, lines);
    }
}
} // namespace

//==============================================================================
/** The diagnostic layout dump: once the window shows a loaded skin, the places of its elements
    (collectLayoutLines) and the browser's search field and row count (collectBrowserLines); then
    again, after an empty line, whenever they have changed (a deck mode switched, the window
    resized). */
class ProgramEditor::LayoutDump : private juce::Timer
{
public:
    LayoutDump (ProgramEditor& e, const juce::File& f) : editor (e), file (f) {}

    void skinLoaded()
    {
        lastLines.clear();
        loaded = true;

        // Once the window shows the skin, so that the places are those on the screen.
        if (! paused)
            startTimer (500);
    }

    /** While paused no pass is made; the first pass after it writes what changed meanwhile. */
    void setPaused (bool shouldPause)
    {
        paused = shouldPause;

        if (paused)
            stopTimer();
        else if (loaded)
            startTimer (500);
    }

private:
    void timerCallback() override
    {
        juce::StringArray lines;

        // The window is asked once a pass whether it shows; below it, visibility tells.
        if (auto* skinBody = editor.layoutManager != nullptr ? editor.layoutManager->getBodyComponent() : nullptr)
        {
            collectLayoutLines (*skinBody, skinBody->isShowing(), lines);

            // Skin elements in windows of their own (an output taken full screen), with what
            // they hold.
            if (! lines.isEmpty())
                for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                    if (auto* own = dynamic_cast<maquillage::LayoutComponent*> (juce::Desktop::getInstance().getComponent (i));
                        own != nullptr && own != skinBody && own->getComponentID().isNotEmpty())
                    {
                        const auto area = own->getScreenBounds();
                        lines.add (own->getComponentID() + " " + juce::String (area.getX()) + " " + juce::String (area.getY()) + " "
                                   + juce::String (area.getWidth()) + " " + juce::String (area.getHeight()) + " "
                                   + (own->isShowing() ? "true" : "false"));
                        collectLayoutLines (*own, own->isShowing(), lines);
                    }
        }

        if (! lines.isEmpty() && editor.collectionPanel != nullptr)
            collectBrowserLines (*editor.collectionPanel, editor.collectionPanel->isShowing(), lines);

        if (! lines.isEmpty())
        {
            collectMenuLines (lines);
            collectPreferencesLines (lines);
            collectUploadLines (editor, lines);
            collectDropRefusalLines (lines);
            collectFileDialogLines (lines);
            collectModalLines (lines);
        }

        writeTexts (! lines.isEmpty());

        if (lines.isEmpty() || lines == lastLines)
            return;

        file.appendText ((written ? "\n" : "") + lines.joinIntoString ("\n") + "\n");
        written = true;
        lastLines = std::move (lines);
    }

    /** The texts on screen, in a file of their own beside the dump ("<dump>.texts"), written
        anew whenever one changes: a running clock changes them every pass. */
    void writeTexts (bool skinShows)
    {
        auto* skinBody = editor.layoutManager != nullptr ? editor.layoutManager->getBodyComponent() : nullptr;

        if (! skinShows || skinBody == nullptr || ! skinBody->isShowing())
            return;

        juce::StringArray texts;
        collectTextLines (*skinBody, "body", texts);

        if (texts == lastTexts)
            return;

        file.getSiblingFile (file.getFileName() + ".texts").replaceWithText (texts.joinIntoString ("\n") + "\n");
        lastTexts = std::move (texts);
    }

    ProgramEditor& editor;
    juce::File file;
    juce::StringArray lastLines, lastTexts;
    bool written = false, loaded = false, paused = false;
};

/** The diagnostic control log: every state the control centre publishes, one line
    "<ms> <alias> <value>" with the milliseconds since the log began.

    While a file named like the log with ".pause" added exists, the diagnostics hold still: no
    published state is logged and the layout dump makes no pass, so that a benchmark measures the
    program as a user runs it. The log tells when the hold begins and ends ("<ms>
    diagnosticsPaused true|false", looked for once a second), and its once-a-second paint counts go
    on. States published during the hold are not logged. */
class ProgramEditor::ControlLog : public control::StateChangeListener,
                                  private juce::Timer
{
public:
    ControlLog (ProgramEditor& e, control::ControlCenter& c, const juce::File& file)
        : editor (e),
          centre (c),
          pauseFile (file.getSiblingFile (file.getFileName() + ".pause")),
          stream (std::fopen (file.getFullPathName().toRawUTF8(), "a")),
          start (juce::Time::currentTimeMillis())
    {
        if (stream != nullptr)
        {
            centre.addStateChangeListener (this);
            startTimer (1000);
        }
    }

    ~ControlLog() override
    {
        stopTimer();
        centre.removeStateChangeListener (this);

        if (paused && editor.layoutDump != nullptr)
            editor.layoutDump->setPaused (false);

        if (stream != nullptr)
            std::fclose (stream);
    }

    ControlLog (const ControlLog&) = delete;
    ControlLog& operator= (const ControlLog&) = delete;

    bool isPaused() const noexcept { return paused; }

    void controlStateChanged (const control::ControlState& state) override
    {
        const auto& address = state.getAddress();
        auto* translator = centre.getAliasTranslator();
        auto alias = translator != nullptr ? translator->getAliasForAddress (address) : juce::String();

        if (alias.isEmpty())
            alias = address.toString();

        const auto line = juce::String (juce::Time::currentTimeMillis() - start) + " " + alias + " " + state.getValue().toString() + "\n";
        std::fputs (line.toRawUTF8(), stream);
        // Readers follow the log while the program runs, so each line goes out at once; but
        // without the disk sync of a FileOutputStream's flush: the meters alone publish
        // hundreds of values a second, and a sync for each cost the message thread a few
        // per cent of a core.
        std::fflush (stream);
    }

private:
    /** Once a second, the paints of the scrolling waveforms so far, how many are on screen and
        the frame rate they are refreshed at: a reader sets each one's paint rate against it. */
    void timerCallback() override
    {
        auto* refresh = vice::RefreshManager::getInstanceWithoutCreating();
        const auto now = juce::String (juce::Time::currentTimeMillis() - start);

        if (const bool pause = pauseFile.exists(); pause != paused)
        {
            paused = pause;

            if (paused)
                centre.removeStateChangeListener (this);
            else
                centre.addStateChangeListener (this);

            if (editor.layoutDump != nullptr)
                editor.layoutDump->setPaused (paused);

            std::fputs ((now + " diagnosticsPaused " + (paused ? "true" : "false") + "\n").toRawUTF8(), stream);
        }

        const auto line = now + " waveformPaints " + juce::String (velqa::TimeLineView::getPaintCount()) + "\n" + now
                        + " waveformViews " + juce::String (velqa::TimeLineView::getShowingViewCount()) + "\n" + now
                        + " frameRate " + juce::String (refresh != nullptr ? refresh->getFrameRate() : 0.0f) + "\n";
        std::fputs (line.toRawUTF8(), stream);
        std::fflush (stream);
    }

    ProgramEditor& editor;
    control::ControlCenter& centre;
    const juce::File pauseFile;
    std::FILE* stream = nullptr;
    juce::int64 start;
    bool paused = false;
};

/** The skin is not laid out while its window is hidden (the start-up places and maximises the
    window before showing it); once the editor comes on screen, the skin is laid out for the size
    it has then. */
class ProgramEditor::ShowWatcher : private juce::ComponentMovementWatcher
{
public:
    explicit ShowWatcher (ProgramEditor& e) : juce::ComponentMovementWatcher (&e), editor (e) {}

private:
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { layOutWhenShown(); }
    void componentVisibilityChanged() override { layOutWhenShown(); }

    void layOutWhenShown()
    {
        const bool showing = editor.isShowing();

        if (showing && ! wasShowing && editor.layoutManager != nullptr && editor.layoutManager->getHostComponent() == &editor)
        {
            if (auto* skinBody = editor.layoutManager->getBodyComponent())
                skinBody->setBounds (editor.getLocalBounds());

            editor.layoutManager->updateLayout (false);
        }

        wasShowing = showing;
    }

    ProgramEditor& editor;
    bool wasShowing = false;
};

/** The skin's body: a plain component under the behaviour name "body". */
class ProgramEditor::Body : public juce::Component
{
public:
    Body() { setName ("body"); }
};

/** What the activity watcher reads: the recorder and the session's decks and pads. */
struct ActivityEnvironment : ActivityWatcher::Environment
{
    bool isRecording() override
    {
        auto* recorder = velqa::MixRecorder::getRegistered();
        return recorder != nullptr && recorder->isRecording();
    }

    bool isCapturing() override { return false; }
    int getPlayerCount() override { return velqa::getPlayerCount(); }

    bool isPlayerIdle (int player) override
    {
        auto* deck = velqa::getPlayer (player);
        return deck == nullptr || deck->isIdle();
    }

    int getSamplerCount() override { return velqa::getSamplerCount(); }
    int getSamplerSlotCount (int sampler) override { return velqa::getSamplerSlotCount (sampler); }

    bool isSamplePlayerIdle (int sampler, int slot) override
    {
        auto* pad = velqa::getSamplePlayer (sampler, slot);
        return pad == nullptr || pad->isIdle();
    }

    // The recorder runs the open collection's history commands.
    void beginHistory (bool recording) override
    {
        if (auto* recorder = velqa::Recorder::getInstance())
            recorder->startHistorySession (recording);
    }

    void endHistory() override
    {
        if (auto* recorder = velqa::Recorder::getInstance())
            recorder->endHistorySession();
    }
};

ProgramEditor::DeskDataSources::DeskDataSources()
{
    // The desk's own lists, for the skin widgets that show them.
    if (auto* store = program::getSettingsManager())
        velqa::DataSourceRegistrar::getInstance (store, maquillage::DataSourceRegistry::getInstance());
}

ProgramEditor::DeskDataSources::~DeskDataSources()
{
    velqa::DataSourceRegistrar::deleteInstance();
}

const juce::StringArray& ProgramEditor::getStepLog()
{
    return stepLog();
}

void ProgramEditor::clearStepLog()
{
    stepLog().clear();
}

void ProgramEditor::setActivityEnvironment (ActivityWatcher::Environment* environment)
{
    replacedActivityEnvironment() = environment;
}

void ProgramEditor::setStepHook (std::function<void (const juce::String&)> hook)
{
    stepHook() = std::move (hook);
}

//==============================================================================
ProgramEditor::ProgramEditor (BrelvoxProgram& owner, juce::DocumentWindow* window, vice::KioskController* kiosk)
    : program (owner),
      mainWindow (window),
      programEditor (window != nullptr),
      kioskController (kiosk),
      collectionListener (std::make_unique<CollectionListener>())
{
    try
    {
        build();
    }
    catch (...)
    {
        // Whatever the steps made goes again, as at the end; the jobs were resumed already.
        tearDown();
        throw;
    }
}

void ProgramEditor::build()
{
    JobSuspension suspension (program.getTaskManager());
    step ("jobs suspended");
    auto* store = program::getSettingsManager();
    auto* centre = program.getControlCenter();

    // Default style and the desk's data sources (made before the members above).
    step ("default style and data sources");

    lookAndFeel = std::make_unique<velqa::VelqaLookAndFeel>();

    // The session desk, unless the caller made the session's decks already.
    if (store != nullptr && velqa::getPlayerCount() == 0)
        sessionDesk = velqa::createSessionComponent (this, *store);

    step ("look and feel, session desk");

    // The toolbar registers the digital clock with the skin.
    layoutManager = maquillage::LayoutManager::getInstance();

    if (store != nullptr && layoutManager != nullptr)
        toolbar = std::make_unique<Toolbar> (*store, *layoutManager);

    step ("toolbar");

    // The collection side makes the decks' commands through these (menus, keys, controls).
    if (auto* factory = vmod::getAnalysisCommandFactory())
        factory->install ([] (const stuff::Uri& rows, int options) { return velqa::createAnalysisCommand (rows, options); });

    if (auto* factory = vmod::getCancelAnalysisCommandFactory())
        factory->install ([] (const stuff::Uri& rows) { return velqa::createCancelAnalysisCommand (rows); });

    if (auto* factory = vmod::getLoadPlayerCommandFactory())
        factory->install ([] (const stuff::Uri& node, int deck, std::uint8_t force, std::uint8_t audio, std::uint8_t video)
                          { return velqa::createLoadPlayerCommand (node, deck, force != 0, audio != 0, video != 0); });

    if (auto* factory = vmod::getLoadSamplerCommandFactory())
        factory->install ([] (const stuff::Uri& rows, int sampler, int pad) { return velqa::createLoadSamplerCommand (rows, sampler, pad); });

    if (auto* factory = vmod::getLoadSampleBankCommandFactory())
        factory->install ([] (const stuff::Uri& bank, int sampler) { return velqa::createLoadSampleBankCommand (bank, sampler); });

    step ("factory holders");

    // The chain of controllables: collection panel, tool dock, tracks rack, session desk, editor.
    auto* rack = vmod::TracksRackBrowsableContainer::getInstance();

    if (rack != nullptr && sessionDesk != nullptr)
    {
        rack->setNextControllable (sessionDesk);

        if (centre != nullptr)
            centre->registerControls (*rack);
    }

    // The dock drives the preview player of the session the editor built.
    if (auto* preview = sessionDesk != nullptr ? velqa::getPreviewPlayer() : nullptr)
    {
        toolDock = std::make_unique<ToolDock> (preview, store);
        toolDock->setNextControllable (rack);

        if (centre != nullptr)
            centre->registerControls (*toolDock);
    }

    step ("tracks rack and tool dock");

    // The tablet browses the open collection; its previews play in the dock's preview player.
    webCollection = std::make_unique<velqa::WebCollection> (getCollectionInput());
    webCollection->setDataFolder (program.getDataFolder());
    if (toolDock != nullptr)
        toolDock->previewInput.connectTo (webCollection->previewRows, true);

    step ("web collection");

    collectionPanel = std::make_unique<vmod::CollectionComponent> (store);
    collectionPanel->setTaskManager (program.getTaskManager());
    collectionPanel->setNextControllable (toolDock != nullptr ? static_cast<control::Controllable*> (toolDock.get()) : rack);
    collectionPanel->setToolDock (toolDock.get());

    if (centre != nullptr)
        centre->registerControls (*collectionPanel);

    if (auto* collectionInput = getCollectionInput())
        collectionPanel->getCollectionPort().connectTo (*collectionInput, true);

    step ("collection panel");

    // Told at once when a collection is open already, so its work is bound before any view asks.
    if (auto* collectionInput = getCollectionInput())
        collectionListener->getCollectionPort().connectTo (*collectionInput, true);

    // A recording that ends adds its files to the open collection, under its session's history.
    recorderLink = std::make_unique<RecorderCollectionLink> (collectionPanel->getHistoryListener(), program.getTaskManager(),
                                                             velqa::Recorder::getInstance());

    if (auto* collectionInput = getCollectionInput())
        recorderLink->getCollectionPort().connectTo (*collectionInput, true);

    step ("collection input");

    // A switch of collection asks first while the desk's decks A or B are in use.
    vmod::setDeckPlayersFunction ([]
    {
        std::vector<vmod::Player*> decks;
        for (int deck = 0; deck < velqa::getPlayerCount(); ++deck)
            decks.push_back (velqa::getPlayer (deck));
        return decks;
    });

    if (store != nullptr)
    {
        if (auto* recent = store->getRecentSessions())
        {
            vmod::setRecentCollections (recent);
            vmod::openStartupCollection();
        }

        // The desk's automatic crossfade (made with the desk, which deletes it).
        if (sessionDesk != nullptr)
            velqa::AutoCrossFader::getInstance (store);
    }

    step ("collection listener, recent collection, auto crossfader");

    // The skin keeps its sources' states and its scripts' values in the program's settings.
    if (layoutManager != nullptr)
    {
        if (mainWindow != nullptr)
            layoutManager->initialise (this, store, velqa::BrelvoxSettingsProvider::maquillageInternalSettings,
                                       velqa::BrelvoxSettingsProvider::maquillageDataSourcesSettings, false, true);
        else
            layoutManager->attachSettings (store, velqa::BrelvoxSettingsProvider::maquillageDataSourcesSettings,
                                           velqa::BrelvoxSettingsProvider::maquillageInternalSettings);

        layoutManager->setLookAndFeel (lookAndFeel.get());

        // Bound skin controls show the control centre's current value as they are built; the
        // centre may not exist yet, or any more, when a skin is loaded.
        layoutManager->controlValueReader = [] (const control::ControlAddress& address, control::ControlValue& value)
        {
            auto* c = program::getControlCenter();
            return c != nullptr && c->getValue (address, value);
        };
    }

    step ("layout manager");

    if (store != nullptr)
        velqa::MaquillageLayoutSettings::getInstance (store);

    step ("layout settings");

    body = std::make_unique<Body>();

    if (layoutManager != nullptr)
    {
        layoutManager->registerNativeComponent (body.get(), "body");
        layoutManager->registerNativeComponent (collectionPanel.get(), "centerCollectionZone");
        layoutManager->registerNativeComponent (&collectionPanel->getNodeDockView(), "nodeDock");
        collectionPanel->setCollectionViewCondition ([manager = layoutManager] { return manager->evaluateCondition ("isCollectionView();"); });
    }

    step ("body and collection panel registered");

    if (layoutManager != nullptr && mainWindow != nullptr)
    {
        LayoutSuspension updates (layoutManager);
        layoutManager->build (std::make_unique<SkinBinaryData>(), true, true, true);
        skinRoot = layoutManager->getBodyComponent();
        dumpLayoutSoon();
    }

    step ("skin loaded");

    applyLookAndFeelToSkin();
    step ("look and feel given to the skin");

    if (mainWindow != nullptr && store != nullptr && store->hasProperty (program::ProgramSettingsProvider::mainWindowKioskMode)
        && store->getProperty (program::ProgramSettingsProvider::mainWindowKioskMode).getBool())
        runScript ("toggleComponentState('fullscreen', true);");

    step ("kiosk mode");

    if (mainWindow != nullptr)
        if (auto* about = program.createAboutWindow())
        {
            aboutWindow = about;
            // Put on the desktop only while it shows: a window's peer keeps a frame timer running
            // (100 times a second on a screen that gives no rate) even while hidden.
            about->setVisible (false);
            if (about->isOnDesktop())
                about->removeFromDesktop();
            juce::Desktop::getInstance().addGlobalMouseListener (about);
        }

    step ("about window");

    if (mainWindow != nullptr)
        dragTrailWatcher = std::make_unique<vice::DragTrailWatcher>();

    if (skinRoot != nullptr)
    {
        skinRoot->setColour (0x1001B00, velqa::getPaletteColour0());
        skinRoot->setColour (0x1001C00, velqa::getPaletteColour2());
        skinRoot->setColour (0x1001C10, velqa::getPaletteColour2());
    }

    step ("skin colours");

    if (mainWindow != nullptr)
        createTooltipWindow();

    step ("tooltip window");

    // Every named command is also a control of the "app" space.
    juce::Array<juce::CommandID> commands;
    getAllCommands (commands);

    for (auto id : commands)
    {
        juce::ApplicationCommandInfo info (id);
        getCommandInfo (id, info);

        if (info.shortName.isNotEmpty())
            addApplicationCommand (info);
    }

    step ("command controls");

    if (centre != nullptr)
    {
        // The application's own commands (the quit among them) for the menus.
        if (auto* application = juce::JUCEApplication::getInstance())
            centre->getCommandManager().registerAllCommandsForTarget (application);

        centre->registerCommands (*this);
        centre->registerControls (*this);
    }

    step ("commands registered");

    if (store != nullptr)
        store->addListener (this);

    // The chain's first link leads the control centre: the keyboard's, the controllers' and the
    // menus' commands walk from the collection panel down to the editor.
    if (centre != nullptr)
        centre->setHead (getChainHead());

    step ("settings listener, first command target");

    // The window's own menu bar, drawn inside the window on this platform.
    if (mainWindow != nullptr)
    {
        menuBar = std::make_unique<BrelvoxMenuBar>();
        mainWindow->setMenuBar (menuBar.get());
    }

    if (sessionDesk != nullptr)
    {
        velqa::connectSessionAudio();
        velqa::prepareSessionLayout();
        velqa::activateNextSessionPlayer();
    }

    step ("session audio, layout, first deck");

    // The plug-ins' skin patches go in once the main window comes on screen.
    if (mainWindow != nullptr)
        if (auto* plugins = velqa::PluginManager::getInstance())
            plugins->setTopComponent (mainWindow.getComponent());

    if (layoutManager != nullptr && mainWindow != nullptr)
    {
        layoutManager->updateLayout (false);
        showWatcher = std::make_unique<ShowWatcher> (*this);
    }

    step ("layout updates resumed");

    suspension.resume();
    step ("jobs resumed");

    // Diagnostics beside the trace: the published control states, when asked for.
    if (const auto path = juce::SystemStats::getEnvironmentVariable ("ZINDO_CONTROL_LOG", {});
        centre != nullptr && path.isNotEmpty() && juce::File::isAbsolutePath (path))
        controlLog = std::make_unique<ControlLog> (*this, *centre, juce::File (path));

    activityEnvironment = std::make_unique<ActivityEnvironment>();
    auto* replaced = replacedActivityEnvironment();
    activityWatcher = std::make_unique<ActivityWatcher> (replaced != nullptr ? *replaced : *activityEnvironment);
    addActivityWatcher();
    step ("activity watcher");
}

ProgramEditor::~ProgramEditor()
{
    tearDown();
}

void ProgramEditor::tearDown()
{
    vmod::setRecentCollections (nullptr);
    vmod::setDeckPlayersFunction ({});

    if (mainWindow != nullptr && menuBar != nullptr)
        mainWindow->setMenuBar (nullptr);

    menuBar.reset();
    controlLog.reset();
    layoutDump.reset();
    showWatcher.reset();
    removeActivityWatcher();
    step ("activity watcher removed");

    if (preferencesWindow != nullptr)
    {
        preferencesWindow->removeChangeListener (this);
        delete preferencesWindow;
        preferencesWindow = nullptr;
    }

    step ("preferences window closed");

    if (auto* store = program::getSettingsManager())
        store->removeListener (this);

    if (auto* centre = program.getControlCenter())
    {
        if (centre->getHead() == getChainHead())
            centre->setHead (nullptr);
        else if (centre->getCommandManager().getFirstCommandTarget (0) == this)
            centre->getCommandManager().setFirstCommandTarget (nullptr);
    }

    step ("settings listener and first command target");

    if (layoutManager != nullptr)
    {
        layoutManager->unload (true, true, true);

        if (layoutManager->getHostComponent() == this)
            layoutManager->setHostComponent (nullptr);
    }

    // The recorder lets go of the collection before the panel whose history it reads goes.
    recorderLink.reset();
    collectionListener.reset();

    if (collectionPanel != nullptr)
        collectionPanel->setToolDock (nullptr);

    collectionPanel.reset();
    // The tablet's server and deck actions go before the decks and the dock they load.
    if (toolDock != nullptr)
        toolDock->previewInput.disconnect();
    webCollection.reset();
    // The dock follows the session's preview player, which goes with the desk.
    toolDock.reset();

    if (auto* rack = vmod::TracksRackBrowsableContainer::getInstance())
        rack->setNextControllable (nullptr);

    step ("collection listener and panel deleted");

    // No deck command is made for a desk that goes next.
    if (auto* factory = vmod::getAnalysisCommandFactory())
        factory->install ({});
    if (auto* factory = vmod::getCancelAnalysisCommandFactory())
        factory->install ({});
    if (auto* factory = vmod::getLoadPlayerCommandFactory())
        factory->install ({});
    if (auto* factory = vmod::getLoadSamplerCommandFactory())
        factory->install ({});
    if (auto* factory = vmod::getLoadSampleBankCommandFactory())
        factory->install ({});

    velqa::MaquillageLayoutSettings::deleteInstance();
    step ("layout settings deleted");

    toolbar.reset();
    step ("toolbar deleted");

    if (sessionDesk != nullptr)
    {
        velqa::deleteSessionComponent();
        sessionDesk = nullptr;
    }

    step ("session desk deleted");

    if (auto* plugins = velqa::PluginManager::getInstanceWithoutCreating();
        plugins != nullptr && plugins->getTopComponent() != nullptr && plugins->getTopComponent() == mainWindow.getComponent())
        plugins->setTopComponent (nullptr);

    tooltipWindow.reset();
    tooltipLookAndFeel.reset();
    dragTrailWatcher.reset();
    step ("tooltip window deleted");

    if (aboutWindow != nullptr)
        juce::Desktop::getInstance().removeGlobalMouseListener (aboutWindow.getComponent());

    if (layoutManager != nullptr)
    {
        layoutManager->setLookAndFeel (nullptr);
        layoutManager->detachSettings();
        layoutManager->controlValueReader = nullptr;
    }

    lookAndFeel.reset();
    body.reset();
    step ("look and feel and body deleted");

    if (programEditor)
    {
        remote_media::ServiceManager::deleteInstance();
        transcode::Manager::deleteInstance();
    }

    step ("online services deleted");
}

//==============================================================================
void ProgramEditor::settingsStoreLeaving (settings::SettingsManager& store)
{
    store.removeListener (this);

    if (toolbar != nullptr)
        toolbar->forgetSettingsStore (store);

    // The layout settings live on the store; they are made again with the next one.
    velqa::MaquillageLayoutSettings::deleteInstance();

    if (auto* mixer = getMixerPanel())
        mixer->forgetSettingsStore (store);

    if (auto* registrar = velqa::DataSourceRegistrar::getInstance())
        registrar->forgetSettingsStore (store);

    if (collectionPanel != nullptr)
        collectionPanel->forgetSettingsStore (store);
}

juce::Component& ProgramEditor::getBodyComponent() noexcept
{
    return *body;
}

velqa::MixerComponent* ProgramEditor::getMixerPanel() const noexcept
{
    return velqa::getMixerComponent();
}

void ProgramEditor::connectCollectionPanel()
{
    if (sessionDesk == nullptr || collectionPanel == nullptr)
        return;

    if (auto* autoPlay = collectionPanel->getAutoPlayController())
        velqa::connectSessionModules (*autoPlay, collectionPanel->getHistoryListener(), collectionPanel->getPrepareListener());
}

void ProgramEditor::handleUri (const juce::String& text)
{
    UriCommandHandler (program.getControlCenter(), layoutManager).handleUri (text);
}

void ProgramEditor::resized()
{
    if (layoutManager != nullptr && layoutManager->getHostComponent() == this)
        if (auto* skinBody = layoutManager->getBodyComponent())
            skinBody->setBounds (getLocalBounds());
}

//==============================================================================
namespace
{
/** The file drop targets among the showing components whose bounds hold the screen position,
    whatever their hit tests answer: the topmost first, each one's deeper targets before it. */
void collectFileDropTargets (juce::Component& component, juce::Point<int> screenPosition, std::vector<juce::Component*>& found)
{
    for (int i = component.getNumChildComponents(); --i >= 0;)
    {
        auto* child = component.getChildComponent (i);

        if (child->isShowing() && child->getScreenBounds().contains (screenPosition))
        {
            collectFileDropTargets (*child, screenPosition, found);

            if (dynamic_cast<juce::FileDragAndDropTarget*> (child) != nullptr)
                found.push_back (child);
        }
    }
}
} // namespace

std::vector<juce::Component*> ProgramEditor::findFileDropTargetsAt (juce::Point<int> position)
{
    std::vector<juce::Component*> found;
    collectFileDropTargets (*this, localPointToGlobal (position), found);
    return found;
}

juce::FileDragAndDropTarget* ProgramEditor::findFileDropTargetAt (juce::Point<int> position, const juce::StringArray& files)
{
    // The skin's own blocks are file targets too, most of them interested in nothing: the drop
    // goes to the first target under the point that wants the files (a deck's or a pad's zone,
    // a list), not merely to the deepest.
    for (auto* component : findFileDropTargetsAt (position))
        if (auto* target = dynamic_cast<juce::FileDragAndDropTarget*> (component); target->isInterestedInFileDrag (files))
            return target;

    return nullptr;
}

juce::String ProgramEditor::whyFilesAreRefusedAt (juce::Point<int> position, const juce::StringArray& files)
{
    for (auto* component : findFileDropTargetsAt (position))
        if (auto* zone = dynamic_cast<vice::DropZone*> (component))
            if (auto why = zone->whyFilesAreRefused (files); why.isNotEmpty())
                return why;

    return TRANS ("Nothing here takes files: drop them on a deck, a pad or the track list.");
}

bool ProgramEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return ! files.isEmpty();
}

void ProgramEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    auto* target = findFileDropTargetAt ({ x, y }, files);

    // A drop nothing takes is told, never lost without a word.
    if (target == nullptr)
    {
        vice::showDropRefusal (*this, { x, y }, whyFilesAreRefusedAt ({ x, y }, files));
        return;
    }

    auto* component = dynamic_cast<juce::Component*> (target);
    const auto local = component->getLocalPoint (this, juce::Point<int> (x, y));
    target->filesDropped (files, local.x, local.y);
}

//==============================================================================
void ProgramEditor::dumpLayoutSoon()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("ZINDO_LAYOUT_DUMP", {});

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    if (layoutDump == nullptr)
    {
        layoutDump = std::make_unique<LayoutDump> (*this, juce::File (path));

        if (controlLog != nullptr && controlLog->isPaused())
            layoutDump->setPaused (true);
    }

    layoutDump->skinLoaded();
}

control::Controllable* ProgramEditor::getChainHead() noexcept
{
    if (collectionPanel != nullptr)
        return collectionPanel.get();

    return this;
}

void ProgramEditor::runScript (const juce::String& script)
{
    if (layoutManager != nullptr)
        layoutManager->executeScript (script);
}

juce::String ProgramEditor::evaluate (const juce::String& script)
{
    return layoutManager != nullptr ? layoutManager->executeScript (script) : juce::String();
}

bool ProgramEditor::askSkin (const juce::String& condition)
{
    return layoutManager != nullptr && layoutManager->evaluateCondition (condition);
}

int ProgramEditor::layoutFlags() const
{
    auto* settings = velqa::MaquillageLayoutSettings::getInstanceWithoutCreating();
    return settings != nullptr ? settings->getFlags() : velqa::MaquillageLayoutSettings::defaultFlags;
}

void ProgramEditor::updateLayoutFlag (int bit)
{
    if (auto* settings = velqa::MaquillageLayoutSettings::getInstanceWithoutCreating())
        settings->updateFlag (bit);
}

int ProgramEditor::readInt (int key) const
{
    auto* store = program::getSettingsManager();
    return store != nullptr && store->hasProperty (key) ? store->getProperty (key).getInt() : 0;
}

bool ProgramEditor::readBool (int key) const
{
    return getBoolSetting (key);
}

void ProgramEditor::applyLookAndFeelToSkin()
{
    if (layoutManager == nullptr)
        return;

    for (const auto* id : { "toolbar", "hud", "fxLine", "session" })
        if (auto* component = layoutManager->getComponentById (id))
            component->setLookAndFeel (lookAndFeel.get());
}

void ProgramEditor::createTooltipWindow()
{
    tooltipLookAndFeel = std::make_unique<velqa::VelqaLookAndFeel>();
    // The main window's own tooltip window stays silent while this one lives: one tip on screen.
    tooltipWindow = std::make_unique<TranslatingTooltipWindow> (nullptr, tooltipDelayMs);
    TranslatingTooltipWindow::setTipsShown (true);
    tooltipWindow->setLookAndFeel (tooltipLookAndFeel.get());
}

void ProgramEditor::addActivityWatcher()
{
    for (int deck = 0; deck < velqa::getPlayerCount(); ++deck)
        if (auto* player = velqa::getPlayer (deck))
            player->addListener (activityWatcher.get());

    for (int sampler = 0; sampler < velqa::getSamplerCount(); ++sampler)
        for (int slot = 0; slot < velqa::getSamplerSlotCount (sampler); ++slot)
            if (auto* pad = velqa::getSamplePlayer (sampler, slot))
                pad->addListener (activityWatcher.get());
}

void ProgramEditor::removeActivityWatcher()
{
    if (activityWatcher == nullptr)
        return;

    for (int deck = 0; deck < velqa::getPlayerCount(); ++deck)
        if (auto* player = velqa::getPlayer (deck))
            player->removeListener (activityWatcher.get());

    for (int sampler = 0; sampler < velqa::getSamplerCount(); ++sampler)
        for (int slot = 0; slot < velqa::getSamplerSlotCount (sampler); ++slot)
            if (auto* pad = velqa::getSamplePlayer (sampler, slot))
                pad->removeListener (activityWatcher.get());

    activityWatcher.reset();
}

//==============================================================================
void ProgramEditor::settingChanged (settings::SettingsManager* manager, int key)
{
    if (manager == nullptr || ! manager->hasProperty (key))
        return;

    const auto value = manager->getProperty (key);

    if (key == velqa::BrelvoxSettingsProvider::routingMode)
    {
        routingFlag = value.getInt() == 3 || value.getInt() == 4;
    }
    else if (key == velqa::BrelvoxSettingsProvider::syncLink)
    {
        const juce::String text = value.getBool() ? juce::String ("true") : evaluate ("areDecksCDVisible();");
        runScript ("setComponentsVisibility('masterButton', " + (text == "true" ? juce::String ("true") : juce::String ("false"))
                   + ", 2);");
    }
    else if (key == velqa::BrelvoxSettingsProvider::playerCEnabled || key == velqa::BrelvoxSettingsProvider::playerDEnabled)
    {
        (key == velqa::BrelvoxSettingsProvider::playerCEnabled ? lineCShowsDeck : lineDShowsDeck) = value.getBool();

        if (auto* plugins = velqa::PluginManager::getInstanceWithoutCreating())
            plugins->setSamplerLines (! lineCShowsDeck, ! lineDShowsDeck);
    }
    else if (key == showTooltipsSetting)
    {
        if (value.getBool())
        {
            if (tooltipWindow == nullptr)
                createTooltipWindow();
        }
        else
        {
            tooltipWindow.reset();
            tooltipLookAndFeel.reset();
            TranslatingTooltipWindow::setTipsShown (false);
        }
    }
}

//==============================================================================
juce::ApplicationCommandTarget* ProgramEditor::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void ProgramEditor::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray (getDeclaredCommands());
}

juce::Array<juce::CommandID> ProgramEditor::getDeclaredCommands()
{
    juce::Array<juce::CommandID> commands;

    for (juce::CommandID id : { 0x20020, 0x20021, 0x20022, 0x20024, 0x20025, 0x20026, 0x20027, 0x20028 })
        commands.add (id);

    for (int n = 0; n < 8; ++n)
        commands.add (openRecentCollection + n);

    for (juce::CommandID id : { 0x20010, 0x20011, 0x20012, 0x20013, 0x20014, 0x20040, 0x20041, 0x20042, 0x20081, 0x20082, 0x20050,
                                0x20051, 0x20057, 0x20058, 0x20059, 0x2005A, 0x20052, 0x20056, 0x20060, 0x20061, 0x20083, 0x20084,
                                0x20085, 0x20086, 0x20087, 0x20099, 0x20053, 0x20054, 0x20055 })
        commands.add (id);

    return commands;
}

void ProgramEditor::describeCommand (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    if (commandId >= openRecentCollection && commandId < openRecentCollection + 8)
    {
        info.setInfo ("OpenRecentCollection", "Open recent " + juce::String (commandId - openRecentCollection), "General", 0x48);
        return;
    }

    for (const auto& row : commandRows)
        if (row.id == commandId)
        {
            juce::String description = row.translated ? juce::translate (row.description) : juce::String (row.description);

            if (auto* argument = argumentOf (commandId))
                description = description.replace ("%s", argument);

            if (row.ellipsis)
                description << "...";

            info.setInfo (row.shortName, description, row.category, row.flags);
            return;
        }

    info.flags = juce::ApplicationCommandInfo::hiddenFromKeyEditor;
}

void ProgramEditor::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    describeCommand (commandId, info);

    const int flags = layoutFlags();
    const bool quad = velqa::readSettingFlag();
    const bool expanded = (flags & collectionExpanded) != 0;

    switch (commandId)
    {
        case showVeridorozor:
            info.setTicked ((flags & hudHidden) == 0);
            info.setActive (! expanded || readBool (velqa::BrelvoxSettingsProvider::keepBeatMatcherInCollectionView));
            break;
        case showFxs:
            info.setTicked ((flags & fxLineHidden) == 0);
            info.setActive (! expanded);
            break;
        case expandCollapseCollection: info.setTicked (expanded); break;
        case toggleNumberOfDecks:
        case enterDualDecksMode: info.setTicked (quad); break;
        case enterQuadDecksMode: info.setTicked (! quad); break;
        case showABLocators:
            info.setTicked ((flags & abLocatorsExtended) != 0);
            info.setActive (! expanded);
            break;
        case showCDLocators:
            info.setTicked ((flags & cdLocatorsExtended) != 0);
            info.setActive (! expanded);
            break;
        case showABCovers:
            info.setTicked ((flags & abCoversShown) != 0);
            info.setActive (! expanded);
            break;
        case showCDCovers:
            info.setTicked ((flags & cdCoversShown) != 0);
            info.setActive (! expanded);
            break;
        default: break;
    }

    // The deck-mode buttons invoke these one after another: a menu bar that flashed the title of
    // the menu holding each would build every menu (and describe every device's controls) for
    // each, on the click's way through the message thread.
    if (commandId == enterQuadDecksMode || commandId == switchSamplerPlayerC || commandId == switchSamplerPlayerD)
        info.flags |= juce::ApplicationCommandInfo::dontTriggerVisualFeedback;
}

void ProgramEditor::commandInfoFilled (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    getCommandInfo (commandId, info);
}

bool ProgramEditor::perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation)
{
    const auto id = invocation.commandID;
    auto* store = program::getSettingsManager();

    // Going back to two decks asks the desk first (decks C and D may be playing).
    // The desk's relayouts the switch asks for run once, when it is done.
    const auto setDeckMode = [this] (int mode)
    {
        std::optional<maquillage::LayoutManager::DeferredLayout> relayout;

        if (layoutManager != nullptr)
            relayout.emplace (*layoutManager);

        velqa::writeSettingFlag (mode == 1);
    };

    if (id >= openRecentCollection && id < openRecentCollection + 8)
    {
        vmod::CollectionFiles::openRecentCollection (id - openRecentCollection);
        return true;
    }

    switch (id)
    {
        case importFile: vmod::CollectionFiles::importFiles(); return true;
        case importDirectory: vmod::CollectionFiles::importDirectories(); return true;
        case importPlaylist: vmod::CollectionFiles::importPlaylist(); return true;
        case importXmlCollection: vmod::CollectionFiles::importLibrary(); return true;
        case exportXmlCollection: vmod::CollectionFiles::exportRekordboxXml(); return true;
        case newCollection: vmod::CollectionFiles::newCollection(); return true;
        case openCollection: vmod::CollectionFiles::openCollection(); return true;
        case saveCollectionAs: vmod::CollectionFiles::saveCollectionAs(); return true;
        case optimizeCollection:
            if (auto* collectionInput = getCollectionInput())
                if (auto collection = collectionInput->getValue())
                    collection->optimize();
            return true;
        case resolveAllMissingTracks: vmod::CollectionFiles::resolveAllMissingTracks(); return true;
        case backupCollection: vmod::CollectionFiles::backup(); return true;
        case restoreCollection: vmod::CollectionFiles::restore(); return true;
        case checkCollection: vmod::CollectionFiles::checkCollection(); return true;
        case preferences: showPreferences (true, {}); return true;
        case pluginPreferences: showPreferences (false, "Video"); return true;
        case closePreferences:
            if (preferencesWindow != nullptr)
                preferencesWindow->closeButtonPressed();
            return true;
        case showVeridorozor:
            runScript ((layoutFlags() & hudHidden) != 0 ? "setShouldDisplayHud(true);" : "setShouldDisplayHud(false);");
            updateLayoutFlag (hudHidden);
            return true;
        case showFxs:
            runScript ("toggleFxLine();");
            updateLayoutFlag (fxLineHidden);
            return true;
        case expandCollapseCollection:
        {
            runScript ("browseCollection();");
            updateLayoutFlag (collectionExpanded);

            if (auto* centre = program.getControlCenter())
            {
                control::ControlAddress address (vmod::CollectionComponent::trackerFamily, 1, 0,
                                                 vmod::CollectionComponent::expandCollapseCollection);
                centre->publishState (control::ControlState (address, control::ControlValue::makeLogic ((layoutFlags() & collectionExpanded) != 0)));
            }

            return true;
        }
        case toggleNumberOfDecks: setDeckMode (velqa::readSettingFlag() ? 0 : 1); return true;
        case enterDualDecksMode:
            if (velqa::readSettingFlag())
                setDeckMode (0);
            return true;
        case enterQuadDecksMode:
            if (! velqa::readSettingFlag())
                setDeckMode (1);
            return true;
        case fullScreen:
            if (mainWindow != nullptr)
            {
                mainWindow->setFullScreen (! mainWindow->isFullScreen());
                runScript (mainWindow->isFullScreen() ? "toggleComponentState('fullscreen', true);"
                                                      : "toggleComponentState('fullscreen', false);");
            }
            return true;
        case showABLocators:
            runScript ("toggleLocators(true);");
            updateLayoutFlag (abLocatorsExtended);
            return true;
        case showCDLocators:
            runScript ("toggleLocators(false);");
            updateLayoutFlag (cdLocatorsExtended);
            return true;
        case showABCovers:
            runScript ("toggleCovers(true);");
            updateLayoutFlag (abCoversShown);
            return true;
        case showCDCovers:
            runScript ("toggleCovers(false);");
            updateLayoutFlag (cdCoversShown);
            return true;
        case switchSamplerPlayerC: switchLine (0); return true;
        case switchSamplerPlayerD: switchLine (1); return true;
        case downloadRemoteIphone:
        case downloadRemoteIpad:
        case userManual:
        case midiManuals: openWebAddress (id); return true;
        case about:
            if (aboutWindow != nullptr)
            {
                if (auto* window = dynamic_cast<juce::TopLevelWindow*> (aboutWindow.getComponent()); window != nullptr && ! window->isOnDesktop())
                    window->addToDesktop();
                aboutWindow->toFront (false);
                aboutWindow->setVisible (true);
                aboutWindow->setCentrePosition (isShowing() ? getScreenBounds().getCentre() : aboutWindow->getBounds().getCentre());
            }
            return true;
        case rekordboxSyncTutorial: vmod::CollectionFiles::showRekordboxExportTutorial(); return true;
        case hidTutorial:
            if (store != nullptr)
                velqa::showHidTutorialIfEnabled (*store, program.getControlCenter());
            return true;
        case reloadLayoutAndStyle: reloadSkin(); return true;
        case togglePlugin:
            if (store != nullptr)
                store->setProperty (activateVideoSetting, settings::PropertyValue (! readBool (activateVideoSetting)), true);
            return true;
        default: return false;
    }
}

void ProgramEditor::openWebAddress (juce::CommandID commandId)
{
    const char* address = commandId == downloadRemoteIphone ? remoteIphoneAddress
                        : commandId == downloadRemoteIpad   ? remoteIpadAddress
                        : commandId == userManual           ? userManualAddress
                                                            : midiManualsAddress;
    core::openWebAddress (address);
}

//==============================================================================
void ProgramEditor::showPreferences (bool toggle, const juce::String& page)
{
    if (preferencesWindow != nullptr && toggle)
    {
        if (preferencesWindow->isVisible())
        {
            preferencesWindow->setVisible (false);
            runScript ("toggleComponentState('preferences', false);");
        }
        else
        {
            preferencesWindow->setVisible (true);
            preferencesWindow->toFront (true);
            runScript ("toggleComponentState('preferences', true);");
        }

        return;
    }

    if (preferencesWindow == nullptr)
    {
        preferencesWindow = new PreferencesWindow (program::getSettingsManager());
        preferencesWindow->addChangeListener (this);

        // The keyboard mapping hears the keys pressed in the preferences as well, as in the main
        // window: Ctrl+comma closes them where the focus is.
        if (auto* keys = getKeyboardListener())
            preferencesWindow->addKeyListener (keys);
    }

    if (page.isEmpty())
        runScript ("toggleComponentState('preferences', true);");

    preferencesWindow->setVisible (true);
    preferencesWindow->toFront (true);

    if (page.isNotEmpty())
    {
        preferencesWindow->showPage (page);
        runScript ("toggleComponentState('preferences', true);");
    }
}

juce::KeyListener* ProgramEditor::getKeyboardListener()
{
    if (auto* centre = program.getControlCenter())
        if (auto mapping = centre->getControllerMapping (control::ControllerMapping::keyboardKind, 0))
            if (auto* keyboard = dynamic_cast<velqa::KeyboardControllerMapping*> (mapping.get()))
                return &keyboard->getKeyListener();
    return nullptr;
}

void ProgramEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (preferencesWindow != nullptr && source == preferencesWindow)
        forgetPreferencesWindow();
}

void ProgramEditor::forgetPreferencesWindow()
{
    preferencesWindow->removeChangeListener (this);

    if (auto* keys = getKeyboardListener())
        preferencesWindow->removeKeyListener (keys);

    runScript ("toggleComponentState('preferences', false);");
    // The window deletes itself once its listeners heard of its closing.
    preferencesWindow = nullptr;
}

//==============================================================================
void ProgramEditor::switchLine (int line)
{
    const juce::String letter = line == 0 ? "C" : "D";
    const bool deckShown = askSkin ("isComponentVisible('auxiliaryPlayerLine" + letter + "', 1)");
    const auto title = juce::translate ("Switch Player/Sampler %s").replace ("%s", letter);

    if (deckShown)
    {
        if (auto* deck = velqa::getPlayer (line + 2))
        {
            if (deck->isPlaying()
                && ! ask (lineSwitchQuestion(), title,
                          juce::translate ("Player %s is playing a track, are you sure you want to switch to Sampler?").replace ("%s", letter)))
                return;

            deck->unloadTrack();
        }
    }
    else if (auto* sampler = velqa::getSamplerComponent (line))
    {
        if (auto* bank = sampler->getBankBoxModel())
        {
            const auto samplerTitle = juce::translate ("Switch Sampler/Player %s").replace ("%s", letter);
            juce::String message;

            if (bank->hasUnsavedChanges())
                message = juce::translate ("Sampler %s has unsaved changes, are you sure you want to switch to Player?");
            else if (bank->getCurrentBankId() != 0xfffe)
                message = juce::translate ("Sampler %s has a bank loaded, are you sure you want to switch to Player?");

            if (message.isNotEmpty() && ! ask (lineSwitchQuestion(), samplerTitle, message.replace ("%s", letter)))
                return;

            bank->resetToNewBank();
        }
    }

    {
        // The line's relayouts run once, when the switch is done.
        std::optional<maquillage::LayoutManager::DeferredLayout> relayout;

        if (layoutManager != nullptr)
            relayout.emplace (*layoutManager);

        runScript (line == 0 ? "togglePlayerSampler(true)" : "togglePlayerSampler(false)");
    }

    if (auto* store = program::getSettingsManager())
        store->setProperty (line == 0 ? velqa::BrelvoxSettingsProvider::playerCEnabled : velqa::BrelvoxSettingsProvider::playerDEnabled,
                            settings::PropertyValue (! deckShown));
}

void ProgramEditor::reloadSkin()
{
    if (layoutManager == nullptr)
        return;

    {
        LayoutSuspension updates (layoutManager);
        auto* plugins = velqa::PluginManager::getInstanceWithoutCreating();

        if (plugins != nullptr)
            plugins->removeGuiPatches();

        layoutManager->reload();
        // The skin's build lets updates through again when it ends; the views coming back and
        // the zones' look are still held until the reload is done.
        layoutManager->setLayoutUpdatesSuspended (true);
        skinRoot = layoutManager->getBodyComponent();
        dumpLayoutSoon();

        if (plugins != nullptr)
            plugins->applyGuiPatches();

        applyLookAndFeelToSkin();
    }

    // What changed while the updates were held is laid out once.
    layoutManager->updateComponentLayout (nullptr, false);
}

//==============================================================================
void ProgramEditor::setQuitQuestion (QuitQuestion question)
{
    quitQuestion() = std::move (question);
}

void ProgramEditor::setLineSwitchQuestion (QuitQuestion question)
{
    lineSwitchQuestion() = std::move (question);
}

juce::String ProgramEditor::getQuitTitle()
{
    return juce::translate ("Quit ZINDO?").replace ("ZINDO", program::getProgramName());
}

juce::String ProgramEditor::describeRunningTasks (const juce::StringArray& taskLines)
{
    // Artwork comes back by itself at the next start; nobody needs to be told it stops.
    static const juce::StringArray silentKinds { "Track Artwork Retrieval", "Album Artwork Retrieval" };

    std::map<juce::String, int> counts;

    for (const auto& line : taskLines)
    {
        const auto kind = line.upToFirstOccurrenceOf (";", false, false);

        if (! silentKinds.contains (kind))
            ++counts[kind];
    }

    if (counts.empty())
        return {};

    juce::String message = juce::translate (counts.size() == 1 ? "Stop background task: " : "Stop background tasks: ");
    message << "\n";

    for (const auto& [kind, count] : counts)
        message << "(" << count << ") " << kind << " running.\n";

    return message;
}

bool ProgramEditor::requestQuit (bool force)
{
    if (quitInProgress)
        return false;

    quitInProgress = true;

    const bool allIdle = force || areAllPlayersIdle();
    // Artwork retrievals alone do not ask: they stop silently and resume at the next start.
    const auto runningTasks = describeRunningTasks (getRunningTaskLines());
    const bool quiet = allIdle && runningTasks.isEmpty();

    if (! force && (getBoolSetting (velqa::BrelvoxSettingsProvider::securityMode) || ! quiet))
    {
        if (! ask (quitQuestion(), getQuitTitle(), runningTasks))
        {
            quitInProgress = false;
            return false;
        }
    }

    if (getBoolSetting (tracks::TracksSettingsProvider::exportRekordboxAtShutdown))
        if (auto* collectionInput = getCollectionInput())
            vmod::exportRekordboxXml (*collectionInput);

    if (auto* centre = program.getControlCenter())
        centre->invokeDirectly (releaseEngineViewsCommand, false);

    showShutdownMessage (program, juce::Component::getLookAndFeel());

    auto* plugins = velqa::PluginManager::getInstance();

    if (plugins != nullptr)
        plugins->stopPlugins();

    if (auto* preview = velqa::getPreviewPlayer())
        preview->unload();

    // Each eject waits for the audio thread to let go of the deck's track.
    for (int deck = 0; deck < velqa::getPlayerCount(); ++deck)
        if (auto* player = velqa::getPlayer (deck))
            player->unloadTrack();

    // From here on the device thread no longer calls into the engine that the shutdown deletes.
    if (auto* audio = velqa::AudioIO::getInstanceWithoutCreating())
        audio->setCallback (nullptr);

    if (plugins != nullptr)
        plugins->unloadPlugins (true);

    if (layoutManager != nullptr)
        layoutManager->saveSettings();

    return true;
}

void ProgramEditor::prepareForClosing()
{
    if (layoutManager != nullptr)
        layoutManager->hideLayout (true, true, true);

    if (auto* plugins = velqa::PluginManager::getInstanceWithoutCreating())
        plugins->stopPlugins();

    for (auto* panel : std::vector<velqa::DevicePanel*> (velqa::DevicePanel::getRegisteredPanels()))
        panel->resetOutputs();

    if (auto* mixer = getMixerPanel())
        mixer->resetOutputs();
}

} // namespace brelvox
