#!/usr/bin/env bash
# Completes command lines with the program's bash completion, once on its own and once on top of
# the bash-completion package when that is installed, and compares the candidates.
set -uo pipefail
completion=$1
library=${2:-}

if [[ ${3:-} != --run ]]; then
    status=0
    bash "$0" "$completion" '' --run || status=1
    if [[ -n $library && -r $library ]]; then
        bash "$0" "$completion" "$library" --run || status=1
    fi
    exit $status
fi

if [[ -n $library ]]; then
    # shellcheck disable=SC1090
    source "$library"
fi
# shellcheck disable=SC1090
source "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir 'photos dir' parts
touch names.txt notes.txt

# The candidates for the last of the given words, sorted and joined by "|".
candidates()
{
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _vuvavir
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|'
}

failures=0
expect()
{
    local want=$1
    shift
    local got
    got=$(candidates "$@")
    if [[ $got != "$want" ]]; then
        echo "${library:+(with bash-completion) }'$*': want '$want', got '$got'" >&2
        failures=$((failures + 1))
    fi
}

expect 'apply|check|history|list|open|preview|resume|undo' vuvavir ''
expect 'preview' vuvavir pr
expect '--help|--version|-h' vuvavir -
expect '--dry-run|--keep-extension|--literal|--only|--order|--pairs|--reorder|--reverse' vuvavir apply --
expect '--dry-run' vuvavir apply parts names.txt --d
expect '--keep-extension|--literal|--only|--order|--pairs|--reorder|--reverse' vuvavir check photos -
expect '--keep-extension|--literal|--only|--order|--pairs|--reverse' vuvavir preview -
expect '--literal|--only|--order|--reverse' vuvavir list -
expect '' vuvavir undo -
expect '' vuvavir history -
expect 'literal|locale' vuvavir list --order l
expect 'literal|locale|modified|numeric|size' vuvavir apply parts --order ''
expect '' vuvavir apply --only ''
expect 'parts|photos dir' vuvavir apply --only '*.flac' ''
expect 'parts|photos dir' vuvavir apply ''
expect 'photos dir' vuvavir preview --literal ph
expect 'names.txt|notes.txt|parts|photos dir' vuvavir apply parts ''
expect 'names.txt|notes.txt|parts|photos dir' vuvavir apply --order size parts ''
expect 'names.txt' vuvavir apply --reorder parts na
expect '' vuvavir apply parts names.txt ''
expect 'names.txt|notes.txt|parts|photos dir' vuvavir check parts --pairs ''
expect '' vuvavir check parts --pairs names.txt ''
expect 'parts|photos dir' vuvavir check --pairs names.txt ''
expect 'parts|photos dir' vuvavir list ''
expect '' vuvavir list parts ''
expect 'parts|photos dir' vuvavir undo ''
expect 'parts|photos dir' vuvavir history ''
expect '' vuvavir history parts ''
expect '' vuvavir resume parts ''
expect 'names.txt|notes.txt|parts|photos dir' vuvavir open ''
expect 'parts' vuvavir open names.txt pa
expect '' vuvavir open names.txt parts ''
expect '' vuvavir frobnicate ''
exit $((failures > 0))
