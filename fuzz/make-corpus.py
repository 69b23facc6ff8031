#!/usr/bin/env python3
"""Writes the seeds and regression inputs of every fuzz target into fuzz/corpus/<target>/.

Each input is named after what it holds. Run again after adding a case; files found by the
fuzzer (crash-*, timeout-*) are copied into the corpus by hand once the fault is mended."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")


def write(target, name, data):
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


OVERLONG = b"\xc0\x80" + b"A" * 40

# Hostile XML shared by every XML reader; OTHER names a file that must never be opened.
OTHER = "/etc/hostname"
HOSTILE_XML = {
    "pi-inside-element": b"<r><??>s",
    "self-entity": b'<!DOCTYPE r [<!ENTITY a "&a;">]><r>&a;</r>',
    "cut-hex-reference": b"<r>&#x",
    "system-reference": ('<!DOCTYPE r SYSTEM "%s"><r/>' % OTHER).encode(),
    "external-entity": ('<!DOCTYPE r [<!ENTITY x SYSTEM "file://%s">]><r>&x;</r>' % OTHER).encode(),
    "not-utf8": b'<r a="\xff">\xc0\x80</r>',
    "surrogate-reference": b"<r>&#xD800;</r>",
    "plist-doctype": b'<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                     b'"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0"><dict/></plist>\n',
}

for target in ("outside_xml", "settings_file", "update_answer", "virtual_track", "beat_grid"):
    for name, data in HOSTILE_XML.items():
        write(target, name, data)

# Bytes becoming text.
write("outside_text", "overlong-nul", OVERLONG)
write("outside_text", "lone-ff", b"\xff")
write("outside_text", "lone-f8", b"\xf8")
write("outside_text", "percent-ff", b"control://x?value=%FF&type=string")
write("outside_text", "plain", "caf\u00e9 \u20ac")

write("command_line", "overlong-argument", b"/usr/bin/zindo\x00" + OVERLONG)
write("command_line", "latin1-file-name", b"zindo\x00caf\xe9.mp3")
write("command_line", "help", b"zindo\x00--help\x00more")

def framed(body):
    return struct.pack(">I", len(body)) + body

write("hand_over", "lone-f8", framed(b"\xf8"))
write("hand_over", "percent-ff", framed(b"control://x?name=a&value=%FF&type=string"))
write("hand_over", "quoted-command", framed(b'"maquillage://x?script=a%20b"'))
write("hand_over", "long-exponent", framed(b"control://x?name=a&type=normal&value=1e99999999999999999999&x=99999999999999999999"))
write("hand_over", "cut-length", b"\x00\x00\x10\x00abc")

write("update_answer", "update", b'<?xml version="1.0"?><answer><message>hi</message><update><version>3.2.1.3</version>'
                                 b"<description>caf%C3%A9+%E9</description><link>https://example.org/d</link></update></answer>")

write("settings_file", "entries", b'<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                                  b'  <VALUE name="a" val="1"/>\n  <VALUE name="layout"><L id="x"/></VALUE>\n</PROPERTIES>\n')

# Found by the fuzzer: a value kept as an element whose nested element follows text.
write("settings_file", "nested-value-after-text", b'<PROPERTIES><VALUE name="layout"><L>text<x/></L></VALUE></PROPERTIES>')

write("virtual_track", "valid", b'<VirtualTrack Length="1000" BpmRatio="1.5" Name="v"><AudioTrack File="/a.mp3" Start="2"/>'
                                b'<VideoTrack File="/b.mp4" Start="3"/></VirtualTrack>')
write("virtual_track", "non-finite", b'<VirtualTrack Length="nan" BpmRatio="inf" Name="v"><AudioTrack File="/a.mp3" Start="-1e999"/>'
                                     b'<VideoTrack File="/b.mp4" Start="-5"/></VirtualTrack>')
# Found by the fuzzer: JUCE's number reading overflowed on a long exponent.
write("virtual_track", "long-exponent", b'<VirtualTrack Length="nan" BpmRatio="inf" Name="v"><AudioTrack File="/a.mp3" '
                                        b'Start="-1e9994444444444444444444444444444444444"/><VideoTrack File="/b.mp4" Start="-5"/></VirtualTrack>')
write("virtual_track", "zero-ratio", b'<VirtualTrack Length="0" BpmRatio="0"/>')

# A composed grid whose sections are composed grids, 40 levels deep.
def straight(start):
    return ('<SubGrid><Info Bpm="120" TrackLength="300000" GridStart="%d" MasterDownBeat="0" Flags="1"/>'
            '<Data><FirstBeat Position="%d"/></Data></SubGrid>' % (start, start))

inner = straight(1000) + straight(2000)
for level in range(40):
    inner = ('<SubGrid><Info Bpm="120" TrackLength="300000" GridStart="0" MasterDownBeat="0" Flags="8"/><Data>%s%s</Data></SubGrid>'
             % (inner, straight(level * 10)))
nested = '<BeatGrid><Info Bpm="120" TrackLength="300000" GridStart="0" MasterDownBeat="0" Flags="8"/><Data>%s</Data></BeatGrid>' % inner
write("beat_grid", "nested-composed-40", nested)
write("beat_grid", "long-numbers", '<BeatGrid><Info Bpm="1e99999999999999" TrackLength="300000" GridStart="0" '
                                   'MasterDownBeat="99999999999999999999" Flags="1"/><Data><FirstBeat Position="1e-99999999999"/></Data></BeatGrid>')
write("beat_grid", "straight", '<BeatGrid><Info Bpm="128" TrackLength="300000" GridStart="0" MasterDownBeat="0" Flags="1"/>'
                               '<Data><FirstBeat Position="100"/></Data></BeatGrid>')

# Cue points: an array of entries [index, in, out] or [index, in, out, [name bytes]].
def f64(value):
    return b"\xcb" + struct.pack(">d", value)

write("cue_points", "name-ff", b"\x91\x94\x00" + f64(1000.0) + f64(1000.0) + b"\x91\xcc\xff")
write("cue_points", "nan-time", b"\x91\x93\x01" + f64(float("nan")) + f64(1.0))
write("cue_points", "infinite-time", b"\x92\x93\x01" + f64(5.0) + f64(5.0) + b"\x93\x02" + f64(float("inf")) + f64(1.0))
write("cue_points", "cut-name", b"\x91\x94\x00" + f64(1.0) + f64(1.0) + b"\x93\x41\xe2\x82")

for name, text in {
    "large-double": "1000000", "exponent-double": "2400000.0", "tiny-double": "1e-05",
    "quoted-string": '"Deep House"', "path": '"/music/a.mp3"', "negative-half": "-0.5",
    "negative-zero": "-0", "cue-past-1000s": "[1e+06,1e+06]", "open-exponent": "12.5e", "bare-exponent": "1e",
}.items():
    write("value_text", name, text)
    write("control_text", name, text)

# Skin files: texts in each encoding, image headers that lie about their size, style sheets.
write("skin_text", "utf16-le", b"\xff\xfe" + "<a t=\"caf\u00e9\"/>".encode("utf-16-le"))
write("skin_text", "utf16-be-lone-surrogate", b"\xfe\xff\xd8\x00\x00a")
write("skin_text", "overlong", OVERLONG)
write("skin_text", "png-huge", b"\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\xff\xff\xff\xff\xff\xff\xff\xff\x08\x06\x00\x00\x00")
write("skin_text", "jpeg-cut", b"\xff\xd8\xff\xc0\x00")
write("skin_text", "gif-header", b"GIF89a\x10\x00\x10\x00")
write("skin_style", "classes", b'<style><a width="10px" border="1" border-left="0"/><b inherit-from="a" visible="false!"/>'
                               b'<c background-image-map="40 272 273 505 40 138 139 237" cursor="FromParent"/></style>')
write("skin_style", "numbers", b'<style><a width="99999999999px" font-height="1e99999" text-align="nowhere" x="-2147483649"/></style>')
write("skin_style", "platform", b'<style><win:a/><a class="win:a mac:b"/></style>')
for name, data in HOSTILE_XML.items():
    write("skin_style", name, data)
# Skin scripts: runaway loops, recursion, a filled heap, broken syntax, texts that would end a
# quoted literal early, and bytes that are not UTF-8.
for name, text in {
    "endless-loop": "while (true) {}",
    "endless-recursion": "function f () { return f () + 1; } f ();",
    "heap-filler": "var hoard = []; for (;;) hoard.push ({ a: [1, 2, 3], b: 'x' + hoard.length });",
    "broken-syntax": "function (",
    "quote-breakers": "it's \\ \u2028 \u2029 \" \r\n'); dispatchTriggerControl ('x'); ('",
    "natives": "dispatchNormalControl ('fam(Mixer).VolumeA', 1.7); getStringControlState (); hasClass (); alert ('x');",
    "throwing-getter": "throw { toString () { throw new Error ('again'); } };",
}.items():
    write("script_text", name, text)
write("script_text", "not-utf8", b"'\xff\xfe' + '\xc0\x80'")
write("script_text", "lone-backslash-end", "\\")

write("data_source_state", "selection-past-items",
      b'<dataSource uri="x"><availability availabilityBehaviour="3"></availability><selection selectionBehaviour="1">'
      b'<item index="7"><![CDATA[<propertySet/>]]></item><item index="-1"/></selection><items></items></dataSource>')
write("data_source_state", "nested-items",
      b'<dataSource><items><item><![CDATA[<propertySet><VALUE name="default" val="x"/></propertySet>]]></item>'
      b'<item>not xml</item></items></dataSource>')
write("data_source_state", "not-utf8", b'<dataSource uri="\xff"><selection selectionBehaviour="9"/></dataSource>')
# The skin's component-state store: window states held as documents inside attributes.
INTERNAL_HEAD = b'<?xml version="1.0" encoding="UTF-8"?>\n<maquillageInternalSettings>\n'
write("internal_settings", "window-state", INTERNAL_HEAD +
      b'  <VALUE name="browserPanel" val="&lt;browserPanel&gt;&lt;VALUE name=&quot;displayedStyle.width&quot; '
      b'val=&quot;300&quot;/&gt;&lt;/browserPanel&gt;"/>\n  <VALUE name="theme" val="dark"/>\n</maquillageInternalSettings>\n')
write("internal_settings", "missing-attributes", INTERNAL_HEAD + b'  <VALUE name="a"/><VALUE val="b"/><VALUE name="" val="c"/>'
      b'<OTHER name="d" val="e"/></maquillageInternalSettings>')
write("internal_settings", "state-with-entity", INTERNAL_HEAD +
      b'  <VALUE name="body" val="&lt;!DOCTYPE r [&lt;!ENTITY a &quot;x&quot;&gt;]&gt;&lt;r&gt;&amp;a;&lt;/r&gt;"/>'
      b'</maquillageInternalSettings>')
write("internal_settings", "cut", INTERNAL_HEAD + b'  <VALUE name="theme" val="da')
for name, data in HOSTILE_XML.items():
    write("internal_settings", name, data)
# Damaged settings files, as the salvage of whole entries reads them.
SETTINGS_HEAD = b'<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="count" val="12"/>\n'
write("settings_file", "damaged-cut-entry", SETTINGS_HEAD + b'  <VALUE name="Mo')
write("settings_file", "damaged-bad-entries", SETTINGS_HEAD + b'  <VALUE name="Mode"/>\n  <VALUE name="title" val="\xff\xfe"/>\n'
                                              b'  <VALUE name="layout"><L a="1"/></VALUE>\n  <VALUE name="x" val="1"/> junk </VALUE>\n  <')
write("settings_file", "damaged-cut-nested", SETTINGS_HEAD + b'  <VALUE name="layout"><L a="1"/><VALUE')

# Smart-list rules as the collection stores them.
write("smart_rules", "bpm-range", "ALL;ON;ON;bpmAsc;OFF;25;LTR;bpm,15,115,135;")
write("smart_rules", "escaped-text", 'ANY;ON;OFF;titleAsc;ON;2;LGB;artist,19,"AC\\"DC; a, b","";name,1,Intro,;')
write("smart_rules", "old-backslash", 'ALL;ON;OFF;;OFF;25;LTR;fullpath,19,"C:\\Music\\",""')
write("smart_rules", "cut-quote", 'ALL;ON;OFF;;OFF;25;LTR;name,19,"open;')
write("smart_rules", "not-utf8", b"ALL;ON;OFF;;OFF;25;LTR;name,1,\xc3\x28,;")
write("smart_rules", "huge-limit", "ALL;ON;OFF;;ON;99999999999999999999;LHR;bpm,15,1e999,nan;")
write("smart_rules", "many-rules", "ALL;ON;OFF;;OFF;25;LTR;" + "bpm,15,1,2;" * 1200)

# Mappings' stored presets: parameters for every pin kind, damaged values, a keyboard event and
# a modifier state on the element.
write("mapping_preset", "parameters",
      b'<preset name="Fuzz" keys="ctrl + shift + S" modifiers="ML1, MS10=3"><parameters>'
      b'<parameter object="metronom" key="Repeat Time" value="100"/>'
      b'<parameter object="metronom" key="Repeat Time" value="1e99999"/>'
      b'<parameter object="test" key="doublesIn" value="[1, 2.5, nan, 1e999]"/>'
      b'<parameter object="test" key="spartanIn" value=""/>'
      b'<parameter object="test" key="normalIn" value="-0.1"/>'
      b'<parameter object="map" key="forwardSelectorRange" value="99999999999999999999 -99999999999999999999"/>'
      b'<parameter object="wrap" key="input" value="256"/>'
      b'<parameter object="action" key="action" value="SetScratch"/>'
      b'<parameter object="countdown" key="TimeOut" value="-2147483649"/>'
      b'<parameter object="event" key="prototype" value="#ffffffffffff"/>'
      b'<parameter object="command" key="input" value="x"/>'
      b'<parameter object="nowhere" key="x" value="1"/><parameter/></parameters></preset>')
write("mapping_preset", "keyboard", b'<keyboard keys="option + cursor left" modifiers="MS3=5, MX2"/>')
write("mapping_preset", "no-parameters", b'<preset modifiers="ML10"/>')
write("mapping_preset", "unclosed-list", b'<preset><parameters><parameter object="test" key="doublesIn" value="[1, 2"/></parameters></preset>')
for name, data in HOSTILE_XML.items():
    write("mapping_preset", name, data)

# Tag contents read by the program's own code: the first byte chooses the reader.
import base64
import shutil
import subprocess
import tempfile
import wave
import zlib


def png(width, height):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    rows = b"".join(b"\x00" + b"\xff\x80\x00" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def mp3_frames(count, header=None, mode=0x00):
    frame = bytearray(417)
    frame[0:4] = bytes([0xff, 0xfb, 0x90, mode])
    first = bytearray(frame)
    if header:
        offset = 4 + (17 if mode == 0xc0 else 32)
        first[offset:offset + 16] = header + b"\x00\x00\x00\x03" + struct.pack(">II", count, count * 417)
    return bytes(first) + bytes(frame) * (count - 1)


write("tag_fields", "popm-body", b"\x00" + b"Brelvox\x00\xcc\x00\x00\x01\x2c")
write("tag_fields", "popm-short", b"\x00" + b"ab\x00\x07")
write("tag_fields", "popm-no-end", b"\x00" + b"abcdefgh")
write("tag_fields", "xing-frame", b"\x01" + mp3_frames(1, b"Xing"))
write("tag_fields", "info-frame-cut", b"\x01" + mp3_frames(1, b"Info")[:38])
write("tag_fields", "mono-frame", b"\x01" + mp3_frames(1, b"Xing", 0xc0)[:40])
write("tag_fields", "bx-meta", b"\x02BPM128.00|Gain-3.5|POPM7|204")
write("tag_fields", "bx-meta-huge", b"\x02BPM1e999|Gain-1e999|POPM99999999999999|-99999999999")
write("tag_fields", "stars", b"\x03****")
write("tag_fields", "rating-huge", b"\x0399999999999//3")
write("tag_fields", "date-short", b"\x04" + b"9913011830")
write("tag_fields", "date-long", b"\x04" + b"2012-05-01 18:30:15")
write("tag_fields", "wide-surrogate", b"\x05" + struct.pack("<III", 0x41, 0xd800, 0x110000))
write("tag_fields", "cover-png", b"\x06" + base64.b64encode(png(3, 2)))
write("tag_fields", "cover-cut", b"\x06" + base64.b64encode(png(3, 2))[:21])
write("tag_fields", "cp1251", b"\x07" + "Привет мир".encode("cp1251"))


# Whole media files, small ones of each format and damaged ones: the first byte chooses the
# extension (0 .mp3, 1 .flac, 2 .ogg). MPEG-4, ASF and WAV files come in as bytes of those types.
def box(kind, body):
    return struct.pack(">I", 8 + len(body)) + kind + body


def full_box(kind, flags, body):
    return box(kind, struct.pack(">I", flags) + body)


def mp4(audio=True, width=0, height=0):
    matrix = struct.pack(">9I", 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000)

    def tables(entry, samples, delta):
        return box(b"stbl", full_box(b"stsd", 0, struct.pack(">I", 1) + entry)
                   + full_box(b"stts", 0, struct.pack(">III", 1, samples, delta))
                   + full_box(b"stsc", 0, struct.pack(">IIII", 1, 1, samples, 1))
                   + full_box(b"stsz", 0, struct.pack(">II", 1, samples)) + full_box(b"stco", 0, struct.pack(">II", 1, 0)))

    dinf = box(b"dinf", full_box(b"dref", 0, struct.pack(">I", 1) + full_box(b"url ", 1, b"")))
    moov = full_box(b"mvhd", 0, struct.pack(">IIII", 0, 0, 1000, 2000) + struct.pack(">IH", 0x10000, 0x100) + bytes(10) + matrix
                    + bytes(24) + struct.pack(">I", 3))
    if audio:
        esds = full_box(b"esds", 0, bytes([3, 25, 0, 1, 0, 4, 17, 0x40, 0x15, 0, 0, 0]) + struct.pack(">II", 128000, 128000)
                        + bytes([5, 2, 0x12, 0x10, 6, 1, 2]))
        entry = box(b"mp4a", bytes(6) + struct.pack(">H", 1) + bytes(8) + struct.pack(">HHHHI", 2, 16, 0, 0, 44100 << 16) + esds)
        moov += box(b"trak", full_box(b"tkhd", 7, bytes(8) + struct.pack(">IIII", 1, 0, 2000, 0) + bytes(8) + bytes(8) + matrix + bytes(8))
                    + box(b"mdia", full_box(b"mdhd", 0, struct.pack(">IIIIHH", 0, 0, 44100, 86 * 1024, 0x55c4, 0))
                          + full_box(b"hdlr", 0, b"\x00\x00\x00\x00soun" + bytes(12) + b"Sound\x00")
                          + box(b"minf", full_box(b"smhd", 0, bytes(4)) + dinf + tables(entry, 86, 1024))))
    if width:
        entry = box(b"avc1", bytes(6) + struct.pack(">H", 1) + bytes(16) + struct.pack(">HHIIIH", width, height, 0x480000, 0x480000, 0, 1)
                    + bytes(32) + struct.pack(">HH", 0x18, 0xffff))
        moov += box(b"trak", full_box(b"tkhd", 7, bytes(8) + struct.pack(">IIII", 2, 0, 2000, 0) + bytes(16) + matrix
                                      + struct.pack(">II", width << 16, height << 16))
                    + box(b"mdia", full_box(b"mdhd", 0, struct.pack(">IIIIHH", 0, 0, 1000, 2000, 0x55c4, 0))
                          + full_box(b"hdlr", 0, b"\x00\x00\x00\x00vide" + bytes(12) + b"Video\x00")
                          + box(b"minf", full_box(b"vmhd", 1, bytes(8)) + dinf + tables(entry, 50, 40))))
    return box(b"ftyp", b"M4A \x00\x00\x00\x00M4A mp42isom") + box(b"moov", moov) + box(b"mdat", bytes(86))


def guid(text):
    return uuid.UUID(text).bytes_le


def asf():
    def obj(kind, body):
        return guid(kind) + struct.pack("<Q", 24 + len(body)) + body
    file_properties = obj("8CABDCA1-A947-11CF-8EE4-00C00C205365", bytes(16) + struct.pack("<QQQQQQIIII", 0, 0, 0, 60000000, 30000000, 3000,
                                                                                             2, 3200, 3200, 128000))
    wave_format = struct.pack("<HHIIHHH", 0x161, 2, 44100, 16000, 2972, 16, 10) + bytes(10)
    stream_properties = obj("B7DC0791-A9B7-11CF-8EE6-00C00C205365", guid("F8699E40-5B4D-11CF-A8FD-00805F5C442B")
                            + guid("BFC3CD50-618F-11CF-8BB2-00AA00B4E220") + struct.pack("<QIIHI", 0, len(wave_format), 0, 1, 0) + wave_format)
    header = obj("75B22630-668E-11CF-A6D9-00AA0062CE6C", struct.pack("<IBB", 2, 1, 2) + file_properties + stream_properties)
    return header + obj("75B22636-668E-11CF-A6D9-00AA0062CE6C", bytes(16) + struct.pack("<QH", 0, 0x101))


def pcm_wave():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "a.wav")
        with wave.open(path, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(44100)
            w.writeframes(bytes(400))
        return open(path, "rb").read()


def sox_file(extension):
    if shutil.which("sox") is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "a" + extension)
        subprocess.run(["sox", "-q", "-R", "-n", "-r", "8000", "-c", "1", path, "synth", "0.2", "sine", "440"], check=True)
        return open(path, "rb").read()


import uuid

id3 = b"ID3\x03\x00\x00" + bytes([0, 0, 0, 40]) + b"TIT2" + struct.pack(">I", 6) + b"\x00\x00\x00Song" + b"POPM" + struct.pack(">I", 4) + b"\x00\x00a\x00" + bytes(10)
write("media_tags", "mp3-plain", b"\x00" + mp3_frames(8))
write("media_tags", "mp3-xing-id3", b"\x00" + id3 + mp3_frames(8, b"Xing"))
write("media_tags", "mp3-id3-size-lies", b"\x00ID3\x04\x00\x00\x7f\x7f\x7f\x7fTIT2\x7f\x7f\x7f\x7f\x00\x00\x03x")
write("media_tags", "m4a-audio", b"\x00" + mp4())
write("media_tags", "m4a-atom-size-lies", b"\x00" + mp4()[:40] + b"\xff\xff\xff\xffudta" + bytes(20))
write("media_tags", "mp4-video", b"\x00" + mp4(True, 1280, 720))
write("media_tags", "mov-video-only", b"\x01" + mp4(False, 640, 352))
write("media_tags", "wav-pcm", b"\x00" + pcm_wave())
write("media_tags", "wav-cut", b"\x02" + pcm_wave()[:30])
write("media_tags", "wma-header", b"\x01" + asf())
write("media_tags", "wmv-cut-header", b"\x02" + asf()[:60])
for selector, extension in ((b"\x01", ".flac"), (b"\x02", ".ogg")):
    made = sox_file(extension)
    if made is not None:
        write("media_tags", extension[1:] + "-tone", selector + made)
        write("media_tags", extension[1:] + "-cut", selector + made[:len(made) // 3])

# Whole files for the decoders: the first byte chooses the reader (0 mpg123, 1 FFmpeg, 2 FFmpeg
# as a remote stream, 3 the AAC/MP4 reader). Small encodings made by the ffmpeg program, and
# cut or garbled copies of them.
def ffmpeg_file(extension, *arguments, source="sine=frequency=440:sample_rate=8000:duration=0.3"):
    if shutil.which("ffmpeg") is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "a" + extension)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, *arguments, path], check=True)
        return open(path, "rb").read()


def garbled(data):
    middle = bytearray(data)
    for i in range(len(middle) // 3, min(len(middle), len(middle) // 3 + 64)):
        middle[i] ^= 0x5a
    return bytes(middle)


write("codec_readers", "mp3-silent-frames", b"\x00" + mp3_frames(6))
write("codec_readers", "mp3-xing", b"\x00" + id3 + mp3_frames(6, b"Xing"))
write("codec_readers", "m4a-empty-track", b"\x03" + mp4())
write("codec_readers", "mp4-no-audio", b"\x01" + mp4(False, 64, 48))
for name, selectors, made in (
        ("mp3", (b"\x00", b"\x01"), ffmpeg_file(".mp3", "-c:a", "libmp3lame", "-b:a", "32k")),
        ("m4a", (b"\x01", b"\x02", b"\x03"), ffmpeg_file(".m4a", "-c:a", "aac", "-b:a", "32k", "-movflags", "+faststart")),
        ("adts", (b"\x01", b"\x03"), ffmpeg_file(".aac", "-c:a", "aac", "-b:a", "32k", "-f", "adts")),
        ("mov-pcm-6ch", (b"\x01", b"\x03"), ffmpeg_file(".mov", "-ac", "6", "-c:a", "pcm_s16le")),
        ("video", (b"\x01",), ffmpeg_file(".mp4", "-c:v", "mpeg4", source="testsrc=duration=0.4:size=32x24:rate=10"))):
    if made is None:
        continue
    for selector in selectors:
        tag = "-%d" % selector[0]
        write("codec_readers", name + tag, selector + made)
        write("codec_readers", name + "-cut" + tag, selector + made[:len(made) // 2])
        write("codec_readers", name + "-garbled" + tag, selector + garbled(made))

# Anchored rectangles of layouts and settings pages: every mode, huge and odd numbers, extra words.
for name, text in {
    "centred-page": "50%c 50%c 600 0M", "from-end": "10Rr 10Rr 50 20", "from-centre": "10C -5Cc 20% 30%",
    "huge": "1e308r 1e308R 1e308M 1e308%", "nan-like": "nan inf -inf %", "many-words": "1 2 3 4 5 6 7",
    "only-letters": "rcRC% M% %M", "tabs-and-lines": "\t1\r\n2\n3\r4",
    # Found by fuzzing: JUCE's number reading overflowed on a long exponent.
    "long-exponent": "1e7777777773", "long-exponent-percent": "1 2 1e9999999999% 4",
}.items():
    write("anchored_rectangle", name, text)

# Playlist files: each form, a byte-order mark, Windows paths, Latin-1 bytes, cut PLS entries.
for name, data in {
    "extended": b"\xef\xbb\xbf#EXTM3U\n#EXTINF:213,Artist - Song\nmusic/a.mp3\n#EXTINF:-1,Stream\nhttp://host/x.mp3\n",
    "pls": b"[playlist]\nFile1=/a.mp3\nTitle1=A\nLength1=10\nNumberOfEntries=2\nFile2=C:\\b.mp3\nLength2=3\n",
    "plain-latin1": b"#comment\r\n/music/caf\xe9.mp3\r\nArtist: Song.mp3\r\n\\share\\x.mp3\n",
    "huge-duration": b"#EXTM3U\n#EXTINF:99999999999999999999,x\nx.mp3\n",
}.items():
    write("playlist_file", name, data)
# Controller mapping files: a full keyboard document with an icon, odd ids and versions, a
# damaged icon, a MIDI header and missing elements.
def juce_base64(data):
    bits = int.from_bytes(data, "little")
    alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    return str(len(data)) + "." + "".join(alphabet[(bits >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6))


def controller_file(version=b'<version major="1" minor="0"/>', kind=b"keyboard", id=b"1773964988", icon=b""):
    return (b'\xef\xbb\xbf<?xml version="1.0" encoding="UTF-8"?>\n<main>' + version + b'<controller kind="' + kind
            + b'"><id ID="' + id + b'"/><properties Model="PC Desktop Keyboard" Manufacturer="Generic" Version="2.30"'
            b' Publisher="Brelvox" PCDevice="" MacDevice="" HiRes="" Extra="kept"/><icon' + icon
            + b'/><mappings><input-mappings><mapping name="Play" control="PlayPause" keyboard="return">'
            b'<preset name="Toggler Button"/></mapping></input-mappings><output-mappings/></mappings></controller></main>')


write("controller_document", "keyboard", controller_file(icon=b' Data="' + juce_base64(png(64, 64)).encode() + b'"'))
write("controller_document", "wide-icon", controller_file(icon=b' Data="' + juce_base64(png(100, 40)).encode() + b'"'))
write("controller_document", "icon-size-lies", controller_file(icon=b' Data="99999999999.ABCD"'))
write("controller_document", "icon-not-image", controller_file(icon=b' Data="' + juce_base64(b"not a picture").encode() + b'"'))
write("controller_document", "negative-id", controller_file(id=b"-1693761525"))
write("controller_document", "huge-id", controller_file(id=b"99999999999999999999999999"))
write("controller_document", "version-2-1", controller_file(version=b'<version major="2" minor="1"/>'))
write("controller_document", "bare-version", controller_file(version=b"<version/>"))
write("controller_document", "midi", controller_file(kind=b"midi"))
write("controller_document", "capital-kind", controller_file(kind=b"Keyboard"))
write("controller_document", "no-mappings", b'<main><version/><controller kind="keyboard"><id/><properties/><icon/></controller></main>')
for name, data in HOSTILE_XML.items():
    write("controller_document", name, data)
# Found by fuzzing: JUCE allocated the byte count an icon's text claims before reading it.
write("controller_document", "icon-claims-huge-size", controller_file(icon=b' Data="9999999999999.ABCD"'))
# Whole skins from one text: styles, switches, includes of themselves, deep rows and odd sizes.
for name, text in {
    "styled-body": '<application><head><style><b width="50H" height="100px" xPositionning="center"/>'
                   '<c inherit-from="b" width="auto"/></style><script>x();</script></head>'
                   '<body class="b" onLoad="go();"><block id="a" class="c">t</block></body></application>',
    "self-include": '<application><body><block id="a" source="x.xml?%n%=1&amp;%s%=A"/></body></application>',
    "switches": '<application><body><block id="a" switchId="s" switchCaseId="1"/>'
                '<block switchId="s" switchCaseId="2" defaultCase="y"/><option/><popover/></body></application>',
    "sheet-source": '<application><head><style source="s.xml" enable="false"/><style source="s.xml"/></head>'
                    '<body><edit id="a" class="head"><popover><block/></popover></edit></body></application>',
    "children-sizes": '<application><head><style><r width="children" height="text" persistantState="true"/>'
                      '</style></head><body>' + '<block id="a" class="r">' * 200 + '</block>' * 200 +
                      '</body></application>',
}.items():
    write("skin_document", name, text)

# Zip archives: a zipped skin, stored and deflated entries, folders, names that climb out of
# the target or are absolute, a damaged checksum, a cut archive, a comment.
import io
import zipfile


def zip_bytes(entries, comment=b"", method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as archive:
        archive.comment = comment
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = method
            archive.writestr(info, data)
    return out.getvalue()


skin_zip = zip_bytes([("application.xml", b'<application width="800"><frame id="a"/></application>'),
                      ("style.css", b"frame { color: #fff; }"), ("images/", b"")], comment=b"skin")
write("zip_archive", "skin", skin_zip)
write("zip_archive", "stored", zip_bytes([("a.txt", b"hello"), ("f/b.txt", b"x" * 300)], method=zipfile.ZIP_STORED))
write("zip_archive", "climbs-out", zip_bytes([("../outside.txt", b"no"), ("f/../../up.txt", b"no")]))
write("zip_archive", "absolute", zip_bytes([("/tmp/absolute.txt", b"no"), ("C:\\win.txt", b"no")]))
bad_crc = bytearray(zip_bytes([("a.txt", b"checksum")], method=zipfile.ZIP_STORED))
bad_crc[14] ^= 0xFF
write("zip_archive", "bad-crc", bytes(bad_crc))
write("zip_archive", "cut", skin_zip[: len(skin_zip) // 2])
write("zip_archive", "empty", zip_bytes([]))
# Video-track links: a written link, a bare path, links with odd attributes and hostile XML.
for name, text in {
    "written": '<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<videoTrack artist="Kilo" title="Night Drive" '
               'path="/videos/night drive.mp4"\r\n            syncMode="1" beatDiffStartOffset="0.1" bpmRatio="0.666666667"/>\r\n',
    "bare-path": "/videos/plain.mp4",
    "no-attributes": "<videoTrack/>",
    "other-root": '<clip path="/v.mp4" syncMode="3"/>',
    "odd-numbers": '<videoTrack syncMode="99999999999999999999" beatDiffStartOffset="nan" bpmRatio="-1e999"/>',
    "escaped": '<videoTrack title="&quot;Q&quot; &amp; &lt;A&gt;" artist="Caf\u00e9" path="/v/a&amp;b.mp4"/>',
    "control-reference": '<videoTrack title="a&#9;b" path="/v.mp4"/>',
    "nested": "<videoTrack><videoTrack><videoTrack><videoTrack/></videoTrack></videoTrack></videoTrack>",
}.items():
    write("video_track_link", name, text)
for name, data in HOSTILE_XML.items():
    write("video_track_link", name, data)

# Analysis files: a whole one, damaged peaks (claimed sizes far above the data, missing bands,
# stray characters), odd numbers and a nested grid, and the hostile XML every reader gets.
for name, data in HOSTILE_XML.items():
    write("analysis_file", name, data)


def analysis(info='<Info Tempo="128" GainDb="NaN" Key="Am" LengthSec="181.25"/>', peak=None, grid=None):
    if peak is None:
        buffers = "".join('<%s Data="%s"/>' % (tag, juce_base64(bytes([10, 20, 30])))
                          for tag in ("LowFrequencyBuffer", "MidFrequencyBuffer", "HiFrequencyBuffer"))
        peak = ('<Peak><Info NumSamples="3" GrainMs="5"/><LeftBuffer Data="%s"/><RightBuffer Data="%s"/>'
                '<FrequencyBuffer>%s</FrequencyBuffer></Peak>' % (juce_base64(b"\x01\x02\x03"), juce_base64(b"\xff\x00\x80"), buffers))
    if grid is None:
        grid = ('<BeatGrid><Info Bpm="128" TrackLength="181250" GridStart="0" MasterDownBeat="0" Flags="1"/>'
                '<Data><FirstBeat Position="100"/></Data></BeatGrid>')
    return '<?xml version="1.0" encoding="UTF-8"?>\n<Analysis Source="/m/x/01.mp3">%s%s%s</Analysis>' % (info, peak, grid)


write("analysis_file", "whole", analysis())
write("analysis_file", "huge-claimed-count", analysis(peak='<Peak><Info NumSamples="2147483647" GrainMs="5"/>'
      '<LeftBuffer Data="4294967295.JPgG"/><RightBuffer Data="99999999999999999999999.JPgG"/><FrequencyBuffer>'
      '<LowFrequencyBuffer Data="3.JPgG"/><MidFrequencyBuffer Data="-3.JPgG"/><HiFrequencyBuffer Data="."/>'
      '</FrequencyBuffer></Peak>'))
write("analysis_file", "no-bands", analysis(peak='<Peak><Info NumSamples="3" GrainMs="5"/><LeftBuffer Data="3.JPgG"/>'
      '<RightBuffer Data="3.JPgG"/></Peak>', grid=""))
write("analysis_file", "stray-characters", analysis(peak='<Peak><Info NumSamples="6" GrainMs="0"/><LeftBuffer Data="6.J!gG"/>'
      '<RightBuffer Data="6.JPg\u00e9G"/><FrequencyBuffer><LowFrequencyBuffer Data="6.JPgGJPgG"/>'
      '<MidFrequencyBuffer/><HiFrequencyBuffer Data="6"/></FrequencyBuffer></Peak>'))
write("analysis_file", "odd-numbers", analysis(info='<Info Tempo="nan" GainDb="-inf" Key="\u00e9\u00e9" LengthSec="1e999"/>',
      peak='<Peak><Info NumSamples="-1" GrainMs="1e-300"/><LeftBuffer/><RightBuffer/><FrequencyBuffer/></Peak>'))
write("analysis_file", "info-only", analysis(peak="", grid=""))
write("analysis_file", "nested-grid", analysis(peak="", grid=nested))

# Control commands in their text form: every kind, operands of the wrong type, cut texts.
for name, text in {
    "set-normal": "@ctl[0x2][0x1][][0x5] .= SetNormal(.[0.5])",
    "current-instance-toggle": "@ctl[0x1][@][*][0x1] .= ToggleLogic",
    "modifier": "@mod[0x3] .= ToggleModifier(2)",
    "string": "@ctl[0x1][0x1][][0x71] .= SetString(\"a \\\"b\\\"\")",
    "wrong-operand": "@ctl[0x1][0x1][][0x25] .= SetNormal(0.5)",
    "cut": "@ctl[0x1][0x1][][0x25] .= SetNormal(.[0.5]",
    "trailing": "@ctl[0x1][0x1][][0x25] .= Trigger Trigger",
    "nil": "@nil .= null",
    "huge-index": "@ctl[0xffffffffffffffff][0x1][][0x1] .= Trigger",
    # Found by the fuzzer: more digits than a value is written with.
    "many-digits": "@ctl[0x2][0x1][][0x5] .= SetNormal(.[0.6666666666666666666665])",
    "negative-zero": "@ctl[][1][][0] .=SetNormal(.[-66E-6665])",
}.items():
    write("control_command", name, text)

# Engine scripts: a whole mix, each kind of bad line, waits at the limit, bytes that are not text.
write("engine_script", "mix", "# a mix\nload A a.wav\nload B /m/b c.flac\n@ctl[0x1][0x1][][0x1] .= SetLogic(true)\n"
      "wait 2\n@ctl[0x2][0x1][][0x4] .= SetNormal(.[1])\nwait 0.5\n")
write("engine_script", "bad-wait", "wait 1\nwait 1.2.3\n")
write("engine_script", "waits-over-the-limit", "wait 3600\n" * 4 + "wait 0.0001\n")
write("engine_script", "bad-load", "load Z x.wav\nload A\n")
write("engine_script", "unknown-step", "play A\n")
write("engine_script", "long-line", "wait 1 " + "x" * 5000 + "\n")
write("engine_script", "not-utf8", b"wait 1\n\xc3\x28\n")
write("engine_script", "nul", b"wait 1\x00\n")
write("engine_script", "crlf", "wait 1\r\nload A a.wav\r\n")
