#!/usr/bin/env python3
"""A fake tablet for the tablet-remote library: connects to TCP 9014, identifies itself, reads
the host's confirmation and a title frame, sends a message on TCP and one on UDP 9010, and
stops the link. Every wait is bounded. Exit status 0 when the library answered as expected.

    fake_tablet.py [--address 127.0.0.1] [--name iPad-1] [--title Zindo]
"""
import argparse
import socket
import sys
import time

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
    args = parser.parse_args()

    tcp = connect(args.address, 10.0)
    tcp.sendall(bytes([0x01, 0x00, 0xFF]) + identity_block(args.name.encode(), 1))

    answer = read_exactly(tcp, 3)
    if answer != b"\xff\xff\xff":
        print(f"tablet: expected FF FF FF, got {answer.hex(' ')}")
        return 1
    print("tablet: accepted")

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


if __name__ == "__main__":
    sys.exit(main())
