#pragma once

#include "babylon/Localisation.h"
#include "settings/PropertyComponent.h"
#include "settings/PropertyEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <utility>

namespace velqa
{

/** The editor of the tempo detection range ("BPM detection range", an integer pair of the
    lowest and highest tempo): a list of three presets. */
class BpmRangePropertyEditor : public settings::PropertyEditor
{
public:
    settings::PropertyEditor* clone() const override { return new BpmRangePropertyEditor (*this); }
    /** Only a custom value that is a settings::IntPairPropertyValue. */
    bool accepts (const settings::PropertyValue& value) const override;
    std::unique_ptr<juce::Component> createComponent (settings::PropertyValue& value) override;
};

/** The list "bpmRangePresets" of the tempo ranges "Slow (50 - 100)", "Standard (75 - 150)" and
    "Fast (100 - 200)" (ids 1 to 3), bound to an integer pair value.

    Showing the value selects the first preset whose low tempo is at least the stored low one,
    and that selection stores the preset's pair: a stored range is snapped to a preset as soon
    as it is shown. A stored low tempo above every preset's leaves the list as it was. Choosing
    an item stores its pair. Message thread only. Not copyable. */
class BpmRangePropertyEditorComponent : public juce::Component,
                                        public settings::PropertyComponent,
                                        private juce::ComboBox::Listener,
                                        private babylon::LocalisationListener
{
public:
    static constexpr std::array<std::pair<int, int>, 3> presets { { { 50, 100 }, { 75, 150 }, { 100, 200 } } };

    explicit BpmRangePropertyEditorComponent (settings::PropertyValue& value);
    ~BpmRangePropertyEditorComponent() override;

    juce::ComboBox& getComboBox() noexcept { return comboBox; }

    using juce::Component::enablementChanged;

    void valueChanged (settings::PropertyValue& changed) override;
    void enablementChanged (settings::PropertyValue& changed) override;
    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void languageChanged (babylon::Localisation*) override;
    void fill();
    void show();

    juce::ComboBox comboBox { "bpmRangePresets" };

    JUCE_DECLARE_NON_COPYABLE (BpmRangePropertyEditorComponent)
};

} // namespace velqa
