// The project file: bytes against a writer of this test's own that places
// each field at its offset, independently of the codec's sequential writer.
#include "zemo/simfile.h"
#include "zemo/simfiles.h"
#include "zemo/testing/samplenet.h"

#include "kalmor/errors.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace zemo;
namespace fs = std::filesystem;

namespace {

// A byte image written by offset.
struct Image {
    // The image keeps the size it was given. Every writer overwrites bytes in place, so each
    // offset and length must lie inside it, and bytes that are never written stay zero.
    std::string b;
    explicit Image(size_t n) : b(n, '\0') {}
    // Low byte first: 0x01020304 is stored as 04 03 02 01.
    void i32(size_t off, std::int32_t v)
    {
        for (int k = 0; k < 4; ++k)
            b[off + k] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
    }
    // The double's IEEE bit pattern, copied out with memcpy and stored low byte first like i32.
    void f64(size_t off, double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int k = 0; k < 8; ++k)
            b[off + k] = static_cast<char>((u >> (8 * k)) & 0xFF);
    }
    // The float's bit pattern goes through i32, so it gets the same byte order.
    void f32(size_t off, float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        i32(off, static_cast<std::int32_t>(u));
    }
    void u8(size_t off, int v) { b[off] = static_cast<char>(v); }
    // No terminator is written. A shorter text is padded by the zeros the image already holds.
    void text(size_t off, const std::string& s) { std::memcpy(&b[off], s.data(), s.size()); }
    void bytes(size_t off, const char* p, size_t n) { std::memcpy(&b[off], p, n); }
};

// The header, from the offset table: `older` picks the second column.
Image header(const zemoMDIClient& d, bool older)
{
    // The older header is shorter because two flag bytes and one double are missing from it.
    Image h(older ? kSimHeaderOlder : kSimHeaderCurrent);
    // Returns the current offset or the older one, whichever the layout calls for.
    const auto o = [older](size_t cur, size_t old) { return older ? old : cur; };
    h.i32(0, static_cast<std::int32_t>(d.magic));
    for (int k = 0; k < 4; ++k) {
        h.i32(4 + 4 * k, d.mdiX[k]);
        h.i32(20 + 4 * k, d.mdiY[k]);
        h.i32(36 + 4 * k, d.mdiWidth[k]);
        h.i32(52 + 4 * k, d.mdiHeight[k]);
        h.i32(68 + 4 * k, static_cast<std::int32_t>(d.mdiFlags[k]));
    }
    h.text(84, d.Project);
    h.text(164, d.Task);
    h.text(244, d.Date);
    h.text(324, d.Comment);
    const bool first[] = {d.bObject, d.bName, d.bAbbreviate, d.bCollimate, d.bDirect, d.bDistance};
    for (int k = 0; k < 6; ++k)
        h.u8(824 + k, first[k]);
    // The older layout has no bHeight byte. bEllipse therefore sits at 830 instead of 831, and
    // everything after it moves back by one.
    if (!older)
        h.u8(830, d.bHeight);
    const bool second[] = {d.bEllipse, d.bValEllip, d.bIdeals, d.bRecalc, d.bLumps};
    for (int k = 0; k < 5; ++k)
        h.u8(o(831, 830) + k, second[k]);
    // bAutosave is also current-only, so from the third flag group on the shift is two: 837
    // against 835.
    if (!older)
        h.u8(836, d.bAutosave);
    const bool third[] = {d.bBound, d.bHGrid, d.bVGrid, d.bUpdateGlobal};
    for (int k = 0; k < 4; ++k)
        h.u8(o(837, 835) + k, third[k]);
    h.i32(o(841, 839), d.hBordSize);
    h.i32(o(845, 843), d.vBordSize);
    h.f64(o(849, 847), d.hInterval);
    h.f64(o(857, 855), d.vInterval);
    h.i32(o(865, 863), d.SDTabEntry);
    const double sds[] = {d.SDTheoLocFix, d.SDTheoLocApx, d.SDTheoLocUnk, d.SDTheoRotFix,
                          d.SDTheoRotApx, d.SDTheoRotUnk, d.SDPointLocFix, d.SDPointLocApx,
                          d.SDPointLocUnk, d.SDSBarLength, d.hSDAngle, d.vSDAngle, d.SDDistance};
    for (int k = 0; k < 13; ++k)
        h.f64(o(869, 867) + 8 * k, sds[k]);
    // SDHeight exists only in the current layout, so from here on the gap is 2 + 8 = 10 bytes: the
    // limits start at 981 against 971.
    if (!older)
        h.f64(973, d.SDHeight);
    const double lim[] = {d.xMin, d.xMax, d.xDef, d.yMin, d.yMax, d.yDef, d.zMin, d.zMax, d.zDef};
    for (int k = 0; k < 9; ++k)
        h.f64(o(981, 971) + 8 * k, lim[k]);
    const double sc[] = {d.objScale1, d.objScale2, d.objScale3, d.ellScale};
    for (int k = 0; k < 4; ++k)
        h.f64(o(1053, 1043) + 8 * k, sc[k]);
    const int set[] = {d.orient, d.axisType, d.units, d.globalPos, d.globalTheo, d.globalPoint};
    for (int k = 0; k < 6; ++k)
        h.i32(o(1085, 1075) + 4 * k, set[k]);
    h.i32(o(1109, 1099), d.cur_lump_index);
    h.i32(o(1113, 1103), d.cur_epoch_index);
    const int counts[] = {d.nNumTheos, d.nMaxTheos, d.nNumPoints, d.nMaxPoints, d.nNumSBars,
                          d.nMaxSBars, d.nNumDists, d.nMaxDists, d.nNumHeights, d.nMaxHeights};
    for (int k = 0; k < 10; ++k)
        h.i32(o(1117, 1107) + 4 * k, counts[k]);
    // defLength ends the header, so the current header is 1157 + 8 = 1165 bytes long and the older
    // one is 1155.
    h.f64(o(1157, 1147), d.defLength);
    return h;
}

// The part every object record shares: screen coordinates, real coordinates, name, abbreviation,
// flags and three ellipse triples, in bytes 0 to 134.
void common(Image& r, const COMMON& c)
{
    for (int k = 0; k < 3; ++k) {
        r.i32(4 * k, c.hcoord[k]);
        r.i32(12 + 4 * k, c.vcoord[k]);
        r.f64(63 + 8 * k, c.A[k]);
        r.f64(87 + 8 * k, c.B[k]);
        r.f64(111 + 8 * k, c.phi[k]);
    }
    r.f64(24, c.xReal);
    r.f64(32, c.yReal);
    r.f64(40, c.zReal);
    r.bytes(48, c.name, 9);
    r.bytes(57, c.abbrev, 5);
    // Bit 0x04 is masked off in the expected byte, because the saving test expects the encoder to
    // drop the selection.
    r.u8(62, c.flags & ~0x04);
}

// A 255-byte record, then its lists in the order theodolite, point, scale bar, distance and height
// sightings. The counts at 231 to 247 say how many records of each list follow.
std::string theoBytes(const THEODOLITE& t, bool older)
{
    Image r(255);
    common(r, t);
    r.i32(135, t.coordStat);
    r.i32(139, t.pos);
    r.i32(143, t.theo);
    const double d[] = {t.xRotation, t.yRotation, t.zRotation, t.longAxisHAngle,
                        t.longAxisVAngle, t.travAxisHAngle, t.travAxisVAngle};
    for (int k = 0; k < 7; ++k)
        r.f64(147 + 8 * k, d[k]);
    r.i32(203, t.initTarget);
    r.f64(207, t.initHAngle);
    r.f64(215, t.initVAngle);
    r.f64(223, t.initDistance);
    r.i32(231, t.thCount());
    r.i32(235, t.ptCount());
    r.i32(239, t.sbCount());
    r.i32(243, t.dsCount());
    r.i32(247, t.hdCount());
    r.i32(251, t.lump_index);
    std::string out = r.b;
    const auto c1 = [&](const CONNECT1& c) {
        Image x(48);
        x.i32(0, c.target), x.i32(4, c.flags), x.i32(8, c.stddev), x.f64(12, c.hAngle);
        x.f64(20, c.vAngle), x.f64(28, c.hSDAngle), x.f64(36, c.vSDAngle), x.i32(44, c.epoch_index);
        out += x.b;
    };
    for (const auto& c : t.thList)
        c1(c);
    for (const auto& c : t.ptList)
        c1(c);
    for (const auto& c : t.sbList) {
        Image x(60);
        x.i32(0, c.target), x.i32(4, c.flags), x.i32(8, c.stddev), x.f64(12, c.hLAngle);
        x.f64(20, c.vLAngle), x.f64(28, c.hRAngle), x.f64(36, c.vRAngle), x.f64(44, c.hSDAngle);
        x.f64(52, c.vSDAngle);
        out += x.b;
    }
    for (const auto& c : t.dsList) {
        Image x(32);
        x.i32(0, c.target), x.i32(4, c.flags), x.i32(8, c.stddev), x.f64(12, c.distance);
        x.f64(20, c.SDDistance), x.i32(28, c.epoch_index);
        out += x.b;
    }
    // Height sightings are written only in the current layout. A height added to an older-layout
    // document is therefore lost on saving.
    if (!older)
        for (const auto& c : t.hdList) {
            Image x(28);
            x.i32(0, c.target), x.i32(4, c.flags), x.i32(8, c.stddev), x.f64(12, c.height);
            x.f64(20, c.SDHeight);
            out += x.b;
        }
    return out;
}

// After the header come nMax slots of each kind, not nNum, so free slots take their full size in
// the file as well.
std::string expectedFile(const zemoMDIClient& d)
{
    // The layout follows the document's magic number alone.
    const bool older = d.magic == kMagicOlder;
    std::string out = header(d, older).b;
    for (int i = 0; i < d.nMaxTheos; ++i)
        out += theoBytes(d.theoList[static_cast<size_t>(i)], older);
    for (int i = 0; i < d.nMaxPoints; ++i) {
        Image r(143);
        common(r, d.pointList[static_cast<size_t>(i)]);
        r.i32(135, d.pointList[static_cast<size_t>(i)].coordStat);
        r.i32(139, d.pointList[static_cast<size_t>(i)].lump_index);
        out += r.b;
    }
    for (int i = 0; i < d.nMaxSBars; ++i) {
        const SCALEBAR& s = d.sbarList[static_cast<size_t>(i)];
        Image r(159);
        common(r, s);
        r.f64(135, s.length);
        r.i32(143, s.azimuth);
        r.i32(147, s.vertAngle);
        r.i32(151, s.junk);
        // SDLength is stored as a 4-byte float at the end of the 159-byte record.
        r.f32(155, static_cast<float>(s.SDLength));
        out += r.b;
    }
    for (int i = 0; i < d.nMaxDists; ++i) {
        const CONNECT4& c = d.distList[static_cast<size_t>(i)];
        Image x(36);
        x.i32(0, c.source), x.i32(4, c.target), x.i32(8, c.flags), x.i32(12, c.stddev);
        x.f64(16, c.distance), x.f64(24, c.SDDistance), x.i32(32, c.epoch_index);
        out += x.b;
    }
    for (int i = 0; i < d.nMaxHeights; ++i) {
        const CONNECT5& c = d.heightList[static_cast<size_t>(i)];
        Image x(32);
        x.i32(0, c.source), x.i32(4, c.target), x.i32(8, c.flags), x.i32(12, c.stddev);
        x.f64(16, c.height), x.f64(24, c.SDHeight);
        out += x.b;
    }
    return out;
}

// The sample network with header texts filled in and observations simulated, so the sightings hold
// real values.
zemoMDIClient sampleDocument()
{
    zemoMDIClient doc;
    zemo::testing::buildSampleNetwork(doc);
    doc.Project = "Sample";
    doc.Task = "Network design";
    doc.Date = "12-12-26";
    doc.Comment = "Two theodolites, four points, one scale bar";
    // Observations are simulated so that the sighting records carry the geometric values and not
    // zeros.
    doc.SimulateObservations();
    return doc;
}

} // namespace

TEST(ProjectFile, NewDocumentIsItsHeaderAndOneFreeSlotOfEachKind)
{
    zemoMDIClient doc;
    ASSERT_TRUE(doc.CreateMemory());
    const std::string bytes = EncodeSimFile(doc);
    // 1165 for the header plus one empty slot of each kind: 255 + 143 + 159 + 36 + 32 = 625, which
    // makes 1790.
    ASSERT_EQ(bytes.size(), 1790u);
    EXPECT_EQ(bytes, expectedFile(doc));
    // An empty slot is all zeros, since the new document has nothing to write into it.
    EXPECT_EQ(bytes.substr(kSimHeaderCurrent), std::string(1790 - kSimHeaderCurrent, '\0'));
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x10\x01\x75\xE8", 4));
}

TEST(ProjectFile, SampleNetworkInBothLayoutsAndBack)
{
    for (const std::uint32_t magic : {kMagicCurrent, kMagicOlder}) {
        SCOPED_TRACE(magic);
        zemoMDIClient doc = sampleDocument();
        doc.magic = magic;
        const std::string bytes = EncodeSimFile(doc);
        // The 10 bytes between the layouts are the header's alone. The sample has no height
        // sightings, so the theodolite records are the same size in both.
        EXPECT_EQ(bytes.size(), magic == kMagicCurrent ? 3010u : 3000u);
        EXPECT_EQ(bytes, expectedFile(doc));

        zemoMDIClient back;
        back.CreateMemory();
        ASSERT_EQ(DecodeSimFile(bytes, back), 0);
        EXPECT_EQ(back.magic, magic);
        EXPECT_EQ(back.Comment, doc.Comment);
        EXPECT_EQ(back.nNumTheos, 2);
        EXPECT_EQ(back.nNumPoints, 4);
        EXPECT_EQ(back.theoList[0].ptList.size(), 4u);
        EXPECT_EQ(back.theoList[0].dsList[0].distance, doc.theoList[0].dsList[0].distance);
        EXPECT_EQ(back.sbarList[0].SDLength, doc.sbarList[0].SDLength);
        // Encoding the decoded document again must give the same bytes, so any field the decoder
        // dropped would show here.
        EXPECT_EQ(EncodeSimFile(back), bytes);   // every field came back
    }
}

// The fields the older header lacks come back as their defaults: bHeight true, bAutosave false,
// SDHeight 0.001.
TEST(ProjectFile, OlderLayoutReadsWithItsDefaultsAndIsWrittenBackOlder)
{
    zemoMDIClient doc = sampleDocument();
    doc.magic = kMagicOlder;
    doc.bHeight = false;
    doc.bAutosave = true;
    doc.SDHeight = 0.5;
    const std::string older = EncodeSimFile(doc);
    ASSERT_EQ(older.substr(0, 4), std::string("\x02\xB3\x75\xE8", 4));

    zemoMDIClient back;
    back.CreateMemory();
    ASSERT_EQ(DecodeSimFile(older, back), 0);
    EXPECT_TRUE(back.bHeight);
    EXPECT_FALSE(back.bAutosave);
    EXPECT_EQ(back.SDHeight, 0.001);
    for (const auto& t : back.theoList)
        EXPECT_TRUE(t.hdList.empty());

    // A height difference added meanwhile is not written in the older layout.
    back.theoList[0].flags |= kObjSelected;
    // The first theodolite is selected beforehand, and the assert below shows it received the new
    // height sighting.
    back.NewHeight(nullptr, 0, 3);
    ASSERT_EQ(back.theoList[0].hdCount(), 1);
    const std::string again = EncodeSimFile(back);
    // The size stays the same because the older layout writes no height-sighting list.
    EXPECT_EQ(again.size(), older.size());
    EXPECT_EQ(again, expectedFile(back));
}

TEST(ProjectFile, SavingDeselectsAndFreeSlotsKeepTheirBytes)
{
    zemoMDIClient doc = sampleDocument();
    doc.pointList[1].flags |= kObjSelected;
    doc.theoList[1].flags |= kObjSelected;
    doc.sbarList[0].flags |= kObjSelected;
    doc.sbarList[0].SDLength = 0.00025;
    // The slot stays in the file with its old bytes, name included, even though the point is no
    // longer live.
    doc.DelPoint(2);   // its slot stays, with the deleted point's name
    const std::string bytes = EncodeSimFile(doc);
    // Encoding clears the selection on the document itself, not only in the written bytes.
    EXPECT_FALSE(doc.pointList[1].selected());
    EXPECT_FALSE(doc.theoList[1].selected());
    EXPECT_FALSE(doc.sbarList[0].selected());

    zemoMDIClient back;
    back.CreateMemory();
    ASSERT_EQ(DecodeSimFile(bytes, back), 0);
    EXPECT_FALSE(back.pointList[2].live());
    EXPECT_STREQ(back.pointList[2].name, doc.pointList[2].name);
    EXPECT_NE(std::string(back.pointList[2].name), "");
    EXPECT_EQ(back.sbarList[0].SDLength, 0.00025);
    EXPECT_EQ(EncodeSimFile(back), bytes);
}

TEST(ProjectFile, DamagedFilesAreRefusedAndLeaveTheDocument)
{
    zemoMDIClient doc = sampleDocument();
    const std::string good = EncodeSimFile(doc);

    zemoMDIClient open;
    open.CreateMemory();
    open.Project = "untouched";
    const auto refused = [&](const std::string& bytes) {
        const int code = DecodeSimFile(bytes, open);
        EXPECT_EQ(open.Project, "untouched");
        EXPECT_EQ(open.nNumTheos, 0);
        return code;
    };
    // Cuts land inside the magic number, inside the header, one byte short of its 1165 bytes,
    // inside the first theodolite, one byte short of its 1420-byte end, and one byte short of the
    // whole file. Each one must be refused.
    for (size_t cut : {4, 100, 830, 1164, 1200, 1419, 1500, 2300, 2900, 3009})
        EXPECT_EQ(refused(good.substr(0, cut)), kSimErrCorrupt) << cut;

    // The start of the ten counts in the current header. The sample is written in the current
    // layout.
    const size_t counts = 1117;   // nNumTheos, nMaxTheos, ...
    for (const std::int32_t bad : {-1, 2147483647}) {
        for (size_t field = 0; field < 10; ++field) {
            std::string b = good;
            // The patch starts empty and then takes a copy of the good file, so patching it leaves
            // the good file unchanged.
            Image patch(0);
            patch.b = b;
            patch.i32(counts + 4 * field, bad);
            EXPECT_EQ(refused(patch.b), kSimErrCorrupt) << field << " " << bad;
        }
        // A list count inside the first theodolite slot (its point sightings).
        Image patch(0);
        patch.b = good;
        // Byte 235 of the first theodolite record holds its number of point sightings.
        patch.i32(kSimHeaderCurrent + 235, bad);
        EXPECT_EQ(refused(patch.b), kSimErrCorrupt);
    }
    EXPECT_EQ(refused(std::string("\x01\x02\x03\x04", 4) + good.substr(4)), kSimErrMagic);
    // An empty file is refused for its magic number and is not reported as damaged.
    EXPECT_EQ(refused(""), kSimErrMagic);
}

TEST(ProjectFile, ANonFiniteNumberAnywhereIsADamagedFile)
{
    zemoMDIClient doc = sampleDocument();
    const std::string good = EncodeSimFile(doc);
    // The arrays from the end of the file backwards, by their slot sizes.
    const size_t heights = good.size() - static_cast<size_t>(doc.nMaxHeights) * 32;
    const size_t dists = heights - static_cast<size_t>(doc.nMaxDists) * 36;
    const size_t sbars = dists - static_cast<size_t>(doc.nMaxSBars) * 159;
    const size_t points = sbars - static_cast<size_t>(doc.nMaxPoints) * 143;
    const size_t theo = kSimHeaderCurrent;
    ASSERT_GT(doc.theoList[0].ptCount(), 0);
    // Point sightings come after the 255-byte record and its theodolite sightings of 48 bytes
    // each. Their first direction is at byte 12.
    const size_t firstSighting = theo + 255 + static_cast<size_t>(doc.theoList[0].thCount()) * 48;
    // The distance offset below lies inside a slot only if at least one slot exists.
    ASSERT_GT(doc.nMaxDists, 0);   // a free slot's numbers are read all the same
    struct Field {
        const char* what;
        size_t offset;
    } fields[] = {
        {"horizontal grid interval", 849},
        {"default length", 1157},
        {"first theodolite's X", theo + 24},
        {"first theodolite's rotation", theo + 147},
        {"its first point sighting's direction", firstSighting + 12},
        {"first point's Y", points + 32},
        {"first point's ellipse axis", points + 87},
        {"second point's Z", points + 143 + 40},
        {"first scale bar's length", sbars + 135},
        {"first distance", dists + 16},
    };
    zemoMDIClient open;
    open.CreateMemory();
    open.Project = "untouched";
    for (const Field& f : fields)
        for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            Image patch(0);
            patch.b = good;
            patch.f64(f.offset, bad);
            EXPECT_EQ(DecodeSimFile(patch.b, open), kSimErrCorrupt) << f.what << " " << bad;
            // A refused file must leave the open document exactly as it was.
            EXPECT_EQ(open.Project, "untouched");
        }
    // The offsets are those of finite numbers: the file as it is reads.
    ASSERT_EQ(DecodeSimFile(good, open), 0);
}

TEST(ProjectFile, WindowLayoutFromTheFourViews)
{
    zemoMDIClient doc;
    std::array<ViewWindowState, 4> v{};
    v[0].minimised = true;
    v[1] = {false, false, 110, 70, 300, 200};
    v[2].maximised = true;
    v[3] = {false, false, 10, 20, 30, 40};
    doc.mdiX[0] = 77;
    // View 1's flags gain 16 on top of the normal 2, and view 1 is also the last argument here.
    GetWindowLayout(doc, v, 10, 20, 1);
    EXPECT_EQ(doc.mdiFlags[0], 1);
    EXPECT_EQ(doc.mdiX[0], 77);   // kept when minimised
    EXPECT_EQ(doc.mdiFlags[1], 2 + 16);
    // The 10 and 20 passed in are subtracted from the window's position: 110 - 10 = 100 and 70 -
    // 20 = 50.
    EXPECT_EQ(doc.mdiX[1], 100);
    EXPECT_EQ(doc.mdiY[1], 50);
    EXPECT_EQ(doc.mdiWidth[1], 300);
    EXPECT_EQ(doc.mdiHeight[1], 200);
    EXPECT_EQ(doc.mdiFlags[2], 4);
    EXPECT_EQ(doc.mdiFlags[3], 2);
    // 10 - 10 = 0.
    EXPECT_EQ(doc.mdiX[3], 0);
}

// A project that cannot be opened: one box naming the file and the reason
// the platform gave, the file's name said once; the document stays empty.
TEST(ProjectFile, AFileThatCannotBeOpenedIsNamedWithItsReason)
{
    testsupport::ScratchDir dir("zemo-sim");
    plat::ScriptedUi ui;
    plat::setUi(&ui);
    const fs::path fifo = dir.path() / "PIPE.SIM";
    // A named pipe: it opens by name but is not a regular file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(dir.path() / "FOLDER.SIM");
    const fs::path huge = dir.path() / "HUGE.SIM";
    {
        std::ofstream(huge).put('\0');
    }
    // One byte, then stretched to 2 GiB.
    fs::resize_file(huge, std::uintmax_t(2) << 30);   // sparse: no disk spent
    const fs::path locked = dir.path() / "LOCKED.SIM";
    testsupport::writeBytes(locked, "ZEMO");
    // The file exists but nobody may read it.
    fs::permissions(locked, fs::perms::none);
    // A 300-character file name is longer than the usual 255-byte limit for one path component.
    const std::string longName = (dir.path() / (std::string(300, 'L') + ".SIM")).string();

    // The locked file is read as a user who is not root: the superuser
    // reads what the permissions lock. He reaches it through the scratch
    // folder, opened to all.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const struct {
        std::string path, reason;
        bool asAnotherUser;
    } cases[] = {
        {fifo.string(), "not a file to read", false},
        {"/dev/null", "not a file to read", false},
        {(dir.path() / "FOLDER.SIM").string(), plat::errorDescription(plat::ErrPathFileAccess), false},
        {huge.string(), "larger than any file of the suite", false},
        {(dir.path() / "NONE.SIM").string(), plat::errorDescription(plat::ErrFileNotFound), false},
        {longName, plat::errorDescription(plat::ErrBadFileName), false},
        {locked.string(), plat::errorDescription(plat::ErrPermissionDenied), true},
    };
    // What a read shows: "refused" or "read", the points read and the
    // boxes shown, then the first box's title and text, one a line.
    const auto readShows = [&ui](const std::string& path) {
        // Each read starts with an empty list of shown boxes and one scripted "OK" to close the
        // box it expects.
        ui.shown.clear();
        ui.script = {"OK"};
        zemoMDIClient doc;
        doc.CreateMemory();
        doc.OpenName = path;
        std::string out = ReadSimFile(doc) ? "read" : "refused";
        out += " " + std::to_string(doc.nNumTheos) + " " + std::to_string(ui.shown.size());
        if (!ui.shown.empty())
            out += "\n" + ui.shown[0].title + "\n" + ui.shown[0].text;
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string said =
            c.asAnotherUser ? testsupport::runAsThirdUser([&] { return readShows(c.path); }) : readShows(c.path);
        // The end of the second line: the status line and the box's title come before it, the box
        // text after it.
        const size_t titleEnd = said.find('\n', said.find('\n') + 1);
        ASSERT_NE(titleEnd, std::string::npos) << said;
        // Refused, no theodolites loaded, exactly one box, and that box titled Error.
        EXPECT_EQ(said.substr(0, titleEnd), "refused 0 1\nError") << said;
        const std::string text = said.substr(titleEnd + 1);
        EXPECT_EQ(text.rfind("Error # 10: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        const size_t first = text.find(c.path);
        ASSERT_NE(first, std::string::npos) << text;
        // The path must appear exactly once in the box text.
        EXPECT_EQ(text.find(c.path, first + 1), std::string::npos) << text;
    }
    plat::setUi(nullptr);
}

TEST(ProjectFile, OpenAndSaveThroughThePlatform)
{
    testsupport::ScratchDir dir("zemo-sim");
    plat::ScriptedUi ui;
    plat::setUi(&ui);

    zemoMDIClient doc = sampleDocument();
    doc.OpenName = (dir.path() / "NET.SIM").string();
    ASSERT_EQ(WriteSimFile(doc), 0);
    EXPECT_EQ(testsupport::readBytes(dir.path() / "NET.SIM"), expectedFile(doc));

    zemoMDIClient back;
    back.CreateMemory();
    back.OpenName = doc.OpenName;
    EXPECT_TRUE(ReadSimFile(back));
    EXPECT_EQ(back.nNumPoints, 4);
    EXPECT_TRUE(ui.shown.empty());

    // A foreign magic number and a missing file: the numbered box, no document.
    testsupport::writeBytes(dir.path() / "FOREIGN.SIM", "XXXX" + std::string(2000, '\0'));
    for (const auto& [name, code] : {std::pair{"FOREIGN.SIM", "Error # 20"}, {"NONE.SIM", "Error # 10"}}) {
        zemoMDIClient other;
        other.CreateMemory();
        other.OpenName = (dir.path() / name).string();
        ui.script.push_back("OK");
        EXPECT_FALSE(ReadSimFile(other));
        ASSERT_FALSE(ui.shown.empty());
        EXPECT_EQ(ui.shown.back().text.substr(0, 10), code);
        EXPECT_EQ(ui.shown.back().title, "Error");
        EXPECT_EQ(other.nNumTheos, 0);
    }

    // A save that cannot be written (a read-only file) says so and leaves the old file whole.
    const fs::path file = dir.path() / "NET.SIM";
    // The file stays readable but can no longer be written by anyone.
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    std::string reason;
    doc.Project = "changed";
    // A failed save returns -1 and fills in the reason.
    EXPECT_EQ(WriteSimFile(doc, &reason), -1);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(back.Project, "Sample");
    zemoMDIClient reread;
    reread.CreateMemory();
    reread.OpenName = doc.OpenName;
    // Reading the file again shows the earlier save is still whole: the project is still "Sample",
    // not "changed".
    EXPECT_TRUE(ReadSimFile(reread));
    EXPECT_EQ(reread.Project, "Sample");
    plat::setUi(nullptr);
}

// A user who is not root saves a project into a folder everybody may write
// to where another user left a file or link under its name: the save is
// refused, the box names the project file once and says whose file it is,
// and his file stays as it was.
TEST(ProjectFile, ASaveOverAnotherUsersFileSaysWhoseItIs)
{
    testsupport::Sandbox box("zemo-sim");
    // The sandbox maps a D: drive, so the Windows-style path below resolves inside it.
    box.mapDrives({'D'});
    ASSERT_EQ(::chmod(box.root().c_str(), 0755), 0);
    const fs::path folder = box.drive('D') / "Shared Sims";
    fs::create_directories(folder);
    // A folder everyone may write to, with the sticky bit set.
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    const fs::path file = folder / "Net 2.sim";
    const fs::path hisTarget = box.drive('D') / "HIS.SIM";
    testsupport::writeBytes(hisTarget, "his project");
    // The three nonzero modes plant another user's file, set-id bits included. Mode 0 plants a
    // link to hisTarget instead, which is why the message says "link".
    for (const mode_t mode : {0644, 0666, 06755, 0}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(testsupport::plantAnotherUsers(file, "his project", mode, hisTarget));
        const std::string said = testsupport::runAsThirdUser([] {
            zemoMDIClient doc = sampleDocument();
            doc.OpenName = "D:\\Shared Sims\\Net 2.sim";
            std::string reason;
            return WriteSimFile(doc, &reason) == 0 ? std::string("saved") : SaveFailureText(doc.OpenName, reason);
        });
        EXPECT_EQ(said, std::string("The project could not be saved to D:\\Shared Sims\\Net 2.sim: another user's ") +
                            (mode ? "file" : "link") +
                            " (nobody's): only that user or an administrator may replace it");
        // The other user's file, or the target of his link, must still hold what he wrote.
        EXPECT_EQ(testsupport::readBytes(mode ? file : hisTarget), "his project");
    }
}

TEST(ProjectFile, TheSampleTreesProjectIsTheSampleNetwork)
{
    const fs::path sample =
        (fs::path(KALMOR_TEST_DATA) / "../../../../samples/tree/drive-d/KALMOR/SIM/NET.SIM").lexically_normal();
    // As the user finds it: the four views tiled (560 by 400 pixels), the
    // limits a metre or two around the network, 2 m a centimetre across
    // and 1 m in height, its sightings and ellipses on.
    zemoMDIClient doc = sampleDocument();
    const int x[4] = {0, 0, 560, 560}, y[4] = {0, 400, 0, 400};
    for (int i = 0; i < 4; ++i) {
        doc.mdiX[i] = x[i];
        doc.mdiY[i] = y[i];
        doc.mdiWidth[i] = 560;
        doc.mdiHeight[i] = 400;
        // View 0 carries the extra 16 that WindowLayoutFromTheFourViews gives its last argument's
        // view. The other three are plain 2.
        doc.mdiFlags[i] = i == 0 ? 2 + 16 : 2;
    }
    doc.bDirect = doc.bEllipse = true;
    doc.xMin = -2, doc.xMax = 12, doc.yMin = -1, doc.yMax = 13.5, doc.zMin = -1, doc.zMax = 4;
    doc.objScale1 = doc.objScale2 = 2, doc.objScale3 = 1, doc.ellScale = 0.0005;
    doc.hInterval = doc.vInterval = 2;
    // The sample tree's project must match, byte for byte, the network built here with these
    // views, limits and scales.
    EXPECT_EQ(testsupport::readBytes(sample), expectedFile(doc));
}
