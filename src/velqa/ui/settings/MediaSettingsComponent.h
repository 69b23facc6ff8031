#pragma once

#include "babylon/Localisation.h"
#include "settings/PropertyComponent.h"
#include "settings/PropertyComponents.h"
#include "settings/PropertyEditor.h"
#include "settings/SettingsListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class CrossfaderCurveSettingDisplay;

/** One button of the analysis selector: on while its bit is set in "User Analysis Flags";
    a click toggles the bit and stores the flags. Its name is also its tooltip, and its text the
    translated name. Message thread only. */
class AnalysisFlagButton : public juce::TextButton,
                           public settings::PropertyComponent,
                           private babylon::LocalisationListener
{
public:
    AnalysisFlagButton (settings::PropertyValue& flags, std::uint8_t bit, const juce::String& name);

    std::uint8_t getBit() const noexcept { return bit; }

    using juce::TextButton::enablementChanged;

    void valueChanged (settings::PropertyValue& changed) override;
    void clicked() override;

private:
    void languageChanged (babylon::Localisation*) override;
    void show();

    const std::uint8_t bit;
};

/** The preferences page "General": security mode, the analyses a track gets, the tempo range of
    the BPM detection, sync, tag writing, the analysis and user-samples folders, the iTunes
    library file, lead in and out, pitch bend, the audio cache, gain and pitch at load, the EQ
    preset, the crossfader curve, the decks' start and brake times, the automatic crossfade time
    and the time after which a track counts as played. 600 pixels wide.

    Every control writes into the setting's own value at once and follows changes made
    elsewhere; the page keeps no copy of a setting. Opening it snaps a stored tempo range to one
    of the three presets (see BpmRangePropertyEditorComponent). Message thread only. Not
    copyable. */
class MediaSettingsComponent : public juce::Component,
                               private babylon::LocalisationListener,
                               private settings::SettingsListener,
                               private settings::PropertyValueListener
{
public:
    static constexpr int pageWidth = 600;
    /** The top of the lead row; the rows below follow it. */
    static constexpr int leadRowTop = 305;
    static constexpr int pageHeight = leadRowTop + 330;

    /** The analysis selector of row "Track Analysis": the buttons "Peak", "BPM", "Gain" and
        "Key" (bits 2, 4, 8 and 64), laid out from right to left. */
    class AnalysisFlagsComponent : public juce::Component
    {
    public:
        explicit AnalysisFlagsComponent (settings::PropertyValue& flags);

        int getNumButtons() const noexcept { return buttons.size(); }
        AnalysisFlagButton* getButton (int index) const noexcept { return buttons[index]; }

        void resized() override;

    private:
        juce::OwnedArray<AnalysisFlagButton> buttons;
    };

    /** memoryBytes: the memory the cache size is taken from; 0 reads the machine's physical
        memory. */
    explicit MediaSettingsComponent (settings::SettingsManager& store, std::uint64_t memoryBytes = 0);
    ~MediaSettingsComponent() override;

    /** The largest audio cache, 60 % of the memory: "1.20GB" for 2 GiB (more than 1000 MB is
        shown in GB with two decimals), "614MB" for 1 GiB. */
    static juce::String makeCacheSizeText (std::uint64_t memoryBytes);
    /** The machine's physical memory in bytes. */
    static std::uint64_t getPhysicalMemoryBytes();

    /** The child with this component name, or null. */
    juce::Component* findChild (const juce::String& name) const;
    settings::SettingsLabel* findCaption (const juce::String& name) const;
    AnalysisFlagsComponent& getAnalysisFlags() noexcept { return *analysisFlags; }
    juce::Button& getCacheToggle() const;
    juce::Slider& getCurveSlider() const noexcept { return *curveSlider; }

    void resized() override;

private:
    struct Row
    {
        std::unique_ptr<settings::SettingsLabel> caption;
        juce::String text;   // untranslated; empty for the cache row
        bool colon = true;
    };

    void languageChanged (babylon::Localisation*) override;
    void settingChanged (settings::SettingsManager*, int key) override;
    void propertyValueChanged (settings::PropertyValue*) override;

    settings::SettingsLabel& addCaption (const juce::String& name, const juce::String& text, bool colon = true);
    juce::Component& addControl (std::unique_ptr<juce::Component> control, const juce::String& name);
    /** The setting's control made by the editor; null when the key is not declared. */
    juce::Component* addSetting (settings::PropertyEditor& editor, int key, const juce::String& name);
    void makeFolderChoosers();
    void makeSyncModeList();
    void updateCacheCaption();
    void layOutRows();
    void setSuffixes();

    settings::SettingsManager& store;
    const std::uint64_t memoryBytes;

    settings::BoolPropertyEditor toggleEditor;
    settings::FilePropertyEditor folderEditor;
    settings::IntPropertyEditor leadInEditor, leadOutEditor, bendEditor, curveEditor, knobEditor;
    settings::ListPropertyEditor listEditor;

    settings::PropertyValue cacheEnabled { false };
    bool followingStore = false;
    juce::String cacheSizeText;

    juce::Viewport viewport { "generalPageViewport" };
    juce::Component content { "generalPageRows" };
    std::vector<Row> rows;
    std::vector<std::unique_ptr<juce::Component>> controls;
    AnalysisFlagsComponent* analysisFlags = nullptr;
    juce::Slider* curveSlider = nullptr;
    juce::Component* analysisFolder = nullptr;
    juce::Component* samplesFolder = nullptr;
    juce::Component* syncModes = nullptr;
    std::unique_ptr<CrossfaderCurveSettingDisplay> curvePicture;

    JUCE_DECLARE_NON_COPYABLE (MediaSettingsComponent)
};

} // namespace velqa
