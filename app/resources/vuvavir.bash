# Bash completion of vuvavir: the commands, the options of each, a folder and then a names file
# as the arguments of preview, check and apply, a folder for list, resume and undo, and up to two
# paths, in either order, for open.

# Puts the paths that begin with the current word into COMPREPLY: folders only with -d, files and
# folders otherwise, so that the way to a file can be walked.
_vuvavir_paths()
{
    if declare -F _filedir >/dev/null; then
        if [[ $1 == -d ]]; then _filedir -d; else _filedir; fi
        return
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen "$1" -- "$cur")
}

_vuvavir()
{
    local cur words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion -n =: || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi

    local command= operands=0 i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -*) ;;
            *) if [[ -z $command ]]; then command=${words[i]}; else ((operands++)); fi ;;
        esac
    done

    local options
    case $command in
        '') options='-h --help --version' ;;
        list | preview) options='--literal' ;;
        check | apply) options='--literal --reorder' ;;
        resume | undo | open) options='' ;;
        *) return ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi

    case $command in
        '') mapfile -t COMPREPLY < <(compgen -W 'list preview check apply resume undo open' -- "$cur") ;;
        preview | check | apply)
            if ((operands == 0)); then
                _vuvavir_paths -d
            elif ((operands == 1)); then
                _vuvavir_paths -f
            fi
            ;;
        list | resume | undo) ((operands == 0)) && _vuvavir_paths -d ;;
        open) ((operands < 2)) && _vuvavir_paths -f ;;
    esac
    return 0
}

complete -F _vuvavir vuvavir
