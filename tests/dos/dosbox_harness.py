"""Runs DOS programs in DOSBox, headless, and collects what they left behind.

A run gets a private folder mounted as drive C: with the program, the test
helpers and a batch file that installs the helpers, runs the program with
its standard output in OUT.TXT, writes its exit code to EXIT.TXT and ends
DOSBox. DOSBox itself gets a private HOME, a config of its own and a timeout.
"""

import os
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass, field

# BIOS key words: scan code high, character low.
KEYS = {
    "Enter": 0x1C0D,
    "Esc": 0x011B,
    "Space": 0x3920,
    "Up": 0x4800,
    "Down": 0x5000,
    "PgUp": 0x4900,
    "PgDn": 0x5100,
    "Home": 0x4700,
    "End": 0x4F00,
    "CtrlBreak": 0xFFFF,  # KEYFEED does what the BIOS does on Ctrl-Break
    "CtrlBreakInt1B": 0xFFFE,  # the same, but the flag is left to int 1Bh
}

SCREEN_BYTES = 4000

CONFIG = """\
[sdl]
output=surface
[dosbox]
machine={machine}
memsize=4
[render]
frameskip=0
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[midi]
mpu401=none
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
[dos]
keyboardlayout=none
[autoexec]
mount c "{folder}"
c:
RUN.BAT
"""


def dosbox_path():
    return shutil.which("dosbox")


def key_words(keys):
    """Key names (see KEYS) or single characters as BIOS key words."""
    words = []
    for k in keys:
        if k in KEYS:
            words.append(KEYS[k])
        elif len(k) == 1:
            words.append(ord(k))
        else:
            raise ValueError(f"unknown key {k!r}")
    return words


def exit_code_lines(label, file_name):
    """Batch lines that write ERRORLEVEL to file_name. `if errorlevel N` is
    true for N and above, and DOSBox opens a redirection even when the `if`
    fails, so it takes a table of gotos, highest first."""
    lines = [f"if errorlevel {n} goto {label}{n}" for n in range(255, 0, -1)]
    lines += [f"echo 0>{file_name}", f"goto {label}X"]
    for n in range(1, 256):
        lines += [f":{label}{n}", f"echo {n}>{file_name}", f"goto {label}X"]
    return lines + [f":{label}X"]


@dataclass
class Screen:
    """A snapshot: 80 x 25 cells and the BIOS cursor state."""

    data: bytes

    def char(self, column, row):
        return self.data[((row - 1) * 80 + column - 1) * 2]

    def attr(self, column, row):
        return self.data[((row - 1) * 80 + column - 1) * 2 + 1]

    def text(self, row, column=1, count=80):
        return bytes(self.char(c, row) for c in range(column, column + count)).decode("cp437")

    @property
    def cursor_position(self):  # (column, row), counted from 0
        return self.data[SCREEN_BYTES], self.data[SCREEN_BYTES + 1]

    @property
    def cursor_shape(self):  # (start line, end line)
        return self.data[SCREEN_BYTES + 3], self.data[SCREEN_BYTES + 2]


@dataclass
class Result:
    exit_code: int | None  # None: the program did not end (or DOSBox timed out)
    printer: bytes | None  # None: LPT1 was never opened
    output: bytes  # the program's standard output
    write_lengths: list | None = None  # byte count of each printer write
    screens: dict = field(default_factory=dict)  # key read number or "E" -> Screen
    vectors_before: bytes | None = None  # 0000:0000 to 0000:04FF
    vectors_after: bytes | None = None
    files: dict = field(default_factory=dict)  # every file left on C:, by upper-case name
    seconds: float = 0.0
    timed_out: bool = False

    def screen(self, key):
        if key not in self.screens:
            raise AssertionError(f"no screen snapshot {key!r} (have {sorted(map(str, self.screens))})")
        return self.screens[key]


class DosBox:
    def __init__(self, helpers_dir, timeout=20):
        self.helpers_dir = helpers_dir
        self.timeout = timeout

    def run(self, program, args="", machine="svga_s3", keys=(), snaps=(), mouse="",
            printer_options="", vectors=False, end_screen=True, before=(), after=()):
        """Runs one program once.

        keys: key names typed as the program asks for keys; snaps: key read
        numbers before which the screen is saved; mouse: MOUSEHK events;
        printer_options: LPTCAP options; vectors: save the vector table and
        the BIOS data area before and after; end_screen: save the screen
        after the program; before: helper commands run just before it;
        after: helper commands run just after it.
        """
        with tempfile.TemporaryDirectory(prefix="dosbox-") as tmp:
            folder = os.path.join(tmp, "c")
            home = os.path.join(tmp, "home")
            os.makedirs(folder)
            os.makedirs(home)
            name = os.path.basename(program).upper()
            shutil.copy(program, os.path.join(folder, name))
            for helper in ("KEYFEED.COM", "SNAP.COM", "LPTCAP.COM", "MOUSEHK.COM", "VECDUMP.COM",
                           "BRKFLAG.COM", "MEMGUARD.COM"):
                shutil.copy(os.path.join(self.helpers_dir, helper), os.path.join(folder, helper))
            with open(os.path.join(folder, "KEYS.BIN"), "wb") as f:
                for w in key_words(keys):
                    f.write(w.to_bytes(2, "little"))

            bat = ["@echo off", "cls", "KEYFEED", f"LPTCAP {printer_options}".strip()]
            if snaps:
                bat.append("SNAP " + " ".join(str(n) for n in snaps))
            if mouse:
                bat.append(f"MOUSEHK {mouse}")
            bat += list(before)
            if vectors:
                bat.append("VECDUMP B")
            bat.append(f"{name} {args} >OUT.TXT".replace("  ", " "))
            bat += exit_code_lines("E", "EXIT.TXT")
            bat += list(after)
            if vectors:
                bat.append("VECDUMP A")
            if end_screen:
                bat.append("SNAP E")
            bat.append("exit")
            with open(os.path.join(folder, "RUN.BAT"), "w", newline="\r\n") as f:
                f.write("\n".join(bat) + "\n")
            conf = os.path.join(tmp, "dosbox.conf")
            with open(conf, "w") as f:
                f.write(CONFIG.format(machine=machine, folder=folder))

            env = dict(os.environ, HOME=home, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            start = time.monotonic()
            timed_out = False
            try:
                subprocess.run([dosbox_path(), "-conf", conf], env=env, cwd=tmp,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL, timeout=self.timeout, check=False)
            except subprocess.TimeoutExpired:
                timed_out = True
            seconds = time.monotonic() - start
            return self._collect(folder, timed_out, seconds)

    @staticmethod
    def _collect(folder, timed_out, seconds):
        files = {n.upper(): os.path.join(folder, n) for n in os.listdir(folder)}

        def read(n):
            if n not in files:
                return None
            with open(files[n], "rb") as f:
                return f.read()

        code = read("EXIT.TXT")
        lengths = read("PRINTER.LEN")
        result = Result(
            exit_code=int(code.strip()) if code and code.strip() else None,
            printer=read("PRINTER.CAP"),
            output=read("OUT.TXT") or b"",
            write_lengths=list(lengths) if lengths is not None else None,
            vectors_before=read("VECB.BIN"),
            vectors_after=read("VECA.BIN"),
            seconds=seconds,
            timed_out=timed_out,
        )
        for n, path in files.items():
            with open(path, "rb") as f:
                result.files[n] = f.read()
        for n, path in files.items():
            if n.startswith("SNAP") and n.endswith(".BIN") and n != "SNAP.COM":
                key = n[4:-4]
                with open(path, "rb") as f:
                    result.screens[int(key) if key.isdigit() else key] = Screen(f.read())
        return result


# Code page 437 as Unicode, for fixtures written in readable text.
_LOW = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437_glyph(b):
    if b < 0x20:
        return _LOW[b]
    if b == 0x7F:
        return "⌂"
    return bytes([b]).decode("cp437")


_BYTE_OF_GLYPH = {cp437_glyph(b): b for b in range(255, 0, -1)}
_BYTE_OF_GLYPH[" "] = 0x20


@dataclass
class ExpectedScreen:
    """A fixture: 25 rows of characters and colour letters, and what the
    letters are on a colour and on a monochrome display."""

    chars: list  # 25 lists of 80 bytes
    letters: list  # 25 strings of 80 letters
    legends: dict  # "colour"/"mono" -> {letter: attribute}

    @classmethod
    def load(cls, path):
        chars, letters, legends = [], [], {}
        rows = []
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                if line.startswith("|"):
                    rows.append(line[1:-1])
                    continue
                words = line.split()
                legends[words[0]] = {words[i]: int(words[i + 1], 16) for i in range(1, len(words), 2)}
        for i in range(0, len(rows), 2):
            chars.append([_BYTE_OF_GLYPH[g] for g in rows[i]])
            letters.append(rows[i + 1])
        assert len(chars) == 25 and all(len(r) == 80 for r in chars), path
        return cls(chars, letters, legends)

    def differences(self, screen, display):
        """Cells where the snapshot differs, as readable lines (empty: equal)."""
        legend = self.legends[display]
        out = []
        for r in range(25):
            for c in range(80):
                want_char = self.chars[r][c]
                want_attr = legend[self.letters[r][c]]
                got_char, got_attr = screen.char(c + 1, r + 1), screen.attr(c + 1, r + 1)
                if (got_char, got_attr) != (want_char, want_attr):
                    out.append(f"column {c + 1}, row {r + 1}: got {got_char:02X}/{got_attr:02X} "
                               f"({cp437_glyph(got_char)!r}), want {want_char:02X}/{want_attr:02X} "
                               f"({cp437_glyph(want_char)!r})")
        return out
