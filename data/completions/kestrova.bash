# bash completion for kestrova
_kestrova()
{
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD-1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi

    if [[ $prev == --machine ]]; then
        # A folder, or the name of a prefix that "kestrova machines" lists (its sixth field).
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        local names
        names=$(command kestrova machines 2>/dev/null | cut -f6 | grep -v '^$')
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -W "$names" -- "$cur"))
        return
    fi

    # The command is the first word after the options.
    local i command="" sub=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --machine) ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then command=${words[i]}; elif [[ -z $sub ]]; then sub=${words[i]}; fi
                ;;
        esac
    done

    case $command in
        "")
            COMPREPLY=($(compgen -W "--machine --help --version main machines clean snapshot undo regedit startup sample-machine" -- "$cur"))
            ;;
        machines) COMPREPLY=($(compgen -W "--json" -- "$cur")) ;;
        clean)
            COMPREPLY=($(compgen -W "--dry-run --remove-uncertain --no-dll --no-ocx --no-fonts --slow --no-menu-entries --no-progids --no-uninstall-entries --no-startup-entries --json --exit-code --help" -- "$cur"))
            ;;
        snapshot)
            case $sub in
                "") COMPREPLY=($(compgen -W "start finish cancel list --help" -- "$cur")) ;;
                start) [[ $prev == --scope ]] && COMPREPLY=($(compgen -W "windows drive all" -- "$cur")) ||
                    COMPREPLY=($(compgen -W "--scope --no-registry" -- "$cur")) ;;
                finish) COMPREPLY=($(compgen -W "--save --json --exit-code" -- "$cur")) ;;
                list) COMPREPLY=($(compgen -W "--json" -- "$cur")) ;;
            esac
            ;;
        undo)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -W "--list --json" -- "$cur") $(compgen -f -- "$cur"))
            ;;
        regedit)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -W "/E /S" -- "$cur") $(compgen -f -- "$cur"))
            ;;
        startup)
            case $sub in
                "") COMPREPLY=($(compgen -W "list delete set --help" -- "$cur")) ;;
                list) COMPREPLY=($(compgen -W "--json" -- "$cur")) ;;
                delete | set) COMPREPLY=($(compgen -W 'HKLM\\Run HKLM\\RunServices HKCU\\Run HKCU\\RunServices' -- "$cur")) ;;
            esac
            ;;
        sample-machine)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -d -- "$cur"))
            ;;
    esac
}
complete -F _kestrova kestrova
