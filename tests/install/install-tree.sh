#!/usr/bin/env bash
# Installs the build into a DESTDIR and checks the tree: the program runs from there, every file an
# installation promises is present, the menu entry and the AppStream metadata are valid, the
# manual page renders and the bash completion loads and completes. A check whose tool is not
# installed is skipped with a message; the whole test is reported skipped (77) only if the
# program itself could not be checked.
set -uo pipefail

build=${1:?usage: install-tree.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
destdir=$work/root
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
skip() { echo "SKIPPED: $*" >&2; }

if ! DESTDIR=$destdir cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi
usr=$destdir/usr
program=$usr/bin/kestrova

for file in \
  bin/kestrova \
  share/applications/io.github.kestrova.Kestrova.desktop \
  share/metainfo/io.github.kestrova.Kestrova.metainfo.xml \
  share/icons/hicolor/scalable/apps/kestrova.svg \
  share/man/man1/kestrova.1 \
  share/bash-completion/completions/kestrova \
  share/zsh/vendor-completions/_kestrova \
  share/fish/vendor_completions.d/kestrova.fish \
  share/doc/kestrova/Readme.txt; do
  [[ -s $usr/$file ]] || fail "$file is not installed"
done
[[ -x $program ]] || fail "bin/kestrova is not executable"

# The installed program runs on its own: its version, and a preview on a fresh sample machine.
version=$(env -i HOME="$work/home" PATH=/usr/bin:/bin "$program" --version) || fail "--version failed"
[[ $version =~ ^kestrova\ [0-9]+\.[0-9]+ ]] || fail "--version printed '$version'"
env -i HOME="$work/home" PATH=/usr/bin:/bin "$program" sample-machine "$work/machine" >/dev/null ||
  fail "sample-machine failed"
preview=$(env -i HOME="$work/home" PATH=/usr/bin:/bin "$program" --machine "$work/machine" clean --dry-run) ||
  fail "the preview failed"
grep -q '^would remove ' <<<"$preview" || fail "the preview on the sample machine listed no removal"
grep -q 'would be removed from the Registry. Nothing was changed.' <<<"$preview" ||
  fail "the preview printed no summary"

# The icon is an SVG document.
grep -q '<svg ' "$usr/share/icons/hicolor/scalable/apps/kestrova.svg" || fail "the icon is not an SVG"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/io.github.kestrova.Kestrova.desktop" ||
    fail "the .desktop entry is not valid"
  grep -q '^Exec=kestrova$' "$usr/share/applications/io.github.kestrova.Kestrova.desktop" ||
    fail "the .desktop entry does not start kestrova"
else
  skip "desktop-file-validate is not installed (package desktop-file-utils)"
fi

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$usr/share/metainfo/io.github.kestrova.Kestrova.metainfo.xml" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log" >&2; fail "the AppStream metadata is not valid"; }
  grep -q "<release version=\"${version#kestrova }\"" "$usr/share/metainfo/io.github.kestrova.Kestrova.metainfo.xml" ||
    fail "the AppStream release is not the program's version"
else
  skip "appstreamcli is not installed (package appstream)"
fi

if command -v man >/dev/null && command -v groff >/dev/null; then
  page=$(MANWIDTH=80 man -l "$usr/share/man/man1/kestrova.1" 2>"$work/man.err") || fail "man -l failed"
  [[ -s $work/man.err ]] && { cat "$work/man.err" >&2; fail "the manual page renders with warnings"; }
  # Every command and every section a reader looks for.
  for word in 'EXIT STATUS' 'JSON OUTPUT' FILES machines clean snapshot undo regedit startup sample-machine \
    --machine --json --exit-code --dry-run "${version#kestrova }"; do
    grep -qF -- "$word" <<<"$page" || fail "the manual page does not mention $word"
  done
else
  skip "man or groff is not installed (packages man-db, groff-base)"
fi

# The bash completion loads in a clean shell and completes commands and a subcommand's words.
completion=$(bash --norc --noprofile -c '
  source "$1" || exit 1
  complete -p kestrova >/dev/null || exit 1
  COMP_WORDS=(kestrova --machine /tmp mach); COMP_CWORD=3; _kestrova; echo "${COMPREPLY[*]}"
  COMP_WORDS=(kestrova snapshot start --scope d); COMP_CWORD=4; _kestrova; echo "${COMPREPLY[*]}"
' _ "$usr/share/bash-completion/completions/kestrova") || fail "the bash completion does not load"
[[ $completion == $'machines\ndrive' ]] || fail "the bash completion completed '$completion'"

# --machine completes the names of the prefixes the installed program finds.
mkdir -p "$work/home/.local/share/bottles/bottles/Office Suite"
cp "$work/machine/system.reg" "$work/home/.local/share/bottles/bottles/Office Suite/"
names=$(cd "$work" && env -i HOME="$work/home" PATH="$usr/bin:/usr/bin:/bin" bash --norc --noprofile -c '
  source "$1" || exit 1
  COMP_WORDS=(kestrova --machine Off); COMP_CWORD=2; _kestrova; printf "%s\n" "${COMPREPLY[@]}"
' _ "$usr/share/bash-completion/completions/kestrova")
[[ $names == "Office Suite" ]] || fail "--machine completed '$names', not the bottle's name"

# The other shells load theirs from where they were installed, where the shells are installed.
if command -v zsh >/dev/null; then
  zsh -n "$usr/share/zsh/vendor-completions/_kestrova" || fail "the zsh completion does not parse"
  registered=$(HOME="$work/home" zsh -f -c 'fpath=("$1" $fpath); autoload -U compinit; compinit -u -d "$2"; print -r -- ${_comps[kestrova]}' \
    _ "$usr/share/zsh/vendor-completions" "$work/zcompdump")
  [[ $registered == _kestrova ]] || fail "zsh does not take the completion for kestrova ('$registered')"
else
  skip "zsh is not installed"
fi
if command -v fish >/dev/null; then
  offered=$(HOME="$work/home" fish --no-config -c "source '$usr/share/fish/vendor_completions.d/kestrova.fish'; complete -C'kestrova snapshot f'" | cut -f1)
  [[ $offered == finish ]] || fail "the fish completion completed '$offered'"
else
  skip "fish is not installed"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the installed tree is complete and works"
