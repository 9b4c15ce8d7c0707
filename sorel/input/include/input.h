// The run-input reader: fills a sized project from the run's input file
// (.INP) and the parameter file (.PAR) beside it.
//
// Use, in this order: construct on a project whose filename still holds the
// input path; get_size(); the caller sizes the project with projectalloc
// (counts 1-7, then 10, then 8, 9, then 11, 12); get_edit(); modif_edit();
// destroy. Every call returns 0, or a negative value after reporting why,
// naming the file and the line, through the project's message sink.
// docs/input-file.md describes the files as read and the codes given.
#pragma once

#include "runinput.h"

#include <memory>
#include <string>
#include <vector>

class project;

namespace runinput {
// The parameter file that belongs to an input file (<base>.PAR, or .par
// when only that exists).
std::string parFilePath(const std::string& inputPath);
} // namespace runinput

class input {
public:
    // The twelve counts left by get_size, first of the integer members and in
    // this order.
    int nsta = 0;    // stations
    int ntar = 0;    // targets
    int ndist = 0;   // distances
    int ndifh = 0;   // height differences
    int ndir1 = 0;   // horizontal directions
    int ndir2 = 0;   // vertical directions
    int ntie = 0;    // ties
    int ncam = 0;    // cameras
    int nimag = 0;   // images
    int npair = 0;   // point pairs
    int naz = 0;     // azimuths
    int ngps = 0;    // GPS baselines

    explicit input(project* p);
    ~input();
    input(const input&) = delete;
    input& operator=(const input&) = delete;

    int get_size();     // reads both files: -1 when either is malformed
    int get_edit();     // the records and the run settings: -1 on a size mismatch
    int modif_edit();   // fixed coordinates, datum flags and ties: -1 on failure

    // The input path as given, kept because projectalloc rewrites the
    // project's filename into the listing name.
    const std::string& inputpath() const { return path_; }

private:
    struct TiePlan {
        std::string id;
        bool offset = false, scale = false;
        std::vector<int> stations;   // indexes into the station table
    };

    // The distances, height differences and directions, read straight into
    // tables of the project's layout and handed to it by get_edit.
    class Sights;

    void report(const std::string& message);
    bool ready(const char* call);
    bool settled();
    void planTies();

    project* p_;
    std::string path_;
    bool read_ = false;
    runinput::InputFile inp_;   // without the sights, which are in sights_
    std::unique_ptr<Sights> sights_;
    runinput::ParFile par_;
    std::vector<TiePlan> ties_;
};
