#include "program/ControllerMappingDocuments.h"

#include <juce_core/juce_core.h>

#include <string>

namespace brelvox
{

namespace
{
struct ControllerEntry
{
    const char* manufacturer;
    const char* model;
    const char* deviceName;   // the MIDI port name the controller announces
    const char* mappings = nullptr; // the "input-mappings" and "output-mappings" elements, when any
};

/** What the tablet's buttons do, and the lamps it shows: deck A on channel 1 and deck B on
    channel 2 (as the library's own jog messages), note 0x10 play/pause, note 0x11 cue, held. */
constexpr const char* tabletMappings =
    R"x(<mappings><input-mappings>)x"
    R"x(<mapping name="Play A"><events><midi type="Note" parameter="0x10" channel="1"/></events>)x"
    R"x(<controls><control alias="fam(Player)[0x1].PlayPause"/></controls>)x"
    R"x(<preset name="Toggler Button"><parameters><parameter object="invert" key="on" value="off"/></parameters></preset></mapping>)x"
    R"x(<mapping name="Cue A"><events><midi type="Note" parameter="0x11" channel="1"/></events>)x"
    R"x(<controls><control alias="fam(Player)[0x1].Cue"/></controls>)x"
    R"x(<preset name="Holder Button"><parameters><parameter object="invert" key="on" value="off"/></parameters></preset></mapping>)x"
    R"x(<mapping name="Play B"><events><midi type="Note" parameter="0x10" channel="2"/></events>)x"
    R"x(<controls><control alias="fam(Player)[0x2].PlayPause"/></controls>)x"
    R"x(<preset name="Toggler Button"><parameters><parameter object="invert" key="on" value="off"/></parameters></preset></mapping>)x"
    R"x(<mapping name="Cue B"><events><midi type="Note" parameter="0x11" channel="2"/></events>)x"
    R"x(<controls><control alias="fam(Player)[0x2].Cue"/></controls>)x"
    R"x(<preset name="Holder Button"><parameters><parameter object="invert" key="on" value="off"/></parameters></preset></mapping>)x"
    R"x(</input-mappings><output-mappings>)x"
    R"x(<mapping><control alias="fam(Player)[0x1].PlayPause" value="%"/><midi type="Note" parameter="0x10" channel="1"/></mapping>)x"
    R"x(<mapping><control alias="fam(Player)[0x2].PlayPause" value="%"/><midi type="Note" parameter="0x10" channel="2"/></mapping>)x"
    R"x(</output-mappings></mappings>)x";

// Order matters: the controller list keeps it, and the tablet remote's entry must come first.
constexpr ControllerEntry brelvoxControllers[] = {
    { "Brelvox", "Y-TRAK REMOTE", "KRELIX", tabletMappings },
    { "Brelvox", "Y-Trak Control", "Y-TRAK CONTROL" },
    { "Brelvox", "Y-Trak Control 2", "Y-TRAK CONTROL 2" },
    { "Brelvox", "Y-Trak Control Pro", "Y-TRAK CONTROL PRO" },
    { "Brelvox", "Y-Trak Control Pro 2", "Y-TRAK CONTROL PRO 2" },
    { "Brelvox", "Sorvik Control", "Sorvik Control" },
    { "Akai", "LPD8", "LPD8" },
    { "Akai", "MPD32", "Akai MPD32" },
    { "Akiyama", "Kuro / K2", "Kuro" },
    { "Allen & Heath", "Xone:DX", "XONE:DX" },
    { "Allen & Heath", "Xone:K2", "XONE:K2" },
    { "Allen & Heath", "Xone:23C (for K1/K2)", "XONE:23C" },
    { "American Audio", "VMS2", "VMS2" },
    { "American Audio", "VMS4", "VMS4" },
    { "Behringer", "CMD STUDIO 4a", "CMD STUDIO 4a" },
    { "Denon", "DN-HC1000S", "DN-HC1000S" },
    { "Denon", "DN-MC3000", "DN-MC3000" },
    { "Denon", "DN-MC6000", "DN-MC6000" },
    { "Denon", "DN-S1200", "DN-S1200" },
    { "Denon", "DN-SC2000", "DN-SC2000" },
    { "Denon", "MC2000", "MC2000" },
    { "Denon", "SC2900", "SC2900" },
    { "DJ-Tech", "i-Mix", "i-Mix" },
    { "DJ-Tech", "i-Mix MK2", "i-Mix MK2" },
    { "DJ-Tech", "i-Mix Reload", "i-Mix Reload" },
    { "DJ-Tech", "i-Mix Reload MK2", "i-Mix Reload MK2" },
    { "DJ-Tech", "VTT-101", "VTT-101" },
    { "EKS", "Otus", "EKS Otus" },
    { "Electrix", "Tweaker", "Electrix Tweaker" },
    { "Gemini", "FirstMix", "FirstMix" },
    { "Gemini", "FirstMIX I/O", "FirstMIX I/O" },
    { "Gemini", "FirstMIX Pro", "FirstMIX Pro" },
    { "GW", "MID-100", "MID-100" },
    { "GW", "MID-100SC", "MID-100SC" },
    { "Hercules", "DJ Console 4-Mx", "DJ Console 4-Mx" },
    { "Hercules", "DJ Console Mk4", "DJ Console Mk4" },
    { "Hercules", "DJ Console Rmx", "DJ Console Rmx" },
    { "Hercules", "DJConsole Rmx2", "DJConsole Rmx2" },
    { "Hercules", "DJ Control Air", "DJ Control AIR" },
    { "Hercules", "DJ Control Air+", "DJ Control AIR+" },
    { "Hercules", "DJControl Instinct", "DJControl Instinct" },
    { "Hercules", "DJ Control MP3 e2", "DJ Control MP3 e2" },
    { "Hercules", "DJ Control Steel", "DJ Control Steel" },
    { "Ion", "Discover DJ", "Discover DJ" },
    { "Kawei Electronic", "MIDI-1", "MIDI-1" },
    { "", "MIDI 8S", "MIDI 8S" },
    { "", "MIDI-10", "MIDI-10" },
    { "Brelvox", "Y-Trak Control 2", "Y-TRAK CONTROL 2 MIDI" },
    { "Brelvox", "Y-Trak Control 2", "Y-TRAK CONTROL 2 DJ" },
    { "Brelvox", "Y-Trak Control Pro", "Y-TRAK CONTROL PRO MIDI" },
    { "Brelvox", "Y-Trak Control Pro", "Y-TRAK CONTROL PRO DJ" },
    { "Native Instruments", "Kontrol S4", "Traktor Kontrol S4" },
    { "Native Instruments", "Kontrol X1", "Traktor Kontrol X1" },
    { "Novation", "Dicer", "Dicer" },
    { "Novation", "Twitch", "Twitch" },
    { "Numark", "4TRAK", "Numark 4TRAK" },
    { "Numark", "4TRAK-FX", "Numark 4TRAK-FX" },
    { "Numark", "DJ2GO", "Numark DJ2GO" },
    { "Numark", "iDJ Live II", "iDJ Live II" },
    { "Numark", "iDJ3", "Numark iDJ3" },
    { "Numark", "Mixdeck Quad", "Numark MIXDECK QUAD" },
    { "Numark", "Mixdeck", "Numark MIXDECK" },
    { "Numark", "MixTrack Pro", "Numark MIXTRACK PRO" },
    { "Numark", "MixTrack Pro 2", "Numark MIXTRACK PRO II" },
    { "Numark", "MixTrack", "Numark MIXTRACK" },
    { "Numark", "MixTrack 2", "Numark MIXTRACK II" },
    { "Numark", "N4", "Numark N4" },
    { "Numark", "Omni Control", "Numark Omni Control" },
    { "Numark", "Stealth Control", "Numark Stealth Control" },
    { "Numark", "Total Control", "Numark Total Control" },
    { "Pioneer", "DDJ-ERGO", "PIONEER DDJ-ERGO" },
    { "Pioneer", "DDJ-SB", "PIONEER DDJ-SB" },
    { "Pioneer", "DDJ-SX", "PIONEER DDJ-SX" },
    { "Pioneer", "DDJ-WeGO", "PIONEER DDJ-WeGO" },
    { "Pioneer", "MEP-7000 (SEP-C1)", "PIONEER MEP-7000" },
    { "Reloop", "Digital Jockey", "Reloop Digital Jockey" },
    { "Reloop", "Digital Jockey 2", "Reloop Digital Jockey 2" },
    { "Reloop", "Digital Jockey 3 ME", "Reloop Digital Jockey 3 ME" },
    { "Reloop", "Spin! 2+", "Reloop Spin!" },
    { "Reloop", "Terminal Mix 4", "Reloop Terminal Mix 4" },
    { "Stanton", "SCS.3d", "Stanton SCS.3d" },
    { "SilverCrest", "SDJ 100 A1", "SDJ 100" },
    { "Vestax", "PMC-05ProIV", "PMC-05ProIV" },
    { "Vestax", "Spin 2", "Vestax Spin 2" },
    { "Vestax", "Typhoon", "Vestax Typhoon" },
    { "Vestax", "VCI-100", "VCI-100" },
    { "Vestax", "VCI-100MKII", "VCI-100MKII" },
    { "Vestax", "VCI-300/VCI-300MKII", "VCI-300" },
    { "Vestax", "VCI-380", "VCI-380" },
    { "Vestax", "VCI-400", "VCI-400" },
    { "Vestax", "VCM-100", "VCM-100" },
};

constexpr ControllerEntry zindoController { "Denon", "DN-S3700 Hybrid", "DN-S3700" };

/** A stable 32-bit id from the document's identity (FNV-1a), so that an id never changes when
    a controller is added to the table. */
std::uint32_t controllerId (const ControllerEntry& entry)
{
    std::uint32_t hash = 2166136261u;

    for (const char* text : { entry.manufacturer, "\n", entry.model, "\n", entry.deviceName })
    {
        for (auto* c = text; *c != 0; ++c)
        {
            hash ^= static_cast<unsigned char> (*c);
            hash *= 16777619u;
        }
    }

    return hash;
}

std::string createDocument (const ControllerEntry& entry)
{
    juce::XmlElement main ("main");

    auto* version = main.createNewChildElement ("version");
    version->setAttribute ("major", 1);
    version->setAttribute ("minor", 0);

    auto* controller = main.createNewChildElement ("controller");
    controller->setAttribute ("kind", "midi");

    // Written unsigned, as a reader takes the low 32 bits of any decimal id.
    controller->createNewChildElement ("id")->setAttribute ("ID", juce::String (controllerId (entry)));

    auto* properties = controller->createNewChildElement ("properties");
    properties->setAttribute ("Model", juce::CharPointer_UTF8 (entry.model));
    properties->setAttribute ("Manufacturer", juce::CharPointer_UTF8 (entry.manufacturer));
    properties->setAttribute ("Version", "1.0");
    properties->setAttribute ("Publisher", "Brelvox");
    properties->setAttribute ("PCDevice", juce::CharPointer_UTF8 (entry.deviceName));
    properties->setAttribute ("MacDevice", juce::CharPointer_UTF8 (entry.deviceName));

    // No picture of its own: the controller shows the default one. The reader needs the element.
    controller->createNewChildElement ("icon");

    if (auto own = entry.mappings != nullptr ? juce::parseXML (juce::String (entry.mappings)) : nullptr)
    {
        controller->addChildElement (own.release());
    }
    else
    {
        auto* mappings = controller->createNewChildElement ("mappings");
        mappings->createNewChildElement ("input-mappings");
        mappings->createNewChildElement ("output-mappings");
    }

    return main.toString().toStdString();
}

/** The texts, built once; the vector never changes afterwards, so pointers into it stay valid
    for the rest of the process. */
const std::vector<std::string>& getDocumentTexts()
{
    static const std::vector<std::string> texts = []
    {
        std::vector<std::string> result;

        for (const auto& entry : brelvoxControllers)
            result.push_back (createDocument (entry));

        result.push_back (createDocument (zindoController));
        return result;
    }();

    return texts;
}

ControllerMappingDocument toDocument (const std::string& text, bool flag)
{
    return { text.data(), static_cast<std::int32_t> (text.size()), flag };
}
} // namespace

void addBrelvoxControllerMappings (ControllerMappingDocuments& documents)
{
    const auto& texts = getDocumentTexts();
    constexpr auto count = std::size (brelvoxControllers);

    for (size_t index = 0; index < count; ++index)
        documents.push_back (toDocument (texts[index], index == 0));
}

void addZindoControllerMappings (ControllerMappingDocuments& documents)
{
    addBrelvoxControllerMappings (documents);
    documents.push_back (toDocument (getDocumentTexts().back(), false));
}

} // namespace brelvox
