# Sourced by the scripts: puts the project's own Node.js first in PATH when scripts/setup installed
# one (a machine whose Node.js is older than 20 or missing, as on Debian 12), and tells npm where
# that Node's headers are, so native packages build for it without downloading them. The ctest
# tests find the same folder first in PATH (cmake/ClientTargets.cmake).
#   . scripts/node-env.sh        # from the project's root
project_node_bin="$PWD/scripts/node-runtime/node_modules/.bin"
if [ -x "$project_node_bin/node" ]; then
  case ":$PATH:" in
    *":$project_node_bin:"*) ;;
    *) export PATH="$project_node_bin:$PATH" ;;
  esac
  project_node_home=$(dirname "$(dirname "$(readlink -f "$project_node_bin/node")")")
  export npm_config_nodedir="$project_node_home"
  # The project's npm would read its global settings beside its own Node; the machine's (a proxy,
  # a company CA) are where the system's npm keeps them.
  if [ -z "${npm_config_globalconfig:-}" ] && [ -f /etc/npmrc ]; then
    export npm_config_globalconfig=/etc/npmrc
  fi
fi
