#pragma once

#include "control/ControllerMapping.h"
#include "core/Ref.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace control
{

/** The general editor of one controller mapping, as the controller pages show it under a
    controller kind's own rows: so far a list headed by the mapping's input set, with one row
    per event that has several mappings. The mapping tables come with the controller pages.
    Message thread only. */
class ControllerMappingEditor : public juce::Component,
                                private juce::ListBoxModel
{
public:
    ControllerMappingEditor();
    ~ControllerMappingEditor() override;

    /** Shows the mapping; null shows an empty list. */
    void setObject (ControllerMapping* mapping);
    ControllerMapping* getObject() const noexcept { return shown.get(); }

    /** Reads the shown mapping's events again. */
    void refreshEvents();
    const juce::StringArray& getEventTexts() const noexcept { return eventTexts; }

    juce::ListBox& getEventList() noexcept { return eventList; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int getNumRows() override { return eventTexts.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;

    core::Ref<ControllerMapping> shown;
    juce::StringArray eventTexts;
    juce::ListBox eventList { "events", nullptr };

    JUCE_DECLARE_NON_COPYABLE (ControllerMappingEditor)
};

} // namespace control
