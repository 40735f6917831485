#!/usr/bin/env python3
"""Times our delimiter-separated-values parser against Python's csv module on the same file, in
the same run.

    bench/dsv_bench.py [--build BUILD] [--megabytes 50] [--rounds 5] [--keep FILE]

The file is generated afresh (fixed seed): rows of 10 comma-separated fields, about a fifth of
them quoted, some of those holding commas, doubled quotes or line breaks. Both sides do the same
work, each in a fresh process that times itself: read the whole file, decode it as UTF-8 and build
every row as a list of field strings in memory (Python: list(csv.reader(f)); ours: the program
bench/dsv_bench). Process start-up is outside both times. The file avoids the few spots where the
two sets of rules differ (blanks after a comma, empty last fields, blank lines), and the script
checks that both read the same rows, fields and characters. The sides alternate which goes first;
the medians are compared.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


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


# The Python side, run with the file's path as its argument; prints what dsv_bench prints.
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
os._exit(0)  # the rows are not freed one by one, as on our side
"""


def run_side(argv):
    out = subprocess.run(argv, check=True, capture_output=True, text=True).stdout
    values = dict(item.split("=") for item in out.split())
    return float(values["seconds"]), (int(values["rows"]), int(values["fields"]),
                                      int(values["chars"]))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--megabytes", type=int, default=50)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--keep", help="write the generated file here and keep it")
    args = parser.parse_args()
    program = os.path.join(args.build, "bench", "dsv_bench")
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} is missing: build the project with -DVUVAVIR_BUILD_BENCH=ON first")

    work = tempfile.mkdtemp(prefix="dunmarl-dsv-bench-")
    path = args.keep or os.path.join(work, "data.csv")
    try:
        size = make_file(path, args.megabytes, seed=20141225)
        sides = {"ours": [program, path], "python": [sys.executable, "-c", PYTHON_SIDE, path]}
        times = {"ours": [], "python": []}
        counts = {}
        for r in range(args.rounds):
            for side in (["ours", "python"] if r % 2 == 0 else ["python", "ours"]):
                seconds, counts[side] = run_side(sides[side])
                times[side].append(seconds)
        if counts["ours"] != counts["python"]:
            sys.exit(f"the two sides read different data: ours {counts['ours']}, "
                     f"python {counts['python']}")
        mb = size / 1e6
        ours_s, theirs_s = statistics.median(times["ours"]), statistics.median(times["python"])
        rows, fields, _ = counts["ours"]
        print(f"file: {mb:.1f} MB, {rows} rows, {fields} fields")
        print(f"ours (dsv_bench):  median {ours_s:.3f} s  {mb / ours_s:8.1f} MB/s")
        print(f"python csv module: median {theirs_s:.3f} s  {mb / theirs_s:8.1f} MB/s")
        print(f"throughput ratio (ours / python csv): {theirs_s / ours_s:.2f}x")
    finally:
        if not args.keep and os.path.exists(path):
            os.remove(path)
        os.rmdir(work)


if __name__ == "__main__":
    main()
