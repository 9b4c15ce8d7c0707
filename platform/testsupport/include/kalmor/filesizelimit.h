// A full disk for a test: while a FileSizeLimit lives, no file of the
// process grows beyond the given size; a write past it fails (EFBIG) after
// the bytes that fit, as on a disk that fills up.
#pragma once

#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Without this the process would be killed instead of told.
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit cut = old_;
        cut.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &cut);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t previous_;
};
