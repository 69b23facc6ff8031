#pragma once

// Synthetic rekordbox library files with the features real exports have.

#include <string>

namespace tracks::test
{

/** A document around the given TRACK and playlist NODE elements, below one ROOT node. */
inline std::string libraryWith (const std::string& tracks, const std::string& playlists, const std::string& entries = "1")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DJ_PLAYLISTS Version=\"1.0.0\">\n"
           "  <PRODUCT Name=\"rekordbox\" Version=\"6.6.2\" Company=\"AlphaTheta\"/>\n"
           "  <COLLECTION Entries=\"" + entries + "\">" + tracks + "</COLLECTION>\n"
           "  <PLAYLISTS><NODE Type=\"0\" Name=\"ROOT\" Count=\"1\">" + playlists + "</NODE></PLAYLISTS>\n</DJ_PLAYLISTS>\n";
}

/** A rekordbox 5 export: Windows locations with %20, Kind before Location, four WAV files
    with AverageBpm "0.00", one track with ten TEMPO elements on one grid and four memory cues,
    one ROOT node with a nested folder and an empty playlist. */
inline std::string rekordbox5Library()
{
    std::string tempos;
    for (int i = 0; i < 10; ++i)
        tempos += "      <TEMPO Inizio=\"" + std::to_string (i * 16) + ".025\" Bpm=\"120.00\" Metro=\"4/4\" Battito=\"1\"/>\n";

    std::string wavs;
    for (int i = 3; i <= 6; ++i)
        wavs += "    <TRACK TrackID=\"" + std::to_string (i) + "\" Name=\"Loop " + std::to_string (i)
                + "\" Artist=\"\" Composer=\"\" Album=\"\" Grouping=\"\" Genre=\"\" Kind=\"WAV File\" Size=\"1382674\""
                  " TotalTime=\"7\" DiscNumber=\"0\" TrackNumber=\"0\" Year=\"0\" AverageBpm=\"0.00\" DateAdded=\"2020-02-25\""
                  " BitRate=\"1411\" SampleRate=\"44100\" Comments=\"\" PlayCount=\"0\" Rating=\"0\""
                  " Location=\"file://localhost/C:/Program%20Files/Pioneer/rekordbox/Sampler/GROOVE%20CIRCUIT/Loop%20"
                + std::to_string (i) + ".wav\" Remixer=\"\" Tonality=\"\" Label=\"\" Mix=\"\"/>\n";

    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<DJ_PLAYLISTS Version=\"1.0.0\">\n"
           "  <PRODUCT Name=\"rekordbox\" Version=\"5.8.6\" Company=\"Pioneer DJ\"/>\n"
           "  <COLLECTION Entries=\"6\">\n"
           "    <TRACK TrackID=\"1\" Name=\"NOISE\" Artist=\"\" Composer=\"\" Album=\"\" Grouping=\"\" Genre=\"\" Kind=\"MP3 File\""
           " Size=\"1382226\" TotalTime=\"5\" DiscNumber=\"0\" TrackNumber=\"0\" Year=\"0\" AverageBpm=\"0.00\""
           " DateAdded=\"2020-02-25\" BitRate=\"320\" SampleRate=\"44100\" Comments=\"\" PlayCount=\"0\" Rating=\"0\""
           " Location=\"file://localhost/C:/Program%20Files/Pioneer/rekordbox/Sampler/OSC_SAMPLER/PRESET%20ONESHOT/NOISE.mp3\""
           " Remixer=\"\" Tonality=\"\" Label=\"\" Mix=\"\"/>\n"
           "    <TRACK TrackID=\"2\" Name=\"Demo Track 1\" Artist=\"Loopmasters\" Composer=\"\" Album=\"\" Grouping=\"\""
           " Genre=\"\" Kind=\"MP3 File\" Size=\"6899624\" TotalTime=\"172\" DiscNumber=\"0\" TrackNumber=\"0\" Year=\"0\""
           " AverageBpm=\"120.00\" DateAdded=\"2020-02-25\" BitRate=\"320\" SampleRate=\"44100\" Comments=\"Tracks by www.loopmasters.com\""
           " PlayCount=\"0\" Rating=\"0\" Location=\"file://localhost/C:/Users/user/Music/PioneerDJ/Demo%20Tracks/Demo%20Track%201.mp3\""
           " Remixer=\"\" Tonality=\"Fm\" Label=\"Loopmasters\" Mix=\"\">\n"
           + tempos
           + "      <POSITION_MARK Name=\"\" Type=\"0\" Start=\"0.025\" Num=\"-1\"/>\n"
             "      <POSITION_MARK Name=\"\" Type=\"0\" Start=\"16.025\" Num=\"-1\"/>\n"
             "      <POSITION_MARK Name=\"\" Type=\"0\" Start=\"32.025\" Num=\"-1\"/>\n"
             "      <POSITION_MARK Name=\"\" Type=\"0\" Start=\"48.026\" Num=\"-1\"/>\n"
             "    </TRACK>\n"
           + wavs
           + "  </COLLECTION>\n  <PLAYLISTS>\n    <NODE Type=\"0\" Name=\"ROOT\" Count=\"3\">\n"
             "      <NODE Name=\"Folder\" Type=\"0\" Count=\"1\">\n"
             "        <NODE Name=\"Sub Playlist\" Type=\"1\" KeyType=\"0\" Entries=\"2\"><TRACK Key=\"2\"/><TRACK Key=\"3\"/></NODE>\n"
             "      </NODE>\n"
             "      <NODE Name=\"Playlist1\" Type=\"1\" KeyType=\"0\" Entries=\"2\"><TRACK Key=\"1\"/><TRACK Key=\"2\"/></NODE>\n"
             "      <NODE Name=\"EmptyPlaylist\" Type=\"1\" KeyType=\"0\" Entries=\"0\"/>\n"
             "    </NODE>\n  </PLAYLISTS>\n</DJ_PLAYLISTS>\n";
}

/** A German rekordbox 6 export: Kind texts with their trailing blank, Tonality "Fm",
    nine-digit TrackIDs, a blank line after the declaration, Company "AlphaTheta". */
inline std::string rekordbox6Library()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<DJ_PLAYLISTS Version=\"1.0.0\">\n"
           "  <PRODUCT Name=\"rekordbox\" Version=\"6.6.2\" Company=\"AlphaTheta\"/>\n"
           "  <COLLECTION Entries=\"3\">\n"
           "    <TRACK TrackID=\"253529738\" Name=\"Eins\" Artist=\"Loopmasters\" Kind=\"Mp3-Datei \" Size=\"6899624\""
           " TotalTime=\"172\" AverageBpm=\"128.00\" DateAdded=\"2022-04-09\" BitRate=\"320\" SampleRate=\"44100\""
           " Location=\"file://localhost/C:/Users/user/Music/PioneerDJ/Demo%20Tracks/Demo%20Track%201.mp3\" Tonality=\"Fm\">\n"
           "      <TEMPO Inizio=\"0.025\" Bpm=\"128.00\" Metro=\"4/4\" Battito=\"1\"/>\n"
           "    </TRACK>\n"
           "    <TRACK TrackID=\"139960786\" Name=\"Zwei\" Kind=\"Wav-Datei \" Size=\"1382674\" TotalTime=\"7\" AverageBpm=\"0.00\""
           " Location=\"file://localhost/C:/Program%20Files/rekordbox/Sampler/Loop%201.wav\"/>\n"
           "    <TRACK TrackID=\"110239201\" Name=\"Drei\" Location=\"file://localhost/C:/Music/drei.mp3\" Kind=\"Mp3-Datei \""
           " Size=\"100\" TotalTime=\"1\"/>\n"
           "  </COLLECTION>\n  <PLAYLISTS>\n    <NODE Type=\"0\" Name=\"ROOT\" Count=\"2\">\n"
           "      <NODE Name=\"Liste\" Type=\"1\" KeyType=\"0\" Entries=\"2\"><TRACK Key=\"253529738\"/><TRACK Key=\"139960786\"/></NODE>\n"
           "      <NODE Name=\"Leer\" Type=\"1\" KeyType=\"0\" Entries=\"0\"/>\n"
           "    </NODE>\n  </PLAYLISTS>\n</DJ_PLAYLISTS>\n";
}

} // namespace tracks::test
