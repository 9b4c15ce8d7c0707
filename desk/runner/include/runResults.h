// The results of a run as read back from its listing, and the exchange
// files written from them (docs/exchange-files.md gives the layouts).
// Paths are in drive form; a folder ends with "\".
#pragma once

#include "formats/exchange.h"
#include "formats/listing.h"
#include "kalmor/format.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace desk {

// One station or object point. Every value the listing does not supply is 0.
struct OutputPoint {
    std::string Name;   // upper case
    double X = 0, Y = 0, Z = 0;   // 1-D: only Z, the height
    double Rot1 = 0, Rot2 = 0, Rot3 = 0;   // a 3-D station's rotations
    double SigX = 0, SigY = 0, SigZ = 0;
    double EllPhi = 0, EllA = 0, EllB = 0;   // point confidence ellipse (gons, metres)
    std::string Listed = {};                 // the name as the listing writes it (it may hold blanks)
};

// A point name of a residual row. A large network's listing has millions
// of rows, so a name is kept in 16 bytes: up to 15 characters in place
// (every name the adjustment writes), a longer one on the heap.
class PointName {
public:
    PointName() { setLength(0); }
    PointName(std::string_view s) { make(s); }
    PointName(const char* s) : PointName(std::string_view(s)) {}
    PointName(const std::string& s) : PointName(std::string_view(s)) {}
    PointName(const PointName& o) { make(o.view()); }
    PointName(PointName&& o) noexcept
    {
        std::memcpy(bytes_, o.bytes_, sizeof bytes_);
        o.setLength(0);
    }
    PointName& operator=(const PointName& o)
    {
        if (this != &o)
            assign(o.view());
        return *this;
    }
    PointName& operator=(PointName&& o) noexcept
    {
        if (this != &o) {
            release();
            std::memcpy(bytes_, o.bytes_, sizeof bytes_);
            o.setLength(0);
        }
        return *this;
    }
    ~PointName() { release(); }

    void assign(std::string_view s)
    {
        // Made apart first: `s` may lie in this name.
        PointName made(s);
        *this = std::move(made);
    }
    std::string_view view() const { return {data(), size()}; }
    operator std::string() const { return std::string(view()); }
    bool empty() const { return size() == 0; }
    size_t size() const { return onHeap() ? heapSize() : bytes_[kTag]; }
    const char* data() const { return onHeap() ? heapData() : reinterpret_cast<const char*>(bytes_); }
    char* data() { return onHeap() ? heapData() : reinterpret_cast<char*>(bytes_); }

    friend bool operator==(const PointName& a, const PointName& b) { return a.view() == b.view(); }
    friend bool operator==(const PointName& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const PointName& a, const char* b) { return a.view() == b; }
    friend bool operator==(const PointName& a, const std::string& b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& o, const PointName& n) { return o << n.view(); }

private:
    // bytes_[15] is the length of a name in place, kHeap for one on the
    // heap: then bytes 0-7 hold its address and 8-14 its length.
    static constexpr size_t kTag = 15, kInPlace = 15;
    static constexpr unsigned char kHeap = 0xff;

    bool onHeap() const { return bytes_[kTag] == kHeap; }
    void setLength(size_t n) { bytes_[kTag] = static_cast<unsigned char>(n); }
    char* heapData() const
    {
        char* p;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    size_t heapSize() const
    {
        uint64_t n = 0;
        std::memcpy(&n, bytes_ + 8, 7);
        return static_cast<size_t>(n);
    }
    void make(std::string_view s)
    {
        if (s.size() <= kInPlace) {
            if (!s.empty())   // an empty view may have no address
                std::memcpy(bytes_, s.data(), s.size());
            setLength(s.size());
            return;
        }
        char* p = new char[s.size()];
        std::memcpy(p, s.data(), s.size());
        std::memcpy(bytes_, &p, sizeof p);
        const uint64_t n = s.size();
        std::memcpy(bytes_ + 8, &n, 7);
        bytes_[kTag] = kHeap;
    }
    void release()
    {
        if (onHeap())
            delete[] heapData();
        setLength(0);
    }

    unsigned char bytes_[16];
};

static_assert(sizeof(PointName) == 16);

// One row of a residual section: its two point names, upper case.
struct OutputPair {
    PointName From, To;
};

// Everything the reader found; the reader appends to what is there.
struct OutputResults {
    std::vector<OutputPoint> Stations, Points;
    std::vector<OutputPair> HorDirections, VerDirections, Distances, HeightDiffs;
    // A section of standard deviations was read: without one (a run without
    // statistics) every Sig and Ell value is 0 for want of any.
    bool Deviations = false;
    // A plane run's: it held the heights and adjusted none, so no point
    // has a height of the run (Z is 0).
    bool Plane = false;
    // A levelling run's: it held the positions and adjusted none, so no
    // point has a position of the run (X and Y are 0).
    bool Levelling = false;
};

// The line the runner closes a finished run's listing with, after the run
// and its banner: a listing without it was cut short or never finished.
inline constexpr const char* kListingEnd = listing::kListingEnd;   // "  End of TARN Adjustment Output"

// Reads folder & fileName: -1 when the file does not exist, -2 when it does
// not end with kListingEnd (nothing read), -3 when it is not one run's whole
// listing (`notWhole` says why: "its final results hold 4 of the 5 points
// its summary counts", "it holds the lines of more than one run"), 0 when it
// holds no coordinate section or ends where a further line is needed (what
// was read stays in `results`, also at -3), 1 at the regular end. Without
// statistics the reading stops after the coordinates.
int ReadOutputFile(const std::string& folder, const std::string& fileName, OutputResults& results, bool readStatistics,
                   std::string* notWhole = nullptr);

// The statistics of a run as its listing gives them: the line of sigma a
// posteriori ("sig a posteriori  =      1.023456") and the variance tests'
// lines ("Pass the one-tailed test on the estimated variance factor", ...),
// or the line saying the run had no degree of freedom; each line as written,
// in that order. Empty for a run without statistics or an unreadable file.
std::vector<std::string> ReadRunStatistics(const std::string& listingPath);

// A plane run holds the heights, a levelling run the positions, where its
// input starts them (it reduces its distances with the heights): sets them
// in `r` from the run input `inputPath` (as the run reads it, its control
// lines applied), by name without regard to letter case. Gives the names
// (as listed) whose value the input does not give, which keep 0; nothing
// for a run of three dimensions. Throws the input reader's error
// (runinput::ReadError) for an input it cannot read.
std::vector<std::string> TakeHeldCoordinates(OutputResults& r, const std::string& inputPath);

// Why a stage stopped a run, as its listing says it: the last note that
// begins as a stage's stopping note does (`listing::kStopNotes`), its lines
// up to an empty line joined by line ends ("In guess_spread:\nCannot find 2
// theodolites with at least 3 common shots"). Empty when the listing holds
// none or cannot be read.
std::string ReadStopReason(const std::string& listingPath);

// The PROJECT, TASK and DATE values of an input file's header: everything
// after the first "=" of the key line, unchanged. False (after the "File Not
// Found" box) when the file does not exist; a header that ends early leaves
// the values not found as they were.
bool ReadInputHeader(const std::string& folder, const std::string& fileName, std::string& project,
                     std::string& task, std::string& runDate);

// Leaves out of `results` the stations and points of the names given (as
// listed) and every residual row that names a point no longer in it: a
// plane run's point of no known height, which a file that must carry a
// height does without. Gives the number of rows left out of the kinds the
// .TRG carries (horizontal directions, distances, height differences).
size_t LeaveOutPoints(OutputResults& results, const std::vector<std::string>& listedNames);

// Why an exchange file cannot carry the run's names, as the export's box
// says it ("... Nothing was written."); empty when it can. The files carry
// names in upper case, so names that differ only in letter case would
// become one; the transformation program reads its file word by word, so a
// name holding a blank would become other names.
std::string ExportNameRefusal(const OutputResults& results, exchange::File file);

// The writers: each replaces folder & fileName as a whole (an existing file
// stays as it was when the writing fails) and reports a failure through the
// error routine; true when the file was written.
bool WriteDbsFile(const std::string& folder, const std::string& fileName, const OutputResults& results,
                  const std::string& location, const std::string& survey);
bool WriteXyzFile(const std::string& folder, const std::string& fileName, const OutputResults& results,
                  const std::string& project, const std::string& task, const std::string& runDate);
bool WriteInuFile(const std::string& folder, const std::string& fileName, const OutputResults& results);
bool WriteStaFile(const std::string& folder, const std::string& fileName, const OutputResults& results);
bool WriteTrgFile(const std::string& folder, const std::string& fileName, const OutputResults& results);

// The file texts the writers store (CR LF line ends), for a given moment.
std::string DbsText(const OutputResults& results, const std::string& location, const std::string& survey,
                    const plat::DateTime& now);
std::string XyzText(const OutputResults& results, const std::string& fileName, const std::string& project,
                    const std::string& task, const std::string& runDate, const plat::DateTime& now);
std::string InuText(const OutputResults& results);
std::string StaText(const OutputResults& results);
std::string TrgText(const OutputResults& results);

// The clock the writers date their files by (the local time unless set).
std::function<plat::DateTime()>& WriterClock();

// The default name of an exchange file: the listing's name without the part
// from its last "." on, followed by `ext` (".DBS").
std::string DefaultExportName(const std::string& listingName, const std::string& ext);

} // namespace desk
