#pragma once

#include "babylon/Localisation.h"
#include "lube/AnyValueViewer.h"
#include "lube/ValuePortWidgets.h"
#include "lube/ValuePorts.h"
#include "lube/ValuesListBoxModel.h"
#include "lube/custom_components/CustomSurface.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "stuff/ValueSelectors.h"

#include <cstdint>
#include <map>

namespace vmod
{

/** Enables the component exactly when it is not read-only. */
void setReadOnly (juce::Component& component, bool readOnly);

/** What several selected tracks hold in one property, read-only: the common value when they
    all agree, otherwise the number of different values and a plural noun ("2 Titles"), or a
    text such as "Unknown Title(s)" when none holds a value. Texts follow language changes.
    Message thread only; applies its input while showing. */
class BatchValuePortViewer : public lube::CustomSurface<juce::Component>,
                             public pipes::ComponentPortHolder,
                             public babylon::LocalisationListener
{
public:
    BatchValuePortViewer (const juce::String& pluralText, const juce::String& emptyText);
    ~BatchValuePortViewer() override;

    juce::String getName() const override { return "BatchValuePortViewer"; }

    void resized() override;
    void languageChanged (babylon::Localisation*) override;

    /** The values of the selected rows, as an extractor delivers them. */
    pipes::Input<lube::ValuesPort> valuesInput;

    juce::Label& getLabel() noexcept { return label; }
    lube::AnyValueViewer& getValueViewer() noexcept { return viewer; }

protected:
    void portsChanged() override;

private:
    void showValues();

    juce::Label label;
    lube::AnyValueViewer viewer;
    const juce::String plural, empty;
    core::Ref<lube::Value> shownValue;

    JUCE_DECLARE_NON_COPYABLE (BatchValuePortViewer)
};

class ValuesPortRepresentativesViewer;

/** The rows of a representatives list: each distinct value with the number of selected tracks
    holding it in a count column on the left. A click proposes the value for every track. */
class RepresentativesListBoxModel : public lube::ValuesListBoxModel
{
public:
    using Counts = std::map<lube::Value, std::int32_t>;

    explicit RepresentativesListBoxModel (ValuesPortRepresentativesViewer& owningViewer) : viewer (owningViewer) {}

    void setCounts (const Counts& newCounts, std::int32_t newLargest);
    void clearCounts();

    const Counts& getCounts() const noexcept { return counts; }
    std::int32_t getLargestCount() const noexcept { return largest; }

    /** The width of the count column in the font: the largest count's text plus 10 pixels. */
    int getCountColumnWidth (const juce::Font& font) const;

    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

private:
    ValuesPortRepresentativesViewer& viewer;
    Counts counts;
    std::int32_t largest = 0;
};

/** Every distinct value of the selected tracks with its count, in lube::Value order; when they
    all agree, the value in an editor instead. Clicking a representative proposes it as the value
    to write (value input) and marks the view modified. Read-only (disabled), it only summarises.
    Message thread only; applies its inputs while showing. */
class ValuesPortRepresentativesViewer : public lube::CustomSurface<juce::Component>,
                                        public pipes::ComponentPortHolder
{
public:
    explicit ValuesPortRepresentativesViewer (int number);
    ~ValuesPortRepresentativesViewer() override;

    juce::String getName() const override { return "ValuesPortRepresentativesViewer"; }

    void resized() override;

    /** Proposes the value at the model's row (a click on it). Void values change nothing. */
    void chooseRepresentative (int row);

    pipes::Input<pipes::IntPort> numberInput;
    /** The values of the selected rows. */
    pipes::Input<lube::ValuesPort> valuesInput;
    /** The value a writer is to store into the selected rows. */
    pipes::Input<lube::ValuePort> valueInput;
    /** True once a value has been chosen or edited. */
    pipes::Input<pipes::BoolPort> modifiedInput;

    RepresentativesListBoxModel& getModel() noexcept { return model; }
    stuff::VerticalValueSelector& getList() noexcept { return list; }
    lube::ValuePortEditor<lube::AnyValueEditor>& getValueEditor() noexcept { return editor; }

protected:
    void portsChanged() override;

private:
    void reset();
    void showValues();

    RepresentativesListBoxModel model { *this };
    stuff::VerticalValueSelector list { model, false };
    lube::ValuePortEditor<lube::AnyValueEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (ValuesPortRepresentativesViewer)
};

} // namespace vmod
