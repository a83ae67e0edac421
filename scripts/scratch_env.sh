# scratch_env.sh -- sourced by the scripts that run the game or its tests: a throw-away folder in
# $scratch (removed on exit) with a private HOME and XDG folders in it, so no run ever touches a
# real user's save file, and silent audio with Mesa's software renderer.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home"
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1
