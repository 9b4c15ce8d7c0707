// The project file codec: little-endian fields at fixed offsets, no padding.
#include "zemo/simfile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

namespace zemo {
namespace {

constexpr int kTextBytes[4] = {80, 80, 80, 500};   // Project, Task, Date, Comment

class Writer {
public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void i32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int k = 0; k < 4; ++k)
            u8(static_cast<std::uint8_t>(u >> (8 * k)));
    }
    void u32(std::uint32_t v) { i32(static_cast<std::int32_t>(v)); }
    void f64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int k = 0; k < 8; ++k)
            u8(static_cast<std::uint8_t>(u >> (8 * k)));
    }
    void f32(float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        u32(u);
    }
    void raw(const char* p, size_t n) { out_.append(p, n); }
    void text(const std::string& s, size_t size)
    {
        std::string field(size, '\0');
        std::memcpy(field.data(), s.data(), std::min(s.size(), size - 1));
        out_ += field;
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

struct Corrupt : std::runtime_error {
    Corrupt() : std::runtime_error("project file too short") {}
};

class Reader {
public:
    explicit Reader(const std::string& b) : b_(b) {}
    size_t left() const { return b_.size() - pos_; }
    void need(size_t n) const
    {
        if (n > left())
            throw Corrupt();
    }
    std::uint8_t u8()
    {
        need(1);
        return static_cast<std::uint8_t>(b_[pos_++]);
    }
    bool boolean() { return u8() != 0; }
    std::int32_t i32()
    {
        need(4);
        std::uint32_t u = 0;
        for (int k = 0; k < 4; ++k)
            u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b_[pos_ + k])) << (8 * k);
        pos_ += 4;
        return static_cast<std::int32_t>(u);
    }
    std::uint32_t u32() { return static_cast<std::uint32_t>(i32()); }
    double f64()
    {
        need(8);
        std::uint64_t u = 0;
        for (int k = 0; k < 8; ++k)
            u |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(b_[pos_ + k])) << (8 * k);
        pos_ += 8;
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    float f32()
    {
        const std::uint32_t u = u32();
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    void raw(char* p, size_t n)
    {
        need(n);
        std::memcpy(p, b_.data() + pos_, n);
        pos_ += n;
    }
    std::string text(size_t size)
    {
        need(size);
        const char* p = b_.data() + pos_;
        pos_ += size;
        return std::string(p, strnlen(p, size));
    }

private:
    const std::string& b_;
    size_t pos_ = 0;
};

// --- Records

void putCommon(Writer& w, const COMMON& c)
{
    for (int v : c.hcoord)
        w.i32(v);
    for (int v : c.vcoord)
        w.i32(v);
    w.f64(c.xReal);
    w.f64(c.yReal);
    w.f64(c.zReal);
    w.raw(c.name, sizeof c.name);
    w.raw(c.abbrev, sizeof c.abbrev);
    w.u8(c.flags);
    for (double v : c.A)
        w.f64(v);
    for (double v : c.B)
        w.f64(v);
    for (double v : c.phi)
        w.f64(v);
}

void getCommon(Reader& r, COMMON& c)
{
    for (int& v : c.hcoord)
        v = r.i32();
    for (int& v : c.vcoord)
        v = r.i32();
    c.xReal = r.f64();
    c.yReal = r.f64();
    c.zReal = r.f64();
    r.raw(c.name, sizeof c.name);
    r.raw(c.abbrev, sizeof c.abbrev);
    c.flags = r.u8();
    for (double& v : c.A)
        v = r.f64();
    for (double& v : c.B)
        v = r.f64();
    for (double& v : c.phi)
        v = r.f64();
}

void put(Writer& w, const CONNECT1& c)
{
    w.i32(c.target);
    w.i32(c.flags);
    w.i32(c.stddev);
    w.f64(c.hAngle);
    w.f64(c.vAngle);
    w.f64(c.hSDAngle);
    w.f64(c.vSDAngle);
    w.i32(c.epoch_index);
}
void get(Reader& r, CONNECT1& c)
{
    c.target = r.i32();
    c.flags = r.i32();
    c.stddev = r.i32();
    c.hAngle = r.f64();
    c.vAngle = r.f64();
    c.hSDAngle = r.f64();
    c.vSDAngle = r.f64();
    c.epoch_index = r.i32();
}
void put(Writer& w, const CONNECT2& c)
{
    w.i32(c.target);
    w.i32(c.flags);
    w.i32(c.stddev);
    w.f64(c.hLAngle);
    w.f64(c.vLAngle);
    w.f64(c.hRAngle);
    w.f64(c.vRAngle);
    w.f64(c.hSDAngle);
    w.f64(c.vSDAngle);
}
void get(Reader& r, CONNECT2& c)
{
    c.target = r.i32();
    c.flags = r.i32();
    c.stddev = r.i32();
    c.hLAngle = r.f64();
    c.vLAngle = r.f64();
    c.hRAngle = r.f64();
    c.vRAngle = r.f64();
    c.hSDAngle = r.f64();
    c.vSDAngle = r.f64();
}
void put(Writer& w, const CONNECT3& c)
{
    w.i32(c.target);
    w.i32(c.flags);
    w.i32(c.stddev);
    w.f64(c.distance);
    w.f64(c.SDDistance);
    w.i32(c.epoch_index);
}
void get(Reader& r, CONNECT3& c)
{
    c.target = r.i32();
    c.flags = r.i32();
    c.stddev = r.i32();
    c.distance = r.f64();
    c.SDDistance = r.f64();
    c.epoch_index = r.i32();
}
void put(Writer& w, const CONNECT6& c)
{
    w.i32(c.target);
    w.i32(c.flags);
    w.i32(c.stddev);
    w.f64(c.height);
    w.f64(c.SDHeight);
}
void get(Reader& r, CONNECT6& c)
{
    c.target = r.i32();
    c.flags = r.i32();
    c.stddev = r.i32();
    c.height = r.f64();
    c.SDHeight = r.f64();
}
void put(Writer& w, const CONNECT4& c)
{
    w.i32(c.source);
    w.i32(c.target);
    w.i32(c.flags);
    w.i32(c.stddev);
    w.f64(c.distance);
    w.f64(c.SDDistance);
    w.i32(c.epoch_index);
}
void get(Reader& r, CONNECT4& c)
{
    c.source = r.i32();
    c.target = r.i32();
    c.flags = r.i32();
    c.stddev = r.i32();
    c.distance = r.f64();
    c.SDDistance = r.f64();
    c.epoch_index = r.i32();
}
void put(Writer& w, const CONNECT5& c)
{
    w.i32(c.source);
    w.i32(c.target);
    w.i32(c.flags);
    w.i32(c.stddev);
    w.f64(c.height);
    w.f64(c.SDHeight);
}
void get(Reader& r, CONNECT5& c)
{
    c.source = r.i32();
    c.target = r.i32();
    c.flags = r.i32();
    c.stddev = r.i32();
    c.height = r.f64();
    c.SDHeight = r.f64();
}

void putTheo(Writer& w, const THEODOLITE& t)
{
    putCommon(w, t);
    w.i32(t.coordStat);
    w.i32(t.pos);
    w.i32(t.theo);
    for (double v : {t.xRotation, t.yRotation, t.zRotation, t.longAxisHAngle, t.longAxisVAngle,
                     t.travAxisHAngle, t.travAxisVAngle})
        w.f64(v);
    w.i32(t.initTarget);
    w.f64(t.initHAngle);
    w.f64(t.initVAngle);
    w.f64(t.initDistance);
    w.i32(t.thCount());
    w.i32(t.ptCount());
    w.i32(t.sbCount());
    w.i32(t.dsCount());
    w.i32(t.hdCount());
    w.i32(t.lump_index);
}

struct ListCounts {
    int th, pt, sb, ds, hd;
};

ListCounts getTheo(Reader& r, THEODOLITE& t)
{
    getCommon(r, t);
    t.coordStat = r.i32();
    t.pos = r.i32();
    t.theo = r.i32();
    for (double* v : {&t.xRotation, &t.yRotation, &t.zRotation, &t.longAxisHAngle,
                      &t.longAxisVAngle, &t.travAxisHAngle, &t.travAxisVAngle})
        *v = r.f64();
    t.initTarget = r.i32();
    t.initHAngle = r.f64();
    t.initVAngle = r.f64();
    t.initDistance = r.f64();
    ListCounts n{};
    n.th = r.i32();
    n.pt = r.i32();
    n.sb = r.i32();
    n.ds = r.i32();
    n.hd = r.i32();
    t.lump_index = r.i32();
    return n;
}

void putSBar(Writer& w, const SCALEBAR& s)
{
    putCommon(w, s);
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
    getCommon(r, s);
    s.length = r.f64();
    s.azimuth = r.i32();
    s.vertAngle = r.i32();
    s.junk = r.i32();
    const float f = r.f32();
    if (std::isfinite(f) && f > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.7g", static_cast<double>(f));
        s.SDLength = std::strtod(text, nullptr);
    } else {
        s.SDLength = fallback;   // a file from elsewhere
    }
}

// A list of `count` records of `size` bytes: the count is checked against
// the bytes left before anything is allocated.
template <class T>
void getList(Reader& r, std::vector<T>& list, int count, size_t size, int allocError)
{
    if (count < 0 || static_cast<size_t>(count) > r.left() / size)
        throw Corrupt();
    try {
        list.assign(static_cast<size_t>(count), T{});
    } catch (const std::bad_alloc&) {
        throw allocError;
    }
    for (auto& rec : list)
        get(r, rec);
}

// A slot array of `count` records: enlarged when smaller, never shrunk.
template <class T>
void sizeArray(Reader& r, std::vector<T>& array, int count, size_t size, int allocError)
{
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

std::string EncodeSimFile(zemoMDIClient& doc)
{
    const bool older = doc.magic == kMagicOlder;
    Writer w;
    w.u32(doc.magic);
    for (const int* a : {doc.mdiX, doc.mdiY, doc.mdiWidth, doc.mdiHeight})
        for (int k = 0; k < 4; ++k)
            w.i32(a[k]);
    for (long v : doc.mdiFlags)
        w.i32(static_cast<std::int32_t>(v));
    const std::string* texts[4] = {&doc.Project, &doc.Task, &doc.Date, &doc.Comment};
    for (int k = 0; k < 4; ++k)
        w.text(*texts[k], static_cast<size_t>(kTextBytes[k]));
    for (bool b : {doc.bObject, doc.bName, doc.bAbbreviate, doc.bCollimate, doc.bDirect,
                   doc.bDistance})
        w.boolean(b);
    if (!older)
        w.boolean(doc.bHeight);
    for (bool b : {doc.bEllipse, doc.bValEllip, doc.bIdeals, doc.bRecalc, doc.bLumps})
        w.boolean(b);
    if (!older)
        w.boolean(doc.bAutosave);
    for (bool b : {doc.bBound, doc.bHGrid, doc.bVGrid, doc.bUpdateGlobal})
        w.boolean(b);
    w.i32(doc.hBordSize);
    w.i32(doc.vBordSize);
    w.f64(doc.hInterval);
    w.f64(doc.vInterval);
    w.i32(doc.SDTabEntry);
    for (double v : {doc.SDTheoLocFix, doc.SDTheoLocApx, doc.SDTheoLocUnk, doc.SDTheoRotFix,
                     doc.SDTheoRotApx, doc.SDTheoRotUnk, doc.SDPointLocFix, doc.SDPointLocApx,
                     doc.SDPointLocUnk, doc.SDSBarLength, doc.hSDAngle, doc.vSDAngle,
                     doc.SDDistance})
        w.f64(v);
    if (!older)
        w.f64(doc.SDHeight);
    for (double v : {doc.xMin, doc.xMax, doc.xDef, doc.yMin, doc.yMax, doc.yDef, doc.zMin,
                     doc.zMax, doc.zDef, doc.objScale1, doc.objScale2, doc.objScale3,
                     doc.ellScale})
        w.f64(v);
    for (int v : {doc.orient, doc.axisType, doc.units, doc.globalPos, doc.globalTheo,
                  doc.globalPoint, doc.cur_lump_index, doc.cur_epoch_index, doc.nNumTheos,
                  doc.nMaxTheos, doc.nNumPoints, doc.nMaxPoints, doc.nNumSBars, doc.nMaxSBars,
                  doc.nNumDists, doc.nMaxDists, doc.nNumHeights, doc.nMaxHeights})
        w.i32(v);
    w.f64(doc.defLength);

    const auto clear = [](COMMON& c) { c.flags = static_cast<std::uint8_t>(c.flags & ~kObjSelected); };
    for (int i = 0; i < doc.nMaxTheos; ++i) {
        THEODOLITE& t = doc.theoList.at(static_cast<size_t>(i));
        clear(t);
        putTheo(w, t);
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
        putCommon(w, p);
        w.i32(p.coordStat);
        w.i32(p.lump_index);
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

int DecodeSimFile(const std::string& bytes, zemoMDIClient& target)
{
    Reader r(bytes);
    zemoMDIClient doc = target;
    try {
        if (r.left() < 4)
            return kSimErrMagic;
        doc.magic = r.u32();
        if (doc.magic != kMagicCurrent && doc.magic != kMagicOlder)
            return kSimErrMagic;
        const bool older = doc.magic == kMagicOlder;
        for (int* a : {doc.mdiX, doc.mdiY, doc.mdiWidth, doc.mdiHeight})
            for (int k = 0; k < 4; ++k)
                a[k] = r.i32();
        for (long& v : doc.mdiFlags)
            v = r.i32();
        std::string* texts[4] = {&doc.Project, &doc.Task, &doc.Date, &doc.Comment};
        for (int k = 0; k < 4; ++k)
            *texts[k] = r.text(static_cast<size_t>(kTextBytes[k]));
        for (bool* b : {&doc.bObject, &doc.bName, &doc.bAbbreviate, &doc.bCollimate,
                        &doc.bDirect, &doc.bDistance})
            *b = r.boolean();
        doc.bHeight = older ? true : r.boolean();
        for (bool* b : {&doc.bEllipse, &doc.bValEllip, &doc.bIdeals, &doc.bRecalc, &doc.bLumps})
            *b = r.boolean();
        doc.bAutosave = older ? false : r.boolean();
        for (bool* b : {&doc.bBound, &doc.bHGrid, &doc.bVGrid, &doc.bUpdateGlobal})
            *b = r.boolean();
        doc.hBordSize = r.i32();
        doc.vBordSize = r.i32();
        doc.hInterval = r.f64();
        doc.vInterval = r.f64();
        doc.SDTabEntry = r.i32();
        for (double* v : {&doc.SDTheoLocFix, &doc.SDTheoLocApx, &doc.SDTheoLocUnk,
                          &doc.SDTheoRotFix, &doc.SDTheoRotApx, &doc.SDTheoRotUnk,
                          &doc.SDPointLocFix, &doc.SDPointLocApx, &doc.SDPointLocUnk,
                          &doc.SDSBarLength, &doc.hSDAngle, &doc.vSDAngle, &doc.SDDistance})
            *v = r.f64();
        doc.SDHeight = older ? 0.001 : r.f64();
        for (double* v : {&doc.xMin, &doc.xMax, &doc.xDef, &doc.yMin, &doc.yMax, &doc.yDef,
                          &doc.zMin, &doc.zMax, &doc.zDef, &doc.objScale1, &doc.objScale2,
                          &doc.objScale3, &doc.ellScale})
            *v = r.f64();
        for (int* v : {&doc.orient, &doc.axisType, &doc.units, &doc.globalPos, &doc.globalTheo,
                       &doc.globalPoint, &doc.cur_lump_index, &doc.cur_epoch_index,
                       &doc.nNumTheos, &doc.nMaxTheos, &doc.nNumPoints, &doc.nMaxPoints,
                       &doc.nNumSBars, &doc.nMaxSBars, &doc.nNumDists, &doc.nMaxDists,
                       &doc.nNumHeights, &doc.nMaxHeights})
            *v = r.i32();
        doc.defLength = r.f64();
        // A live count above its slot count is no file this program wrote.
        const std::pair<int, int> counts[] = {{doc.nNumTheos, doc.nMaxTheos},
                                              {doc.nNumPoints, doc.nMaxPoints},
                                              {doc.nNumSBars, doc.nMaxSBars},
                                              {doc.nNumDists, doc.nMaxDists},
                                              {doc.nNumHeights, doc.nMaxHeights}};
        for (const auto& [num, max] : counts)
            if (num < 0 || num > max)
                return kSimErrCorrupt;

        sizeArray(r, doc.theoList, doc.nMaxTheos, kSimTheoBytes, kSimErrTheos);
        for (int i = 0; i < doc.nMaxTheos; ++i) {
            THEODOLITE& t = doc.theoList[static_cast<size_t>(i)];
            const ListCounts n = getTheo(r, t);
            getList(r, t.thList, n.th, kSimConnect1Bytes, kSimErrColl);
            getList(r, t.ptList, n.pt, kSimConnect1Bytes, kSimErrPtDir);
            getList(r, t.sbList, n.sb, kSimConnect2Bytes, kSimErrSBDir);
            getList(r, t.dsList, n.ds, kSimConnect3Bytes, kSimErrDist);
            if (older)
                t.hdList.clear();
            else
                getList(r, t.hdList, n.hd, kSimConnect6Bytes, kSimErrHeight);
        }
        sizeArray(r, doc.pointList, doc.nMaxPoints, kSimPointBytes, kSimErrPoints);
        for (int i = 0; i < doc.nMaxPoints; ++i) {
            OBJECTPOINT& p = doc.pointList[static_cast<size_t>(i)];
            getCommon(r, p);
            p.coordStat = r.i32();
            p.lump_index = r.i32();
        }
        sizeArray(r, doc.sbarList, doc.nMaxSBars, kSimSBarBytes, kSimErrSBars);
        for (int i = 0; i < doc.nMaxSBars; ++i)
            getSBar(r, doc.sbarList[static_cast<size_t>(i)], doc.SDSBarLength);
        sizeArray(r, doc.distList, doc.nMaxDists, kSimConnect4Bytes, kSimErrPtDists);
        for (int i = 0; i < doc.nMaxDists; ++i)
            get(r, doc.distList[static_cast<size_t>(i)]);
        sizeArray(r, doc.heightList, doc.nMaxHeights, kSimConnect5Bytes, kSimErrPtHeights);
        for (int i = 0; i < doc.nMaxHeights; ++i)
            get(r, doc.heightList[static_cast<size_t>(i)]);
    } catch (const Corrupt&) {
        return kSimErrCorrupt;
    } catch (int code) {
        return code;
    }
    target = std::move(doc);
    return 0;
}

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
    if (active >= 0 && active < 4)
        doc.mdiFlags[active] += 16;
}

} // namespace zemo
