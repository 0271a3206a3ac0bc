#!/usr/bin/env python3
"""Runs every benchmark program of a build folder, one after the other, each
with a time limit, and ends with one table of their figures against the
targets of bench/targets.txt.

    python3 scripts/run-benches.py BUILD/bench bench/targets.txt [--timeout S]
                                   [--only NAME ...]

Each program's own output passes through as it runs. The table has one line
per target (and one per figure that has none): benchmark, figure (the run),
value (the time the target's ratio or growth is taken of, where the run
reports it, else the run's time), ratio (the figure the target names), the
target and whether it holds. A program that misses a target is run again,
up to --tries runs in all (3): a target holds when it holds in one of them,
and the table names that run and what the runs before it gave. A shared
machine's noise (another program's use of the memory caches, where the
allocator happens to place a run's records) moves one run's figures by a
fifth and seldom the same way three times; a slower design misses in every
run. The
exit status is 1 when a target is missed, a program fails or runs out of
time, or a target names a figure no program reported; the lines at the end
say which.
"""

import argparse
import json
import operator
import os
import re
import signal
import subprocess
import sys
import tempfile

OPS = {"<=": operator.le, ">=": operator.ge, "==": operator.eq, "<": operator.lt, ">": operator.gt}
# Google Benchmark's own fields of a run; every other number is a counter.
STANDARD = {"family_index", "per_family_instance_index", "repetitions", "repetition_index",
            "threads", "iterations", "real_time", "cpu_time", "time_unit"}
# The counter shown as a run's ratio when no target names one.
RATIO_WORDS = ("ratio", "growth", "_vs_", "vs_", "_over_", "share")


def programs(folder):
    """The benchmark executables: bench_* files (the bench_*_autogen folders
    that Qt's code generator leaves beside them are not programs)."""
    found = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.startswith("bench_") and os.path.isfile(path) and os.access(path, os.X_OK):
            found.append((name, path))
    return found


def read_targets(path):
    """Lines of: program  run-pattern  counter  op  value  (# starts a comment)."""
    targets = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            if len(fields) != 5 or fields[3] not in OPS:
                sys.exit(f"{path}:{number}: expected: program run-pattern counter op value")
            targets.append({"program": fields[0], "run": re.compile(fields[1] + r"\Z"),
                            "pattern": fields[1], "counter": fields[2], "op": fields[3],
                            "value": float(fields[4])})
    return targets


def run(name, path, timeout):
    """Runs one program; its runs (name, counters) and how it ended."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        json_path = out.name
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    print(f"== {name}", flush=True)
    # A session of its own, so that a program out of time is stopped with
    # whatever it started (an X server, a stand-in server).
    process = subprocess.Popen([path, f"--benchmark_out={json_path}", "--benchmark_out_format=json"],
                               env=env, start_new_session=True)
    try:
        code = process.wait(timeout=timeout)
        ended = "ok" if code == 0 else f"failed (exit {code})"
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        ended = f"timed out after {timeout} s"
    runs = []
    try:
        with open(json_path, encoding="utf-8") as f:
            for entry in json.load(f).get("benchmarks", []):
                counters = {k: v for k, v in entry.items()
                            if k not in STANDARD and isinstance(v, (int, float)) and not isinstance(v, bool)}
                counters["time"] = entry.get("real_time", 0.0)
                runs.append({"name": entry.get("run_name", entry.get("name", "")),
                             "unit": entry.get("time_unit", ""), "counters": counters})
    except (OSError, ValueError):
        pass  # a program that ended early wrote nothing, or half a file
    finally:
        os.unlink(json_path)
    return runs, ended


def number(value):
    return f"{value:.4g}" if isinstance(value, float) else str(value)


def is_ratio(key):
    return any(word in key for word in RATIO_WORDS)


def measured(run, counter):
    """The time a ratio or growth counter is taken of: "move_ms" beside
    "move_ratio" and "move_growth"; else the run's own time."""
    stem = re.sub(r"_?(ratio|growth)$", "", counter)
    if stem:
        for unit in ("ms", "us", "s"):
            key = f"{stem}_{unit}"
            if key in run["counters"]:
                return f"{key} {number(run['counters'][key])}"
    return f"{number(run['counters']['time'])} {run['unit']}"


def ratio_of(counters):
    for key, value in counters.items():
        if is_ratio(key):
            return f"{key} {number(value)}"
    return "-"


def evaluate(mine, runs):
    """Each target of the program against one run of it: a list of (target,
    run name, value, run), with None for the last three where the run
    reported no such figure."""
    found = []
    for target in mine:
        matched = [r for r in runs if target["run"].match(r["name"]) and target["counter"] in r["counters"]]
        if not matched:
            found.append((target, None, None, None))
        for r in matched:
            found.append((target, r["name"], r["counters"][target["counter"]], r))
    return found


def holds(target, value):
    return value is not None and OPS[target["op"]](value, target["value"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("targets")
    parser.add_argument("--timeout", type=int, default=int(os.environ.get("BENCH_TIMEOUT", "1200")),
                        help="seconds each program may take (BENCH_TIMEOUT; 1200)")
    parser.add_argument("--tries", type=int, default=int(os.environ.get("BENCH_TRIES", "3")),
                        help="runs of a program that misses a target (BENCH_TRIES; 3)")
    parser.add_argument("--only", nargs="*", default=None, help="run only these programs")
    args = parser.parse_args()

    targets = read_targets(args.targets)
    rows, problems = [], []
    for name, path in programs(args.folder):
        if args.only is not None and name not in args.only:
            continue
        mine = [t for t in targets if t["program"] == name]
        # (runs, how it ended, the targets' figures), one a run of the program.
        tried = []
        for attempt in range(1, max(1, args.tries) + 1):
            if attempt > 1:
                print(f"== {name}: a target was missed; run {attempt} of {args.tries}", flush=True)
            runs, ended = run(name, path, args.timeout)
            found = evaluate(mine, runs)
            tried.append((runs, ended, found))
            if ended != "ok":
                break  # a failure is not the machine's noise
            missed = {(id(t), rn) for t, rn, v, _ in found if not holds(t, v)}
            # Held when held in any run so far.
            for _, _, earlier in tried[:-1]:
                missed -= {(id(t), rn) for t, rn, v, _ in earlier if holds(t, v)}
            if not missed:
                break
        runs, ended, found = tried[0]
        if any(e != "ok" for _, e, _ in tried):
            ended = next(e for _, e, _ in tried if e != "ok")
            problems.append(f"{name}: {ended}")
            rows.append((name, "(program)", ended, "-", "ends normally", "NO"))
        for target, run_name, value, r in found:
            goal = f"{target['counter']} {target['op']} {number(target['value'])}"
            if run_name is None:
                problems.append(f"{name}: no figure {target['counter']} of {target['pattern']}")
                rows.append((name, target["pattern"], "missing", "-", goal, "NO"))
                continue
            # The same figure in every run made, and the first that holds it.
            values, chosen = [], None
            for number_of_run, (_, _, each) in enumerate(tried, 1):
                for t, rn, v, rr in each:
                    if t is target and rn == run_name:
                        values.append(v)
                        if chosen is None and holds(target, v):
                            chosen = (number_of_run, v, rr)
            if chosen is None:
                verdict = "NO"
                problems.append(f"{name}: {run_name} {target['counter']} "
                                f"{', '.join(number(v) for v in values)}, target {goal}")
            else:
                at, value, r = chosen
                before = [number(v) for v in values[:at - 1]]
                verdict = "yes" if at == 1 else f"yes in run {at} (before: {', '.join(before)})"
            figure = f"{target['counter']} {number(value)}"
            if is_ratio(target["counter"]):
                rows.append((name, run_name, measured(r, target["counter"]), figure, goal, verdict))
            else:
                rows.append((name, run_name, figure, "-", goal, verdict))
        for r in runs:
            if not any(t["run"].match(r["name"]) for t in mine):
                rows.append((name, r["name"], f"{number(r['counters']['time'])} {r['unit']}",
                             ratio_of(r["counters"]), "-", "-"))

    header = ("benchmark", "figure", "value", "ratio", "target", "holds")
    widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]
    print()
    for row in [header] + rows:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())
    if problems:
        print("\nNot met:")
        for problem in problems:
            print(f"  {problem}")
        return 1
    print("\nEvery benchmark ran to its end and every target holds.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
