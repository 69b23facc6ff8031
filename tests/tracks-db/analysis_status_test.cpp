#include "tracks-db/AnalysisStatus.h"
#include "tracks-db/KeyerObject.h"
#include "tracks-db/KeyerObjectEditor.h"
#include "tracks-db/SharedDrawables.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/Scanner.h"
#include "lube/Style.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/Types.h"
#include "lube/Value.h"
#include "lube/ValueEditor.h"
#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using tracks_db::AnalysisStatus;
using tracks_db::AnalysisStatusType;

lube::Value statusValue (int code)
{
    AnalysisStatus status;
    status.setCode (code);
    return lube::Value (std::in_place_type<AnalysisStatusType>, status);
}
} // namespace

TEST (AnalysisStatus, textsSelectTheirItemsAndAnythingElseIsMissing)
{
    struct Case { const char* text; int code; int icon; };
    for (const auto& c : { Case { "MI", 1, tracks_db::SharedDrawables::analysisMissingIcon },
                           Case { "QU", 2, tracks_db::SharedDrawables::analysisQueuedIcon },
                           Case { "ST", 3, tracks_db::SharedDrawables::analysisStartedIcon },
                           Case { "CR", 4, tracks_db::SharedDrawables::analysisCrashingIcon },
                           Case { "EX", 5, tracks_db::SharedDrawables::analysisExistingIcon },
                           Case { "xx", 1, tracks_db::SharedDrawables::analysisMissingIcon },
                           Case { "st", 1, tracks_db::SharedDrawables::analysisMissingIcon },
                           Case { "", 1, tracks_db::SharedDrawables::analysisMissingIcon } })
    {
        const AnalysisStatus status { juce::String (c.text) };
        EXPECT_EQ (status.getCode(), c.code) << c.text;
        EXPECT_EQ (status.toText(), AnalysisStatusType::textOfCode (c.code)) << c.text;
        const auto* item = dynamic_cast<const tracks_db::IconAnalysisStatusItem*> (status.getItem().get());
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->getIcon(), tracks_db::getSharedDrawables().getIcon (c.icon)) << c.text;
        EXPECT_NE (item->getIcon(), nullptr) << c.text;
    }

    AnalysisStatus started ("ST");
    EXPECT_EQ (started.toText(), "ST");
    EXPECT_NE (dynamic_cast<const tracks_db::AnalysisStartedItem*> (started.getItem().get()), nullptr);
    EXPECT_FALSE (started.setCode (0));
    EXPECT_FALSE (started.setCode (6));
    EXPECT_EQ (started.getCode(), 3) << "a refused code keeps the item";
}

TEST (AnalysisStatus, aTableCellDrawsTheStatusIconAndNotItsTextCode)
{
    // The text codes are for sorting, searching and export; a cell of the track list shows the
    // picture. Each code's cell is the icon the item paints, with ink, and unlike its code.
    lube::Style style;
    style.setFont (juce::Font (13.0f));
    style.setColour (juce::Colours::white);
    const juce::Rectangle<int> cell (0, 0, 39, 18);

    const auto render = [&] (const std::function<void (juce::Graphics&)>& paint)
    {
        juce::Image image (juce::Image::ARGB, cell.getWidth(), cell.getHeight(), true);
        juce::Graphics g (image);
        paint (g);
        return image;
    };
    const auto sameImages = [&] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < cell.getHeight(); ++y)
            for (int x = 0; x < cell.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    for (int code = 1; code <= 5; ++code)
    {
        const auto value = statusValue (code);
        const auto painted = render ([&] (juce::Graphics& g) { lube::paintValueText (value, g, cell, style); });
        const auto icon = render ([&] (juce::Graphics& g) { value.getType().paint (value.getData(), g, cell, style); });
        const auto text = render ([&] (juce::Graphics& g) { style.drawText (g, AnalysisStatusType::textOfCode (code), cell); });

        EXPECT_TRUE (sameImages (painted, icon)) << code;
        EXPECT_FALSE (sameImages (painted, text)) << code;
        EXPECT_FALSE (sameImages (painted, render ([] (juce::Graphics&) {}))) << code << ": the icon is drawn";
    }
}

TEST (AnalysisStatus, theTypeEnumeratesOrdersAndReadsTheFiveValues)
{
    const auto& type = AnalysisStatusType::getInstance();
    auto value = statusValue (1);
    EXPECT_EQ (type.getItemCount (value.getData()).getValue(), 5);

    value.setItemIndex (lube::Index (4));
    EXPECT_EQ (value.toString(), "EX");
    EXPECT_EQ (type.getItemIndex (value.getData()).getValue(), 4);
    value.setItemIndex (lube::Index (5));
    EXPECT_EQ (value.toString(), "EX") << "an index out of range changes nothing";

    EXPECT_GT (type.compare (statusValue (5).getData(), statusValue (4).getData()), 0) << "Existing after Crashing";
    EXPECT_LT (type.compare (statusValue (1).getData(), statusValue (2).getData()), 0);
    EXPECT_EQ (type.compare (statusValue (3).getData(), statusValue (3).getData()), 0);

    for (const auto& [text, expected, accepted] : { std::tuple { "CR", "CR", true }, std::tuple { "\"QU\"", "QU", true },
                                                    std::tuple { "zz", "MI", true }, std::tuple { "12", "EX", false } })
    {
        auto read = statusValue (5);
        lube::StringTextSource source (text);
        lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
        EXPECT_EQ (read.deserialize (tokens), accepted) << text;
        EXPECT_EQ (read.toString(), expected) << text;
    }

    lube::PreferredWidths widths;
    type.getPreferredWidths (statusValue (2).getData(), widths, lube::Style());
    EXPECT_EQ (widths, (lube::PreferredWidths { 30, 100, 30 }));

    tracks_db::registerAnalysisStatusType();
    ASSERT_NE (lube::Types::getInstance(), nullptr);
    EXPECT_EQ (lube::Types::getInstance()->getType ("AnalysisStatus"), &type);
}

TEST (KeyerObject, aKeyerWithTypeOneWritesItsQuotedText)
{
    tracks_db::KeyerObject keyer;
    keyer.setColour (juce::Colour (0xff00ff00));
    keyer.setKeyType (1);
    EXPECT_EQ (keyer.toText(), "\"ff00ff00,1,0.100000001,0.310000002\"");

    // In a cell it shows its colour; without keying, nothing.
    juce::Image cell (juce::Image::ARGB, 30, 16, true);
    {
        juce::Graphics g (cell);
        keyer.paint (g, cell.getBounds(), lube::Style());
    }
    EXPECT_EQ (cell.getPixelAt (15, 8).getARGB(), 0xff00ff00u);
    juce::Image empty (juce::Image::ARGB, 30, 16, true);
    {
        juce::Graphics g (empty);
        tracks_db::KeyerObject().paint (g, empty.getBounds(), lube::Style());
    }
    EXPECT_EQ (empty.getPixelAt (15, 8).getAlpha(), 0);
}

namespace
{

struct EditLog : lube::ValueEditorListener
{
    void valueEdited (lube::ValueEditor*) override { ++edits; }
    int edits = 0;
};

TEST (KeyerObject, itsEditorEditsACopyAndStoresAWholeNewKeyer)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    using KeyerValue = lube::ObjectRefType<tracks_db::KeyerObject>;

    core::Ref<tracks_db::KeyerObject> held (new tracks_db::KeyerObject ("ff0000ff,2,0.5,0.25"));
    std::unique_ptr<lube::ValueEditor> editor (held->createEditor());
    auto* keyerEditor = dynamic_cast<tracks_db::KeyerObjectEditor*> (editor.get());
    ASSERT_NE (keyerEditor, nullptr);
    EXPECT_TRUE (held->isEditorFor (editor.get()));

    core::Ref<lube::Value> text (new lube::Value (std::in_place_type<lube::StringType>, juce::String ("ff0000ff")));
    EXPECT_FALSE (editor->setSubject (text.get())) << "only keyer values";

    core::Ref<lube::Value> value (new lube::Value (std::in_place_type<KeyerValue>, held));
    ASSERT_TRUE (editor->setSubject (value.get()));
    EXPECT_EQ (keyerEditor->getKeyer().getKeyType(), 2);
    EXPECT_EQ (keyerEditor->getKeyer().getValue (0), 0.5f);

    EditLog log;
    editor->addValueEditorListener (&log);
    keyerEditor->getKeyer().setColour (juce::Colour (0xff00ff00));
    EXPECT_EQ (held->getColour(), juce::Colour (0xff0000ff)) << "the value's keyer is not touched while editing";

    keyerEditor->applyNow();
    const auto stored = value->getObjectRef<tracks_db::KeyerObject>();
    ASSERT_NE (stored, nullptr);
    EXPECT_NE (stored.get(), held.get()) << "a new keyer";
    EXPECT_EQ (stored->toText(), "\"ff00ff00,2,0.5,0.25\"");
    EXPECT_EQ (log.edits, 0);

    keyerEditor->getKeyer().setKeyType (1);
    keyerEditor->commit (false);
    EXPECT_EQ (value->getObjectRef<tracks_db::KeyerObject>()->getKeyType(), 2) << "unchanged: nothing stored";
    EXPECT_EQ (log.edits, 1);
    keyerEditor->commit (true);
    EXPECT_EQ (value->getObjectRef<tracks_db::KeyerObject>()->getKeyType(), 1);
    EXPECT_EQ (log.edits, 2);
    editor->removeValueEditorListener (&log);
    editor->clearSubject();
}

} // namespace
