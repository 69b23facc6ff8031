#pragma once

// Synthetic Traktor and VirtualDJ library files with the features real ones have.

#include <string>

namespace tracks::test
{

inline std::string nmlHead (int version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<NML VERSION=\"" + std::to_string (version)
           + "\"><HEAD COMPANY=\"www.native-instruments.com\" PROGRAM=\"Traktor\"></HEAD>\n<MUSICFOLDERS></MUSICFOLDERS>\n";
}

/** A document of the given version around the ENTRY elements and the playlist NODEs (below
    the "$ROOT" folder). */
inline std::string nmlWith (int version, const std::string& entries, const std::string& nodes, const std::string& count = "1")
{
    return nmlHead (version) + "<COLLECTION ENTRIES=\"" + count + "\">" + entries + "</COLLECTION>\n<SETS ENTRIES=\"0\"></SETS>\n"
           "<PLAYLISTS><NODE TYPE=\"FOLDER\" NAME=\"$ROOT\"><SUBNODES COUNT=\"1\">" + nodes + "</SUBNODES></NODE></PLAYLISTS>\n"
           "<INDEXING></INDEXING>\n</NML>\n";
}

inline std::string nmlEntry (const std::string& title, const std::string& volume, const std::string& dir, const std::string& file,
                             const std::string& rest = {})
{
    return "<ENTRY MODIFIED_DATE=\"2019/1/3\" TITLE=\"" + title + "\" ARTIST=\"Artist\"><LOCATION DIR=\"" + dir + "\" FILE=\"" + file
           + "\" VOLUME=\"" + volume + "\" VOLUMEID=\"" + volume + "\"></LOCATION>" + rest + "</ENTRY>\n";
}

inline std::string nmlPlaylist (const std::string& name, const std::string& keys, const std::string& entries = "1")
{
    std::string text = "<NODE TYPE=\"PLAYLIST\" NAME=\"" + name + "\"><PLAYLIST ENTRIES=\"" + entries + "\" TYPE=\"LIST\" UUID=\"1\">";
    std::string::size_type start = 0;
    while (start < keys.size())
    {
        auto end = keys.find ('|', start);
        if (end == std::string::npos)
            end = keys.size();
        text += "<ENTRY><PRIMARYKEY TYPE=\"TRACK\" KEY=\"" + keys.substr (start, end - start) + "\"></PRIMARYKEY></ENTRY>";
        start = end + 1;
    }
    return text + "</PLAYLIST></NODE>";
}

inline std::string nmlFolder (const std::string& name, const std::string& nodes, const std::string& count = "1")
{
    return "<NODE TYPE=\"FOLDER\" NAME=\"" + name + "\"><SUBNODES COUNT=\"" + count + "\">" + nodes + "</SUBNODES></NODE>";
}

/** Traktor 3 (VERSION 19): a macOS location on the volume "osx", MUSICAL_KEY, an AutoGrid
    marker, a memory cue, a hot cue and a loop. */
inline std::string traktor19Collection()
{
    return nmlWith (19,
                    nmlEntry ("Ripple", "osx", "/:Users/:dj/:Music/:", "ripple.mp3",
                              "<ALBUM TRACK=\"3\" TITLE=\"Waves\"></ALBUM><MODIFICATION_INFO AUTHOR_TYPE=\"user\"></MODIFICATION_INFO>"
                              "<INFO BITRATE=\"189720\" GENRE=\"House\" KEY=\"10m\" PLAYCOUNT=\"2\" PLAYTIME=\"193\" PLAYTIME_FLOAT=\"192.861\""
                              " RANKING=\"153\" IMPORT_DATE=\"2019/1/3\" RELEASE_DATE=\"2018/1/1\" FLAGS=\"12\" FILESIZE=\"5040\"></INFO>"
                              "<TEMPO BPM=\"139.999924\" BPM_QUALITY=\"100.000000\"></TEMPO>"
                              "<LOUDNESS PEAK_DB=\"-0.5\" PERCEIVED_DB=\"-1.25\" ANALYZED_DB=\"-1.25\"></LOUDNESS>"
                              "<MUSICAL_KEY VALUE=\"12\"></MUSICAL_KEY>"
                              "<CUE_V2 NAME=\"AutoGrid\" DISPL_ORDER=\"0\" TYPE=\"4\" START=\"52.315876\" LEN=\"0.000000\" REPEATS=\"-1\" HOTCUE=\"0\"></CUE_V2>"
                              "<CUE_V2 NAME=\"n.n.\" DISPL_ORDER=\"0\" TYPE=\"0\" START=\"1000.5\" LEN=\"0.000000\" REPEATS=\"-1\" HOTCUE=\"-1\"></CUE_V2>"
                              "<CUE_V2 NAME=\"n.n.\" DISPL_ORDER=\"0\" TYPE=\"0\" START=\"2000\" LEN=\"0\" REPEATS=\"-1\" HOTCUE=\"2\"></CUE_V2>"
                              "<CUE_V2 NAME=\"Loop\" DISPL_ORDER=\"0\" TYPE=\"5\" START=\"3000\" LEN=\"4000\" REPEATS=\"-1\" HOTCUE=\"3\"></CUE_V2>"),
                    nmlPlaylist ("Set", "osx/:Users/:dj/:Music/:ripple.mp3"));
}

/** Traktor Pro 4 (VERSION 20): raw ">" in attribute values, "&amp;", the drive-letter volume
    "X:", ".stem.m4a", SMARTLIST nodes, CUE_V2 with GRID children, unpadded dates. */
inline std::string traktor20Collection()
{
    std::string cues;
    for (int i = 0; i < 18; ++i)
        cues += "<CUE_V2 NAME=\"c\" TYPE=\"0\" START=\"" + std::to_string (1000 * i) + "\" LEN=\"0\" HOTCUE=\"-1\"><GRID BPM=\"128\"></GRID></CUE_V2>";

    return nmlHead (20) + "<COLLECTION ENTRIES=\"3\">"
           + nmlEntry ("Up > Down", "X:", "/:Music/:", "Drum &amp; Bass >> Mix.stem.m4a",
                       "<INFO BITRATE=\"320000\" COMMENT=\"a > b\" IMPORT_DATE=\"2010/8/16\" RELEASE_DATE=\"2008/1/1\"></INFO>"
                       "<TEMPO BPM=\"128\"></TEMPO>" + cues)
           + nmlEntry ("Two", "X:", "/:Music/:", "two.mp3", "<INFO IMPORT_DATE=\"2023/2/2\"></INFO>")
           + nmlEntry ("Three", "X:", "/:Music/:", "three.mp3", "<INFO IMPORT_DATE=\"2025/11/29\"></INFO>")
           + "</COLLECTION>\n<PLAYLISTS><NODE TYPE=\"FOLDER\" NAME=\"$ROOT\"><SUBNODES COUNT=\"3\">"
           + nmlPlaylist ("A > B", "X:/:Music/:two.mp3|X:/:Music/:Drum &amp; Bass >> Mix.stem.m4a")
           + "<NODE TYPE=\"SMARTLIST\" NAME=\"Smart\"><SMARTLIST UUID=\"u\"><SEARCH_EXPRESSION VERSION=\"1\" QUERY=\"$RATING &gt; 3\"></SEARCH_EXPRESSION></SMARTLIST></NODE>"
           + nmlPlaylist ("Empty", "X:/:Music/:two.mp3", "0")
           + "</SUBNODES></NODE></PLAYLISTS>\n</NML>\n";
}

/** A VirtualDJ database of the older form: Display, Infos, BPM, FAME, Cue, VirtualFolder. */
inline std::string vdjDatabase (const std::string& songs, const std::string& folders = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VirtualDJ_Database Version=\"7\">\n" + songs + folders + "</VirtualDJ_Database>\n";
}

} // namespace tracks::test
