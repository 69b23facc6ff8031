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
