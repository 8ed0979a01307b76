#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each one for the
# given number of seconds, starting from its corpus in tests/fuzz/corpus/.
#
#   scripts/fuzz.sh SECONDS [TARGET...]
#
# Targets: xmlhelper projectfile usersettings language (default: all, one
# after another). New inputs collect in build-fuzz/corpus/TARGET/; an input
# that makes a target fail is kept as build-fuzz/findings/TARGET-* and the
# script exits non-zero. Needs clang and libclang-rt-14-dev.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"
seconds=${1:?usage: $0 SECONDS [TARGET...]}
shift
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(xmlhelper projectfile usersettings language)

# Runs of the script side by side share the build folder: one builds at a time.
mkdir -p "$build"
exec 9>"$build/.build-lock"
flock 9
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVELLUMET_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz-}"
flock -u 9

status=0
for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target" "$build/findings"
    echo "== $target: $seconds s"
    # Leaks are looked for by the address checks at exit; Qt's caches make
    # the leak check report what is no fault of the readers.
    if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/tests/fuzz/fuzz-$target" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -dict="$root/tests/fuzz/xml.dict" \
        -artifact_prefix="$build/findings/$target-" \
        "$build/corpus/$target" "$root/tests/fuzz/corpus/$target"; then
        echo "== $target: FINDING (see $build/findings/)"
        status=1
    fi
done
exit $status
