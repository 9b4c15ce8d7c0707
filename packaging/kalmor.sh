#!/bin/sh
# Starts the suite's main program from the program folder beside this
# starter (../lib/kalmor), wherever the installation was put.
here=$(dirname "$(readlink -f "$0")")

# The C library backs the large blocks of the adjustment and of the file
# readers with huge pages where the kernel allows them: on machines whose
# first touch of a fresh 4 KB page is dear that halves their time. A setting
# of the user's own for the same tunable stays as it is.
with_hugepages() {
  case ":${GLIBC_TUNABLES:-}:" in
    *:glibc.malloc.hugetlb=*) ;;
    *)
      GLIBC_TUNABLES="${GLIBC_TUNABLES:+${GLIBC_TUNABLES%:}:}glibc.malloc.hugetlb=1"
      export GLIBC_TUNABLES
      ;;
  esac
}

with_hugepages
exec "$here/../lib/kalmor/KalmorDesk" "$@"
