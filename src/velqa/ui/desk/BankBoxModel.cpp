#include "velqa/ui/desk/BankBoxModel.h"

#include "maquillage/LayoutManager.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/Query.h"
#include "tracks-db/Collection.h"
#include "tracks-db/SampleTracks.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/CreateSampleBankCommand.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/player/MemoryTrack.h"
#include "velqa/engine/player/PartialTrack.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "vmod/CollectionInputPort.h"

#include <algorithm>

namespace velqa
{

/** Tells the model of one pad's sample and play-setting changes. */
struct BankBoxModel::PadWatch : SamplePlayerListener
{
    PadWatch (BankBoxModel& m, int p) : model (m), position (p) {}

    void sampleChanged (SamplePlayer*) override { model.padSampleChanged (position); }
    void positionChanged (SamplePlayer*, double) override {}
    void playbackStateChanged (SamplePlayer*, int, bool) override {}
    void pitchChanged (SamplePlayer*, float, double) override {}
    void warpModeChanged (SamplePlayer*, int) override { model.padSettingsChanged (position); }
    void loopActivated (SamplePlayer*) override {}
    void loopDeactivated (SamplePlayer*) override {}
    void activeLoopChanged (SamplePlayer*, Loop) override {}
    void bpmChanged (SamplePlayer*, double) override {}
    void playbackModeChanged (SamplePlayer*, int) override { model.padSettingsChanged (position); }
    void syncChanged (SamplePlayer*, bool) override { model.padSettingsChanged (position); }
    void rollingFrequencyChanged (SamplePlayer*, int) override { model.padSettingsChanged (position); }

    BankBoxModel& model;
    const int position;
};

namespace
{
juce::String bankItemText (int position, const juce::String& name)
{
    return (position < 10 ? "0" : "") + juce::String (position) + " - " + name;
}

juce::String newBankName (int id)
{
    switch (id)
    {
        case BankBoxModel::newHotSlicingBankId: return "New Hot Slicing Bank";
        case BankBoxModel::newHotChromaticBankId: return "New Hot Chromatic Bank";
        default: return "New Sample Bank";
    }
}

int hotStartModeOf (int id) { return id == BankBoxModel::newHotChromaticBankId ? 5 : id == BankBoxModel::newHotSlicingBankId ? 1 : 0; }
} // namespace

BankBoxModel::BankBoxModel (maquillage::StylableImageButtonComponent& box, juce::Button* save, int samplerBit,
                            BankBoxModelListener* modelListener, std::vector<SamplePlayer*> samplerPads)
    : selector (box),
      saveButton (save),
      bit (samplerBit),
      index (samplerBit == 32 ? 1 : 0),
      listener (modelListener),
      pads (std::move (samplerPads))
{
    padActions.load = [] (SamplePlayer& pad, const core::Ref<tracks::Track>& track) { return pad.loadSample (track, true, true, nullptr); };
    padActions.empty = [] (SamplePlayer& pad) { pad.unloadSample (nullptr, true, false); };

    selector.addListener (static_cast<maquillage::StylableImageButtonComponent::Listener*> (this));

    if (saveButton != nullptr)
        saveButton->addListener (this);

    for (size_t p = 0; p < pads.size(); ++p)
    {
        watches.push_back (std::make_unique<PadWatch> (*this, static_cast<int> (p)));

        if (pads[p] != nullptr)
            pads[p]->addListener (watches.back().get());
    }

    showSaveButton (false);
    rebuildList (false);

    if (const auto& hooks = vmod::getCollectionInputHooks(); hooks.get != nullptr)
        if (auto* port = hooks.get())
        {
            collectionPort = port;
            port->addListener (this);
            collectionChanged (port->getValue());
        }
}

BankBoxModel::~BankBoxModel()
{
    if (collectionPort != nullptr)
        if (const auto& hooks = vmod::getCollectionInputHooks(); hooks.get != nullptr && hooks.get() == collectionPort)
            collectionPort->removeListener (this);

    if (banks != nullptr)
        banks->removeListener (this);

    if (listenedRows != nullptr)
        listenedRows->removeListener (this);

    for (size_t p = 0; p < pads.size(); ++p)
        if (pads[p] != nullptr)
            pads[p]->removeListener (watches[p].get());

    if (saveButton != nullptr)
        saveButton->removeListener (this);
}

//==============================================================================
void BankBoxModel::setCollection (const core::Ref<tracks_db::Collection>& newCollection)
{
    if (collectionPort != nullptr)
    {
        if (const auto& hooks = vmod::getCollectionInputHooks(); hooks.get != nullptr && hooks.get() == collectionPort)
            collectionPort->removeListener (this);

        collectionPort = nullptr;
    }

    collectionChanged (newCollection);
}

void BankBoxModel::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == collectionPort && collectionPort != nullptr)
        if (auto* input = vmod::getCollectionInputHooks().get != nullptr ? vmod::getCollectionInputHooks().get() : nullptr; input == port)
            collectionChanged (input->getValue());
}

void BankBoxModel::collectionChanged (const core::Ref<tracks_db::Collection>& newCollection)
{
    listenToRows (currentId, false);

    if (banks != nullptr)
        banks->removeListener (this);

    banks = nullptr;
    collection = newCollection;
    auto root = collection != nullptr ? collection->getRootNode() : nullptr;
    banks = root != nullptr ? root->getChild ("SampleBanks") : nullptr;

    if (banks == nullptr)
    {
        rebuildList (false);
        return;
    }

    banks->addListener (this);
    currentId = newSampleBankId;
    selector.setSelectedId (newSampleBankId, true);
    showSaveButton (false);
    rebuildList (true);
}

//==============================================================================
void BankBoxModel::showSaveButton (bool shown)
{
    modified = shown;
    runScript ("toggleSaveButton(" + juce::String (getSamplerNumber()) + "," + (shown ? "1" : "0") + ")");
}

void BankBoxModel::runScript (const juce::String& script) const
{
    if (auto* layout = maquillage::LayoutManager::getInstance())
        layout->executeScript (script);
}

void BankBoxModel::rebuildList (bool notify)
{
    auto remembered = selector.getSelectedId();
    selector.clearItems (false);

    if (banks == nullptr)
        return;

    const auto mark = [this, remembered] (int id) { return modified && id == remembered ? juce::String (" *") : juce::String(); };

    if (modified)
    {
        selector.addItem (TRANS ("Cancel changes"), cancelChangesId);
        selector.addSeparator();
    }

    selector.addItem (TRANS ("New Sample Bank") + mark (newSampleBankId), newSampleBankId);
    selector.addItem (TRANS ("New Hot Bank"), newHotBankMenuId);
    selector.addItem (TRANS ("New Hot Slicing Bank") + mark (newHotSlicingBankId), newHotSlicingBankId, newHotBankMenuId);
    selector.addItem (TRANS ("New Hot Chromatic Bank") + mark (newHotChromaticBankId), newHotChromaticBankId, newHotBankMenuId);
    selector.addSeparator();

    banks->loadChildren();
    std::vector<core::Ref<stuff::Node>> children;

    for (int i = 0; i < banks->getNumChildren(); ++i)
        if (auto child = banks->getChildAt (i))
            children.push_back (child);

    std::stable_sort (children.begin(), children.end(),
                      [] (const auto& a, const auto& b) { return a->getName().compareIgnoreCase (b->getName()) < 0; });

    for (size_t i = 0; i < children.size(); ++i)
    {
        const auto id = static_cast<int> (children[i]->getId().getValue());
        selector.addItem (bankItemText (static_cast<int> (i) + 1, children[i]->getName()) + mark (id), id);
    }

    if (remembered == 0)
        remembered = newSampleBankId;

    selector.setSelectedId (remembered, ! notify);
}

void BankBoxModel::resetToNewBank()
{
    if (selector.getSelectedId() == newSampleBankId && selector.hasItem (cancelChangesId))
        selector.setSelectedId (cancelChangesId);
    else
        selector.setSelectedId (newSampleBankId);
}

void BankBoxModel::imageButtonSelectionChanged (maquillage::StylableImageButtonComponent* box)
{
    if (box != &selector)
        return;

    const auto id = selector.getSelectedId();

    if (id != 0 && id != newHotBankMenuId && (id != currentId || id == cancelChangesId))
        loadBank (id);
}

void BankBoxModel::buttonClicked (juce::Button* button)
{
    if (button == saveButton.getComponent())
        saveBank (selector.getSelectedId());
}

//==============================================================================
core::Ref<stuff::Node> BankBoxModel::findBank (int id) const
{
    if (banks == nullptr || isNewBankId (id) || id <= 0)
        return nullptr;

    banks->loadChildren();
    return banks->findChild (lube::Id (static_cast<std::uint64_t> (id)));
}

tracks_db::SampleTracks* BankBoxModel::rowsOf (int id) const
{
    auto bank = findBank (id);
    return bank != nullptr ? dynamic_cast<tracks_db::SampleTracks*> (bank->getRows().get()) : nullptr;
}

void BankBoxModel::listenToRows (int id, bool listen)
{
    if (listenedRows != nullptr)
    {
        listenedRows->removeListener (this);
        listenedRows = nullptr;
    }

    if (! listen)
        return;

    if (auto* rows = rowsOf (id))
    {
        listenedRows = rows;
        listenedRows->addListener (this);
    }
}

int BankBoxModel::getHolders (const stuff::Node& bank)
{
    lube::Value value;
    return bank.getProperty (holdersProperty, value) && ! value.isUndefined() ? value.toString().getIntValue() : 0;
}

void BankBoxModel::markHolder (int id, bool holds)
{
    auto bank = findBank (id);

    if (bank == nullptr)
        return;

    const int mine = 1 << index;
    const int before = getHolders (*bank);
    const int after = holds ? (before | mine) : (before & ~mine);

    if (after != before)
        bank->lube::DynamicPropertyContainer::setProperty (holdersProperty, lube::Value (after));
}

bool BankBoxModel::isRowOf (const tracks_db::SampleTracks& rows, const tracks::Track* track) const
{
    return track != nullptr && rows.findRow (track->getId()) == track;
}

bool BankBoxModel::loadPad (SamplePlayer& pad, const core::Ref<tracks::Track>& track)
{
    return padActions.load != nullptr && padActions.load (pad, track);
}

void BankBoxModel::emptyPad (SamplePlayer& pad)
{
    if (pad.getLoadedTrack() != nullptr && padActions.empty != nullptr)
        padActions.empty (pad);
}

void BankBoxModel::loadBank (int id)
{
    if (banks == nullptr)
        return;

    listenToRows (currentId, false);

    if (id == cancelChangesId)
        id = currentId;

    const juce::ScopedValueSetter<bool> busy (loading, true);

    if (isNewBankId (id))
    {
        for (auto* pad : pads)
            if (pad != nullptr)
                emptyPad (*pad);

        markHolder (currentId, false);

        if (listener != nullptr)
            listener->bankNotice (hotStartModeOf (id));
    }
    else
    {
        auto* rows = rowsOf (id);

        if (rows == nullptr)
            return;

        listenToRows (id, true);
        bool missing = false;

        for (int n = 1; n <= static_cast<int> (pads.size()); ++n)
        {
            auto* pad = pads[(size_t) n - 1];

            if (pad == nullptr)
                continue;

            core::Ref<tracks::Track> entry (dynamic_cast<tracks::Track*> (rows->findEntryOnPad (n)));
            const auto location = entry != nullptr ? entry->getValue (tracks::TrackPropertyIds::fullpath).toString() : juce::String();
            const bool present = entry != nullptr && tracks_db::isMediaFileAvailable (location) && juce::File (location).existsAsFile();

            if (present && loadPad (*pad, entry))
                continue;

            emptyPad (*pad);
            missing = missing || entry != nullptr;
        }

        if (missing)
        {
            if (showLoadingError)
                showLoadingError (TRANS ("Loading Error"), TRANS ("Sample(s) not found."));
            else
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Loading Error"),
                                                        TRANS ("Sample(s) not found."));
        }

        markHolder (currentId, false);
        markHolder (id, true);
    }

    loading = false;
    currentId = id;
    selector.setSelectedId (id, true);
    showSaveButton (false);
    rebuildList (false);
}

//==============================================================================
void BankBoxModel::saveBank (int id)
{
    if (banks == nullptr || collection == nullptr)
        return;

    const juce::ScopedValueSetter<bool> busy (saving, true);
    tracks_db::SampleTracks* rows = nullptr;

    if (isNewBankId (id) || id == cancelChangesId)
    {
        const int kind = id == cancelChangesId ? currentId : id;
        tracks::CreateSampleBankCommand create (collection->getRootNode()->getUri(), newBankName (isNewBankId (kind) ? kind : newSampleBankId));
        auto result = create.execute();

        if (result == nullptr || ! result->isOk())
            return;

        currentId = static_cast<int> (create.getCreatedId().getValue());
        rows = rowsOf (currentId);
        markHolder (currentId, true);
        rebuildList (false);
        selector.setSelectedId (currentId, true);
    }
    else
    {
        rows = rowsOf (id);
    }

    if (listener != nullptr)
        listener->bankNotice (0);

    if (rows == nullptr)
        return;

    listenToRows (currentId, false);
    padMap.clear();

    for (int p = 0; p < static_cast<int> (pads.size()); ++p)
        storePad (*rows, p);

    // The pads given up first, so that no row takes a pad another row still holds.
    for (const auto& [row, number] : padMap)
        if (number == 0)
            row->setValue (lube::Id (padIndexProperty), lube::Value (0));

    for (const auto& [row, number] : padMap)
        if (number != 0)
            row->setValue (lube::Id (padIndexProperty), lube::Value (number));

    padMap.clear();
    listenToRows (currentId, true);
    showSaveButton (false);
    rebuildList (false);
}

void BankBoxModel::storePad (tracks_db::SampleTracks& rows, int position)
{
    auto* pad = pads[(size_t) position];

    if (pad == nullptr)
        return;

    const int number = position + 1;
    auto* holder = rows.findEntryOnPad (number);
    const auto& track = pad->getLoadedTrack();

    if (track == nullptr)
    {
        if (holder != nullptr && padMap.count (holder) == 0)
            padMap[holder] = 0;
        return;
    }

    if (isRowOf (rows, track.get()))
    {
        if (holder != track.get())
        {
            if (holder != nullptr && padMap.count (holder) == 0)
                padMap[holder] = 0;

            padMap[track.get()] = number;
        }

        writePadProperties (*track, *pad);
        return;
    }

    if (holder != nullptr && padMap.count (holder) == 0)
        padMap[holder] = 0;

    // A sample recorded in memory, or a part of a track, is written to a file first: a bank
    // holds collection rows, and the sample gets its row with its file. A failed write leaves
    // the pad out of the bank.
    if (auto* memory = dynamic_cast<MemoryTrack*> (track.get()); memory != nullptr && ! memory->hasFile())
    {
        if (memory->saveAsFile().isNotEmpty() || ! memory->hasFile())
            return;
    }
    else if (auto* part = dynamic_cast<PartialTrack*> (track.get()); part != nullptr && ! part->isSaved())
    {
        part->saveAsVirtualTrack();

        if (! part->isSaved())
            return;
    }

    // Anything else comes into the bank as a copy of its collection row.
    const tracks::Track* source = track.get();

    if (auto* listed = dynamic_cast<const tracks::TrackListTrack*> (source); listed != nullptr && listed->getSourceTrack() != nullptr)
        source = listed->getSourceTrack();

    stuff::ExportRowsCommand copy (stuff::Uri (collection->getRootUri(), stuff::IdSelectionQuery (lube::IdSelection ({ source->getId() }))),
                                   findBank (currentId)->getUri());
    auto result = copy.execute();

    if (result == nullptr || ! result->isOk() || copy.getCreatedIds().isEmpty())
        return;

    core::Ref<tracks::Track> added (dynamic_cast<tracks::Track*> (rows.findRow (copy.getCreatedIds().getId (0))));

    if (added == nullptr)
        return;

    padMap[added.get()] = number;
    writePadProperties (*added, *pad);
    pad->replaceLoadedTrack (added);
}

void BankBoxModel::writePadProperties (stuff::Row& row, SamplePlayer& pad)
{
    const int warp = pad.isSynced() ? pad.getWarpMode() : 2;

    if (row.getValue (lube::Id (warpModeProperty)).getInt32() != warp)
        row.setValue (lube::Id (warpModeProperty), lube::Value (warp));

    row.setValue (lube::Id (rollingFrequencyProperty), lube::Value (pad.getRollingFrequency()));
    row.setValue (lube::Id (playbackModeProperty), lube::Value (pad.getPlaybackMode()));
}

//==============================================================================
void BankBoxModel::banksChanged()
{
    if (banks == nullptr)
        return;

    if (! isNewBankId (currentId) && findBank (currentId) == nullptr)
        loadBank (newSampleBankId);

    rebuildList (true);
}

void BankBoxModel::padSampleChanged (int position)
{
    if (loading || syncing || saving)
        return;

    auto* pad = pads[(size_t) position];

    if (pad != nullptr && pad->getLoadedTrack() == nullptr)
    {
        // An emptied pad counts only when the bank still holds a sample there.
        auto* rows = rowsOf (currentId);
        auto* holder = rows != nullptr ? dynamic_cast<tracks::Track*> (rows->findEntryOnPad (position + 1)) : nullptr;

        if (holder == nullptr || tracks_db::isTrackMissing (holder)
            || (collection != nullptr && holder->getSourceTrack() != nullptr
                && collection->findTrack (holder->getSourceTrack()->getId()) == nullptr))
            return;
    }

    showSaveButton (true);
    rebuildList (false);
}

void BankBoxModel::padSettingsChanged (int position)
{
    if (syncing || loading || saving)
        return;

    if (auto* pad = pads[(size_t) position]; pad != nullptr && pad->getLoadedTrack() != nullptr)
    {
        showSaveButton (true);
        rebuildList (false);
    }
}

void BankBoxModel::rowsChanged (stuff::Rows* rows)
{
    auto* bank = dynamic_cast<tracks_db::SampleTracks*> (rows);

    if (modified || bank == nullptr || saving)
        return;

    const juce::ScopedValueSetter<bool> busy (syncing, true);

    for (int n = 1; n <= static_cast<int> (pads.size()); ++n)
        if (auto* pad = pads[(size_t) n - 1]; pad != nullptr && bank->findEntryOnPad (n) == nullptr)
            emptyPad (*pad);
}

void BankBoxModel::rowChanged (stuff::Rows* rows, stuff::Row* row, const lube::Id& property)
{
    if (saving || row == nullptr)
        return;

    const juce::ScopedValueSetter<bool> busy (syncing, true);
    const auto value = row->getValue (property).getInt32();
    auto* track = dynamic_cast<tracks::Track*> (row);

    const auto padsHolding = [this, track] {
        std::vector<SamplePlayer*> holding;
        for (auto* pad : pads)
            if (pad != nullptr && pad->getLoadedTrack() != nullptr && pad->getLoadedTrack().get() == track)
                holding.push_back (pad);
        return holding;
    };

    switch (property.getValue())
    {
        case padIndexProperty:
            for (auto* pad : padsHolding())
                emptyPad (*pad);

            if (value > 0 && value <= static_cast<int> (pads.size()) && track != nullptr && pads[(size_t) value - 1] != nullptr
                && dynamic_cast<tracks_db::SampleTracks*> (rows) != nullptr)
                loadPad (*pads[(size_t) value - 1], track);
            break;

        case warpModeProperty:
            for (auto* pad : padsHolding())
            {
                if (value == 2)
                {
                    pad->setSynced (false);
                }
                else
                {
                    pad->setWarpMode (value);
                    pad->setSynced (true);
                }
            }
            break;

        case rollingFrequencyProperty:
            for (auto* pad : padsHolding())
                pad->setRollingFrequency (value);
            break;

        case playbackModeProperty:
            for (auto* pad : padsHolding())
                pad->setPlaybackMode (value);
            break;

        default: break;
    }
}

} // namespace velqa
