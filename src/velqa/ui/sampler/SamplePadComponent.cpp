#include "velqa/ui/sampler/SamplePadComponent.h"

#include "lube/types/ObjectType.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "stuff/Command.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Rows.h"
#include "stuff/RowsWork.h"
#include "stuff/Uri.h"
#include "task/TaskManager.h"
#include "tracks-db/Collection.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks-db/SampleTracks.h"
#include "velqa/engine/player/DeckDropLoading.h"
#include "velqa/engine/player/MemoryTrack.h"
#include "velqa/engine/player/PartialTrack.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/sampler/SamplePlayerComponent.h"
#include "velqa/ui/sampler/StripView.h"
#include "vmod/CollectionInputPort.h"

namespace velqa
{

namespace
{
const char* const rollTexts[] = { "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32", "Full" };

stuff::Uri openCollectionUri()
{
    const auto& hooks = vmod::getCollectionInputHooks();
    auto* port = hooks.get != nullptr ? hooks.get() : nullptr;
    auto collection = port != nullptr ? port->getValue() : nullptr;
    return collection != nullptr ? collection->getRootUri() : stuff::Uri();
}

/** The row of the command's first target id in the node's rows, after the command ran well. */
core::Ref<tracks::Track> firstTargetTrack (stuff::Command& command, const stuff::Uri& node)
{
    auto result = command.execute();

    if (result == nullptr || result->getCode() != 0)
        return {};

    auto* move = dynamic_cast<stuff::MoveCommand*> (&command);

    if (move == nullptr || move->getTargetIds().isEmpty())
        return {};

    if (auto rows = stuff::findNodeRows (node); rows != nullptr)
        if (auto* track = dynamic_cast<tracks::Track*> (rows->getRowById (move->getTargetIds().getId (0))))
            return core::Ref<tracks::Track> (track);

    return {};
}

/** The open collection's import of the paths, the first imported row; null when it failed. */
core::Ref<tracks::Track> importFirst (const juce::StringArray& paths)
{
    const auto root = openCollectionUri();
    auto* provider = stuff::getNodeCommandProvider();

    if (paths.isEmpty() || root.isEmpty() || stuff::findNode (root) == nullptr || provider == nullptr)
        return {};

    std::optional<task::TaskManager::ScopedSuspend> suspended;

    if (auto* jobs = stuff::getWorkTaskManager())
        suspended.emplace (*jobs);

    if (auto command = provider->createCommand (root, paths))
        return firstTargetTrack (*command, root);

    return {};
}
} // namespace

//==============================================================================
/** Watches the editor and its parents: the first time it shows after a wish, it takes the
    keyboard. */
class NameEditor::ShowWatcher : public juce::ComponentMovementWatcher
{
public:
    explicit ShowWatcher (NameEditor& e) : juce::ComponentMovementWatcher (&e), editor (e) {}

    bool pending = false;

private:
    void componentVisibilityChanged() override
    {
        if (pending && editor.isShowing())
        {
            pending = false;
            editor.grabKeyboardFocus();
        }
    }

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}

    NameEditor& editor;
};

NameEditor::NameEditor (SamplePadComponent& owner) : juce::TextEditor ("NameEditor"), pad (owner), showWatcher (std::make_unique<ShowWatcher> (*this))
{
}

NameEditor::~NameEditor() = default;

void NameEditor::takeKeyboardWhenShown()
{
    showWatcher->pending = ! isShowing();

    if (isShowing())
        grabKeyboardFocus();
}

void NameEditor::forgetKeyboardWish() { showWatcher->pending = false; }

bool NameEditor::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        pad.commitName();
        return true;
    }

    if (key == juce::KeyPress::escapeKey)
    {
        pad.stopNameEdition();
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}

void NameEditor::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // The window's own loss of the keyboard (the menu that chose "Rename" closing, another window
    // in front) leaves no component focused: the name is still being typed when the window has
    // the keyboard again.
    if (focused == nullptr)
        return;

    // The window given the keyboard back takes it itself, not the part of it that had it: the
    // editor takes it again.
    if (cause == focusChangedDirectly && focused == getTopLevelComponent())
    {
        juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<NameEditor> (this)] {
            if (editor != nullptr && editor->isShowing())
                editor->grabKeyboardFocus();
        });
        return;
    }

    // The keyboard gone to another part of the program (a click, Tab) ends the edition.
    pad.stopNameEdition();
}

//==============================================================================
SamplePadComponent::Services& SamplePadComponent::services()
{
    static Services s { [] (int sampler, int pad) { return velqa::getSamplePlayer (sampler, pad); },
                        [] (SamplePlayer& p, const core::Ref<tracks::Track>& t) { return p.loadSample (t, false, false, nullptr); },
                        [] (SamplePlayer& p) { p.unloadSample (nullptr, false, false); } };
    return s;
}

SamplePadComponent::SamplePadComponent (SamplePlayer& samplePlayer, juce::Colour padColour, int index, SamplePlayerComponent* view)
    : juce::Button ("SamplePad"), player (samplePlayer), colour (padColour), padIndex (index), padView (view)
{
    // A click plays the pad and leaves the keyboard to the keyboard mapping.
    setWantsKeyboardFocus (false);
    strip = std::make_unique<StripView> (player, colour);
    addAndMakeVisible (*strip);
    title = std::make_unique<TitleMenu> (*this);
    addAndMakeVisible (*title);
    editor = std::make_unique<NameEditor> (*this);

    if (auto* layout = maquillage::LayoutManager::getInstance())
    {
        const auto prefix = "S" + juce::String (getSamplerNumber()) + "P" + juce::String (padIndex + 1);
        layout->registerNativeComponent (title.get(), prefix + "-PadTitle");
        layout->registerNativeComponent (editor.get(), prefix + "-PadEditor");
    }
}

SamplePadComponent::~SamplePadComponent()
{
    strip.reset();
    title.reset();
    editor.reset();
}

int SamplePadComponent::getSamplerNumber() const noexcept { return player.getSamplerCode() == 32 ? 2 : 1; }

juce::String SamplePadComponent::getDragDescription() const
{
    return "S" + juce::String (getSamplerNumber()) + "P" + juce::String (padIndex);
}

std::optional<std::pair<int, int>> SamplePadComponent::parseDragDescription (const juce::String& description)
{
    if (description.length() != 4 || description[0] != 'S' || description[2] != 'P'
        || ! juce::CharacterFunctions::isDigit (description[1]) || ! juce::CharacterFunctions::isDigit (description[3]))
        return std::nullopt;

    return std::pair { description[1] - '0', description[3] - '0' };
}

void SamplePadComponent::resized()
{
    strip->setBounds (getLocalBounds());
    title->setBounds (getLocalBounds().removeFromTop (18));
}

void SamplePadComponent::runScript (const juce::String& script) const
{
    if (auto* layout = maquillage::LayoutManager::getInstance())
        layout->executeScript (script);
}

//==============================================================================
void SamplePadComponent::startNameEdition()
{
    editor->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor->setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));
    editor->setText (title->getButtonText(), true);
    runScript ("togglePadNameEdition(" + juce::String (getSamplerNumber()) + ", " + juce::String (padIndex + 1) + ", true);");
    editor->takeKeyboardWhenShown();

    repaint();
}

void SamplePadComponent::stopNameEdition()
{
    editor->forgetKeyboardWish();
    runScript ("togglePadNameEdition(" + juce::String (getSamplerNumber()) + ", " + juce::String (padIndex + 1) + ", false);");
    repaint();
}

void SamplePadComponent::commitName()
{
    if (const auto& track = player.getLoadedTrack(); track != nullptr)
        if (track->setValue (tracks::TrackPropertyIds::name, lube::Value (editor->getText())))
            setTitle (editor->getText());

    stopNameEdition();
}

//==============================================================================
bool SamplePadComponent::isInterestedInDrop (const juce::String& dragKey) const
{
    auto* pool = stuff::DragAndDropDataPool::getInstance();
    const auto value = pool != nullptr ? pool->get (dragKey) : lube::Value();

    if (value.isUndefined())
    {
        const auto pad = parseDragDescription (dragKey);
        return pad.has_value() && (pad->first != getSamplerNumber() || pad->second != padIndex);
    }

    const auto uri = value.getObjectRef<stuff::Uri>();
    return uri != nullptr && ! uri->isEmpty() && uri->isValid() && stuff::findNode (*uri) != nullptr;
}

void SamplePadComponent::handleDrop (const juce::String& dragKey)
{
    handleDrop (dragKey, juce::ModifierKeys::currentModifiers.isCtrlDown());
}

void SamplePadComponent::handleDrop (const juce::String& dragKey, bool copy)
{
    if (player.isPlaying())
        return;

    auto* pool = stuff::DragAndDropDataPool::getInstance();
    const auto value = pool != nullptr ? pool->get (dragKey) : lube::Value();

    if (value.isUndefined())
    {
        const auto pad = parseDragDescription (dragKey);

        if (! pad.has_value() || (pad->first == getSamplerNumber() && pad->second == padIndex))
            return;

        // The named pad must exist before anything is done with it.
        auto* source = services().findPad ? services().findPad (pad->first - 1, pad->second) : nullptr;

        if (source == nullptr || source == &player || source->isPlaying())
            return;

        if (copy)
            copyFrom (*source);
        else
            swapWith (*source);

        title->repaint();
        return;
    }

    const auto uri = value.getObjectRef<stuff::Uri>();

    if (uri == nullptr || uri->isEmpty() || ! uri->isValid())
        return;

    core::Ref<tracks::Track> track;

    // A sample bank's entry is loaded as it is; any other row goes through the collection.
    if (auto* bank = dynamic_cast<tracks_db::SampleTracks*> (stuff::findNodeRows (*uri).get()))
    {
        if (auto selected = stuff::findRows (*uri, true); selected != nullptr && selected->getSize() > 0)
            track = dynamic_cast<tracks::Track*> (bank->getRowById (selected->getRow (0)->getId()));
    }
    else
    {
        track = deckdrops::dropForLoad (dragKey).track;
    }

    if (track != nullptr && player.getLoadedTrack() != track)
        load (player, track);
}

void SamplePadComponent::loadDroppedFiles (const juce::String& text)
{
    loadDroppedFiles (juce::StringArray::fromTokens (text, "|", ""));
}

bool SamplePadComponent::loadDroppedFiles (const juce::StringArray& dropped)
{
    if (player.isPlaying())
        return false;

    auto track = importFirst (droppedFilePaths (dropped));
    return track != nullptr && load (player, track);
}

namespace
{
// Only existing regular files reach the import, and only as paths.
bool isDroppable (const juce::String& path) { return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile(); }
} // namespace

juce::StringArray SamplePadComponent::droppedFilePaths (const juce::String& text)
{
    // A name may hold "|" itself: from each piece on, the shortest run of pieces that names an
    // existing file together is one path; a piece that starts no such run goes.
    const auto pieces = juce::StringArray::fromTokens (text, "|", "");
    juce::StringArray paths;

    for (int first = 0; first < pieces.size();)
    {
        juce::String joined;
        int taken = 0;

        for (int last = first; last < pieces.size() && taken == 0; ++last)
        {
            joined = last == first ? pieces[last] : joined + "|" + pieces[last];
            if (isDroppable (joined))
                taken = last - first + 1;
        }

        if (taken > 0)
            paths.add (juce::File (joined).getFullPathName());
        first += juce::jmax (1, taken);
    }

    return paths;
}

juce::StringArray SamplePadComponent::droppedFilePaths (const juce::StringArray& dropped)
{
    juce::StringArray paths;

    for (const auto& path : dropped)
        if (isDroppable (path))
            paths.add (juce::File (path).getFullPathName());

    return paths;
}

bool SamplePadComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return ! files.isEmpty() && ! player.isPlaying();
}

void SamplePadComponent::filesDropped (const juce::StringArray& files, int, int)
{
    loadDroppedFiles (files);
}

bool SamplePadComponent::load (SamplePlayer& target, const core::Ref<tracks::Track>& track) const
{
    return services().load && services().load (target, track);
}

void SamplePadComponent::unload (SamplePlayer& target) const
{
    if (target.getLoadedTrack() != nullptr && services().unload)
        services().unload (target);
}

void SamplePadComponent::swapWith (SamplePlayer& source)
{
    const auto mine = player.getLoadedTrack(), theirs = source.getLoadedTrack();

    if (mine != nullptr && theirs != nullptr)
    {
        load (player, theirs);
        load (source, mine);
    }
    else if (mine != nullptr)
    {
        unload (player);
        load (source, mine);
    }
    else if (theirs != nullptr)
    {
        unload (source);
        load (player, theirs);
    }
}

void SamplePadComponent::copyFrom (SamplePlayer& source)
{
    auto theirs = source.getLoadedTrack();

    if (theirs == nullptr)
    {
        unload (player);
        return;
    }

    if (auto* memory = dynamic_cast<MemoryTrack*> (theirs.get()); memory != nullptr && ! memory->hasFile() && ! memory->saveAsFile().isEmpty())
        return;

    if (auto* partial = dynamic_cast<PartialTrack*> (theirs.get()))
        partial->saveAsVirtualTrack();

    // The copy is a track of its own in the collection when the import gives one.
    const auto location = theirs->getValue (tracks::TrackPropertyIds::fullpath).toString();

    if (auto imported = importFirst ({ location }))
        load (player, imported);
    else
        load (player, theirs);
}

//==============================================================================
juce::PopupMenu SamplePadComponent::createMenu() const
{
    const bool synced = player.isSynced();
    const int warp = player.getWarpMode();
    juce::PopupMenu menu;
    menu.addItem (unloadItem, TRANS ("Unload Sample"));
    menu.addSeparator();
    menu.addSectionHeader (TRANS ("Pitch Mode"));
    const bool masterTempo = synced && warp == 1, speed = synced && warp == 0;
    menu.addItem (masterTempoItem, TRANS ("Master Tempo"), ! masterTempo, masterTempo);
    menu.addItem (speedItem, TRANS ("Speed"), ! speed, speed);
    menu.addItem (noPitchModeItem, TRANS ("None (disabled)"), synced, ! synced);
    menu.addSeparator();

    juce::PopupMenu rolls;
    rolls.addSectionHeader (TRANS ("Rolling Frequency"));

    for (int i = 0; i < 12; ++i)
        rolls.addItem (firstRollItem + i, rollTexts[i], true, player.getRollingFrequency() == i);

    menu.addSubMenu ("Rolling Frequency", rolls, player.getPlaybackMode() != 1);

    if (auto* memory = dynamic_cast<MemoryTrack*> (player.getLoadedTrack().get()); memory != nullptr && ! memory->hasFile())
    {
        menu.addSeparator();
        menu.addItem (saveToDiskItem, TRANS ("Save to disk"));
    }

    menu.addSeparator();
    menu.addItem (renameItem, TRANS ("Rename"));
    return menu;
}

void SamplePadComponent::menuChosen (int result)
{
    switch (result)
    {
        case unloadItem: player.unloadSample (nullptr, false, false); break;
        case masterTempoItem: player.setWarpMode (1); player.setSynced (true); break;
        case speedItem: player.setWarpMode (0); player.setSynced (true); break;
        case noPitchModeItem: player.setSynced (false); break;
        case saveToDiskItem:
            if (auto* memory = dynamic_cast<MemoryTrack*> (player.getLoadedTrack().get()))
                memory->saveAsFile();
            break;
        case renameItem: startNameEdition(); break;
        default:
            if (result >= firstRollItem && result < firstRollItem + 12)
                player.setRollingFrequency (result - firstRollItem);
            break;
    }
}

//==============================================================================
SamplePadComponent::TitleMenu::TitleMenu (SamplePadComponent& pad) : juce::Button ("TitleMenu"), owner (pad)
{
    owner.getSamplePlayer().addListener (this);
}

SamplePadComponent::TitleMenu::~TitleMenu() { owner.getSamplePlayer().removeListener (this); }

bool SamplePadComponent::TitleMenu::mayStartDrag() const { return ! owner.getSamplePlayer().isPlaying(); }

void SamplePadComponent::TitleMenu::playbackStateChanged (SamplePlayer*, int state, bool hasMedia)
{
    if (hasMedia)
        textColour = state == 0 ? juce::Colour (199, 199, 199) : juce::Colour (138, 138, 138);

    repaint();
}

void SamplePadComponent::TitleMenu::muteChanged (SamplePlayer*, bool isMuted)
{
    muted = isMuted;
    repaint();
}

void SamplePadComponent::TitleMenu::paintButton (juce::Graphics& g, bool over, bool down)
{
    if (owner.getSamplePlayer().getLoadedTrack() == nullptr)
        return;

    g.setColour (over || down ? juce::Colour (0xff555555) : textColour);
    g.setFont (juce::Font ("Arial", 13.0f, juce::Font::plain));
    // A name too long for the title ends in an ellipsis; the tooltip shows it whole.
    g.drawText (getButtonText(), getLocalBounds().withTrimmedRight (10), juce::Justification::centredLeft, true);

    if (muted)
        g.fillAll (juce::Colours::black.withAlpha (0.5f));
}

void SamplePadComponent::TitleMenu::mouseDown (const juce::MouseEvent&) { dragStarted = false; }

void SamplePadComponent::TitleMenu::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || ! mayStartDrag())
        return;

    dragStarted = true;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr)
        return;

    auto picture = owner.createComponentSnapshot (owner.getLocalBounds()).convertedToFormat (juce::Image::ARGB);
    picture.multiplyAllAlphas (0.8f);
    container->startDragging (owner.getDragDescription(), this, juce::ScaledImage (picture), true, nullptr, &e.source);
}

void SamplePadComponent::TitleMenu::mouseUp (const juce::MouseEvent& e)
{
    if (dragStarted || owner.getSamplePlayer().getLoadedTrack() == nullptr || ! getLocalBounds().contains (e.getPosition()))
        return;

    if (auto* view = owner.getPadView())
        view->makeActive();

    owner.createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                      [safe = juce::Component::SafePointer<SamplePadComponent> (&owner)] (int result) {
                                          if (safe != nullptr && result != 0)
                                              safe->menuChosen (result);
                                      });
}

} // namespace velqa
