#pragma once

#include "lube/types/BuiltinType.h"

namespace lube
{

/** A bool held in place: two items (false, true), a logic state, "true" / "false" as text,
    read back from the value scanner's keywords "true" and "false" (case matters). */
class BoolType : public BuiltinType<bool>
{
public:
    static const BoolType& getInstance();

    /** false sorts before true. */
    int compare (const ValueData& a, const ValueData& b) const override;

    bool isEnumerable (const ValueData&) const override { return true; }
    Index getItemCount (const ValueData&) const override { return Index (2); }
    Index getItemIndex (const ValueData& data) const override;
    /** Every index but 0 means true. */
    void setItemIndex (ValueData& data, Index index) const override;

    bool isLogic (const ValueData&) const override { return true; }
    bool getLogic (const ValueData& data) const override;
    void setLogic (ValueData& data, bool state) const override;

    bool isPrettyPrintable (const ValueData&) const override { return true; }
    /** The type's own serialize, so that a derived type changing that changes both. */
    juce::String toString (const ValueData& data) const override { return serialize (data); }

    /** The keyword "true" or "false", consumed; any other token is left and answers false. */
    bool deserialize (ValueData& data, TokenStream& tokens) const override;

protected:
    BoolType() = default;
};

/** A bool shown as a check box. */
class PrettyBoolType : public BoolType
{
public:
    /** The check box of PrettyBool values ("lube/types/BoolEditors.h"). */
    class Editor;

    static const PrettyBoolType& getInstance();

    bool isEditable (const ValueData&) const override { return true; }
    ValueEditor* createEditor (const ValueData& data) const override;
    bool isEditorFor (const ValueData& data, ValueEditor* editor) const override;

    bool isPresentable (const ValueData&) const override { return true; }
    /** The width of "true" or "false" (by the current value) in the style. */
    void getPreferredWidths (const ValueData& data, PreferredWidths& widths, const Style& style) const override;
    /** A check box, filled when true; no text. */
    void paint (const ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                const Style& style) const override;

protected:
    PrettyBoolType() = default;
};

/** A bool shown as Yes / No (not registered by name). */
class PrettyBoolSelectorType : public BoolType
{
public:
    static const PrettyBoolSelectorType& getInstance();

    bool isEditable (const ValueData&) const override { return true; }
    /** A PrettyBoolSelectorEditor ("lube/types/BoolEditors.h"). */
    ValueEditor* createEditor (const ValueData& data) const override;
    bool isEditorFor (const ValueData& data, ValueEditor* editor) const override;

    /** The translated "Yes" or "No"; the text form stays "true" / "false". */
    juce::String toString (const ValueData& data) const override;

protected:
    PrettyBoolSelectorType() = default;
};

} // namespace lube
