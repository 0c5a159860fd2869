#!/usr/bin/env python3
"""Builds the demo board's generated files from their sources.

Every screen has one source, board/TEXT/src/<BASE>.txt: UTF-8 text with the CP437 box and
block characters written as their Unicode forms and colour markers such as {lightcyan}.
From it come the three variants the node picks from:

  <BASE>.ANS  CP437 bytes, ANSI colours, starts by clearing the screen
  <BASE>.TVX  CP437 bytes, TVX colours (Ctrl-A + two-digit PC colour), starts with a form feed
  <BASE>.ASC  7-bit text, box characters replaced by ASCII look-alikes, starts with a form feed

All lines end in CR LF. A screen may hold at most 23 rows of at most 79 columns, so the
prompt the node puts on row 24 never scrolls it away. "{{" stands for a literal "{".

The sample files of the file areas (a ZIP built here) and the areas' list files are written
too, because a list record carries the file's size.

Usage: make-screens.py [--out BOARD_DIR]   (default: the board/ folder of this repository)
"""
import argparse
import os
import re
import sys
import tempfile
import zipfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BOARD = os.path.join(REPO, "board")
SOURCES = os.path.join(BOARD, "TEXT", "src")

MAX_ROWS = 23
MAX_COLS = 79

# PC text colour numbers, as the TVX codes and the local console count them.
COLOURS = {
    "black": 0, "blue": 1, "green": 2, "cyan": 3, "red": 4, "magenta": 5, "brown": 6,
    "grey": 7, "darkgrey": 8, "lightblue": 9, "lightgreen": 10, "lightcyan": 11,
    "lightred": 12, "lightmagenta": 13, "yellow": 14, "white": 15,
}
# PC colour (0-7) to the ANSI colour digit after the 3 of "3x".
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]

# What a caller without ANSI sees for each non-ASCII character a screen may use.
ASCII_FOR = {
    "─": "-", "━": "-", "═": "=", "│": "|", "║": "|",
    "┌": "+", "┐": "+", "└": "+", "┘": "+", "├": "+", "┤": "+", "┬": "+", "┴": "+",
    "┼": "+", "╔": "+", "╗": "+", "╚": "+", "╝": "+", "╠": "+", "╣": "+", "╦": "+",
    "╩": "+", "╬": "+", "╒": "+", "╕": "+", "╘": "+", "╛": "+", "╓": "+", "╖": "+",
    "╙": "+", "╜": "+", "╞": "+", "╡": "+", "╟": "+", "╢": "+", "╤": "+", "╧": "+",
    "█": "#", "▓": "#", "▒": ":", "░": ".", "▀": "~", "▄": "_", "▌": "[", "▐": "]",
    "■": "*", "·": ".", "»": ">", "«": "<", "≡": "=", "°": "o", "√": "v",
}

# Output codes of the node's text engine; screen files are sent as they are, so a "|" must
# never be followed by one of these.
PIPE_CODE = re.compile(r"\|[1-7UPATDSBLupatdsbl]")
MARKER = re.compile(r"\{\{|\{([a-z]+)\}")

# Sample files of the file areas: list stem, directory, and (name, description) per file.
UPLOADER = "Sysop"
RECORD_MARK = b"\xa7"  # the CP437 byte that ends every list record
DATE_ADDED = "01-15-2025"
TIME_ADDED = "12:00:00"
SAMPLES = [
    ("general", "files/general", [
        ("README.TXT", "Read Me First: What This Board Is And How To Use It"),
    ]),
    ("archives", "files/archives", [
        ("TOLVAN.ZIP", "Tolvan Starter Kit: Welcome Text And Door Notes"),
    ]),
    ("sysop", "files/sysop", [
        ("SYSOP.TXT", "SysOp Notes: Nodes, Passwords And Screens"),
    ]),
]
ZIP_NAME = "files/archives/TOLVAN.ZIP"
ZIP_MEMBERS = [
    ("WELCOME.TXT",
     "Welcome to the Tolvan demo board!\r\n"
     "\r\n"
     "This archive came from the Archives file area. You listed it with V\r\n"
     "(View Archive) and fetched it with D (Download) from the file menu.\r\n"
     "\r\n"
     "Uploads are welcome too: press U in the file menu, give the file a\r\n"
     "name of up to 12 characters and a short description, then start the\r\n"
     "upload in your terminal program. ZIP uploads are tested on arrival.\r\n"),
    ("DOORS.TXT",
     "Doors on this board\r\n"
     "-------------------\r\n"
     "1  Guess The Number  - find the secret number from 1 to 100 in\r\n"
     "                       as few tries as you can.\r\n"
     "\r\n"
     "Press O at the main menu, then type the door number.\r\n"),
]
ZIP_TIME = (2025, 1, 15, 12, 0, 0)


class ScreenError(Exception):
    pass


def parse(text, name):
    """Splits a source into rows of (colour, text) pieces; colour None keeps the last one."""
    rows = []
    for number, line in enumerate(text.split("\n"), 1):
        line = line.rstrip("\r")
        pieces, pos, colour = [], 0, None
        for m in MARKER.finditer(line):
            if m.start() > pos:
                pieces.append((colour, line[pos:m.start()]))
            if m.group(0) == "{{":
                pieces.append((colour, "{"))
            elif m.group(1) in COLOURS:
                colour = COLOURS[m.group(1)]
                pieces.append((colour, ""))
            else:
                raise ScreenError(f"{name}:{number}: unknown colour {m.group(0)}")
            colour = None
            pos = m.end()
        pieces.append((None, line[pos:]))
        rows.append(pieces)
    while rows and not "".join(t for _, t in rows[-1]).strip():
        rows.pop()
    return rows


def visible(row):
    return "".join(t for _, t in row).rstrip()


def check(rows, name):
    if len(rows) > MAX_ROWS:
        raise ScreenError(f"{name}: {len(rows)} rows, at most {MAX_ROWS}")
    for number, row in enumerate(rows, 1):
        text = visible(row)
        if len(text) > MAX_COLS:
            raise ScreenError(f"{name}:{number}: {len(text)} columns, at most {MAX_COLS}")
        for ch in text:
            if ord(ch) > 127 and ch not in ASCII_FOR:
                raise ScreenError(f"{name}:{number}: no ASCII form for {ch!r}")
            if ord(ch) < 32:
                raise ScreenError(f"{name}:{number}: control character {ord(ch)}")
        if PIPE_CODE.search(to_ascii(text)):
            raise ScreenError(f"{name}:{number}: '|' followed by an output code letter")


def to_ascii(text):
    return "".join(ASCII_FOR.get(ch, ch) for ch in text)


def trimmed(row):
    """The row's pieces without the trailing blanks of its text."""
    total = len(visible(row))
    out, used = [], 0
    for colour, text in row:
        keep = text[:max(0, total - used)]
        used += len(text)
        out.append((colour, keep))
    return out


def render(rows, start, colour_code, encode):
    out = bytearray(start)
    current = None
    for row in rows:
        for colour, text in trimmed(row):
            if colour is not None and colour != current:
                out += colour_code(colour)
                current = colour
            out += encode(text)
        out += b"\r\n"
    return bytes(out)


def ansi_colour(pc):
    return f"\x1b[{1 if pc >= 8 else 0};3{PC_TO_ANSI[pc % 8]}m".encode("ascii")


def render_ans(rows):
    body = render(rows, b"\x1b[0m\x1b[2J\x1b[H", ansi_colour, lambda t: t.encode("cp437"))
    return body[:-2] + b"\x1b[0m\r\n"  # colours back to normal before the last line end


def render_tvx(rows):
    return render(rows, b"\x0c", lambda pc: b"\x01%02d" % pc, lambda t: t.encode("cp437"))


def render_asc(rows):
    return render(rows, b"\x0c", lambda pc: b"", lambda t: to_ascii(t).encode("ascii"))


def write_atomic(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".tmp-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def build_screens(out_board):
    names = sorted(f[:-4] for f in os.listdir(SOURCES) if f.endswith(".txt"))
    for name in names:
        with open(os.path.join(SOURCES, name + ".txt"), encoding="utf-8") as f:
            rows = parse(f.read(), name)
        check(rows, name)
        for ext, render_variant in (("ANS", render_ans), ("TVX", render_tvx),
                                    ("ASC", render_asc)):
            write_atomic(os.path.join(out_board, "TEXT", f"{name}.{ext}"), render_variant(rows))
    return names


def build_zip(out_board):
    path = os.path.join(out_board, ZIP_NAME)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        for member, text in ZIP_MEMBERS:
            info = zipfile.ZipInfo(member, date_time=ZIP_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0
            info.external_attr = 0x20  # the archive bit, as a DOS packer sets it
            z.writestr(info, text.encode("ascii"))
    os.replace(tmp, path)


def build_lists(out_board):
    for stem, directory, files in SAMPLES:
        lines = []
        for name, description in files:
            size = os.path.getsize(os.path.join(out_board, directory, name))
            fields = [name, description, f" {size}", UPLOADER, DATE_ADDED, TIME_ADDED]
            lines += [field.encode("ascii") for field in fields] + [RECORD_MARK]
        data = b"".join(line + b"\r\n" for line in lines)
        write_atomic(os.path.join(out_board, "data", stem + ".dat"), data)


def copy_plain_samples(out_board):
    """Copies the hand-written sample files when building into another folder."""
    for _, directory, files in SAMPLES:
        for name, _ in files:
            src = os.path.join(BOARD, directory, name)
            dst = os.path.join(out_board, directory, name)
            if os.path.abspath(src) != os.path.abspath(dst) and os.path.exists(src):
                with open(src, "rb") as f:
                    write_atomic(dst, f.read())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=BOARD, help="board folder to write into")
    args = parser.parse_args()
    try:
        copy_plain_samples(args.out)
        build_zip(args.out)
        build_lists(args.out)
        names = build_screens(args.out)
    except (ScreenError, OSError) as e:
        print(f"make-screens: {e}", file=sys.stderr)
        return 1
    print(f"make-screens: {len(names)} screens written to {os.path.join(args.out, 'TEXT')}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
