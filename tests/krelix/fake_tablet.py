#!/usr/bin/env python3
"""A fake tablet for the tablet-remote library: connects to TCP 9014, identifies itself, reads
the host's confirmation and a title frame, sends a message on TCP and one on UDP 9010, and
stops the link. Every wait is bounded. Exit status 0 when the library answered as expected.

    fake_tablet.py [--address 127.0.0.1] [--name iPad-1] [--title Zindo]
    fake_tablet.py --items 52   (a host's whole state: reads that many items, then plays)
    fake_tablet.py --items 52 --browse   (then, before playing, browses the collection on the
                                          host's web server, port 1077, and loads its first
                                          track on deck A)
    fake_tablet.py --items 52 --browse --preview   (after the load, asks for the same track in
                                          the preview player, waits until the host says the
                                          preview plays, then pauses it and waits until it says
                                          it stopped)
    fake_tablet.py --items 52 --itunes NAME   (waits until the host's iTunes copy is ready,
                                          searches its list for NAME and loads that track on
                                          deck A)
    fake_tablet.py --hang-up-when FILE   (identifies itself, then hangs up without waiting for
                                          the host's answer once FILE exists)
"""
import os
import argparse
import re
import socket
import sys
import time
import urllib.parse
import urllib.request

TABLET_ID = b"0123456789abcdef0123456789abcdef01234567"


def identity_block(name: bytes, type_byte: int) -> bytes:
    return bytes([len(name)]) + name + b"\0" + TABLET_ID + b"\0" + bytes([type_byte & 0xFF])


def connect(address: str, timeout: float) -> socket.socket:
    end = time.monotonic() + timeout
    while True:
        try:
            tcp = socket.create_connection((address, 9014), timeout=1.0)
            tcp.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            return tcp
        except OSError:
            if time.monotonic() > end:
                raise
            time.sleep(0.05)


def read_exactly(tcp: socket.socket, count: int, timeout: float = 3.0) -> bytes:
    tcp.settimeout(timeout)
    data = b""
    while len(data) < count:
        chunk = tcp.recv(count - len(data))
        if not chunk:
            break
        data += chunk
    return data


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--name", default="iPad-1")
    parser.add_argument("--title", default="Zindo")
    parser.add_argument("--items", type=int, default=0)
    parser.add_argument("--browse", action="store_true")
    parser.add_argument("--preview", action="store_true")
    parser.add_argument("--itunes")
    parser.add_argument("--hang-up-when")
    parser.add_argument("--play-when")
    args = parser.parse_args()

    tcp = connect(args.address, 10.0)
    tcp.sendall(bytes([0x01, 0x00, 0xFF]) + identity_block(args.name.encode(), 1))

    if args.hang_up_when:
        end = time.monotonic() + 60.0
        while not os.path.exists(args.hang_up_when):
            if time.monotonic() > end:
                print("tablet: never told to hang up")
                return 1
            time.sleep(0.02)
        tcp.close()
        print("tablet: hung up")
        return 0

    answer = read_exactly(tcp, 3)
    if answer != b"\xff\xff\xff":
        print(f"tablet: expected FF FF FF, got {answer.hex(' ')}")
        return 1
    print("tablet: accepted")

    if args.items > 0:
        if args.itunes:
            return take_items(tcp, args.items, args.address, lambda: load_from_itunes(args.address, args.itunes),
                              args.play_when)
        if args.browse:
            return take_items(tcp, args.items, args.address,
                              lambda: browse(args.address, tcp if args.preview else None))
        return take_items(tcp, args.items)

    title = args.title.encode()
    expected = bytes([0xF0, len(title) + 4, 0x00, 0x00, 0x02]) + title + b"\x7f"
    frame = read_exactly(tcp, len(expected))
    if frame != expected:
        print(f"tablet: expected title frame {expected.hex(' ')}, got {frame.hex(' ')}")
        return 1
    print("tablet: title frame")

    tcp.sendall(bytes([0x90, 0x10, 0x7F]))
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.sendto(bytes([0xB2, 0x01, 0x02]), (args.address, 9010))
    time.sleep(0.3)
    tcp.sendall(b"\xff\xff\xff")
    time.sleep(0.3)
    udp.close()
    tcp.close()
    print("tablet: stopped")
    return 0


def post_raw(address: str, body: bytes) -> str:
    """Posts the body to the host's web server, trying again while it is not up yet."""
    end = time.monotonic() + 20.0
    while True:
        try:
            with urllib.request.urlopen(f"http://{address}:1077/", data=body, timeout=5.0) as answer:
                return answer.read().decode("utf-8")
        except OSError:
            if time.monotonic() > end:
                raise
            time.sleep(0.3)


def post(address: str, inner: str) -> str:
    """Posts a request document, percent-encoded as the tablet app sends it; the answer's text."""
    body = urllib.parse.quote("<KRELIX_Collection><Request_ID>1</Request_ID>" + inner + "</KRELIX_Collection>")
    return post_raw(address, body.encode())


def wait_for_message(tcp: socket.socket, wanted: bytes, timeout: float) -> bool:
    """Reads the host's items (three-byte messages and F0 ... 7F frames) until the wanted
    message comes, for at most timeout seconds."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            first = read_exactly(tcp, 1, max(0.1, end - time.monotonic()))
        except socket.timeout:
            return False
        if not first:
            return False
        if first[0] == 0xF0:
            length = read_exactly(tcp, 1)
            if not length:
                return False
            read_exactly(tcp, length[0])
            continue
        if first + read_exactly(tcp, 2) == wanted:
            return True
    return False


def preview(address: str, tcp: socket.socket, track_id: str) -> bool:
    """Plays the track in the host's preview player, then pauses it; the host tells the tablet
    of each (92 12 7F while the preview plays, 92 12 00 once it stopped)."""
    post(address, f"<Query_type>preview</Query_type><Track_ID>{track_id}</Track_ID>")
    print("tablet: preview " + track_id)
    if not wait_for_message(tcp, b"\x92\x12\x7f", 30.0):
        print("tablet: the host never said the preview plays")
        return False
    print("tablet: preview plays")
    post(address, f"<Query_type>preview</Query_type><Track_ID>{track_id}</Track_ID><Action>pause</Action>")
    if not wait_for_message(tcp, b"\x92\x12\x00", 30.0):
        print("tablet: the host never said the preview stopped")
        return False
    print("tablet: preview stopped")
    return True


def load_from_itunes(address: str, name: str) -> bool:
    """Waits until the host's iTunes copy is ready, searches the iTunes list for the name and
    loads the first track found on deck A."""
    end = time.monotonic() + 120.0
    while True:
        answer = post(address, "<Query_type>notification</Query_type><Notification>itunes</Notification>")
        if "YES" in answer:
            break
        if "EMPTY" in answer or time.monotonic() > end:
            print("tablet: no iTunes copy: " + answer)
            return False
        time.sleep(0.5)
    print("tablet: itunes ready")
    return load_first(address, "itunes", name, "itunes ") is not None


def browse(address: str, preview_link=None) -> bool:
    """A request the host cannot read, then the collection's first page and its first track
    loaded on deck A; with the tablet's link, then previewed too."""
    print("tablet: unreadable " + post_raw(address, b"%3CKRELIX_Collection%3E%3CTab%3Ex"))
    track_id = load_first(address, "collection", "", "")
    if track_id is None:
        return False
    return preview_link is None or preview(address, preview_link, track_id)


def load_first(address: str, tab: str, search: str, said: str):
    """Lists the tab (with the search text), reads its first page and loads the page's first
    track on deck A; that track's id, None when the page is empty. Each answer is printed after
    the prefix said."""
    total = post(address, f"<Query_type>full</Query_type><Tab>{tab}</Tab><Search>{search}</Search>")
    print(f"tablet: {said}total " + " ".join(re.findall(r"<total>(\d+)</total>", total)))
    page = post(address, "<Query_type>offset</Query_type><File_Size>30</File_Size><Offset type='tracks'>0</Offset>")
    ids = re.findall(r"<zindo_id>(\d+)</zindo_id>", page)
    names = re.findall(r"<name>([^<]*)</name>", page)
    print(f"tablet: {said}page " + " | ".join(names))
    if not ids:
        return None
    post(address, f"<Query_type>loadA</Query_type><Track_ID>{ids[0]}</Track_ID>")
    print(f"tablet: {said}loadA " + ids[0])
    return ids[0]


def take_items(tcp: socket.socket, count: int, browse_address=None, browsing=None, play_when=None) -> int:
    """Reads count items (a three-byte message, or a frame from F0 to 7F whose second byte is
    its length less 2), presses play on deck A and stops the link; with a browse address, first
    runs the browsing (the web server's requests, ending with a load on deck A). With play_when,
    play is pressed once that file exists (the user sees the deck loaded), else 3 s after the
    browsing."""
    for index in range(count):
        first = read_exactly(tcp, 1)
        if not first:
            print(f"tablet: {index} items, then the link ended")
            return 1
        if first[0] == 0xF0:
            length = read_exactly(tcp, 1)
            rest = read_exactly(tcp, length[0] + 0) if length else b""
            if not length or len(rest) != length[0] or rest[-1] != 0x7F:
                print(f"tablet: item {index} is a broken frame")
                return 1
        elif len(read_exactly(tcp, 2)) != 2:
            print(f"tablet: item {index} is cut")
            return 1
    print(f"tablet: {count} items")
    if browse_address is not None:
        if not browsing():
            return 1
        if play_when:
            end = time.monotonic() + 120.0
            while not os.path.exists(play_when):
                if time.monotonic() > end:
                    print("tablet: never told the deck was loaded")
                    return 1
                time.sleep(0.02)
        else:
            # The action performer's next turn (500 ms), and the deck's load after it.
            time.sleep(3.0)
    tcp.sendall(bytes([0x90, 0x10, 0x7F]))
    time.sleep(0.5)
    tcp.sendall(b"\xff\xff\xff")
    time.sleep(0.3)
    tcp.close()
    print("tablet: stopped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
