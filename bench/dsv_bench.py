#!/usr/bin/env python3
"""Times our delimiter-separated-values parser against its peers on the same file, in the same
run, and measures the peak memory of each.

    bench/dsv_bench.py [--build BUILD] [--megabytes 200] [--rounds 5] [--keep FILE]

The file is generated afresh (fixed seed): rows of 10 comma-separated fields, about a fifth of
them quoted, some of those holding commas, doubled quotes or line breaks, some words non-ASCII.
Every side does the same work, each in a fresh process that times itself: read the whole file,
decode it as UTF-8 and build every row as a list of field strings in memory.

- ours: the program bench/dsv_bench (the file decoded into one QString, which is handed over to
  the parser, filling a QList<QStringList>); "ours, text kept" is the same with the program
  keeping the text, so that the parser reads a view of it and gives every field storage of its
  own;
- libcsv: bench/dsv_libcsv_peer, the like-for-like peer (libcsv over the file's bytes, each field
  decoded into a QString, filling the same QList<QStringList>); skipped when it was not built
  because libcsv is not installed;
- python: list(csv.reader(f)).

Process start-up is outside every time; the peak memory is the child's maximum resident set size
as the kernel reports it when the child ends. The file avoids the few spots where the sets of
rules differ (blanks after a comma, empty last fields, blank lines). The script checks that ours
and libcsv read the same rows, fields and values (a digest of every field, in order) and that
Python reads the same numbers of rows, fields and characters. The sides take turns at going first;
the medians of the times are compared, and each side's largest peak is shown.
"""
import argparse
import os
import random
import statistics
import sys
import tempfile

from children import run_child


def make_file(path, megabytes, seed):
    rng = random.Random(seed)
    words = ["alpha", "beta", "gamma", "delta", "Zürich", "naïve", "Ωmega", "x", "lorem",
             "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"]

    def plain():
        kind = rng.random()
        if kind < 0.4:
            return str(rng.randrange(0, 10**rng.randrange(1, 10)))
        if kind < 0.6:
            return f"{rng.uniform(-1000, 1000):.4f}"
        return "-".join(rng.choices(words, k=rng.randrange(1, 4)))

    def quoted():
        parts = rng.choices(words, k=rng.randrange(1, 6))
        kind = rng.random()
        if kind < 0.4:
            text = ", ".join(parts)
        elif kind < 0.6:
            text = " ".join(parts) + ' "quoted"'
        elif kind < 0.75:
            text = " ".join(parts) + "\n" + " ".join(rng.choices(words, k=2))
        else:
            text = " ".join(parts)
        return '"' + text.replace('"', '""') + '"'

    # A pool of fields keeps generation quick; the rows are drawn from it at random.
    plain_pool = [plain() for _ in range(5000)]
    quoted_pool = [quoted() for _ in range(5000)]
    target = megabytes * 1_000_000
    written = 0
    with open(path, "w", encoding="utf-8", newline="") as f:
        while written < target:
            lines = []
            for _ in range(1000):
                fields = [rng.choice(quoted_pool) if rng.random() < 0.2 else rng.choice(plain_pool)
                          for _ in range(10)]
                lines.append(",".join(fields))
            chunk = "\n".join(lines) + "\n"
            f.write(chunk)
            written += len(chunk.encode("utf-8"))
    return os.path.getsize(path)


# The Python side, run with the file's path as its argument; prints the figures that dsv_bench
# prints, less the digest.
PYTHON_SIDE = r"""
import csv, os, sys, time
start = time.perf_counter()
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f))
seconds = time.perf_counter() - start
fields = sum(len(row) for row in rows)
# csv counts code points, dsv_bench UTF-16 units: the generated file is all in the Basic
# Multilingual Plane, where the two agree.
chars = sum(len(field) for row in rows for field in row)
print(f"rows={len(rows)} fields={fields} chars={chars} seconds={seconds:.6f}", flush=True)
os._exit(0)  # the rows are not freed one by one, as on the other sides
"""


def run_side(argv):
    """The child's time, what it read and its peak resident set size in bytes."""
    out, peak = run_child(argv)
    values = dict(item.split("=") for item in out.split())
    read = (int(values["rows"]), int(values["fields"]), int(values["chars"]), values.get("digest"))
    return float(values["seconds"]), read, peak


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--megabytes", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--keep", help="write the generated file here and keep it; an existing "
                        "one is read as it is")
    args = parser.parse_args()
    program = os.path.join(args.build, "bench", "dsv_bench")
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} is missing: build the project with -DVUVAVIR_BUILD_BENCH=ON first")
    libcsv = os.path.join(args.build, "bench", "dsv_libcsv_peer")

    work = tempfile.mkdtemp(prefix="dunmarl-dsv-bench-")
    path = args.keep or os.path.join(work, "data.csv")
    try:
        if args.keep and os.path.exists(path):
            size = os.path.getsize(path)  # kept from an earlier run with the same arguments
        else:
            size = make_file(path, args.megabytes, seed=20141225)
        sides = {"ours": [program, path], "ours, text kept": [program, "--keep-text", path]}
        if os.access(libcsv, os.X_OK):
            sides["libcsv"] = [libcsv, path]
        else:
            print("libcsv peer not built (libcsv is not installed): skipped")
        sides["python"] = [sys.executable, "-c", PYTHON_SIDE, path]
        names = list(sides)
        times = {name: [] for name in names}
        peaks = {name: 0 for name in names}
        read = {}
        for r in range(args.rounds):
            for name in names[r % len(names):] + names[:r % len(names)]:
                seconds, read[name], peak = run_side(sides[name])
                times[name].append(seconds)
                peaks[name] = max(peaks[name], peak)
        for name in names[1:]:
            theirs, ours = read[name], read["ours"]
            same = theirs[:3] == ours[:3] and (theirs[3] is None or theirs[3] == ours[3])
            if not same:
                sys.exit(f"the sides read different data: ours {ours}, {name} {theirs}")

        mb = size / 1e6
        rows, fields, chars, _ = read["ours"]
        print(f"file: {mb:.1f} MB, {rows} rows, {fields} fields, {chars} characters")
        print(f"{'':15} {'median s':>9} {'MB/s':>8} {'speed vs':>9} {'peak MB':>9} {'x file':>7}")
        ours_s = statistics.median(times["ours"])
        for name in names:
            median = statistics.median(times[name])
            print(f"{name:15} {median:9.3f} {mb / median:8.1f} {median / ours_s:8.2f}x "
                  f"{peaks[name] / 1e6:9.1f} {peaks[name] / size:7.2f}")
        print("(speed vs: how many times as fast as that side ours is)")
    finally:
        if not args.keep and os.path.exists(path):
            os.remove(path)
        os.rmdir(work)


if __name__ == "__main__":
    main()
