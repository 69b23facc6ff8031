#pragma once

#include "stuff/NodePort.h"

#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "settings/SettingsListener.h"
#include "settings/SettingsProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace stuff
{

class TableEditor;

/** Keeps table header states (column widths, order, sort) per profile of nodes, each as the
    text setting "TableHeader-" + profile name. No part of the program gives it a profile (the
    column layouts persist per profile as column views instead), so it declares no setting;
    its operations work for the profiles it is given. Created on first use under a lock,
    deleted at shutdown. Message thread, apart from getInstance. */
class SettingsProvider : public settings::SettingsProvider, public juce::DeletedAtShutdown
{
public:
    ~SettingsProvider() override;

    static SettingsProvider* getInstance();

    int getNumProperties() override { return static_cast<int> (profiles.size()); }
    void getPropertyIds (juce::Array<int>& ids) override;
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;

    /** The setting of the profile; false for a profile it was not given. */
    bool findProfile (const juce::String& profile, int& settingId) const;
    bool isOwnSetting (int settingId) const { return profiles.count (settingId) != 0; }

    /** Stores the header's state under the profile when it differs from the stored text. */
    void storeHeader (const juce::String& profile, juce::TableHeaderComponent& header);
    /** The header takes the state stored under the setting. */
    void restoreHeader (int settingId, juce::TableHeaderComponent& header);

    /** Gives the provider a profile under a setting id (before its registration). */
    void addProfile (int settingId, const juce::String& profile) { profiles[settingId] = profile; }

private:
    SettingsProvider() = default;

    std::map<int, juce::String> profiles;
};

/** Restores and stores the header state of a rows editor's table per profile of the node shown
    (the node command provider names the profile); works only while the table is showing and
    only for the profiles the settings provider has, which in this program is none. Message
    thread only. */
class TableEditorSettings : public pipes::ComponentPortHolder,
                            public juce::TableHeaderComponent::Listener,
                            public settings::SettingsListener
{
public:
    explicit TableEditorSettings (TableEditor& table);
    ~TableEditorSettings() override;

    juce::String getName() const override { return "TableEditorSettings"; }

    pipes::Input<NodePort> nodePort;

    void tableColumnsChanged (juce::TableHeaderComponent*) override {}
    void tableColumnsResized (juce::TableHeaderComponent* header) override;
    void tableSortOrderChanged (juce::TableHeaderComponent*) override {}
    void settingChanged (settings::SettingsManager* manager, int key) override;

protected:
    void portsChanged() override { restore(); }

private:
    void restore();
    juce::String profileOfNode();

    TableEditor& table;
    settings::SettingsManager* listenedTo = nullptr;
    bool saving = false;
};

} // namespace stuff
