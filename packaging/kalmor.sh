#!/bin/sh
# Starts the suite's main program from the program folder beside this
# starter (../lib/kalmor), wherever the installation was put.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/kalmor/KalmorDesk" "$@"
