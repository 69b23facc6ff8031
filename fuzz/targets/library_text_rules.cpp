// The text rules that the readers of other programs' library files share: the location of a
// file, the date, the rating, the persistent id and the numbers, and the older collections'
// decodings. None may read past its text.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "itracks/ITunesLibraryReader.h"
#include "legacy/CollectionReader.h"
#include "tracks/DateText.h"
#include "tracks/FileUrls.h"
#include "tracks/xmltracks/XmlLibrary.h"
#include "tracks/xmltracks/rekordbox/RkbFormat.h"
#include "tracks/xmltracks/traktor/TraktorLibraryReader.h"
#include "tracks/xmltracks/vdj/VdjLibraryReader.h"
#include "velqa/krelix/web/ITunesParser.h"

#include <cmath>
#include <cstdlib>

#include <string_view>

ZINDO_FUZZ_TARGET
{
    // The bytes as the readers see them: text (the XML reader hands on valid UTF-8 only), and
    // the raw bytes for the number rules, which read bytes.
    const std::string_view bytes (reinterpret_cast<const char*> (data), size);
    const auto text = core::utf8OrLatin1Text (data, size);

    const auto path = tracks::pathFromLibraryLocation (text);
    zindo::fuzz::keep (tracks::fileNameOfLibraryPath (path).length() + itracks::itunes_text::formatOfLocation (text));

    // The tablet's iTunes copy keeps only absolute paths of this machine, without NUL bytes.
    const auto copied = velqa::ITunesParser::locationToPath (text);
    if (copied.isNotEmpty() && (! copied.startsWithChar ('/') || copied.startsWith ("//")))
        std::abort();

    if (const auto date = tracks::readDateText (text))
        zindo::fuzz::keep (date->toMilliseconds());
    zindo::fuzz::keep (tracks::parseDateText (text).toMilliseconds());

    // The older collections' own rules: entities once more, and the percent-decoding of their
    // ".vlqx" values, whose "%" at the end must not reach past the value.
    zindo::fuzz::keep (legacy::CollectionDocument::decodeEntities (text).length());
    zindo::fuzz::keep (legacy::CollectionReader::decodeVlqxValue (text).length());
    zindo::fuzz::keep (legacy::CollectionDocument::decodeLocation (text).length());

    // A rekordbox Location: what reads as a path is written back and reads as the same path.
    juce::String rekordboxPath;
    if (tracks::pathFromFileUrl (text, rekordboxPath))
    {
        juce::String url, again;
        if (rekordboxPath.isNotEmpty() && (! tracks::fileUrlFromPath (rekordboxPath, url) || ! tracks::pathFromFileUrl (url, again) || again != rekordboxPath))
            std::abort();
    }

    // The rekordbox value forms and the bar arithmetic.
    std::int64_t whole = 0;
    double decimal = 0.0;
    zindo::fuzz::keep (tracks::readRkbInteger (bytes, whole) + whole);
    if (tracks::readRkbDecimal (bytes, decimal) || tracks::readRkbTempo (bytes, decimal))
        zindo::fuzz::keep (tracks::formatRkbDecimal (decimal).length());
    const auto battito = static_cast<int> (whole);
    zindo::fuzz::keep (tracks::rkbDownbeatOffsetForBattito (battito) + tracks::rkbBattitoForDownbeat (battito));

    // Traktor's location join and date split, VirtualDJ's value forms.
    // A folder whose name starts with ":" is written "/::name" and reads as "/:name": the join
    // is only read, not checked here.
    zindo::fuzz::keep (tracks::TraktorLibraryReader::pathOfKey (text).length());
    if (const auto nmlDate = tracks::xml_library_text::date (bytes))
        zindo::fuzz::keep (nmlDate->toMilliseconds());
    const auto bpm = tracks::VdjLibraryReader::bpmOfSamplesPerBeat (tracks::xml_library_text::real (bytes));
    if (! std::isfinite (bpm) || bpm < 0.0)
        std::abort();
    const auto gain = tracks::VdjLibraryReader::gainOf (tracks::xml_library_text::integer (bytes));
    if (! (gain >= -12.0f))
        std::abort();

    const auto number = itracks::itunes_text::integer (bytes);
    zindo::fuzz::keep (itracks::itunes_text::rating (number) + itracks::itunes_text::persistentId (bytes) + itracks::itunes_text::real (bytes));
    return 0;
}
