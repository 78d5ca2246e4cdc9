# fish completion for kestrova
set -l commands main machines clean snapshot undo regedit startup sample-machine

complete -c kestrova -f
complete -c kestrova -n "not __fish_seen_subcommand_from $commands" -l machine -r -a '(__fish_complete_directories)' -d 'Wine prefix folder or listed name'
complete -c kestrova -n "not __fish_seen_subcommand_from $commands" -l help -d 'Show the usage'
complete -c kestrova -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version'
complete -c kestrova -n "not __fish_seen_subcommand_from $commands" -a main -d 'Open the windows as started by the launcher'
complete -c kestrova -n "not __fish_seen_subcommand_from $commands" -a machines -d 'List the Wine prefixes found'
complete -c kestrova -n "not __fish_seen_subcommand_from $commands" -a clean -d 'Clean the registry of dead entries'
complete -c kestrova -n "not __fish_seen_subcommand_from $commands" -a snapshot -d 'Record the file system and report changes'
complete -c kestrova -n "not __fish_seen_subcommand_from $commands" -a undo -d 'Import an undo file back'
complete -c kestrova -n "not __fish_seen_subcommand_from $commands" -a regedit -d 'Export or import a .reg file'
complete -c kestrova -n "not __fish_seen_subcommand_from $commands" -a startup -d 'List or change the programs started at boot'
complete -c kestrova -n "not __fish_seen_subcommand_from $commands" -a sample-machine -d 'Create a sample machine'

complete -c kestrova -n "__fish_seen_subcommand_from machines" -l json -d 'Print JSON'
complete -c kestrova -n "__fish_seen_subcommand_from clean" -l dry-run -d 'Only say what would be removed'
complete -c kestrova -n "__fish_seen_subcommand_from clean" -l remove-uncertain -d 'Answer uncertain questions for removal'
complete -c kestrova -n "__fish_seen_subcommand_from clean" -l no-dll -d 'Do not register DLL files'
complete -c kestrova -n "__fish_seen_subcommand_from clean" -l no-ocx -d 'Do not register OCX files'
complete -c kestrova -n "__fish_seen_subcommand_from clean" -l no-fonts -d 'Do not check the font list'
complete -c kestrova -n "__fish_seen_subcommand_from clean" -l no-menu-entries -d "Leave the desktop's menu entries alone"
complete -c kestrova -n "__fish_seen_subcommand_from clean" -l no-progids -d "Leave document types (ProgIDs) alone"
complete -c kestrova -n "__fish_seen_subcommand_from clean" -l no-uninstall-entries -d "Leave the Add/Remove Programs list alone"
complete -c kestrova -n "__fish_seen_subcommand_from clean" -l no-startup-entries -d "Do not look for dead startup entries"
complete -c kestrova -n "__fish_seen_subcommand_from clean" -l slow -d 'Pause after each DLL'
complete -c kestrova -n "__fish_seen_subcommand_from clean" -l json -d 'Print JSON'
complete -c kestrova -n "__fish_seen_subcommand_from clean" -l exit-code -d 'Exit 3 when something is found'
complete -c kestrova -n "__fish_seen_subcommand_from snapshot; and not __fish_seen_subcommand_from start finish cancel list" -a 'start finish cancel list'
complete -c kestrova -n "__fish_seen_subcommand_from snapshot; and __fish_seen_subcommand_from start" -l scope -x -a 'windows drive all'
complete -c kestrova -n "__fish_seen_subcommand_from snapshot; and __fish_seen_subcommand_from start" -l no-registry -d 'Record the files only'
complete -c kestrova -n "__fish_seen_subcommand_from snapshot; and __fish_seen_subcommand_from finish" -l save -x -d 'File the report under NAME'
complete -c kestrova -n "__fish_seen_subcommand_from snapshot; and __fish_seen_subcommand_from finish list" -l json -d 'Print JSON'
complete -c kestrova -n "__fish_seen_subcommand_from snapshot; and __fish_seen_subcommand_from finish" -l exit-code -d 'Exit 3 when a file changed'
complete -c kestrova -n "__fish_seen_subcommand_from undo" -l list -d 'List the saved undo files'
complete -c kestrova -n "__fish_seen_subcommand_from undo" -l json -d 'Print JSON'
complete -c kestrova -n "__fish_seen_subcommand_from undo regedit" -F
complete -c kestrova -n "__fish_seen_subcommand_from startup; and not __fish_seen_subcommand_from list delete set" -a 'list delete set'
complete -c kestrova -n "__fish_seen_subcommand_from startup; and __fish_seen_subcommand_from list" -l json -d 'Print JSON'
complete -c kestrova -n "__fish_seen_subcommand_from sample-machine" -a '(__fish_complete_directories)'
