#pragma once

#include "core/Ref.h"
#include "lube/Id.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "pipes/ConnectionPortBase.h"
#include "stuff/NodeListener.h"
#include "stuff/RowsListener.h"
#include "tracks-db/SampleTracks.h"
#include "velqa/engine/sampler/SamplePlayerListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace stuff
{
class Node;
class NodeRows;
class Row;
} // namespace stuff

namespace tracks
{
class Track;
}

namespace tracks_db
{
class Collection;
class SampleTracks;
} // namespace tracks_db

namespace velqa
{

class SamplePlayer;

/** Hears what a sampler's bank model decides for the sampler. */
class BankBoxModelListener
{
public:
    virtual ~BankBoxModelListener() = default;
    /** The sampler's hot-start mode for the bank now chosen: 0 plain, 1 slicing, 5 chromatic. */
    virtual void bankNotice (int hotStartMode) = 0;
};

/** The model behind a sampler's bank selector and save button.

    It lists the open collection's sample banks ("01 - Drums", ...) after the new-bank items,
    loads the chosen bank into the sampler's eight pads, shows the save button (and a " *" on
    the selected item) when the pads no longer match the bank, saves the pads back into the
    bank, and keeps the pads in step when the bank's rows change elsewhere. The selector and
    the save button are the skin's and the pads the desk's: none is owned. One model per
    sampler. Message thread. Not copyable. */
class BankBoxModel : private maquillage::StylableImageButtonComponent::Listener,
                     private juce::Button::Listener,
                     private stuff::NodeListener,
                     private stuff::RowsListener,
                     private pipes::ConnectionPortBaseListener
{
public:
    static constexpr int cancelChangesId = 0xffff;
    static constexpr int newSampleBankId = 0xfffe;
    static constexpr int newHotBankMenuId = 0xfff8;
    static constexpr int newHotSlicingBankId = 0xfffd;
    static constexpr int newHotChromaticBankId = 0xfffc;
    /** The name the controls and strip used for "Cancel changes". */
    static constexpr int cancelNewBankId = cancelChangesId;

    static constexpr std::uint64_t warpModeProperty = 0x3000;
    static constexpr std::uint64_t padIndexProperty = 0x3001;
    static constexpr std::uint64_t rollingFrequencyProperty = 0x3004;
    static constexpr std::uint64_t playbackModeProperty = 0x3005;

    /** How the model fills and empties a pad; the pads' own loading unless a test gives other
        ways. load answers whether the pad took the track. */
    struct PadActions
    {
        std::function<bool (SamplePlayer&, const core::Ref<tracks::Track>&)> load;
        std::function<void (SamplePlayer&)> empty;
    };

    /** samplerBit is 16 for the first sampler and 32 for the second; pads are the sampler's
        eight pads in pad order. The collection comes from the program's collection port. */
    BankBoxModel (maquillage::StylableImageButtonComponent& selector, juce::Button* saveButton, int samplerBit,
                  BankBoxModelListener* listener, std::vector<SamplePlayer*> pads);
    ~BankBoxModel() override;

    maquillage::StylableImageButtonComponent& getSelector() const noexcept { return selector; }
    int getDeviceBits() const noexcept { return bit; }
    int getSamplerNumber() const noexcept { return index + 1; }

    /** Whether the pads differ from the bank (the save button shows). */
    bool hasUnsavedChanges() const noexcept { return modified; }

    /** Selects "Cancel changes" when "New Sample Bank" is the selection and changes are listed,
        else "New Sample Bank", both with notification. */
    void resetToNewBank();

    void rebuildList (bool notify);
    void showSaveButton (bool shown);
    void loadBank (int itemId);
    void saveBank (int itemId);

    /** The loaded bank's id, or a new-bank item's id. */
    int getCurrentBankId() const noexcept { return currentId; }

    /** The property of a bank's node that tells which samplers hold the bank (bit 1 the first
        sampler, bit 2 the second), for the collection tree to show. */
    static inline const juce::String& holdersProperty = tracks_db::SampleBankNode::holdersProperty;
    /** The samplers holding the bank, as those bits; 0 for none. */
    static int getHolders (const stuff::Node& bank);

    /** The collection the model follows now, instead of the program's port (tests, a desk of
        its own). Null forgets the banks. */
    void setCollection (const core::Ref<tracks_db::Collection>& collection);

    void setPadActions (PadActions actions) { padActions = std::move (actions); }
    /** How a load error is shown (title, message); a warning box unless a test gives another. */
    static inline std::function<void (const juce::String&, const juce::String&)> showLoadingError;

private:
    struct PadWatch;

    void imageButtonSelectionChanged (maquillage::StylableImageButtonComponent*) override;
    void buttonClicked (juce::Button*) override;
    void childrenChanged (stuff::Node*) override { banksChanged(); }
    void childRenamed (stuff::Node*, const juce::String&) override { banksChanged(); }
    void nodeContentChanged (stuff::Node*) override { banksChanged(); }
    void rowsChanged (stuff::Rows*) override;
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override {}
    void rowChanged (stuff::Rows*, stuff::Row*, const lube::Id&) override;
    void portChanged (pipes::ConnectionPortBase*) override;

    void collectionChanged (const core::Ref<tracks_db::Collection>& collection);
    void banksChanged();
    void padSampleChanged (int position);
    void padSettingsChanged (int position);

    static bool isNewBankId (int id) noexcept { return id == newSampleBankId || id == newHotSlicingBankId || id == newHotChromaticBankId; }
    core::Ref<stuff::Node> findBank (int id) const;
    tracks_db::SampleTracks* rowsOf (int id) const;
    void listenToRows (int id, bool listen);
    /** Sets or clears this sampler's bit on the bank's node; nothing for a new-bank id. */
    void markHolder (int id, bool holds);
    void runScript (const juce::String& script) const;
    bool loadPad (SamplePlayer& pad, const core::Ref<tracks::Track>& track);
    void emptyPad (SamplePlayer& pad);
    void storePad (tracks_db::SampleTracks& rows, int position);
    void writePadProperties (stuff::Row& row, SamplePlayer& pad);
    bool isRowOf (const tracks_db::SampleTracks& rows, const tracks::Track* track) const;

    maquillage::StylableImageButtonComponent& selector;
    juce::Component::SafePointer<juce::Button> saveButton;
    const int bit;
    const int index;
    BankBoxModelListener* listener;
    std::vector<SamplePlayer*> pads;
    std::vector<std::unique_ptr<PadWatch>> watches;
    PadActions padActions;

    pipes::ConnectionPortBase* collectionPort = nullptr;
    core::Ref<tracks_db::Collection> collection;
    core::Ref<stuff::Node> banks;
    core::Ref<stuff::NodeRows> listenedRows;

    int currentId = newSampleBankId;
    bool loading = false, syncing = false, saving = false, modified = false;
    std::map<stuff::Row*, int> padMap;

    JUCE_DECLARE_NON_COPYABLE (BankBoxModel)
};

} // namespace velqa
