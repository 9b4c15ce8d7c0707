/*
 * Prints one direction file. RunScribarc reads the record with red::ReadDirFile and lets
 * red::DirSetsKnown check its sets; only then does scribarcFile lay the text out on a
 * scrib::ColumnPage and print it as one job through scrib::PrintPage. The horizontal part is
 * always printed. A vertical part follows on a second page when the record has zenith readings.
 * Both parts use Header, Sigmas and Table, and differ only in their M.S.E. values, their target
 * list and the vertical index deviation line.
 */
#include "basscribarc.h"

#include "ErrorHandler.h"
#include "reduction/progress.h"
#include "scrib/columns.h"

namespace scribarc {

namespace {

using scrib::Fig;

// The header lines shared by both parts, from "Date" to "Theodolite No.".
void Header(scrib::ColumnPage& p, const red::DirFileRec& r)
{
    // Left items start at column 8 and right items at column 46; a left value that runs past
    // column 46 pushes its right item to column 46 of the next line.
    p.at(8, "Date       : " + r.ObsDate).at(46, "Observer  : " + r.Observer).endLine();
    p.blank();
    p.at(8, "Start Time : " + r.StartTime).at(46, "Rman 1    : " + r.Rman1).endLine();
    p.blank();
    p.at(8, "End Time   : " + r.EndTime).at(46, "Rman 2    : " + r.Rman2).endLine();
    p.blank();
    p.at(8, "Weather Conditions  : " + r.Weather).endLine();
    p.at(8, "Wind Conditions     : " + r.Wind).endLine();
    p.blank();
    p.at(8, "Theodolite No.      : " + r.Theodolite).endLine();
    p.blank();
}

// The two sigmas come from the record, while the M.S.E. pair is passed in, so the same lines serve
// both the horizontal and the vertical part.
void Sigmas(scrib::ColumnPage& p, const red::DirFileRec& r, double oneSet, double allSets)
{
    p.at(8, "Gross Error Sigma   : " + Fig(r.GrossErrorSigma, "0.00"))
        .at(44, "M.S.E. of one set  :  " + Fig(oneSet, "0.00") + " (mgon)")
        .endLine();
    p.at(8, "Iteration Sigma     : " + Fig(r.IterationSigma, "0.00"))
        .at(44, "M.S.E. of all sets :  " + Fig(allSets, "0.00") + " (mgon)")
        .endLine();
}

void Dashes(scrib::ColumnPage& p) { p.line("     " + std::string(95, '-')); }

void Table(scrib::ColumnPage& p, const red::DirFileRec& r, const std::vector<red::DirTargetRec>& targets, int count)
{
    p.line("      No.  Target        Direct      Reverse     Reduced     Reduced     Differ");
    p.line("           Number         (gon)       (gon)      By Sets     All Sets    (mgon)");
    p.line("     " + std::string(95, '='));
    // HasMore forces four sets, whatever SetCount says.
    const int sets = r.HasMore ? 4 : r.SetCount;
    for (int s = 1; s <= sets; ++s) {
        // Targets are read from index 1, and the loop stops at count or at the last index of the
        // vector, whichever comes first.
        for (int k = 1; k <= count && static_cast<size_t>(k) < targets.size(); ++k) {
            const red::DirTargetRec& t = targets[static_cast<size_t>(k)];
            p.at(7, Fig(k, "#0", 2)).at(12, t.Name);
            p.at(24, Fig(t.Direct[s], "##0.00000", 9));
            p.at(36, Fig(t.Reverse[s], "##0.00000", 9));
            p.at(48, Fig(t.ReducedBySet[s], "##0.00000", 9));
            // The mean over all sets is one value per target, so only the rows of set 1 show it.
            if (s == 1)
                p.at(60, Fig(t.ReducedAllSets, "##0.00000", 9));
            p.at(74, Fig(t.DifferBySet[s], "##0.000", 7)).endLine();
        }
        // Dashed lines separate the sets; none follows the last set.
        if (s < sets)
            Dashes(p);
    }
}

} // namespace

int scribarcFile(const std::string& folder, const std::string& fileName, const red::DirFileRec& rec, int count)
{
    scrib::ColumnPage p;
    p.blank();
    const std::string title = "Direction File : " + folder + fileName;
    // Centred on 80 columns; a longer title starts at column 1.
    const int pad = title.size() > 80 ? 0 : red::RoundEven((80.0 - static_cast<double>(title.size())) / 2);
    // Example: the 29-character title for T:\S1\P1.DIR gives (80 - 29) / 2 = 25.5, which
    // red::RoundEven turns into 26 leading blanks.
    p.line(std::string(static_cast<size_t>(pad), ' ') + title);
    p.blank();
    p.line(std::string(27, ' ') + "Horizontal Directions");
    Dashes(p);
    p.blank().blank();
    Header(p, rec);
    Sigmas(p, rec, rec.MseOneSetHz, rec.MseAllSetsHz);
    p.blank().blank();
    Table(p, rec, rec.HzTargets, count);

    // The vertical part starts a new page and adds the index deviation line at column 44 before
    // its table.
    if (rec.HasZenith) {
        p.newPage();
        p.blank().blank().blank();
        p.line(std::string(27, ' ') + "Vertical Directions");
        Dashes(p);
        p.blank().blank();
        Header(p, rec);
        Sigmas(p, rec, rec.MseOneSetV, rec.MseAllSetsV);
        p.at(44, "Index deviation    : " + Fig(rec.IndexDeviation, "#0.00") + " (mgon)").endLine();
        p.blank();
        Table(p, rec, rec.VzTargets, count);
    }
    return scrib::PrintPage("basscribarc-scribarcFile", folder, fileName, p);
}

bool RunScribarc(const std::string& argument)
{
    std::string folder, fileName;
    if (!scrib::SplitArgument(argument, folder, fileName))
        fileName = argument;   // the reader reports what it cannot open
    red::DirFileRec rec;
    const int count = red::ReadDirFile(folder, fileName, rec);
    // The steps short-circuit in order: a read count of 0 or less, or a set count that
    // DirSetsKnown rejects, ends the run before anything is printed; true also needs PrintPage to
    // return 1.
    return count > 0 && red::DirSetsKnown(folder, fileName, rec, "File not printed.") &&
           scribarcFile(folder, fileName, rec, count) == 1;
}

} // namespace scribarc
