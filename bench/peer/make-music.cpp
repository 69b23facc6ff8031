// make-music STYLE BPM SECONDS TONIC MINOR OUT.wav: writes a generated dance track
// (bench/MusicGenerator.h) as a 16-bit stereo WAV file at 44.1 kHz. STYLE is house, hiphop, pop
// or reggaeton; TONIC the key's tonic in semitones above C, MINOR 1 or 0. The same arguments
// write the same file. The benchmark scripts compile it themselves:
//     c++ -O2 -std=c++17 -I bench -o make-music bench/peer/make-music.cpp
#include "MusicGenerator.h"

#include <cstdio>
#include <cstdlib>

namespace
{
using bench_music::Stereo;
constexpr double rate = bench_music::rate;

void put16 (std::FILE* f, std::uint16_t v) { std::fputc (v & 0xff, f), std::fputc (v >> 8, f); }
void put32 (std::FILE* f, std::uint32_t v) { put16 (f, static_cast<std::uint16_t> (v & 0xffff)), put16 (f, static_cast<std::uint16_t> (v >> 16)); }

bool writeWav (const Stereo& s, const char* path)
{
    std::FILE* f = std::fopen (path, "wb");
    if (f == nullptr)
        return false;
    const auto frames = static_cast<std::uint32_t> (s.left.size());
    const std::uint32_t bytes = frames * 4;
    std::fwrite ("RIFF", 1, 4, f);
    put32 (f, 36 + bytes);
    std::fwrite ("WAVEfmt ", 1, 8, f);
    put32 (f, 16);
    put16 (f, 1);
    put16 (f, 2);
    put32 (f, static_cast<std::uint32_t> (rate));
    put32 (f, static_cast<std::uint32_t> (rate) * 4);
    put16 (f, 4);
    put16 (f, 16);
    std::fwrite ("data", 1, 4, f);
    put32 (f, bytes);
    const auto sample = [] (float v) { return static_cast<std::uint16_t> (static_cast<std::int16_t> (std::lround (std::clamp (v, -1.0f, 1.0f) * 32767.0f))); };
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        put16 (f, sample (s.left[i]));
        put16 (f, sample (s.right[i]));
    }
    return std::fclose (f) == 0;
}
} // namespace

int main (int argc, char** argv)
{
    bench_music::Pattern pattern;
    if (argc != 7 || ! bench_music::patternOf (argv[1], pattern))
    {
        std::fprintf (stderr, "usage: make-music house|hiphop|pop|reggaeton BPM SECONDS TONIC MINOR OUT.wav\n");
        return 2;
    }
    const double bpm = std::atof (argv[2]), seconds = std::atof (argv[3]);
    const int tonic = std::atoi (argv[4]);
    const bool minor = std::atoi (argv[5]) != 0;
    if (! (bpm >= 40.0 && bpm <= 240.0) || ! (seconds > 0.0 && seconds <= 3600.0))
    {
        std::fprintf (stderr, "make-music: BPM from 40 to 240, SECONDS up to 3600\n");
        return 2;
    }

    const auto out = bench_music::makeTrack (argv[1], bpm, seconds, tonic, minor);
    if (! writeWav (out, argv[6]))
    {
        std::fprintf (stderr, "make-music: cannot write %s\n", argv[6]);
        return 1;
    }
    return 0;
}
