#include "mapping/PresetListModel.h"

#include <algorithm>

namespace mapping
{

void MappingPresetNotifier::notifyPresetSelected (MappingPreset* preset)
{
    struct Selected final : core::Notification<MappingPresetNotifier, MappingPresetListener>
    {
        explicit Selected (MappingPreset* p) : preset (p) {}
        void call (MappingPresetNotifier* s, MappingPresetListener* l) const override { l->presetSelected (s, preset); }
        MappingPreset* preset;
    };
    notify (this, Selected (preset));
}

//==============================================================================
PresetOptionsViewport::PresetOptionsViewport()
{
    setViewedComponent (&content, false);
    setScrollBarsShown (true, false);
}

PresetOptionsViewport::~PresetOptionsViewport()
{
    releaseEditors();
}

void PresetOptionsViewport::releaseEditors()
{
    // The editors belong to the preset and outlive this view.
    content.removeAllChildren();
    shown = nullptr;
}

void PresetOptionsViewport::showPreset (MappingPreset* preset)
{
    releaseEditors();
    shown = preset;

    int y = 0;
    const int width = juce::jmax (120, getMaximumVisibleWidth());

    if (preset != nullptr)
        for (int option = 0; option < preset->getNumOptions(); ++option)
            if (auto* editor = preset->getOptionEditor (option))
            {
                const int height = juce::jmax (24, editor->getHeight());
                editor->setBounds (0, y, width, height);
                content.addAndMakeVisible (editor);
                y += height + 4;
            }

    content.setSize (width, y);
}

void PresetOptionsViewport::loadParameters (const PresetParameters& parameters)
{
    if (shown != nullptr)
        shown->loadOptions (parameters);
}

//==============================================================================
PresetListModel::PresetListModel (IdentifiablePresetListAdaptor& presetAdaptor) : adaptor (presetAdaptor) {}

PresetListModel::~PresetListModel()
{
    if (listBox != nullptr && listBox->getModel() == this)
        listBox->setModel (nullptr);
}

core::Ref<MappingPreset> PresetListModel::getPresetAt (int row) const
{
    if (! juce::isPositiveAndBelow (row, static_cast<int> (identifiers.size())))
        return {};
    return adaptor.getPresetWithId (identifiers[static_cast<std::size_t> (row)]);
}

core::Ref<MappingPreset> PresetListModel::getSelectedPreset() const
{
    return getPresetAt (selectedRow);
}

void PresetListModel::setIdentifiers (const std::vector<lube::Id>& newIdentifiers)
{
    const auto selected = getSelectedPreset();
    identifiers = newIdentifiers;

    if (listBox != nullptr)
        listBox->updateContent();

    if (selected != nullptr)
        for (std::size_t i = 0; i < identifiers.size(); ++i)
            if (identifiers[i] == selected->getId())
            {
                selectedRow = static_cast<int> (i);
                if (listBox != nullptr)
                {
                    const juce::ScopedValueSetter<bool> quiet (updatingBox, true);
                    listBox->selectRow (selectedRow);
                }
                return;
            }

    selectRow (identifiers.empty() ? -1 : 0);
}

bool PresetListModel::selectPresetWithId (lube::Id id)
{
    for (std::size_t i = 0; i < identifiers.size(); ++i)
        if (identifiers[i] == id)
        {
            selectRow (static_cast<int> (i));
            return true;
        }

    return false;
}

void PresetListModel::selectRow (int row)
{
    selectedRow = juce::isPositiveAndBelow (row, static_cast<int> (identifiers.size())) ? row : -1;

    if (listBox != nullptr)
    {
        const juce::ScopedValueSetter<bool> quiet (updatingBox, true);
        if (selectedRow >= 0)
            listBox->selectRow (selectedRow);
        else
            listBox->deselectAllRows();
    }

    const auto preset = getSelectedPreset();

    if (optionsViewport != nullptr)
        optionsViewport->showPreset (preset.get());

    notifyPresetSelected (preset.get());
}

namespace
{
void makeEditors (MappingPreset& preset)
{
    for (int option = 0; option < preset.getNumOptions(); ++option)
        preset.getOptionEditor (option);
}
} // namespace

bool PresetListModel::selectAndLoad (const PresetParameters& parameters)
{
    if (std::find (identifiers.begin(), identifiers.end(), parameters.getPresetId()) == identifiers.end())
        return false;

    selectPresetWithId (parameters.getPresetId());

    if (optionsViewport != nullptr)
        optionsViewport->loadParameters (parameters);
    else if (auto preset = getSelectedPreset())
    {
        // Without a window the editors still hold the mapping's values for the next save.
        makeEditors (*preset);
        preset->loadOptions (parameters);
    }

    selectRow (selectedRow);
    return true;
}

bool PresetListModel::writeSelected (PresetParameters& parameters) const
{
    const auto preset = getSelectedPreset();
    if (preset == nullptr)
        return false;

    makeEditors (*preset);
    preset->makePresetParameters (parameters);
    return true;
}

void PresetListModel::setListBox (juce::ListBox* box)
{
    listBox = box;
    if (listBox != nullptr)
    {
        listBox->setModel (this);
        const juce::ScopedValueSetter<bool> quiet (updatingBox, true);
        if (selectedRow >= 0)
            listBox->selectRow (selectedRow);
    }
}

void PresetListModel::setOptionsViewport (PresetOptionsViewport* viewport)
{
    optionsViewport = viewport;
    if (optionsViewport != nullptr)
        optionsViewport->showPreset (getSelectedPreset().get());
}

int PresetListModel::getNumRows()
{
    return static_cast<int> (identifiers.size());
}

void PresetListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto preset = getPresetAt (row);
    if (preset == nullptr)
        return;

    if (selected)
        g.fillAll (juce::Colour (240, 135, 48));

    g.setColour (selected ? juce::Colours::black : juce::Colours::white);
    g.drawText (preset->getName(), 4, 0, width - 8, height, juce::Justification::centredLeft, true);
}

void PresetListModel::selectedRowsChanged (int lastRowSelected)
{
    if (! updatingBox && lastRowSelected >= 0 && lastRowSelected != selectedRow)
        selectRow (lastRowSelected);
}

//==================================================================================================
PresetSelector::PresetSelector (PresetListModel& model) : juce::ListBox ("presets", &model), listModel (model)
{
    setRowHeight (20);
    listModel.setListBox (this);
}

PresetSelector::~PresetSelector()
{
    listModel.setListBox (nullptr);
    setModel (nullptr);
}

} // namespace mapping
