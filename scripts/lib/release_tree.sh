# release_tree.sh (sourced): the Release tree a package is made from.
# The run command's tree (scripts/run.sh) is configured as the package's is
# (Release, no tests, no benchmarks); when it is, the package reuses it
# rather than compiling the whole suite a second time.

# The options every package tree is configured with (build.sh's arguments).
release_options=(-DCMAKE_BUILD_TYPE=Release -DKALMOR_TESTS=OFF -DKALMOR_BENCH=OFF)

# cache_value CACHE NAME: the value NAME has in a CMakeCache.txt, empty when
# it is not set there.
cache_value() {
  sed -n "/^$2:[A-Z]*=/{s///p;q;}" "$1"
}

# release_tree_matches DIR SOURCE: true when DIR is a tree of SOURCE
# configured with the package's options and nothing that changes the
# binaries (sanitizers, fuzzing, another compiler than the default).
release_tree_matches() {
  local cache=$1/CMakeCache.txt source=$2
  [ -f "$cache" ] || return 1
  [ "$(cache_value "$cache" CMAKE_HOME_DIRECTORY)" = "$source" ] || return 1
  [ "$(cache_value "$cache" CMAKE_BUILD_TYPE)" = Release ] || return 1
  [ "$(cache_value "$cache" KALMOR_TESTS)" = OFF ] || return 1
  [ "$(cache_value "$cache" KALMOR_BENCH)" = OFF ] || return 1
  case "$(cache_value "$cache" KALMOR_SANITIZE)" in ""|OFF) ;; *) return 1 ;; esac
  case "$(cache_value "$cache" KALMOR_FUZZ)" in ""|OFF) ;; *) return 1 ;; esac
  case "$(cache_value "$cache" CMAKE_CXX_COMPILER)" in
    ""|/usr/bin/c++|/usr/bin/g++*) ;;
    *) return 1 ;;
  esac
}
