#pragma once

#include "tracks-db/TrackListModels.h"

#include "tracks/list/TrackListNode.h"
#include "tracks/list/TrackListTrack.h"
#include "tracks/list/TrackListTracks.h"

#include <array>

namespace tracks_db
{

class SampleTracks;
class SampleTracksTable;

/** One entry of a sample bank: a collection track with the sampler settings of the entry
    (12288 warpMode to 12293 playbackMode). A change of one of those is stored by the bank
    first and kept only when the bank wrote it. Message thread. */
class SampleTrack : public tracks::TrackListTrack
{
public:
    SampleTrack (SampleTracks* owner, tracks::Track* track, std::unique_ptr<SampleTrackModel> entry);

    const lube::Value& getValue (lube::Id property) const override;
    bool doSetValue (lube::Id property, const lube::Value& value) override;
    bool isPropertyEditable (lube::Id property) const override;

    SampleTrackModel& getPad() noexcept { return static_cast<SampleTrackModel&> (getEntry()); }
    const SampleTrackModel& getPad() const noexcept { return static_cast<const SampleTrackModel&> (getEntry()); }

    /** Whether the id is one of the six sampler settings. */
    static bool isPadProperty (lube::Id property) noexcept;
};

/** The entries of one sample bank, read from SampleTracks in table order. A pad (1 to 8) holds
    at most one entry of the bank: a new entry takes the first free pad, and moving an entry to
    a taken pad sends the entry there to no pad (0). Every change of an entry's sampler
    settings is written at once. Message thread only; writes go to the connection shared with
    the record update thread. */
class SampleTracks : public tracks::TrackListTracks
{
public:
    static constexpr int padCount = 8;

    SampleTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows, const core::Ref<SampleBankModel>& bank);

    /** The source's columns and the position, then the six sampler settings with their
        defaults. */
    void fillColumns (lube::Columns& columns) override;

    void beginInsert() override;
    void endInsert() override;
    /** As for every list, the entry stands for the track a dropped row stands for; a row
        copied from another bank also brings its sampler settings. */
    stuff::RowInsertionResult insertRow (const stuff::RowRequest& request) override;

    /** Writes a sampler setting of the entry; the entry keeps the value only on true. A pad
        above 8 is refused; a pad held by another entry is taken from it first (that entry
        goes to pad 0); 0 or less takes the entry off its pad. */
    bool setEntryValue (SampleTrack& entry, lube::Id property, const lube::Value& value);

    /** The first entry, in list order, on the pad; null when none is. */
    SampleTrack* findEntryOnPad (int pad) const;

    /** The entry id on each pad 1 to 8; -1 for a free pad. */
    const std::array<int, padCount>& getPads() const noexcept { return pads; }

protected:
    core::Ref<tracks::TrackListTrack> createEntry (tracks::Track* track, std::int32_t position) override;
    bool removeEntry (tracks::TrackListTrack* entry) override;

private:
    int firstFreePad() const;
    bool isPadFree (int pad) const { return pad >= 1 && pad <= padCount && pads[(size_t) pad - 1] < 0; }
    void freePadsOf (int entryId);
    void place (int entryId, int pad);
    bool isPadLess() const;

    int nextEntryNumber = 0;
    /** The row being inserted, while insertRow runs. */
    const stuff::Row* insertedRow = nullptr;
    core::Ref<SampleBankModel> model;
    SampleTracksTable& table;
    std::array<int, padCount> pads;
};

/** The node of one sample bank. A pad-less bank gives its new entries no pad; nothing sets it
    yet. */
class SampleBankNode : public tracks::TrackListNode
{
public:
    using tracks::TrackListNode::TrackListNode;

    /** The dynamic property that tells which samplers hold the bank: bit 1 the first sampler,
        bit 2 the second. The samplers' bank models set it. */
    static inline const juce::String holdersProperty { "samplers" };

    /** "S1" and "S2" for the samplers that hold the bank. */
    juce::StringArray getMarks() const override;

    bool isPadLess() const noexcept { return padLess; }
    void setPadLess (bool shouldBePadLess) noexcept { padLess = shouldBePadLess; }

private:
    bool padLess = false;
};

/** "Sample Banks": the banks and folders of banks of the collection. A new child takes a
    name no sibling has ("Bank", "Bank (1)", …). */
class SampleBankRootNode : public tracks::TrackListRootNode
{
public:
    using tracks::TrackListRootNode::TrackListRootNode;

    juce::String getDisplayName() const override { return juce::translate ("Sample Banks"); }
    core::Ref<stuff::Node> createChild (const stuff::ChildRequest& request) override;

protected:
    core::Ref<tracks::TrackListNode> makeChildNode (const core::Ref<tracks::TrackListModel>& childModel) override;
};

} // namespace tracks_db
