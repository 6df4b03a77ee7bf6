#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Writes the configuration and project fixtures byte by byte from the record
# layout, independently of the program's writer. Run once by hand; the files it
# writes are committed beside it.
import struct


def entry_intel_2764():
    names = b"INTEL\0" + b"2764\0"
    e = bytearray(92)
    e[0:len(names)] = names
    e[48] = 6     # name offset: "INTEL" and its NUL
    e[49] = 0     # kind EPROM
    e[50] = 27    # manufacturer row INTEL
    e[51] = 0
    p = bytearray()
    p += struct.pack(">H", 0)        # P+0  algorithm 0
    p += bytes([0, 0])               # P+2  reserved, P+3 adapter 0
    p += bytes([0, 0])               # P+4  reserved
    p += struct.pack(">H", 5)        # P+6  FPGA image 5
    p += struct.pack(">H", 0x041F)   # P+8  operation mask
    p += bytes([0x1F])               # P+10 file types
    p += struct.pack(">H", 7)        # P+11 device flags
    p += bytes([3, 0, 2, 12])        # P+13 variant, sub-variant, algorithm Quick, package DIP28
    p += struct.pack(">I", 0x2000)   # P+17 size
    p += bytes([8])                  # P+21 word width
    p += struct.pack(">HHHHHH", 1, 600, 1250, 1000, 0, 0x89)  # P+22 page, Vccp, Vpp, pulse, over, mfg
    p += struct.pack(">H", 2)        # P+34 device code
    p += bytes([50, 50, 50])         # P+36 read and verify Vcc
    assert len(p) == 39
    e[52:91] = p
    return bytes(e)


def text(s, size):
    b = s.encode()
    assert len(b) <= size
    return b + bytes(size - len(b))


def record(header, author=b"", description=b"", library="C:\\VL\\"):
    r = bytearray(1791)
    h = header.encode() + b"\x1a\0"
    assert len(h) == 30
    r[0:30] = h
    r[30] = 1                        # split Even
    r[31] = 0x5A                     # fill
    r[32] = 2                        # LPT2
    r[33:35] = struct.pack("<H", 0x3BC)
    r[35] = 0                        # gang size
    r[36:38] = struct.pack(">H", 0x1234)
    r[38] = 0                        # kind
    r[39] = 30                       # port delay
    r[40:52] = bytes([1, 1, 0, 1, 0, 100, 0, 0, 1, 1, 1, 0])
    r[52:144] = entry_intel_2764()
    r[171:251] = text(library, 80)
    r[251:331] = text("", 80)        # no load file, format 0
    r[331:411] = text("OUT.BIN", 80)
    r[411:491] = text("", 80)
    r[491:571] = text("SPARE2", 80)
    recent = ["AMD Am27128", "INTEL 2764"]
    for i, t in enumerate(recent):
        r[571 + 80 * i:571 + 80 * (i + 1)] = text(t, 80)
    r[1291:1291 + len(author)] = author
    r[1391:1391 + len(description)] = description
    return bytes(r)


with open("vlr.cfg", "wb") as f:
    f.write(record("Configuration File Rev2.1t. "))
with open("other-version.prj", "wb") as f:
    f.write(record("Project File       Rev2.0a. ", b"Jane Doe", b"line one\r\nline two", "/elsewhere/"))
