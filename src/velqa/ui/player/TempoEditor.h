#pragma once

#include "velqa/engine/player/TempoTapper.h"
#include "velqa/ui/mixer/LoadingBar.h"
#include "velqa/ui/widgets/ExtendedComponent.h"
#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** The deck's BPM readout and the surface on which the user taps a tempo: a click on the
    number is a tap for the deck's tempo tapper. While tapping, the number shows the tapped
    tempo in the tapper's colours (colour 2 from the second tap, colour 8 on an error, colour 3
    at rest), flashes for 50 ms on every tap and beat, and an "OK" button below it confirms the
    tapped tempo while the tapper waits for it. Only the number's width (plus 5 pixels) takes
    the mouse. Colours are the mix-in's ids 1, 2, 3 and 8. Message thread. Not copyable. */
class TempoEditor : public ExtendedComponent<juce::Component>,
                    public juce::SettableTooltipClient,
                    public TempoTapperListener,
                    private juce::Timer,
                    private juce::Button::Listener
{
public:
    static constexpr int flashPeriodMs = 50;

    /** leftSide: the editor of deck A or C. */
    explicit TempoEditor (bool leftSide);
    ~TempoEditor() override;

    /** The deck's tapper (not owned; null for none). */
    void setTempoTapper (TempoTapper* tapper);

    /** Prints the value; the deck view calls it with the deck's tempo. */
    void showValue (double bpm);
    /** The deck's tempo, shown again when tapping ends. */
    void setDeckBpm (double bpm);
    void setFormat (int integerDigits, int decimals);
    /** The skin's font (font 0) and text colour (colour 3). */
    void setColourAndFont (const juce::Font& font, juce::Colour colour);

    const juce::Label& getLabel() const noexcept { return label; }
    LoadingBar& getLoadingBar() noexcept { return loadingBar; }
    VelqaButton& getOkButton() noexcept { return okButton; }
    bool isFlashing() const noexcept { return flashing; }
    bool isHovered() const noexcept { return hovered; }

    // TempoTapperListener
    void tapCounted (TempoTapper*) override;
    void tapperReset (TempoTapper*) override;
    void tempoValidated (TempoTapper*, double bpm) override;
    void tempoTapped (TempoTapper*, double bpm) override;
    void tapBeat (TempoTapper*) override;
    void tapError (TempoTapper*) override;
    void tempoValidating (TempoTapper*) override;
    void tempoAccepted (TempoTapper*) override;
    void tempoDiscarded (TempoTapper*) override;

    void colourChanged() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;

    /** The number's width in its font, plus 5. */
    int textAreaWidth() const;
    int textAreaX() const;
    void setTextColourIndex (int index);
    void showOkButton (bool show);

    const bool leftSide;
    TempoTapper* tapper = nullptr;
    double deckBpm = 0.0;
    int integerDigits = 3;
    int decimals = 2;
    bool flashing = false;
    bool hovered = false;
    int textColourIndex = 3;
    juce::Label label { "bpmDisplay" };
    LoadingBar loadingBar;
    VelqaButton okButton { "valid", 1 };
    VelqaLookAndFeel okLook;

    JUCE_DECLARE_NON_COPYABLE (TempoEditor)
};

} // namespace velqa
