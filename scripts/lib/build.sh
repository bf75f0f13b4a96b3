# Configuring the build folder for scripts/run and scripts/test. Sourced, not run.

# forget_moved_build DIR: a build folder configured for another place (a
# checkout copied with `cp -a`, or moved) makes CMake stop with its
# cache-path error. Its cache and CMake's own files go, so that the folder
# is configured afresh for this checkout; the compiled files stay for ninja
# and ccache to use. Run from the checkout's top folder.
forget_moved_build() {
  local dir=$1
  local cache=$dir/CMakeCache.txt
  [ -f "$cache" ] || return 0
  local home cachedir here there
  home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
  cachedir=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")
  here=$(pwd -P)
  there=$(cd "$dir" && pwd -P)
  if { [ "$home" = "$here" ] || [ "$home" = "$(pwd)" ]; } &&
     { [ "$cachedir" = "$there" ] || [ "$cachedir" = "$(cd "$dir" && pwd)" ]; }; then
    return 0
  fi
  echo "${0##*/}: $dir was configured for ${home:-another checkout}; configuring it again for this one" >&2
  rm -rf "$cache" "$dir/CMakeFiles"
}

# configure_build DIR: configures DIR with Ninja for an optimised build with
# debug information, recovering a folder configured elsewhere.
configure_build() {
  forget_moved_build "$1"
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}
