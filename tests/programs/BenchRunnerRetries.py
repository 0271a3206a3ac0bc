#!/usr/bin/env python3
"""`make bench`'s runner measures a missed target again in a fresh run of
its program: a target holds when one run holds it, a target missed in every
run fails the table, and a program that fails is not run again.

    python3 BenchRunnerRetries.py RUNNER

Stand-in benchmark programs report, run by run, the figures given to them,
and count their runs in a file beside them.
"""

import json
import os
import stat
import subprocess
import sys
import tempfile

PROGRAM = """#!/usr/bin/env python3
import json, os, sys
here = os.path.dirname(os.path.abspath(__file__))
name = os.path.basename(__file__)
count_file = os.path.join(here, name + ".runs")
runs = int(open(count_file).read()) if os.path.exists(count_file) else 0
open(count_file, "w").write(str(runs + 1))
figures = {figures}
if figures[min(runs, len(figures) - 1)] is None:
    sys.exit(3)
out = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--benchmark_out=")][0]
json.dump({{"benchmarks": [{{"run_name": "BM_Work/iterations:3", "name": "BM_Work/iterations:3",
                            "real_time": 10.0, "time_unit": "ms",
                            "growth": figures[min(runs, len(figures) - 1)]}}]}}, open(out, "w"))
"""

# name: (growth reported run by run (None: the run fails), runs expected,
#        what the table says of the target)
CASES = {
    "bench_Steady": ([2.0, 9.0, 9.0], 1, "yes"),
    "bench_Flaky": ([2.6, 2.1, 9.0], 2, "yes in run 2 (before: 2.6)"),
    "bench_Late": ([2.5, 2.4, 2.2], 3, "yes in run 3 (before: 2.5, 2.4)"),
    "bench_Slower": ([4.0, 4.1, 3.9], 3, "NO"),
    "bench_Crashes": ([None, 2.0, 2.0], 1, None),
}


def main():
    runner = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        targets = os.path.join(folder, "targets.txt")
        with open(targets, "w") as f:
            for name in CASES:
                f.write(f"{name}  BM_Work.*  growth  <=  2.3\n")
        for name, (figures, _, _) in CASES.items():
            path = os.path.join(folder, name)
            with open(path, "w") as f:
                f.write(PROGRAM.format(figures=repr(figures)))
            os.chmod(path, os.stat(path).st_mode | stat.S_IEXEC)
        done = subprocess.run([sys.executable, runner, folder, targets, "--tries", "3"],
                              capture_output=True, text=True, timeout=120)
        table = done.stdout
        if done.returncode != 1:
            failures.append(f"exit status {done.returncode}, expected 1 (a target missed in every run)")
        for name, (figures, runs, verdict) in CASES.items():
            made = int(open(os.path.join(folder, name + ".runs")).read())
            if made != runs:
                failures.append(f"{name}: run {made} times, expected {runs}")
            line = next((l for l in table.splitlines() if l.startswith(name) and "growth <= 2.3" in l), None)
            if verdict is None:
                if not any(l.startswith(name) and "failed (exit 3)" in l for l in table.splitlines()):
                    failures.append(f"{name}: the table does not say the program failed")
                continue
            if line is None or not line.rstrip().endswith(verdict):
                failures.append(f"{name}: expected the verdict {verdict!r}, table line: {line!r}")
        not_met = table.split("Not met:", 1)[1] if "Not met:" in table else ""
        for expected in ("bench_Slower: BM_Work/iterations:3 growth 4, 4.1, 3.9, target growth <= 2.3",
                         "bench_Crashes: failed (exit 3)"):
            if expected not in not_met:
                failures.append(f"'Not met' lacks {expected!r}")
        for name in ("bench_Steady", "bench_Flaky", "bench_Late"):
            if name in not_met:
                failures.append(f"'Not met' names {name}, which held")
    if failures:
        print(table)
        print("\n".join(failures))
        return 1
    print("the runner measured each missed target again as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
