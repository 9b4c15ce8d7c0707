// The retrieval listings <TYPE>.OUT: the newest record, or every record, of
// each requested point, in metres, inches or feet.
#include "internal.h"

#include "formats/textrules.h"
#include "kalmor/teamfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace marlbank {

using namespace detail;

namespace {

struct Column {
    size_t column;
    double DBRecord::*member;   // nullptr: the date
    int bias;                   // bias element converted away, 0 for none
    const char* mask;
    size_t align;
};

struct Layout {
    std::vector<Column> columns;
    std::vector<int> biasElements;   // of the bias line
    const char* metresHeader;
    const char* otherHeader;
};

Layout layoutOf(Dimension eType)
{
    const char* m5 = "####0.00000";
    switch (eType) {
    case dbDim1:
        return {{{13, nullptr, 0, nullptr, 6}, {25, &DBRecord::Elevation, 3, m5, 11},
                 {40, &DBRecord::ElevError, 0, "0.00000", 7}},
                {3},
                "  Name       date         h+Ybias      mh (mm)",
                "  Name       date           h          mh (mm)"};
    case dbDim2:
        return {{{10, nullptr, 0, nullptr, 6}, {17, &DBRecord::ZCoord, 1, m5, 11}, {29, &DBRecord::XCoord, 2, m5, 11},
                 {41, &DBRecord::Phi, 0, "##0.0", 5}, {47, &DBRecord::ZError, 0, "0.00000", 7},
                 {55, &DBRecord::XError, 0, "0.00000", 7}},
                {1, 2},
                "  Name    date     z+Zbias     x+Xbias   phi     A       B",
                "  Name    date       z           x       phi     A       B"};
    case dbDim3:
        return {{{10, nullptr, 0, nullptr, 6}, {17, &DBRecord::ZCoord, 1, m5, 11}, {29, &DBRecord::XCoord, 2, m5, 11},
                 {41, &DBRecord::Elevation, 3, m5, 11}, {53, &DBRecord::Phi, 0, "##0.0", 5},
                 {59, &DBRecord::ZError, 0, "0.00000", 7}, {67, &DBRecord::XError, 0, "0.00000", 7},
                 {75, &DBRecord::ElevError, 0, ".00000", 6}},
                {1, 2, 3},
                "  Name    date     z+Zbias     x+Xbias    y+Ybias    phi     A       B      my",
                "  Name    date       z           x          y        phi     A       B      my"};
    default:
        return {{{10, nullptr, 0, nullptr, 6}, {17, &DBRecord::ZCoord, 1, m5, 11}, {29, &DBRecord::XCoord, 2, m5, 11},
                 {41, &DBRecord::Elevation, 3, m5, 11}, {53, &DBRecord::Yaw, 0, "##0.000000000", 13},
                 {68, &DBRecord::Pitch, 0, "##0.000000000", 13}},
                {1, 2, 3},
                "  Name    date     z+Zbias     x+Xbias    y+Ybias       yaw            pitch",
                "  Name    date       z           x          y           yaw            pitch"};
    }
}

// Places each item at its column; an item whose column the text before it
// already reaches starts at that column on a new line. A value that fills its
// field would touch the next one (a grid coordinate of 12 characters): one
// blank keeps them apart, so the listing is read by splitting at blanks. The
// blanks so put in move no item to a new line: that is judged by where the
// text before would end at its own column.
class Row {
public:
    explicit Row(std::string& out) : out_(out) {}
    void at(size_t column, const std::string& text)
    {
        if (end_ + 1 > column) {
            out_ += line_ + "\r\n";
            line_.clear();
        }
        textrules::placeApart(line_, int(column), text);
        end_ = column - 1 + text.size();
    }
    void start(const std::string& text)
    {
        line_ = text;
        end_ = text.size();
    }
    void end() { out_ += line_ + "\r\n"; }

private:
    std::string& out_;
    std::string line_;
    size_t end_ = 0;   // where the last item would end at its own column
};

// The decimals of its field the record could not hold for the member's value.
int droppedOf(const std::vector<StoredValue>& stored, double DBRecord::*member)
{
    for (const auto& v : stored)
        if (v.member == member)
            return v.dropped;
    return 0;
}

std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%m/%d/%Y", &tm);
    return buf;
}

// The listing goes to a folder others may write to (the Temp folder): it is
// written to a new file of an unpredictable name and renamed into place, so
// a link or file planted under the listing's name is replaced, never written
// through. The working name is the one the platform's writers use
// (".kalmor-" and six letters, locked while written), whose leftovers they
// clear. A listing that replaces the user's own file keeps its rights.
void writeListingFile(const std::string& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = folder + name;
    std::string tmp = folder + ".kalmor-XXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        raiseErrno(errno, errno == ENOENT, path);
    ::flock(fd, LOCK_EX);
    // Only the user's own file lends its rights, never set-ID bits nor more
    // than the user's default; another user's (planted in the shared
    // folder) or a link: the user's default rights (docs/platform.md,
    // "Another user's file").
    struct stat st;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        mode = st.st_mode & 0777 & ~mask;
    int err = writeAll(fd, bytes);
    if (!err && ::fchmod(fd, mode) != 0)
        err = errno;
    if (!err)
        err = teamfile::shareNewFile(fd, folder);
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    bool renamed = false;
    if (!err && !(renamed = ::rename(tmp.c_str(), path.c_str()) == 0)) {
        err = errno;
        // A co-worker's listing in a team's sticky folder: only he may
        // rename over it, the team may write it (docs/platform.md, "A
        // team's folder").
        if ((err == EPERM || err == EACCES) && teamfile::writtenInPlace(path))
            err = teamfile::copyInPlace(tmp, path);
    }
    if (!renamed)
        ::unlink(tmp.c_str());
    if (err)
        raiseErrno(err, false, path);
}

} // namespace

void Databases::writeListing(bool history, const std::string& path, Dimension eType,
                             const std::vector<std::string>& names, int32_t count, std::vector<std::string>& notFound,
                             int32_t& notFoundCount, const std::string& outputPath, const std::vector<double>& bias,
                             Units units, const std::string& shown)
{
    notFoundCount = 0;
    const Kind kind = GetFileBase(eType);
    if (kind.base.empty())
        raise(ErrFileNotFound);   // a kind without files
    const size_t n = count > 0 ? size_t(count) : 0;
    if (n > 0 && n >= names.size())
        raise(ErrSubscript);
    const Layout layout = layoutOf(eType);
    for (int e : layout.biasElements)
        if (size_t(e) >= bias.size())
            raise(ErrSubscript);

    // Every point's chain is read before the listing is made.
    std::vector<std::vector<DBRecordPtr>> points;
    std::vector<std::string> missing;
    if (n > 0)
        read(path, [&](Store& s) {
            points.clear();
            missing.clear();
            for (size_t i = 1; i <= n; ++i) {
                Lookup l;
                if (FindInList(s, kind.base, names[i]))
                    l = FindIndex(s, kind.base, names[i]);
                if (!l.line) {
                    missing.push_back(names[i]);
                    continue;
                }
                std::vector<DBRecordPtr> recs;
                for (const auto& text : ReadHistory(s, kind, l.record))
                    recs.push_back(toRecord(kind, text, true));
                if (!history)
                    recs.resize(1);
                points.push_back(std::move(recs));
            }
            return 0;
        });
    if (!missing.empty()) {
        notFound.resize(missing.size() + 1);
        std::copy(missing.begin(), missing.end(), notFound.begin() + 1);
        notFoundCount = int32_t(missing.size());
    }

    const bool metres = units == dbMeters;
    const char* unitText = units == dbMeters ? "meters" : units == dbInches ? "inches" : units == dbFeet ? "feet" : "";
    std::string out;
    out += "       Output for " + (shown.empty() ? path : shown) + kind.base + ".DAT in units " + unitText + "\r\n";
    out += "     Retrieval date: " + today() + "\r\n";
    out += "     \r\n";
    std::string biasLine = "     Bias constants";
    const char* letters[] = {"", "z", "x", eType == dbDim1 ? "h" : "y"};
    for (int e : layout.biasElements)
        biasLine += std::string(" ") + letters[e] + "= " + formatNumber(bias[size_t(e)], "####0.00000");
    out += biasLine + (metres ? " included" : " not included") + "\r\n";
    out += std::string(80, '-') + "\r\n";
    out += "     \r\n";
    out += std::string(metres ? layout.metresHeader : layout.otherHeader) + "\r\n";
    out += "     \r\n";

    for (const auto& recs : points) {
        for (const auto& rec : recs) {
            Row row(out);
            row.start(trim(rec->PointName));
            const auto stored = StoredValues(eType, *rec);
            for (const auto& c : layout.columns) {
                if (!c.member) {
                    row.at(c.column, alignRight(trim(rec->SurveyDate), c.align));
                    continue;
                }
                double v = (*rec).*(c.member);
                std::string mask = c.mask;
                if (c.bias && (units == dbInches || units == dbFeet)) {
                    v = (v - bias[size_t(c.bias)]) / 0.0254;
                    if (units == dbFeet)
                        v /= 12;
                } else {
                    // A value shown as stored shows no decimal its field
                    // could not hold (a grid coordinate's fifth).
                    mask = withDecimals(mask, maskDecimals(mask) - droppedOf(stored, c.member));
                }
                row.at(c.column, alignRight(formatNumber(v, mask), c.align));
            }
            row.end();
        }
        if (history)
            out += "     \r\n";
    }
    std::string folder = outputPath;
    if (!folder.empty() && folder.back() == '\\')
        folder.back() = '/';
    else if (!folder.empty() && folder.back() != '/')
        folder += '/';
    writeListingFile(folder, kind.base + ".OUT", out);
}

void Databases::WriteList(const std::string& strPathName, Dimension eType, const std::vector<std::string>& astrNameList,
                          int32_t lngNameListNumber, std::vector<std::string>& astrNotFoundList,
                          int32_t& lngNotFoundNumber, const std::string& strOutputPath,
                          const std::vector<double>& adblBias, Units eUnits, const std::string& shownPath)
{
    writeListing(false, strPathName, eType, astrNameList, lngNameListNumber, astrNotFoundList, lngNotFoundNumber,
                 strOutputPath, adblBias, eUnits, shownPath);
}

void Databases::WriteHistoryList(const std::string& strPathName, Dimension eType,
                                 const std::vector<std::string>& astrNameList, int32_t lngNameListNumber,
                                 std::vector<std::string>& astrNotFoundList, int32_t& lngNotFoundNumber,
                                 const std::string& strOutputPath, const std::vector<double>& adblBias, Units eUnits,
                                 const std::string& shownPath)
{
    writeListing(true, strPathName, eType, astrNameList, lngNameListNumber, astrNotFoundList, lngNotFoundNumber,
                 strOutputPath, adblBias, eUnits, shownPath);
}

} // namespace marlbank
