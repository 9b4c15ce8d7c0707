/*
 * Writes the summary block of the loaded network to the listing: a heading, a line for the kind of
 * problem chosen by dim and the earth model, then one line per count. The count lines are
 * table-driven: each entry pairs a count with a printf format that takes that count as its only
 * argument, so adding a kind means one more row with a one-%d format.
 */
#include "formats/listing.h"
#include "layout.h"
#include "tarn.h"

// Summary section of the loaded network in the listing.
void tarn::summary()
{
    std::fprintf(fout, "%s", listing::kSummary.text);
    // A dim other than 1, 2 or 3 writes no problem line.
    if (dim == 1)
        std::fprintf(fout, "%s", listing::kLevellingProblem.text);
    else if (dim == 2)
        std::fprintf(fout, "%s", listing::kPlaneProblem.text);
    else if (dim == 3 && earth.typ == model_plane)
        std::fprintf(fout, "3D problem\n");
    else if (dim == 3)
        std::fprintf(fout, "3D problem with earth model and %s",
                     earth.typ == model_cartesian ? "using cartesian coordinates\n" : "using mixed coordinates\n");
    const struct {
        int count;
        const char* line;
    } counts[] = {
        {ntheo, listing::kInstrumentCount.text},
        {nobj, listing::kPointCount.text},
        {ncam, "number of cameras                %5d\n"},
    };
    // Zero and negative counts write nothing, so a run without cameras lists no camera line.
    for (const auto& c : counts)
        if (c.count > 0)
            std::fprintf(fout, c.line, c.count);
    if (ndist > 0) {
        std::fprintf(fout, "number of distances              %5d", ndist);
        // Codes 0 and 1 end the line plainly; any other code is printed, e.g. ired_dist 3 appends
        // "(reduced to horizontal with code 3)".
        if (ired_dist == 0 || ired_dist == 1)
            std::fprintf(fout, "\n");
        else
            std::fprintf(fout, "  (reduced to horizontal with code %d)\n", ired_dist);
    }
    // The zenith-angle line's format comes from the layout, so it differs between builds; it must
    // still take exactly one int.
    const struct {
        int count;
        const char* line;
    } more[] = {
        {ndifh, "number of height differences     %5d\n"},
        {ndir1, "number of horizontal directions  %5d\n"},
        {ndir2, layoutof(older).dir2count},
        {naz, "number of azimuth angles         %5d\n"},
        {ngps, "number of GPS baselines          %5d\n"},
        {nheight, "number of fixed heights          %5d\n"},
        {nobsuv, "number of photo coordinates pair %5d\n"},
    };
    for (const auto& c : more)
        if (c.count > 0)
            std::fprintf(fout, c.line, c.count);
}
