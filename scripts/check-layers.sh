#!/usr/bin/env bash
# Refuses an #include that runs upward between the desktop program's layers:
#   platform <- core <- settings <- model <- storage <- sync <- integrations
#   <- ui, reports, windows, devtools <- app
# A folder may include its own layer and the layers below it (ui, reports,
# windows and devtools are one layer). tests/<folder> may include what that
# folder may, and the test fixtures of its own layer's test folders and
# those below (a test lives with the highest layer it includes, fixtures
# too); tests/support serves every test executable, so it keeps to platform
# and core. Includes name their file from the repository root: a path
# relative to the including file ("../") is refused.
#   scripts/check-layers.sh [repository root]
# Prints each offending line as file:line and exits 1 when there is one.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

layers=(platform core settings model storage sync integrations "ui reports windows devtools" app)

# The folders of every layer above the one at index $1, as an alternation;
# with a second argument, each prefixed by it ("tests/").
above() {
  local i=$1 prefix=${2:-} names=()
  for ((j = i + 1; j < ${#layers[@]}; j++)); do
    for name in ${layers[j]}; do
      names+=("$prefix$name")
    done
  done
  local IFS='|'
  echo "${names[*]}"
}

# check FOLDER FORBIDDEN: prints the includes of FOLDER that name a FORBIDDEN
# folder of the repository.
check() {
  local folder=$1 forbidden=$2
  [[ -d $folder && -n $forbidden ]] || return 0
  grep -rnE --include='*.h' --include='*.cpp' \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($forbidden)/" "$folder" |
    sed -E 's/^([^:]+:[0-9]+):[[:space:]]*/\1: /'
}

found=$(
  for ((i = 0; i < ${#layers[@]}; i++)); do
    forbidden=$(above "$i")
    for folder in ${layers[i]}; do
      check "$folder" "$forbidden"
      check "tests/$folder" "$forbidden"
      check "tests/$folder" "$(above "$i" tests/)"
    done
  done
  # The shared test support: the lowest layer that constructs the context.
  check tests/support "$(above 1)"
  check tests/support "$(above -1 tests/)"
  # A path relative to the including file hides the layer it reaches.
  for ((i = 0; i < ${#layers[@]}; i++)); do
    for folder in ${layers[i]}; do
      check "$folder" '\.\.'
      check "tests/$folder" '\.\.'
    done
  done
)

if [[ -n $found ]]; then
  echo "$found"
  echo "check-layers: $(wc -l <<<"$found") include(s) run to a higher layer (see the order in scripts/check-layers.sh)" >&2
  exit 1
fi
echo "check-layers: every include runs to its own layer or a lower one"
