#!/usr/bin/env python3
"""Times our JSON reader and writer against their peers on the same document, in the same run,
and measures the peak memory of each reader.

    bench/json_bench.py [--build BUILD] [--megabytes 100] [--rounds 5] [--keep FILE]

The document is generated afresh (fixed seed): one object holding a list of records, each with
integers (some near the 64-bit limits), doubles, booleans, nulls, short texts with non-ASCII
letters, emoji and escapes, a list of tags and a small nested object; every record repeats the
same member names. The sides do the same work:

- read: UTF-8 bytes in memory to a tree of values, the tree freed again. Ours: JSONObject to a
  QVariantMap; the like-for-like peer, Qt: QJsonDocument::fromJson, then toVariantMap of its
  object, to the same QVariantMap; Python: json.loads of the bytes;
- write: that tree to compact UTF-8 bytes (Python: json.dumps with separators (",", ":"), both
  with ensure_ascii=False and encoded, and with ensure_ascii=True, whichever is faster; ours:
  JSONData).

The floor is a copy of the tree that ours read, each map and list made anew in the way our reader
makes them, every string shared with the original, and freed again: no parsing, and fewer
allocations than any reader that gives such a tree. It is what the allocator alone costs, and no
reader can be faster than qt/floor times Qt's own reader.

Ours and Qt run in the Google Benchmark program bench/json_bench; Python runs in a child process
of its own, with its cyclic garbage collector off while it is timed, which only helps Python. The
peak memory of each reader is the maximum resident set size, as the kernel reports it, of a child
that reads the file and the document once with that reader alone; the document is generated
in a child process, so that no measured child is forked from a process that held a large tree
(a child's maximum resident set size counts that of the process it was forked from). The sides take turns at going
first; the medians are compared. The script checks that all read the same number of values and
that ours and Qt read the same values (a digest of the whole tree).
"""
import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile

from children import run_child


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


# The Python side: PATH REPEAT times json.loads and json.dumps (the median of REPEAT runs each),
# or with REPEAT 0 reads the document once, for its peak memory.
PYTHON_SIDE = r"""
import gc, json, os, statistics, sys, time


def count_values(value):
    if isinstance(value, dict):
        return 1 + sum(count_values(v) for v in value.values())
    if isinstance(value, list):
        return 1 + sum(count_values(v) for v in value)
    return 1


def timed(function, repeat):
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


with open(sys.argv[1], "rb") as f:
    data = f.read()
repeat = int(sys.argv[2])
if repeat == 0:
    tree = json.loads(data)
    print(f"values={count_values(tree)}", flush=True)
    os._exit(0)
tree = json.loads(data)


def read():
    value = json.loads(data)
    del value


def write_utf8():
    json.dumps(tree, separators=(",", ":"), ensure_ascii=False).encode("utf-8")


def write_ascii():
    json.dumps(tree, separators=(",", ":"), ensure_ascii=True).encode("ascii")


write = min(timed(write_utf8, repeat), timed(write_ascii, repeat))
print(f"read={timed(read, repeat)} write={write} values={count_values(tree)}", flush=True)
"""


def python_round(path, repeat):
    out, _ = run_child([sys.executable, "-c", PYTHON_SIDE, path, str(repeat)])
    values = dict(item.split("=") for item in out.split())
    return float(values["read"]), float(values["write"]), int(values["values"])


def ours_round(program, path):
    # Each benchmark warms up first, so that neither reader is timed on memory fresh from the
    # kernel while the other reuses what the first one freed.
    out, _ = run_child([program, "--benchmark_format=json", "--benchmark_min_warmup_time=1",
                        "--benchmark_min_time=2", path])
    report = json.loads(out)
    seconds = {}
    for b in report["benchmarks"]:
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        seconds[b["name"]] = b["real_time"] * scale
    context = report["context"]
    if context["values"] != context["qt_values"] or context["digest"] != context["qt_digest"]:
        sys.exit(f"ours and Qt read different values: ours {context['values']} values, digest "
                 f"{context['digest']}; Qt {context['qt_values']}, {context['qt_digest']}")
    return (seconds["BM_Read"], seconds["BM_ReadQJsonDocument"], seconds["BM_CopyTree"],
            seconds["BM_Write"], int(context["values"]))


def peak(argv):
    out, maxrss = run_child(argv)
    return dict(item.split("=") for item in out.split()), maxrss


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--megabytes", type=int, default=100)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--keep", help="write the generated document to this file and keep it; an "
                        "existing one is read as it is")
    parser.add_argument("--generate", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.generate:
        tree = make_document(args.megabytes, seed=1)
        with open(args.generate, "wb") as f:
            f.write(json.dumps(tree, separators=(",", ":"), ensure_ascii=False).encode())
        return 0
    program = os.path.join(args.build, "bench", "json_bench")
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} is missing: build the project with VUVAVIR_BUILD_BENCH=ON first")

    work = None
    if args.keep:
        path = args.keep
    else:
        work = tempfile.mkdtemp(prefix="vuvavir-json-bench-")
        path = os.path.join(work, "document.json")
    try:
        if not (args.keep and os.path.exists(path)):
            # In a child of its own: a child's peak resident size counts that of the process it
            # was forked from, so this one must never have held the generated tree.
            subprocess.run([sys.executable, os.path.abspath(__file__), "--generate", path,
                            "--megabytes", str(args.megabytes)], check=True)
        size = os.path.getsize(path)
        print(f"document: {size / 1e6:.1f} MB")

        times = {"python read": [], "python write": [], "ours read": [], "qt read": [],
                 "ours write": [], "floor": []}
        peaks = {"ours": 0, "qt": 0, "python": 0}
        counts = set()
        digests = set()
        for r in range(args.rounds):
            for side in (["python", "ours"] if r % 2 == 0 else ["ours", "python"]):
                if side == "python":
                    read, write, values = python_round(path, repeat=3)
                    times["python read"].append(read)
                    times["python write"].append(write)
                    counts.add(values)
                else:
                    read, qt_read, floor, write, values = ours_round(program, path)
                    times["ours read"].append(read)
                    times["qt read"].append(qt_read)
                    times["floor"].append(floor)
                    times["ours write"].append(write)
                    counts.add(values)
            for side in ("ours", "qt"):
                values, maxrss = peak([program, f"--once={side}", path])
                counts.add(int(values["values"]))
                digests.add(values["digest"])
                peaks[side] = max(peaks[side], maxrss)
            values, maxrss = peak([sys.executable, "-c", PYTHON_SIDE, path, "0"])
            counts.add(int(values["values"]))
            peaks["python"] = max(peaks["python"], maxrss)
        if len(counts) != 1 or len(digests) != 1:
            sys.exit(f"the sides read different values: counts {counts}, digests {digests}")

        median = {name: statistics.median(t) for name, t in times.items()}
        print(f"values: {counts.pop()}")
        print(f"{'':6} {'ours s':>8} {'qt s':>8} {'python s':>9} {'qt/ours':>8} {'python/ours':>12}")
        print(f"{'read':6} {median['ours read']:8.3f} {median['qt read']:8.3f} "
              f"{median['python read']:9.3f} {median['qt read'] / median['ours read']:7.2f}x "
              f"{median['python read'] / median['ours read']:11.2f}x")
        print(f"{'write':6} {median['ours write']:8.3f} {'':>8} {median['python write']:9.3f} "
              f"{'':>8} {median['python write'] / median['ours write']:11.2f}x")
        print(f"floor  {median['floor']:8.3f}   (a copy of the tree, no parsing: the least any "
              f"reader can take; qt/floor {median['qt read'] / median['floor']:.2f}x, "
              f"ours/floor {median['ours read'] / median['floor']:.2f}x)")
        print("peak memory of a read, MB (times the document's size): "
              + ", ".join(f"{side} {p / 1e6:.1f} ({p / size:.2f}x)" for side, p in peaks.items()))
        slower = [name for name in ("read", "write")
                  if median["ours " + name] > median["python " + name]]
        if slower:
            print("slower than Python at: " + ", ".join(slower))
            return 1
        return 0
    finally:
        if work:
            if os.path.exists(path):
                os.remove(path)
            os.rmdir(work)


if __name__ == "__main__":
    sys.exit(main())
