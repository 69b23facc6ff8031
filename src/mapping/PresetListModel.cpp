#include "mapping/PresetListModel.h"

#include <algorithm>

namespace mapping
{

void MappingPresetNotifier::notifyPresetChanged (MappingPreset* preset)
{
    struct Changed final : core::Notification<MappingPresetNotifier, MappingPresetListener>
    {
        explicit Changed (MappingPreset* p) : preset (p) {}
        void call (MappingPresetNotifier*, MappingPresetListener* l) const override { l->presetChanged (preset); }
        MappingPreset* preset;
    };
    notify (this, Changed (preset));
}

void MappingPresetNotifier::notifyPresetOptionsChanged (MappingPreset* preset)
{
    struct OptionsChanged final : core::Notification<MappingPresetNotifier, MappingPresetListener>
    {
        explicit OptionsChanged (MappingPreset* p) : preset (p) {}
        void call (MappingPresetNotifier*, MappingPresetListener* l) const override { l->presetOptionsChanged (preset); }
        MappingPreset* preset;
    };
    notify (this, OptionsChanged (preset));
}

//==============================================================================
PresetListModel::PresetListModel (std::unique_ptr<IdentifiablePresetListAdaptor> presetAdaptor)
    : adaptor (std::move (presetAdaptor))
{
    jassert (adaptor != nullptr);
}

PresetListModel::~PresetListModel() = default;

core::Ref<MappingPreset> PresetListModel::getPresetAt (int row) const
{
    if (! juce::isPositiveAndBelow (row, static_cast<int> (presetIds.size())))
        return {};
    return adaptor->getPreset (presetIds[static_cast<std::size_t> (row)]);
}

int PresetListModel::indexOfPreset (lube::Id id) const
{
    const auto found = std::find (presetIds.begin(), presetIds.end(), id);
    return found != presetIds.end() ? static_cast<int> (found - presetIds.begin()) : -1;
}

int PresetListModel::indexOfCurrentPreset() const
{
    return current != nullptr ? indexOfPreset (current->getId()) : -1;
}

void PresetListModel::setPresetIds (const std::vector<lube::Id>& ids)
{
    presetIds = ids;

    if (! presetIds.empty() && indexOfCurrentPreset() >= 0)
        return;

    const auto candidate = presetIds.empty() ? core::Ref<MappingPreset>() : adaptor->getPreset (presetIds.front());

    if (candidate.get() != current.get())
    {
        current = candidate;
        notifyPresetChanged (current.get());
    }
}

void PresetListModel::setCurrentRow (int row, bool force)
{
    const auto preset = getPresetAt (row);

    if (force || preset.get() != current.get())
    {
        current = preset;
        notifyPresetChanged (current.get());
    }
}

bool PresetListModel::selectPresetWithId (lube::Id id)
{
    const auto row = indexOfPreset (id);
    if (row < 0)
        return false;

    setCurrentRow (row);
    return true;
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
    const auto row = indexOfPreset (parameters.getPresetId());
    const auto preset = getPresetAt (row);
    if (preset == nullptr)
        return false;

    makeEditors (*preset);
    preset->loadOptions (parameters);
    setCurrentRow (row, true);
    return true;
}

bool PresetListModel::writeSelected (PresetParameters& parameters) const
{
    if (current == nullptr)
        return false;

    makeEditors (*current);
    current->makePresetParameters (parameters);
    return true;
}

int PresetListModel::getNumRows()
{
    return static_cast<int> (presetIds.size());
}

void PresetListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto preset = getPresetAt (row);
    if (preset == nullptr)
        return;

    g.fillAll (selected ? juce::Colour (selectedColour) : juce::Colours::white);
    g.setColour (selected ? juce::Colours::white : juce::Colours::black);
    g.drawText (preset->getName(), 0, 0, width, height, juce::Justification::centred, false);
}

void PresetListModel::selectedRowsChanged (int lastRowSelected)
{
    setCurrentRow (lastRowSelected, false);
}

//==================================================================================================
PresetSelector::PresetSelector (PresetListModel& listModel)
    : model (listModel), caption ({}, juce::translate ("Available Presets")), list ({}, &listModel)
{
    list.setWantsKeyboardFocus (false);
    list.setRowHeight (20);
    addAndMakeVisible (caption);
    addAndMakeVisible (list);
    list.updateContent();
    model.addListener (this);
    presetChanged (model.getCurrentPreset());
}

PresetSelector::~PresetSelector()
{
    model.removeListener (this);
    list.setModel (nullptr);
}

void PresetSelector::resized()
{
    auto area = getLocalBounds();
    caption.setBounds (area.removeFromTop (20));
    area.removeFromTop (5);
    list.setBounds (area);
}

void PresetSelector::presetChanged (MappingPreset*)
{
    list.setSelectedRows ({}, juce::dontSendNotification);
    list.updateContent();

    // Reported back to the model, which finds its own preset there and sends nothing.
    if (const auto row = model.indexOfCurrentPreset(); row >= 0)
        list.selectRow (row, false, true);
}

//==================================================================================================
PresetOptionsEditor::PresetOptionsEditor (PresetOptionsViewport& owner) : viewport (owner) {}

PresetOptionsEditor::~PresetOptionsEditor()
{
    for (auto* editor : editors)
        editor->removeListener (&viewport);
}

void PresetOptionsEditor::releaseEditors()
{
    // The editors belong to their preset and outlive this view.
    for (auto* editor : editors)
    {
        editor->removeListener (&viewport);
        removeChildComponent (editor);
    }
    editors.clear();
}

void PresetOptionsEditor::setPreset (MappingPreset* newPreset)
{
    if (newPreset == preset.get())
        return;

    releaseEditors();

    if (newPreset != nullptr)
        for (int option = 0; option < newPreset->getNumOptions(); ++option)
            if (auto* editor = newPreset->getOptionEditor (option))
            {
                editor->addListener (&viewport);
                addAndMakeVisible (editor);
                editors.add (editor);
            }

    preset = newPreset;

    if (preset == nullptr)
        return;

    auto& view = viewport.getViewport();
    const int width = editors.size() * editorWidth;
    const int height = juce::jmax (0, view.getHeight() - (editors.size() > 3 ? view.getScrollBarThickness() : 0));

    // JUCE's viewport keeps its content's left edge at or left of its own, so content narrower
    // than the view is centred by widening it and starting the editors half the difference in.
    centringOffset = juce::jmax (0, (view.getWidth() - width) / 2);
    setSize (width + 2 * centringOffset, height);
    resized();
    view.setViewPosition (0, 0);
}

void PresetOptionsEditor::resized()
{
    // From 5 pixels in, 5 free above and below, 10 between, equal shares of the width.
    const int count = editors.size();
    if (count == 0)
        return;

    const int free = 5 + 10 * (count - 1);
    const int share = juce::jmax (0, (getWidth() - 2 * centringOffset - free) / count);
    int x = centringOffset + 5;

    for (auto* editor : editors)
    {
        editor->setBounds (x, 5, share, juce::jmax (0, getHeight() - 10));
        x += share + 10;
    }
}

//==================================================================================================
PresetOptionsViewport::PresetOptionsViewport()
    : caption ({}, juce::translate ("Preset Options")), viewport (juce::String()), optionsEditor (new PresetOptionsEditor (*this))
{
    viewport.setScrollBarsShown (false, true);
    viewport.setViewedComponent (optionsEditor, true);
    addAndMakeVisible (caption);
    addAndMakeVisible (viewport);
}

PresetOptionsViewport::~PresetOptionsViewport()
{
    cancelPendingUpdate();
    // The options editor stops listening to its editors as the viewport deletes it.
    viewport.setViewedComponent (nullptr, true);
}

void PresetOptionsViewport::optionChanged (MappingOptionEditor*)
{
    triggerAsyncUpdate();
}

void PresetOptionsViewport::handleAsyncUpdate()
{
    notifyPresetOptionsChanged (optionsEditor->getPreset());
}

void PresetOptionsViewport::resized()
{
    caption.setBounds (0, 0, getWidth(), 20);
    viewport.setBounds (0, 25, getWidth(), juce::jmax (0, getHeight() - 25));
}

void PresetOptionsViewport::paint (juce::Graphics& g)
{
    g.setColour (getLookAndFeel().findColour (juce::ListBox::backgroundColourId));
    g.fillRect (viewport.getBounds());
}

} // namespace mapping
