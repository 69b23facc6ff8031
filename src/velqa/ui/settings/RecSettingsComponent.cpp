#include "velqa/ui/settings/RecSettingsComponent.h"

#include "rec/RecordingFileNaming.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace velqa
{

namespace
{
using Key = BrelvoxSettingsProvider::Key;

constexpr int masterMix = 2;

const struct
{
    const char* name;
    const char* text;
} inputNames[RecSettingsComponent::numInputs] = {
    { "Channel A", "A" }, { "Channel B", "B" }, { "Master Mix", "Mix" },
    { "Channel C", "C" }, { "Channel D", "D" }, { "Aux Input", "Aux" },
};

juce::String caption (const juce::String& text) { return TRANS (text) + TRANS (":"); }

juce::String extensionFor (int format)
{
    switch (format)
    {
        case 1: return juce::AiffAudioFormat().getFileExtensions()[0];
        case 2: return juce::OggVorbisAudioFormat().getFileExtensions()[0];
        case 3: return juce::FlacAudioFormat().getFileExtensions()[0];
        default: return juce::WavAudioFormat().getFileExtensions()[0];
    }
}
} // namespace

juce::StringArray RecSettingsComponent::getFormatNames()
{
    return { "WAV", "AIFF", "OGG", "FLAC" };
}

RecSettingsComponent::RecSettingsComponent (settings::SettingsManager& settingsStore, Recorder* theRecorder)
    : store (settingsStore),
      recorder (theRecorder),
      folder ("Choose a new directory for recordings", 0, {}, "Browse"),
      format (getFormatNames()),
      quality (1, 4),
      inputLabel ("recInput", {}),
      folderLabel ("recBasePath", {}),
      formatLabel ("recAudioFormat", {}),
      qualityLabel ("recQuality", {}),
      patternLabel ("recNamingPattern", {}),
      exampleLabel ("recExampleFromPattern", {}),
      autoStartLabel ("recAutoStart", {})
{
    for (auto* label : { &inputLabel, &folderLabel, &formatLabel, &qualityLabel, &patternLabel, &exampleLabel, &autoStartLabel })
        addAndMakeVisible (label);

    makeFolderEditor();
    formatEditor = format.createComponent (store.getProperty (Key::recAudioFormat));
    qualityEditor = quality.createComponent (store.getProperty (Key::recQuality));
    patternEditor = pattern.createComponent (store.getProperty (Key::recNamingPattern));
    autoStartEditor = autoStart.createComponent (store.getProperty (Key::recAutoStart));
    for (auto* editor : { formatEditor.get(), qualityEditor.get(), patternEditor.get(), autoStartEditor.get() })
        addAndMakeVisible (editor);

    if (auto* field = dynamic_cast<settings::TextEditorContainer*> (patternEditor.get()))
        patternHelp = std::make_unique<settings::PatternEditorTooltip> (field->getTextEditor(), buildPatternHelp());

    for (int i = 0; i < numInputs; ++i)
    {
        auto& button = inputs[static_cast<size_t> (i)];
        button = std::make_unique<VelqaButton> (inputNames[i].name, 2);
        button->setText (inputNames[i].text, -1);
        button->setButtonText (inputNames[i].text);
        button->juce::Button::addListener (this);
        addAndMakeVisible (*button);
    }

    exampleLabel.setFont (juce::Font (14.0f, juce::Font::plain));

    disabledFeedback.setName ("disabledFeedbackLabel");
    disabledFeedback.setFont (juce::Font (22.0f, juce::Font::bold));
    disabledFeedback.setJustificationType (juce::Justification::centred);
    disabledFeedback.setColour (juce::Label::textColourId, juce::Colour (21, 21, 21));
    disabledFeedback.setColour (juce::Label::backgroundColourId, juce::Colour (237, 237, 237).withAlpha (0.8f));
    addChildComponent (disabledFeedback);
    disabledFeedback.setVisible (! store.getProperty (Key::recAudioFormatIsEnabledToUser).getBool());

    recording = recorder != nullptr && recorder->isRecording();
    languageChanged (nullptr);
    // Every setting once: the page starts in the state the settings imply.
    store.addListener (this);
    store.sendAllSettingsTo (*this);

    if (recorder != nullptr)
        recorder->addListener (this);
}

RecSettingsComponent::~RecSettingsComponent()
{
    for (auto& button : inputs)
        button->juce::Button::removeListener (this);

    store.removeListener (this);

    if (recorder != nullptr && Recorder::getInstance() == recorder)
        recorder->removeListener (this);

    if (patternHelp != nullptr)
        if (auto* holder = patternHelp->getParentComponent())
            holder->removeChildComponent (patternHelp.get());
    patternHelp.reset();
}

void RecSettingsComponent::makeFolderEditor()
{
    folder = settings::FilePropertyEditor ("Choose a new directory for recordings", 0, {}, TRANS ("Browse"));
    folderEditor = folder.createComponent (store.getProperty (Key::recBasePath));
    addAndMakeVisible (*folderEditor);
}

juce::String RecSettingsComponent::buildPatternHelp()
{
    static const char* const tokens[][3] = {
        { "%{year}", "%Y", "year like 2008" },        { "%{shortyear}", "%y", "year like 08" },
        { "%{monthnum}", "%M", "month number" },      { "%{month}", "%m", "month name" },
        { "%{daynum}", "%D", "day number" },          { "%{day}", "%d", "day name" },
        { "%{hour24}", "%H", "hour in 24h format" },  { "%{hour}", "%h", "hour in 12h format" },
        { "%{minute}", "%i", "minutes" },             { "%{second}", "%s", "seconds" },
    };

    juce::String help = TRANS ("Naming pattern uses current time and date") + TRANS (":") + "\n\n";

    for (const auto& token : tokens)
        help << (juce::String ("\"") + token[0] + "\"").paddedRight (' ', 16) << ": " << TRANS (token[2]) << " ("
             << TRANS ("or") << " \"" << token[1] << "\")\n";

    return help;
}

juce::String RecSettingsComponent::getExampleFileName()
{
    if (! exampleOutOfDate)
        return exampleFileName;

    exampleOutOfDate = false;

    const juce::File base (store.getProperty (Key::recBasePath).getString());
    const auto namingPattern = store.getProperty (Key::recNamingPattern).getString();
    const int chosen = store.getProperty (Key::recInput).getInt();

    juce::String inputText (" Player A");
    for (int i = 0; i < numInputs; ++i)
        if ((chosen & (1 << i)) != 0)
        {
            inputText = juce::String (" ") + inputNames[i].name;
            break;
        }

    // The folder is only there to build the file: the page shows the name alone.
    const auto folderForName = base.getFullPathName().isNotEmpty() && juce::File::isAbsolutePath (base.getFullPathName())
                                   ? base
                                   : juce::File::getSpecialLocation (juce::File::tempDirectory);
    exampleFileName = rec::makeRecordingFile (folderForName, {}, namingPattern, juce::Time::getCurrentTime(), {}, inputText,
                                              extensionFor (store.getProperty (Key::recAudioFormat).getInt()))
                          .getFileName();
    return exampleFileName;
}

void RecSettingsComponent::setExampleText (bool afterChange)
{
    const auto name = getExampleFileName();
    exampleLabel.setText (TRANS ("Example filename") + (afterChange ? ": " : " : ") + "\"" + name + "\"", juce::dontSendNotification);
    exampleLabel.repaint();
}

void RecSettingsComponent::languageChanged (babylon::Localisation*)
{
    folderLabel.setText (caption ("Recording directory"), juce::dontSendNotification);
    removeChildComponent (folderEditor.get());
    makeFolderEditor();

    inputLabel.setText (caption ("Record Input"), juce::dontSendNotification);
    formatLabel.setText (caption ("Audio format"), juce::dontSendNotification);
    qualityLabel.setText (caption ("Quality"), juce::dontSendNotification);
    patternLabel.setText (caption ("Naming pattern"), juce::dontSendNotification);
    autoStartLabel.setText (caption ("Automatically start recording"), juce::dontSendNotification);
    disabledFeedback.setText (TRANS ("Audio format settings are disabled due to video recording."), juce::dontSendNotification);

    if (patternHelp != nullptr)
        patternHelp->setTooltipText (buildPatternHelp());

    setExampleText (false);
    resized();
    repaint();
}

void RecSettingsComponent::settingChanged (settings::SettingsManager*, int key)
{
    switch (key)
    {
        case Key::recAudioFormatIsEnabledToUser:
        {
            const bool open = store.getProperty (Key::recAudioFormatIsEnabledToUser).getBool();
            const int forced = store.getProperty (Key::recAudioFormatIsForcedTo).getInt();

            if (! open && forced != -1 && store.getProperty (Key::recAudioFormat).getInt() != forced)
                store.setProperty (Key::recAudioFormat, settings::PropertyValue (forced));

            disabledFeedback.setVisible (! open);
            if (! recording)
                inputs[masterMix]->setEnabled (open);
            break;
        }

        case Key::recAudioFormat:
        {
            const bool ogg = store.getProperty (Key::recAudioFormat).getInt() == 2;
            qualityLabel.setVisible (ogg);
            qualityEditor->setVisible (ogg);
            exampleOutOfDate = true;
            break;
        }

        case Key::recNamingPattern: exampleOutOfDate = true; break;

        case Key::recInput:
        {
            const int chosen = store.getProperty (Key::recInput).getInt();
            for (int i = 0; i < numInputs; ++i)
                inputs[static_cast<size_t> (i)]->setState ((chosen & (1 << i)) != 0 ? 1 : 0, false);
            exampleOutOfDate = true;
            break;
        }

        default: break;
    }

    if (exampleOutOfDate)
        setExampleText (true);
}

void RecSettingsComponent::buttonClicked (juce::Button* clicked)
{
    for (int i = 0; i < numInputs; ++i)
    {
        if (inputs[static_cast<size_t> (i)].get() != clicked)
            continue;

        int chosen = store.getProperty (Key::recInput).getInt();
        chosen = clicked->getToggleState() ? (chosen & ~(1 << i)) : (chosen | (1 << i));

        // The last selected input stays on.
        if (chosen != 0)
            store.setProperty (Key::recInput, settings::PropertyValue (chosen));

        exampleOutOfDate = true;
        return;
    }
}

void RecSettingsComponent::recorderStateChanged (const RecorderState& state)
{
    recording = state.recording;
    repaint();
    applyRecordingState();
}

void RecSettingsComponent::applyRecordingState()
{
    const bool enabled = ! recording;

    for (auto* component : { folderEditor.get(), formatEditor.get(), patternEditor.get(), qualityEditor.get(), autoStartEditor.get() })
        component->setEnabled (enabled);

    for (auto* label : { &inputLabel, &folderLabel, &formatLabel, &qualityLabel, &patternLabel, &exampleLabel, &autoStartLabel })
        label->setEnabled (enabled);

    for (int i = 0; i < numInputs; ++i)
        inputs[static_cast<size_t> (i)]->setEnabled (
            enabled && (i != masterMix || store.getProperty (Key::recAudioFormatIsEnabledToUser).getBool()));
}

void RecSettingsComponent::resized()
{
    const int w = getWidth(), b = w - 20, half = b / 2, right = w - 10;

    autoStartLabel.setBounds (10, 25, half + b / 4, 20);
    autoStartEditor->setBounds (right - 20, 21, 20, 20);

    folderLabel.setBounds (10, 63, half, 20);
    folderEditor->setBounds (right - half, 63, half, 18);
    const int d = 101;

    patternLabel.setBounds (10, d, half, 20);
    patternEditor->setBounds (right - half, d, half, 18);
    exampleLabel.setBounds (w - 5 - b, d + 18, b, 40);

    formatLabel.setBounds (10, d + 83, half, 20);
    formatEditor->setBounds (right - half, d + 79, half, 20);
    qualityLabel.setBounds (10, d + 121, half, 20);
    qualityEditor->setBounds (right - half, d + 121, half, 18);

    auto notice = formatLabel.getBounds().getUnion (qualityLabel.getBounds());
    disabledFeedback.setBounds (notice.withWidth (b).expanded (0, 10));

    inputLabel.setBounds (10, d + 159, half, 20);
    const int n = numInputs, e = (half - 5 * n + 5) / n;
    for (int i = 0; i < n; ++i)
        inputs[static_cast<size_t> (i)]->setBounds (half + i * (e + 5), d + 159, e, 18);

    applyRecordingState();
}

} // namespace velqa
