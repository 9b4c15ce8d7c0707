#include "project.h"
#include "runfiles.h"
#include "runnames.h"

#include "formats/textrules.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

project::project(Feedback* pfb, const char* name) : pfb(pfb), filename(name ? name : ""), Pi(4.0 * std::atan(1.0)) {}

int project::projectalloc(int nsta, int ntar, int ndist, int ndifh, int ndir1, int ndir2, int ncam,
                          int nimag)
{
    older_layout = true;
    // The older layout keeps the project's own name: its engine derives the
    // connection files from it later.
    const std::string own = filename;
    const int code = projectalloc(nsta, ntar, ndist, ndifh, ndir1, ndir2, 0, 0, ncam, nimag, 0, 0);
    filename = own;
    // Cameras and images are -7 and -8 in the older numbering.
    return code == -9 || code == -10 ? code + 2 : code;
}

int project::projectalloc(int nsta, int ntar, int ndist, int ndifh, int ndir1, int ndir2,
                          int ntie, int npair, int ncam, int nimag, int naz, int ngps)
{
    filename = runname(filename.c_str(), ".out");
    if ((fout = open_run_output(filename.c_str())) == nullptr) {
        const int error = errno;
        pfb->feedback(("projectalloc: Cannot open " + filename + " file").c_str());
        // The sentence the user's box shows: which file, and the system's why
        // (a name over the file system's length among them).
        output_refused(filename.c_str(), "projectalloc", error);
        return -3;
    }
    // A long listing in 4 KB writes spent more in the calls than in the
    // bytes; the buffer outlives the stream (closed in the destructor).
    if (!foutbuf_) {
        foutbuf_.reset(new char[foutbufsize]);
        std::setvbuf(fout, foutbuf_.get(), _IOFBF, foutbufsize);
    }
    // The system names folders in UTF-8; the listing, like every file of the
    // suite, holds one byte a character.
    std::fprintf(fout, "\n\nFile: %s\n", textrules::latin1FromUtf8(filename).c_str());

    maxsta = nsta > 0 ? nsta : 0;
    maxtar = ntar > 0 ? ntar : 0;
    maxdist = ndist > 0 ? ndist : 0;
    maxdifh = ndifh > 0 ? ndifh : 0;
    maxdir1 = ndir1 > 0 ? ndir1 : 0;
    maxdir2 = ndir2 > 0 ? ndir2 : 0;
    maxtie = ntie > 0 ? ntie : 0;
    maxpair = npair > 0 ? npair : 0;
    maxcam = ncam > 0 ? ncam : 0;
    maximag = nimag > 0 ? nimag : 0;
    maxaz = naz > 0 ? naz : 0;
    maxgps = ngps > 0 ? ngps : 0;

    if (maxsta && !(sta = zeroalloc<edit_sta>(maxsta)))
        return -1;
    if (maxtar && !(tar = zeroalloc<edit_tar>(maxtar)))
        return -2;
    if (maxdist && !(alldist = zeroalloc<edit_mes>(maxdist)))
        return -3;
    if (maxdifh && !(alldifh = zeroalloc<edit_mes>(maxdifh)))
        return -4;
    if (maxdir1 && !(alldir1 = zeroalloc<edit_mes>(maxdir1)))
        return -5;
    if (maxdir2 && !(alldir2 = zeroalloc<edit_mes>(maxdir2)))
        return -6;
    if (maxtie) {
        if (!(tie = zeroalloc<edit_tie>(maxtie)))
            return -7;
        for (int i = 0; i < maxtie; ++i)
            if (maxsta && !(tie[i].ista = zeroalloc<int>(maxsta)))
                return -7;
    }
    if (maxpair && !(pair = zeroalloc<edit_pair>(maxpair)))
        return -8;
    if (maxcam && !(cam = zeroalloc<edit_camera>(maxcam)))
        return -9;
    if (maximag && !(imag = new (std::nothrow) edit_image[static_cast<std::size_t>(maximag)]()))
        return -10;
    if (maxaz && !(allaz = zeroalloc<edit_mes>(maxaz)))
        return -11;
    if (maxgps) {
        flag_gps = 1;
        if (!(allgps = zeroalloc<edit_gps>(maxgps)))
            return -12;
    }
    return 0;
}

project::~project()
{
    if (runresults)
        freerun(runresults);
    zerofree(sta);
    zerofree(tar);
    zerofree(alldist);
    zerofree(alldifh);
    zerofree(alldir1);
    zerofree(alldir2);
    zerofree(allaz);
    zerofree(allgps);
    if (lumps) {
        for (int i = 0; i < maxlump; ++i) {
            edit_lump& l = lumps[i];
            if (l.nepoch > 0) {
                for (void* p : {(void*)l.epoch, (void*)l.d, (void*)l.m, (void*)l.t1, (void*)l.t2,
                                (void*)l.t3, (void*)l.r1, (void*)l.r2, (void*)l.r3})
                    zerofree(p);
            }
        }
        zerofree(lumps);
    }
    if (tie) {
        for (int i = 0; i < maxtie; ++i)
            zerofree(tie[i].ista);
        zerofree(tie);
    }
    zerofree(pair);
    zerofree(cam);
    delete[] imag;
    // The listing is whole only once its last bytes are closed in.
    if (fout)
        close_output(fout, runname(filename.c_str(), ".out").c_str(), "close");
}

FILE* project::open_report(const char* name, std::string* path) const
{
    const std::string full = beside_listing(filename.c_str(), name);
    if (path)
        *path = full;
    return open_run_output(full.c_str());
}

std::string project::run_folder() const
{
    return beside_listing(filename.c_str(), "");
}

void project::write_failure(const char* file, const char* stage, const std::string& reason)
{
    // Said once: the later stages of a failed run find the same stream.
    if (write_failed_)
        return;
    write_failed_ = true;
    pfb->feedback(("Program stops in " + std::string(stage) + ": cannot write " + file + ": " + reason).c_str());
}

void project::output_refused(const char* file, const char* stage, int error)
{
    write_failure(file, stage, run_output_refusal(file, error));
}

bool project::listing_written(const char* stage)
{
    // The older layout keeps the project's own name in filename.
    return output_written(fout, runname(filename.c_str(), ".out").c_str(), stage);
}

bool project::output_written(FILE* f, const char* file, const char* stage)
{
    std::string reason;
    if (run_output_written(f, &reason))
        return true;
    write_failure(file, stage, reason);
    return false;
}

bool project::close_output(FILE* f, const char* file, const char* stage)
{
    std::string reason;
    const bool ok = output_written(f, file, stage);
    if (close_run_output(f, &reason) || !ok)
        return ok;
    write_failure(file, stage, reason);
    return false;
}
