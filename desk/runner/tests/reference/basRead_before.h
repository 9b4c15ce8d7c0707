// The listing reader as it was before it read its file a block at a time
// and its fields as views: the reference the equivalence tests compare the
// reader with, kept here and nowhere else.
#pragma once

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/errors.h"
#include "kalmor/format.h"
#include "kalmor/fs.h"
#include "runResults.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace before {

using namespace desk;

namespace {

// The text reader as it was: the whole file read at once, a byte-order
// mark and a last 1A byte taken off, lines ended by CR LF, LF or CR.
class WholeFileReader {
public:
    explicit WholeFileReader(const std::string& path) : data_(plat::readFile(path))
    {
        if (data_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            data_.erase(0, 3);
        if (!data_.empty() && data_.back() == '\x1a')
            data_.pop_back();
    }
    bool eof() const { return pos_ >= data_.size(); }
    std::string_view lineView()
    {
        if (eof())
            throw plat::RtError(plat::ErrInputPastEnd);
        size_t j = data_.find_first_of("\r\n", pos_);
        if (j == std::string::npos)
            j = data_.size();
        const std::string_view line = std::string_view(data_).substr(pos_, j - pos_);
        if (j < data_.size() && data_[j] == '\r' && j + 1 < data_.size() && data_[j + 1] == '\n')
            j += 2;
        else if (j < data_.size())
            ++j;
        pos_ = j;
        return line;
    }

private:
    std::string data_;
    size_t pos_ = 0;
};

// The file ended where the reader needs a further line.
struct EndOfListing {};

bool startsWith(const std::string& line, const char* title)
{
    return line.rfind(title, 0) == 0;
}

class Listing {
public:
    explicit Listing(const std::string& path) : in_(path) {}

    bool atEnd() const { return in_.eof(); }
    // The next line, split; the end of the file ends the reading with 0.
    void next()
    {
        if (in_.eof())
            throw EndOfListing{};
        take();
    }
    void take()
    {
        raw.assign(in_.lineView());   // keeps raw's storage from line to line
        count = Tokenize(fields, raw);
    }
    // Field k (from 1); "" when the line has fewer.
    const std::string& field(int k) const
    {
        static const std::string none;
        return k >= 1 && k <= count ? fields[static_cast<size_t>(k)] : none;
    }
    double value(int k) const { return plat::val(field(k)); }

    std::string raw;
    std::vector<std::string> fields;
    int count = 0;

private:
    WholeFileReader in_;
};

// The point block of a listing without stations first: 2-D listings write
// object points with X and Y, stations with X, Y and their orientation; a
// 3-D listing writes every object point with X, Y and Z. So four fields are
// a height only when no line of the block has three.
void ReadPointBlock(Listing& in, OutputResults& r)
{
    const size_t first = r.Points.size();
    bool planar = false;
    while (in.count >= 1) {
        OutputPoint& p = r.Points.emplace_back();
        p.Name = in.field(1);
        if (in.count == 2) {
            p.Z = in.value(2);
        } else {
            p.X = in.value(2);
            p.Y = in.value(3);
            p.Z = in.value(4);
            planar = planar || in.count == 3;
        }
        in.next();
    }
    if (planar)
        for (size_t i = first; i < r.Points.size(); ++i)
            r.Points[i].Z = 0;
}

// The residual section whose title the line begins with; null for none.
std::vector<OutputPair>* ResidualSection(const std::string& line, OutputResults& r)
{
    static const std::pair<const char*, std::vector<OutputPair> OutputResults::*> titles[] = {
        {"distance residuals", &OutputResults::Distances},
        {"height differences", &OutputResults::HeightDiffs},
        // the wording of the simple residual analysis
        {"height difference residuals", &OutputResults::HeightDiffs},
        {"horizontal direction", &OutputResults::HorDirections},
        {"vertical direction", &OutputResults::VerDirections},
        {"vertical angle residuals", &OutputResults::VerDirections},
    };
    for (const auto& [title, member] : titles)
        if (startsWith(line, title))
            return &(r.*member);
    return nullptr;
}

// The 2-D and 3-D standard deviations: each name with its deviations, its
// ellipse line and an empty line. A name may belong to a station and to an
// object point (the rows follow the coordinates, stations first), so the
// k-th row of a name goes to the k-th entry of that name.
void ReadEllipses(Listing& in, OutputResults& r)
{
    std::map<std::string, std::vector<OutputPoint*>> byName;
    for (auto* list : {&r.Stations, &r.Points})
        for (auto& p : *list)
            byName[p.Name].push_back(&p);
    std::map<std::string, size_t> seen;
    in.next();
    in.next();
    while (in.count >= 1) {
        const auto found = byName.find(in.field(1));
        const size_t k = seen[in.field(1)]++;
        if (found != byName.end() && k < found->second.size()) {
            OutputPoint& p = *found->second[k];
            p.SigX = in.value(2);
            p.SigY = in.value(3);
            p.SigZ = in.value(4);
            in.next();
            p.EllA = in.value(1);
            p.EllB = in.value(2);
            p.EllPhi = in.value(3);
            in.next();
        } else {
            in.next();
            in.next();
        }
        in.next();
    }
}

// The 1-D standard deviations: every line to the end is a name and the
// deviation of its height.
void ReadHeightDeviations(Listing& in, OutputResults& r)
{
    std::map<std::string, std::vector<OutputPoint*>> byName;
    for (auto& p : r.Points)
        byName[p.Name].push_back(&p);
    for (;;) {
        if (in.count >= 1)
            if (const auto found = byName.find(in.field(1)); found != byName.end())
                for (OutputPoint* p : found->second)
                    p->SigZ = in.value(2);
        if (in.atEnd())
            return;
        in.take();
    }
}

int Read(Listing& in, OutputResults& r, bool readStatistics)
{
    do {
        if (in.atEnd())
            return 0;
        in.take();
    } while (!startsWith(in.raw, "Final results"));
    in.next();
    in.next();
    if (in.count == 1) {
        while (in.count >= 1) {
            OutputPoint& s = r.Stations.emplace_back();
            s.Name = in.field(1);
            in.next();
            s.Rot1 = in.value(3);
            s.Rot2 = in.value(4);
            s.Rot3 = in.value(5);
            in.next();
            s.X = in.value(3);
            s.Y = in.value(4);
            s.Z = in.value(5);
            in.next();
        }
        in.next();
    }
    if (in.raw.substr(std::min<size_t>(5, in.raw.size()), 14) != "the one-tailed")
        ReadPointBlock(in, r);
    if (!readStatistics)
        return 1;
    while (!in.atEnd()) {
        in.take();
        if (auto* rows = ResidualSection(in.raw, r)) {
            in.next();
            while (in.count >= 1) {
                rows->push_back({in.field(1), in.field(2)});
                // The simple residual analysis ends the file with its last row.
                if (in.atEnd())
                    return 1;
                in.next();
            }
        } else if (startsWith(in.raw, "Standard deviations")) {
            in.next();
            if (startsWith(in.raw, "Standard point")) {
                ReadEllipses(in, r);
            } else {
                ReadHeightDeviations(in, r);
                return 1;
            }
        }
    }
    return 1;
}

} // namespace

inline int ReadOutputFile(const std::string& folder, const std::string& fileName, OutputResults& results,
                   bool readStatistics)
{
    const std::string path = folder + fileName;
    if (!FileExists(path))
        return -1;
    try {
        Listing in(path);
        return Read(in, results, readStatistics);
    } catch (const EndOfListing&) {
        return 0;
    } catch (plat::RtError& e) {
        // An unreadable file or a line of more fields than a listing has.
        ErrorHandler(e, "basRead-ReadOutputFile");
        return 0;
    }
}


} // namespace before
