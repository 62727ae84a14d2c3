#!/usr/bin/env bash
# Checks who may include whom: no include runs up the layers of the core, the core and the
# command line never include Qt, each folder of the window includes only the folders below it,
# and the headers of the operating system and of third-party libraries appear only in the files
# that are there to use them. Lists every offending include as file:line and fails when there is
# one.
#
# The core:
#   base        base
#   analysis    base, analysis
#   generation  base, analysis, generation
#   checking    base, analysis, checking
#   importing   base, analysis, importing
#   validation  base, analysis, generation, checking, validation
#   wheels      base, analysis, wheels
# The window (src/ui/), every folder also the core:
#   ui/widgets        theme, holders, keyboard, dialogs, small widgets: widgets
#   ui/session        the base's life, background tasks, the action host: widgets, session
#   ui/<feature>      one tab or a part of one: widgets, session, itself, and below
#   ui (the folder's own files: App, start-up)    every folder of the window
# The rest:
#   cli         the core, cli
#   app         the core, ui
#   tests       anything
#   bench       the core, tests' helpers
#   bench/window  the window's benchmarks: the core, the window, tests' helpers
#   fuzz        the core
set -euo pipefail
cd "$(dirname "$0")/.."

core="base analysis generation checking importing validation wheels"
ui_base="ui/widgets ui/session"
declare -A allowed=(
  [base]="base"
  [analysis]="base analysis"
  [generation]="base analysis generation"
  [checking]="base analysis checking"
  [importing]="base analysis importing"
  [validation]="base analysis generation checking validation"
  [wheels]="base analysis wheels"
  [ui/widgets]="$core ui/widgets"
  [ui/session]="$core ui/widgets ui/session"
  [ui/configuration]="$core $ui_base ui/configuration"
  [ui/results]="$core $ui_base ui/results"
  [ui/checking]="$core $ui_base ui/checking"
  [ui/update]="$core $ui_base ui/update"
  [ui/validation]="$core $ui_base ui/charts ui/validation"
  [ui/charts]="$core $ui_base ui/charts"
  [ui/manual]="$core $ui_base ui/update ui/manual"
  [ui/wheels]="$core $ui_base ui/results ui/wheels"
  [ui]="$core ui ui/widgets ui/session ui/configuration ui/results ui/checking ui/update
        ui/validation ui/charts ui/manual ui/wheels"
  [cli]="$core cli"
  [app]="$core ui"
  [bench]="$core tests"
  [bench/window]="$core ui ui/widgets ui/session ui/configuration ui/results ui/checking
                  ui/update ui/validation ui/charts ui/manual ui/wheels tests"
  [fuzz]="$core"
)

# Headers that are neither the C++ standard library's nor Qt's, and the files that may use them:
# the platform layer for the operating system, each library where it is used. A pattern
# matches the file's path from the repository's root.
declare -A library_files=(
  [os]="src/base/platform_*.cpp tests/*_posix*.cpp tests/*_windows*.cpp"
  [nlohmann]="src/base/settings.cpp src/cli/json_output.hpp src/generation/filter_file.cpp
              tests/cli/*"
  [zip]="src/importing/spreadsheet.cpp tests/importing/xlsx_writer.hpp"
  [expat]="src/importing/spreadsheet.cpp"
  [gtest]="tests/*"
  [benchmark]="bench/*"
  [intrinsics]="src/generation/cheap_tests.cpp"
)
library_of() {
  case $1 in
    nlohmann/*) echo nlohmann ;;
    zip.h) echo zip ;;
    expat.h) echo expat ;;
    gtest/* | gmock/*) echo gtest ;;
    benchmark/*) echo benchmark ;;
    # The processor's vector instructions, for the block functions that choose them at run time.
    immintrin.h) echo intrinsics ;;
    # The C and C++ standard libraries: <cstdio>, <vector>, <stdio.h>-style names of C's.
    *.h)
      case $1 in
        assert.h | ctype.h | errno.h | float.h | limits.h | math.h | stddef.h | stdint.h | \
          stdio.h | stdlib.h | string.h | time.h | wchar.h) ;;
        *) echo os ;;
      esac
      ;;
  esac
}

# The unit a file of the repository belongs to, into `unit_result`: a core folder,
# "ui/<folder>", "ui", cli, app, tests, bench/window, bench or fuzz; empty for anything else.
unit_of() {
  local path=$1 rest
  unit_result=
  case $path in
    src/ui/*/*) rest=${path#src/ui/}; unit_result=ui/${rest%%/*} ;;
    src/ui/*) unit_result=ui ;;
    src/*/*) rest=${path#src/}; unit_result=${rest%%/*} ;;
    bench/window/*) unit_result=bench/window ;;
    tests/* | bench/* | fuzz/*) unit_result=${path%%/*} ;;
  esac
}

failures=0
report() {
  echo "$1:$2: $3" >&2
  failures=$((failures + 1))
}

while IFS= read -r file; do
  unit_of "$file"
  unit=$unit_result
  [ -n "$unit" ] || continue
  line_number=0
  while IFS= read -r line; do
    line_number=$((line_number + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+) ]] || continue
    delimiter=${BASH_REMATCH[1]}
    target=${BASH_REMATCH[2]}
    if [ "$delimiter" = "<" ]; then
      # Qt's headers: <QString>, <QtCore/…>.
      if [[ $target =~ ^(Q[A-Z]|Qt) ]]; then
        case $unit in
          ui | ui/* | app | tests | bench/window) ;;
          *) report "$file" "$line_number" "only the window and its tests include Qt: <$target>" ;;
        esac
        continue
      fi
      case $target in
        */* | *.h | *.hpp) library=$(library_of "$target") ;;
        *) library= ;;
      esac
      [ -n "$library" ] || continue
      permitted=0
      set -f
      for pattern in ${library_files[$library]}; do
        # shellcheck disable=SC2053 # the pattern is a glob
        [[ $file == $pattern ]] && permitted=1
      done
      set +f
      if ((!permitted)); then
        if [ "$library" = os ]; then
          report "$file" "$line_number" "a header of the operating system outside the platform files: <$target>"
        else
          report "$file" "$line_number" "<$target> only in the files that $0 lists for it: $(set -f; echo ${library_files[$library]})"
        fi
      fi
      continue
    fi
    # A quoted include is looked for beside the including file, then under src/ and tests/ (the
    # include folders of the targets).
    folder_of_file=${file%/*}
    if [ -e "$folder_of_file/$target" ]; then
      resolved=$folder_of_file/$target
      [[ $target != *..* ]] || resolved=$(realpath -m --relative-to=. "$resolved")
    elif [ -e "src/$target" ]; then
      resolved=src/$target
    elif [ -e "tests/$target" ]; then
      resolved=tests/$target
    else
      # A generated header (the version) or a moc file: nothing to check.
      continue
    fi
    unit_of "$resolved"
    target_unit=$unit_result
    [ -n "$target_unit" ] && [ "$target_unit" != "$unit" ] || continue
    [ "$unit" = tests ] && continue
    if [ -z "${allowed[$unit]:-}" ]; then
      report "$file" "$line_number" "the folder $unit is not in the table of $0: \"$target\""
      continue
    fi
    permitted_units=" ${allowed[$unit]} "
    if [[ ${permitted_units//[[:space:]]/ } != *" $target_unit "* ]]; then
      report "$file" "$line_number" "$unit may include only $(echo ${allowed[$unit]}): \"$target\""
    fi
  done <"$file"
done < <(git ls-files --cached --others --exclude-standard -- 'src/*' 'tests/*' 'bench/*' 'fuzz/*' |
  grep -E '\.(cpp|hpp|h)$' | sort)

if ((failures)); then
  echo "Includes that break the rules: $failures" >&2
  exit 1
fi
echo "Includes follow the layers."
