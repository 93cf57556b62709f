# The game's command line for scripts/run: the player's own arguments, plus the defaults the script adds
# only where the player gave none of their own (the data folder, and without a display a headless run: the
# autopilot playing a level, or ten seconds of the scene asked for). Sourced; sets GAME_ARGS and
# GAME_ARGS_NOTE (what was added, for a line on stderr).

# True when the option `$1` is among the remaining arguments, as "--name" or "--name=value".
given() {
  local name=$1 arg
  shift
  for arg in "$@"; do
    [[ $arg == "$name" || $arg == "$name="* ]] && return 0
  done
  return 1
}

# game_args HAS_DISPLAY(yes|no) ARGS...
game_args() {
  local display=$1
  shift
  GAME_ARGS=()
  GAME_ARGS_NOTE=""
  given --data "$@" || GAME_ARGS+=(--data data)
  if [ "$display" = no ] && ! given --screenshot "$@"; then
    given --headless "$@" || GAME_ARGS+=(--headless)
    if ! given --scene "$@" && ! given --automation "$@" && ! given --replay "$@"; then
      # Nothing to watch: the autopilot plays a level instead, and its log says what it does.
      GAME_ARGS+=(--scene game)
      given --autoplay "$@" || GAME_ARGS+=(--autoplay)
      given --level "$@" || GAME_ARGS+=(--level 2)
      given --seconds "$@" || given --frames "$@" || GAME_ARGS+=(--seconds 900)
      GAME_ARGS_NOTE="no display found, the autopilot plays the level headless (its moves are logged)"
    elif ! given --seconds "$@" && ! given --frames "$@" && ! given --automation "$@"; then
      GAME_ARGS+=(--seconds 10)
      GAME_ARGS_NOTE="no display found, running headless for 10 seconds of game time"
    else
      GAME_ARGS_NOTE="no display found, running headless"
    fi
  fi
  GAME_ARGS+=("$@")
}
