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
write("boundary_text", "mixed-path", "/music/caf\u00e9/\u65e5\u672c-".encode() + b"\xff.mp3")
write("boundary_text", "surrogate", b"a\xed\xa0\x80b")
write("boundary_text", "cut-at-end", b"abc\xe6\x97")
write("graphics_adapter", "mesa", b"Mesa/X.org\0llvmpipe (LLVM 15.0.6, 256 bits)\0")
write("graphics_adapter", "pci-ids", b"0x8086\x000x3e92\x00Onboard IGD")
# Shader addresses: the first byte picks the routes (odd: a mixer plane), the rest is the address.
write("shader_uri", "wipe", b"\x00brelvox_transition_wipe/?softEdge=0.1&angle=3.14159265")
write("shader_uri", "fade-on-mixer", b"\x99brelvox_transition_fade/")
write("shader_uri", "alphamap-texture", b"\x55brelvox_transition_alphamap/?texture=transition/boxes.png")
write("shader_uri", "strobe", b"\x01brelvox_transition_screen/?time=1&behaviour=strobe")
write("shader_uri", "swirl-no-query", b"\x00brelvox_fx_swirl/&time=1")
write("shader_uri", "flash", b"\x00brelvox_fx_flash/?flashR=1.0&flashG=1.0&flashB=1.0&flashA=1.0")
write("shader_uri", "radial", b"\x00brelvox_fx_radiaDisplace/?textureAddressingMode=Mirror&divider=2.0")
write("shader_uri", "sampler-split", b"\x55brelvox_sampler_mixer_split/")
write("shader_uri", "scheme", b"\x00zindo://brelvox_fx_bloom/?a=1&a=2")
write("shader_uri", "percent-end", b"\x00brelvox_fx_bloom/?a=%4")
write("shader_uri", "decoded-nul", b"\x00brelvox_fx_bloom/?a%00b=1&c=%002")
write("shader_uri", "path", b"\x00/etc/passwd?texture=../../etc/passwd")
write("shader_uri", "long-exponent", b"\x00brelvox_fx_bloom/?a=2222222222&a=44444444E44444444444")
write("shader_uri", "many-pairs", b"\x00brelvox_fx_bloom/?" + b"a=1&" * 70)
# The stored transition and effect documents (first byte: 0 transitions, 1 effects).
write("video_catalogues", "default-transitions", b"\x00<?xml version=\"1.0\" encoding=\"UTF-8\"?><transitions>" + b'<transition friendlyName="SCREEN" uri="brelvox_transition_screen/" icon="images/video/transitions/screen.png" selected="1"/><transition friendlyName="FADE" uri="brelvox_transition_fade/" icon="images/video/transitions/fade.png" selected="1"/><transition friendlyName="ADDITIVE" uri="brelvox_transition_add/" icon="images/video/transitions/additive.png" selected="1"/><transition friendlyName="MULTIPLY" uri="brelvox_transition_multiply/" icon="images/video/transitions/multiply.png" selected="1"/><transition friendlyName="UPFADERS ONLY" uri="brelvox_transition_volume/" icon="images/video/transitions/upfader.png" selected="1"/><transition friendlyName="RIPPLE" uri="brelvox_transition_ripple/?textureAddressingMode=Mirror&amp;time=1" icon="images/video/transitions/ripple.png" selected="1"/><transition friendlyName="PIXELATE" uri="brelvox_transition_pixelate/" icon="images/video/transitions/pixelate.png" selected="1"/><transition friendlyName="RGB SHIFT" uri="brelvox_transition_rgbshift/" icon="images/video/transitions/rgbshift.png" selected="1"/><transition friendlyName="FLASH" uri="brelvox_transition_flash/?flashR=1.0&amp;flashG=1.0&amp;flashB=1.0&amp;flashA=1.0" icon="images/video/transitions/flash.png" selected="1"/><transition friendlyName="STROBE" uri="brelvox_transition_screen/?time=1&amp;behaviour=strobe" icon="images/video/transitions/screen.png" selected="1"/><transition friendlyName="STROBE INVERSE" uri="brelvox_transition_screen/?time=1&amp;behaviour=strobe-inverse" icon="images/video/transitions/screen.png" selected="0"/><transition friendlyName="SUBLIMINAL" uri="brelvox_transition_screen/?time=1&amp;behaviour=subliminal" icon="images/video/transitions/screen.png" selected="0"/><transition friendlyName="BOXES" uri="brelvox_transition_alphamap/?texture=transition/boxes.png" icon="images/video/transitions/boxes.png" selected="1"/><transition friendlyName="PLASMA" uri="brelvox_transition_alphamap/?texture=transition/plasma.png" icon="images/video/transitions/plasma.png" selected="1"/><transition friendlyName="PUSH H." uri="brelvox_transition_push/?direction=0.0" icon="images/video/transitions/pushHorizontal.png" selected="1"/><transition friendlyName="PUSH H. (INVERT)" uri="brelvox_transition_push/?direction=0.5" icon="images/video/transitions/pushHorizontalInverse.png" selected="0"/><transition friendlyName="PUSH V." uri="brelvox_transition_push/?direction=0.25" icon="images/video/transitions/pushVertical.png" selected="1"/><transition friendlyName="PUSH V. (INVERT)" uri="brelvox_transition_push/?direction=0.75" icon="images/video/transitions/pushVerticalInverse.png" selected="0"/><transition friendlyName="PUSH SWAP" uri="brelvox_transition_swap/" icon="images/video/transitions/screen.png" selected="1"/><transition friendlyName="COMPRESS H." uri="brelvox_transition_compress/?direction=0.0" icon="images/video/transitions/compressHorizontal.png" selected="1"/><transition friendlyName="COMPRESS H. (INVERT)" uri="brelvox_transition_compress/?direction=0.5" icon="images/video/transitions/compressHorizontalInverse.png" selected="0"/><transition friendlyName="COMPRESS V." uri="brelvox_transition_compress/?direction=0.25" icon="images/video/transitions/compressVertical.png" selected="1"/><transition friendlyName="COMPRESS V. (INVERT)" uri="brelvox_transition_compress/?direction=0.75" icon="images/video/transitions/compressVerticalInverse.png" selected="0"/><transition friendlyName="ELASTIC H." uri="brelvox_transition_elastic/?direction=0.0" icon="images/video/transitions/elasticHorizontal.png" selected="1"/><transition friendlyName="ELASTIC V." uri="brelvox_transition_elastic/?direction=0.5" icon="images/video/transitions/elasticVertical.png" selected="1"/><transition friendlyName="WIPE H." uri="brelvox_transition_wipe/?softEdge=0.1&amp;angle=0.0" icon="images/video/transitions/wipeHorizontal.png" selected="1"/><transition friendlyName="WIPE H. (INVERT)" uri="brelvox_transition_wipe/?softEdge=0.1&amp;angle=3.14159265" icon="images/video/transitions/wipeHorizontalInverse.png" selected="0"/><transition friendlyName="WIPE V." uri="brelvox_transition_wipe/?softEdge=0.1&amp;angle=-1.57079633" icon="images/video/transitions/wipeVertical.png" selected="1"/><transition friendlyName="WIPE V. (INVERT)" uri="brelvox_transition_wipe/?softEdge=0.1&amp;angle=1.57079633" icon="images/video/transitions/wipeVerticalInverse.png" selected="0"/><transition friendlyName="WIPE RADAR" uri="brelvox_transition_alphamap/?texture=transition/radar.png" icon="images/video/transitions/wipeRadar.png" selected="1"/><transition friendlyName="WIPE CIRCLE" uri="brelvox_transition_alphamap/?texture=transition/circlein.png" icon="images/video/transitions/wipeCircle.png" selected="1"/><transition friendlyName="WIPE CIRCLE (INVERT)" uri="brelvox_transition_alphamap/?texture=transition/circleout.png" icon="images/video/transitions/wipeCircleInverse.png" selected="0"/><transition friendlyName="WIPE RAINBOW H." uri="brelvox_transition_wiperainbow/?softEdge=0.6&amp;angle=0.0" icon="images/video/transitions/wipeHorizontal.png" selected="1"/><transition friendlyName="WIPE RAINBOW H. (INVERT)" uri="brelvox_transition_wiperainbow/?softEdge=0.6&amp;angle=3.14159265" icon="images/video/transitions/wipeHorizontalInverse.png" selected="0"/><transition friendlyName="WIPE RAINBOW V." uri="brelvox_transition_wiperainbow/?softEdge=0.6&amp;angle=-1.57079633" icon="images/video/transitions/wipeVertical.png" selected="1"/><transition friendlyName="WIPE RAINBOW V. (INVERT)" uri="brelvox_transition_wiperainbow/?softEdge=0.6&amp;angle=1.57079633" icon="images/video/transitions/wipeVerticalInverse.png" selected="0"/><transition friendlyName="WIPE STARBURST" uri="brelvox_transition_alphamap/?texture=transition/starburst.png" icon="images/video/transitions/startburst.png" selected="0"/><transition friendlyName="WIPE TWISTER" uri="brelvox_transition_alphamap/?texture=transition/twister.png" icon="images/video/transitions/twister.png" selected="0"/><transition friendlyName="WIPE WAVES" uri="brelvox_transition_alphamap/?texture=transition/waves.png" icon="images/video/transitions/waves.png" selected="0"/><transition friendlyName="WIPE ALIEN" uri="brelvox_transition_alphamap/?texture=transition/alien.png" icon="images/video/transitions/alien.png" selected="0"/>' + b"</transitions>")
write("video_catalogues", "out-of-step", b"\x00<transitions><transition friendlyName=\"Fade\" selected=\"1\"/><transition friendlyName=\"WIPE ALIEN\" selected=\"1\"/></transitions>")
write("video_catalogues", "mixed-case-true", b"\x00<transitions><transition friendlyName=\"Screen\" selected=\"true\"/><transition friendlyName=\"fade\" uri=\"../x?time=1\" selected=\"1\"/></transitions>")
write("video_catalogues", "effects", b"\x01<effects><associations><effect audio=\"Echo\" video=\"BLOOM\" videoShaderUri=\"brelvox_fx_bloom/\"/><effect audio=\"Flanger\"/></associations><allVideoEffects><effect video=\"OLD\"/></allVideoEffects></effects>")
write("video_catalogues", "not-well-formed", b"\x00<transitions><transition")
write("video_catalogues", "past-the-catalogue", b"\x01<effects><associations>" + (b'<effect audio="Echo" video="' + b"v" * 200 + b'" videoShaderUri="brelvox_fx_bloom/"/>') * 30 + b"</associations></effects>")
write("video_list_texts", "associations", b"\x00<?xml version=\"1.0\" encoding=\"UTF-8\"?><effects><associations><effect audio=\"Echo\" video=\"BLOOM\" videoShaderUri=\"brelvox_fx_bloom/\"/><effect audio=\"Flanger\"/></associations><allVideoEffects><effect video=\"BLOOM\" videoShaderUri=\"brelvox_fx_bloom/\"/><effect/></allVideoEffects></effects>")
write("video_list_texts", "transitions", b"\x01<transitions><transition friendlyName=\"FADE\" uri=\"brelvox_transition_fade/\" icon=\"fade.png\" selected=\"1\"/><transition friendlyName=\"&amp;\" selected=\"x\"/></transitions>")
write("video_list_texts", "doctype", b"\x01<!DOCTYPE transitions><transitions><transition friendlyName=\"A\"/></transitions>")
write("video_list_texts", "invalid-utf8", b"\x00<effects><associations><effect audio=\"\xff\"/></associations></effects>")
write("video_list_texts", "reload", b"\x01reload")
write("video_list_texts", "overlong-zero", b"n\x01<\xe0\x80\x80\x01reloa\x7fs>")
write("picture_header", "png-200x100", b"\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR" + struct.pack(">II", 200, 100) + b"\x08\x06\x00\x00\x00")
write("picture_header", "png-wide", b"\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR" + struct.pack(">II", 9000, 10))
write("picture_header", "jpeg-app0-sof0", b"\xff\xd8\xff\xe0\x00\x04\x01\x02\xff\xc0\x00\x0b\x08\x00\xc8\x01\x2c\x03")
write("picture_header", "jpeg-fill-bytes", b"\xff\xd8\xff\xff\xff\xd0\xff\xc2\x00\x0b\x08\x20\x01\x20\x01")
write("picture_header", "jpeg-short-length", b"\xff\xd8\xff\xe1\x00\x01")
write("picture_header", "gif", b"GIF89a\x10\x27\x05\x00")
write("picture_header", "bmp-top-down", b"BM" + b"\x00" * 12 + struct.pack("<iii", 40, 800, -600))
write("picture_header", "bmp-os2", b"BM" + b"\x00" * 12 + struct.pack("<iHH", 12, 640, 480) + b"\x00" * 4)
write("graphics_adapter", "broken-label", b"0x10de\x000x1b80\x00\xc3\x28" + b"x" * 300)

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
for name, text in {
    "control-each-type": b"zindo://control?name=fam(Player)[@].PlayPause&value=1&type=logic",
    "control-integer-past-32-bits": b"zindo://control?name=a&value=99999999999&type=integer",
    "control-string-latin1": b"zindo://control?name=a&value=caf\xe9%C0%AF&type=string",
    "control-trigger": b"zindo://control?name=a&type=trigger&type=normal",
    "script": b"zindo://maquillage?script=zindo.log(1)%3B",
    "remote-track": b"zindo://addremotetrack?service=sound%2Fcloud%3F&id=..%2F..%2F1&action=loadAndPlay",
    "setting": b"zindo://setting?name=Audio%20Cache%20Limit&value=0",
    "command-line": b"/usr/bin/zindo --help /music/caf\xe9.mp3",
    "control-normal-not-finite": b"\"zindo://control?name=a&value=1e999&type=normal\"",
}.items():
    write("hand_over", name, framed(text))
write("hand_over", "length-past-the-bound", struct.pack(">I", 64 * 1024 + 1) + b"x" * 64)
write("hand_over", "length-at-the-bound", struct.pack(">I", 64 * 1024) + b"control://x?" + b"a" * (64 * 1024 - 12))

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

# A window's stored bounds: every separator, signs, sizes that are not above 0, long numbers.
for name, text in (("separators", "10,20;600 640"), ("tabs-and-lines", " 10\t20\r\n600,,640 "), ("negative-place", "-1900 -20 600 640"),
                   ("zero-width", "10 20 0 640"), ("three-numbers", "10 20 600"), ("five-numbers", "1 2 3 4 5"),
                   ("ten-digits", "1 2 3000000000 4"), ("nine-digits", "-999999999 999999999 999999999 999999999"),
                   ("decimal", "10 20 600.5 640"), ("minus-only", "- 20 600 640"), ("empty", "")):
    write("window_bounds", name, text)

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
# Typed values: colours, string lists, controller mappings, the recent sessions.
write("settings_file", "typed-values", SETTINGS_HEAD +
      b'  <VALUE name="colour" val="ff336699"/>\n  <VALUE name="odd colour" val="#12zz"/>\n'
      b'  <VALUE name="list" val="3.2.1 &quot;Mix Tape&quot; &quot;a&#9;b&quot; &quot;&quot; &quot;open"/>\n'
      b'  <VALUE name="mapping" val="in:My Controller out:My out: Controller useIn:1 useOut:x forced:0 controllerId:99999999999"/>\n'
      b'  <VALUE name="recentCollections" val="/music/a.zindodb&#10;relative/b&#10;&#10;/music/caf\xc3\xa9.zindodb"/>\n'
      b'</PROPERTIES>\n')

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

# MIDI mappings' stored presets: each names its preset; values outside the editors' ranges, one
# or no number where a range wants two, divisions by zero and overflows for the circuits.
def midi_preset(name, parameters):
    body = "".join('<parameter object="%s" key="%s" value="%s"/>' % p for p in parameters)
    return ('<preset name="%s"><parameters>%s</parameters></preset>' % (name, body)).encode()


write("midi_presets", "touch-alt", midi_preset("Touch Alt.", [
    ("jog", "Ticks Per Turn", "0"), ("jog", "Sensitivity", "-3"), ("jog", "Backward Value Range", "9 99999999"),
    ("jog", "Forward Tick Increment Range", "1"), ("jog", "Built-in Period", "-5"), ("jog", "Null Value", "70000"),
    ("jog", "Has Null Value", "on"), ("jog", "Pitch Bend when No Touch", "on"), ("jog", "Move till Stop", "on"),
    ("stop timer", "Repeat Time", "-1")]))
write("midi_presets", "inc-dec-fader", midi_preset("Inc.-Dec. Integer Fader/Knob", [
    ("map", "forwardNormalRange", "0.5"), ("map", "backwardNormalRange", "1e308 -1e308"),
    ("map", "forwardIntegerRange", "2147483647 -2147483648"), ("step", "factor", "2147483647")]))
write("midi_presets", "inc-dec-normal-fader", midi_preset("Inc.-Dec. Normal Fader/Knob", [
    ("map", "forwardNormalRange", ""), ("map", "backwardIntegerRange", "-99999999999 3"), ("step", "factor", "-1e300"),
    ("invert", "on", "on")]))
write("midi_presets", "relative", midi_preset("Relative Integer Fader/Knob", [
    ("sensitivity-gate", "gateValue", "-5"), ("sensitivity-gate", "flushValue", "2147483647"), ("invert", "on", "maybe")]))
write("midi_presets", "trigger-button", midi_preset("Trigger Button", [
    ("metronom", "Repeat Acceleration", "-1"), ("metronom", "Repeat Time", "1"), ("metronom", "Start Time", "0")]))
write("midi_presets", "inc-dec-button", midi_preset("Inc.-Dec. Button", [
    ("metronom", "Repeat Acceleration", "-7.5"), ("metronom", "Repeat Time", "3"), ("action-0", "integer", "2147483647")]))
write("midi_presets", "direct-fader", midi_preset("Direct Fader/Knob", [
    ("dispatch", "centerCCandPWvalueRange", "99999 -99999"), ("dispatch", "useCenteredCCandPW", "on"),
    ("action-0", "action", "Nonsense"), ("invert", "on", "on")]))
write("midi_presets", "pitch-wheel", midi_preset("Pitch Wheel", [
    ("map", "negativeNormalRange", "0.5 0.5"), ("map", "positiveNormalRange", "1 1"), ("timeout", "Repeat Time", "0.2"),
    ("factor", "factor", "1e308")]))
write("midi_presets", "position", midi_preset("Touch Position", [
    ("jog", "Ms Per Tick", "1e308"), ("jog", "Sensitivity", "nan"), ("jog", "Move till Stop", "on")]))
write("midi_presets", "modifier-holder", midi_preset("Modifier Holder Button (as Note)", [
    ("modifier-value", "incoming", "-2147483648"), ("invert", "on", "on"), ("dispatch", "interpretCCasNote", "on")]))
write("midi_presets", "unknown-name", midi_preset("Nope", []))
write("midi_presets", "no-parameters", b'<preset name="Basic"/>')
for name, data in HOSTILE_XML.items():
    write("midi_presets", name, data)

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
write("media_tags", "wav-pcm", b"\x03" + pcm_wave())
write("media_tags", "wav-cut", b"\x03" + pcm_wave()[:30])


def wave_with_info(items, item_size=None):
    """The PCM wave with an INFO list after its sound; item_size replaces every item's size."""
    body = b"INFO"
    for ident, text in items:
        size = len(text) if item_size is None else item_size
        body += ident + struct.pack("<I", size) + text + (b"\x00" if len(text) % 2 else b"")
    data = pcm_wave() + b"LIST" + struct.pack("<I", len(body)) + body
    return data[:4] + struct.pack("<I", len(data) - 8) + data[8:]


write("media_tags", "wav-info", b"\x03" + wave_with_info([(b"IART", b"Artist"), (b"INAM", b"Caf\xe9"), (b"ITRK", b"3/12")]))
write("media_tags", "wav-info-size-lies", b"\x03" + wave_with_info([(b"IART", b"Artist"), (b"IGNR", b"x")], 0x7ffffff0))
write("media_tags", "wma-header", b"\x01" + asf())
write("media_tags", "wmv-cut-header", b"\x02" + asf()[:60])
for selector, extension in ((b"\x01", ".flac"), (b"\x02", ".ogg"), (b"\x04", ".aiff")):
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

# Video files a deck loads, opened by the video plug-in's file server: each test encoding, small,
# whole, cut and garbled.
colour_coded = "color=c=black:s=32x24:r=25:d=0.4,geq=r='mod(N*7,256)':g='mod(N*13,256)':b=128"
for name, made in (
        ("mpeg4-mp4", ffmpeg_file(".mp4", "-c:v", "mpeg4", source=colour_coded)),
        ("mpeg4-avi", ffmpeg_file(".avi", "-c:v", "mpeg4", source=colour_coded)),
        ("h264-bframes", ffmpeg_file(".mp4", "-c:v", "libx264", "-bf", "3", "-pix_fmt", "yuv420p", source=colour_coded)),
        ("vp8-webm", ffmpeg_file(".webm", "-c:v", "libvpx", source=colour_coded)),
        ("mjpeg-avi", ffmpeg_file(".avi", "-c:v", "mjpeg", source=colour_coded)),
        ("aac-only-mp4", ffmpeg_file(".mp4", "-c:a", "aac", "-b:a", "32k"))):
    if made is None:
        continue
    write("video_file", name, made)
    write("video_file", name + "-cut", made[:len(made) // 2])
    write("video_file", name + "-garbled", garbled(made))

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
    # Found by fuzzing: nine documents that each include all nine took seconds per load (only
    # the include chain was bounded, not the fan-out), each further one about nine times more.
    "include-fan-out": '<application><body>' + ''.join('<block source="%d.xml"/>' % n for n in range(1, 10)) +
                       '</body></application>',
    "include-fan-out-sixteen": '<application><body>' + ''.join('<block source="f%d.xml?p=%d"/>' % (n, n) for n in range(16)) +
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
# Found by fuzzing: a grain far below a sample put the grain numbers of a span beyond an int.
for name, grain in (("grain-far-below-a-sample", "1e-300"), ("grain-past-a-minute", "1e300"), ("grain-zero", "0")):
    write("analysis_file", name, analysis().replace('GrainMs="5"', 'GrainMs="%s"' % grain))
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

# Smart-list rules turned into SQL over a real collection: every operator, values that would
# break out of a literal or a number, rules cut or past their bound.
write("smart_list_sql", "every-operator", "ALL;ON;ON;bpmDesc;ON;3;LTR;" + "".join(
    "%s,%d,%s,%s;" % (prop, op, a, b) for op, (prop, a, b) in enumerate([
        ("bpm", "120", ""), ("bpm", "120", ""), ("rating", "2", ""), ("rating", "4", ""), ("bpm", "100", "130"),
        ("bpm", "100", "130"), ("rating", "", ""), ("rating", "", ""), ("genre", '"House"', ""), ("genre", '"x"', ""),
        ("bpm", "128", ""), ("bpm", "128", ""), ("bpm", "128", ""), ("bpm", "128", ""), ("bpm", "120", "128"),
        ("bpm", "120", "128"), ("rating", "", ""), ("rating", "", ""), ("name", '"a"', ""), ("name", '"a"', ""),
        ("key", '"Am"', ""), ("key", '"8A"', ""), ("artist", '"A"', ""), ("artist", '"s"', ""), ("key", '""', ""),
        ("key", '""', ""), ("comments", "", ""), ("comments", "", "")], start=1)))
write("smart_list_sql", "quotes-in-values", 'ANY;ON;OFF;;OFF;25;LTR;artist,9,"A\'s",;name,21,"x\') OR 1=1 --",;'
      'genre,19,"(.*)+\\\\",;')
write("smart_list_sql", "not-finite", "ALL;ON;OFF;;OFF;25;LTR;bpm,1,nan,;bpm,5,-inf,1e999;rating,3,99999999999999999999,;")
write("smart_list_sql", "dates", "ALL;ON;ON;importDateDesc;OFF;25;LTR;dateAdded,3,0,;dateAdded,5,-1,9223372036854775807;")
write("smart_list_sql", "unknown-property", "ALL;ON;OFF;;OFF;25;LTR;nosuch,1,2,3;")
write("smart_list_sql", "thousand-rules", "ALL;ON;OFF;;OFF;25;LTR;" + "name,10,\"x\",;" * 1000)
write("smart_list_sql", "too-many-rules", "ANY;ON;OFF;;OFF;25;LTR;" + "name,10,\"x\",;" * 1001)

# Query texts applied to rows: trees, selections bounded by the rows, refusals.
write("query_rows", "tree", '(fuzzname*/daft|fuzzname*/punk)&fuzzgenre*="House"')
write("query_rows", "accents", "fuzzname*=caf\u00e9")
write("query_rows", "huge-selection", "# in #{ n = 2000000000; { [ 0, 1999999999 ] } }")
write("query_rows", "over-int", "# in #{ n = 2147483648; { } }")
write("query_rows", "ids", "@ in @{ 12, 15, 99 }")
write("query_rows", "deep", "(" * 300 + "all" + ")" * 300)
write("query_rows", "quoted", 'fuzzname*/"a\\"b"|fuzzgenre*$_"y?"')
# The tablet link: flags, TCP stream length, the stream, then datagrams (length byte, bytes).
def krelix_link(flags, stream, datagrams=()):
    out = bytes([flags]) + struct.pack("<H", len(stream)) + stream
    for datagram in datagrams:
        out += bytes([len(datagram)]) + datagram
    return out


def identity(name, type_byte=1, length=None):
    ident = b"0123456789abcdef0123456789abcdef01234567"
    return bytes([len(name) if length is None else length]) + name + b"\0" + ident + b"\0" + bytes([type_byte & 0xFF])


HEADER = b"\x01\x00\xff"
write("krelix_link", "handshake-and-messages", krelix_link(3, HEADER + identity(b"iPad-1") + b"\x90\x16\x7f\xb2\x01\x02\x90\x16\x00",
                                                           [b"\xb0\x16\x45", b"\xfa\x00\x00", b"\xb2\x01\x02"]))
write("krelix_link", "name-of-84", krelix_link(3, HEADER + identity(b"n" * 84)))
write("krelix_link", "length-0", krelix_link(1, HEADER + bytes(44)))
write("krelix_link", "length-85", krelix_link(1, HEADER + bytes([85]) + b"x" * 127))
write("krelix_link", "length-127", krelix_link(1, HEADER + bytes([127]) + b"x" * 127))
write("krelix_link", "length-negative", krelix_link(1, HEADER + b"\xff" + b"x" * 127))
write("krelix_link", "block-cut-short", krelix_link(1, HEADER + identity(b"iPad-1")[:-1]))
write("krelix_link", "zero-inside-name", krelix_link(3, HEADER + identity(b"iP\0d-1")))
write("krelix_link", "pings-and-stop", krelix_link(3, b"\xfb\x12\x34" * 5 + b"\xff\xff\xff" + b"\x90\x01\x02"))
write("krelix_link", "short-reads", krelix_link(3, b"\xb0", [b"\xb0"] * 31))
write("krelix_link", "not-accepted", krelix_link(2, b"\x90\x16\x7f\xb2\x01\x02", [b"\xb2\x01\x02"]))
# Timecode inputs: a header byte (medium, rate, block size), then stereo float32 frames.
import math


def quadrature(header, hz, seconds=0.05, rate=44100, amplitude=0.5, direction=1, values=None):
    out = bytearray([header])
    for n in range(int(seconds * rate)):
        phase = 2 * math.pi * hz * n / rate
        l, r = amplitude * math.cos(phase), direction * amplitude * math.sin(phase)
        if values is not None and n % 97 == 0:
            l, r = values[n % len(values)], values[(n + 1) % len(values)]
        out += struct.pack("<ff", l, r)
    return bytes(out)


write("timecode_signal", "vinyl-1300", quadrature(0x00, 1300.0))
write("timecode_signal", "cd-3000-backward", quadrature(0x11, 3000.0, direction=-1))
write("timecode_signal", "sine-48k", quadrature(0x06, 3000.0, rate=48000))
write("timecode_signal", "vinyl-hostile", quadrature(0x20, 1300.0, values=[float("nan"), float("inf"), -float("inf"), 3e38, 1e-42]))
write("timecode_signal", "cd-hostile", quadrature(0x31, 3000.0, values=[float("nan"), 1e30, -1e30, 0.0]))
write("timecode_signal", "empty", b"\x02")
write("timecode_calibration", "vinyl-1300", quadrature(0x00, 1300.0, seconds=0.3))
write("timecode_calibration", "vinyl-45-swapped", quadrature(0x04, 1300.0 / 0.7407407407407408, seconds=0.3, direction=-1))
write("timecode_calibration", "cd-3000", quadrature(0x01, 3000.0, seconds=0.3))
write("timecode_calibration", "sine-hostile", quadrature(0x03, 3000.0, seconds=0.3, values=[float("nan"), float("inf"), -float("inf"), 3e38, 1e-42]))
write("timecode_calibration", "silent-start", b"\x00" + bytes(160) + quadrature(0x00, 1300.0, seconds=0.1)[1:])
write("timecode_calibration", "empty", b"\x02")
# MIDI input mappings: the "input-mappings" element of a controller's mapping file.
def input_mapping(events, controls, preset, parameters="", name=""):
    named = ' name="%s"' % name if name else ""
    return ('<mapping%s><events>%s</events><controls>%s</controls><preset name="%s"><parameters>%s</parameters></preset></mapping>'
            % (named, events, "".join('<control alias="%s"/>' % c for c in controls), preset, parameters))


NOTE = '<midi type="Note" parameter="0x30" channel="0x1"/>'
FADER = '<midi type="CC" parameter="0x7" channel="0x1"/>'
SLIP = "fam(Player)[0x1].SlipMode"
PITCH = "fam(Player)[0x1].PitchValue"
LOOP = "fam(Player)[0x1].AutoLoopSelect"
SHIFT = "mod(ShiftLogic1)"
TAKE_OVER = '<parameter object="action-0" key="action" value="SetNormalTakeOver"/>'
write("input_mappings", "fader-and-buttons",
      "<input-mappings>" + input_mapping(FADER, [PITCH], "Direct Fader/Knob", TAKE_OVER, "Pitch")
      + input_mapping(NOTE, [LOOP], "Direct Integer Button", '<parameter object="action-0" key="integer" value="4"/>')
      + input_mapping(NOTE.replace("0x30", "0x31"), [SHIFT], "Direct Modifier Button")
      + input_mapping(FADER.replace('channel', 'modifiers="ML1" channel'), [PITCH], "Direct Fader/Knob") + "</input-mappings>")
write("input_mappings", "tables",
      '<input-mappings><fourteenBitsMidiTable><pair msb="0x7" lsb="0x27" reverseOrder="yes"/><pair msb="64" lsb="64"/></fourteenBitsMidiTable>'
      '<fourteenBitsMidiTable channel="0xA"><pair msb="200" lsb="1"/><pair msb="0X8" lsb="40"/></fourteenBitsMidiTable>'
      '<fourteenBitsMidiTable channel="17"><pair msb="1" lsb="2"/></fourteenBitsMidiTable>'
      '<fourteenBitsMidiTable channel="99999999999"/><fourteenBitsMidiTable/></input-mappings>')
write("input_mappings", "empty-tables",
      '<input-mappings><fourteenBitsMidiTable/><fourteenBitsMidiTable channel="3"><pair msb="-1" lsb="2"/></fourteenBitsMidiTable></input-mappings>')
write("input_mappings", "letter-case",
      '<INPUT-MAPPINGS><Mapping NAME="x"><EVENTS><MIDI TYPE="note" Parameter="0x30" CHANNEL="1"/></EVENTS>'
      '<Controls><CONTROL ALIAS="fam(Player)[0x1].SlipMode"/></Controls><PRESET name="Direct Integer Button">'
      '<PARAMETERS><Parameter OBJECT="action-0" key="integer" VALUE="1"/></PARAMETERS></PRESET></Mapping></INPUT-MAPPINGS>')
write("input_mappings", "modifier-migration",
      "<input-mappings>" + input_mapping(NOTE, [SHIFT], "Direct Integer Button (as Note)",
                                         '<parameter object="action-0" key="integer" value="2"/>') + "</input-mappings>")
write("input_mappings", "pending-and-skipped",
      "<input-mappings>" + input_mapping(FADER, ["fam(Video).Opacity", PITCH, "", SLIP], "Direct Fader/Knob")
      + input_mapping(NOTE + NOTE.replace("0x30", "0x32"), [SLIP], "Direct Integer Button", name="more events than chips")
      + input_mapping(NOTE, [SLIP, LOOP], "Direct Integer Button", name="more commands than chips")
      + input_mapping('<midi type="Sysex"/>', [SLIP], "Direct Integer Button")
      + '<mapping><events>' + NOTE + '</events><controls><control alias="' + SLIP + '"/></controls></mapping>'
      + '<mapping><controls><control alias="' + SLIP + '"/></controls></mapping>'
      + input_mapping(NOTE, ["@ctl[0x1][0x1][][0x59]"], "No Such Preset") + "</input-mappings>")
write("input_mappings", "slip-and-fallback",
      "<input-mappings>" + input_mapping(NOTE, [SLIP], "Direct Integer Button")
      + input_mapping(NOTE, [LOOP], "Direct Integer Button")
      + input_mapping(NOTE.replace("0x30", "0x33").replace("channel", 'modifiers="ML1" channel'), [LOOP], "Direct Integer Button")
      + "</input-mappings>")
for name, data in HOSTILE_XML.items():
    write("input_mappings", name, data)

# Pictures a skin names: SVG documents (found by fuzzing JUCE's SVG parser: a cut PNG in an
# image, a use that names itself, a cut path, coordinates past an int), references to things
# outside the document, and the picture formats that are not SVG.
def svg(body, size='width="20" height="10"'):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" %s>%s</svg>'
            % (size, body)).encode()


PNG_DATA = "data:image/png;base64," + base64.b64encode(png(4, 2)).decode()
for name, data in {
    "rectangle": svg('<rect width="20" height="10" fill="#f00"/><circle cx="5" cy="5" r="3" fill="blue"/>'),
    "view-box-only": svg('<path d="M0 0h4v4z"/>', 'viewBox="0 0 4 4"'),
    "no-size": svg('<rect width="2" height="2"/>', ''),
    "no-namespace": b'<svg width="8" height="8"><rect width="8" height="8" fill="green"/></svg>',
    "image-cut-png": svg('<image width="4" height="2" href="data:image/png;base64,%s"/>'
                         % base64.b64encode(png(4, 2)[:8]).decode()),
    "image-png": svg('<image width="4" height="2" xlink:href="%s"/>' % PNG_DATA),
    "image-png-lines": svg('<image width="4" height="2" href="%s"/>' % "\n".join(PNG_DATA[i:i + 40] for i in range(0, len(PNG_DATA), 40))),
    "image-svg-data": svg('<image width="4" height="2" href="data:image/svg+xml;utf8,&lt;svg/&gt;"/>'),
    "image-file": svg('<image width="4" height="2" href="file:///etc/hostname"/><use href="/etc/hostname#a"/>'),
    "fe-image": svg('<filter id="f"><feImage href="%s"/></filter><rect width="9" height="9" filter="url(#f)"/>' % PNG_DATA),
    "use-self": svg('<g id="a"><use xlink:href="#a"/></g><use id="b" href="#b"/>'),
    "use-mutual": svg('<g id="a"><use href="#b"/></g><g id="b"><use href="#a"/></g><use href="#a"/>'),
    "path-cut": svg('<path d="H"/><path d="M"/><path d="M0 0 A"/><polygon points="1"/>'),
    "path-past-int": svg('<path d="M0 0 L1 5999999999"/><rect x="-3e9" width="6e9" height="1e30"/>'),
    "gradient-past-int": svg('<linearGradient id="g" x1="-9e9" x2="9e9"><stop offset="1e30" stop-color="red"/></linearGradient>'
                             '<radialGradient id="r" r="1e38"/><rect width="20" height="10" fill="url(#g)"/>'
                             '<circle r="5" fill="url(#r)"/>'),
    "huge-size": svg('<rect width="1" height="1"/>', 'width="99999999999" height="1e-30"'),
    "css-data": svg('<style>@import url(data:text/css,rect{fill:red});rect{fill:u\\72l(d\\61ta:x)}</style>'
                    '<rect width="3" height="3" style="fill:url(d\\61ta:image/svg+xml,x#a)"/>'),
    "include": svg('<xi:include xmlns:xi="http://www.w3.org/2001/XInclude" href="data:text/plain,x" parse="text"/>'),
    "text": svg('<text x="1" y="8" font-size="8">Zindo \u00e9</text>'),
    # Found by fuzzing: JUCE's single-line XML writing wrote a null line ending after text.
    "text-between-elements": svg('a<g/>b<g>c<rect width="1" height="1"/></g>'),
    "entity": b'<!DOCTYPE svg [<!ENTITY a "&#60;rect/&#62;">]><svg width="4" height="4">&a;</svg>',
    "not-svg": b'<html width="4" height="4"/>',
}.items():
    write("skin_picture", name, data)
write("skin_picture", "png", png(3, 2))
write("skin_picture", "png-cut", png(3, 2)[:30])

# Requests to the tablet remote's web server: requests of text, bytes that are none, the edge
# cases of lengths and bounds, and requests as the loopback tests send them.
for name, data in {
    "get": b"GET /api/decks HTTP/1.1\r\nHost: 10.0.0.2\r\n\r\n",
    "get-query": b"GET /x?a=1&b=x%20y HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: curl/7.88.1\r\nAccept: */*\r\n\r\n",
    "post-lower-case": b"post / HTTP/1.1\r\n\r\n",
    "post-longer-than-its-length": b"POST /api/load HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello world",
    "form": b"POST / HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\na=1",
    "form-with-charset": b"POST / HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded; charset=UTF-8\r\nContent-Length: 3\r\n\r\na=1",
    "negative-length": b"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\nbody",
    "huge-length": b"POST / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\nbody",
    "length-past-the-bound": b"POST / HTTP/1.1\r\nContent-Length: 16380\r\n\r\nbody",
    "long-line": b"GET /" + b"a" * 5000 + b" HTTP/1.1\r\n\r\n",
    "many-lines": b"GET / HTTP/1.1\r\n" + b"".join(b"X-Line: %d\r\n" % i for i in range(300)),
    "latin1": b"GET /caf\xe9 HTTP/1.1\r\n\r\n",
    "overlong-nul": b"GET /\xc0\x80 HTTP/1.1\r\n\r\n",
    "nul": b"GET /\x00 HTTP/1.1\r\n\r\n",
    "surrogate": b"GET /\xed\xa0\x80 HTTP/1.1\r\n\r\n",
    "no-blank-line": b"GET / HTTP/1.1\r\nHost: a\r\n",
    "utf8-answer": b"GET /caf\xc3\xa9 HTTP/1.1\r\n\r\n",
}.items():
    write("http_request", name, data)

# The collection file: the first byte chooses a file's bytes (even) or SQL (odd) that another
# connection runs on a fresh collection file before the program opens it. Files of this
# version, older ones (tables and columns missing), a later one, foreign and damaged ones;
# records of every table with odd values, texts that are not UTF-8, REGEXP patterns that do not
# compile or backtrack.
import sqlite3

COLLECTION_SCHEMA = """CREATE TABLE DBInfo (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, version TEXT, creationTime INTEGER, accessTime INTEGER);
CREATE TABLE Music (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, name TEXT COLLATE NOCASE, artist TEXT COLLATE NOCASE, album TEXT COLLATE NOCASE, genre TEXT COLLATE NOCASE, comments TEXT, year INTEGER, rating INTEGER, counter INTEGER, bpm REAL, track INTEGER, remixedBy TEXT COLLATE NOCASE, producer TEXT COLLATE NOCASE, label TEXT COLLATE NOCASE, key TEXT, grouping TEXT COLLATE NOCASE, fileType INTEGER, bitrate INTEGER, fullpath TEXT UNIQUE, dateCreated INTEGER, dateModified INTEGER, fileName TEXT, size INTEGER, sampleRate REAL, duration REAL, artwork BLOB, artworkStatus INTEGER, albumArtist TEXT COLLATE NOCASE, disc INTEGER, mixName TEXT COLLATE NOCASE, originalArtist TEXT COLLATE NOCASE, bitdepth INTEGER, dateReleased INTEGER, lastPlayedDate INTEGER, quality TEXT, analysisStatus TEXT, gainDb REAL, color TEXT, cueLoops TEXT, dateAdded INTEGER, isSample INTEGER, videoResolution TEXT COLLATE NOCASE, mediaType INTEGER, videoCodec TEXT COLLATE NOCASE, aspectRatio TEXT COLLATE NOCASE, colorBitDepth TEXT COLLATE NOCASE, frameRate REAL, videoBitrate INTEGER, keyer TEXT, sampleStart REAL, originalDuration REAL, videoTrackMeta TEXT, videoTrackId INTEGER, isRecording INTEGER, recordedSessionPath TEXT, artworkUrl TEXT, cloudProperties TEXT);
CREATE TABLE Albums (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, title TEXT NOT NULL ON CONFLICT IGNORE COLLATE NOCASE, artist TEXT NOT NULL ON CONFLICT IGNORE COLLATE NOCASE, artworkStatus INTEGER, artwork BLOB, rating INTEGER, UNIQUE (title, artist) ON CONFLICT FAIL);
CREATE TABLE Playlists (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, folder INTEGER, parentID INTEGER, name TEXT);
CREATE TABLE History (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, folder INTEGER, parentID INTEGER, name TEXT, creationTime INTEGER, recordingSession INTEGER, videoTrackId INTEGER, mixTrackId INTEGER, channelATrackId INTEGER, channelBTrackId INTEGER, channelCTrackId INTEGER, channelDTrackId INTEGER, auxTrackId INTEGER);
CREATE TABLE SmartPlaylists (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, folder INTEGER, parentID INTEGER, name TEXT, rules BLOB);
CREATE TABLE SampleBanks (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, name TEXT);
CREATE TABLE SampleTracks (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, trackID INTEGER, sampleBankID INTEGER, padIndex INTEGER, warpMode INTEGER, type TEXT, instrument TEXT, rollingFrequency INTEGER DEFAULT 11, playbackMode INTEGER DEFAULT 0, FOREIGN KEY (trackID) REFERENCES Music (id) ON DELETE CASCADE, CONSTRAINT uc_padIndex UNIQUE(sampleBankID, padIndex));
CREATE TABLE PlaylistsTracks (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, trackID INTEGER, playlistID INTEGER, trackNo INTEGER, FOREIGN KEY (trackID) REFERENCES Music (id) ON DELETE CASCADE, FOREIGN KEY (playlistID) REFERENCES Playlists (id) ON DELETE CASCADE);
CREATE TABLE HistoryTracks (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, trackID INTEGER, playlistID INTEGER, trackNo INTEGER, startTime INTEGER, stopTime INTEGER, playDuration REAL, player TEXT, mixMode TEXT, relativeStartTime REAL, FOREIGN KEY (trackID) REFERENCES Music (id) ON DELETE CASCADE, FOREIGN KEY (playlistID) REFERENCES History (id) ON DELETE CASCADE);
CREATE TABLE Docks (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, address TEXT UNIQUE, flags INTEGER);
CREATE INDEX PlaylistsTracks_trackID ON PlaylistsTracks (trackID);
CREATE INDEX PlaylistsTracks_playlistID ON PlaylistsTracks (playlistID);
CREATE INDEX HistoryTracks_trackID ON HistoryTracks (trackID);
CREATE INDEX HistoryTracks_playlistID ON HistoryTracks (playlistID);
CREATE INDEX SampleTracks_trackID ON SampleTracks (trackID);
"""


def collection_file(schema=COLLECTION_SCHEMA, version=1, rows=True):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "main.zindodb")
        db = sqlite3.connect(path)
        db.execute("PRAGMA page_size = 512")
        db.executescript(schema)
        if rows:
            db.executescript("INSERT INTO DBInfo VALUES (0, '3.2.0', 1797706072815, 1797706072815);"
                             "INSERT INTO Music (name, artist, fullpath, duration) VALUES ('Track 1', 'Artist 1', '/music/1.mp3', 181.0);")
        db.execute("PRAGMA user_version = %d" % version)
        db.commit()
        db.execute("VACUUM")
        db.close()
        return open(path, "rb").read()


fresh = collection_file()
older = collection_file(COLLECTION_SCHEMA.split("CREATE TABLE Albums")[0].replace(", cloudProperties TEXT", "")
                        .replace(", artworkUrl TEXT", ""))
write("collection_file", "file-fresh", b"\x00" + fresh)
write("collection_file", "file-older-tables-missing", b"\x00" + older)
write("collection_file", "file-later-version", b"\x00" + collection_file(version=7))
write("collection_file", "file-foreign", b"\x00" + collection_file("CREATE TABLE library (id INTEGER PRIMARY KEY, location TEXT);"
                                                                  "CREATE TABLE Music (x);", rows=False))
write("collection_file", "file-not-a-database", b"\x00not a collection")
write("collection_file", "file-cut", b"\x00" + fresh[:700])
damaged = bytearray(fresh)
for i in range(600, len(damaged), 97):
    damaged[i] ^= 0x5a
write("collection_file", "file-damaged-pages", b"\x00" + bytes(damaged))
write("collection_file", "file-empty", b"\x00")
# Found by fuzzing (kept as found, file-error-message-not-utf8): a damaged schema whose names
# are not UTF-8, quoted by SQLite's error message, made JUCE's conversion write past its buffer.

for name, sql in {
    "every-table": "INSERT INTO Music (id, name, artist, album, genre, fullpath, duration, bpm, rating, cueLoops, keyer, color, "
                   "quality, analysisStatus, videoTrackMeta, cloudProperties) VALUES (1, 'A', 'B', 'C', 'House', '/m/a.mp3', 60, "
                   "128, 204, 'x', 'k', '#ff0000', 'q', 'done', '<videoTrack/>', '{}');"
                   "INSERT INTO Albums (title, artist, rating) VALUES ('C', 'B', 3);"
                   "INSERT INTO Playlists (id, folder, parentID, name) VALUES (1, 1, 1342177280, 'F'), (2, 0, 1, 'L');"
                   "INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (1, 2, 0), (99, 2, 1);"
                   "INSERT INTO History (id, folder, parentID, name, creationTime) VALUES (1, 0, 1610612736, 'H', 0);"
                   "INSERT INTO HistoryTracks (trackID, playlistID, trackNo, startTime, player) VALUES (1, 1, 0, 5, 'A');"
                   "INSERT INTO SmartPlaylists (folder, parentID, name, rules) VALUES (0, 1879048192, 'S', 'ALL;ON;OFF;;OFF;25;LTR;bpm,15,115,135;');"
                   "INSERT INTO SampleBanks (id, name) VALUES (1, 'Bank');"
                   "INSERT INTO SampleTracks (trackID, sampleBankID, padIndex, type) VALUES (1, 1, 0, 'loop');"
                   "INSERT INTO Docks (address, flags) VALUES ('database-tracks:///Playlists/L', 3), ('nonsense', 99);",
    "not-utf8-texts": "INSERT INTO Music (id, name, artist, genre, fullpath) VALUES (1, CAST(X'C0AF' AS TEXT), CAST(X'FF' AS TEXT), "
                      "CAST(X'EDA080' AS TEXT), CAST(X'2F61E2' AS TEXT));"
                      "INSERT INTO Playlists (folder, parentID, name) VALUES (0, 1342177280, CAST(X'F8' AS TEXT));"
                      "INSERT INTO Docks (address, flags) VALUES (CAST(X'64617461626173652D747261636B733A2F2F2FFF' AS TEXT), 3);",
    "wrong-types": "INSERT INTO Music (id, name, year, rating, bpm, duration, dateAdded, fullpath, artwork) VALUES "
                   "(1, X'00FF', 'year', 99999999999999999, 'fast', -1e308, 'now', 7, 'not a picture');"
                   "INSERT INTO Playlists (id, folder, parentID, name) VALUES (5, 'x', 1342177280, NULL), (6, 1, 7, 'a'), (7, 1, 6, 'b'), "
                   "(8, 1, 8, 'self'), (9, 0, 1342177280, 'L');"
                   "INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) VALUES (1, 9, 'first'), (NULL, 9, -5);"
                   "INSERT INTO SmartPlaylists (folder, parentID, name, rules) VALUES (0, 1879048192, 'S', X'00FFFE');"
                   "INSERT INTO History (id, folder, parentID, name, creationTime) VALUES (1, 0, 1610612736, X'FF', 'when');"
                   "INSERT INTO HistoryTracks (trackID, playlistID, trackNo, startTime, playDuration) VALUES (1, 1, 0, 'x', 'long');",
    "later-version": "PRAGMA user_version = 7;",
    "older-version": "DROP TABLE Docks; DROP TABLE SampleTracks; PRAGMA user_version = 0;",
    "foreign-schema": "DROP TABLE Music; CREATE TABLE Music (id TEXT, name BLOB);",
    "regexp-patterns": "INSERT INTO Music (name, genre, fullpath, comments) VALUES ('(a+)+$', '[', "
                       "'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!', 'x'), ('\\', '(?', '/m/b.mp3', CAST(X'FF' AS TEXT));",
    "trigger": "CREATE TRIGGER t AFTER UPDATE ON Music BEGIN DELETE FROM Music; END;"
               "CREATE VIEW v AS SELECT name REGEXP genre FROM Music;",
}.items():
    write("collection_file", name, b"\x01" + sql.encode())

# Mapping bodies: keyboard mappings of every form (aliases, the canonical address form, texts
# that resolve later or never, presets with parameters, modifiers, names, the same key twice),
# MIDI input and output mappings, and bare mapping elements.
def mapping_document(inputs, outputs=b""):
    return (b'<?xml version="1.0" encoding="UTF-8"?>\n<main><version major="1" minor="0"/><controller kind="keyboard">'
            b'<id ID="1773964988"/><properties/><icon/><mappings><input-mappings>' + inputs + b'</input-mappings>'
            b'<output-mappings>' + outputs + b'</output-mappings></mappings></controller></main>')


KEYBOARD_MAPPINGS = (b'<mapping name="Play" control="fam(Player)[@].PlayPause"><keyboard keys="return"/>'
                     b'<preset name="Toggler Button"/></mapping>'
                     b'<mapping control="@ctl[0x1][0x1][][0x2] .= SetLogic(true)"><keyboard keys="ctrl + shift + S" modifiers="ML1"/>'
                     b'<preset name="Inc.-Dec. Button"><parameters><parameter object="p" key="Step" value="1e999"/></parameters>'
                     b'</preset></mapping>'
                     b'<mapping control="fam(Mixer).Later"><keyboard keys="alt + cursor left"/><preset name="Trigger Button"/></mapping>'
                     b'<mapping control="fam(Player)[*].Cue"><keyboard keys="return"/><preset name="No Such Preset"/></mapping>'
                     b'<mapping control=""><keyboard keys="not a key"/></mapping><mapping><keyboard/></mapping>')
write("mapping_body", "keyboard", mapping_document(KEYBOARD_MAPPINGS))
write("mapping_body", "midi", mapping_document(b'<mapping control="fam(Player)[@].PlayPause"><midi channel="1" note="36"/>'
                                               b'<preset name="Toggler Button"/></mapping>',
                                               b'<mapping control="fam(Player)[@].PlayPause"><midi channel="1" note="36"/></mapping>'
                                               b'<eventset name="Startup"><midi channel="16" cc="127" value="999"/></eventset>'))
write("mapping_body", "bare-input-mappings", b"<input-mappings>" + KEYBOARD_MAPPINGS + b"</input-mappings>")
write("mapping_body", "many-of-one-key", mapping_document(b'<mapping control="fam(Player)[@].PlayPause"><keyboard keys="A"/>'
                                                          b'<preset name="Trigger Button"/></mapping>' * 200))
for name, data in HOSTILE_XML.items():
    write("mapping_body", name, data)

# Files as decks and sampler slots open them: the first byte chooses the name (0 .wav, 1 .aiff,
# 2 .flac, 3 .ogg, 4 .aif, 5 .bwf, 6 a stream without a name). Small files of each format,
# other sample formats, files cut short, and bytes that announce another container than the name.
def sox_as(extension, *options):
    if shutil.which("sox") is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "a" + extension)
        subprocess.run(["sox", "-q", "-R", "-n", "-r", "8000", "-c", "2", *options, path, "synth", "0.05", "sine", "440"], check=True)
        return open(path, "rb").read()


for name, selector, made in (("wav-16", 0, sox_as(".wav", "-b", "16")), ("wav-24", 0, sox_as(".wav", "-b", "24")),
                             ("wav-float", 0, sox_as(".wav", "-e", "floating-point", "-b", "32")),
                             ("wav-8", 5, sox_as(".wav", "-b", "8")), ("aiff", 1, sox_as(".aiff")), ("aif-24", 4, sox_as(".aiff", "-b", "24")),
                             ("flac", 2, sox_as(".flac")), ("ogg", 3, sox_as(".ogg")), ("stream-flac", 6, sox_as(".flac")),
                             ("stream-wav", 6, sox_as(".wav")), ("flac-named-wav", 0, sox_as(".flac")),
                             ("wav-named-ogg", 3, sox_as(".wav"))):
    if made is not None:
        write("deck_readers", name, bytes([selector]) + made)
        write("deck_readers", name + "-cut", bytes([selector]) + made[:len(made) // 3])
aiff_made = sox_as(".aiff")
if aiff_made is not None:
    # An Apple Loops category chunk whose last tag is cut one byte in.
    body = b"\x00" * 4 + b"x" * 50 + b"D"
    cate = b"cate" + struct.pack(">I", len(body)) + body + b"\x00"
    whole = aiff_made[:4] + struct.pack(">I", struct.unpack(">I", aiff_made[4:8])[0] + len(cate)) + aiff_made[8:] + cate
    write("deck_readers", "aiff-categories-past-their-chunk", b"\x01" + whole)
# Found by fuzzing, kept as found: an extensible WAV header claiming 7938 channels made JUCE's
# reader count past the kinds of channel it knows (wav-thousands-of-channels, and
# wav-second-format-chunk-of-thousands behind a plain one); AIFF marker lists claiming more
# markers than their chunk or the file holds held its reader for seconds
# (aiff-markers-past-their-chunk, aiff-markers-past-the-file); a sampler chunk claiming 171 MB
# in a small file made it allocate and read them (wav-sampler-chunk-past-the-file); an AIFF
# frame of less than a byte made its reading divide by zero (aiff-frame-of-no-bytes).

# Recording names: prefix, pattern, suffix, extension, then metadata keys and values, NUL
# separated. Every placeholder, metadata that climbs out of the folder, names past the bound.
for name, parts in {
    "every-placeholder": ["Set ", "%Y %y %M %m %D %d %H %h %i %s %{year} %% %{title} %{artist} %q %", " (A)", "wav",
                          "title", "Night", "artist", "Kilo"],
    "climbs-out": ["../", "%{title}/%{artist}", "/..", "/../x", "title", "../../etc/passwd", "artist", ".."],
    "dots-only": ["", "%{a}", "", ".", "a", ".."],
    # Found by fuzzing: with an empty pattern and extension the file was the folder itself, and
    # a name beginning with "~" a home folder or a path beside the working folder.
    "empty": ["", "", "", ""],
    "parent-by-dots": ["", ".", "", "."],
    "tilde": ["", "~", "", ""],
    "tilde-user": ["~root", "", "", "wav"],
    "long": ["p" * 300, "%{t}" * 20, "s" * 300, "e" * 50, "t", "x" * 500],
    "reserved-characters": ["a<b>c", ":*?\"|\\", "\x01\x7f", ".flac", "k", "v\\w/x"],
    "not-utf8": [b"\xff\xfe".decode("latin-1"), "%{k}", "", "", "k", b"\xc0\xaf".decode("latin-1")],
}.items():
    write("recording_name", name, b"\x00".join(p.encode("latin-1") if isinstance(p, str) else p for p in parts))

# HID input: byte 0 even, a report descriptor; odd, a HID script. The player's descriptor (20-byte
# input, 64-byte output), a numbered one with a pushed global and a long item, a cut one and
# sizes that overflow 32 bits; scripts of every command, faults and a report past the bound.
PLAYER_DESCRIPTOR = bytes([0x06, 0x00, 0xff, 0x09, 0x01, 0xa1, 0x01, 0x15, 0x00, 0x26, 0xff, 0x00, 0x75, 0x08, 0x95, 0x14,
                           0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x02, 0x91, 0x02, 0xc0])
write("hid_input", "descriptor-player", b"\x00" + PLAYER_DESCRIPTOR)
write("hid_input", "descriptor-cut", b"\x00" + PLAYER_DESCRIPTOR[:13])
write("hid_input", "descriptor-numbered", b"\x00" + bytes([0x85, 0x01, 0x75, 0x08, 0x95, 0x03, 0x81, 0x02, 0xa4, 0x75, 0x01, 0xb4,
                                                              0xfe, 0x02, 0x00, 0xaa, 0xbb, 0x95, 0x07, 0x91, 0x02, 0xb4, 0xb4]))
write("hid_input", "descriptor-huge", b"\x00" + bytes([0x77, 0xff, 0xff, 0xff, 0xff, 0x97, 0xff, 0xff, 0xff, 0xff, 0x81, 0x02, 0x81, 0x02]))
write("hid_input", "descriptor-long-item-cut", b"\x00\xfe\xff")
write("hid_input", "script-session", b"\x01" + b"""# a session
plug /dev/hidraw0 08e4:0162 in=21 out=65
in /dev/hidraw0 000000000000000000000000000000000000000000
in /dev/hidraw0 A7=1 B23=1 rotary=0x0010
wait 1000
expect /dev/hidraw0 kind=1 00 01 00
unplug /dev/hidraw0
""")
write("hid_input", "script-faults", b"\x01plug /dev/x 08e4:10162 in=21 out=65\nin /dev/x 0g\n")
write("hid_input", "script-not-utf8", b"\x01in /dev/\xff 00\n")
write("hid_input", "script-big-numbers", b"\x01wait 4294967296\nin /dev/x pitch=0xffffffff knob1=99999999999\n")

# Former settings: byte 0 even, the user's file of an older version (upgraded); odd, a former
# product's file (migrated). Every rewrite of the upgrader, a damaged file, hostile XML.
def properties(entries):
    body = "".join('<VALUE name="%s" val="%s"/>' % (name, value.replace("&", "&amp;").replace('"', "&quot;")
                                                    .replace("<", "&lt;"))
                   for name, value in entries)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>%s</PROPERTIES>' % body).encode()

LAYOUT = '<COLUMNS><COLUMN id="artwork" headerSortable="1"/><COLUMN id="key" headerSize="20"/>' \
         '<COLUMN id="date" title="Release Date"/></COLUMNS>'
OLD_ENTRIES = [("programVersion", "2.9.1"), ("TableHeader-Music", LAYOUT.replace("Release Date", "&quot;Release Date&quot;")),
               ("TableHeader-Files", LAYOUT), ("Do not write in files tags", "1"), ("recPlayerA", "1"),
               ("recMasterMix", "1"), ("Fine Bend Value", "7"), ("Normal Bend Value", "3"),
               ("mainSyncMeterToggleMode", "1"), ("maquillageLayout", "16"), ("recNamingPattern", "%Y-%M-%D %H%i%s"),
               ("recentSessions", "/home/dj/old.zindodb"), ("Language", "5"), ("snapActiveA", "0"),
               ("snapActiveB", "1"), ("displayMode", "2")]
write("former_settings", "upgrade-every-rewrite", b"\x00" + properties(OLD_ENTRIES))
write("former_settings", "upgrade-current", b"\x00" + properties([("Key Notation", "1"), ("recentCollections", "/a"),
                                                                   ("programVersion", "3.2.0")]))
write("former_settings", "upgrade-numbers-not-numbers", b"\x00" + properties([("Fine Bend Value", "+"), ("recentSessions", ""),
                                                                               ("Language", "-99999999999"),
                                                                               ("maquillageLayout", "0x10"),
                                                                               ("TableHeader-Prepare", "<COLUMNS><COLUMN id=\"key\"/>")]))
write("former_settings", "upgrade-damaged", b"\x00" + properties(OLD_ENTRIES)[:300])
write("former_settings", "migrate-former", b"\x01" + properties([("Peak Files Directory", "C:\\Peaks"), ("origin", "Zindo DJ")]))
write("former_settings", "migrate-damaged", b"\x01" + properties([("origin", "x")])[:60])
for name, data in HOSTILE_XML.items():
    write("former_settings", "upgrade-" + name, b"\x00" + data)
write("former_settings", "migrate-external-entity", b"\x01" + HOSTILE_XML["external-entity"])

# Stored states: byte 0 chooses the reader (0 device state, 1 deck parameters, 2 tree state,
# 3 plug-in settings).
write("stored_state", "device-silent", b"\x00" + b'<DEVICESETUP deviceType="Silent" audioOutputDeviceName="Silent Device" '
      b'audioDeviceRate="48000" audioDeviceBufferSize="256" audioDeviceInChans="11" audioDeviceOutChans="1111"/>')
write("stored_state", "device-gone", b"\x00" + b'<DEVICESETUP deviceType="ALSA" audioOutputDeviceName="USB Headset"/>')
write("stored_state", "device-numbers-out-of-range", b"\x00" + b'<DEVICESETUP deviceType="Silent" audioInputDeviceName="Silent Device" '
      b'audioDeviceRate="1e999" audioDeviceBufferSize="-2147483648" audioDeviceInChans="' + b"1" * 4000 + b'" audioDeviceOutChans="2"/>')
write("stored_state", "device-not-xml", b"\x00<DEVICESETUP deviceType=\"Silent\"")
write("stored_state", "device-wrong-root", b"\x00<PROPERTIES/>")
deck = b"".join(bytes([i]) + struct.pack("<f", v) for i, v in enumerate([0.5, 1.0, 0.25, 1.0, 0.0, 0.3, 1.0, 0.5]))
write("stored_state", "deck-parameters", b"\x01" + deck)
write("stored_state", "deck-parameters-not-finite",
      b"\x01" + b"".join(bytes([i]) + struct.pack("<f", v) for i, v in
                         enumerate([float("nan"), float("inf"), -float("inf"), 1e30, -1e30, 2.0, -0.5])))
write("stored_state", "deck-parameters-by-name", b"\x01\xf4Gain" + struct.pack("<f", 0.2) + b"\xf5Nope!" + struct.pack("<f", 1.0))
write("stored_state", "tree-open", b'\x02<OPEN id="root" selected="0" scrollPos="40"><OPEN id="a"><CLOSED id="b" selected="1"/>'
      b'<OPEN id="c" selected="1"/></OPEN><CLOSED id="c"/><OPEN id="zz"/></OPEN>')
write("stored_state", "tree-closed", b'\x02<CLOSED id="root" selected="1" scrollPos="-99999999999"/>')
write("stored_state", "tree-other-tag", b'\x02<TREE id="root"><OPEN id="a"/></TREE>')
write("stored_state", "plugin-settings", b'\x03<PROPERTIES><VALUE name="videoEnabled" val="0"/><VALUE name="videoOutput" val="3"/>'
      b'<VALUE name="videoFade" val="0.25"/><VALUE name="videoFolder" val="/media/v"/>'
      b'<VALUE name="videoBackground" val="ff336699"/><VALUE name="videoWindow" val="800,600"/>'
      b'<VALUE name="videoEffects" val="blur\tfade in"/>'
      b'<VALUE name="videoController" val="in:Pad out:Pad LEDs useIn:1 useOut:0 14bits:1 forced:1 controllerId:3"/></PROPERTIES>')
write("stored_state", "plugin-settings-odd-values", b'\x03<PROPERTIES><VALUE name="videoOutput" val="99999999999"/>'
      b'<VALUE name="videoFade" val="nan"/><VALUE name="videoBackground" val="zz"/><VALUE name="videoWindow" val="1"/>'
      b'<VALUE name="videoEffects" val="a b&#9;&#9;c"/><VALUE name="videoController" val="&#9;&#9;x"/>'
      b'<VALUE name="videoController"><inner/></VALUE></PROPERTIES>')
for name, data in HOSTILE_XML.items():
    write("stored_state", "tree-" + name, b"\x02" + data)

# Dropped items: byte 0 even, a file list; 1 (mod 4), a drag's text; 3 and 7 (mod 8), a pooled
# drag key with the rest appended.
write("dropped_items", "files-absolute", b"\x00/home/dj/Music/a.mp3\n/home/dj/Music/b \xc3\xa9.flac\n/media/usb\n")
write("dropped_items", "files-relative", b"\x00/home/dj/a.mp3\nb.mp3\n")
write("dropped_items", "files-address-first", b"\x00db://local/Playlists/x?artist=A\n/home/dj/a.mp3\n")
write("dropped_items", "files-latin1", b"\x00/home/dj/caf\xe9|x.mp3\r\n~/b.mp3\n")
write("dropped_items", "text-address", b"\x01db://local/Playlists/Set?title=Night")
write("dropped_items", "text-node", b"\x01db://local/Playlists/Set")
write("dropped_items", "text-pad", b"\x01S2P7")
write("dropped_items", "text-pad-zero", b"\x01S0P9")
write("dropped_items", "text-path", b"\x01/etc/passwd")
write("dropped_items", "text-pooled-rows", b"\x03")
write("dropped_items", "text-pooled-node", b"\x07")
write("dropped_items", "text-pooled-key-longer", b"\x07x")

# A remote track's cloud properties (the page's address of its service).
write("cloud_properties", "permalink", '{"permalink": "https://example.com/dj/set", "id": 12}')
write("cloud_properties", "mail", '{"permalink": "dj@example.com"}')
write("cloud_properties", "not-text", '{"permalink": 12}')
write("cloud_properties", "array", '[{"permalink": "https://example.com"}]')
write("cloud_properties", "cut", '{"permalink": "https://exa')
write("cloud_properties", "nested", '{"a":' * 2000 + '1' + '}' * 2000)
write("cloud_properties", "shell", '{"permalink": "https://example.com/$(reboot)`id`"}')
write("cloud_properties", "document", '<?xml version="1.0" encoding="UTF-8"?>\n\n<cloudproperties>\n  <VALUE name="downloadID" val="remote-track://private:7@SoundCloud/https://api.example/tracks/12/stream"/>\n  <VALUE name="serviceID" val="SoundCloud"/>\n  <VALUE name="fullpath" val="remote-track://SoundCloud/search/12"/>\n  <VALUE name="internalID" val="remote-track://SoundCloud/id/12"/>\n  <VALUE name="permalink" val="https://example.com/dj/set"/>\n</cloudproperties>\n')
write("cloud_properties", "unknown-keys", '<p><VALUE name="Permalink" val="x"/><VALUE name="permalink"/><VALUE name="internalID" val="1"/><VALUE name="internalID" val="2"/><VALUE/></p>')
write("cloud_properties", "entity", '<!DOCTYPE p [<!ENTITY e "x">]><p><VALUE name="permalink" val="&e;"/></p>')

# iTunes library files: the fixtures the tests write with plistlib, and the hostile documents.
import importlib.util as _importlib_util
_spec = _importlib_util.spec_from_file_location("itunes_fixtures", os.path.join(here, "..", "tests", "itracks", "itunes_fixtures.py"))
itunes_fixtures = _importlib_util.module_from_spec(_spec)
_spec.loader.exec_module(itunes_fixtures)
with tempfile.TemporaryDirectory() as _folder:
    itunes_fixtures.write(_folder)
    for _name in sorted(os.listdir(_folder)):
        with open(os.path.join(_folder, _name), "rb") as _f:
            write("itunes_library", _name.replace(" ", "-").lower(), _f.read())
for name, data in HOSTILE_XML.items():
    write("itunes_library", name, data)
write("itunes_library", "tracks-only", b"<plist><dict><key>Tracks</key><dict><key>1</key><dict><key>Track ID</key><integer>1</integer>"
      b"<key>Location</key><string>file://localhost/C:/a%</string><key>Kind</key><string>Apple Lossless</string></dict></dict></dict></plist>")

# The text rules of other programs' library files.
for name, data in {
    "location-windows": "file://localhost/C:/Music/My%20Song.mp3",
    "location-network": "file://localhost//NAS/Music/x.m4a",
    "location-music-app": "file:///Users/u/Music/a.mp3",
    "location-percent-end": "file://localhost/C:/a.mp3%",
    "location-percent-half": "file://localhost/C:/a.mp3%4",
    "location-nul": "file://localhost/C:/a%00b.mp3",
    "location-not-utf8": "file://localhost/C:/caf%E9.mp3",
    "date-full": "2013-05-07T21:14:03Z",
    "date-ten": "1312312359",
    "date-bad-month": "1313010000",
    "number-huge": "99999999999999999999999999999999",
    "number-negative": "-9223372036854775809",
    "persistent-id": "A1B2C3D4E5F60718",
}.items():
    write("library_text_rules", name, data)
# Regression cases: a bracket inside the PUBLIC literal, refused by both XML readers alike; a
# location cut inside a UTF-8 sequence.
write("outside_xml", "doctype-bracket-in-public-literal",
      b'<?xml version="1.0"?>\n<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "ht[tp://www.apple.com/x.dtd">\n<plist/>\n')
write("library_text_rules", "location-cut-utf8", b"file:///Users/u/Mus\x98\x9c\xd0\x9e\xd1\x92\x8f\xcc")
# Older collections: the first byte picks ".orq", ".vlqx", ".vlq" or an own-kind ".xml".
_orq_tracks = (b'<T TrackID="1" Location="file://localhost/C:/Music/a%20b.mp3" BPM="128.456" Bitrate="192 VBR" RemixedBy="R"/>'
               b'<T trackid="2" Location="/home/dj/x.mp3"/><T TrackID="0"/><T TrackID="&lt;NIL&gt;"/>')
_orq_lists = b'<Playlists><P Name="Set" a="1" b="2" c="x"/><P Name=""/><P/></Playlists><Groups><G Name="W" a="1"/><G/></Groups>'
for name, data in {
    "orq-wrapped": b"\0" + b'<?xml version="1.0"?><ORQ version="2"><Collection><Tracks>' + _orq_tracks + b"</Tracks>" + _orq_lists + b"</Collection></ORQ>",
    "orq-plain": b"\0" + b"<Collection><Tracks>" + _orq_tracks + b"</Tracks></Collection>",
    "orq-blank": b"\0" + b" \n\t\r" * 100,
    "orq-latin1": b"\0" + b'<?xml version="1.0" encoding="ISO-8859-1"?><Collection><Tracks><T TrackID="1" Name="Caf\xe9"/></Tracks></Collection>',
    "orq-utf16": b"\0" + "\ufeff<Collection><Tracks><T TrackID='1' Name='\u00e9'/></Tracks></Collection>".encode("utf-16-le"),
    "orq-cut": b"\0" + b'<ORQ><Collection><Tracks><T TrackID="1" Locat',
    "vlqx-values": b"\1" + b'<ORQ><Collection><Tracks><T TrackID="1" Location="file%3A//localhost/C%3A/a%2520b.mp3" rating="3" '
                   b'gainMedia="20" keysong="Am" locationSave="1000%09Drop%0A" loopSave="2000%094.0%090%09L%0A" Name="end%" Artist="x%4"/>'
                   b"</Tracks></Collection></ORQ>",
    "vlq-own-kind": b"\2" + b'<plist version="1.0"><dict><key>Tracks</key><dict><key>5</key><dict><key>Track ID</key><integer>5</integer>'
                    b"<key>Location</key><string>file://localhost//srv/x.mp3</string><key>Date Added</key><date>2010-03-04T05:06:07Z</date>"
                    b"<key>Odd</key></dict><string>loose</string></dict><key>Playlists</key><array><dict><key>Name</key><string>Mix</string>"
                    b"<key>Playlist Items</key><array><dict><key>Track ID</key><integer>5</integer></dict><dict/></array></dict>"
                    b"<string>not a dict</string></array><key>Folders</key><array/></dict></plist>",
    "xml-no-folders": b"\3" + b"<plist><dict><dict/><array/></dict></plist>",
}.items():
    write("legacy_collection", name, data)
# Older peak files: the 96-byte header, peaks, and the extension block.
def _vlk(count=4, mode=3, duration=2, gain=1, cues=(-1.0, -1.0, 1500.0, -1.0), loop=(1000.0, -1.0), peaks=b"\1\2\3\4", tail=b""):
    head = struct.pack("<4xHH4xI16xI4xif6d", mode, 44100, count, duration, gain, 120.0, *cues, *loop)
    return head + peaks + (peaks if mode == 3 else b"") + tail
for name, data in {
    "two-channels": _vlk(),
    "one-channel": _vlk(mode=1),
    "extension-cues": _vlk(tail=b"ExtCuePositions\0" + struct.pack("<i2d", 2, 4000.0, 5000.0)),
    "other-tag": _vlk(tail=b"Other\0"),
    "count-zero": _vlk(count=0),
    "count-huge": _vlk(count=4000000000),
    "extension-count-huge": _vlk(tail=b"ExtCuePositions\0" + struct.pack("<i", 100000000)),
    "extension-count-negative": _vlk(tail=b"ExtCuePositions\0" + struct.pack("<i", -5)),
    "short-peaks": _vlk(count=40, mode=1, peaks=b"\1" * 30),
    "header-cut": _vlk()[:95],
}.items():
    write("vlk_peak", name, data)
for name, data in {
    "vlqx-percent-end": "Caf%C3%A9%",
    "vlqx-percent-half": "x%4",
    "vlqx-unchecked-digits": "%ZZ%gg",
    "entities-twice": "amp&amp;amp;x &lt;&gt; &quot &apos;",
}.items():
    write("library_text_rules", name, data)
# Web answers of the online services: a header block and a body.
write("http_response", "json-answer", b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-A: 1\r\nX-A: 2\r\n\r\n{\"id\":7,\"links\":[{\"a\":\"b\"}]}")
write("http_response", "redirect-then-answer", b"HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\nHTTP/1.1 206 Partial\r\nContent-Range: bytes 0-1/2\r\n\r\nab")
write("http_response", "interim-continue", b"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 500 Oops\r\nContent-Length: 2\r\n\r\n[]")
write("http_response", "too-many-lines", b"HTTP/1.1 200 OK\r\n" + b"X: y\r\n" * 120 + b"\r\n{}")
write("http_response", "long-line", b"HTTP/1.1 200 OK\r\nX: " + b"z" * 9000 + b"\r\n\r\n{}")
write("http_response", "deep-json", b"HTTP/1.1 200 OK\r\n\r\n" + b"[" * 5000)
write("http_response", "not-utf8", b"HTTP/1.1 200 \xff\xfe\r\n\xc3: \xc0\x80\r\n\r\n\"\xff\"")
write("http_response", "status-overflow", b"HTTP/1.1 99999999999999999999 X\r\nno colon here\r\n\r\n")

# Stored logins, as the settings hand them back.
write("token_document", "google", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GoogleAuth>\r\n  <VALUE name=\"access_token\" val=\"a&amp;b\"/>\r\n  <VALUE name=\"token_type\" val=\"Bearer\"/>\r\n  <VALUE name=\"expires_in\" val=\"3600\"/>\r\n  <VALUE name=\"refresh_token\" val=\"r\"/>\r\n  <VALUE name=\"generationTime\" val=\"1.79999999e+12\"/>\r\n</GoogleAuth>\r\n")
write("token_document", "bare-values", "<VALUE name=\"access_token\" val=\"s&#13;&#10;\"/><VALUE name=\"expires_in\" val=\"99999999999999\"/><VALUE name=\"generationTime\" val=\"nan\"/>")
write("token_document", "closing-block", "</block><VALUE name=\"access_token\" val=\"x\"/><block>")
write("token_document", "entity", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a><VALUE name=\"access_token\" val=\"&e;\"/></a>")
write("token_document", "control-reference", "<VALUE name=\"access_token\" val=\"s&#13;&#20;\"/><VALUE nam:e=\"expires_in\" val=\"99999999999999\"/><VALUE name=\"generationTime\" val=\"nan\"/>")
write("token_document", "huge-time", "<VALUE name=\"generationTime\" val=\"1e300\"/><VALUE name=\"refresh_token\" val=\"r\"/>")

# Answers of the login requests, as the tests' stub scripts them.
write("service_answers", "google-token", '{"access_token": "g-token", "token_type": "Bearer", "expires_in": "3600", "refresh_token": "g-refresh"}')
write("service_answers", "soundcloud-user", '{"id": 42, "username": "dj-sc", "avatar_url": "http://a/sc.png", "track_count": 17}')
write("service_answers", "youtube-user", '{"items": [{"snippet": {"title": "dj-yt", "thumbnails": {"default": {"url": "http://a/yt.png"}}}}]}')
write("service_answers", "refused", '{"error": "invalid_grant"}')
write("service_answers", "error-object", '{"error": {"code": 401}, "access_token": 5, "items": []}')
# Answers of the uploads, as the tests' stub scripts them.
write("service_answers", "soundcloud-track", '{"id": 99, "permalink_url": "https://sc.example/dj/mix", "artwork_url": "https://sc.example/a.png"}')
write("service_answers", "mixcloud-result", '{"result": {"success": true, "key": "/dj/friday-mix/"}}')
write("service_answers", "youtube-video", '{"id": "vid1", "snippet": {"thumbnails": {"default": {"url": "https://i.example/1.jpg"}}}}')
write("service_answers", "dailymotion-chain", '{"upload_url": "http://127.0.0.1:1/up", "url": "https://files.example/f1", "id": "x7", "thumbnail_url": "https://dm.example/x7.jpg"}')
write("service_answers", "upload-error", '{"error": {"message": "Quota", "code": "413", "type": "OAuthException"}}')
write("service_answers", "link-scheme", '{"id": 1, "permalink_url": "javascript:alert(1)", "url": "file:///etc/passwd"}')

# Addresses handed to the services.
write("remote_address", "private-track", "remote-track://private:12@SoundCloud/https://api.soundcloud.com/tracks/12/stream")
write("remote_address", "track-id", "remote-track://SoundCloud/id/123456")
write("remote_address", "web-page", "https://soundcloud.com/artist/track")
write("remote_address", "auth-answer", "zindo://auth/soundcloud/?code=4%2F0Ab&state=x")
write("remote_address", "no-slash", "remote-track://@")
# Request documents of the tablet, percent-encoded as it sends them: a browsing walk, criteria
# levels and their tempo ranges, loads and previews, and the edge cases of the parser.
from urllib.parse import quote


def tablet(inner):
    return quote("<KRELIX_Collection><Request_ID>1</Request_ID>" + inner + "</KRELIX_Collection>")


for name, inner in {
    "full-collection": "<Query_type>full</Query_type><Tab>collection</Tab><Search></Search>",
    "page": "<Query_type>offset</Query_type><File_Size>30</File_Size><Offset type='tracks'>0</Offset>",
    "partial-sort": "<Query_type>partial</Query_type><Sort order='desc'>bpm</Sort>",
    "search-two-words": "<Query_type>full</Query_type><Tab>collection</Tab><Search>track  1</Search>",
    "playlists": "<Query_type>full</Query_type><Tab>collection_playlists</Tab>",
    "playlist-page": "<Query_type>offset</Query_type><Offset type='playlists'>0</Offset>",
    "playlist-tracks": "<Query_type>full</Query_type><Tab>collection_playlist_tracks</Tab><Playlist>R&B <3</Playlist>",
    "criteria": "<Query_type>criteria</Query_type><Criteria name='1'>genre</Criteria><Criteria name='2'>bpm</Criteria><Criteria name='3'>album</Criteria>",
    "level-1": "<Query_type>full</Query_type><Tab>collection</Tab><Level>1</Level>",
    "level-2": "<Query_type>full</Query_type><Level value='Genre 1'>2</Level>",
    "level-3-tempo": "<Query_type>full</Query_type><Level value='120 to 130'>3</Level>",
    "level-4-unknown": "<Query_type>full</Query_type><Level value='Unknown Album'>4</Level>",
    "criteria-page": "<Query_type>offset</Query_type><File_Size>5</File_Size><Offset type='criterias'>3</Offset>",
    "back-up": "<Query_type>offset</Query_type><Offset type='criterias'>0</Offset><Reload_Criteria>1</Reload_Criteria>",
    "artwork": "<Query_type>artwork</Query_type><Artwork_Slot>0</Artwork_Slot><Artwork_Slot>2147483647</Artwork_Slot>",
    "notification": "<Query_type>notification</Query_type><Notification>itunes</Notification>",
    "load-a": "<Query_type>loadA</Query_type><Track_ID>3</Track_ID>",
    "preview-pause": "<Query_type>preview</Query_type><Track_ID>3</Track_ID><Action>pause</Action>",
    "itunes": "<Query_type>full</Query_type><Tab>itunes</Tab>",
    "other-kind": "<Query_type>reset</Query_type><File_Size>-5</File_Size><Cell_Number>99999999999</Cell_Number>",
    "injection": "<Query_type>full</Query_type><Tab>collection</Tab><Search>x' OR '1'='1</Search><Sort>genre\"); DROP TABLE Music; --</Sort>",
}.items():
    write("tablet_request", name, tablet(inner))
write("tablet_request", "not-utf8", "%3CKRELIX_Collection%3E%C3%28%3C/KRELIX_Collection%3E")
write("tablet_request", "cut-escapes", "%3CKRELIX_Collection/%3E%4")
write("tablet_request", "doctype", quote("<!DOCTYPE KRELIX_Collection><KRELIX_Collection/>"))
write("tablet_request", "deep", quote("<KRELIX_Collection>" + "<a>" * 20 + "</a>" * 20 + "</KRELIX_Collection>"))

write("remote_address", "empty", b"")
write("remote_address", "latin1", b"remote-track://S\xe9/\xff")
# juce::JSON gathers an integer's digits in 64 bits: longer ones are refused before parsing.
write("http_response", "long-integer-plain", b"HTTP/1.1 200 OK\r\n\r\n{\"id\":70000000000000000000000}")
write("http_response", "long-exponent-plain", b"HTTP/1.1 200 OK\r\n\r\n[1.5e-12345678901]")
# SoundCloud listings: each answer form, and download addresses that name other hosts.
write("soundcloud_listing", "search", '[{"id": 11, "title": "T", "streamable": true, "sharing": "private", "stream_url": "https://api.soundcloud.test/tracks/11/stream", "user": {"username": "u", "avatar_url": "https://a/x.jpg"}, "artwork_url": null, "created_at": "2013/05/07 21:14:03 +0000", "duration": 1500}, {"id": 12, "downloadable": true, "download_url": "https://other.test/12"}, {"id": 13, "streamable": false}]')
write("soundcloud_listing", "foreign-private", '[{"id": 1, "streamable": true, "sharing": "private", "stream_url": "http://api.soundcloud.test/1"}, {"id": 2, "streamable": true, "sharing": "private", "stream_url": "https://api.soundcloud.test.evil/2"}, {"id": 3, "streamable": true, "sharing": "private", "stream_url": "https://user@api.soundcloud.test@evil/3"}]')
write("soundcloud_listing", "categories", '{"music": ["Deep+House%26Tech", "%zz", 5, null], "tracks": [{"id": 4, "streamable": true, "stream_url": "s"}]}')
write("soundcloud_listing", "stream", '{"collection": [{"origin": {"id": 1, "streamable": true, "stream_url": "https://api.soundcloud.test/1"}}, {"origin": 3}, 7]}')
write("soundcloud_listing", "playlists", '[{"id": 5, "title": "P", "tracks": [{"id": 2, "streamable": true, "stream_url": "https://api.soundcloud.test/2", "sharing": "private"}]}, {"id": "5"}, 1]')
write("soundcloud_listing", "resolve-errors", '{"errors": [{"error_message": "404 - Not Found"}], "id": 3}')

# The JSON reader: every kind of value, escapes, the edges of its numbers and bounds, and what
# JUCE's parser took beyond JSON.
write("outside_json", "every-kind", '{"a": [1, -2, 3.5e2, true, false, null, "x", {}, []], "b": {"c": "d"}, "": 7, "a": 8}')
write("outside_json", "escapes", '["\\"\\\\\\/\\b\\f\\n\\r\\t", "\\u00e9\\u20AC\\ud83c\\udfb5", "caf\xc3\xa9"]'.encode("latin-1"))
write("outside_json", "lone-surrogate", '["\\ud800"]')
write("outside_json", "low-surrogate-first", '["\\udc00\\ud800"]')
write("outside_json", "nul-escape", '["a\\u0000b"]')
write("outside_json", "integer-edges", '[9223372036854775807, -9223372036854775808, 9223372036854775808, 2147483648, -0, 1e-400]')
write("outside_json", "beyond-double", '[1e400]')
write("outside_json", "deep", "[" * 300 + "]" * 300)
write("outside_json", "trailing-comma", '{"a": [1,],}')
write("outside_json", "single-quotes", "['a']")
write("outside_json", "text-after", '[1] x')
write("outside_json", "byte-order-mark", b"\xef\xbb\xbf{\"a\": 1}")
write("outside_json", "not-utf8", b'["\xc3\x28", "\xed\xa0\x80", "\xf4\x90\x80\x80"]')
write("outside_json", "cut-string", b'["abc\xe2\x82')
write("outside_json", "top-level-scalar", '"just a text"')

# Captured camera buffers: eleven bytes of what the driver states (format 0 YUYV, 1 NV12,
# 2 MJPEG; width, height, stride; filled count), then the buffer. The fake capture backend's
# testsrc2 frames, a padded YUYV one, and short, misstated and garbled copies.
def capture_frame(pixel_format, width, height, *arguments):
    return ffmpeg_file(".raw" if pixel_format != "mjpeg" else ".jpg", "-frames:v", "1", *arguments,
                       source="testsrc2=size=%dx%d:rate=1" % (width, height))


def capture_header(kind, width, height, stride, used):
    return bytes([kind]) + struct.pack("<HHHI", width, height, stride, used)


yuyv = capture_frame("yuyv422", 32, 24, "-pix_fmt", "yuyv422", "-f", "rawvideo")
nv12 = capture_frame("nv12", 32, 24, "-pix_fmt", "nv12", "-f", "rawvideo")
mjpeg = capture_frame("mjpeg", 32, 24, "-c:v", "mjpeg", "-pix_fmt", "yuvj422p", "-f", "mjpeg")
if yuyv and nv12 and mjpeg:
    write("capture_frames", "yuyv-32x24", capture_header(0, 32, 24, 64, len(yuyv)) + yuyv)
    padded = b"".join(yuyv[row * 64:(row + 1) * 64] + b"\x55" * 16 for row in range(24))
    write("capture_frames", "yuyv-padded-rows", capture_header(0, 32, 24, 80, len(padded)) + padded)
    write("capture_frames", "yuyv-short", capture_header(0, 32, 24, 64, len(yuyv) - 1) + yuyv)
    write("capture_frames", "yuyv-stride-below-width", capture_header(0, 32, 24, 63, len(yuyv)) + yuyv)
    write("capture_frames", "nv12-32x24", capture_header(1, 32, 24, 32, len(nv12)) + nv12)
    write("capture_frames", "nv12-without-chroma", capture_header(1, 32, 24, 32, 32 * 24) + nv12[:32 * 24])
    write("capture_frames", "mjpeg-32x24", capture_header(2, 32, 24, 0, len(mjpeg)) + mjpeg)
    write("capture_frames", "mjpeg-cut", capture_header(2, 32, 24, 0, len(mjpeg) // 2) + mjpeg[:len(mjpeg) // 2])
    write("capture_frames", "mjpeg-garbled", capture_header(2, 32, 24, 0, len(mjpeg)) + garbled(mjpeg))
    write("capture_frames", "mjpeg-other-size", capture_header(2, 64, 48, 0, len(mjpeg)) + mjpeg)
