// The run driver: one least-squares adjustment for the main program, in
// three calls loaded by name at run time (dlopen of libkalmor-sorel.so, dlsym of
// the names below).
//
//   classic export   here                            result
//   _start@4         int  sorel_start(char* path)    0, or -1 ... -4
//   _go@4            int  sorel_go(int method)       0, -3 or -9
//   _stop@0          void sorel_stop(void)
//
// sorel_start reads the run input file into a new network model (listing
// <base>.out opened beside it), sorel_go runs one method on it (0 solution,
// 1 with statistics, -2 error propagation, -1 L1 norm, 7 and 8 by
// Gauss-Jordan), sorel_stop releases it and so completes the listing. Start
// failures are written to the standard output; everything else reaches the
// user through the message sink (Feedback) and the listing.
//
// Beyond the classic contract: a path is taken at any length the file system
// takes (a listing name it refuses fails the start with -2, its reason said
// through the sink, as any listing that cannot be opened); a start while a
// run is held first releases that run (its listing is completed); go with no
// run held returns -3 without doing anything; stop with nothing held does
// nothing. A run whose listing or other files could not be written whole
// (a full disk) fails: start with its stage's code, go with -3, after
// "Program stops in <stage>: cannot write <file>: <reason>" through the sink;
// a listing whose close fails at stop says so the same way.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) int sorel_start(char* path);
__attribute__((visibility("default"))) int sorel_go(int method);
__attribute__((visibility("default"))) void sorel_stop(void);

#ifdef __cplusplus
}
#endif

// The function types, for the caller's dlsym.
typedef int (*sorel_start_fn)(char*);
typedef int (*sorel_go_fn)(int);
typedef void (*sorel_stop_fn)(void);
