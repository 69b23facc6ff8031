#pragma once

#include "stuff/ColumnKinds.h"
#include "stuff/HeaderColumnsModel.h"
#include "stuff/TableHeaderColumnsView.h"

#include "core/Ref.h"
#include "lube/ColumnsView.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "settings/SettingsListener.h"
#include "settings/SettingsProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>

namespace settings
{
class SettingsManager;
}

namespace stuff
{

/** Declares one setting per named profile: its key the provider's prefix, "-" and the profile
    name ("TableHeader-Music"), its default the profile's default document. A profile takes the
    next id of a counter that every provider of the subclass shares, so that the ids depend on
    the order in which the profiles are registered (at start-up, before the settings are
    registered with the manager and the settings file is read) and on nothing else. Message
    thread. */
class MultipleProfileSettingsProvider : public settings::SettingsProvider
{
public:
    /** Registers a profile with its default document and answers its setting id. */
    int addProfile (const juce::String& profileName, const juce::String& defaultDocument);

    /** Whether a profile of exactly that name (case-sensitive) exists; its id in settingId. */
    bool findProfile (const juce::String& profileName, int& settingId) const;

    /** The default document of a profile's setting; empty for an id of no profile. */
    juce::String getDefaultDocument (int settingId) const;

    const juce::String& getPrefix() const noexcept { return prefix; }
    int getPage() const noexcept { return page; }

    int getNumProperties() override { return static_cast<int> (profiles.size()); }
    /** In ascending id order. */
    void getPropertyIds (juce::Array<int>& ids) override;
    /** A simple declaration for an id of a profile; other ids are left undescribed. */
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;

protected:
    MultipleProfileSettingsProvider (const juce::String& settingPrefix, std::uint32_t& counter);

private:
    int page = 0;
    std::map<int, juce::String> profiles;
    std::map<int, juce::String> defaults;
    juce::String prefix;
    std::uint32_t* nextId;

    JUCE_DECLARE_NON_COPYABLE (MultipleProfileSettingsProvider)
};

/** The profiles of table headers' column layouts: "TableHeader-", ids from 0xEE88FF22. */
class TableHeaderColumnSettingsProvider : public MultipleProfileSettingsProvider, public juce::DeletedAtShutdown
{
public:
    static constexpr std::uint32_t firstId = 0xEE88FF22;
    ~TableHeaderColumnSettingsProvider() override;
    /** Made on first use under a lock; deleted at shutdown (and made again on a later use,
        its profiles gone but its counter kept). */
    static TableHeaderColumnSettingsProvider* getInstance();

private:
    TableHeaderColumnSettingsProvider();
};

/** The profiles of the spotlight's searched columns: "Spotlight-", ids from 0xFF88FF22. */
class SpotlightColumnSettingsProvider : public MultipleProfileSettingsProvider, public juce::DeletedAtShutdown
{
public:
    static constexpr std::uint32_t firstId = 0xFF88FF22;
    ~SpotlightColumnSettingsProvider() override;
    static SpotlightColumnSettingsProvider* getInstance();

private:
    SpotlightColumnSettingsProvider();
};

/** The profiles of the column navigation's columns: "Navigator-", ids from 0xFF88DD33. */
class ColumnNavigationColumnsViewSettingsProvider : public MultipleProfileSettingsProvider, public juce::DeletedAtShutdown
{
public:
    static constexpr std::uint32_t firstId = 0xFF88DD33;
    ~ColumnNavigationColumnsViewSettingsProvider() override;
    static ColumnNavigationColumnsViewSettingsProvider* getInstance();

private:
    ColumnNavigationColumnsViewSettingsProvider();
};

//==============================================================================
/** Keeps the columns of one view component in the setting of its profile: loads the view
    when the profile (or, while the component shows, the setting) changes, and writes it back
    whenever the user changes the columns.

    Loading reconciles the stored view with the profile's default by their column counts: a
    stored view with fewer columns gets the missing default columns back at their default
    positions, one with more keeps only the columns the default has, one with as many is used
    as it is. A setting that holds no XML document leaves the view without columns; a profile
    name that no profile has leaves the view as it is and saves nothing.

    Port updates run only while the component is showing (a hidden view reloads when it shows
    again). The manager must outlive the object. Message thread only. Not copyable. */
class ColumnsViewSettings : public pipes::ComponentPortHolder,
                            public settings::SettingsListener,
                            public lube::ColumnsViewListener
{
public:
    ColumnsViewSettings (juce::Component& viewComponent, settings::SettingsManager& manager);
    ~ColumnsViewSettings() override;

    juce::String getName() const override { return getTypeName(); }
    virtual juce::String getTypeName() const { return "ColumnsViewSettings"; }

    /** The loaded view; the view component's columns follow it. */
    pipes::Input<ColumnsViewPort> columnsViewPort;
    /** The name of the profile to use; its owner connects it to a source of profile names. */
    pipes::Input<pipes::StringPort> profilePort;

    virtual void load (int settingId);
    /** Writes the view into the setting when its text differs from the setting's. */
    virtual void save (int settingId);
    virtual MultipleProfileSettingsProvider& getProvider() = 0;

    void settingChanged (settings::SettingsManager* manager, int key) override;
    /** The user changed the columns: they are saved. */
    void columnsViewChanged (lube::ColumnsView* view) override;
    /** The header's "Default": the profile's setting goes back to its default, which loads. */
    void columnsViewResetRequested (lube::ColumnsView* view) override;

    /** The setting of the current profile; false for a profile name that no profile has. */
    bool findSetting (int& settingId);

protected:
    void portsChanged() override;
    /** After a load set the view port (the view may be null). Nothing here. */
    virtual void viewLoaded (const core::Ref<lube::ColumnsView>& view) { juce::ignoreUnused (view); }

    juce::Component& component;
    settings::SettingsManager& settingsManager;
    bool saving = false;
};

/** A HeaderColumnsModel over a columns view of table header columns: the header shows their
    header labels, widths and flags, and the user's changes go into those columns. */
class TableHeaderColumnsModel : public HeaderColumnsModel
{
public:
    explicit TableHeaderColumnsModel (core::Ref<lube::ColumnsView> columnsView);

    lube::ColumnsView& getView() const noexcept { return *view; }

    int getColumnCount() const override;
    lube::Id getColumnId (int index) const override;
    juce::String getColumnTitle (int index) const override;
    int getColumnWidth (int index) const override;
    bool isColumnVisible (int index) const override;
    bool isColumnResizable (int index) const override;
    bool isColumnSortable (int index) const override;
    lube::Id getSortId() const override;
    bool isSortForwards() const override;
    void moveColumn (lube::Id id, int newIndex) override;
    void setColumnWidth (lube::Id id, int width) override;
    void setColumnVisible (lube::Id id, bool visible) override;
    void setSort (lube::Id id, bool forwards) override;

private:
    core::Ref<lube::ColumnsView> view;
};

/** The column settings of a table header: the loaded view goes to the header view through
    headerColumnsPort (connect the TableHeaderColumnsView's input to it); what the user does in
    the header is saved, and the table editor header's "Default" restores the profile's
    default. */
class TableHeaderColumnsViewSettings : public ColumnsViewSettings, public TableHeaderColumnsView::Listener
{
public:
    /** headerNotifier: the notifier of the table editor header's menu, or null. */
    TableHeaderColumnsViewSettings (juce::Component& table, TableHeaderColumnsView& headerView,
                                    lube::ColumnsViewNotifier* headerNotifier, settings::SettingsManager& manager);
    ~TableHeaderColumnsViewSettings() override;

    juce::String getTypeName() const override { return "TableHeaderColumnsViewSettings"; }
    MultipleProfileSettingsProvider& getProvider() override { return *TableHeaderColumnSettingsProvider::getInstance(); }

    /** A model over the loaded view, or null without one. */
    pipes::Input<HeaderColumnsPort> headerColumnsPort;

    using ColumnsViewSettings::columnsViewChanged;
    void columnsViewChanged (HeaderColumnsModel& model) override;

protected:
    void viewLoaded (const core::Ref<lube::ColumnsView>& view) override;

private:
    TableHeaderColumnsView& headerView;
    lube::ColumnsViewNotifier* notifier;
};

/** The column settings of the spotlight's searched columns, told by the editor's notifier. */
class SpotlightColumnSettings : public ColumnsViewSettings
{
public:
    SpotlightColumnSettings (juce::Component& editor, lube::ColumnsViewNotifier& editorNotifier, settings::SettingsManager& manager);
    ~SpotlightColumnSettings() override;

    juce::String getTypeName() const override { return "SpotlightColumnSettings"; }
    MultipleProfileSettingsProvider& getProvider() override { return *SpotlightColumnSettingsProvider::getInstance(); }

private:
    lube::ColumnsViewNotifier& notifier;
};

/** The column settings of the column navigation, told by the browser's notifier. */
class ColumnNavigationColumnsViewSettings : public ColumnsViewSettings
{
public:
    ColumnNavigationColumnsViewSettings (juce::Component& browser, lube::ColumnsViewNotifier& browserNotifier,
                                         settings::SettingsManager& manager);
    ~ColumnNavigationColumnsViewSettings() override;

    juce::String getTypeName() const override { return "ColumnNavigationColumnsViewSettings"; }
    MultipleProfileSettingsProvider& getProvider() override { return *ColumnNavigationColumnsViewSettingsProvider::getInstance(); }

private:
    lube::ColumnsViewNotifier& notifier;
};

} // namespace stuff
