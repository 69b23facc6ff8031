#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "mapping/MappingPreset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace mapping
{

/** Finds a preset by identifier for a preset list (each controller kind has its own registry). */
class IdentifiablePresetListAdaptor
{
public:
    virtual ~IdentifiablePresetListAdaptor() = default;
    virtual core::Ref<MappingPreset> getPresetWithId (lube::Id id) const = 0;
};

class MappingPresetNotifier;

class MappingPresetListener
{
public:
    virtual ~MappingPresetListener() = default;
    /** Another preset (or none) is now the selected one. */
    virtual void presetSelected (MappingPresetNotifier* source, MappingPreset* preset) = 0;
};

class MappingPresetNotifier : public core::Notifier<MappingPresetNotifier, MappingPresetListener>
{
public:
    ~MappingPresetNotifier() override = default;

protected:
    void notifyPresetSelected (MappingPreset* preset);
};

/** Shows the option editors of one preset, one under the other. The editors belong to the
    preset; this component only places them. Message thread only. */
class PresetOptionsViewport : public juce::Viewport
{
public:
    PresetOptionsViewport();
    ~PresetOptionsViewport() override;

    /** Shows the preset's editors (created on demand); null shows nothing. */
    void showPreset (MappingPreset* preset);
    /** Gives the shown preset's editors the parameters' values. */
    void loadParameters (const PresetParameters& parameters);

    MappingPreset* getShownPreset() const noexcept { return shown.get(); }

private:
    void releaseEditors();

    juce::Component content;
    core::Ref<MappingPreset> shown;
};

/** A list-box model over preset identifiers. Setting a new list keeps the selected preset when
    it is still listed; otherwise the first listed preset (none for an empty list) becomes the
    selection and the listeners are told. The optional options viewport follows the selection.
    Message thread only. */
class PresetListModel : public juce::ListBoxModel, public MappingPresetNotifier
{
public:
    explicit PresetListModel (IdentifiablePresetListAdaptor& adaptor);
    ~PresetListModel() override;

    void setIdentifiers (const std::vector<lube::Id>& identifiers);
    const std::vector<lube::Id>& getIdentifiers() const noexcept { return identifiers; }

    /** Selects the row of the preset and tells the listeners; false when it is not listed. */
    bool selectPresetWithId (lube::Id id);
    /** Row -1 selects nothing. Tells the listeners. */
    void selectRow (int row);
    int getSelectedRow() const noexcept { return selectedRow; }
    core::Ref<MappingPreset> getSelectedPreset() const;
    core::Ref<MappingPreset> getPresetAt (int row) const;

    /** Selects the parameters' preset, has its editors (made when not shown yet) take the
        parameters' values, then selects it again so the listeners see the loaded editors;
        false, changing nothing, when the preset is not listed. */
    bool selectAndLoad (const PresetParameters& parameters);
    /** The selected preset with what its option editors hold (made fresh when not shown yet,
        so a preset chosen without touching its options stores their first values); false when
        no preset is selected. */
    bool writeSelected (PresetParameters& parameters) const;

    /** The list box that shows this model, kept in step with the selection (not owned). */
    void setListBox (juce::ListBox* box);
    void setOptionsViewport (PresetOptionsViewport* viewport);
    PresetOptionsViewport* getOptionsViewport() const noexcept { return optionsViewport; }

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

private:
    IdentifiablePresetListAdaptor& adaptor;
    std::vector<lube::Id> identifiers;
    int selectedRow = -1;
    juce::ListBox* listBox = nullptr;
    PresetOptionsViewport* optionsViewport = nullptr;
    bool updatingBox = false;
};

/** The list box of a preset list model: it shows the model's presets and follows its selection,
    and picking a row makes that preset the model's current one. The model must outlive it.
    Message thread only. */
class PresetSelector : public juce::ListBox
{
public:
    explicit PresetSelector (PresetListModel& model);
    ~PresetSelector() override;

    PresetListModel& getPresetListModel() const noexcept { return listModel; }

private:
    PresetListModel& listModel;
};

} // namespace mapping
