#!/usr/bin/env python3
"""Times `vuvavir preview`, `check` and `apply` against peers on the same folder, in the same run.

    bench/rename_bench.py [--build BUILD] [--count N] [--rounds R]

The folder holds N empty files IMG_1.jpg ... IMG_N.jpg, created in shuffled order, and the names
file N lines. Each round makes fresh folders, and the two sides of a comparison alternate which
goes first. Prints the median times, the ratios and the peak resident memory of the preview.
The apply (which writes its journal, synced, before the first move) is timed on the disk of the
temporary folder and, where one is at hand, on tmpfs (/dev/shm); the journals go to a state
folder on the disk, as a user's would.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def make_folder(path, count, seed):
    os.mkdir(path)
    numbers = list(range(1, count + 1))
    random.Random(seed).shuffle(numbers)
    for n in numbers:
        os.close(os.open(os.path.join(path, f"IMG_{n}.jpg"), os.O_CREAT | os.O_WRONLY, 0o644))


def timed(argv):
    """Runs argv with its output thrown away; gives (seconds, peak resident KiB, exit status)."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, stdout=null, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(proc.pid, 0)
        elapsed = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        err = proc.stderr.read()
        proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"{argv[0]} failed with status {proc.returncode}: {err[:500]!r}")
    return elapsed, usage.ru_maxrss


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--count", type=int, default=100_000)
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()
    vuvavir = os.path.join(args.build, "app", "vuvavir")
    loop = os.path.join(args.build, "bench", "renameat2_loop")
    for program in (vuvavir, loop):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build the project first")

    work = tempfile.mkdtemp(prefix="vuvavir-bench-")
    try:
        names = os.path.join(work, "names.txt")
        with open(names, "w", encoding="utf-8") as f:
            for n in range(1, args.count + 1):
                f.write(f"photo-{n:06d}.jpg\n")
        # The pairs the engine makes: IMG_k.jpg, in numeric order, takes line k.
        pairs = os.path.join(work, "pairs")
        with open(pairs, "wb") as f:
            for n in range(1, args.count + 1):
                f.write(f"IMG_{n}.jpg\0photo-{n:06d}.jpg\0".encode())

        preview_folder = os.path.join(work, "preview")
        make_folder(preview_folder, args.count, 0)
        timed([vuvavir, "preview", preview_folder, names])  # warm the caches once
        ours, ls, peak = [], [], []
        for r in range(args.rounds):
            sides = [("ours", [vuvavir, "preview", preview_folder, names]),
                     ("ls", ["ls", "-1v", preview_folder])]
            if r % 2:
                sides.reverse()
            for side, argv in sides:
                seconds, rss = timed(argv)
                (ours if side == "ours" else ls).append(seconds)
                if side == "ours":
                    peak.append(rss)

        # check against preview, on the same folder.
        checks, previews = [], []
        for r in range(args.rounds):
            sides = [("check", [vuvavir, "check", preview_folder, names]),
                     ("preview", [vuvavir, "preview", preview_folder, names])]
            if r % 2:
                sides.reverse()
            for side, argv in sides:
                seconds, _ = timed(argv)
                (checks if side == "check" else previews).append(seconds)

        state = os.path.join(work, "state")
        os.mkdir(state)
        os.environ["XDG_STATE_HOME"] = state

        def apply_rounds(base):
            ours_times, loop_times = [], []
            for r in range(args.rounds):
                a = os.path.join(base, f"apply-{r}-ours")
                b = os.path.join(base, f"apply-{r}-loop")
                make_folder(a, args.count, r + 1)
                make_folder(b, args.count, r + 1)
                # Creating the files leaves the file system with work; let it finish first.
                os.sync()
                time.sleep(1)
                sides = [("ours", [vuvavir, "apply", a, names]), ("loop", [loop, b, pairs])]
                if r % 2:
                    sides.reverse()
                for side, argv in sides:
                    seconds, _ = timed(argv)
                    (ours_times if side == "ours" else loop_times).append(seconds)
                if sorted(os.listdir(a)) != sorted(os.listdir(b)):
                    sys.exit("apply and the reference loop left different folders")
                shutil.rmtree(a)
                shutil.rmtree(b)
            return ours_times, loop_times

        applies = [("disk", apply_rounds(work), 1.15)]
        shm = "/dev/shm"
        if os.path.isdir(shm) and os.access(shm, os.W_OK) and \
                subprocess.run(["stat", "-f", "-c", "%T", shm], capture_output=True,
                               text=True).stdout.strip() == "tmpfs":
            tmp = tempfile.mkdtemp(prefix="vuvavir-bench-", dir=shm)
            try:
                applies.append(("tmpfs", apply_rounds(tmp), 1.30))
            finally:
                shutil.rmtree(tmp, ignore_errors=True)
        else:
            print("no writable tmpfs at /dev/shm: the tmpfs apply is skipped")

        med = statistics.median
        print(f"entries: {args.count}, rounds: {args.rounds} (median times)")
        print(f"preview: vuvavir {med(ours) * 1000:.1f} ms, ls -1v {med(ls) * 1000:.1f} ms, "
              f"ratio {med(ours) / med(ls):.2f} (goal at most 0.80)")
        print(f"check:   vuvavir check {med(checks) * 1000:.1f} ms, vuvavir preview "
              f"{med(previews) * 1000:.1f} ms, ratio {med(checks) / med(previews):.2f} "
              f"(goal at most 1.20)")
        for label, (apply_ours, apply_loop), goal in applies:
            print(f"apply ({label}): vuvavir {med(apply_ours) * 1000:.1f} ms, renameat2 loop "
                  f"{med(apply_loop) * 1000:.1f} ms, ratio {med(apply_ours) / med(apply_loop):.2f} "
                  f"(goal at most {goal:.2f})")
        print(f"preview peak resident memory: {max(peak) / 1024:.1f} MB (goal at most 64 MB)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
