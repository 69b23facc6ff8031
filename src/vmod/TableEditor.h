#pragma once

#include "tracks/list/TableEditor.h"

namespace vmod
{

/** The track table of the collection panel's lists. A controller's three actions on it become
    control actions of the Tracker family, instance 1: the primary one toggles the tool dock's
    preview (46, ToggleLogic), the secondary one focuses the search field (5, Trigger), and the
    tertiary one with code 1 to 5 loads the selection by force on decks A to D or on the active
    deck (15 to 19, Trigger; any other code sends nothing). Message thread. */
class TableEditor : public tracks::TableEditor
{
public:
    static constexpr std::uint8_t previewOnOff = 46, focusSpotlight = 5, firstForcedLoad = 15;

    using tracks::TableEditor::TableEditor;

    void primaryAction() override;
    void secondaryAction() override;
    /** Always reports that the code was handled. */
    bool tertiaryAction (int code) override;
};

} // namespace vmod
