#!/usr/bin/env python3
"""Times our JSON reader and writer against Python's json module on the same document, in the
same run.

    bench/json_bench.py [--build BUILD] [--megabytes 20] [--rounds 5] [--keep FILE]

The document is generated afresh (fixed seed): one object holding a list of records, each with
integers (some near the 64-bit limits), doubles, booleans, nulls, short texts with non-ASCII
letters, emoji and escapes, a list of tags and a small nested object. Both sides do the same work:

- read: UTF-8 bytes in memory to a tree of values (Python: json.loads of the bytes; ours:
  JSONObject to a QVariantMap), the tree freed again;
- write: that tree to compact UTF-8 bytes (Python: json.dumps with separators (",", ":"), both
  with ensure_ascii=False and encoded, and with ensure_ascii=True, whichever is faster; ours:
  JSONData).

Python's cyclic garbage collector is off while it is timed, which only helps Python. Ours runs as
the Google Benchmark program bench/json_bench. The sides alternate which goes first; the medians
are compared, and the script checks that both read the same number of values.
"""
import argparse
import gc
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def make_document(megabytes, seed):
    rng = random.Random(seed)
    words = ["alpha", "beta", "gamma", "delta", "Zürich", "naïve", "Ωmega", "東京", "emoji 😀",
             'quote "q"', "back\\slash", "line\nbreak", "tab\there", "path/to/file"]
    records = []
    size, target = 0, megabytes * 1_000_000
    while size < target:
        i = len(records)
        record = {
            "id": i,
            "big": rng.randrange(-2**63, 2**63),
            "name": " ".join(rng.choices(words, k=rng.randrange(1, 6))),
            "score": rng.random() * 1000,
            "ratio": rng.choice([0.5, 1e-7, 3.25e10, -2.5, 1e300]),
            "active": rng.random() < 0.5,
            "parent": None if rng.random() < 0.3 else rng.randrange(0, max(1, i)),
            "tags": rng.choices(words, k=rng.randrange(0, 5)),
            "point": {"x": rng.randrange(-1000, 1000), "y": rng.uniform(-1, 1)},
        }
        records.append(record)
        size += len(json.dumps(record, separators=(",", ":"), ensure_ascii=False).encode()) + 1
    return {"version": 1, "generator": "json_bench.py", "records": records}


def count_values(value):
    if isinstance(value, dict):
        return 1 + sum(count_values(v) for v in value.values())
    if isinstance(value, list):
        return 1 + sum(count_values(v) for v in value)
    return 1


def timed(function, repeat):
    """The median of `repeat` timings of function(), with the garbage collector off."""
    times = []
    for _ in range(repeat):
        gc.collect()
        gc.disable()
        try:
            start = time.perf_counter()
            function()
            times.append(time.perf_counter() - start)
        finally:
            gc.enable()
    return statistics.median(times)


def python_round(data, tree, repeat):
    def read():
        value = json.loads(data)
        del value

    def write_utf8():
        json.dumps(tree, separators=(",", ":"), ensure_ascii=False).encode("utf-8")

    def write_ascii():
        json.dumps(tree, separators=(",", ":"), ensure_ascii=True).encode("ascii")

    return timed(read, repeat), min(timed(write_utf8, repeat), timed(write_ascii, repeat))


def ours_round(program, path):
    out = subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=1", path],
                         check=True, capture_output=True, text=True).stdout
    report = json.loads(out)
    seconds = {}
    for b in report["benchmarks"]:
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        seconds[b["name"]] = b["real_time"] * scale
    return seconds["BM_Read"], seconds["BM_Write"], int(report["context"]["values"])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--megabytes", type=int, default=20)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--keep", help="write the generated document to this file and keep it")
    args = parser.parse_args()
    program = os.path.join(args.build, "bench", "json_bench")
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} is missing: build the project with VUVAVIR_BUILD_BENCH=ON first")

    tree = make_document(args.megabytes, seed=1)
    data = json.dumps(tree, separators=(",", ":"), ensure_ascii=False).encode("utf-8")
    work = None
    if args.keep:
        path = args.keep
    else:
        work = tempfile.mkdtemp(prefix="vuvavir-json-bench-")
        path = os.path.join(work, "document.json")
    try:
        with open(path, "wb") as f:
            f.write(data)
        print(f"document: {len(data) / 1e6:.1f} MB, {len(tree['records'])} records")
        expected = count_values(tree)

        py_read, py_write, our_read, our_write = [], [], [], []
        for r in range(args.rounds):
            sides = ["python", "ours"] if r % 2 == 0 else ["ours", "python"]
            for side in sides:
                if side == "python":
                    read, write = python_round(data, tree, repeat=3)
                    py_read.append(read)
                    py_write.append(write)
                else:
                    read, write, values = ours_round(program, path)
                    if values != expected:
                        sys.exit(f"ours read {values} values, Python {expected}")
                    our_read.append(read)
                    our_write.append(write)

        rows = [("read", statistics.median(py_read), statistics.median(our_read)),
                ("write", statistics.median(py_write), statistics.median(our_write))]
        print(f"{'':6} {'python s':>10} {'ours s':>10} {'python/ours':>12}")
        for name, py, ours in rows:
            print(f"{name:6} {py:10.3f} {ours:10.3f} {py / ours:11.2f}x")
        slower = [name for name, py, ours in rows if ours > py]
        if slower:
            print("slower than Python at: " + ", ".join(slower))
            return 1
        return 0
    finally:
        if work:
            os.remove(path)
            os.rmdir(work)


if __name__ == "__main__":
    sys.exit(main())
