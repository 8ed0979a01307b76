#!/usr/bin/env bash
# Starts two headless builds of one magazine to one destination at the same
# moment, round after round, and checks every round: each build ends with
# exit status 0 and a destination that apksigner verifies, or with a failure
# that says why on standard error; no side file stays beside the destination.
# A build that exits 0 while the destination does not verify counts as
# corrupt. Prints one line per round and a summary; exits 1 on any fault.
#
#   scripts/concurrent-builds.sh [--build DIR] [--rounds N] [--magazine full|plain] [--keep]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
rounds=10
magazine=full
keep=0
while [[ $# -gt 0 ]]; do
    case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --magazine) magazine=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--rounds N] [--magazine full|plain] [--keep]" >&2; exit 2 ;;
    esac
done

cli="$build/bin/vellumet-cli"
fixture="$build/tests/vellumet-fixture"
for need in "$cli" "$fixture"; do
    [[ -x "$need" ]] || { echo "missing $need: build the project first" >&2; exit 1; }
done
command -v apksigner >/dev/null || { echo "apksigner is needed to judge the packages" >&2; exit 1; }

work=$(mktemp -d)
[[ $keep -eq 1 ]] && echo "work folder: $work" || trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR" "$work/out"
chmod 700 "$XDG_RUNTIME_DIR"

project=$("$fixture" "$magazine" "$work/magazine")
export VELLUMET_STOREPASS=concurrent-secret
"$cli" new-key --keystore "$work/keys/race.key" --password "$VELLUMET_STOREPASS" \
    --name "Race Test" >/dev/null
destination="$work/out/magazine.apk"

succeeded=0
failed_clearly=0
faults=0
for ((round = 1; round <= rounds; round++)); do
    pids=()
    for side in a b; do
        "$cli" build --project "$project" --keystore "$work/keys/race.key" \
            --out "$destination" >"$work/$side.out" 2>"$work/$side.err" &
        pids+=($!)
    done
    codes=()
    for pid in "${pids[@]}"; do
        code=0
        wait "$pid" || code=$?
        codes+=("$code")
    done

    verified=no
    apksigner verify "$destination" >"$work/verify.log" 2>&1 && verified=yes
    leftovers=$(find "$work/out" -mindepth 1 ! -name magazine.apk | wc -l)
    verdicts=()
    i=0
    for side in a b; do
        code=${codes[$i]}
        i=$((i + 1))
        if [[ $code -eq 0 && $verified == yes ]]; then
            succeeded=$((succeeded + 1))
            verdicts+=("$side: exit 0, valid")
        elif [[ $code -eq 0 ]]; then
            faults=$((faults + 1))
            verdicts+=("$side: exit 0 but the package does not verify (CORRUPT)")
        elif [[ -s "$work/$side.err" ]]; then
            failed_clearly=$((failed_clearly + 1))
            verdicts+=("$side: exit $code, \"$(head -1 "$work/$side.err")\"")
        else
            faults=$((faults + 1))
            verdicts+=("$side: exit $code without a message (FAULT)")
        fi
    done
    if [[ $leftovers -ne 0 ]]; then
        faults=$((faults + 1))
        verdicts+=("$leftovers side file(s) left beside the destination (FAULT)")
    fi
    [[ $verified == yes ]] && verdicts+=("destination verified") ||
        verdicts+=("destination does not verify")
    line=$(printf '; %s' "${verdicts[@]}")
    printf 'round %2d: %s\n' "$round" "${line:2}"
done

echo "$rounds rounds, $((2 * rounds)) builds: $succeeded valid, $failed_clearly clear failures, $faults faults"
[[ $faults -eq 0 ]]
