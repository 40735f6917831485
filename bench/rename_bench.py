#!/usr/bin/env python3
"""Times vuvavir's commands against peers on the same folders, in the same run.

    bench/rename_bench.py [--build BUILD] [--counts 10000,100000] [--rounds R] [--disk DIR]
                          [--tmpfs DIR] [--no-tmpfs] [--no-disk] [--state DIR]
                          [--workloads W,...] [--floor]

For each file system (the disk of DIR, by default the build folder, and a tmpfs) and each count N,
the folders hold N empty files IMG_1.jpg ... IMG_N.jpg, created in shuffled order, and the names
file N lines. The workloads, each against its peer:

    preview, list       against ls -1v on the same folder (warm caches)
    preview --order locale  against preview (numeric order)
    check               against preview
    apply               against a plain renameat2 loop making the same moves (bench/renameat2_loop)
    apply --reorder     of a full rotation (IMG_k takes IMG_k+1's name), against the loop making
                        the same moves through one temporary name
    undo                of an apply, against the loop moving the names back
    resume              of an apply killed (SIGKILL) part-way, against the loop making the moves
                        that were left, in a folder given first the moves that the kill let
                        through

Every round makes fresh folders for both sides, lets the file system settle, and alternates which
side goes first. The ratios are those of the medians. A command that the program does not have
(its usage error, status 2) is skipped with a note. The journals go to a state folder on the disk,
as a user's would (or under --state DIR), fresh for each file system and count.

--floor adds, for apply, undo and resume, a third side: the loop with a statx of each new name for
its type, inode and birth time (renameat2_loop --look), the least that a renamer finding its
entries again by identity does per entry; its ratio to the plain loop is the floor of ours. (A
resume does more for each entry than that floor: it looks where each move starts before making
it, and where the interrupted run's recorded moves ended.)

--workloads limits the run to some of them: preview, list, check, apply, reorder, undo, resume
(all by default).

The tmpfs is mounted for the run where the script may mount (as root), else /dev/shm is used where
it is a writable tmpfs; otherwise the tmpfs figures are skipped with a note.
"""
import argparse
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

WORKLOADS = ("preview", "list", "check", "apply", "reorder", "undo", "resume")

# (workload, file system or None for both, entries) -> the largest ratio the goals allow.
GOALS = {
    ("preview", None, 100_000): 0.35,
    ("list", None, 100_000): 0.35,
    ("preview --order locale", None, 100_000): 2.00,
    ("check", None, 100_000): 1.20,
    ("apply", "disk", 100_000): 1.20,
    ("apply", "tmpfs", 100_000): 1.35,
    ("apply", "tmpfs", 10_000): 1.30,
    ("undo", None, 100_000): 1.20,
    ("undo", "tmpfs", 10_000): 1.30,
    ("resume", None, 100_000): 1.20,
}


def goal_of(workload, fs, count):
    return GOALS.get((workload, fs, count), GOALS.get((workload, None, count)))


def file_system_of(path):
    return subprocess.run(["stat", "-f", "-c", "%T", path], capture_output=True,
                          text=True).stdout.strip()


def make_folder(path, names, seed):
    """Creates `path` holding empty files of the given names, created in an order set by seed."""
    os.mkdir(path)
    order = list(names)
    random.Random(seed).shuffle(order)
    for name in order:
        os.close(os.open(os.path.join(path, name), os.O_CREAT | os.O_WRONLY, 0o644))


def write_pairs(path, pairs):
    with open(path, "wb") as f:
        for old, new in pairs:
            f.write(old.encode() + b"\0" + new.encode() + b"\0")


def settle():
    """Lets the file system finish the work that creating the folders left it."""
    os.sync()
    time.sleep(0.5)


class Runner:
    def __init__(self, env):
        self.env = env

    def timed(self, argv, allowed=(0,)):
        """Runs argv with its output thrown away; gives (seconds, status)."""
        with open(os.devnull, "wb") as null:
            start = time.perf_counter()
            proc = subprocess.Popen(argv, stdout=null, stderr=subprocess.PIPE, env=self.env)
            _, status, _ = os.wait4(proc.pid, 0)
            elapsed = time.perf_counter() - start
            code = os.waitstatus_to_exitcode(status)
            err = proc.stderr.read()
            proc.stderr.close()
        if code not in allowed:
            sys.exit(f"{' '.join(argv)} failed with status {code}: {err[:500]!r}")
        return elapsed, code


def alternate(runner, rounds, sides, prepare=None, verify=None):
    """Runs each side once per round, in alternating order; gives each side's times.

    `sides` maps a label to argv, or to a function of the round's prepared state giving argv."""
    times = {label: [] for label in sides}
    for r in range(rounds):
        state = prepare(r) if prepare else None
        order = list(sides.items())
        if r % 2:
            order.reverse()
        for label, argv in order:
            argv = argv(state) if callable(argv) else argv
            times[label].append(runner.timed(argv)[0])
        if verify:
            verify(state)
    return times


class Section:
    """The workloads on one file system at one count."""

    def __init__(self, args, programs, fs, base, state_base, count, results, notes):
        self.args, self.fs, self.count = args, fs, count
        self.vuvavir, self.loop = programs
        self.results, self.notes = results, notes
        self.work = tempfile.mkdtemp(prefix=f"vuvavir-bench-{count}-", dir=base)
        self.state_base = tempfile.mkdtemp(prefix="vuvavir-bench-state-", dir=state_base)
        self.env = dict(os.environ, XDG_STATE_HOME=self.fresh_state())
        self.runner = Runner(self.env)
        self.old = [f"IMG_{n}.jpg" for n in range(1, count + 1)]
        self.new = [f"photo-{n:06d}.jpg" for n in range(1, count + 1)]
        self.names = self.text_file("names.txt", self.new)
        # The pairs the engine makes: IMG_k.jpg, in numeric order, takes line k.
        self.pairs = self.pairs_file("pairs", list(zip(self.old, self.new)))
        self.serial = 0
        self.peak = None
        self.apply_median = 0.0

    def fresh_state(self):
        return tempfile.mkdtemp(dir=self.state_base)

    def text_file(self, name, lines):
        path = os.path.join(self.work, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in lines))
        return path

    def pairs_file(self, name, pairs):
        path = os.path.join(self.work, name)
        write_pairs(path, pairs)
        return path

    def folder(self, names, seed):
        self.serial += 1
        path = os.path.join(self.work, f"f{self.serial}")
        make_folder(path, names, seed)
        return path

    def record(self, workload, ours, peer, times, command):
        med = statistics.median
        self.results.append((self.fs, self.count, workload, med(times[ours]), peer,
                             med(times[peer]), goal_of(workload, self.fs, self.count), command))

    def peak_of(self, argv):
        """The peak resident memory of argv in KiB, as /usr/bin/time reports it; None without it.

        The script's own rusage would not do: a child's peak counts what the script held when it
        forked, and the script holds every name of the folder."""
        if not os.access("/usr/bin/time", os.X_OK):
            return None
        with tempfile.NamedTemporaryFile("r", dir=self.work) as report:
            self.runner.timed(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv)
            return int(report.read().split()[-1])

    def supported(self, argv):
        """False when the program answers argv with its usage error."""
        return self.runner.timed(argv, allowed=range(256))[1] != 2

    def note(self, text):
        self.notes.append(f"{self.fs}, {self.count} entries: {text}")

    def same(self, a, *others):
        for b in others:
            if sorted(os.listdir(a)) != sorted(os.listdir(b)):
                sys.exit(f"{self.fs} {self.count}: the sides left different folders")
        for folder in (a,) + others:
            shutil.rmtree(folder)

    def pair_of_folders(self, r):
        a, b = self.folder(self.old, r + 1), self.folder(self.old, r + 1)
        settle()
        return a, b

    def folders_of_sides(self, r):
        """A folder for each side: ours, the loop's and, with --floor, the looking loop's."""
        folders = tuple(self.folder(self.old, r + 1) for _ in range(3 if self.args.floor else 2))
        settle()
        return folders

    def run(self):
        rounds = self.args.rounds
        wanted = self.args.workloads
        v = self.vuvavir
        folder = self.folder(self.old, 0)
        preview = [v, "preview", folder, self.names]
        self.runner.timed(preview)  # warms the caches
        ls = ["ls", "-1v", folder]
        if "preview" in wanted:
            times = alternate(self.runner, rounds, {"preview": preview, "ls -1v": ls})
            self.record("preview", "preview", "ls -1v", times, "vuvavir preview FOLDER NAMES")
            self.peak = self.peak_of(preview)

        listing = [v, "list", folder]
        if "list" not in wanted:
            pass
        elif self.supported(listing):
            times = alternate(self.runner, rounds, {"list": listing, "ls -1v": ls})
            self.record("list", "list", "ls -1v", times, "vuvavir list FOLDER")
        else:
            self.note("list is not a command of this build (usage error); skipped")

        locale = [v, "preview", "--order", "locale", folder, self.names]
        if "preview" in wanted and self.supported(locale):
            times = alternate(self.runner, rounds, {"preview --order locale": locale,
                                                    "preview": preview})
            self.record("preview --order locale", "preview --order locale", "preview", times,
                        "vuvavir preview --order locale FOLDER NAMES")
        elif "preview" in wanted:
            self.note("--order is not an option of this build (usage error); locale skipped")

        if "check" in wanted:
            check = [v, "check", folder, self.names]
            times = alternate(self.runner, rounds, {"check": check, "preview": preview})
            self.record("check", "check", "preview", times, "vuvavir check FOLDER NAMES")

        # A resume needs the apply's time to aim its kill.
        if "apply" in wanted or "resume" in wanted:
            self.run_apply(rounds)
        if "reorder" in wanted:
            self.run_rotation(rounds)
        if "undo" in wanted:
            self.run_undo(rounds)
        if "resume" in wanted:
            self.run_resume(rounds)

    def run_apply(self, rounds):
        sides = {
            "apply": lambda s: [self.vuvavir, "apply", s[0], self.names],
            "loop": lambda s: [self.loop, s[1], self.pairs],
        }
        if self.args.floor:
            sides["loop --look"] = lambda s: [self.loop, "--look", s[2], self.pairs]
        times = alternate(self.runner, rounds, sides, self.folders_of_sides,
                          lambda s: self.same(*s))
        self.record("apply", "apply", "loop", times, "vuvavir apply FOLDER NAMES")
        if self.args.floor:
            self.record("floor of apply (loop --look)", "loop --look", "loop", times,
                        "renameat2_loop --look FOLDER PAIRS")
        self.apply_median = statistics.median(times["apply"])

    def run_rotation(self, rounds):
        # IMG_k takes IMG_k+1's name and the last takes IMG_1's: one cycle of every entry. The
        # loop makes the moves the reordering makes: the first entry to a temporary name, the
        # others from the end of the cycle back, then the first from its temporary name.
        rotated = self.text_file("rotated.txt", self.old[1:] + self.old[:1])
        moves = [(self.old[0], ".rotation")]
        moves += [(self.old[k], self.old[(k + 1) % self.count])
                  for k in range(self.count - 1, 0, -1)]
        moves.append((".rotation", self.old[1]))
        pairs = self.pairs_file("rotation-pairs", moves)
        times = alternate(self.runner, rounds, {
            "apply --reorder": lambda s: [self.vuvavir, "apply", "--reorder", s[0], rotated],
            "loop": lambda s: [self.loop, s[1], pairs],
        }, self.pair_of_folders, lambda s: self.same(*s))
        self.record("apply --reorder (rotation)", "apply --reorder", "loop", times,
                    "vuvavir apply --reorder FOLDER ROTATED")

    def run_undo(self, rounds):
        back = self.pairs_file("back-pairs", list(zip(reversed(self.new), reversed(self.old))))

        def prepare(r):
            folders = tuple(self.folder(self.old, r + 1)
                            for _ in range(3 if self.args.floor else 2))
            self.runner.timed([self.vuvavir, "apply", folders[0], self.names])
            for other in folders[1:]:
                self.runner.timed([self.loop, other, self.pairs])
            settle()
            return folders
        sides = {
            "undo": lambda s: [self.vuvavir, "undo", s[0]],
            "loop": lambda s: [self.loop, s[1], back],
        }
        if self.args.floor:
            sides["loop --look"] = lambda s: [self.loop, "--look", s[2], back]
        times = alternate(self.runner, rounds, sides, prepare, lambda s: self.same(*s))
        self.record("undo", "undo", "loop", times, "vuvavir undo FOLDER")
        if self.args.floor:
            self.record("floor of undo (loop --look)", "loop --look", "loop", times,
                        "renameat2_loop --look FOLDER BACK-PAIRS")

    def killed_apply(self, seed):
        """A folder whose apply was killed part-way, and its state folder; None when no kill
        landed part-way."""
        low, high = 0.0, 2 * self.apply_median
        delay = 0.5 * self.apply_median
        for _ in range(16):
            folder = self.folder(self.old, seed)
            state = self.fresh_state()
            settle()
            proc = subprocess.Popen([self.vuvavir, "apply", folder, self.names],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    env=dict(self.env, XDG_STATE_HOME=state))
            time.sleep(delay)
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            moved = sum(1 for name in os.listdir(folder) if name.startswith("photo-"))
            if 0.05 * self.count <= moved <= 0.95 * self.count:
                return folder, state
            shutil.rmtree(folder)
            shutil.rmtree(state)
            if moved < 0.05 * self.count:
                low = delay
            else:
                high = delay
            delay = (low + high) / 2
        return None

    def run_resume(self, rounds):
        times = {"resume": [], "loop": [], "loop --look": []}
        for r in range(rounds):
            killed = self.killed_apply(r + 1)
            if not killed:
                self.note("resume: no kill landed part-way through an apply; a round skipped")
                continue
            a, state = killed
            here = set(os.listdir(a))
            # The loop's folder as the kill left ours: made the same way, then given the moves
            # that the kill let through, in the same order (a folder's history changes what a
            # rename in it costs: on tmpfs, the same moves take a fifth longer in a folder where
            # many renames were made than in one made afresh with the same names); then the
            # moves that were left.
            made = self.pairs_file("made-pairs", [(old, new) for old, new in
                                                 zip(self.old, self.new) if new in here])
            others = [self.folder(self.old, r + 1) for _ in range(2 if self.args.floor else 1)]
            for other in others:
                self.runner.timed([self.loop, other, made])
            left = self.pairs_file("left-pairs", [(old, new) for old, new in
                                                 zip(self.old, self.new) if new not in here])
            settle()
            sides = [("resume", [self.vuvavir, "resume", a]),
                     ("loop", [self.loop, others[0], left])]
            if self.args.floor:
                sides.append(("loop --look", [self.loop, "--look", others[1], left]))
            if r % 2:
                sides.reverse()
            for label, argv in sides:
                env = dict(self.env, XDG_STATE_HOME=state) if label == "resume" else self.env
                times[label].append(Runner(env).timed(argv)[0])
            self.same(a, *others)
        if times["resume"]:
            self.record("resume", "resume", "loop", times, "vuvavir resume FOLDER")
        if times["loop --look"]:
            self.record("floor of resume (loop --look)", "loop --look", "loop", times,
                        "renameat2_loop --look FOLDER LEFT-PAIRS")

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)
        shutil.rmtree(self.state_base, ignore_errors=True)


def mount_tmpfs(notes):
    """A folder on a tmpfs and how to let it go; (None, None) when there is none."""
    point = tempfile.mkdtemp(prefix="vuvavir-bench-tmpfs-")
    if os.geteuid() == 0:
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2g,mode=0700", "tmpfs",
                                  point], capture_output=True, text=True)
        if mounted.returncode == 0:
            def release():
                subprocess.run(["umount", point])
                os.rmdir(point)
            return point, release
        notes.append(f"tmpfs: mounting one failed ({mounted.stderr.strip()}); /dev/shm is used")
    os.rmdir(point)
    shm = "/dev/shm"
    if os.path.isdir(shm) and os.access(shm, os.W_OK) and file_system_of(shm) == "tmpfs":
        folder = tempfile.mkdtemp(prefix="vuvavir-bench-", dir=shm)
        return folder, lambda: shutil.rmtree(folder, ignore_errors=True)
    notes.append("tmpfs: none could be mounted and /dev/shm is no writable tmpfs; skipped")
    return None, None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--counts", default="10000,100000")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--disk", help="a folder on the disk to measure (default: the build folder)")
    parser.add_argument("--tmpfs", help="a folder on a tmpfs to use instead of mounting one")
    parser.add_argument("--no-tmpfs", action="store_true")
    parser.add_argument("--no-disk", action="store_true", help="the tmpfs alone")
    parser.add_argument("--floor", action="store_true",
                        help="also time the loop with a look at each entry (apply, undo, resume)")
    parser.add_argument("--state", help="where the state folders go (default: the disk folder)")
    parser.add_argument("--workloads", default=",".join(WORKLOADS),
                        help="the workloads to run, of " + ", ".join(WORKLOADS))
    args = parser.parse_args()
    args.workloads = args.workloads.split(",")
    for workload in args.workloads:
        if workload not in WORKLOADS:
            sys.exit(f"no workload {workload!r}; there are {', '.join(WORKLOADS)}")
    build = os.path.abspath(args.build)
    programs = (os.path.join(build, "app", "vuvavir"),
                os.path.join(build, "bench", "renameat2_loop"))
    for program in programs:
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build the project first")
    counts = [int(c) for c in args.counts.split(",")]
    disk = os.path.abspath(args.disk or build)
    state = os.path.abspath(args.state or disk)

    results, notes, peaks = [], [], []
    systems = [] if args.no_disk else [("disk", disk, None)]
    if args.tmpfs:
        systems.append(("tmpfs", os.path.abspath(args.tmpfs), None))
    elif not args.no_tmpfs:
        folder, release = mount_tmpfs(notes)
        if folder:
            systems.append(("tmpfs", folder, release))
    kinds = {fs: file_system_of(base) for fs, base, _ in systems}
    try:
        for fs, base, _ in systems:
            for count in counts:
                section = Section(args, programs, fs, base, state, count, results, notes)
                try:
                    section.run()
                    peaks.append((fs, count, section.peak))
                finally:
                    section.close()
    finally:
        for _, _, release in systems:
            if release:
                release()

    print(f"program: {programs[0]}")
    for fs, base, _ in systems:
        print(f"{fs}: {kinds[fs]} ({base}); journals on {file_system_of(state)} ({state})")
    print(f"{args.rounds} rounds per workload, sides alternating; median times")
    print(f"{'fs':6} {'entries':>8}  {'workload':28} {'ours ms':>9}  {'peer':8} {'peer ms':>9}"
          f"  {'ratio':>6}  goal")
    for fs, count, workload, ours, peer, theirs, goal, _ in results:
        ratio = ours / theirs
        verdict = "" if goal is None else f"<= {goal:.2f} {'met' if ratio <= goal else 'NOT met'}"
        print(f"{fs:6} {count:8}  {workload:28} {ours * 1000:9.1f}  {peer:8} {theirs * 1000:9.1f}"
              f"  {ratio:6.2f}  {verdict}")
    for fs, count, kib in peaks:
        if kib is not None:
            print(f"preview peak resident memory ({fs}, {count} entries): {kib / 1024:.1f} MB")
    for note in notes:
        print("note:", note)


if __name__ == "__main__":
    main()
