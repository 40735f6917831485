# Bash completion of vuvavir: the commands, the options of each with the values of --order, a
# folder and then a names file as the arguments of preview, check and apply (a folder only once
# --pairs names the file of pairs), a folder for list, resume, undo and history, and up to two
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
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion -n =: || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=''
        ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi

    # The value of an option that takes one.
    case $prev in
        --order)
            mapfile -t COMPREPLY < <(compgen -W 'numeric literal locale modified size' -- "$cur")
            return 0
            ;;
        --pairs)
            _vuvavir_paths -f
            return 0
            ;;
        --only) return 0 ;; # a pattern of the user's own
    esac

    local command='' operands=0 pairs='' i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --pairs) pairs=1 && ((i++)) ;;
            --order | --only) ((i++)) ;;
            -*) ;;
            *) if [[ -z $command ]]; then command=${words[i]}; else ((operands++)); fi ;;
        esac
    done

    local ordering='--literal --order --reverse --only' options
    case $command in
        '') options='-h --help --version' ;;
        list) options=$ordering ;;
        preview) options="$ordering --keep-extension --pairs" ;;
        check) options="$ordering --keep-extension --pairs --reorder" ;;
        apply) options="$ordering --keep-extension --pairs --reorder -n --dry-run" ;;
        resume | undo | history | open) options='' ;;
        *) return ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi

    case $command in
        '') mapfile -t COMPREPLY < <(compgen -W 'list preview check apply resume undo history open' -- "$cur") ;;
        preview | check | apply)
            if ((operands == 0)); then
                _vuvavir_paths -d
            elif ((operands == 1)) && [[ -z $pairs ]]; then
                _vuvavir_paths -f
            fi
            ;;
        list | resume | undo | history) ((operands == 0)) && _vuvavir_paths -d ;;
        open) ((operands < 2)) && _vuvavir_paths -f ;;
    esac
    return 0
}

complete -F _vuvavir vuvavir
