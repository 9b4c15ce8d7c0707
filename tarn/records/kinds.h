// The observation kinds that have a row of their own, described once: the
// engine and the solver keep their arrays, everything else a kind needs
// (its code, how its values are read, its words in messages and listings,
// its fields in the statistics block and in the result record) is here.
#pragma once

#include "formats/listing.h"
#include "tarnrecords.h"

#include <string_view>

// The position of a kind in `obskinds`, which is also the order of
// assembly, residual passes, listings and hand-back.
enum kindno {
    kind_dist,
    kind_difh,
    kind_dir1,
    kind_dir2,
    kind_az,
    nkinds,
};

// How a kind's values are read, and the number the direction helpers
// (`method::onaxis`, `matrot`, `red_vect`) take: lengths as they are, angles
// through the project's reading conversion of their sort.
enum kindangle {
    angle_length = 0,
    angle_horizontal = 1,
    angle_vertical = 2,
    angle_azimuth = 3,
};

struct kinddesc {
    obskind code; // `sel` of its editing records
    kindangle angle;
    const char* word;         // in messages: "checkm: Must deselect <word> ..."
    const char* plainheading; // "Simple residuals analysis" list
    const char* heading;      // residual list of the statistics
    const char* histogram;
    const char* covmessage; // debug: a residual without covariance; null none
    const char* rowmessage; // an observation whose row cannot be formed; null none
    const char* variance;   // variance component title
    const char* aposteriori;
    // Statistics block and result record: sigma a posteriori, then fit and
    // the four outlier counts.
    double passing::*post;
    int passing::*counts[5];
    double result::*s0;
    double result::*rpost;
    int result::*rcounts[5];
};

inline constexpr kinddesc obskinds[nkinds] = {
    {obs_dist,
     angle_length,
     "distance",
     listing::kDistanceResiduals.text,
     listing::kDistanceResiduals.text,
     "\nhistogram of distance residuals\n",
     "\nProblem with covariance of distance residual %d\n",
     nullptr,
     "\nvariance component for distances  %15.6lf\n",
     "sigma a posteriori for distances  %15.6lf\n",
     &passing::s0postdist,
     {&passing::fitdist, &passing::noutdist, &passing::nindist, &passing::toutdist, &passing::tindist},
     &result::s0dist,
     &result::s0postdist,
     {&result::fitdist, &result::noutdist, &result::nindist, &result::toutdist, &result::tindist}},
    {obs_difh,
     angle_length,
     "height difference",
     listing::kHeightDifferencePlain.text,
     listing::kHeightDifferenceResiduals.text,
     "\nhistogram of height differences residuals\n",
     "\nProblem with covariance of height d. residual %d\n",
     nullptr,
     "\nvariance component for height dif %15.6lf\n",
     "sigma a posteriori for height dif %15.6lf\n",
     &passing::s0postdifh,
     {&passing::fitdifh, &passing::noutdifh, &passing::nindifh, &passing::toutdifh, &passing::tindifh},
     &result::s0difh,
     &result::s0postdifh,
     {&result::fitdifh, &result::noutdifh, &result::nindifh, &result::toutdifh, &result::tindifh}},
    {obs_dir1,
     angle_horizontal,
     "horizontal direction",
     listing::kHorizontalPlain.text,
     listing::kHorizontalResiduals.text,
     "\nhistogram of horizontal direction residuals\n",
     "\nProblem with covariance of horizontal residual %d\n",
     "\nProblem with horizontal direction %d\n",
     "\nvariance component for horizontal %15.6lf\n",
     "sigma a posteriori for horizontal %15.6lf\n",
     &passing::s0postdir1,
     {&passing::fitdir1, &passing::noutdir1, &passing::nindir1, &passing::toutdir1, &passing::tindir1},
     &result::s0dir1,
     &result::s0postdir1,
     {&result::fitdir1, &result::noutdir1, &result::nindir1, &result::toutdir1, &result::tindir1}},
    {obs_dir2,
     angle_vertical,
     "vertical angle",
     listing::kVerticalPlain.text,
     listing::kVerticalResiduals.text,
     "\nhistogram of vertical direction residuals\n",
     "\nProblem with covariance of vertical residual %d\n",
     "\nProblem with vertical direction %d\n",
     "\nvariance component for vertical   %15.6lf\n",
     "sigma a posteriori for vertical   %15.6lf\n",
     &passing::s0postdir2,
     {&passing::fitdir2, &passing::noutdir2, &passing::nindir2, &passing::toutdir2, &passing::tindir2},
     &result::s0dir2,
     &result::s0postdir2,
     {&result::fitdir2, &result::noutdir2, &result::nindir2, &result::toutdir2, &result::tindir2}},
    {obs_az,
     angle_azimuth,
     "azimuth angle",
     listing::kAzimuthResiduals.text,
     listing::kAzimuthResiduals.text,
     "\nhistogram of azimuth residuals\n",
     nullptr,
     nullptr,
     "\nvariance component for azimuth    %15.6lf\n",
     "sigma a posteriori for azimuth    %15.6lf\n",
     &passing::s0postaz,
     {&passing::fitaz, &passing::noutaz, &passing::ninaz, &passing::toutaz, &passing::tinaz},
     &result::s0az,
     &result::s0postaz,
     {&result::fitaz, &result::noutaz, &result::ninaz, &result::toutaz, &result::tinaz}},
};

// Image coordinates: pairs of rows (u in `obsu`, v in `obsv`, weighted
// through their camera's pixel scales) read from image files, not from
// editing records (code 0), with no place in the result record. They are
// assembled after every kind above and after the baselines, and listed on
// their own, so they stay out of the loops over `obskinds`; their texts and
// statistics fields are described here all the same. `covmessage` is the u
// coordinate's, `vcovmessage` the v coordinate's.
inline constexpr kinddesc photokind = {
    static_cast<obskind>(0),
    angle_length,
    "image coordinate",
    listing::kPhotoPlain.text,
    listing::kPhotoResiduals.text,
    "\nhistogram of photo coordinates residuals\n",
    "\nProblem with covariance of xpix residual %d\n",
    nullptr,
    "\nvariance component for photo      %15.6lf\n",
    "sigma a posteriori for photo      %15.6lf\n",
    &passing::s0postobsuv,
    {&passing::fitobsuv, &passing::noutobsuv, &passing::ninobsuv, &passing::toutobsuv, &passing::tinobsuv},
    nullptr,
    nullptr,
    {nullptr, nullptr, nullptr, nullptr, nullptr}};
inline constexpr const char* vcovmessage = "\nProblem with covariance of ypix residual %d\n";

// The runner reads a kind's residual list of the statistics back for the
// exports (`listing::kResidualSections`), or the kind is named here as one
// the exports leave out; a new kind is one or the other, or this stops
// the build.
inline constexpr kindno kinds_not_exported[] = {kind_az};

constexpr bool residuals_read_back(kindno k)
{
    for (const listing::ResidualSection& s : listing::kResidualSections)
        if (std::string_view(s.heading->text) == obskinds[k].heading)
            return true;
    return false;
}

constexpr bool every_kind_read_back_or_left_out()
{
    for (int k = 0; k < nkinds; ++k) {
        bool leftout = false;
        for (kindno n : kinds_not_exported)
            leftout = leftout || n == k;
        if (residuals_read_back(static_cast<kindno>(k)) == leftout)
            return false;
    }
    return true;
}
static_assert(every_kind_read_back_or_left_out(),
              "a kind's residuals are read back by the runner (listing::kResidualSections) or in kinds_not_exported");

// The kind of an editing record's code; nkinds for a code without a row
// (a tied distance is read as a distance by its own stage).
constexpr kindno kindofcode(int code)
{
    for (int k = 0; k < nkinds; ++k) {
        if (obskinds[k].code == code)
            return static_cast<kindno>(k);
    }
    return nkinds;
}
