#!/usr/bin/env bash
# Builds the fuzz targets (libFuzzer, ASan, UBSan: the sync helper's parsers
# and decoders, the desktop's device sync reader) in the sanitizer test build
# and runs each for a short, bounded time over its seed corpus. Exits non-zero
# when a target finds a crash; the input that caused it is kept under the
# build folder's fuzz/artifacts/ and printed.
#
#   scripts/run-fuzz.sh                 # every target, 10 seconds each
#   FUZZ_SECONDS=60 scripts/run-fuzz.sh json vcdiff
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
tree="${FUZZ_BUILD:-$root/build-test}"
seconds="${FUZZ_SECONDS:-10}"
# A fixed seed keeps the short runs of the test command repeatable; set FUZZ_SEED=0 for a random one.
seed="${FUZZ_SEED:-1}"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(json vcdiff utf zlib schema devicesync)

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
  cmake --build "$tree" -j "${FUZZ_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${targets[@]}")
fi

mkdir -p "$build/artifacts"
status=0
for t in "${targets[@]}"; do
  # New inputs go to a scratch corpus, so the seeds in the repository stay as they are.
  work="$build/corpus/$t"
  mkdir -p "$work"
  echo "== fuzz_$t for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/fuzz_$t" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
      -artifact_prefix="$build/artifacts/${t}-" "$work" "$root/fuzz/corpus/$t" >"$build/fuzz_$t.log" 2>&1; then
    echo "fuzz_$t FAILED; see $build/fuzz_$t.log" >&2
    tail -n 40 "$build/fuzz_$t.log" >&2
    ls -1 "$build/artifacts/${t}-"* 2>/dev/null >&2 || true
    status=1
  else
    grep -E '^#[0-9]+.*(DONE|pulse)' "$build/fuzz_$t.log" | tail -n 1 || true
  fi
done
exit $status
