// Names that programs derive from a run's input path: the listing
// "<base>.out", the connection file "<base>.con", the parameter file
// "<base>.PAR" and the like. Every program of the suite derives them here,
// so they all agree on where a run's files go.
//
// <base> is the path up to the first "." after its last separator ("/" or
// "\"): "a.b.inp" gives "a", while a dot in a folder name stays part of the
// folder ("old.data/net.inp" gives "old.data/net").
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Length of <base>: the position of that ".", or the length of the path.
std::size_t runbase_length(const char* path);

// <base> followed by ext (given with its dot, e.g. ".out").
std::string runname(const char* path, const char* ext);

// The same into out[size], NUL included; false, with out untouched, when it
// does not fit.
bool runname(const char* path, const char* ext, char* out, std::size_t size);

// The one of `inputs` that writing `output` would replace: the same name in
// any letter case (a survey folder may sit on a case-insensitive disk) or
// the same file under another name (a link). Empty when `output` is a file
// of its own. Every program that derives an output name from an input asks
// this before it writes anything.
std::string replacedInput(const std::string& output, const std::vector<std::string>& inputs);

// The message a program gives when it refuses such an output, in the run
// driver's words: "the <what> <output> would replace <input>, which the run
// reads".
std::string replacesInputMessage(const std::string& what, const std::string& output, const std::string& input);
