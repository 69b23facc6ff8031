#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "mapping/MappingPreset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace mapping
{

/** Finds a preset by identifier for a preset list (each controller kind has its own registry). */
class IdentifiablePresetListAdaptor
{
public:
    virtual ~IdentifiablePresetListAdaptor() = default;
    /** The preset, or null when the registry has none of that identifier. */
    virtual core::Ref<MappingPreset> getPreset (lube::Id id) const = 0;
};

/** Told of the preset chosen in a preset list and of option changes of the preset shown. */
class MappingPresetListener
{
public:
    virtual ~MappingPresetListener() = default;
    /** Another preset (or none) is now the current one. */
    virtual void presetChanged (MappingPreset* preset) = 0;
    /** An option of the preset shown changed. */
    virtual void presetOptionsChanged (MappingPreset*) {}
};

class MappingPresetNotifier : public core::Notifier<MappingPresetNotifier, MappingPresetListener>
{
public:
    ~MappingPresetNotifier() override = default;

protected:
    void notifyPresetChanged (MappingPreset* preset);
    void notifyPresetOptionsChanged (MappingPreset* preset);
};

/** A list-box model over preset identifiers with one current preset, the single truth of the
    choice: views mirror it. Setting a new list keeps the current preset, without telling
    anyone, while it is still listed; otherwise the first listed preset (none for an empty list)
    becomes current and the listeners are told. Message thread only. */
class PresetListModel : public juce::ListBoxModel, public MappingPresetNotifier
{
public:
    static constexpr juce::uint32 selectedColour = 0xFFFFA500;

    /** Takes the adaptor. */
    explicit PresetListModel (std::unique_ptr<IdentifiablePresetListAdaptor> adaptor);
    ~PresetListModel() override;

    void setPresetIds (const std::vector<lube::Id>& ids);
    const std::vector<lube::Id>& getPresetIds() const noexcept { return presetIds; }

    /** The preset of the row (none for -1) becomes current and the listeners are told, when it
        differs from the current one or when forced. */
    void setCurrentRow (int row, bool force = false);
    MappingPreset* getCurrentPreset() const noexcept { return current.get(); }
    int indexOfPreset (lube::Id id) const;
    int indexOfCurrentPreset() const;
    core::Ref<MappingPreset> getPresetAt (int row) const;

    /** Makes the preset of the identifier current; false when it is not listed. */
    bool selectPresetWithId (lube::Id id);
    /** Has the parameters' preset's editors (made when missing) take the parameters' values,
        then makes it current and tells the listeners, so that they see the loaded editors;
        false, changing nothing, when the preset is not listed. */
    bool selectAndLoad (const PresetParameters& parameters);
    /** The current preset with what its option editors hold (made fresh when missing, so a
        preset chosen without touching its options stores their first values); false when there
        is no current preset. */
    bool writeSelected (PresetParameters& parameters) const;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

private:
    std::unique_ptr<IdentifiablePresetListAdaptor> adaptor;
    std::vector<lube::Id> presetIds;
    core::Ref<MappingPreset> current;
};

/** "Available Presets" over the list of a preset list model. The list mirrors the model's
    current preset; a row the user picks becomes the model's current preset. The model must
    outlive it. Message thread only. */
class PresetSelector : public juce::Component, private MappingPresetListener
{
public:
    explicit PresetSelector (PresetListModel& model);
    ~PresetSelector() override;

    PresetListModel& getPresetListModel() const noexcept { return model; }
    juce::ListBox& getListBox() noexcept { return list; }
    juce::Label& getCaption() noexcept { return caption; }

    void resized() override;

private:
    void presetChanged (MappingPreset* preset) override;

    PresetListModel& model;
    juce::Label caption;
    juce::ListBox list;
};

class PresetOptionsViewport;

/** The option editors of one preset side by side, 150 pixels each. The editors belong to the
    preset: this view only adds and removes them. */
class PresetOptionsEditor : public juce::Component
{
public:
    static constexpr int editorWidth = 150;

    explicit PresetOptionsEditor (PresetOptionsViewport& viewport);
    ~PresetOptionsEditor() override;

    /** Shows the preset's editors (created on demand); null shows nothing. The preset already
        shown is left as it is. Fewer editors than the view is wide are centred in it. */
    void setPreset (MappingPreset* preset);
    MappingPreset* getPreset() const noexcept { return preset.get(); }
    const juce::Array<MappingOptionEditor*>& getEditors() const noexcept { return editors; }

    void resized() override;

private:
    void releaseEditors();

    PresetOptionsViewport& viewport;
    core::Ref<MappingPreset> preset;
    juce::Array<MappingOptionEditor*> editors;
    int centringOffset = 0;
};

/** "Preset Options": the current preset's editors in a horizontally scrolling view. Option
    changes are gathered and announced once, asynchronously, as presetOptionsChanged.
    Message thread only. */
class PresetOptionsViewport : public juce::Component,
                              public MappingPresetNotifier,
                              public MappingOptionEditorListener,
                              private juce::AsyncUpdater
{
public:
    PresetOptionsViewport();
    ~PresetOptionsViewport() override;

    PresetOptionsEditor& getOptionsEditor() noexcept { return *optionsEditor; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Label& getCaption() noexcept { return caption; }

    void optionChanged (MappingOptionEditor* editor) override;

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void handleAsyncUpdate() override;

    juce::Label caption;
    juce::Viewport viewport;
    PresetOptionsEditor* optionsEditor;
};

} // namespace mapping
