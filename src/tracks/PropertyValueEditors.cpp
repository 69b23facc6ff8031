#include "tracks/PropertyValueEditors.h"

#include "tracks/TrackPropertyTypes.h"
#include "tracks/list/RecordSessionPathType.h"

#include "lube/Value.h"
#include "stuff/Node.h"
#include "stuff/Browser.h"
#include "stuff/CollectionLocator.h"

#include <cmath>

namespace tracks
{

namespace
{
/** The display text of a number as the type shows it. */
juce::String displayTextOf (const lube::Type& type, int number)
{
    lube::ValueData data;
    data.set<std::int32_t> (number);
    auto text = type.toString (data);
    type.destroy (data);
    return text;
}

std::vector<int> countingUpTo (int count)
{
    std::vector<int> numbers;

    for (int i = 0; i < count; ++i)
        numbers.push_back (i);

    return numbers;
}
} // namespace

//==============================================================================
NumberChoiceEditor::NumberChoiceEditor (const juce::String& name, const lube::Type& choiceType, const std::vector<int>& numbers)
    : lube::CustomValueEditor<juce::ComboBox> (name), type (choiceType)
{
    setEditableText (false);

    for (const auto number : numbers)
        addItem (displayTextOf (type, number), number + 1);

    onChange = [this] { itemChosen(); };
}

NumberChoiceEditor::~NumberChoiceEditor() = default;

bool NumberChoiceEditor::acceptsSubject (lube::Value& value)
{
    return &value.getType() == &type;
}

void NumberChoiceEditor::subjectAttached()
{
    showSubject();
}

void NumberChoiceEditor::subjectDetached()
{
    setText ({}, juce::dontSendNotification);
}

void NumberChoiceEditor::valueChanged (lube::Value*)
{
    showSubject();
}

void NumberChoiceEditor::showSubject()
{
    if (hasSubject())
        setSelectedId (getSubject()->getInt32() + 1, juce::dontSendNotification);
}

void NumberChoiceEditor::itemChosen()
{
    const auto id = getSelectedId();

    if (! hasSubject() || id == 0)
        return;

    // The number keeps the value's own type.
    getSubject()->fromDouble (id - 1);
    notifyEditedIfBound();
}

//==============================================================================
SamplePadIndexEditor::SamplePadIndexEditor()
    : NumberChoiceEditor ("SamplePadIndexEditor", SamplePadIndexType::getInstance(), {})
{
    addItem ("No Index", 1);
    addSeparator();

    for (int pad = 1; pad <= 8; ++pad)
        addItem (juce::String (pad), pad + 1);
}

void SamplePadIndexEditor::subjectAttached()
{
    // The first showing leaves "no pad" blank; later changes select "No Index".
    const auto pad = getSubject()->getInt32();
    setText (pad == 0 ? juce::String() : juce::String (pad), juce::dontSendNotification);
}

WarpModeEditor::WarpModeEditor() : NumberChoiceEditor ("WarpModeEditor", WarpModeType::getInstance(), { 1, 0, 2 }) {}

RollingFrequencyEditor::RollingFrequencyEditor()
    : NumberChoiceEditor ("RollingFrequencyEditor", RollingFrequencyType::getInstance(), countingUpTo (12))
{
}

PlaybackModeEditor::PlaybackModeEditor()
    : NumberChoiceEditor ("PlaybackModeEditor", PlaybackModeType::getInstance(), countingUpTo (3))
{
}

//==============================================================================
EnumerationEditor::EnumerationEditor (const juce::String& name, const lube::Type& enumerationType)
    : lube::CustomValueEditor<juce::ComboBox> (name), type (enumerationType)
{
    setEditableText (false);
    onChange = [this] { itemChosen(); };
}

EnumerationEditor::~EnumerationEditor() = default;

bool EnumerationEditor::acceptsSubject (lube::Value& value)
{
    return &value.getType() == &type;
}

void EnumerationEditor::subjectAttached()
{
    rebuild();
}

void EnumerationEditor::valueChanged (lube::Value*)
{
    showSubject();
}

void EnumerationEditor::rebuild()
{
    // Cleared without a change message: a late message would store the shown item back.
    clear (juce::dontSendNotification);

    lube::Value scratch (*getSubject());
    const auto count = static_cast<int> (scratch.getItemCount().getValue());

    for (int index = 0; index < count; ++index)
    {
        scratch.setItemIndex (lube::Index (index));
        addItem (scratch.toString(), index + 1);
    }

    showSubject();
}

void EnumerationEditor::showSubject()
{
    if (hasSubject())
        setSelectedItemIndex (static_cast<int> (getSubject()->getItemIndex().getValue()), juce::dontSendNotification);
}

void EnumerationEditor::itemChosen()
{
    const auto position = getSelectedItemIndex();

    if (! hasSubject() || position < 0)
        return;

    getSubject()->setItemIndex (lube::Index (position));
}

FileFormatTypeEditor::FileFormatTypeEditor() : EnumerationEditor ("FileFormatTypeEditor", FileFormatType::getInstance()) {}

MediaTypeEditor::MediaTypeEditor() : EnumerationEditor ("MediaTypeEditor", MediaTypeType::getInstance()) {}

//==============================================================================
TextChoiceEditor::TextChoiceEditor (const juce::String& name, const lube::Type& choiceType, bool compareLabels)
    : EnumerationEditor (name, choiceType), matchLabels (compareLabels)
{
}

int TextChoiceEditor::positionOf (const juce::String& text, bool byLabel) const
{
    const auto& rows = static_cast<const TextChoiceType&> (type).getRows();
    int found = -1;

    for (size_t i = 0; i < rows.size(); ++i)
        if (text == juce::String (byLabel ? rows[i].label : rows[i].text))
            found = static_cast<int> (i);

    return found;
}

void TextChoiceEditor::rebuild()
{
    clear (juce::dontSendNotification);

    int id = 1;

    for (const auto& row : static_cast<const TextChoiceType&> (type).getRows())
        addItem (row.label, id++);

    setSelectedItemIndex (juce::jmax (0, positionOf (getSubject()->getString(), matchLabels)), juce::dontSendNotification);
}

void TextChoiceEditor::showSubject()
{
    if (hasSubject())
        setSelectedItemIndex (juce::jmax (0, positionOf (getSubject()->getString(), false)), juce::dontSendNotification);
}

ResolutionEditor::ResolutionEditor() : TextChoiceEditor ("ResolutionEditor", ResolutionType::getInstance(), false) {}

ColorBitDepthEditor::ColorBitDepthEditor() : TextChoiceEditor ("ColorBitDepthEditor", ColorBitDepthType::getInstance(), true) {}

AspectRatioEditor::AspectRatioEditor() : TextChoiceEditor ("AspectRatioEditor", AspectRatioType::getInstance(), true) {}

//==============================================================================
const juce::StringArray& GenreEditor::getGenreNames()
{
    static const juce::StringArray names {
        "A Cappella", "Acid", "Acid Jazz", "Acid Punk", "Acoustic", "Alternative", "Alternative Rock", "Ambient", "Anime",
        "Avantgarde", "Ballad", "Bass", "Beat", "Bebob", "Big Band", "Black Metal", "Bluegrass", "Blues", "Booty Bass",
        "BritPop", "Cabaret", "Celtic", "Chamber Music", "Chanson", "Chorus", "Christian Gangsta Rap", "Christian Rap",
        "Christian Rock", "Classic Rock", "Classical", "Club", "Club-House", "Comedy", "Contemporary Christian", "Country",
        "Crossover", "Cult", "Dance", "Dance Hall", "Darkwave", "Death Metal", "Disco", "Dream", "Drum & Bass", "Drum Solo",
        "Duet", "Easy Listening", "Electronic", "Ethnic", "Euro-House", "Euro-Techno", "Eurodance", "Fast Fusion", "Folk",
        "Folk/Rock", "Folklore", "Freestyle", "Funk", "Fusion", "Game", "Gangsta", "Goa", "Gospel", "Gothic", "Gothic Rock",
        "Grunge", "Hard Rock", "Hardcore", "Heavy Metal", "Hip-Hop", "House", "Humour", "Indie", "Industrial", "Instrumental",
        "Instrumental Pop", "Instrumental Rock", "Jazz", "Jazz+Funk", "Jpop", "Jungle", "Latin", "Lo-Fi", "Meditative",
        "Merengue", "Metal", "Musical", "National Folk", "Native American", "Negerpunk", "New Age", "New Wave", "Noise",
        "Oldies", "Opera", "Other", "Polka", "Polsk Punk", "Pop", "Pop-Folk", "Pop/Funk", "Porn Groove", "Power Ballad",
        "Pranks", "Primus", "Progressive Rock", "Psychedelic", "Psychedelic Rock", "Punk", "Punk Rock", "R&B", "Rap", "Rave",
        "Reggae", "Retro", "Revival", "Rhythmic Soul", "Rock", "Rock & Roll", "Salsa", "Samba", "Satire", "Showtunes", "Ska",
        "Slow Jam", "Slow Rock", "Sonata", "Soul", "Sound Clip", "Soundtrack", "Southern Rock", "Space", "Speech", "Swing",
        "Symphonic Rock", "Symphony", "Synthpop", "Tango", "Techno", "Techno-Industrial", "Terror", "Thrash Metal", "Top 40",
        "Trailer", "Trance", "Tribal", "Trip-Hop", "Vocal"
    };
    return names;
}

GenreEditor::GenreEditor() : lube::CustomValueEditor<juce::ComboBox> ("GenreEditor")
{
    setEditableText (true);
    addItemList (getGenreNames(), 1);
    onChange = [this] { textChosen(); };
}

GenreEditor::~GenreEditor() = default;

bool GenreEditor::acceptsSubject (lube::Value& value)
{
    return value.isType<GenreType>();
}

void GenreEditor::subjectAttached()
{
    setText (getSubject()->getString(), juce::dontSendNotification);
}

void GenreEditor::subjectDetached()
{
    setText ({}, juce::dontSendNotification);
}

void GenreEditor::valueChanged (lube::Value* value)
{
    if (value != nullptr)
        setText (value->getString(), juce::dontSendNotification);
}

void GenreEditor::beginEdit()
{
    showEditor();
}

void GenreEditor::textChosen()
{
    if (! hasSubject())
        return;

    GenreType::getInstance().storeText (*getSubject(), getText());
    notifyEdited();
}

void GenreEditor::focusLost (FocusChangeType cause)
{
    juce::ComboBox::focusLost (cause);
    notifyEditedIfBound();
}

void GenreEditor::focusOfChildComponentChanged (FocusChangeType)
{
    // The typing field is a child: leaving it for another component ends the edit too.
    if (! hasKeyboardFocus (true))
        notifyEditedIfBound();
}

//==============================================================================
GainEditor::GainEditor()
{
    setName ("GainEditor");

    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setRange (-12.0, 12.0, 0.1);
    knob.setValue (0.0, juce::dontSendNotification);
    knob.setDoubleClickReturnValue (true, 0.0);
    knob.setTextValueSuffix (" dB");
    knob.setName ("Track Gain");
    knob.setTooltip ("Track Gain");
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::lightgrey);
    knob.setTextBoxStyle (juce::Slider::TextBoxRight, false, 0, 0);
    knob.onValueChange = [this] { knobTurned(); };
    addAndMakeVisible (knob);
}

GainEditor::~GainEditor()
{
    knob.onValueChange = nullptr;
}

bool GainEditor::acceptsSubject (lube::Value& value)
{
    return value.isType<GainType>();
}

void GainEditor::subjectAttached()
{
    showNumber (getSubject()->toDouble());
}

void GainEditor::subjectDetached()
{
    showNumber (0.0);
}

void GainEditor::valueChanged (lube::Value* value)
{
    if (value != nullptr)
        showNumber (value->toDouble());
}

void GainEditor::showNumber (double number)
{
    knob.setValue (std::isnan (number) ? 0.0 : number, juce::dontSendNotification);
}

void GainEditor::knobTurned()
{
    if (hasSubject())
        getSubject()->set<GainType> (static_cast<float> (knob.getValue()));
}

void GainEditor::resized()
{
    knob.setBounds (getLocalBounds());

    if (getLocalBounds() != lastSize)
    {
        lastSize = getLocalBounds();
        knob.setTextBoxStyle (juce::Slider::TextBoxRight, false, juce::jmax (0, getWidth() - getHeight()),
                              juce::jmax (0, getHeight() - 2));
    }
}

void GainEditor::focusLost (FocusChangeType)
{
    notifyEditedIfBound();
}

void GainEditor::focusOfChildComponentChanged (FocusChangeType)
{
    if (! hasKeyboardFocus (true))
        notifyEditedIfBound();
}

//==============================================================================
RecordSessionPathEditor::RecordSessionPathEditor() : lube::CustomValueEditor<juce::Label> ("RecordSessionPathEditor") {}

RecordSessionPathEditor::~RecordSessionPathEditor()
{
    stopTimer();
}

bool RecordSessionPathEditor::acceptsSubject (lube::Value& value)
{
    return &value.getType() == &RecordSessionPathType::getInstance();
}

void RecordSessionPathEditor::subjectAttached()
{
    beginEdit();
}

void RecordSessionPathEditor::beginEdit()
{
    startTimer (delayMs);
}

void RecordSessionPathEditor::timerCallback()
{
    stopTimer();

    // The owner usually closes (deletes) this editor when told of the edit: keep what is
    // needed afterwards in locals.
    const auto path = hasSubject() ? getSubject()->getString() : juce::String();
    notifyEditedIfBound();

    const auto& locator = stuff::CollectionLocator::getInstance();

    if (path.isEmpty() || locator.getNodeDock() == nullptr)
        return;

    stuff::CdNodeDockCommand (locator.getNodeDock(), locator.makeUri (stuff::Path (path))).execute();
}

} // namespace tracks
