#!/usr/bin/env python3
"""The DOS programs in DOSBox: one test case per ctest test.

    dos_tests.py --list
    dos_tests.py --case NAME --programs DIR --helpers DIR --fixtures DIR

Exit codes: 0 passed, 1 failed, 77 skipped (no dosbox, or the parts a case
needs were not built), with the reason on stdout.
"""

import argparse
import os
import re
import struct
import sys
from dataclasses import dataclass

from dosbox_harness import DosBox, ExpectedScreen, dosbox_path

SKIP = 77

PROBE = "PROBE.COM"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def read_printers():
    """The printers' table (cmake/printers.cmake): for each stem its DOS
    program, its entries' bytes in list order from its --list fixture (the
    bytes every test holds the printer to), and its first-screen fixture."""
    row = re.compile(r'^\s*"(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)"\s*$')
    printers = {}
    with open(os.path.join(ROOT, "cmake", "printers.cmake"), encoding="utf-8") as table:
        for line in table:
            m = row.match(line)
            if not m:
                continue
            _, _, stem, dos, _ = m.groups()
            listed = os.path.join(ROOT, "tests", "fixtures", f"{stem}_list.txt")
            with open(listed, encoding="utf-8") as f:
                rows = [row.rstrip("\n").split("\t") for row in f]
            # The title row has no number and no bytes.
            entries = [row[2] for row in rows if row[0] != ""]
            printers[stem] = (dos, entries, f"{stem}_first_screen.txt")
    return printers


PROGRAMS = read_printers()
P2200, P2200_BYTES, _ = PROGRAMS["p2200"]
KX1180, KX1180_BYTES, _ = PROGRAMS["kx1180"]
# Which display each machine gives: colour at B800h, or monochrome at B000h.
MACHINES = {"svga_s3": "colour", "cga": "colour", "hercules": "mono"}
NORMAL_CURSOR = {"colour": (6, 7), "mono": (12, 13)}
HIDDEN_CURSOR = (14, 0)
REPORT = re.compile(rb"^Runtime error (\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n$")


def hexbytes(text):
    return bytes.fromhex(text)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Context:
    def __init__(self, args):
        self.programs = args.programs or []
        self.fixtures = args.fixtures
        self.dosbox = DosBox(args.helpers)

    def program(self, name):
        for folder in self.programs:
            path = os.path.join(folder, name)
            if os.path.exists(path):
                return path
        raise Skip(f"{name} was not built")

    def run(self, name, **kw):
        result = self.dosbox.run(self.program(name), **kw)
        check(not result.timed_out, f"DOSBox did not end within {self.dosbox.timeout} s "
                                    "(the program waits for a key the test did not give?)")
        return result

    def fixture(self, name):
        return ExpectedScreen.load(os.path.join(self.fixtures, name))


class Skip(Exception):
    pass


def check_screen(expected, screen, display, what):
    diffs = expected.differences(screen, display)
    check(not diffs, f"{what}: {len(diffs)} cells differ:\n  " + "\n  ".join(diffs[:20]))


def check_cleared(result, display):
    """The end of a normal run: rows 1 to 25 spaces in white on black, the
    normal cursor back, nothing written to standard output."""
    end = result.screen("E")
    bad = [(c, r) for r in range(1, 26) for c in range(1, 81)
           if (end.char(c, r), end.attr(c, r)) != (0x20, 0x0F)]
    check(not bad, f"screen not cleared to white on black at the end, e.g. {bad[:5]}")
    check(end.cursor_shape == NORMAL_CURSOR[display],
          f"cursor shape at the end {end.cursor_shape}, want {NORMAL_CURSOR[display]}")
    check(end.cursor_position == (0, 0), f"cursor moved to {end.cursor_position}")
    check(result.output == b"", f"unexpected output {result.output!r}")


def check_printer(result, entries, table):
    want = b"".join(hexbytes(table[i - 1]) for i in entries)
    check(result.printer is not None, "LPT1 was never opened")
    check(result.printer == want, f"printer got {result.printer.hex(' ')}, want {want.hex(' ')}")


def check_vectors(result):
    before, after = result.vectors_before, result.vectors_after
    check(before is not None and after is not None, "vector tables not saved")
    changed = [n for n in range(256) if before[n * 4:n * 4 + 4] != after[n * 4:n * 4 + 4]]
    check(not changed, "vectors not given back: " + ", ".join(f"{n:02X}h" for n in changed))


# The cases. Each takes the context and raises Failure or Skip.
CASES = {}


def case(fn):
    CASES[fn.__name__] = fn
    return fn


# The run-time support, with a program of its own.

@case
def probe_video_and_exit_code(ctx):
    for machine in MACHINES:
        r = ctx.run(PROBE, args="V", machine=machine)
        check(r.exit_code == 42, f"{machine}: exit code {r.exit_code}, want 42")
        cell = (r.screen("E").char(1, 1), r.screen("E").attr(1, 1))
        check(cell == (0x41, 0x1F), f"{machine}: top-left cell {cell}, want ('A', 1Fh)")


@case
def probe_startup_code(ctx):
    r = ctx.run(PROBE, args="C")
    check(r.exit_code == 0, f"static constructors, bss or memory routines wrong: code {r.exit_code}")


@case
def probe_division_error(ctx):
    r = ctx.run(PROBE, args="D", vectors=True)
    check(r.exit_code == 200, f"exit code {r.exit_code}, want 200")
    m = REPORT.match(r.output)
    check(m and m.group(1) == b"200", f"report {r.output!r}")
    check_vectors(r)


@case
def probe_refuses_old_dos(ctx):
    r = ctx.run(PROBE, args="V", before=["ver set 2 11"], vectors=True)
    check(r.exit_code == 1, f"exit code {r.exit_code}, want 1")
    check(r.output == b"This program needs DOS 3 or later.\r\n", f"output {r.output!r}")
    check(r.screen("E").char(1, 1) != 0x41, "the program ran on DOS 2")
    check_vectors(r)


@case
def probe_retrace_port(ctx):
    for machine in ("cga", "svga_s3"):
        r = ctx.run(PROBE, args="R", machine=machine)
        check(r.exit_code == 0, f"{machine}: port 3DAh never showed both states of bits 0 and 3")


@case
def probe_mouse_driver_found(ctx):
    for machine in MACHINES:
        r = ctx.run(PROBE, args="M", machine=machine)
        check(r.exit_code == 0, f"{machine}: mouse probe {r.exit_code} (1: vector offset 0, "
                                "2: reset did not answer FFFFh)")


@case
def probe_break_flag_cleared_at_start(ctx):
    r = ctx.run(PROBE, args="B", before=["BRKFLAG"], vectors=True)
    check(r.vectors_before[0x471] & 0x80, "BRKFLAG did not set the flag")
    check(r.exit_code == 0, "the program saw the break flag from before its start")
    check(r.vectors_after[0x471] & 0x80 == 0, "the break flag is still set after the program")


@case
def probe_printer_faults(ctx):
    r = ctx.run(PROBE, args="P", vectors=True)
    check(r.exit_code == 0 and r.printer == b"probe", f"plain write: {r.exit_code}, {r.printer!r}")
    check_vectors(r)
    # A device fault is failed at once and comes back as 150 + its code.
    for code, want in ((10, 160), (9, 159), (2, 152), (12, 162)):
        r = ctx.run(PROBE, args="P", printer_options=f"W 1 {code}", vectors=True)
        check(r.exit_code == want, f"fault {code}: exit code {r.exit_code}, want {want}")
        check(r.printer == b"", f"fault {code}: bytes reached the printer: {r.printer!r}")
        check_vectors(r)
    # Where DOS allows no fail (only ignore), the fault is an error all the same.
    r = ctx.run(PROBE, args="P", printer_options="W 1 10 161")
    check(r.exit_code == 160, f"ignore-only fault: exit code {r.exit_code}, want 160")
    r = ctx.run(PROBE, args="P", printer_options="O 5")
    check(r.exit_code == 5, f"refused open: exit code {r.exit_code}, want 5")


# The programs.

def first_screen_case(program, machine):
    exe, _, fixture = PROGRAMS[program]
    display = MACHINES[machine]

    def run(ctx):
        r = ctx.run(exe, machine=machine, keys=["Esc"], snaps=[1])
        check_screen(ctx.fixture(fixture), r.screen(1), display, f"first screen on {machine}")
        check(r.screen(1).cursor_shape == HIDDEN_CURSOR,
              f"cursor shape {r.screen(1).cursor_shape} while the list is up, want hidden")
        check(r.exit_code == 0, f"Esc at once: exit code {r.exit_code}, want 0")
        check(r.printer == b"", f"Esc at once sent {r.printer!r}")
        check_cleared(r, display)

    run.__name__ = f"{program}_esc_at_once_{machine}"
    return run


for _program in PROGRAMS:
    for _machine in MACHINES:
        case(first_screen_case(_program, _machine))


def overview_case(machine):
    display = MACHINES[machine]

    def run(ctx):
        keys = ["Down"] * 24 + ["Space"] + ["Down"] * 4 + ["Enter"]
        r = ctx.run(P2200, machine=machine, keys=keys, snaps=[30], vectors=True)
        check_screen(ctx.fixture("p2200_overview_screen.txt"), r.screen(30), display,
                     f"screen before Enter on {machine}")
        check_printer(r, [25, 29], P2200_BYTES)
        check(r.exit_code == 0, f"exit code {r.exit_code}, want 0")
        check_cleared(r, display)
        check_vectors(r)

    run.__name__ = f"p2200_overview_{machine}"
    return run


for _machine in MACHINES:
    case(overview_case(_machine))


@case
def kx1180_italics_and_double_wide(ctx):
    keys = ["Down"] * 20 + ["Space"] + ["Down"] * 4 + ["Enter"]
    r = ctx.run(KX1180, keys=keys)
    check_printer(r, [21, 25], KX1180_BYTES)
    check(r.exit_code == 0, f"exit code {r.exit_code}, want 0")
    check_cleared(r, "colour")


def all_entries_case(program):
    exe, table, _ = PROGRAMS[program]

    def run(ctx):
        n = len(table)
        r = ctx.run(exe, keys=["Space", "Down"] * n + ["Esc"])
        check_printer(r, range(1, n + 1), table)
        lengths = r.write_lengths
        want = [len(hexbytes(t)) for t in table]
        check(lengths == want, f"write sizes {lengths}, want one write per entry {want}")
        check(r.exit_code == 0, f"exit code {r.exit_code}, want 0")
        check_cleared(r, "colour")

    run.__name__ = f"{program}_all_entries"
    return run


for _program in PROGRAMS:
    case(all_entries_case(_program))


@case
def p2200_refused_write(ctx):
    # Entries 1, 2 and 3 tagged; the printer faults on the third write.
    keys = ["Space", "Down", "Space", "Down", "Enter"]
    r = ctx.run(P2200, keys=keys, printer_options="W 3 10", vectors=True)
    check(r.exit_code == 160, f"exit code {r.exit_code}, want 160")
    m = REPORT.match(r.output)
    check(m and m.group(1) == b"160", f"report {r.output!r}")
    check_printer(r, [1, 2], P2200_BYTES)
    end = r.screen("E")
    # The screen keeps the list: entries 1 and 2 show their tag marks, and the
    # cursor stays hidden.
    check(end.char(28, 3) == 0xFB and end.char(28, 4) == 0xFB, "tag marks gone: screen cleared?")
    check(end.text(5, 30, 6) == "Reset ", f"row 5 reads {end.text(5)!r}")
    check(end.attr(30, 5) == 0x4F, "entry 3 not highlighted at the end")
    check(end.cursor_shape == HIDDEN_CURSOR, f"cursor shape {end.cursor_shape}, want hidden")
    check_vectors(r)


@case
def kx1180_refused_open(ctx):
    keys = ["Space", "Down", "Enter"]
    r = ctx.run(KX1180, keys=keys, printer_options="O 5")
    check(r.exit_code == 5, f"exit code {r.exit_code}, want 5")
    m = REPORT.match(r.output)
    check(m and m.group(1) == b"005", f"report {r.output!r}")
    check(r.printer is None, "the printer received bytes")


@case
def p2200_ctrl_break(ctx):
    # As the BIOS reports it, and as a BIOS that leaves the flag to int 1Bh.
    for key in ("CtrlBreak", "CtrlBreakInt1B"):
        r = ctx.run(P2200, keys=["Space", "Down", key], vectors=True)
        check(r.exit_code == 255, f"{key}: exit code {r.exit_code}, want 255")
        check(r.output == b"^C\r\n", f"{key}: output {r.output!r}, want ^C and a line end")
        check(r.printer == b"", f"{key}: sent {r.printer!r} after Ctrl-Break")
        end = r.screen("E")
        check(end.char(28, 3) == 0xFB, f"{key}: the list is gone: screen cleared?")
        check(end.cursor_shape == HIDDEN_CURSOR, f"{key}: cursor shape {end.cursor_shape}")
        check_vectors(r)


@case
def p2200_mouse(ctx):
    # Three moves down and one up highlight entry 3, which Enter sends.
    r = ctx.run(P2200, keys=["Enter"], mouse="DDDU.")
    check_printer(r, [3], P2200_BYTES)
    check(r.exit_code == 0, f"exit code {r.exit_code}, want 0")
    # The dead band is the same both ways around where the pointer is put:
    # one row either way moves nothing, two rows move one entry, up as down.
    r = ctx.run(P2200, keys=["Enter"], mouse="BDBDAU.")
    check_printer(r, [2], P2200_BYTES)
    # Space tags entry 1; the right button then ends the list like Esc.
    r = ctx.run(P2200, keys=["Space"], mouse=".R")
    check_printer(r, [1], P2200_BYTES)
    check(r.exit_code == 0, f"right button: exit code {r.exit_code}, want 0")


# Too little memory: MEMGUARD leaves a hole of free memory under a guard
# block, and the program is loaded into the hole.

NOT_ENOUGH_MEMORY = b"Not enough memory.\r\n"
PARAGRAPH = 16


@dataclass
class MemoryDump:
    """A MEMGUARD file: where the hole and the guard are, and their bytes."""

    hole_segment: int
    hole_paragraphs: int
    guard_paragraphs: int
    environment_paragraphs: int
    psp: int  # of the MEMGUARD run that saved it
    chain_broken: bool
    hole: bytes
    guard_mcb: bytes
    guard: bytes

    @classmethod
    def parse(cls, data):
        seg, hole, guard, env, psp, broken = struct.unpack_from("<6H", data)
        body = data[16:]
        check(len(body) == (hole + 1 + guard) * PARAGRAPH, "MEMGUARD file cut short")
        h = hole * PARAGRAPH
        return cls(seg, hole, guard, env, psp, broken != 0, body[:h], body[h:h + PARAGRAPH],
                   body[h + PARAGRAPH:])

    @property
    def program_psp(self):  # where a .COM started after MEMGUARD gets its PSP
        return self.hole_segment + self.environment_paragraphs + 1


def first_difference(a, b):
    return next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))


def run_in_hole(ctx, program, paragraphs, keys):
    """Runs the program in a hole of that many paragraphs; checks that the
    guard above the hole and DOS's memory chain came through unchanged."""
    r = ctx.run(program, keys=keys, before=[f"MEMGUARD {paragraphs}"], after=["MEMGUARD C"])
    what = f"{program} in a hole of {paragraphs * PARAGRAPH} bytes"
    check("MEMB.BIN" in r.files, f"{what}: MEMGUARD could not make the hole")
    check("MEMA.BIN" in r.files, f"{what}: DOSBox ended before the check after the program "
                                 f"(a broken memory chain?); exit code {r.exit_code}")
    before, after = MemoryDump.parse(r.files["MEMB.BIN"]), MemoryDump.parse(r.files["MEMA.BIN"])
    check(not before.chain_broken, f"{what}: memory chain broken before the program")
    check(not after.chain_broken, f"{what}: DOS's memory chain is broken after the program")
    check(after.guard_mcb == before.guard_mcb,
          f"{what}: guard MCB changed: {before.guard_mcb.hex(' ')} -> {after.guard_mcb.hex(' ')}")
    # The guard's last paragraph is PSP:FFF0h, DOS's own: its loader leaves
    # the program's return address and a zero word there (the program's
    # first instruction runs with SP = FFFAh), whatever the program does.
    ours_before, ours_after = before.guard[:-PARAGRAPH], after.guard[:-PARAGRAPH]
    if ours_after != ours_before:
        at = first_difference(ours_before, ours_after)
        changed = sum(x != y for x, y in zip(ours_before, ours_after))
        at += (before.hole_paragraphs - before.environment_paragraphs) * PARAGRAPH
        raise Failure(f"{what}: {changed} guard bytes changed, the first at PSP:{at:04X}h")
    check(after.psp == before.program_psp,
          f"{what}: the check ran at {after.psp:04X}h, not where the program was "
          f"({before.program_psp:04X}h): the hole is not where the test thinks")
    return r, after


def refused(r):
    return r.exit_code == 1 and r.output == NOT_ENOUGH_MEMORY and r.printer is None


def ran(r):
    return r.exit_code == 0 and r.output == b"" and r.printer == b""


@case
def hole_too_small(ctx):
    for program, _, _ in PROGRAMS.values():
        r, _ = run_in_hole(ctx, program, 16 * 1024 // PARAGRAPH, ["Esc"])
        check(r.exit_code == 1, f"{program}: exit code {r.exit_code}, want 1")
        check(r.output == NOT_ENOUGH_MEMORY, f"{program}: output {r.output!r}")
        check(r.printer is None, f"{program}: LPT1 was opened")


def unused_stack(dump):
    """(unused, used) bytes of the stack of the program that ran in the hole:
    the longest run of the hole's "HOLE" pattern left is what the stack never
    reached between the program's data and its deepest point (gaps inside the
    used part are short); what lies above it up to the block's top was used."""
    hole = dump.hole
    best_start = best_end = start = 0
    for offset in range(0, len(hole) + 4, 4):
        if hole[offset:offset + 4] == b"HOLE":
            continue
        if offset - start > best_end - best_start:
            best_start, best_end = start, offset
        start = offset + 4
    return best_end - best_start, len(hole) - best_end


@case
def hole_just_big_enough(ctx):
    # The smallest hole the program accepts, found by halving between 16 KiB
    # (refused) and 60 KiB (runs); every run leaves the guard alone.
    low, high = 16 * 1024 // PARAGRAPH, 60 * 1024 // PARAGRAPH
    r, _ = run_in_hole(ctx, P2200, low, ["Esc"])
    check(refused(r), f"{low} paragraphs: not refused: code {r.exit_code}, {r.output!r}")
    r, _ = run_in_hole(ctx, P2200, high, ["Esc"])
    check(ran(r), f"{high} paragraphs: did not run: code {r.exit_code}, {r.output!r}")
    while high - low > 1:
        middle = (low + high) // 2
        r, _ = run_in_hole(ctx, P2200, middle, ["Esc"])
        if ran(r):
            high = middle
        else:
            check(refused(r), f"{middle} paragraphs: neither ran nor refused: code "
                              f"{r.exit_code}, output {r.output!r}, printer {r.printer!r}")
            low = middle
    # In the smallest hole it does its job, and its stack stays above its data.
    r, after = run_in_hole(ctx, P2200, high, ["Space", "Down", "Space", "Enter"])
    check_printer(r, [1, 2], P2200_BYTES)
    check(r.exit_code == 0, f"{high} paragraphs: exit code {r.exit_code}, want 0")
    check_cleared(r, "colour")
    left, used = unused_stack(after)
    check(left >= 256, f"{high} paragraphs: the stack came within {left} bytes of the "
                       f"program's data ({used} bytes of stack used)")
    print(f"smallest hole {high * PARAGRAPH} bytes; stack used {used} bytes, {left} left")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--case")
    parser.add_argument("--programs", action="append", help="a folder of .COM programs")
    parser.add_argument("--helpers")
    parser.add_argument("--fixtures")
    parser.add_argument("--skip", help="skip with this reason (a part could not be built)")
    args = parser.parse_args()
    if args.list:
        print("\n".join(CASES))
        return 0
    if args.case not in CASES:
        print(f"unknown case {args.case!r}")
        return 1
    if args.skip:
        print(f"SKIPPED: {args.skip}")
        return SKIP
    if not dosbox_path():
        print("SKIPPED: dosbox is not installed (the DOS tests run the programs in DOSBox; "
              "Debian: apt-get install dosbox)")
        return SKIP
    try:
        CASES[args.case](Context(args))
    except Skip as s:
        print(f"SKIPPED: {s}")
        return SKIP
    except Failure as f:
        print(f"FAILED: {f}")
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
