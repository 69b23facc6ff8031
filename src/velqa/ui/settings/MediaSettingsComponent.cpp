#include "velqa/ui/settings/MediaSettingsComponent.h"

#include "itracks/ItracksSettingsProvider.h"
#include "settings/SettingsManager.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/TracksSettingsProvider.h"
#include "velqa/ui/mixer/CrossfaderCurveSettingDisplay.h"
#include "velqa/ui/settings/BpmRangePropertyEditor.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/SettingsChoiceLists.h"

#include <cmath>

namespace velqa
{

namespace
{
using Key = BrelvoxSettingsProvider::Key;

constexpr int bpmRangeKey = Key::bpmDetectionRange;
constexpr int leadOutKey = static_cast<int> (0xff020018);
constexpr int bendKey = static_cast<int> (0xff020019);
constexpr int playedTimeKey = static_cast<int> (0xff020016);
constexpr int resetPitchKey = static_cast<int> (0xff02006c);
constexpr int startTimeKeys[] = { static_cast<int> (0xff02006d), static_cast<int> (0xff02006f), static_cast<int> (0xff020071),
                                  static_cast<int> (0xff020073) };
constexpr int brakeTimeKeys[] = { static_cast<int> (0xff02006e), static_cast<int> (0xff020070), static_cast<int> (0xff020072),
                                  static_cast<int> (0xff020074) };
constexpr const char* deckLetters[] = { "A", "B", "C", "D" };

constexpr const char* analysisFolderTitle = "Choose a new directory for Analysis files";
constexpr const char* samplesFolderTitle = "Choose a new directory for Samples files";

/** Gives a slider its suffix and a read-only value box. */
void setSuffix (juce::Component* control, const juce::String& suffix)
{
    auto* slider = dynamic_cast<juce::Slider*> (control);

    if (slider == nullptr)
        return;

    slider->setTextValueSuffix (suffix);

    if (slider->getTextBoxPosition() != juce::Slider::NoTextBox)
        slider->setTextBoxIsEditable (false);
}
} // namespace

//==============================================================================
AnalysisFlagButton::AnalysisFlagButton (settings::PropertyValue& flags, std::uint8_t flagBit, const juce::String& name)
    : juce::TextButton (name), PropertyComponent (flags), bit (flagBit)
{
    setTooltip (name);
    setClickingTogglesState (false);
    languageChanged (nullptr);
    show();
}

void AnalysisFlagButton::show()
{
    const auto& flags = getValue();
    setToggleState (flags.isInt() && (flags.getInt() & bit) != 0, juce::dontSendNotification);
}

void AnalysisFlagButton::valueChanged (settings::PropertyValue&)
{
    JUCE_ASSERT_MESSAGE_THREAD
    show();
}

void AnalysisFlagButton::clicked()
{
    auto& flags = getValue();
    const int current = flags.isInt() ? flags.getInt() : 0;
    const bool on = (current & bit) == 0;
    flags.setInt (on ? (current | bit) : (current & ~static_cast<int> (bit)));
}

void AnalysisFlagButton::languageChanged (babylon::Localisation*)
{
    setButtonText (TRANS (getName()));
}

//==============================================================================
MediaSettingsComponent::AnalysisFlagsComponent::AnalysisFlagsComponent (settings::PropertyValue& flags)
{
    const struct
    {
        const char* name;
        std::uint8_t bit;
    } kinds[] = { { "Peak", 2 }, { "BPM", 4 }, { "Gain", 8 }, { "Key", 64 } };

    for (const auto& kind : kinds)
        addAndMakeVisible (buttons.add (new AnalysisFlagButton (flags, kind.bit, kind.name)));
}

void MediaSettingsComponent::AnalysisFlagsComponent::resized()
{
    const int n = buttons.size();

    if (n == 0)
        return;

    const int width = getWidth();

    for (int i = 0; i < n; ++i)
    {
        const int buttonWidth = width / n - 10;
        const int right = width - i * width / n;
        buttons.getUnchecked (i)->setBounds (right - buttonWidth, 0, buttonWidth, 20);
    }
}

//==============================================================================
juce::String MediaSettingsComponent::makeCacheSizeText (std::uint64_t memory)
{
    const auto bytes = static_cast<std::uint64_t> (std::llround (static_cast<double> (memory) * 0.6));
    const auto megabytes = bytes >> 20;

    if (megabytes > 1000)
        return juce::String (static_cast<double> (megabytes) / 1024.0, 2) + "GB";

    return juce::String (static_cast<juce::int64> (megabytes)) + "MB";
}

std::uint64_t MediaSettingsComponent::getPhysicalMemoryBytes()
{
    // The whole address space of a 64-bit process is far larger than any machine's memory: the
    // cache is bounded by the physical memory instead.
    return static_cast<std::uint64_t> (juce::SystemStats::getMemorySizeInMegabytes()) << 20;
}

MediaSettingsComponent::MediaSettingsComponent (settings::SettingsManager& settingsStore, std::uint64_t memory)
    : store (settingsStore),
      memoryBytes (memory != 0 ? memory : getPhysicalMemoryBytes()),
      folderEditor (analysisFolderTitle, 0, {}, TRANS ("Browse")),
      leadInEditor (0, 60, 2, 0.001),
      leadOutEditor (0, 60, 5, 0.001),
      bendEditor (1, 50, 1, 1.0),
      curveEditor (0, 100, 50, 100.0),
      knobEditor (0, 6000, 0, 1.0),
      listEditor (juce::StringArray())
{
    setName ("MediaSettingsComponent");
    knobEditor.setSliderStyle (5);

    if (store.hasProperty (Key::crossfaderPreset))
        curvePicture = std::make_unique<CrossfaderCurveSettingDisplay> (store);

    // Captions, top to bottom.
    addCaption ("securityModeLabel", "Security mode");
    addCaption ("Track Analysis", "Track Analysis");
    addCaption ("bpmRangeLabel", "BPM detection range");
    addCaption ("syncModes", "Sync Mode");
    addCaption ("syncLink", "Sync Link");
    addCaption ("writeTagsLabel", "Save changes in Tags");
    addCaption ("Export rekordbox at shutdown", "Export collection for rekordbox sync at shutdown");
    addCaption ("peakDirectoryLabel", "Analysis files directory");
    addCaption ("samplesDirectoryLabel", "User samples directory");
    addCaption ("itunesLibraryLabel", "iTunes Library File");
    addCaption ("leadLabel", "Lead In/Out");
    addCaption ("bendLabel", "Pitch Bend");
    addCaption ("audioCacheLabel", {});
    addCaption ("readTrackGain", "Read track gain at load");
    addCaption ("resetPitchAtLoad", "Reset Player's pitch at track load");
    addCaption ("EQPresetLabel", "EQ Preset");
    addCaption ("crossfaderCurvePresetLabel", "Crossfader curve");
    addCaption ("crossfaderReverseLabel", "Reverse", false);
    for (int deck = 0; deck < 4; ++deck)
        addCaption ("Player " + juce::String (deckLetters[deck]) + " Label", {}, false).setText (deckLetters[deck], juce::dontSendNotification);
    addCaption ("Player Start Time", "Players Start Time");
    addCaption ("Player Break Time", "Players Brake Time");
    addCaption ("fadeTimeLabel", "Auto Cross Fade Time");
    addCaption ("playedTimeLabel", "Mark track as played after");

    // Controls.
    makeFolderChoosers();
    addSetting (toggleEditor, Key::securityMode, "securityModeToggle");

    if (store.hasProperty (bpmRangeKey))
    {
        BpmRangePropertyEditor bpmEditor;
        addControl (bpmEditor.createComponent (store.getProperty (bpmRangeKey)), "bpmRange");
    }

    if (store.hasProperty (itracks_settings::ItracksSettingsProvider::itunesLibraryFile))
        if (auto* editor = store.getDescriptor (itracks_settings::ItracksSettingsProvider::itunesLibraryFile).getEditor())
            addSetting (*editor, itracks_settings::ItracksSettingsProvider::itunesLibraryFile, "itunesLibraryFile");

    addSetting (leadInEditor, Key::leadIn, "leadInSlider");
    addSetting (leadOutEditor, leadOutKey, "leadOutSlider");
    setSuffix (addSetting (bendEditor, bendKey, "bendSlider"), " %");

    {
        auto toggle = toggleEditor.createComponent (cacheEnabled);
        addControl (std::move (toggle), "audioCacheToggle");
        cacheEnabled.addListener (this);
    }

    addSetting (toggleEditor, Key::readTrackGainAtLoad, "readTrackGainToggle");
    addSetting (toggleEditor, resetPitchKey, "resetPitchToggle");

    listEditor = settings::ListPropertyEditor (makeCrossfaderCurveNames());
    addSetting (listEditor, Key::crossfaderPreset, "crossfaderCurveList");
    if (auto* slider = dynamic_cast<juce::Slider*> (addSetting (curveEditor, Key::crossfaderCurve, "crossfaderCurveSlider")))
    {
        slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        curveSlider = slider;
    }
    addSetting (toggleEditor, Key::crossfaderReverse, "crossfaderReverseToggle");

    listEditor = settings::ListPropertyEditor (makeEqPresetNames());
    addSetting (listEditor, Key::eqPreset, "eqPresetList");

    makeSyncModeList();
    addSetting (toggleEditor, Key::syncLink, "syncLinkToggle");
    addSetting (toggleEditor, tracks_db::TracksDbSettingsProvider::writeInFilesTags, "writeTagsToggle");
    addSetting (toggleEditor, tracks::TracksSettingsProvider::exportRekordboxAtShutdown, "exportRekordboxToggle");

    for (const auto& [key, name] : { std::pair<int, const char*> { Key::autoCrossFadeTime, "fadeTime" },
                                     std::pair<int, const char*> { playedTimeKey, "playedTime" } })
        if (store.hasProperty (key))
            if (auto* editor = store.getDescriptor (key).getEditor())
                addSetting (*editor, key, name);

    for (int deck = 0; deck < 4; ++deck)
    {
        addSetting (knobEditor, startTimeKeys[deck], "startTime" + juce::String (deckLetters[deck]));
        addSetting (knobEditor, brakeTimeKeys[deck], "brakeTime" + juce::String (deckLetters[deck]));
    }

    if (store.hasProperty (Key::userAnalysisFlags))
    {
        auto flags = std::make_unique<AnalysisFlagsComponent> (store.getProperty (Key::userAnalysisFlags));
        analysisFlags = flags.get();
        addControl (std::move (flags), "analysisFlags");
    }

    if (curvePicture != nullptr)
        content.addAndMakeVisible (*curvePicture);

    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false, false, false);
    addAndMakeVisible (viewport);
    setSize (pageWidth, pageHeight);
    languageChanged (nullptr);

    // Registering replays every setting once: the cache toggle and the curve slider take their
    // state from it.
    store.addListener (this);
    store.sendAllSettingsTo (*this);
}

MediaSettingsComponent::~MediaSettingsComponent()
{
    viewport.setViewedComponent (nullptr, false);
    cacheEnabled.removeListener (this);
    store.removeListener (this);
    curvePicture.reset();
    controls.clear();
    rows.clear();
}

settings::SettingsLabel& MediaSettingsComponent::addCaption (const juce::String& name, const juce::String& text, bool colon)
{
    Row row;
    row.caption = std::make_unique<settings::SettingsLabel> (name, text);
    row.text = text;
    row.colon = colon;
    content.addAndMakeVisible (*row.caption);
    rows.push_back (std::move (row));
    return *rows.back().caption;
}

juce::Component& MediaSettingsComponent::addControl (std::unique_ptr<juce::Component> control, const juce::String& name)
{
    control->setName (name);
    content.addAndMakeVisible (*control);
    controls.push_back (std::move (control));
    return *controls.back();
}

juce::Component* MediaSettingsComponent::addSetting (settings::PropertyEditor& editor, int key, const juce::String& name)
{
    // A setting its provider did not declare (a program without that module) gets no control.
    if (! store.hasProperty (key))
        return nullptr;

    return &addControl (editor.createComponent (store.getProperty (key)), name);
}

juce::Component* MediaSettingsComponent::findChild (const juce::String& name) const
{
    for (auto& control : controls)
        if (control->getName() == name)
            return control.get();

    for (auto& row : rows)
        if (row.caption->getName() == name)
            return row.caption.get();

    return nullptr;
}

settings::SettingsLabel* MediaSettingsComponent::findCaption (const juce::String& name) const
{
    for (auto& row : rows)
        if (row.caption->getName() == name)
            return row.caption.get();

    return nullptr;
}

juce::Button& MediaSettingsComponent::getCacheToggle() const
{
    return static_cast<settings::BoolPropertyEditorComponent*> (findChild ("audioCacheToggle"))->getButton();
}

void MediaSettingsComponent::makeFolderChoosers()
{
    // Made anew on every language change, so that their browse text and title follow it.
    for (auto** chooser : { &analysisFolder, &samplesFolder })
    {
        if (*chooser == nullptr)
            continue;

        for (auto it = controls.begin(); it != controls.end(); ++it)
            if (it->get() == *chooser)
            {
                controls.erase (it);
                break;
            }

        *chooser = nullptr;
    }

    folderEditor = settings::FilePropertyEditor (analysisFolderTitle, 0, {}, TRANS ("Browse"));
    if (store.hasProperty (tracks_db::TracksDbSettingsProvider::peakFilesDirectory))
        analysisFolder = addSetting (folderEditor, tracks_db::TracksDbSettingsProvider::peakFilesDirectory, "peakDirectory");

    folderEditor = settings::FilePropertyEditor (samplesFolderTitle, 0, {}, TRANS ("Browse"));
    if (store.hasProperty (Key::userSamplesDirectory))
        samplesFolder = addSetting (folderEditor, Key::userSamplesDirectory, "samplesDirectory");
}

void MediaSettingsComponent::makeSyncModeList()
{
    if (syncModes != nullptr)
        for (auto it = controls.begin(); it != controls.end(); ++it)
            if (it->get() == syncModes)
            {
                controls.erase (it);
                break;
            }

    syncModes = nullptr;
    listEditor = settings::ListPropertyEditor (makeSyncModeNames());

    if (store.hasProperty (Key::syncMode))
        syncModes = addSetting (listEditor, Key::syncMode, "syncModesList");
}

void MediaSettingsComponent::setSuffixes()
{
    const auto ms = " " + TRANS ("ms");
    const auto seconds = " " + TRANS ("seconds");

    for (const auto* deck : deckLetters)
    {
        setSuffix (findChild ("startTime" + juce::String (deck)), ms);
        setSuffix (findChild ("brakeTime" + juce::String (deck)), ms);
    }

    setSuffix (findChild ("leadInSlider"), " " + TRANS ("s"));
    setSuffix (findChild ("leadOutSlider"), " " + TRANS ("s"));
    setSuffix (findChild ("fadeTime"), seconds);
    setSuffix (findChild ("playedTime"), seconds);
}

void MediaSettingsComponent::updateCacheCaption()
{
    cacheSizeText = makeCacheSizeText (memoryBytes);

    if (auto* caption = findCaption ("audioCacheLabel"))
        caption->setText (TRANS ("Always cache audio in memory (max. ") + cacheSizeText + ")" + TRANS (":"),
                          juce::dontSendNotification);
}

void MediaSettingsComponent::languageChanged (babylon::Localisation*)
{
    for (auto& row : rows)
        if (row.text.isNotEmpty())
            row.caption->setText (TRANS (row.text) + (row.colon ? TRANS (":") : juce::String()), juce::dontSendNotification);

    setSuffixes();
    makeFolderChoosers();
    makeSyncModeList();
    updateCacheCaption();
    resized();
    repaint();
}

void MediaSettingsComponent::settingChanged (settings::SettingsManager*, int key)
{
    if (key == Key::audioCacheLimit && store.hasProperty (key))
    {
        updateCacheCaption();
        const auto& limit = store.getProperty (key);
        const bool on = limit.isInt() && limit.getInt() > 0;

        // Following the store only shows the state: a limit set elsewhere (30, say) stays.
        if (cacheEnabled.getBool() != on)
        {
            const juce::ScopedValueSetter<bool> following (followingStore, true);
            cacheEnabled.setBool (on);
        }
    }
    else if (key == Key::crossfaderPreset && curveSlider != nullptr && store.hasProperty (key))
    {
        const auto& preset = store.getProperty (key);
        curveSlider->setVisible (preset.isInt() && preset.getInt() == 0);
    }
}

void MediaSettingsComponent::propertyValueChanged (settings::PropertyValue*)
{
    if (followingStore || ! store.hasProperty (Key::audioCacheLimit))
        return;

    store.setProperty (Key::audioCacheLimit, settings::PropertyValue (cacheEnabled.getBool() ? 60 : 0));
}

void MediaSettingsComponent::resized()
{
    // A page area lower than the rows scrolls; the rows then leave the scroll bar its room.
    viewport.setBounds (getLocalBounds());
    const bool scrolls = getHeight() < pageHeight;
    content.setBounds (0, content.getY(), getWidth() - (scrolls ? viewport.getScrollBarThickness() : 0), pageHeight);
    layOutRows();
}

void MediaSettingsComponent::layOutRows()
{
    const int W = content.getWidth();
    const int w = W - 20, q = w / 2, r = w / 3, R = W - 10;
    const int e = leadRowTop;

    const auto caption = [this] (const char* name, int top, int width) {
        if (auto* label = findCaption (name))
            label->setBounds (10, top, width, 20);
    };
    const auto control = [this] (const juce::String& name, int right, int top, int width, int height) {
        if (auto* child = findChild (name); child != nullptr && dynamic_cast<settings::SettingsLabel*> (child) == nullptr)
            child->setBounds (right - width, top, width, height);
    };
    const auto toggle = [&] (const char* name, int captionTop) { control (name, R, captionTop - 4, 20, 20); };

    caption ("securityModeLabel", 5, q);
    caption ("Track Analysis", 35, 230);
    caption ("bpmRangeLabel", 65, q);
    caption ("syncModes", 95, q);
    caption ("syncLink", 125, q);
    caption ("writeTagsLabel", 155, w);
    caption ("Export rekordbox at shutdown", 185, w);
    caption ("peakDirectoryLabel", 215, 230);
    caption ("samplesDirectoryLabel", 245, 230);
    caption ("itunesLibraryLabel", 275, 230);
    caption ("leadLabel", e, q);
    caption ("bendLabel", e + 30, q + 50);
    caption ("audioCacheLabel", e + 60, q + w + 4);
    caption ("readTrackGain", e + 90, 2 * w / 3);
    caption ("resetPitchAtLoad", e + 116, 2 * w / 3);
    caption ("EQPresetLabel", e + 142, q);
    caption ("crossfaderCurvePresetLabel", e + 168, q);
    caption ("Player Start Time", e + 226, q);
    caption ("Player Break Time", e + 246, q);
    caption ("fadeTimeLabel", e + 272, q);
    caption ("playedTimeLabel", e + 298, q);

    toggle ("securityModeToggle", 5);
    control ("analysisFlags", R, 36, W - 220, 36);
    control ("bpmRange", R, 66, w / 3, 18);
    control ("syncModesList", R, 96, w / 3, 18);
    toggle ("syncLinkToggle", 125);
    toggle ("writeTagsToggle", 155);
    toggle ("exportRekordboxToggle", 185);
    control ("peakDirectory", R, 215, W - 220, 18);
    control ("samplesDirectory", R, 245, W - 220, 18);
    control ("itunesLibraryFile", R, 275, W - 220, 18);

    const int leadWidth = static_cast<int> (std::lround (r / 2.0)) - 2;
    control ("leadOutSlider", R, e, leadWidth, 18);
    control ("leadInSlider", R - r + leadWidth, e, leadWidth, 18);
    control ("bendSlider", R, e + 30, w / 3, 18);
    toggle ("audioCacheToggle", e + 60);
    toggle ("readTrackGainToggle", e + 90);
    toggle ("resetPitchToggle", e + 116);
    control ("eqPresetList", R, e + 143, w / 3, 18);

    // The crossfader row: picture, list, reverse toggle and caption, and the thin curve slider.
    if (curvePicture != nullptr)
        curvePicture->setBounds (R - 60, e + 168, 60, 30);
    const int listRight = W - 80, listWidth = r - 70, listLeft = listRight - listWidth;
    control ("crossfaderCurveList", listRight, e + 168, listWidth, 18);
    control ("crossfaderReverseToggle", listLeft - 30, e + 165, 20, 20);
    if (auto* label = findCaption ("crossfaderReverseLabel"))
        label->setBounds (listLeft - 57 - 55, e + 168, 55, 20);
    control ("crossfaderCurveSlider", listRight, e + 188, listWidth, 10);

    for (int deck = 0; deck < 4; ++deck)
    {
        const int letterRight = W - 158 + 50 * deck, knobRight = W - 160 + 50 * deck;
        if (auto* label = findCaption ("Player " + juce::String (deckLetters[deck]) + " Label"))
            label->setBounds (letterRight - 20, e + 206, 20, 20);
        control ("startTime" + juce::String (deckLetters[deck]), knobRight, e + 226, 20, 18);
        control ("brakeTime" + juce::String (deckLetters[deck]), knobRight, e + 246, 20, 18);
    }

    control ("fadeTime", R, e + 272, w / 3, 18);
    control ("playedTime", R, e + 298, w / 3, 18);
}

} // namespace velqa
