# web_env.sh -- sourced by the browser build's scripts: what Debian's Emscripten needs to run here
# Emscripten's JavaScript optimizer needs its acorn module, which Debian keeps in /usr/share/nodejs;
# a node installed from elsewhere does not look there.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
