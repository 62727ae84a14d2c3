#!/usr/bin/env bash
# Checks that no include runs up the layers of the core and that the core never includes Qt.
# Lists every offending include as file:line and fails when there is one.
#
#   base        includes only base
#   analysis    base, analysis
#   generation  base, analysis, generation
#   checking    base, analysis, checking
#   importing   base, analysis, importing
#   validation  base, analysis, generation, checking, validation
#   wheels      base, analysis, wheels
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [base]="base"
  [analysis]="base analysis"
  [generation]="base analysis generation"
  [checking]="base analysis checking"
  [importing]="base analysis importing"
  [validation]="base analysis generation checking validation"
  [wheels]="base analysis wheels"
)

failures=0
report() {
  echo "$1:$2: $3" >&2
  failures=$((failures + 1))
}

for layer in "${!allowed[@]}"; do
  [ -d "src/$layer" ] || continue
  while IFS= read -r file; do
    line_number=0
    while IFS= read -r line; do
      line_number=$((line_number + 1))
      [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+) ]] || continue
      delimiter=${BASH_REMATCH[1]}
      target=${BASH_REMATCH[2]}
      if [ "$delimiter" = "<" ]; then
        # Qt's headers: <QString>, <QtCore/…>.
        if [[ $target =~ ^(Q[A-Z]|Qt) ]]; then
          report "$file" "$line_number" "a core file includes Qt: <$target>"
        fi
        continue
      fi
      # A quoted include names its folder under src/ ("analysis/stats.hpp"); a bare name or a
      # relative path is resolved from the including file's folder.
      if [[ $target != */* || $target == .* ]]; then
        resolved=$(realpath -m --relative-to=src "$(dirname "$file")/$target")
      else
        resolved=$target
      fi
      folder=${resolved%%/*}
      [ "$folder" = "$resolved" ] && folder=$layer
      if [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
        report "$file" "$line_number" "src/$layer may include only ${allowed[$layer]}: \"$target\""
      fi
    done <"$file"
  done < <(find "src/$layer" -type f \( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' \) | sort)
done

if ((failures)); then
  echo "Includes that run up the layers: $failures" >&2
  exit 1
fi
echo "Includes follow the layers."
