#!/usr/bin/env bash
# The Windows build of the core and orrimax-cli: installs MinGW-w64 and Wine
# when missing, cross-builds the tool and the core, tool and hostile-file
# tests (build-win), runs the tests under Wine, checks that the Windows
# tool's demo, export, import and check give the same bytes as the Linux
# tool's (build-linux, without Qt), and zips the tool with its README into
# build-win/orrimax-cli-VERSION-windows-x64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

packages=(cmake ninja-build g++ ccache libgtest-dev g++-mingw-w64-x86-64-posix wine wine64 zip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work}
export WINEDEBUG=-all WINEPREFIX=$root/build-win/wineprefix
jobs=${JOBS:-2}

# A private Wine prefix, made once; the tests' discovery runs them at build time.
mkdir -p build-win
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== Wine prefix in $WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# One Wine server for the whole run: one that ends while the next test
# starts would make that test fail ("recvmsg: Connection reset by peer").
# Its services start here too, away from the pipes of ninja and ctest,
# which would otherwise wait for the services to close them.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit </dev/null >/dev/null 2>&1

echo "== cross build (build-win)"
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-win -j"$jobs" --target orrimax-cli core_tests hostile_tests save_file_tests \
  failed_save_tests cli_tests editor_tests

echo "== tests under Wine"
# Wine now and then fails to start a process at all (the test "fails" in no
# time, with no output); a test that finds a fault fails on every run.
if ! ctest --test-dir build-win --output-on-failure -j"$jobs" --repeat until-pass:3 \
  >build-win/ctest.log 2>&1; then
  grep -E 'Failed|\*\*\*' build-win/ctest.log | head -n 40
  tail -n 60 build-win/ctest.log
  exit 1
fi
tail -n 3 build-win/ctest.log
skipped=$(grep -c '\*\*\*Skipped' build-win/ctest.log || true)

echo "== Linux tool without Qt (build-linux)"
cmake -S . -B build-linux -G Ninja -DORRIMAX_BUILD_GUI=OFF >/dev/null
cmake --build build-linux -j"$jobs" --target orrimax-cli

echo "== the same bytes from both tools"
win=$root/build-win/cli/orrimax-cli.exe
lin=$root/build-linux/cli/orrimax-cli
work=$root/build-win/compare
rm -rf "$work"
mkdir -p "$work/win" "$work/lin"
# Runs one command line in both tools, each in its own folder, and compares
# standard output, standard error, the exit status and every file.
both() {
  (cd "$work/win" && set +e && wine "$win" "$@" >stdout 2>stderr; echo $? >status)
  (cd "$work/lin" && set +e && "$lin" "$@" >stdout 2>stderr; echo $? >status)
  if ! diff -r "$work/win" "$work/lin" >/dev/null; then
    echo "orrimax-cli $*: Windows and Linux differ:"
    diff -r "$work/win" "$work/lin" | head -n 20
    exit 1
  fi
}
name='Équipe ✓.ROS'  # a name in UTF-8, not in any ANSI code page
both demo -o "$name" --players 300 --seed 5
both check "$name"
both export "$name" -o table.txt
both export --names "$name" -o names.txt
both export "$name"
both export --names --bom "$name"
# Edits: a height, a rating, a salary and a name, with the Length balance kept.
awk 'BEGIN { FS = OFS = "\t" } NR == 3 { $7 = "211"; $22 = "88" } { print }' \
  "$work/lin/table.txt" >"$work/edited-table.txt"
cp "$work/edited-table.txt" "$work/win/" && cp "$work/edited-table.txt" "$work/lin/"
both import "$name" --table edited-table.txt
both check "$name"
both import "$name" --names names.txt --no-backup
both check "$name"
both export "$name"
# A large roster: export formats it in threads, import reads it in halves.
both demo -o large.ROS --players 9000 --seed 2
both export large.ROS -o large.txt
both import large.ROS --table large.txt --no-backup
both check missing.ROS
both import "$name" --table names.txt
count=$(find "$work/lin" -type f | wc -l)
echo "the same bytes: demo, check, export (table, names; -o and standard output), import" \
  "(table, names), failures ($count files)"

echo "== zip"
version=$(sed -n 's/^project(Orrimax VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=$root/build-win/orrimax-cli-$version-windows-x64.zip
stage=$root/build-win/zip
rm -rf "$stage" "$zip"
mkdir -p "$stage"
cp "$win" "$stage/"
x86_64-w64-mingw32-strip "$stage/orrimax-cli.exe"
sed "s/@VERSION@/$version/; s/\$/\r/" packaging/README-windows.txt >"$stage/README-windows.txt"
(cd "$stage" && zip -q -9 "$zip" orrimax-cli.exe README-windows.txt)
if x86_64-w64-mingw32-objdump -p "$stage/orrimax-cli.exe" | grep -iE 'DLL Name: (libstdc|libgcc|libwinpthread)'; then
  echo "orrimax-cli.exe needs the compiler's DLLs"
  exit 1
fi
echo "windows: tests passed under Wine (${skipped:-0} skipped, POSIX only), the tools agree," \
  "$(basename "$zip") is ready"
