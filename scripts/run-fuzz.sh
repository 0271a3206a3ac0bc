#!/usr/bin/env bash
# Builds the fuzz targets (libFuzzer, ASan, UBSan: every reader of outside
# input, of the sync helper and of the desktop program) in the sanitizer test
# build and runs each for a bounded time over its seeds, with its dictionary
# and the longest input it is given. Exits non-zero when a target finds a
# crash, a hang, a leak or a sanitizer report; the input that caused it is
# kept under the build folder's fuzz/artifacts/ and printed. At the end a
# table gives each target's coverage, corpus and runs per second.
#
#   scripts/run-fuzz.sh                      # every target, 10 seconds each
#   FUZZ_SECONDS=300 scripts/run-fuzz.sh     # a deeper run: 5 minutes each
#   FUZZ_SECONDS=60 scripts/run-fuzz.sh json vcdiff
#
# FUZZ_PARALLEL targets run at once (default: a third of the cores, at most
# 3, at least 1). New inputs go to a scratch corpus under the build folder,
# which later runs start from; the seeds in the repository stay as they are.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
tree="${FUZZ_BUILD:-$root/build-test}"
seconds="${FUZZ_SECONDS:-10}"
# A fixed seed keeps the short runs of the test command repeatable; set FUZZ_SEED=0 for a random one.
seed="${FUZZ_SEED:-1}"
all=(json vcdiff utf zlib schema package reply devicesync datafile journal prefsplist prefstext vcard icalendar)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
cores="$(nproc)"
parallel="${FUZZ_PARALLEL:-$(( cores / 3 < 1 ? 1 : (cores / 3 > 3 ? 3 : cores / 3) ))}"

# The seeds of each target beside its own corpus (fuzz/corpus/<target>): the
# golden files and fixtures the tests already hold, so the seeds follow the
# formats as the tests do.
seeds_of() {
  local f="$root/tests/fixtures"
  case "$1" in
    json) echo "$f/src/schema_small.json $f/src/schema_small_v2.json $f/src/schema_tracked.json $f/sync/accounts.json" ;;
    schema) echo "$f/src/schema_small.json $f/src/schema_small_v2.json $f/src/schema_tracked.json $f/sync/desktop_schema.json" ;;
    devicesync) echo "$f/devicesync/*.xml" ;;
    datafile) echo "$f/devicesync/*.bwd $f/datafile/records-v10.txt $root/resources/*.bwd" ;;
    journal) echo "$f/journal/*.journal" ;;
    prefsplist) echo "$f/settings/golden.plist $f/settings/search/*.plist" ;;
    prefstext) echo "$f/settings/oldtext/*.txt" ;;
    vcard) echo "$f/contacts/*.vcf" ;;
    icalendar) echo "$f/calendars/*/*.ics $f/calendar-writes/*.ics $f/foreign-calendars/*/*.ics" ;;
  esac
}

# The longest input: about the size of the real documents (a package of a few
# hundred rows, a data file of some dozen projects), so that mutations work
# on inputs of the shape the readers meet instead of ever longer ones.
max_len_of() {
  case "$1" in
    json|schema) echo 65536 ;;
    vcdiff|utf|zlib) echo 4096 ;;
    package|reply) echo 65536 ;;
    devicesync|datafile|journal) echo 32768 ;;
    prefsplist|prefstext|vcard|icalendar) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

# libFuzzer's rare-feature schedule pays for every feature an input touches;
# the data file's read touches so many that the schedule took half the run,
# and without it the same time reaches more.
options_of() {
  case "$1" in
    datafile) echo "-entropic=0" ;;
  esac
}

if ! command -v clang++ >/dev/null; then
  echo "run-fuzz: clang is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

# The test build, configured as `make test` does unless it already is.
if [ ! -f "$tree/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
    -DCMAKE_BUILD_TYPE=Debug -DBELLWICK_SANITIZE=ON -DBUILD_TESTING=ON >/dev/null
fi
if ! grep -q '^BELLWICK_FUZZ:BOOL=ON' "$tree/CMakeCache.txt"; then
  echo "run-fuzz: $tree is not a clang sanitizer build with BELLWICK_FUZZ on" >&2
  exit 1
fi
build="$tree/fuzz"
# `make test` has just built them with everything else (FUZZ_PREBUILT=1); a
# second build pass would only redo objects the compiler cache served.
if [ "${FUZZ_PREBUILT:-0}" != 1 ]; then
  cmake --build "$tree" -j "${FUZZ_JOBS:-$cores}" --target $(printf 'fuzz_%s ' "${targets[@]}")
fi

mkdir -p "$build/artifacts"

# One target: its seeds gathered, then libFuzzer for the time given. The
# log keeps libFuzzer's output, the status file its exit status.
run_one() {
  local t="$1"
  local work="$build/corpus/$t" seeds="$build/seeds/$t"
  mkdir -p "$work"
  rm -rf "$seeds"
  mkdir -p "$seeds"
  local pattern file
  for pattern in $(seeds_of "$t"); do
    for file in $pattern; do
      if [ -f "$file" ]; then
        cp "$file" "$seeds/$(basename "$(dirname "$file")")-$(basename "$file" | tr ' ' '_')"
      fi
    done
  done
  local dict=() own=()
  if [ -f "$root/fuzz/dict/$t.dict" ]; then dict=(-dict="$root/fuzz/dict/$t.dict"); fi
  if [ -d "$root/fuzz/corpus/$t" ]; then own=("$root/fuzz/corpus/$t"); fi
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$root/tests/support/lsan.supp":print_suppressions=0 \
    "$build/fuzz_$t" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$(max_len_of "$t")" $(options_of "$t") "${dict[@]}" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/${t}-" "$work" "$seeds" "${own[@]}" >"$build/fuzz_$t.log" 2>&1 \
    && echo 0 >"$build/fuzz_$t.status" || echo 1 >"$build/fuzz_$t.status"
}

status=0
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
  echo "== fuzz_$t for ${seconds}s"
  rm -f "$build/fuzz_$t.status"
  run_one "$t" &
done
wait

# Each target's result, failures with the end of their log and the input.
printf '\n%-12s %8s %8s %8s %10s %8s %8s\n' target edges features inputs bytes runs/s rss_mb
for t in "${targets[@]}"; do
  if [ "$(cat "$build/fuzz_$t.status" 2>/dev/null)" != 0 ]; then
    echo "fuzz_$t FAILED; see $build/fuzz_$t.log" >&2
    tail -n 40 "$build/fuzz_$t.log" >&2
    ls -1 "$build/artifacts/${t}-"* 2>/dev/null >&2 || true
    status=1
    continue
  fi
  last="$(grep -E '^#[0-9]+.*(DONE|pulse|INITED)' "$build/fuzz_$t.log" | tail -n 1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  corp="$(sed -n 's/.* corp: \([0-9]*\)\/\([0-9]*[a-zA-Z]*\).*/\1 \2/p' <<<"$last")"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/fuzz_$t.log")"
  rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$build/fuzz_$t.log")"
  printf '%-12s %8s %8s %8s %10s %8s %8s\n' "$t" "${cov:-?}" "${ft:-?}" "${corp% *}" "${corp#* }" "${rate:-?}" "${rss:-?}"
done
exit $status
