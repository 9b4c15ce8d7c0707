// The project file codec: little-endian fields at fixed offsets, no padding.
#include "zemo/simfile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

namespace zemo {
namespace {

// The writer and the reader offer the same operations, so one description
// of each record serves both directions.
class Writer {
public:
    // Each write appends at the end of one growing byte string, so the record descriptions below
    // set every field's offset only by the order in which they are called.
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    // The low byte goes first whatever the host's byte order, so 0x01020304 is stored as 04 03 02
    // 01, and -1 as FF FF FF FF through the unsigned cast.
    void i32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int k = 0; k < 4; ++k)
            u8(static_cast<std::uint8_t>(u >> (8 * k)));
    }
    // Fields declared as long are narrowed to four bytes, so a record keeps the same size on hosts
    // where long is wider.
    void i32(long v) { i32(static_cast<std::int32_t>(v)); }
    void u32(std::uint32_t v) { i32(static_cast<std::int32_t>(v)); }
    // memcpy takes the IEEE bit pattern without type punning, and it is written low byte first
    // like the integers.
    void f64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int k = 0; k < 8; ++k)
            u8(static_cast<std::uint8_t>(u >> (8 * k)));
    }
    // A float travels as its four raw bits through the unsigned writer.
    void f32(float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        u32(u);
    }
    void raw(const char* p, size_t n) { out_.append(p, n); }
    // The field always takes `size` bytes, zero-filled. At most size - 1 characters are copied, so
    // a zero is left at the end: a 100-character project name in an 80-byte field keeps 79
    // characters and a terminator.
    void text(const std::string& s, size_t size)
    {
        std::string field(size, '\0');
        std::memcpy(field.data(), s.data(), std::min(s.size(), size - 1));
        out_ += field;
    }
    // Moves the buffer out to the caller, so call it once, after the last record.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Thrown by Reader when a field runs past the end of the buffer or a double is not finite.
// DecodeSimFile turns it into kSimErrCorrupt.
struct Corrupt : std::runtime_error {
    Corrupt() : std::runtime_error("project file damaged") {}
};

// Reads forward from a byte string held by reference, so the string must outlive the reader. Every
// read calls need before it touches a byte, so pos_ never passes the end.
class Reader {
public:
    explicit Reader(const std::string& b) : b_(b) {}
    size_t left() const { return b_.size() - pos_; }
    // The check comes before pos_ moves, so a short field throws without consuming anything.
    void need(size_t n) const
    {
        if (n > left())
            throw Corrupt();
    }
    void u8(std::uint8_t& v)
    {
        need(1);
        v = static_cast<std::uint8_t>(b_[pos_++]);
    }
    void boolean(bool& v)
    {
        std::uint8_t b = 0;
        u8(b);
        v = b != 0;
    }
    // The four bytes are assembled unsigned and then cast back, so FF FF FF FF reads as -1.
    void i32(std::int32_t& v)
    {
        std::uint32_t u = 0;
        u32(u);
        v = static_cast<std::int32_t>(u);
    }
    // The 32-bit value is sign-extended into the long.
    void i32(long& v)
    {
        std::int32_t x = 0;
        i32(x);
        v = x;
    }
    void u32(std::uint32_t& v)
    {
        need(4);
        v = 0;
        for (int k = 0; k < 4; ++k)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b_[pos_ + k])) << (8 * k);
        pos_ += 4;
    }
    void f64(double& v)
    {
        need(8);
        std::uint64_t u = 0;
        for (int k = 0; k < 8; ++k)
            u |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(b_[pos_ + k])) << (8 * k);
        pos_ += 8;
        std::memcpy(&v, &u, 8);
        // No record of this program holds a NaN or an infinity: such bytes
        // are damage, and taken they would be drawn and exported as "nan".
        if (!std::isfinite(v))
            throw Corrupt();
    }
    // Unlike f64 this lets NaN and infinity through; getSBar screens the one float the file holds.
    void f32(float& v)
    {
        std::uint32_t u = 0;
        u32(u);
        std::memcpy(&v, &u, 4);
    }
    // Copies the whole fixed array, including any bytes after a terminator, so a written array
    // reads back byte for byte.
    void raw(char* p, size_t n)
    {
        need(n);
        std::memcpy(p, b_.data() + pos_, n);
        pos_ += n;
    }
    // The whole field is consumed, but the text stops at the first zero. If the field has no zero,
    // all `size` bytes are kept.
    void text(std::string& s, size_t size)
    {
        need(size);
        const char* p = b_.data() + pos_;
        pos_ += size;
        s.assign(p, strnlen(p, size));
    }

private:
    const std::string& b_;
    size_t pos_ = 0;
};

// --- Records: C is the record, const when writing.

template <class IO, class C>
void common(IO& io, C& c)
{
    // When C is const, auto& deduces const references and the Writer overloads are chosen.
    // Otherwise the Reader overloads fill the record in place.
    for (auto& v : c.hcoord)
        io.i32(v);
    for (auto& v : c.vcoord)
        io.i32(v);
    io.f64(c.xReal);
    io.f64(c.yReal);
    io.f64(c.zReal);
    io.raw(c.name, sizeof c.name);
    io.raw(c.abbrev, sizeof c.abbrev);
    io.u8(c.flags);
    // The three arrays follow one another in the order A, B, phi, each element a double.
    for (auto* a : {&c.A, &c.B, &c.phi})
        for (auto& v : *a)
            io.f64(v);
}

// Collimations and point sightings.
template <class IO, class C>
void connect1(IO& io, C& c)
{
    // The call order is the file layout for this record. Reordering a line or changing a field's
    // type moves every later offset for both directions at once.
    io.i32(c.target);
    io.i32(c.flags);
    io.i32(c.stddev);
    io.f64(c.hAngle);
    io.f64(c.vAngle);
    io.f64(c.hSDAngle);
    io.f64(c.vSDAngle);
    io.i32(c.epoch_index);
}

template <class IO, class C>
void connect2(IO& io, C& c)
{
    io.i32(c.target);
    io.i32(c.flags);
    io.i32(c.stddev);
    // The six angles are stored as doubles in the listed order.
    for (auto* v : {&c.hLAngle, &c.vLAngle, &c.hRAngle, &c.vRAngle, &c.hSDAngle, &c.vSDAngle})
        io.f64(*v);
}

template <class IO, class C>
void connect3(IO& io, C& c)
{
    io.i32(c.target);
    io.i32(c.flags);
    io.i32(c.stddev);
    io.f64(c.distance);
    io.f64(c.SDDistance);
    io.i32(c.epoch_index);
}

template <class IO, class C>
void connect6(IO& io, C& c)
{
    io.i32(c.target);
    io.i32(c.flags);
    io.i32(c.stddev);
    io.f64(c.height);
    io.f64(c.SDHeight);
}

// A point-to-point record: its source, then the theodolite record's fields.
template <class IO, class C>
void connect4(IO& io, C& c)
{
    // Only the leading source distinguishes this layout from connect3's, so a change to connect3
    // changes both records.
    io.i32(c.source);
    connect3(io, c);
}

template <class IO, class C>
void connect5(IO& io, C& c)
{
    io.i32(c.source);
    connect6(io, c);
}

// These overloads let getList and the encoder pick the record layout by type through a plain call
// to get or put.
void put(Writer& w, const CONNECT1& c) { connect1(w, c); }
void get(Reader& r, CONNECT1& c) { connect1(r, c); }
void put(Writer& w, const CONNECT2& c) { connect2(w, c); }
void get(Reader& r, CONNECT2& c) { connect2(r, c); }
void put(Writer& w, const CONNECT3& c) { connect3(w, c); }
void get(Reader& r, CONNECT3& c) { connect3(r, c); }
void put(Writer& w, const CONNECT6& c) { connect6(w, c); }
void get(Reader& r, CONNECT6& c) { connect6(r, c); }
void put(Writer& w, const CONNECT4& c) { connect4(w, c); }
void get(Reader& r, CONNECT4& c) { connect4(r, c); }
void put(Writer& w, const CONNECT5& c) { connect5(w, c); }
void get(Reader& r, CONNECT5& c) { connect5(r, c); }

// The sizes of one theodolite's five sub-lists. The writer fills it from the record before writing
// the slot; the reader gets it from the slot and uses it to size the lists that follow.
struct ListCounts {
    std::int32_t th = 0, pt = 0, sb = 0, ds = 0, hd = 0;
};

// A theodolite slot's 255 bytes; the list counts travel in `n`.
template <class IO, class T, class N>
void theo(IO& io, T& t, N& n)
{
    common(io, t);
    io.i32(t.coordStat);
    io.i32(t.pos);
    io.i32(t.theo);
    for (auto* v : {&t.xRotation, &t.yRotation, &t.zRotation, &t.longAxisHAngle, &t.longAxisVAngle,
                    &t.travAxisHAngle, &t.travAxisVAngle})
        io.f64(*v);
    io.i32(t.initTarget);
    io.f64(t.initHAngle);
    io.f64(t.initVAngle);
    io.f64(t.initDistance);
    // The height count is part of the slot in both layouts; in the older layout only the height
    // records themselves are left out.
    for (auto* v : {&n.th, &n.pt, &n.sb, &n.ds, &n.hd})
        io.i32(*v);
    io.i32(t.lump_index);
}

template <class IO, class P>
void point(IO& io, P& p)
{
    common(io, p);
    io.i32(p.coordStat);
    io.i32(p.lump_index);
}

// The field order matches getSBar exactly; the last field is the float that holds the length
// sigma.
void putSBar(Writer& w, const SCALEBAR& s)
{
    common(w, s);
    w.f64(s.length);
    w.i32(s.azimuth);
    w.i32(s.vertAngle);
    w.i32(s.junk);
    // The slot has room for four bytes of the bar's length sigma: a single
    // keeps it to seven digits.
    w.f32(static_cast<float>(s.SDLength));
}

void getSBar(Reader& r, SCALEBAR& s, double fallback)
{
    common(r, s);
    r.f64(s.length);
    r.i32(s.azimuth);
    r.i32(s.vertAngle);
    r.i32(s.junk);
    float f = 0;
    r.f32(f);
    // A float that is zero, negative, NaN or infinite is replaced by the document's header sigma.
    if (std::isfinite(f) && f > 0) {
        char text[32];
        // Printing with seven significant digits and parsing back keeps the decimal value the
        // float stood for: 0.1f widens to 0.100000001490116..., prints as "0.1" and becomes the
        // double 0.1.
        std::snprintf(text, sizeof text, "%.7g", static_cast<double>(f));
        s.SDLength = std::strtod(text, nullptr);
    } else {
        s.SDLength = fallback;   // a file from elsewhere
    }
}

// The header up to the first theodolite slot. With the older layout the
// reader leaves the items it lacks to the caller.
template <class IO, class D>
void header(IO& io, D& d, bool older)
{
    // Each of the four per-window arrays is written whole, one after the other, rather than
    // interleaved by window.
    for (auto* a : {&d.mdiX, &d.mdiY, &d.mdiWidth, &d.mdiHeight})
        for (auto& v : *a)
            io.i32(v);
    for (auto& v : d.mdiFlags)
        io.i32(v);
    // Fixed field widths of 80, 80, 80 and 500 bytes; a longer text is cut on writing.
    io.text(d.Project, 80);
    io.text(d.Task, 80);
    io.text(d.Date, 80);
    io.text(d.Comment, 500);
    for (auto* b : {&d.bObject, &d.bName, &d.bAbbreviate, &d.bCollimate, &d.bDirect, &d.bDistance})
        io.boolean(*b);
    // With the older layout these items are neither written nor read, so a decoded older file
    // keeps the target's values until DecodeSimFile overrides them.
    if (!older)
        io.boolean(d.bHeight);
    for (auto* b : {&d.bEllipse, &d.bValEllip, &d.bIdeals, &d.bRecalc, &d.bLumps})
        io.boolean(*b);
    if (!older)
        io.boolean(d.bAutosave);
    for (auto* b : {&d.bBound, &d.bHGrid, &d.bVGrid, &d.bUpdateGlobal})
        io.boolean(*b);
    io.i32(d.hBordSize);
    io.i32(d.vBordSize);
    io.f64(d.hInterval);
    io.f64(d.vInterval);
    io.i32(d.SDTabEntry);
    for (auto* v : {&d.SDTheoLocFix, &d.SDTheoLocApx, &d.SDTheoLocUnk, &d.SDTheoRotFix, &d.SDTheoRotApx,
                    &d.SDTheoRotUnk, &d.SDPointLocFix, &d.SDPointLocApx, &d.SDPointLocUnk, &d.SDSBarLength,
                    &d.hSDAngle, &d.vSDAngle, &d.SDDistance})
        io.f64(*v);
    if (!older)
        io.f64(d.SDHeight);
    for (auto* v : {&d.xMin, &d.xMax, &d.xDef, &d.yMin, &d.yMax, &d.yDef, &d.zMin, &d.zMax, &d.zDef,
                    &d.objScale1, &d.objScale2, &d.objScale3, &d.ellScale})
        io.f64(*v);
    // The nNum/nMax pairs read here are validated by DecodeSimFile before any list is sized from
    // them.
    for (auto* v : {&d.orient, &d.axisType, &d.units, &d.globalPos, &d.globalTheo, &d.globalPoint,
                    &d.cur_lump_index, &d.cur_epoch_index, &d.nNumTheos, &d.nMaxTheos, &d.nNumPoints,
                    &d.nMaxPoints, &d.nNumSBars, &d.nMaxSBars, &d.nNumDists, &d.nMaxDists, &d.nNumHeights,
                    &d.nMaxHeights})
        io.i32(*v);
    io.f64(d.defLength);
}

// A list of `count` records of `size` bytes: the count is checked against
// the bytes left before anything is allocated.
template <class T>
void getList(Reader& r, std::vector<T>& list, int count, size_t size, int allocError)
{
    // Dividing the bytes left by `size` bounds the count without multiplying, so a huge count
    // cannot overflow. For example, with 100 bytes left and 40-byte records, at most 2 are
    // accepted.
    if (count < 0 || static_cast<size_t>(count) > r.left() / size)
        throw Corrupt();
    try {
        // assign replaces any earlier contents with default records, which the loop then
        // overwrites field by field.
        list.assign(static_cast<size_t>(count), T{});
    } catch (const std::bad_alloc&) {
        // The int code identifies which list failed to allocate; DecodeSimFile's catch (int)
        // returns it to the caller.
        throw allocError;
    }
    for (auto& rec : list)
        get(r, rec);
}

// A slot array of `count` records: enlarged when smaller, never shrunk.
template <class T>
void sizeArray(Reader& r, std::vector<T>& array, int count, size_t size, int allocError)
{
    // Slots beyond `count` that the array already held are not read, so they keep the values
    // copied from the target document.
    if (count < 0 || static_cast<size_t>(count) > r.left() / size)
        throw Corrupt();
    try {
        if (array.size() < static_cast<size_t>(count))
            array.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        throw allocError;
    }
}

} // namespace

// The document's magic picks the layout, and the matching header and lists are written. The
// document is taken non-const because the selected flag is cleared on its own theodolites, points
// and scale bars.
std::string EncodeSimFile(zemoMDIClient& doc)
{
    const bool older = doc.magic == kMagicOlder;
    Writer w;
    w.u32(doc.magic);
    header(w, static_cast<const zemoMDIClient&>(doc), older);

    // This edits the live records, not a copy, so saving also deselects everything.
    const auto clear = [](COMMON& c) { c.flags = static_cast<std::uint8_t>(c.flags & ~kObjSelected); };
    // The loop runs over nMaxTheos slots, not the live count, so free slots are written too. at()
    // throws std::out_of_range if a list is shorter than its slot count.
    for (int i = 0; i < doc.nMaxTheos; ++i) {
        THEODOLITE& t = doc.theoList.at(static_cast<size_t>(i));
        clear(t);
        // The counts are written inside the slot before the lists, so the reader knows how many
        // records of each kind follow.
        const ListCounts n{t.thCount(), t.ptCount(), t.sbCount(), t.dsCount(), t.hdCount()};
        theo(w, static_cast<const THEODOLITE&>(t), n);
        for (const auto& c : t.thList)
            put(w, c);
        for (const auto& c : t.ptList)
            put(w, c);
        for (const auto& c : t.sbList)
            put(w, c);
        for (const auto& c : t.dsList)
            put(w, c);
        if (!older)
            for (const auto& c : t.hdList)
                put(w, c);
    }
    for (int i = 0; i < doc.nMaxPoints; ++i) {
        OBJECTPOINT& p = doc.pointList.at(static_cast<size_t>(i));
        clear(p);
        point(w, static_cast<const OBJECTPOINT&>(p));
    }
    for (int i = 0; i < doc.nMaxSBars; ++i) {
        SCALEBAR& s = doc.sbarList.at(static_cast<size_t>(i));
        clear(s);
        putSBar(w, s);
    }
    for (int i = 0; i < doc.nMaxDists; ++i)
        put(w, doc.distList.at(static_cast<size_t>(i)));
    for (int i = 0; i < doc.nMaxHeights; ++i)
        put(w, doc.heightList.at(static_cast<size_t>(i)));
    return w.take();
}

// Decoding works on a copy of the target, which is replaced only when every record has been read.
// Any early return or error code leaves the target untouched. The result is 0 on success,
// kSimErrMagic for a wrong or missing magic, kSimErrCorrupt for damage, or a list's allocation
// code.
int DecodeSimFile(const std::string& bytes, zemoMDIClient& target)
{
    Reader r(bytes);
    zemoMDIClient doc = target;
    try {
        // Fewer than four bytes is reported as a bad magic rather than as damage.
        if (r.left() < 4)
            return kSimErrMagic;
        r.u32(doc.magic);
        if (doc.magic != kMagicCurrent && doc.magic != kMagicOlder)
            return kSimErrMagic;
        const bool older = doc.magic == kMagicOlder;
        header(r, doc, older);
        // The header had no slots for these three items in this layout, so they take fixed values
        // instead of the target's.
        if (older) {
            doc.bHeight = true;
            doc.bAutosave = false;
            doc.SDHeight = 0.001;
        }
        // A live count above its slot count is no file this program wrote.
        const std::pair<int, int> counts[] = {{doc.nNumTheos, doc.nMaxTheos},
                                              {doc.nNumPoints, doc.nMaxPoints},
                                              {doc.nNumSBars, doc.nMaxSBars},
                                              {doc.nNumDists, doc.nMaxDists},
                                              {doc.nNumHeights, doc.nMaxHeights}};
        // Checked before any array is sized, so a negative or inflated live count never reaches
        // sizeArray.
        for (const auto& [num, max] : counts)
            if (num < 0 || num > max)
                return kSimErrCorrupt;

        // The byte check here only uses the slot size. It is a lower bound, since the sub-lists
        // follow each slot, and the reads themselves catch the rest.
        sizeArray(r, doc.theoList, doc.nMaxTheos, kSimTheoBytes, kSimErrTheos);
        for (int i = 0; i < doc.nMaxTheos; ++i) {
            // operator[] is in range because sizeArray has grown the array to at least nMaxTheos.
            THEODOLITE& t = doc.theoList[static_cast<size_t>(i)];
            ListCounts n;
            // The lists are read straight after their slot, in the writer's order, because the
            // counts in `n` describe exactly those bytes.
            theo(r, t, n);
            getList(r, t.thList, n.th, kSimConnect1Bytes, kSimErrColl);
            getList(r, t.ptList, n.pt, kSimConnect1Bytes, kSimErrPtDir);
            getList(r, t.sbList, n.sb, kSimConnect2Bytes, kSimErrSBDir);
            getList(r, t.dsList, n.ds, kSimConnect3Bytes, kSimErrDist);
            // An older file has no height records, so any list from the target copy is emptied.
            if (older)
                t.hdList.clear();
            else
                getList(r, t.hdList, n.hd, kSimConnect6Bytes, kSimErrHeight);
        }
        sizeArray(r, doc.pointList, doc.nMaxPoints, kSimPointBytes, kSimErrPoints);
        for (int i = 0; i < doc.nMaxPoints; ++i)
            point(r, doc.pointList[static_cast<size_t>(i)]);
        sizeArray(r, doc.sbarList, doc.nMaxSBars, kSimSBarBytes, kSimErrSBars);
        // The fallback is the header's scale-bar sigma, already read by this point.
        for (int i = 0; i < doc.nMaxSBars; ++i)
            getSBar(r, doc.sbarList[static_cast<size_t>(i)], doc.SDSBarLength);
        sizeArray(r, doc.distList, doc.nMaxDists, kSimConnect4Bytes, kSimErrPtDists);
        for (int i = 0; i < doc.nMaxDists; ++i)
            get(r, doc.distList[static_cast<size_t>(i)]);
        sizeArray(r, doc.heightList, doc.nMaxHeights, kSimConnect5Bytes, kSimErrPtHeights);
        for (int i = 0; i < doc.nMaxHeights; ++i)
            get(r, doc.heightList[static_cast<size_t>(i)]);
    } catch (const Corrupt&) {
        // Damage anywhere, including a non-finite double, ends the decode here without assigning
        // to the target.
        return kSimErrCorrupt;
    } catch (int code) {
        return code;
    }
    // Reached only after every record has been read.
    target = std::move(doc);
    return 0;
}

// Flags are 1 for minimised, 4 for maximised and 2 for a normal window. Only a normal window
// stores its position, relative to the client's top-left, and its size; the others keep their
// earlier values.
void GetWindowLayout(zemoMDIClient& doc, const std::array<ViewWindowState, 4>& views,
                     int clientLeft, int clientTop, int active)
{
    for (int k = 0; k < 4; ++k) {
        const ViewWindowState& v = views[static_cast<size_t>(k)];
        if (v.minimised) {
            doc.mdiFlags[k] = 1;
        } else if (v.maximised) {
            doc.mdiFlags[k] = 4;
        } else {
            doc.mdiFlags[k] = 2;
            doc.mdiX[k] = v.left - clientLeft;
            doc.mdiY[k] = v.top - clientTop;
            doc.mdiWidth[k] = v.width;
            doc.mdiHeight[k] = v.height;
        }
    }
    // The active window gets 16 added, so an active normal window is stored as 18. An index
    // outside 0 to 3 marks none.
    if (active >= 0 && active < 4)
        doc.mdiFlags[active] += 16;
}

} // namespace zemo
