#include "vetch/run.h"

#include "vetch/adjust.h"
#include "vetch/control.h"
#include "vetch/points.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vetch {

namespace {

std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// A text followed by blanks up to (not including) the 1-based column.
std::string padTo(std::string s, std::size_t column)
{
    s.resize(std::max(s.size(), column - 1), ' ');
    return s;
}

class Report {
public:
    explicit Report(const LineSink& out) : out_(out) {}
    void operator()(const std::string& line)
    {
        std::string l = rtrim(line);
        if (!l.empty())
            last_ = l;
        out_(l);
    }
    void empty(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            (*this)("");
    }
    LineSink sink() { return [this](const std::string& l) { (*this)(l); }; }
    const std::string& last() const { return last_; }

private:
    const LineSink& out_;
    std::string last_;
};

// Appends three fixed fields, `between` separating them; a value too wide
// for its field widens the row instead of becoming asterisks.
void fields(std::string& line, const double* v, int width, int decimals, const char* between)
{
    for (int k = 0; k < 3; ++k) {
        if (k)
            line.append(between);
        line.append(fmtFWhole(v[k], width, decimals));
    }
}

// An angle in degrees within one turn, (-180, 180]: a rotation the
// iteration wound up by whole turns is the same rotation.
double withinOneTurn(double degrees)
{
    double a = std::fmod(degrees, 360.0);
    if (a > 180.0)
        a -= 360.0;
    else if (a <= -180.0)
        a += 360.0;
    return a;
}

// A row that starts with a blank and the point's name.
std::string named(const std::string& name)
{
    std::string l(1, ' ');
    l.append(name8(name));
    return l;
}

void commonPoints(Report& rep, const CommonPoints& c)
{
    rep.empty(2);
    rep(" COMMON points");
    rep.empty();
    rep(" name          U          V          W            X          Y          Z");
    rep.empty();
    for (int p = 0; p < c.count(); ++p) {
        std::string l = named(c.names[p]);
        fields(l, &c.u[3 * p], 10, 3, " ");
        l.append("   ");
        fields(l, &c.x[3 * p], 10, 3, " ");
        rep(l);
    }
}

void statistics(Report& rep, const CommonPoints& c, const AdjustResult& a)
{
    rep("\f");
    rep.empty(3);
    rep(" STATISTICS");
    rep.empty(2);
    rep(padTo(" number of iterations", 34) + ":" + fmtI(a.iter, 4));
    rep.empty(2);
    rep(" residuals on:");
    rep(" name          U          V          W           X          Y          Z");
    rep.empty();
    // RES
    for (int p = 0; p < c.count(); ++p) {
        std::string l = named(c.names[p]);
        l.append("  ");
        fields(l, &a.resU[3 * p], 10, 5, " ");
        l.append("  ");
        fields(l, &a.resX[3 * p], 10, 5, " ");
        rep(l);
    }
    rep.empty(2);
    if (!a.redundancy)
        rep(" no redundancy");
    else
        rep(padTo(" a posteriori standard deviation", 34) + ":" + fmtFWhole(a.sig0p, 13, 9));
}

void parameterLine(Report& rep, const std::string& label, double value, double sigma, int decimals,
                   const std::string& pm)
{
    rep(padTo(" " + label, 25) + ":" + fmtFWhole(value, 16, decimals) + pm + fmtFWhole(sigma, 16, decimals));
}

// RESULT: the transformed common points, the parameters and the rotation matrix.
void result(Report& rep, const CommonPoints& c, const AdjustResult& a, const Settings& s)
{
    const Params& y = a.y;
    const Mat3 r = a.turned ? a.r : rot(y);
    rep("\f");
    rep.empty(2);
    rep(" TRANSFORMED coordinates");
    rep.empty();
    rep(" name          XTR         YTR          ZTR        DX        DY        DZ");
    rep.empty();
    for (int p = 0; p < c.count(); ++p) {
        const auto xtr = transform(y, r, &c.u[3 * p]);
        const double dx[3] = {xtr[0] - c.x[3 * p], xtr[1] - c.x[3 * p + 1], xtr[2] - c.x[3 * p + 2]};
        std::string l = named(c.names[p]);
        fields(l, xtr.data(), 12, 5, " ");
        l.append(" ");
        fields(l, dx, 9, 5, " ");
        rep(l);
    }
    rep("\f");
    rep.empty(3);
    rep(" TRANSFORMATION parameters");
    rep.empty(2);
    const double pi = 4.0 * std::atan(1.0);
    const double deg = 180.0 / pi;
    auto sd = [&](int i) { return std::sqrt(a.qdxdx[i + 9 * i]) * a.sig0p; };
    const char* axis[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
        parameterLine(rep, std::string("shift in ") + axis[i] + " direction", y[i], sd(i), 6, "   +/-");
    rep.empty();
    for (int i = 0; i < 3; ++i) {
        const std::string label = std::string("rotation around ") + axis[i] + " axis";
        if (a.splitFree && i != 1)
            rep(padTo(" " + label, 25) + ":   not separately determined at this turn");
        else
            parameterLine(rep, label, withinOneTurn(y[3 + i] * deg), sd(3 + i) * deg, 11, "   +/-");
    }
    // Only their sum (at -90 degrees about Y their difference) moves the points.
    if (a.splitFree)
        parameterLine(rep, y[4] > 0.0 ? "rotations X + Z" : "rotations X - Z",
                      withinOneTurn((y[4] > 0.0 ? y[5] : -y[5]) * deg), sd(5) * deg, 11, "   +/-");
    rep.empty();
    if (s.codc == "1SCA") {
        // The constraints make the three scales one: the mean's cofactor
        // 1ᵀ·Q·1 / 9 takes their covariances with the variances.
        double q = 0.0;
        for (int i = 6; i < 9; ++i)
            for (int j = 6; j < 9; ++j)
                q += a.qdxdx[i + 9 * j];
        parameterLine(rep, "scale factor", (y[6] + y[7] + y[8]) / 3.0, std::sqrt(std::max(q, 0.0)) * a.sig0p / 3.0,
                      9, "   +/-");
    } else {
        for (int i = 0; i < 3; ++i)
            parameterLine(rep, std::string("scale along ") + axis[i] + " axis", y[6 + i], sd(6 + i), 9,
                          "   +/-");
    }
    rep.empty(3);
    rep(" ROTATION matrix");
    rep.empty(2);
    for (int i = 0; i < 3; ++i) {
        std::string l(1, ' ');
        fields(l, r[i].data(), 16, 13, "  ");
        rep(l);
    }
}

void newPoints(Report& rep, const RunInput& in, const PointList& u, const AdjustResult& a, char sep)
{
    int count = 0;
    for (const Point& p : u.points)
        count += p.paired ? 0 : 1;
    if (count == 0)
        return;
    rep("\f");
    rep.empty(3);
    rep(fmtI(count, 3) + " new transformed points");
    rep.empty(4);
    rep(" name           XTR           YTR           ZTR");
    rep.empty();
    const Mat3 r = a.turned ? a.r : rot(a.y);
    const LineSink sink = rep.sink();
    // The U file read again: its words are split and converted once more.
    for (std::size_t i = 0; i < u.points.size(); ++i) {
        if (u.points[i].paired)
            continue;
        const auto words = cut(in.u[i], sep, kMaxWords, sink);
        double uvw[3] = {};
        for (int k = 0; k < 3; ++k)
            uvw[k] = k + 1 < static_cast<int>(words.size()) ? chreal(words[1 + k], sink) : 0.0;
        const auto xtr = transform(a.y, r, uvw);
        std::string l = named(words.empty() ? std::string() : words[0]);
        l.append("  ");
        fields(l, xtr.data(), 12, 5, "  ");
        rep(l);
    }
}

// "rotations and scales", "rotation around X axis and scale along Z axis", ...
std::string freeParameters(const std::vector<int>& free)
{
    const char* axis[3] = {"X", "Y", "Z"};
    std::vector<std::string> items;
    auto group = [&](int first, const std::string& all, const std::string& one) {
        std::vector<int> in;
        for (int k : free)
            if (k >= first && k < first + 3)
                in.push_back(k - first);
        if (in.size() == 3)
            items.push_back(all);
        else
            for (int i : in)
                items.push_back(one + axis[i] + " axis");
    };
    group(3, "rotations", "rotation around ");
    group(6, "scales", "scale along ");
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

} // namespace

std::vector<std::string> reportHeading()
{
    return {"", "", " 9 PARAMETERS TRANSFORMATION", " algorithm published in AVN 4/1989", "", ""};
}

RunOutcome runTransformation(const RunInput& in, const RunCallbacks& cb)
{
    Report rep(cb.report);
    const LineSink sink = rep.sink();
    auto stop = [&](bool tellScroll) { return RunOutcome{true, tellScroll ? rep.last() : std::string(), {}}; };
    for (const auto& l : reportHeading())
        rep(l);

    Settings s;
    cb.status("Reading Input file(s) ...");
    auto fileName = [&](char system) {
        if (cb.fileName)
            return cb.fileName(system);
        return system == 'P' ? std::string("the control file")
                             : "the input file for the " + std::string(1, system) + " coordinates system";
    };
    // Every line of the three files that cannot be read as meant is named,
    // each with its file and line, before the run stops on any of them:
    // the user mends them all after one run.
    auto tell = [&](char system, const LineNote& note) {
        if (!note.refused || system == 'P')
            rep(" line " + std::to_string(note.line) + " of " + fileName(system) + ": " + note.text);
        // A point file's line or name too long is told as a line that stopped the run.
        if (cb.fileNote && (!note.refused || system == 'P'))
            cb.fileNote(system, note);
    };
    std::vector<FaultyLine> faultyLines;
    bool readFailed = false;
    if (in.control) {
        firstPass(*in.control, s, sink);
        // A word that is no number would be read as 0, a value never
        // written; a class line's name too long would be passed over.
        const std::vector<LineNote> notes = controlFaults(*in.control);
        for (const LineNote& note : notes)
            tell('P', note);
        if (!notes.empty()) {
            readFailed = true;
            rep.empty();
            rep(" check the control file");
            faultyLines.push_back({'P', notes.front().line, rep.last()});
        }
    }
    PointList u, x;
    for (const char system : {'U', 'X'}) {
        int faulty = 0;
        std::vector<LineNote> notes;
        const ReadResult read = readPoints(system == 'U' ? in.u : in.x, s.sep, system,
                                           system == 'U' ? 1.0 : s.defaultXCofactor(), system == 'U' ? u : x, sink,
                                           &faulty, &notes);
        for (const LineNote& note : notes)
            tell(system, note);
        if (read == ReadResult::NotANumber) {
            rep.empty();
            rep(" check the input file for the " + std::string(1, system) + " coordinates system");
        }
        if (read == ReadResult::Ok)
            continue;
        readFailed = true;
        if (read == ReadResult::LineRefused) {
            // Each line or name too long is a line that stopped the run.
            for (const LineNote& note : notes)
                if (note.refused)
                    faultyLines.push_back({system, note.line, " line " + std::to_string(note.line) + ": " + note.text});
        } else if (faulty > 0) {
            faultyLines.push_back({system, faulty, rep.last()});
        }
        // A line too short or a point too many ends the reading at once.
        if (read != ReadResult::NotANumber && read != ReadResult::LineRefused)
            break;
    }
    if (readFailed) {
        RunOutcome o = stop(true);
        o.faulty = std::move(faultyLines);
        return o;
    }
    CommonPoints common = matchPoints(u, x);
    rep.empty();
    rep(" transformation based on " + fmtI(common.count(), 2) + " points");
    // The closure sum would divide by the number of points.
    if (common.count() == 0) {
        rep(" no common points");
        return stop(true);
    }
    // Fewer than three points leave a rotation free: the solution could only
    // fail to converge, which would not tell why.
    if (common.count() < 3) {
        rep(" only " + std::to_string(common.count()) + " common point" + (common.count() == 1 ? "" : "s") +
            ", 3 needed");
        return stop(true);
    }

    if (in.control) {
        lecpar(*in.control, common, s, sink);
        if (s.codc == "ERR ")
            return stop(true);
        for (int p = 0; p < common.count(); ++p) {
            bool fixed = true;
            for (int k = 0; k < 3; ++k)
                fixed = fixed && common.fixedU[p][k] && common.fixedX[p][k];
            if (fixed)
                rep(" point fixed: " + common.names[p]);
        }
    }

    rep.empty(2);
    rep(std::string(80, '*'));
    commonPoints(rep, common);

    // Points in one place, on a line or level leave rotations or scales
    // free: any figures for them would be the solver's arbitrary choice,
    // printed as known.
    const std::vector<int> free = undetermined(common, s);
    if (!free.empty()) {
        rep.empty();
        if (inOnePlace(common.u))
            rep(" all common points stand in one place");
        // At a quarter turn about Y a constraint on the rotations can keep
        // free what the points determine: the constraint is the reason.
        int rows = 0;
        const std::vector<int> held = heldAtTheLock(common, s, &rows);
        if (!held.empty()) {
            rep(" the common points determine the transformation at a quarter turn about Y axis");
            rep(" the constraint" + std::string(rows > 1 ? "s" : "") + " on the " + freeParameters(held) +
                " cannot be held at this turn");
            return stop(true);
        }
        rep(" the common points do not determine the " + freeParameters(free));
        return stop(true);
    }
    // U points spread out and X points in one place: only a scale of zero
    // carries the one onto the other, no transformation.
    if (inOnePlace(common.x)) {
        rep.empty();
        rep(" all common points of the X list stand in one place");
        rep(" no scale carries the U points onto one place");
        return stop(true);
    }
    cb.status("Starting Computations ...");

    const AdjustResult a = adjust(common, s, sink, [&](int iter) {
        const std::string text = "Iteration :" + fmtI(iter, 2);
        cb.status(text);
        cb.scroll(text);
    });
    if (!a.converged) {
        cb.scroll(a.finalPasses > 0 ? "No convergence after " + std::to_string(a.finalPasses) + " final passes"
                                    : "No convergence after " + fmtI(s.itermax, 2) + " iterations");
        return stop(false);
    }
    // A negative scale maps the U points onto the mirror image of the X
    // points: no transformation between two coordinate systems.
    std::string mirrored;
    for (int i = 0; i < 3; ++i)
        if (!(a.y[6 + i] > 0.0))
            mirrored += std::string(mirrored.empty() ? "" : ", ") + "XYZ"[i];
    if (!mirrored.empty()) {
        rep.empty();
        rep(" the scale along " + mirrored + " ends negative: the U points would be carried onto a mirror image");
        rep(" no transformation found");
        cb.scroll("No transformation: a negative scale");
        return stop(false);
    }
    statistics(rep, common, a);
    result(rep, common, a, s);
    newPoints(rep, in, u, a, s.sep);
    return {};
}

} // namespace vetch
