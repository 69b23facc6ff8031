#!/usr/bin/env bash
# Installs everything Zindo needs to build and test on Debian 12.
# Idempotent: when every package is present and V8 is unpacked, it only checks and returns.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps_dir="$here/.deps"

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config mold git
  # RealtimeSanitizer build of the audio-path tests (llvm-22 brings llvm-symbolizer)
  clang-22 libclang-rt-22-dev llvm-22
  # JUCE and the Linux libraries it links
  juce-modules-source
  libasound2-dev libjack-jackd2-dev
  # a JACK server the device tests start for themselves (jackd -d dummy)
  jackd2
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxrender-dev
  # the video output benchmark counts each window's frames through the X Damage extension
  libxdamage-dev
  # gnutls flavour of libcurl: MediaInfoLib's headers depend on it
  libfreetype-dev libfontconfig1-dev libcurl4-gnutls-dev libgl1-mesa-dev libglu1-mesa-dev
  # the video renderer's GL tests draw with Mesa's software rasteriser (llvmpipe)
  libgl1-mesa-dri
  libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev zlib1g-dev
  # running GUI tests without a screen
  xvfb xauth fonts-dejavu-core fonts-liberation xdotool
  # Japanese and Chinese titles, artists and searches drawn with their glyphs
  fonts-noto-cjk
  # the tools' tests watch their connections (no X server is ever reached)
  strace
  # keyboard layouts switched under Xvfb by the keyboard tests (setxkbmap)
  x11-xkb-utils xkb-data
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev sox unzip zip libxml2-utils x11-utils libxtst-dev
  # the video plug-in's export check reads the built file (nm, readelf) and calls it (ctypes)
  binutils python3
  # the sqlite3 shell and Debian's REGEXP extension, peers of the collection file tests
  sqlite3 sqlite3-pcre
  # other programs that read and write media tags, to check that tags agree both ways
  python3-mutagen flac vorbis-tools mediainfo
  # writes the library files of other programs that the import tests read, and checks what they read
  python3
  # reference decoders the decoder tests and benchmarks compare against
  ffmpeg mpg123
  # bpm-tools: the tempo-only analysis the analysis benchmark measures the program against
  bpm-tools
  # libraries of the later modules
  libsqlite3-dev libpcre2-dev libpcre3-dev libicu-dev libmediainfo-dev libzen-dev libtag1-dev libmpg123-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev libmp3lame-dev
  libboost-dev librapidxml-dev libpugixml-dev libmsgpack-cxx-dev libminizip-dev
  # other programs' library files, read in chunks as they stream in
  libexpat1-dev
  # SVG pictures from outside (skins, picture files) are drawn by librsvg
  librsvg2-dev
  librubberband-dev libfftw3-dev libhidapi-dev libavahi-compat-libdnssd-dev libogre-1.12-dev
  # fuzzing (libFuzzer with AddressSanitizer and UBSan)
  clang-22 libclang-rt-22-dev llvm-22
  # suspend and resume from logind (sd-bus), a private bus for its tests
  libsystemd-dev dbus-daemon
  # online services: login tokens in the desktop's secret store; the secret-store tests run a
  # throw-away keyring on a private session bus and look at it with secret-tool
  libsecret-1-dev libsecret-tools gnome-keyring dbus-user-session
  # web request tests and benchmarks: the peer client, the test certificate authority
  curl openssl
  # the tablet remote's web server: load and pacing runs, and network namespaces of the tests'
  # own (ip)
  wrk iproute2
  # at run time: the desktop opener of web pages and the "zindo://" handler's registration
  # (tests never run xdg-open)
  xdg-utils
  # de_DE.UTF-8 (below): the library readers' and writers' decimal-comma tests and the texts a
  # locale must not change (HTTP dates)
  locales
  # runtime dependencies of the unpacked libnode (V8)
  libuv1 libc-ares2 libnghttp2-14 libbrotli1 libicu72
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${#missing[@]} package(s): ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale whose decimal separator is ",": library files must read and write the same under it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "install-deps: generating the de_DE.UTF-8 locale"
  as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

# V8 comes from Debian's libnode, which cannot be installed next to the machine's Node.js:
# fetch the two packages and unpack them into the project's own .deps folder.
v8_stamp="$deps_dir/libnode.stamp"
if [ ! -f "$v8_stamp" ] || [ ! -f "$deps_dir/usr/include/node/v8.h" ]; then
  echo "install-deps: unpacking libnode (V8) into $deps_dir"
  mkdir -p "$deps_dir"
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  if [ "${#missing[@]}" -eq 0 ]; then as_root apt-get update -qq; fi
  (cd "$tmp" && apt-get download libnode108 libnode-dev >/dev/null)
  for deb in "$tmp"/*.deb; do
    dpkg-deb -x "$deb" "$deps_dir"
  done
  # libnode-dev ships libnode.so as a link to the versioned file; make sure both exist.
  libdir="$deps_dir/usr/lib/x86_64-linux-gnu"
  if [ ! -e "$libdir/libnode.so" ]; then
    ln -sf "$(basename "$(ls "$libdir"/libnode.so.* | head -n1)")" "$libdir/libnode.so"
  fi
  touch "$v8_stamp"
fi

echo "install-deps: all dependencies present"
