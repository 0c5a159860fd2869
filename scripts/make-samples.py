#!/usr/bin/env python3
"""Builds the demo board's sample files: the ZIP of the Archives area and the file lists of
the sample areas, whose records carry the files' sizes.

Only for this repository's board/: a sysop's board keeps its own lists (the screens are drawn
by tools/screens/tolvan-screens, which never touches a list).

Usage: make-samples.py [--out BOARD_DIR]   (default: the board/ folder of this repository)
"""
import argparse
import os
import sys
import tempfile
import zipfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BOARD = os.path.join(REPO, "board")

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
    except OSError as e:
        print(f"make-samples: {e}", file=sys.stderr)
        return 1
    print(f"make-samples: sample files and lists written to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
