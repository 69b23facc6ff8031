#pragma once

#include "tracks/list/TrackListModel.h"

#include "lube/Id.h"
#include "lube/Value.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace stuff
{
class Row;
}

namespace tracks
{

/** The sort choices of smart lists, numbered from 1 in the order they are added, found by
    number or by key text. One instance for the program, made on first use under its lock and
    filled by the first smart-list model that asks for it. */
class SmartPlaylistSortInfo
{
public:
    /** One sort choice: the name shown, the key stored in the rules, the property sorted by
        and the direction. */
    class Item
    {
    public:
        Item (const juce::String& displayName, const juce::String& keyText, lube::Id property, bool ascending);
        virtual ~Item() = default;

        const juce::String& getDisplayName() const noexcept { return displayName; }
        const juce::String& getKey() const noexcept { return key; }
        lube::Id getProperty() const noexcept { return property; }
        bool isAscending() const noexcept { return ascending; }
        int getNumber() const noexcept { return number; }
        bool hasProperty (lube::Id id) const noexcept { return property == id; }

    private:
        friend class SmartPlaylistSortInfo;
        juce::String displayName, key;
        lube::Id property;
        bool ascending;
        int number = 0;
    };

    static SmartPlaylistSortInfo& getInstance();
    /** Deletes the catalogue; the next getInstance makes an empty one. */
    static void deleteInstance();

    /** Takes the item and gives it the next number, which it answers. */
    int add (std::unique_ptr<Item> item);
    /** Null for a number no item has. */
    const Item* getItem (int number) const;
    /** Null for an unknown key. */
    const Item* findItem (const juce::String& key) const;
    int size() const;

    /** Adds the program's eighteen sort choices when the catalogue is still empty. */
    void fillWithDefaults();

private:
    SmartPlaylistSortInfo() = default;
    mutable std::mutex lock;
    std::vector<std::unique_ptr<Item>> items;
};

/** Decides, track after track in list order, whether the next track still fits a smart
    list's limit. Owned by the caller; one list fill at a time. */
class SmartPlaylistLimiter
{
public:
    virtual ~SmartPlaylistLimiter() = default;
    /** True when the track fits; a track that fits is counted. */
    virtual bool accept (const stuff::Row& track) = 0;
};

class SmartPlaylistModel;

/** Hears the changes of a smart list's rules and of its editing state. */
class SmartPlaylistModelListener
{
public:
    virtual ~SmartPlaylistModelListener() = default;
    virtual void smartPlaylistRulesChanged (SmartPlaylistModel& model) = 0;
    virtual void smartPlaylistEditingChanged (SmartPlaylistModel&) {}
    /** The list began or ended evaluating its rules again (isUpdating). */
    virtual void smartPlaylistUpdatingChanged (SmartPlaylistModel&) {}
};

/** The rules of a smart list and their text form.

    The text is kept in the collection as the bytes of its UTF-8 form and so comes back as
    outside input: it is read through the strict UTF-8 check, bounded in size and in the
    number of rules, and a damaged text keeps what was read before the damage. The writer
    quotes every text value and escapes its quotes and backslashes, so a title holding ";",
    "," or a quote reads back whole; texts written without escapes read as before.

    Shared through core::Ref; message thread. */
class SmartPlaylistModel : public TrackListModel
{
public:
    enum LimitUnit
    {
        tracksUnit = 1,
        megabytesUnit = 2,
        gigabytesUnit = 3,
        minutesUnit = 4,
        hoursUnit = 5
    };

    /** One rule: a track property, an operator from 1 to 28 and two values of the property's
        type. */
    struct Rule
    {
        lube::Id property;
        int op = 0;
        lube::Value value1, value2;
    };

    /** Texts longer than this, or with more rules than maximumRules, are read only up to the
        bound. */
    static constexpr std::size_t maximumRulesBytes = 256 * 1024;
    static constexpr std::size_t maximumRules = 1000;

    explicit SmartPlaylistModel (TrackListModel* parent);
    SmartPlaylistModel (const SmartPlaylistModel& other);
    SmartPlaylistModel (const juce::String& name, lube::Id identifier);
    ~SmartPlaylistModel() override;

    juce::String getTypeName() const override { return "Smartlist"; }

    /** The catalogue of sort choices, filled on first use. */
    virtual SmartPlaylistSortInfo& getSortInfo();

    //==============================================================================
    /** Reads the rules text into the fields, replacing the rules. False when the text ends
        early or a rule field is empty, names an unknown property or lacks its operator; the
        fields and rules read until then are kept, and rulesProblem says why the rules are not
        whole (an empty text is no rules, and no problem). */
    bool parseRules (const juce::String& text);
    /** The same for the stored bytes; bytes that are not strict UTF-8 read nothing (false). */
    bool parseRules (const void* data, std::size_t size);
    /** The rules text of the fields and rules. */
    juce::String writeRules();

    /** The number of the chosen sort item, or, while none is chosen, the first item's number
        (remembered once found); 0 with an empty catalogue. */
    int getEffectiveSortId();

    /** A new limiter (owned by the caller) for the limit value and unit. */
    std::unique_ptr<SmartPlaylistLimiter> createLimiter() const;

    /** The unit's text in the rules; empty for a unit outside 1 to 5. */
    static juce::String unitCode (int unit);

    //==============================================================================
    // Changes made by the rules editor. Each one that changes something calls rulesChanged,
    // then tells the listeners; addRule, clearRules and toggleMatchMode always do. Reading a
    // rules text tells nobody.
    /** A listener added or removed while the listeners are told takes effect for the next
        change; a removed one is not told any more. */
    void addListener (SmartPlaylistModelListener* listener);
    void removeListener (SmartPlaylistModelListener* listener);

    void toggleMatchMode();
    void setAutoRefresh (bool shouldRefresh);
    void setLimit (bool enabled, int value, int unit);
    void setSort (bool enabled, int key);
    /** Whether the rules editor of this list is open; listeners hear smartPlaylistEditingChanged. */
    void setEditing (bool shouldEdit);
    bool isEditing() const noexcept { return editing; }

    /** Appends a rule on the first property offered, brought into line with it. */
    void addRule();
    /** Removes the rule at the index; an index outside does nothing. */
    void removeRule (int index);
    void clearRules();
    /** A new property for the rule: its operator comes into the property's range and both values
        become the property's empty value. */
    void setRuleProperty (int index, lube::Id property);
    void setRuleOperator (int index, int op);
    void setRuleValues (int index, const lube::Value& first, const lube::Value& second);

    /** True when a rule, or the sort order while one is chosen, reads the property. */
    bool usesProperty (lube::Id property);

    /** The properties offered for rules, in the editor's order; the track's title, artist,
        album, genre, BPM, key and rating here. */
    virtual juce::Array<lube::Id> getRuleProperties() const;
    /** Makes the list again from the rules; nothing here (the collection's list rebuilds its
        view). */
    virtual void rebuildView() {}
    /** Whether the list is being made again from its rules away from the message thread: its
        pane shows "updating" until the new tracks are in. */
    virtual bool isUpdating() const { return false; }

    /** The operators offered for the property's kind, in the editor's order (none for a
        property that has no kind). */
    static juce::Array<int> getOperators (lube::Id property);
    /** The first and last operator of the property's kind; an empty range when it has none. */
    static juce::Range<int> getOperatorRange (lube::Id property);
    /** "is", "contains", "is in the range" … (not localised). */
    static juce::String getOperatorText (int op);
    /** 0 for an unknown code. */
    static int unitFromCode (const juce::String& code);

    bool matchAny = false;
    bool autoRefresh = true;
    bool sortEnabled = false;
    int sortId = 0;
    bool limitEnabled = false;
    int limitValue = 25;
    int limitUnit = tracksUnit;
    std::vector<Rule> rules;
    /** Why the rules last read are not the stored rules whole (damaged, cut at a bound); empty
        when they are. A list whose rules are not whole must not show tracks they would not. */
    juce::String rulesProblem;
    /** While rulesProblem is set: the stored rules as they were read, written back unchanged
        (a rename must not replace them by the part that could be read). */
    juce::MemoryBlock unreadRules;

protected:
    /** Called before the listeners hear of a change of the rules. */
    virtual void rulesChanged() {}
    void notifyRulesChanged();
    void notifyUpdatingChanged();

private:
    bool readRules (const juce::String& text);
    void resetRule (Rule& rule);

    void tellListeners (void (SmartPlaylistModelListener::*message) (SmartPlaylistModel&));

    std::vector<SmartPlaylistModelListener*> listeners;
    bool editing = false;

    int effectiveSortId = 0;
};

} // namespace tracks
