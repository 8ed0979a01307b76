#!/usr/bin/env bash
# The bytecode check stands in for the device's verifier, so it must catch the
# faults that hand-written code makes. Each case plants one fault in a copy of
# the app's code and expects the check to reject the result; the code as it
# stands must pass.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
smali_src="$root/android/template/smali"
classpath=/usr/share/java/dexlib2.jar:/usr/share/java/guava.jar

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

assemble() {
    if command -v smali >/dev/null; then
        smali assemble --api 21 -o "$2" "$1"
    else
        java -cp "/usr/share/java/smali.jar:$classpath:/usr/share/java/smali-util.jar:/usr/share/java/antlr3-runtime.jar:/usr/share/java/jcommander.jar" \
            org.jf.smali.Main assemble --api 21 -o "$2" "$1"
    fi
}

mkdir -p "$work/classes"
javac -nowarn -cp "$classpath" -d "$work/classes" "$here/DexCheck.java"
dexcheck() {
    java -cp "$work/classes:$classpath" DexCheck "$1"
}

failures=0
assemble "$smali_src" "$work/intact.dex"
if ! out=$(dexcheck "$work/intact.dex"); then
    echo "FAIL: the app's code as it stands is rejected:"
    echo "$out"
    failures=$((failures + 1))
fi

# name | file below com/korvane/vellumet/reader | sed -z expression (first match)
cases=(
    "result used as receiver|BackCallback.smali|s/invoke-virtual {v1}, Lcom/invoke-virtual {v0}, Lcom/"
    "this overwritten by a local|MainActivity.smali|s/backNotHandled()V\n    .registers 3/backNotHandled()V\n    .registers 2/"
    "interface method called as class method|ReaderClient.smali|s/invoke-interface {v15, v0, v1}/invoke-virtual {v15, v0, v1}/"
    "object result of a boolean method|MainActivity.smali|s/canGoBack()Z\n    move-result v1/canGoBack()Z\n    move-result-object v1/"
    "method that does not exist|ReaderClient.smali|s/->openUrl(Ljava\/lang\/String;)Z/->openUrl(Ljava\/lang\/String;)V/"
    "field that does not exist|ReaderClient.smali|s/v7, Lcom\/korvane\/vellumet\/reader\/ReaderClient;->apk:/v7, Lcom\/korvane\/vellumet\/reader\/ReaderClient;->zip:/"
    "int where a long pair is needed|ReaderClient.smali|s/sub-long p1, p1, v3/sub-long p1, p1, v2/"
    "wrong return kind|ReaderChrome.smali|s/    const\/4 v0, 0x1\n    return v0/    const\/4 v0, 0x1\n    return-object v0/"
    "object passed for an int|ReaderBridge.smali|s/invoke-direct {v2, v1, v0}/invoke-direct {v2, v1, v1}/"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name file expression <<<"$entry"
    copy="$work/case"
    rm -rf "$copy"
    cp -R "$smali_src" "$copy"
    target="$copy/com/korvane/vellumet/reader/$file"
    sed -z -i -e "$expression" "$target"
    if cmp -s "$target" "$smali_src/com/korvane/vellumet/reader/$file"; then
        echo "FAIL: $name: the fault could not be planted (the code changed?)"
        failures=$((failures + 1))
        continue
    fi
    if ! assemble "$copy" "$work/case.dex" 2>/dev/null; then
        echo "FAIL: $name: the planted fault does not assemble"
        failures=$((failures + 1))
        continue
    fi
    if dexcheck "$work/case.dex" >/dev/null; then
        echo "FAIL: $name: not caught"
        failures=$((failures + 1))
    else
        echo "caught: $name"
    fi
done

[[ $failures -eq 0 ]] || {
    echo "$failures failed"
    exit 1
}
echo "all checks passed"
